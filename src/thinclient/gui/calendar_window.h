// The date picker's window: the panel in an in-app window that edit
// fields, grid cells and parameter panels open to pick a value for a
// date-time format. Accepting or cancelling ends the window's modal state
// with result 1 or 2, hands the focus back and runs the result callback.
// UI thread only.
#pragma once

#include <cstdint>

#include "gui/calendar_panel.h"
#include "gui/gui_window.h"

namespace gui {

// The date picker in its window; see the file comment.
class CalendarWindow : public Window {
public:
    // Flags of the picker opened for a format kind alone: no caption,
    // sized to its panel, kept inside the work area, next to its anchor.
    static constexpr uint32_t kDefaultFlags = 1546;
    static constexpr int kResultAccepted = CalendarPanel::kAccepted;
    static constexpr int kResultCancelled = CalendarPanel::kCancelled;

    explicit CalendarWindow(int formatKind);
    // Limits are day numbers with the time as the fraction; 0 leaves a side
    // open.
    CalendarWindow(double lowerLimit, int formatKind, uint32_t windowFlags, double upperLimit);
    ~CalendarWindow() override;

    CalendarPanel& panel() { return *_panel; }

    // CalcSize: the panel's preferred size plus the frame.
    void calcSize(int& w, int& h) override;

    void show() override;
    void hide() override;

private:
    static int panelResult(core::Callback* binding);

    CalendarPanel* _panel = nullptr;
};

}  // namespace gui

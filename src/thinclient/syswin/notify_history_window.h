// The history of one notification: its earlier versions, oldest first, and
// the notification itself last, each with its icon, its text in the style
// of its state and the time it was received. Opened by the notification
// panel, which owns it. UI thread only.
#pragma once

#include <cstdint>

#include "gui/grid.h"
#include "gui/gui_window.h"
#include "syswin/notify_model.h"

namespace gui {

// The one-column list of the history window.
class NotifyHistoryPanel : public Grid {
public:
    static constexpr int kRowHeight = 20;
    static constexpr uint32_t kTextColour = 56;
    static constexpr uint32_t kPostponedColour = 32;

    explicit NotifyHistoryPanel(const notify::NotifyPtr& notify);
    ~NotifyHistoryPanel() override;

    // The version shown by a row (the notification itself on the last row),
    // or null.
    const notify::Notify* rowNotify(int row) const;
    const notify::NotifyPtr& notify() const { return _notify; }

    void drawDataCell(const GridColumnRef& column, int state, int columnIndex, int row, int x, int y, int w,
                      int h) override;

private:
    notify::NotifyPtr _notify;
    GridColumnRef _column;
};

// "История оповещения", 430 x 320.
class NotifyHistoryWindow : public Window {
public:
    static constexpr uint32_t kWindowFlags = RESIZABLE | SIZE_TO_CONTENT | CENTERED | CLOSE_BUTTON | STRICT_PLACEMENT;
    static constexpr int kWidth = 430;
    static constexpr int kHeight = 320;
    static constexpr int kInset = 4;

    explicit NotifyHistoryWindow(const notify::NotifyPtr& notify);
    ~NotifyHistoryWindow() override;

    NotifyHistoryPanel& panel() { return *_panel; }

private:
    NotifyHistoryPanel* _panel = nullptr;
};

}  // namespace gui

// The calendar window as the picker of scripts' date selection: made for a
// format code, next to the form control a script named, shown as a modal
// popup. Installed into the script layer at start-up. UI thread only.
#pragma once

#include <cstdint>

#include "gui/calendar_window.h"
#include "js/duktape/script_date_selection.h"

class Fl_Widget;
class ScriptableObject;

namespace gui {

// A calendar window driven by the script date selection.
class CalendarScriptPicker : public ScriptDatePickerWindow {
public:
    // Anchored at a form control with a widget: no caption, sized to the
    // panel, kept inside the work area, next to its anchor.
    static constexpr uint32_t kAnchoredFlags = 0x60A;
    // No control: the same, centred.
    static constexpr uint32_t kCentredFlags = 0x61A;

    CalendarScriptPicker(int formatCode, ScriptableObject* control);
    ~CalendarScriptPicker() override;
    CalendarScriptPicker(const CalendarScriptPicker&) = delete;
    CalendarScriptPicker& operator=(const CalendarScriptPicker&) = delete;

    // Null once the window's parent has deleted it.
    CalendarWindow* window() const { return static_cast<CalendarWindow*>(_window); }

    void setDate(double days) override;
    void setLimits(double lower, double upper) override;
    void showModal() override;
    // A window deleted by its parent counts as cancelled.
    int modalResult() const override;
    double selectedDate() const override;

private:
    // Watched: shown in the toolkit's top-level group, which deletes its
    // children when it goes first.
    Fl_Widget* _window = nullptr;
};

// The widget of a script's control argument when it is a form control that
// has one; the forms layer installs it. Unset, or null back: no control.
inline Fl_Widget* (*scriptControlWidget)(ScriptableObject* control) = nullptr;

// Makes the script date selection open CalendarScriptPicker windows.
void installCalendarScriptPicker();

}  // namespace gui

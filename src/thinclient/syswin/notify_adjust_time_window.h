// "Установка вручную": the moment until which the popup's current
// notification is postponed, typed as "ДД.ММ.ГГГГ ЧЧ:ММ:СС" or picked in
// the calendar. The popup owns it and checks the moment when it ends with
// "ОК". UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_datetime.h"
#include "adt/adt_ptr.h"
#include "core/value_format.h"
#include "gui/gui_window.h"

namespace gui {

class Button;
class CalendarWindow;
class Group;
class InputGroup;
class NotifyWindow;

// The manual postponement window; see the file comment.
class NotifyAdjustTimeWindow : public Window {
public:
    static constexpr uint32_t kWindowFlags = RESIZABLE | SIZE_TO_CONTENT | CENTERED | CLOSE_BUTTON | STRICT_PLACEMENT;
    static constexpr int kWidth = 295;
    static constexpr int kHeight = 125;
    static constexpr int kInputRowHeight = 28;
    static constexpr int kButtonBarHeight = 35;
    static constexpr int kInset = 4;
    // The calendar: no caption, sized to its panel, strict, anchored,
    // right-aligned to its anchor.
    static constexpr uint32_t kCalendarFlags = 0x160A;

    explicit NotifyAdjustTimeWindow(NotifyWindow* owner);
    ~NotifyAdjustTimeWindow() override;

    // The chosen moment, shown in the input.
    void setValue(adt::DateTime value);
    adt::DateTime value() const { return _value; }
    // Opens the calendar under the input at the chosen moment.
    void openCalendar();
    // "ОК": ends the window with 1.
    void accept();

    InputGroup& dateInput() { return *_dateInput; }
    Button& okButton() { return *_okButton; }
    CalendarWindow* calendar() const { return _calendar.get(); }
    NotifyWindow* owner() const { return _owner; }

    void size_range(int& minW, int& maxW, int& minH, int& maxH) override;

private:
    // The typed text parsed with the format: 0 when it does not parse.
    void takeTypedText();
    static void inputChanged(Fl_Widget* input, void* window);
    static void calendarClicked(Fl_Widget* button, void* window);
    static void okClicked(Fl_Widget* button, void* window);
    static int onCalendarEnded(core::Callback* binding);

    Button* _okButton = nullptr;
    Group* _buttonBar = nullptr;
    Group* _content = nullptr;
    InputGroup* _dateInput = nullptr;
    adt::SharedPtr<core::BaseFormat> _format;
    adt::DateTime _value;
    adt::AutoPtr<CalendarWindow> _calendar;
    NotifyWindow* _owner;
};

}  // namespace gui

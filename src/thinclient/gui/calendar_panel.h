// The date picker's panel: month and year navigation above the grid, an
// optional time input with step buttons, and the footer with the today,
// OK and Cancel buttons. It keeps the picked date within optional limits
// and tells its window when the user accepts or cancels. Which parts it
// shows follows the date-time format kind it was made for. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_datetime.h"
#include "adt/adt_ptr.h"
#include "core/value_format.h"
#include "gui/gui_widget.h"
#include "gui/menu_item.h"
#include "gui/popup_menu.h"

namespace gui {

class Button;
class CalendarTable;
class InputGroup;
class Navigator;
class NavigatorButton;

// The features of a format kind: grid mode and the optional parts.
struct CalendarFeatures {
    int mode = 0;
    bool monthNavigation = true;
    bool yearNavigation = true;
    bool timeInput = false;
};
CalendarFeatures calendarFeaturesOf(int formatKind);

// Russian names the grid and the captions show.
const char* calendarMonthName(int month);     // "Январь" .. "Декабрь", "" outside 1..12
const char* calendarWeekdayName(int column);  // "Пн" .. "Вс", Monday first

// The picker's panel; see the file comment.
class CalendarPanel : public Widget<Fl_Group> {
public:
    // Header buttons in their order.
    enum HeaderButton : int {
        kPreviousMonth = 0,
        kMonthCaption = 1,
        kNextMonth = 2,
        kPreviousYear = 3,
        kYearCaption = 4,
        kNextYear = 5,
    };
    // Results the panel reports through resultSignal.
    static constexpr int kAccepted = 1;
    static constexpr int kCancelled = 2;
    // Gap around and between the parts.
    static constexpr int kGap = 5;

    explicit CalendarPanel(int formatKind);
    ~CalendarPanel() override;

    int formatKind() const { return _formatKind; }
    bool monthNavigation() const { return _monthNavigation; }
    bool yearNavigation() const { return _yearNavigation; }
    bool hasTimeInput() const { return _timeInput; }
    int tableMode() const { return _tableMode; }

    // Ignored unless year > 0, month is 1..12 and day lies in the month;
    // milliseconds are dropped, the limits applied, the captions refreshed.
    void setDate(int ms, int s, int min, int h, int day, int month, int year);
    const adt::DateTimeParts& date() const { return _date; }
    // The date as a day number with the time of day as its fraction.
    adt::DateTime value() const { return adt::DateTime(_date); }
    // 0 leaves a side open. The date is moved inside at once.
    void setLimits(double lower, double upper);
    double lowerLimit() const { return _lowerLimit; }
    double upperLimit() const { return _upperLimit; }

    // The local date (and time, with a time input); the first day of the
    // quarter in quarter mode.
    void goToToday();
    void previousMonth() { shiftMonths(-1); }
    void nextMonth() { shiftMonths(1); }
    void previousYear() { shiftYears(-1); }
    void nextYear() { shiftYears(1); }
    // Sets the month, the day clamped to its length.
    void setMonth(int month);
    // Moves the date by days, into the neighbouring months as needed.
    void moveDays(int days);

    // Parses the time input and merges it into the date; a text that does
    // not parse is deferred as an error and false comes back.
    bool mergeTimeInput();
    // The step buttons: the time part at the input's cursor one step up or
    // down.
    void stepTime(bool up);
    // OK: merges the time first and reports kAccepted when that worked.
    void accept();
    void cancel();
    // Fired with kAccepted or kCancelled as the argument.
    core::Callback resultSignal;

    // The month names as a popup menu under the month caption.
    void openMonthMenu();
    PopupMenu& monthMenu() { return _monthMenu; }
    const adt::Array<MenuItem>& monthItems() const { return _monthItems; }

    // Month and year captions, the year input and the time input from the
    // date; the grid follows.
    void refreshCaptions();

    CalendarTable& table() { return *_table; }
    Navigator& header() { return *_header; }
    NavigatorButton& headerButton(int which) { return *_headerButtons[which]; }
    InputGroup& yearInput() { return *_yearInput; }
    InputGroup& timeInput() { return *_timeInputGroup; }
    Navigator& footer() { return *_footer; }
    NavigatorButton& todayButton() { return *_todayButton; }
    Button& okButton() { return *_okButton; }
    Button& cancelButton() { return *_cancelButton; }

    // CalcSize: measures and places every part.
    void calcSize(int& w, int& h) override;
    int calcWidth() override;
    int calcHeight() override;

    void layout() override;
    int handle(int event) override;

private:
    // Measures and places the parts; the preferred size comes back.
    void arrange(int& w, int& h);
    void applyLimits();
    void shiftMonths(int delta);
    void shiftYears(int delta);
    // Stores parts as the date (limits applied) and refreshes.
    void storeDate(const adt::DateTimeParts& parts);
    void yearTextChanged();
    static void headerButtonClicked(Fl_Widget* button, void* panel);
    static void todayClicked(Fl_Widget* button, void* panel);
    static void okClicked(Fl_Widget* button, void* panel);
    static void cancelClicked(Fl_Widget* button, void* panel);
    static void stepUpClicked(Fl_Widget* button, void* panel);
    static void stepDownClicked(Fl_Widget* button, void* panel);
    static void yearChanged(Fl_Widget* input, void* panel);
    static int monthChosen(core::Callback* binding);

    int32_t _formatKind = 0;
    bool _monthNavigation = true;
    bool _yearNavigation = true;
    bool _timeInput = false;
    int32_t _tableMode = 0;
    adt::DateTimeParts _date;
    double _lowerLimit = 0;
    double _upperLimit = 0;
    Navigator* _header = nullptr;
    NavigatorButton* _headerButtons[6] = {};
    InputGroup* _yearInput = nullptr;
    adt::SharedPtr<core::BaseFormat> _yearFormat;
    InputGroup* _timeInputGroup = nullptr;
    adt::SharedPtr<core::BaseFormat> _timeFormat;
    CalendarTable* _table = nullptr;
    Navigator* _footer = nullptr;
    NavigatorButton* _todayButton = nullptr;
    Button* _okButton = nullptr;
    Button* _cancelButton = nullptr;
    PopupMenu _monthMenu;
    adt::Array<MenuItem> _monthItems;
    // The header's width and its captions' widths measured with the widest
    // month name; 0 until the first arrangement.
    int _headerWidth = 0;
    int _monthCaptionWidth = 0;
    int _yearCaptionWidth = 0;
    // Up while the panel writes the year input itself.
    bool _yearReentry = false;
};

}  // namespace gui

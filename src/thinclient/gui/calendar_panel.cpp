// The date picker's panel: the date state and its limits, navigation, the
// year and time inputs, the month menu and the footer buttons.
#include "gui/calendar_panel.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "core/core_tasks.h"
#include "core/format_datetime.h"
#include "core/local_clock.h"
#include "gui/calendar_table.h"
#include "gui/gui_button.h"
#include "gui/input_group.h"
#include "gui/menu_window.h"
#include "gui/navigator.h"

namespace gui {

namespace {

const char* const kCalendarMonthNames[12] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                             "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
const char* const kCalendarWeekdays[7] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};

// The widest month name, so that every name fits the caption.
constexpr const char* kCalendarWidestMonth = "Сентябрь";
constexpr const char* kCalendarYearChars = "0123456789";
constexpr const char* kCalendarTimeChars = "0123456789:";

bool calendarShowsSeconds(int formatKind) {
    return formatKind == core::DateTimeFormat::Time || formatKind == core::DateTimeFormat::DateTime;
}

}  // namespace

CalendarFeatures calendarFeaturesOf(int kind) {
    CalendarFeatures f;
    switch (kind) {
        case 0:
        case 401:
        case 403:
        case 412:
        case 451:
        case 455:
        case 457: break;
        case 404:
        case 405:
        case 406:
        case 407:
        case 410: f.timeInput = true; break;
        case 409:
        case 453: f.yearNavigation = false; break;
        case 402:
        case 452: f.mode = CalendarTable::kMonths, f.monthNavigation = false; break;
        case 413:
        case 454: f.mode = CalendarTable::kMonths, f.monthNavigation = f.yearNavigation = false; break;
        case 411:
        case 458: f.mode = CalendarTable::kQuarters, f.monthNavigation = false; break;
        case 456: f.mode = CalendarTable::kHalfYears, f.monthNavigation = false; break;
        case 459: f.mode = CalendarTable::kHalfYears, f.monthNavigation = f.yearNavigation = false; break;
        default: f.monthNavigation = f.yearNavigation = false; break;
    }
    return f;
}

const char* calendarMonthName(int month) {
    return month >= 1 && month <= 12 ? kCalendarMonthNames[month - 1] : "";
}

const char* calendarWeekdayName(int column) {
    return column >= 0 && column < 7 ? kCalendarWeekdays[column] : "";
}

// Construction ----------------------------------------------------------------

CalendarPanel::CalendarPanel(int formatKind) : Widget<Fl_Group>(static_cast<Fl_Group*>(nullptr)), _formatKind(formatKind) {
    box(FL_FLAT_BOX);
    const CalendarFeatures features = calendarFeaturesOf(formatKind);
    _monthNavigation = features.monthNavigation;
    _yearNavigation = features.yearNavigation;
    _timeInput = features.timeInput;
    _tableMode = features.mode;

    _header = new Navigator();
    static const char* const kTooltips[6] = {"Предыдущий месяц", "Нажмите для выбора месяца", "Следующий месяц",
                                             "Предыдущий год",   nullptr,                     "Следующий год"};
    for (int i = 0; i < 6; ++i) {
        auto* b = new NavigatorButton();
        b->tooltip(kTooltips[i]);
        b->callback(headerButtonClicked, this);
        if (i == kPreviousMonth || i == kPreviousYear) b->arrowKind = 1;
        if (i == kNextMonth || i == kNextYear) b->arrowKind = 2;
        if (i == kPreviousYear) b->setState(NavigatorButton::kSeparated, _monthNavigation);
        const bool shown = i < kPreviousYear ? _monthNavigation : _yearNavigation;
        if (!shown) b->clear_visible();
        _headerButtons[i] = b;
        _header->add(b);
    }
    add(_header);
    if (!_monthNavigation && !_yearNavigation) _header->clear_visible();

    _yearFormat = core::BaseFormat::createByType(core::DateTimeFormat::Year, core::field_type::kDateTime);
    _yearInput = new InputGroup();
    _yearInput->input().setAllowedChars(kCalendarYearChars);
    _yearInput->input().setFormat(_yearFormat);
    _yearInput->input().callback(yearChanged, this);
    _yearInput->input().when(FL_WHEN_CHANGED);
    _yearReentry = true;
    _yearInput->input().copyValue("0000", 4);
    _yearReentry = false;
    add(_yearInput);
    if (!_yearNavigation) _yearInput->clear_visible();

    const bool seconds = calendarShowsSeconds(formatKind);
    _timeFormat = core::BaseFormat::createByType(seconds ? core::DateTimeFormat::Time : core::DateTimeFormat::HourMinute,
                                                 core::field_type::kDateTime);
    _timeInputGroup = new InputGroup();
    _timeInputGroup->setButtons(InputGroup::kStackedArrows, 0);
    _timeInputGroup->input().setAllowedChars(kCalendarTimeChars);
    _timeInputGroup->input().setFormat(_timeFormat);
    _timeInputGroup->input().copyValue(seconds ? "00:00:00" : "00:00", seconds ? 8 : 5);
    _timeInputGroup->btn1().callback(stepUpClicked, this);
    _timeInputGroup->btn2().callback(stepDownClicked, this);
    add(_timeInputGroup);
    if (!_timeInput) _timeInputGroup->clear_visible();

    _table = new CalendarTable(*this);
    _table->setMode(_tableMode);
    add(_table);

    _footer = new Navigator();
    _todayButton = new NavigatorButton("Текущая дата (Home)");
    _todayButton->callback(todayClicked, this);
    _footer->add(_todayButton);
    add(_footer);

    _okButton = new Button("ОК");
    _okButton->shortcut(FL_Enter);
    _okButton->callback(okClicked, this);
    add(_okButton);
    _cancelButton = new Button("Отмена");
    _cancelButton->shortcut(FL_Escape);
    _cancelButton->callback(cancelClicked, this);
    add(_cancelButton);

    _monthMenu.onItemSelected.bind(this, nullptr);

    goToToday();
}

CalendarPanel::~CalendarPanel() {
    // The menu window must not outlive the items it lists.
    _monthMenu.window.reset();
}

// Date state -----------------------------------------------------------------

void CalendarPanel::setDate(int ms, int s, int min, int h, int day, int month, int year) {
    (void)ms;
    if (year <= 0 || month < 1 || month > 12 || day < 1 || day > adt::DaysInMonth(month, year)) return;
    adt::DateTimeParts parts;
    parts.second = s;
    parts.minute = min;
    parts.hour = h;
    parts.day = day;
    parts.month = month;
    parts.year = year;
    storeDate(parts);
}

void CalendarPanel::storeDate(const adt::DateTimeParts& parts) {
    _date = parts;
    _date.millisecond = 0;
    applyLimits();
    refreshCaptions();
}

void CalendarPanel::setLimits(double lower, double upper) {
    _lowerLimit = lower;
    _upperLimit = upper;
    storeDate(_date);
}

void CalendarPanel::applyLimits() {
    if (_date.year <= 0) return;
    const double v = adt::DateTime(_date).Value();
    if (_lowerLimit != 0 && v < _lowerLimit)
        adt::DateTime(_lowerLimit).Decode(_date);
    else if (_upperLimit != 0 && v > _upperLimit)
        adt::DateTime(_upperLimit).Decode(_date);
}

void CalendarPanel::goToToday() {
    adt::DateTimeParts now;
    core::localNow().Decode(now);
    adt::DateTimeParts next = _date;
    next.year = now.year;
    next.month = now.month;
    next.day = now.day;
    if (_tableMode == CalendarTable::kQuarters) {
        next.day = 1;
        next.month = (now.month - 1) / 3 * 3 + 1;
    }
    if (_timeInput) {
        next.hour = now.hour;
        next.minute = now.minute;
        next.second = _formatKind == core::DateTimeFormat::DateHourMinute ? 0 : now.second;
    }
    storeDate(next);
}

void CalendarPanel::shiftMonths(int delta) {
    adt::DateTimeParts next = _date;
    int month = next.month - 1 + delta;
    next.year += month < 0 ? (month - 11) / 12 : month / 12;
    month = ((month % 12) + 12) % 12;
    next.month = month + 1;
    if (next.year <= 0) return;
    next.day = std::min(next.day, adt::DaysInMonth(next.month, next.year));
    storeDate(next);
}

void CalendarPanel::shiftYears(int delta) {
    adt::DateTimeParts next = _date;
    next.year += delta;
    if (next.year <= 0) return;
    next.day = std::min(next.day, adt::DaysInMonth(next.month, next.year));
    storeDate(next);
}

void CalendarPanel::setMonth(int month) {
    if (month < 1 || month > 12) return;
    adt::DateTimeParts next = _date;
    next.month = month;
    next.day = std::min(next.day, adt::DaysInMonth(month, next.year));
    storeDate(next);
}

void CalendarPanel::moveDays(int days) {
    adt::DateTimeParts moved;
    adt::DecodeDate(adt::EncodeDate(_date) + days, moved);
    if (moved.year <= 0) return;
    moved.hour = _date.hour;
    moved.minute = _date.minute;
    moved.second = _date.second;
    storeDate(moved);
}

// Captions -------------------------------------------------------------------

void CalendarPanel::refreshCaptions() {
    char year[16];
    std::snprintf(year, sizeof year, "%04d", _date.year);
    _headerButtons[kMonthCaption]->setCaption(calendarMonthName(_date.month));
    _headerButtons[kYearCaption]->setCaption(year);
    _header->redraw();
    _yearReentry = true;
    _yearInput->input().copyValue(year, int(std::char_traits<char>::length(year)));
    _yearInput->input().setPosition(0);
    _yearReentry = false;
    char time[16];
    if (calendarShowsSeconds(_formatKind))
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", _date.hour, _date.minute, _date.second);
    else
        std::snprintf(time, sizeof time, "%02d:%02d", _date.hour, _date.minute);
    _timeInputGroup->input().copyValue(time, int(std::char_traits<char>::length(time)));
    _timeInputGroup->input().setPosition(0);
    _table->update();
}

// Inputs ---------------------------------------------------------------------

bool CalendarPanel::mergeTimeInput() {
    if (!_timeInput) return true;
    const char* text = _timeInputGroup->input().value();
    adt::DateTimeParts t;
    if (text && *text) {
        try {
            core::FormatValue parsed;
            parsed.realValue = value().Value();
            _timeFormat->parse(adt::LongString(text), parsed);
            if (parsed.kind == core::FormatValue::DateTime) adt::DateTime(parsed.realValue).Decode(t);
        } catch (const std::exception& e) {
            refreshCaptions();
            core::deferException(e);
            return false;
        }
    }
    if (t.hour != _date.hour || t.minute != _date.minute || t.second != _date.second)
        setDate(0, t.second, t.minute, t.hour, _date.day, _date.month, _date.year);
    return true;
}

void CalendarPanel::stepTime(bool up) {
    Input& field = _timeInputGroup->input();
    field.take_focus();
    if (!mergeTimeInput()) return;
    const int position = field.position();
    const double stepped = up ? _timeFormat->increment(value().Value(), position)
                              : _timeFormat->decrement(value().Value(), position);
    adt::DateTimeParts next;
    adt::DateTime(stepped).Decode(next);
    if (next.year > 0) storeDate(next);
    const adt::LongString text = _timeFormat->formatNumber(value().Value());
    field.copyValue(text.c_str(), int(text.Length()));
    field.setPosition(std::min(position, field.size()));
}

void CalendarPanel::yearTextChanged() {
    if (!_yearNavigation || _yearReentry) return;
    const char* text = _yearInput->input().value();
    core::FormatValue parsed;
    try {
        parsed.realValue = value().Value();
        if (text && *text) _yearFormat->parse(adt::LongString(text), parsed);
    } catch (const std::exception& e) {
        refreshCaptions();
        core::deferException(e);
        return;
    }
    if (!mergeTimeInput()) return;
    if (!text || !*text || parsed.kind != core::FormatValue::DateTime) {
        refreshCaptions();
        return;
    }
    adt::DateTimeParts typed;
    adt::DateTime(parsed.realValue).Decode(typed);
    if (typed.year <= 0 || typed.year == _date.year) return;
    adt::DateTimeParts next = _date;
    next.year = typed.year;
    next.day = std::min(next.day, adt::DaysInMonth(next.month, next.year));
    storeDate(next);
}

void CalendarPanel::accept() {
    if (!mergeTimeInput()) return;
    resultSignal.fire(this, kAccepted);
}

void CalendarPanel::cancel() {
    resultSignal.fire(this, kCancelled);
}

// The month menu ---------------------------------------------------------------

void CalendarPanel::openMonthMenu() {
    _monthItems.clear();
    for (int m = 1; m <= 12; ++m) {
        MenuItem item;
        item.id = m;
        item.text = calendarMonthName(m);
        item.flags = m == _date.month ? MenuItem::Checked : 0;
        item.handler = monthChosen;
        item.handlerReceiver = this;
        _monthItems.add(item);
    }
    _monthItems.add(MenuItem());
    const NavigatorButton& caption = *_headerButtons[kMonthCaption];
    _monthMenu.popupRect(caption.x(), caption.y(), caption.x() + caption.w(), caption.y() + caption.h(),
                         _monthItems.data());
}

int CalendarPanel::monthChosen(core::Callback* binding) {
    auto* panel = binding->receiverAs<CalendarPanel>();
    const auto* item = reinterpret_cast<const MenuItem*>(binding->argument);
    if (panel && item) panel->setMonth(item->id);
    return 0;
}

// Callbacks ------------------------------------------------------------------

void CalendarPanel::headerButtonClicked(Fl_Widget* button, void* data) {
    auto* panel = static_cast<CalendarPanel*>(data);
    if (!panel->mergeTimeInput()) return;
    int which = 0;
    while (which < 6 && panel->_headerButtons[which] != button) ++which;
    switch (which) {
        case kPreviousMonth: panel->previousMonth(); break;
        case kNextMonth: panel->nextMonth(); break;
        case kPreviousYear: panel->previousYear(); break;
        case kNextYear: panel->nextYear(); break;
        case kMonthCaption: panel->openMonthMenu(); break;
        default: break;
    }
}

void CalendarPanel::todayClicked(Fl_Widget*, void* data) {
    static_cast<CalendarPanel*>(data)->goToToday();
}

void CalendarPanel::okClicked(Fl_Widget*, void* data) {
    static_cast<CalendarPanel*>(data)->accept();
}

void CalendarPanel::cancelClicked(Fl_Widget*, void* data) {
    static_cast<CalendarPanel*>(data)->cancel();
}

void CalendarPanel::stepUpClicked(Fl_Widget*, void* data) {
    static_cast<CalendarPanel*>(data)->stepTime(true);
}

void CalendarPanel::stepDownClicked(Fl_Widget*, void* data) {
    static_cast<CalendarPanel*>(data)->stepTime(false);
}

void CalendarPanel::yearChanged(Fl_Widget*, void* data) {
    static_cast<CalendarPanel*>(data)->yearTextChanged();
}

int CalendarPanel::handle(int event) {
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && Fl::event_key() == FL_Home) {
        goToToday();
        return 1;
    }
    return Widget<Fl_Group>::handle(event);
}

// Arrangement ------------------------------------------------------------------

void CalendarPanel::arrange(int& preferredW, int& preferredH) {
    const int x0 = x() + kGap;
    int y = this->y() + kGap;
    const bool navigation = _monthNavigation || _yearNavigation;
    NavigatorButton& monthCaption = *_headerButtons[kMonthCaption];
    NavigatorButton& yearCaption = *_headerButtons[kYearCaption];
    if (navigation && _headerWidth == 0) {
        // Measured once with the widest month name, so that every name fits
        // and later arrangements move nothing.
        monthCaption.fixedWidth = 0;
        yearCaption.fixedWidth = 0;
        const adt::LongString caption = monthCaption.caption;
        monthCaption.setCaption(kCalendarWidestMonth);
        _header->arrangeButtons();
        int ph = 0;
        monthCaption.preferredSize(_monthCaptionWidth, ph);
        yearCaption.preferredSize(_yearCaptionWidth, ph);
        _headerWidth = _header->w();
        monthCaption.caption = caption;
    }
    int tw = 0, th = 0;
    _table->calcSize(tw, th);
    _footer->arrangeButtons();
    const int bw = _cancelButton->calcWidth();
    const int bh = _cancelButton->calcHeight();
    int W = std::max(_footer->w() + 2 * bw + 30, tw);
    if (navigation) W = std::max(W, _headerWidth);
    if (tw < W) tw = W;
    if (navigation) {
        // What the header lacks of W goes to the captions.
        const int extra = W - _headerWidth;
        if (_monthNavigation && _yearNavigation) {
            monthCaption.fixedWidth = _monthCaptionWidth + extra / 2;
            yearCaption.fixedWidth = _yearCaptionWidth + (extra - extra / 2);
        } else if (_monthNavigation) {
            monthCaption.fixedWidth = _monthCaptionWidth + extra;
        } else {
            yearCaption.fixedWidth = _yearCaptionWidth + extra;
        }
    }
    if (navigation) {
        _header->resize(x0, y, _header->w(), _header->h());
        _header->arrangeButtons();
        if (_yearNavigation) _yearInput->resize(yearCaption.x(), yearCaption.y(), yearCaption.w(), yearCaption.h());
        y += _header->h() + kGap;
    }
    if (_timeInput) {
        const EditStyle& st = _timeInputGroup->editStyle();
        int height = fl_height(labelfont(), labelsize()) + 6 + std::max(0, int(st._paddingTop)) +
                     std::max(0, int(st._paddingBottom));
        height = std::max(height, 14);
        const Fl_Font savedFont = fl_font();
        const Fl_Fontsize savedSize = fl_size();
        fl_font(_timeInputGroup->input().labelfont(), _timeInputGroup->input().labelsize());
        const double textWidth = fl_width(_timeInputGroup->input().value());
        fl_font(savedFont, savedSize);
        const int width = int(textWidth + 4 + height + std::max(0, int(st._paddingLeft)) +
                              std::max(0, int(st._paddingRight)));
        _timeInputGroup->resize(x0 + (W - width) / 2, y, width, height);
        y += height + kGap;
    }
    _table->resize(x0, y, W, th);
    y += th + 10;
    _footer->resize(x0, y + (bh - _footer->h()) / 2, _footer->w(), _footer->h());
    _footer->arrangeButtons();
    _okButton->resize(x0 + W - 2 * bw - 20, y, bw, bh);
    _cancelButton->resize(x0 + W - bw - 10, y, bw, bh);
    preferredW = W + 2 * kGap;
    preferredH = y + bh + 10 - this->y();
}

void CalendarPanel::calcSize(int& w, int& h) {
    arrange(w, h);
    relayout(FL_LAYOUT_ALL);
}

int CalendarPanel::calcWidth() {
    int w = 0, h = 0;
    arrange(w, h);
    return w;
}

int CalendarPanel::calcHeight() {
    int w = 0, h = 0;
    arrange(w, h);
    return h;
}

void CalendarPanel::layout() {
    if (!layout_damage()) return;
    int w = 0, h = 0;
    arrange(w, h);
    Widget<Fl_Group>::layout();
}

}  // namespace gui

// The date picker's grid: month geometry, cell texts and measures, drawing
// and the mouse, wheel and arrow keys.
#include "gui/calendar_table.h"

#include <algorithm>
#include <cstdio>

#include "adt/adt_datetime.h"
#include "core/local_clock.h"
#include "gui/calendar_panel.h"
#include "gui/font_table.h"
#include "gui/text_draw.h"

namespace gui {

namespace {

constexpr Fl_Color kCalendarSelectedFill = 0xDCEBFC00;
constexpr Fl_Color kCalendarHoverFill = 0xF0F3FF00;
constexpr Fl_Color kCalendarSelectedEdge = 0x7F9DB900;
constexpr Fl_Color kCalendarWeekendHeader = 0x80000000;
constexpr Fl_Color kCalendarWeekend = 0xFF000000;
constexpr Fl_Color kCalendarOtherDay = 0x80808000;
constexpr Fl_Color kCalendarHeaderLine = 50;

const char* const kCalendarNumerals[4] = {"I", "II", "III", "IV"};

int calendarTextWidth(const char* text) {
    return int(fl_width(text));
}

}  // namespace

CalendarTable::CalendarTable(CalendarPanel& panel) : TextWidget<Fl_Widget>(nullptr), _panel(panel) {
    box(FL_NO_BOX);
    setMode(kDays);
}

void CalendarTable::setMode(int mode) {
    _mode = (mode >= kDays && mode <= kHalfYears) ? mode : kDays;
    switch (_mode) {
        case kMonths: _rows = 12, _columns = 1; break;
        case kQuarters: _rows = 4, _columns = 1; break;
        case kHalfYears: _rows = 2, _columns = 1; break;
        default: _rows = kDayRows, _columns = kDayColumns; break;
    }
    _hoveredRow = _hoveredColumn = -1;
    update();
}

adt::LongString CalendarTable::cellText(int row, int column) const {
    char buffer[32];
    switch (_mode) {
        case kMonths: return calendarMonthName(row + 1);
        case kQuarters:
            if (row < 0 || row > 3) return "";
            std::snprintf(buffer, sizeof buffer, "%s квартал", kCalendarNumerals[row]);
            return buffer;
        case kHalfYears:
            if (row < 0 || row > 1) return "";
            std::snprintf(buffer, sizeof buffer, "%s полугодие", kCalendarNumerals[row]);
            return buffer;
        default: break;
    }
    if (row == 0) return calendarWeekdayName(column);
    adt::DateTimeParts parts;
    adt::DecodeDate(dayNumberAt(row, column), parts);
    std::snprintf(buffer, sizeof buffer, "%d", parts.day);
    return buffer;
}

int CalendarTable::leadingDays() const {
    return _firstWeekday == 1 ? 7 : _firstWeekday - 1;
}

int CalendarTable::dayNumberAt(int row, int column) const {
    const adt::DateTimeParts& d = _panel.date();
    adt::DateTimeParts first;
    first.year = d.year;
    first.month = d.month;
    first.day = 1;
    return adt::EncodeDate(first) + (row - 1) * 7 + column - leadingDays();
}

void CalendarTable::update() {
    const adt::DateTimeParts& d = _panel.date();
    if (d.year <= 0 || d.month < 1 || d.month > 12) return;
    switch (_mode) {
        case kMonths: _selectedRow = d.month - 1, _selectedColumn = 0; break;
        case kQuarters: _selectedRow = (d.month - 1) / 3, _selectedColumn = 0; break;
        case kHalfYears: _selectedRow = (d.month - 1) / 6, _selectedColumn = 0; break;
        default: {
            adt::DateTimeParts first = d;
            first.day = 1;
            const int firstDay = adt::EncodeDate(first);
            _firstWeekday = adt::DayOfWeek(firstDay);
            _daysInMonth = adt::DaysInMonth(d.month, d.year);
            _daysInPreviousMonth = d.month == 1 ? 31 : adt::DaysInMonth(d.month - 1, d.year);
            _firstShownDay = _firstWeekday == 1 ? _daysInPreviousMonth - 6 : _daysInPreviousMonth - _firstWeekday + 2;
            _selectedColumn = adt::DayOfWeek(firstDay + d.day - 1) - 1;
            _selectedRow = (d.day + _firstWeekday - 2) / 7 + 1 + (_firstWeekday == 1 ? 1 : 0);
            break;
        }
    }
    redraw();
}

void CalendarTable::measureCells() {
    fl_font(labelfont(), labelsize());
    const int f = fl_height(labelfont(), labelsize());
    _cellPadding = f / 2;
    switch (_mode) {
        case kMonths:
            _cellHeight = f;
            _headerGap = 0;
            _cellWidth = calendarTextWidth("Сентябрь") + 2 * _cellPadding;
            break;
        case kQuarters:
        case kHalfYears:
            _cellHeight = f;
            _headerGap = 0;
            _cellWidth = calendarTextWidth(cellText(_mode == kQuarters ? 3 : 1, 0).c_str()) + 2 * _cellPadding;
            break;
        default:
            _cellHeight = f + 2 * (f / 4);
            _headerGap = f / 4;
            _cellWidth = calendarTextWidth("00") + 2 * _cellPadding;
            break;
    }
}

void CalendarTable::calcSize(int& w, int& h) {
    const Fl_Font savedFont = fl_font();
    const Fl_Fontsize savedSize = fl_size();
    measureCells();
    fl_font(savedFont, savedSize);
    w = _columns * _cellWidth + 2;
    h = _rows * _cellHeight + (_mode == kDays ? 2 : 0);
}

int CalendarTable::calcWidth() {
    int w = 0, h = 0;
    calcSize(w, h);
    return w;
}

int CalendarTable::calcHeight() {
    int w = 0, h = 0;
    calcSize(w, h);
    return h;
}

void CalendarTable::resize(int x, int y, int w, int h) {
    TextWidget<Fl_Widget>::resize(x, y, w, h);
    // A table widened to the panel spreads its columns over the width.
    if (_columns > 0 && _cellWidth > 0) _cellWidth = std::max(_cellWidth, (w - 2) / _columns);
}

void CalendarTable::cellAt(int mx, int my, int& row, int& column) const {
    if (_cellWidth <= 0 || _cellHeight <= 0) {
        row = column = 0;
        return;
    }
    if (_mode == kDays) {
        column = (mx - x() - 1) / _cellWidth;
        row = (my - y() - 1) / _cellHeight;
    } else {
        column = 0;
        row = (my - y()) / _cellHeight;
    }
    column = std::clamp(column, 0, _columns - 1);
    row = std::clamp(row, 0, _rows - 1);
}

void CalendarTable::setHovered(int row, int column) {
    if (row == _hoveredRow && column == _hoveredColumn) return;
    _hoveredRow = row;
    _hoveredColumn = column;
    redraw();
}

// Drawing -------------------------------------------------------------------

void CalendarTable::draw() {
    const Fl_Font savedFont = fl_font();
    const Fl_Fontsize savedSize = fl_size();
    if (_cellHeight == 0) measureCells();
    fl_push_clip(x(), y(), w(), h());
    fl_rectf(x(), y(), w(), h(), FL_WHITE);
    const int top = _mode == kDays ? y() + 1 : y();
    for (int r = 0; r < _rows; ++r)
        for (int c = 0; c < _columns; ++c) drawCell(r, c, x() + 1 + c * _cellWidth, top + r * _cellHeight, _cellWidth, _cellHeight);
    if (_mode == kDays) {
        fl_color(kCalendarHeaderLine);
        fl_xyline(x() + 1, top + _cellHeight - 1, x() + w() - 2);
    }
    fl_pop_clip();
    fl_font(savedFont, savedSize);
}

void CalendarTable::drawCell(int row, int column, int cx, int cy, int cw, int ch) {
    const bool header = _mode == kDays && row == 0;
    const bool selected = row == _selectedRow && column == _selectedColumn;
    const bool hovered = !header && row == _hoveredRow && column == _hoveredColumn;
    bool today = false;
    bool otherDay = false;
    const bool weekend = _mode == kDays && column >= 5;
    if (_mode == kDays && !header) {
        const int day = dayNumberAt(row, column);
        adt::DateTimeParts shown;
        adt::DecodeDate(day, shown);
        const adt::DateTimeParts& d = _panel.date();
        otherDay = shown.month != d.month || shown.year != d.year;
        today = !otherDay && day == core::localToday();
        if (_panel.lowerLimit() != 0 && day < adt::DateTime(_panel.lowerLimit()).Date()) otherDay = true;
        if (_panel.upperLimit() != 0 && day > adt::DateTime(_panel.upperLimit()).Date()) otherDay = true;
    }
    if (selected || hovered) gradientFill(selected ? kCalendarSelectedFill : kCalendarHoverFill, cx, cy, cw, ch);
    if (selected || hovered || today) {
        if (today)
            fl_color(FL_BLACK);
        else if (selected)
            fl_color(kCalendarSelectedEdge);
        else
            fl_color(fl_color_average(kCalendarSelectedEdge, FL_WHITE, 0.67f));
        fl_rect(cx, cy, cw, ch);
    }
    Fl_Color textColour = FL_BLACK;
    if (header)
        textColour = weekend ? kCalendarWeekendHeader : FL_BLACK;
    else if (otherDay)
        textColour = kCalendarOtherDay;
    else if (weekend)
        textColour = kCalendarWeekend;
    Fl_Font font = labelfont();
    if (today && font < TableFont::count()) {
        bool loading = false;
        font = TableFont::variant(font, labelsize(), 1, loading);
    }
    fl_font(font, labelsize());
    fl_color(textColour);
    const int textHeight = header ? ch - _headerGap : ch;
    const adt::LongString text = cellText(row, column);
    drawText(text.c_str(), cx, cy, cw, textHeight, 0);
}

// Input -----------------------------------------------------------------------

int CalendarTable::handle(int event) {
    switch (event) {
        case FL_PUSH:
            if (Fl::event_button() != 1) return 0;
            return handlePush();
        case FL_ENTER:
        case FL_MOVE:
        case FL_DRAG: {
            int r = 0, c = 0;
            cellAt(Fl::event_x(), Fl::event_y(), r, c);
            setHovered(r, c);
            return 1;
        }
        case FL_LEAVE:
            setHovered(-1, -1);
            return 1;
        case FL_RELEASE: return 1;
        case FL_MOUSEWHEEL:
            if (_mode != kDays || !Fl::event_inside(this) || Fl::event_dy() == 0) return 0;
            if (Fl::event_dy() < 0)
                _panel.previousMonth();
            else
                _panel.nextMonth();
            return 1;
        case FL_KEYBOARD: return handleKey(Fl::event_key());
        case FL_FOCUS:
        case FL_UNFOCUS: return 1;
        default: return 0;
    }
}

int CalendarTable::handlePush() {
    if (Fl::event_clicks()) {
        _panel.accept();
        return 1;
    }
    take_focus();
    if (!_panel.mergeTimeInput()) return 1;
    int r = 0, c = 0;
    cellAt(Fl::event_x(), Fl::event_y(), r, c);
    adt::DateTimeParts d = _panel.date();
    switch (_mode) {
        case kMonths: _panel.setDate(0, d.second, d.minute, d.hour, 1, r + 1, d.year); break;
        case kQuarters: _panel.setDate(0, d.second, d.minute, d.hour, 1, r * 3 + 1, d.year); break;
        case kHalfYears: _panel.setDate(0, d.second, d.minute, d.hour, 1, r * 6 + 1, d.year); break;
        default:
            if (r == 0) break;
            _panel.moveDays((r - _selectedRow) * 7 + (c - _selectedColumn));
            break;
    }
    Fl::double_click_request = 1;
    return 1;
}

int CalendarTable::handleKey(int key) {
    if (key != FL_Left && key != FL_Right && key != FL_Up && key != FL_Down) return 0;
    if (_mode == kDays) {
        switch (key) {
            case FL_Left: _panel.moveDays(-1); break;
            case FL_Right: _panel.moveDays(1); break;
            case FL_Up: _panel.moveDays(-7); break;
            default: _panel.moveDays(7); break;
        }
        return 1;
    }
    if (key == FL_Left || key == FL_Right) return 1;
    const int step = _mode == kMonths ? 1 : _mode == kQuarters ? 3 : 6;
    const int last = _mode == kMonths ? 12 : _mode == kQuarters ? 10 : 7;
    const adt::DateTimeParts d = _panel.date();
    const int month = std::clamp(d.month + (key == FL_Up ? -step : step), 1, last);
    _panel.setDate(0, d.second, d.minute, d.hour, 1, month, d.year);
    return 1;
}

}  // namespace gui

// The grid of the date picker: the days of one month in six weeks under a
// weekday header, or the months, quarters or half-years of one year as a
// single column. The grid shows and changes the date of the panel that
// holds it. UI thread only.
#pragma once

#include "adt/adt_strings.h"
#include "gui/gui_widget.h"

namespace gui {

class CalendarPanel;

// The date picker's grid of days, months, quarters or half-years.
class CalendarTable : public TextWidget<Fl_Widget> {
public:
    enum Mode : int { kDays = 0, kMonths = 1, kQuarters = 2, kHalfYears = 3 };

    // Days: the header and six weeks of seven days.
    static constexpr int kDayRows = 7;
    static constexpr int kDayColumns = 7;

    explicit CalendarTable(CalendarPanel& panel);

    int mode() const { return _mode; }
    // Chooses the mode and the grid's rows and columns.
    void setMode(int mode);

    // The text of the cell: weekday abbreviations and day numbers, month
    // names, quarter or half-year numerals.
    adt::LongString cellText(int row, int column) const;
    // Recomputes the month geometry and the selected cell from the panel's
    // date; the panel calls it after every change.
    void update();
    // The cell under a point of the window, clamped to the grid.
    void cellAt(int mx, int my, int& row, int& column) const;
    // Days mode: the day number (days since 1899-12-30) the cell shows.
    int dayNumberAt(int row, int column) const;

    int rows() const { return _rows; }
    int columns() const { return _columns; }
    int cellWidth() const { return _cellWidth; }
    int cellHeight() const { return _cellHeight; }
    int headerGap() const { return _headerGap; }
    int selectedRow() const { return _selectedRow; }
    int selectedColumn() const { return _selectedColumn; }
    int hoveredRow() const { return _hoveredRow; }
    int hoveredColumn() const { return _hoveredColumn; }
    int daysInMonth() const { return _daysInMonth; }
    int daysInPreviousMonth() const { return _daysInPreviousMonth; }
    int firstShownDay() const { return _firstShownDay; }

    // CalcSize: the whole grid in the label font.
    void calcSize(int& w, int& h) override;
    int calcWidth() override;
    int calcHeight() override;

    void resize(int x, int y, int w, int h) override;
    void draw() override;
    int handle(int event) override;

private:
    // The cell measures from the label font.
    void measureCells();
    // The first column of the month's first day: 7 when the month starts
    // on a Monday (a whole week of the previous month comes first).
    int leadingDays() const;
    void setHovered(int row, int column);
    int handlePush();
    int handleKey(int key);
    void drawCell(int row, int column, int cx, int cy, int cw, int ch);

    CalendarPanel& _panel;
    int _mode = kDays;
    int _cellWidth = 0;
    int _cellHeight = 0;
    int _cellPadding = 0;
    int _headerGap = 0;
    int _rows = kDayRows;
    int _columns = kDayColumns;
    int _daysInMonth = 0;
    int _daysInPreviousMonth = 0;
    int _firstShownDay = 0;
    // Weekday of the month's first day, 1 = Monday.
    int _firstWeekday = 1;
    int _selectedRow = 0;
    int _selectedColumn = 0;
    int _hoveredRow = -1;
    int _hoveredColumn = -1;
};

}  // namespace gui

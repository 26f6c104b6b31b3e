// The date picker: the features of each format kind, the 42-day month grid
// (checked against Python's calendar for 1900-2100), navigation with day
// clamping, quarter mode's today, limits, mouse, wheel and arrow keys, the
// time input's steps and parse failures, the month menu, the window's
// results, and golden pictures of the day and month grids.
#include <catch2/catch.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "adt/adt_datetime.h"
#include "core/core_tasks.h"
#include "core/local_clock.h"
#include "gui/calendar_panel.h"
#include "gui/calendar_table.h"
#include "gui/calendar_window.h"
#include "gui/gui_button.h"
#include "gui/input_group.h"
#include "gui/menu_window.h"
#include "gui/navigator.h"
#include "gui_test_util.h"
#include "harness/golden.h"
#include "peer_util.h"
#include "test_peers.h"
#include "toolkit_fixture.h"
#include "window_test_util.h"

using namespace guitest;
using gui::CalendarPanel;
using gui::CalendarTable;

namespace {

double calendarDay(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    adt::DateTimeParts p;
    p.year = year, p.month = month, p.day = day, p.hour = hour, p.minute = minute, p.second = second;
    return adt::DateTime(p).Value();
}

// Fixes "now" and drops deferred errors a test leaves behind.
class CalendarClockScope {
public:
    explicit CalendarClockScope(double now) { core::setLocalClock(adt::DateTime(now)); }
    CalendarClockScope(const CalendarClockScope&) = delete;
    CalendarClockScope& operator=(const CalendarClockScope&) = delete;
    ~CalendarClockScope() {
        core::clearLocalClock();
        core::clearDeferredErrors();
    }
};

std::string calendarDateText(const adt::DateTimeParts& d) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second);
    return buffer;
}

// A panel laid out at the origin inside a toolkit window.
struct CalendarScene {
    // The shared test window brings the font table the grid measures with.
    GlWindow& gl = GlWindow::instance();
    ToolkitState state;
    CalendarClockScope clock{calendarDay(2024, 5, 15, 10, 20, 30)};
    Fl_Window top{0, 0, 800, 600};
    CalendarPanel* panel;

    explicit CalendarScene(int kind) {
        top.end();
        panel = new CalendarPanel(kind);
        top.add(panel);
        int w = 0, h = 0;
        panel->calcSize(w, h);
        panel->resize(0, 0, w, h);
        panel->layout();
    }
    ~CalendarScene() { top.clear(); }

    CalendarTable& table() { return panel->table(); }
    std::string date() const { return calendarDateText(panel->date()); }
    // The centre of a grid cell in window coordinates.
    void cellCentre(int row, int column, int& x, int& y) {
        CalendarTable& t = table();
        const int top = t.mode() == CalendarTable::kDays ? t.y() + 1 : t.y();
        x = t.x() + 1 + column * t.cellWidth() + t.cellWidth() / 2;
        y = top + row * t.cellHeight() + t.cellHeight() / 2;
    }
    int click(int row, int column, int clicks = 0) {
        int x = 0, y = 0;
        cellCentre(row, column, x, y);
        setPointer(x, y);
        Fl::e_clicks = clicks;
        Fl::e_keysym = FL_Button + 1;
        return table().handle(FL_PUSH);
    }
    int key(int k) {
        setKey(k);
        return table().handle(FL_KEYBOARD);
    }
};

}  // namespace

TEST_CASE("Each format kind picks its grid mode and its parts", "[calendar]") {
    struct Case {
        int kind, mode;
        bool month, year, time;
    };
    const Case cases[] = {
        {0, 0, true, true, false},    {403, 0, true, true, false},  {404, 0, true, true, true},
        {405, 0, true, true, true},   {407, 0, true, true, true},   {401, 0, true, true, false},
        {406, 0, true, true, true},   {410, 0, true, true, true},   {409, 0, true, false, false},
        {453, 0, true, false, false}, {412, 0, true, true, false},  {451, 0, true, true, false},
        {455, 0, true, true, false},  {457, 0, true, true, false},  {402, 1, false, true, false},
        {452, 1, false, true, false}, {413, 1, false, false, false}, {454, 1, false, false, false},
        {411, 2, false, true, false}, {458, 2, false, true, false}, {456, 3, false, true, false},
        {459, 3, false, false, false}, {408, 0, false, false, false}, {7, 0, false, false, false},
    };
    for (const Case& c : cases) {
        INFO("kind " << c.kind);
        const gui::CalendarFeatures f = gui::calendarFeaturesOf(c.kind);
        CHECK(f.mode == c.mode);
        CHECK(f.monthNavigation == c.month);
        CHECK(f.yearNavigation == c.year);
        CHECK(f.timeInput == c.time);
    }
    CalendarScene scene(405);
    CHECK(std::string(scene.panel->timeInput().input().value()) == "10:20:30");
    CHECK(scene.panel->timeInput().visible());
    CHECK(scene.panel->yearInput().visible());
    CalendarScene months(413);
    CHECK(months.table().mode() == CalendarTable::kMonths);
    CHECK_FALSE(months.panel->header().visible());
    CHECK_FALSE(months.panel->timeInput().visible());
}

TEST_CASE("Every month of 1900-2100 shows the 42 days Python's calendar gives", "[calendar][peer]") {
    // The grid starts on the Monday of the 1st's week, a whole week earlier
    // when the 1st is a Monday.
    const std::string script =
        "import calendar, datetime\n"
        "for y in range(1900, 2101):\n"
        "  for m in range(1, 13):\n"
        "    wd, n = calendar.monthrange(y, m)\n"
        "    start = datetime.date(y, m, 1) - datetime.timedelta(days=wd if wd else 7)\n"
        "    print(y, m, *[(start + datetime.timedelta(days=i)).day for i in range(42)])\n";
    int status = 0;
    const std::string out = runCommand(systemPython() + " -c '" + script + "'", &status);
    if (status != 0 || out.empty()) {
        ORVO_PEER_MISSING("python3 with calendar");
        return;
    }
    CalendarScene scene(401);
    std::istringstream lines(out);
    int months = 0;
    int y = 0, m = 0;
    while (lines >> y >> m) {
        scene.panel->setDate(0, 0, 0, 0, 1, m, y);
        REQUIRE(scene.panel->date().year == y);
        std::string ours, theirs;
        for (int i = 0; i < 42; ++i) {
            int day = 0;
            lines >> day;
            theirs += std::to_string(day) + " ";
            ours += std::string(scene.table().cellText(1 + i / 7, i % 7).c_str()) + " ";
        }
        INFO(y << "-" << m);
        REQUIRE(ours == theirs);
        ++months;
    }
    CHECK(months == 201 * 12);
}

TEST_CASE("The month grid's geometry and the selected cell", "[calendar]") {
    CalendarScene scene(401);
    CalendarTable& t = scene.table();
    // January 2024 starts on a Monday: a whole week of December first.
    scene.panel->setDate(0, 0, 0, 0, 1, 1, 2024);
    CHECK(t.firstShownDay() == 25);
    CHECK(std::string(t.cellText(1, 0).c_str()) == "25");
    CHECK(std::string(t.cellText(2, 0).c_str()) == "1");
    CHECK(t.selectedRow() == 2);
    CHECK(t.selectedColumn() == 0);
    CHECK(std::string(t.cellText(6, 6).c_str()) == "4");
    // May 2024 starts on a Wednesday.
    scene.panel->setDate(0, 0, 0, 0, 31, 5, 2024);
    CHECK(t.daysInMonth() == 31);
    CHECK(t.daysInPreviousMonth() == 30);
    CHECK(t.firstShownDay() == 29);
    CHECK(t.selectedRow() == 5);
    CHECK(t.selectedColumn() == 4);
    const char* header[7] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
    for (int c = 0; c < 7; ++c) CHECK(std::string(t.cellText(0, c).c_str()) == header[c]);

    CalendarScene quarters(411);
    CHECK(std::string(quarters.table().cellText(3, 0).c_str()) == "IV квартал");
    CalendarScene halves(456);
    CHECK(std::string(halves.table().cellText(1, 0).c_str()) == "II полугодие");
    CalendarScene months(402);
    CHECK(std::string(months.table().cellText(8, 0).c_str()) == "Сентябрь");
}

TEST_CASE("Month and year steps clamp the day to the new month", "[calendar]") {
    CalendarScene scene(401);
    struct Case {
        int day, month, year;
        void (CalendarPanel::*step)();
        const char* expected;
    };
    const Case cases[] = {
        {31, 1, 2023, &CalendarPanel::nextMonth, "2023-02-28 00:00:00"},
        {31, 1, 2024, &CalendarPanel::nextMonth, "2024-02-29 00:00:00"},
        {31, 3, 2024, &CalendarPanel::previousMonth, "2024-02-29 00:00:00"},
        {15, 1, 2024, &CalendarPanel::previousMonth, "2023-12-15 00:00:00"},
        {15, 12, 2024, &CalendarPanel::nextMonth, "2025-01-15 00:00:00"},
        {29, 2, 2024, &CalendarPanel::nextYear, "2025-02-28 00:00:00"},
        {29, 2, 2024, &CalendarPanel::previousYear, "2023-02-28 00:00:00"},
    };
    for (const Case& c : cases) {
        scene.panel->setDate(0, 0, 0, 0, c.day, c.month, c.year);
        (scene.panel->*c.step)();
        CHECK(scene.date() == c.expected);
    }
    // The month captions follow.
    CHECK(std::string(scene.panel->headerButton(CalendarPanel::kMonthCaption).captionText()) == "Февраль");
    CHECK(std::string(scene.panel->headerButton(CalendarPanel::kYearCaption).captionText()) == "2023");
    CHECK(std::string(scene.panel->yearInput().input().value()) == "2023");
    // Invalid dates are ignored.
    scene.panel->setDate(0, 0, 0, 0, 30, 2, 2024);
    scene.panel->setDate(0, 0, 0, 0, 1, 13, 2024);
    scene.panel->setDate(0, 0, 0, 0, 1, 1, 0);
    CHECK(scene.date() == "2023-02-28 00:00:00");
}

TEST_CASE("Going to today: quarter mode takes the quarter's first day", "[calendar]") {
    {
        CalendarScene scene(411);
        scene.panel->setDate(0, 0, 0, 0, 1, 1, 2020);
        scene.panel->goToToday();
        CHECK(scene.date() == "2024-04-01 00:00:00");
        CHECK(scene.table().selectedRow() == 1);
    }
    {
        // Without a time input the time of day stays; kind 406 drops seconds.
        CalendarScene scene(401);
        scene.panel->setDate(0, 5, 6, 7, 1, 1, 2020);
        scene.panel->goToToday();
        CHECK(scene.date() == "2024-05-15 07:06:05");
        CalendarScene timed(406);
        timed.panel->goToToday();
        CHECK(timed.date() == "2024-05-15 10:20:00");
        // Home anywhere in the panel does the same.
        timed.panel->setDate(0, 0, 0, 0, 1, 1, 2020);
        setKey(FL_Home);
        CHECK(timed.panel->handle(FL_KEYBOARD) == 1);
        CHECK(timed.date() == "2024-05-15 10:20:00");
    }
}

TEST_CASE("Dates outside the limits move to the nearest limit", "[calendar]") {
    CalendarScene scene(406);
    scene.panel->setLimits(calendarDay(2024, 3, 10, 12, 0), calendarDay(2024, 6, 20, 8, 30));
    scene.panel->setDate(0, 0, 0, 0, 1, 1, 2024);
    CHECK(scene.date() == "2024-03-10 12:00:00");
    scene.panel->setDate(0, 0, 0, 9, 20, 6, 2024);
    CHECK(scene.date() == "2024-06-20 08:30:00");
    scene.panel->nextMonth();
    CHECK(scene.date() == "2024-06-20 08:30:00");
    scene.panel->setDate(0, 0, 0, 0, 1, 5, 2024);
    CHECK(scene.date() == "2024-05-01 00:00:00");
}

TEST_CASE("Clicks, the wheel and arrow keys move the date", "[calendar]") {
    CalendarScene scene(401);
    scene.panel->setDate(0, 0, 0, 0, 15, 5, 2024);  // Wednesday, row 3
    REQUIRE(scene.table().selectedRow() == 3);
    // The header row is ignored; a cell in the next month's tail moves there.
    CHECK(scene.click(0, 0) == 1);
    CHECK(scene.date() == "2024-05-15 00:00:00");
    CHECK(scene.click(6, 6) == 1);
    CHECK(scene.date() == "2024-06-09 00:00:00");
    CHECK(scene.click(1, 0) == 1);
    CHECK(scene.date() == "2024-05-27 00:00:00");
    // A second press as a double click accepts.
    int results = 0;
    struct ResultCounter : core::CallbackReceiver {
        int* n;
        static int onResult(core::Callback* b) {
            ++*b->receiverAs<ResultCounter>()->n;
            CHECK(b->argument == CalendarPanel::kAccepted);
            return 0;
        }
    } counter;
    counter.n = &results;
    scene.panel->resultSignal.bind(&counter, ResultCounter::onResult);
    scene.click(1, 0, 1);
    CHECK(results == 1);

    scene.panel->setDate(0, 0, 0, 0, 31, 5, 2024);
    CHECK(scene.key(FL_Right) == 1);
    CHECK(scene.date() == "2024-06-01 00:00:00");
    CHECK(scene.key(FL_Up) == 1);
    CHECK(scene.date() == "2024-05-25 00:00:00");
    CHECK(scene.key(FL_Down) == 1);
    CHECK(scene.key(FL_Left) == 1);
    CHECK(scene.date() == "2024-05-31 00:00:00");
    CHECK(scene.key(FL_Enter) == 0);

    int x = 0, y = 0;
    scene.cellCentre(3, 3, x, y);
    setPointer(x, y);
    Fl::e_dy = -1;
    CHECK(scene.table().handle(FL_MOUSEWHEEL) == 1);
    CHECK(scene.date() == "2024-04-30 00:00:00");
    Fl::e_dy = 1;
    CHECK(scene.table().handle(FL_MOUSEWHEEL) == 1);
    CHECK(scene.date() == "2024-05-30 00:00:00");
    Fl::e_dy = 0;

    // Hover follows the mouse, not on the header row.
    scene.table().handle(FL_MOVE);
    CHECK(scene.table().hoveredRow() == 3);
    CHECK(scene.table().hoveredColumn() == 3);
    scene.table().handle(FL_LEAVE);
    CHECK(scene.table().hoveredRow() == -1);
}

TEST_CASE("Month, quarter and half-year grids step and stop at the year's ends", "[calendar]") {
    CalendarScene months(402);
    months.panel->setDate(0, 0, 0, 0, 20, 12, 2024);
    CHECK(months.key(FL_Down) == 1);
    CHECK(months.date() == "2024-12-01 00:00:00");
    CHECK(months.key(FL_Left) == 1);
    CHECK(months.key(FL_Right) == 1);
    CHECK(months.date() == "2024-12-01 00:00:00");
    CHECK(months.key(FL_Up) == 1);
    CHECK(months.date() == "2024-11-01 00:00:00");
    CHECK(months.click(2, 0) == 1);
    CHECK(months.date() == "2024-03-01 00:00:00");

    CalendarScene quarters(411);
    quarters.panel->setDate(0, 0, 0, 0, 1, 10, 2024);
    quarters.key(FL_Down);
    CHECK(quarters.date() == "2024-10-01 00:00:00");
    quarters.key(FL_Up);
    CHECK(quarters.date() == "2024-07-01 00:00:00");
    quarters.click(1, 0);
    CHECK(quarters.date() == "2024-04-01 00:00:00");

    CalendarScene halves(456);
    halves.panel->setDate(0, 0, 0, 0, 1, 1, 2024);
    halves.key(FL_Down);
    CHECK(halves.date() == "2024-07-01 00:00:00");
    halves.key(FL_Down);
    CHECK(halves.date() == "2024-07-01 00:00:00");
    halves.click(0, 0);
    CHECK(halves.date() == "2024-01-01 00:00:00");
}

TEST_CASE("The time input merges, steps at its cursor and defers what does not parse", "[calendar]") {
    CalendarScene scene(404);
    scene.panel->setDate(0, 0, 30, 23, 31, 12, 2024);
    gui::Input& field = scene.panel->timeInput().input();
    CHECK(std::string(field.value()) == "23:30");
    // The cursor on the hours: 23 -> 00, the date stays.
    field.setPosition(1);
    scene.panel->timeInput().btn1().do_callback();
    CHECK(scene.date() == "2024-12-31 00:30:00");
    CHECK(std::string(field.value()) == "00:30");
    CHECK(field.position() == 1);
    // On the minutes, down: 30 -> 29.
    field.setPosition(4);
    scene.panel->timeInput().btn2().do_callback();
    CHECK(scene.date() == "2024-12-31 00:29:00");
    CHECK(field.position() == 4);
    // A typed time merges before a click in the grid.
    field.copyValue("12:05", 5);
    scene.click(6, 6);
    CHECK(scene.panel->date().hour == 12);
    CHECK(scene.panel->date().minute == 5);
    // An empty text counts as midnight.
    field.copyValue("", 0);
    CHECK(scene.panel->mergeTimeInput());
    CHECK(scene.panel->date().hour == 0);
    CHECK(scene.panel->date().minute == 0);

    // A time that does not parse: deferred, the date and the grid stay.
    const std::string before = scene.date();
    const int errors = core::deferredErrorCount();
    field.copyValue("77:99", 5);
    CHECK(scene.click(3, 3) == 1);
    CHECK(scene.date() == before);
    CHECK(core::deferredErrorCount() == errors + 1);
    CHECK(std::string(field.value()) == "00:00");
}

TEST_CASE("The year input sets the year and defers what does not parse", "[calendar]") {
    CalendarScene scene(401);
    scene.panel->setDate(0, 0, 0, 0, 29, 2, 2024);
    gui::Input& year = scene.panel->yearInput().input();
    CHECK(std::string(year.value()) == "2024");
    year.copyValue("2023", 4);
    year.do_callback();
    CHECK(scene.date() == "2023-02-28 00:00:00");
    // An empty text restores the captions.
    year.copyValue("", 0);
    year.do_callback();
    CHECK(std::string(year.value()) == "2023");
    const int errors = core::deferredErrorCount();
    year.copyValue("99999", 5);
    year.do_callback();
    CHECK(scene.date() == "2023-02-28 00:00:00");
    CHECK(core::deferredErrorCount() == errors + 1);
    CHECK(std::string(year.value()) == "2023");
}

TEST_CASE("The month menu lists the months with the current one checked", "[calendar]") {
    CalendarScene scene(401);
    scene.panel->setDate(0, 0, 0, 0, 31, 3, 2024);
    // Without a window to pop up in, the menu still builds its items.
    scene.panel->openMonthMenu();
    const adt::Array<gui::MenuItem>& items = scene.panel->monthItems();
    REQUIRE(items.count() == 13);
    CHECK(items[12].isTerminator());
    for (int m = 1; m <= 12; ++m) {
        CHECK(items[m - 1].id == m);
        CHECK(std::string(items[m - 1].text) == gui::calendarMonthName(m));
        CHECK(bool(items[m - 1].flags & gui::MenuItem::Checked) == (m == 3));
    }
    core::Callback choose;
    choose.bind(items[3].handlerReceiver, items[3].handler);
    choose.fire(nullptr, reinterpret_cast<intptr_t>(&items[3]));
    CHECK(scene.date() == "2024-04-30 00:00:00");
    scene.panel->monthMenu().window.reset();
}

TEST_CASE("The picker window ends with OK or Cancel, not with a bad time", "[calendar][window]") {
    GlWindow::instance();
    WindowScene s;
    CalendarClockScope clock(calendarDay(2024, 5, 15, 10, 20, 30));
    ModalResultLog log;
    auto* window = new gui::CalendarWindow(0, 404, gui::CalendarWindow::kDefaultFlags, 0);
    s.top.add(*window);
    window->showModal(gui::Window::MODAL_DIALOG, &log, ModalResultLog::onResult, &s.top);
    REQUIRE(window->visible());
    CHECK(Fl::focus() == &window->panel().table());
    CHECK(window->w() >= window->panel().calcWidth());
    // Layout settles within a few passes (nothing moves back and forth): the
    // window sized to the panel plus its frame.
    for (int i = 0; i < 4 && (window->layout_damage() || window->panel().layout_damage()); ++i) {
        if (!window->layout_damage()) window->relayout(FL_LAYOUT_CHILD);
        window->layout();
    }
    CHECK(window->layout_damage() == 0);
    CHECK(window->panel().layout_damage() == 0);
    CHECK(window->w() == window->panel().calcWidth() + window->nonClientWidth());
    CHECK(window->h() == window->panel().calcHeight() + window->nonClientHeight());
    CHECK(window->panel().okButton().y() + window->panel().okButton().h() <= window->y() + window->h());

    window->panel().timeInput().input().copyValue("25:61", 5);
    window->panel().okButton().do_callback();
    CHECK(window->visible());
    CHECK(log.results.empty());
    CHECK(core::deferredErrorCount() == 1);

    window->panel().timeInput().input().copyValue("08:15", 5);
    window->panel().okButton().do_callback();
    CHECK_FALSE(window->visible());
    CHECK(log.results == std::vector<int>{1});
    CHECK(window->result() == 1);
    CHECK(window->panel().date().hour == 8);
    CHECK(window->panel().date().minute == 15);

    window->showModal(gui::Window::MODAL_DIALOG, &log, ModalResultLog::onResult, &s.top);
    window->panel().cancelButton().do_callback();
    CHECK_FALSE(window->visible());
    CHECK(log.results == std::vector<int>{1, 2});
}

TEST_CASE("Calendar looks: days with a time input and months", "[golden][calendar]") {
    struct Sheet {
        int kind;
        const char* name;
    };
    for (const Sheet& sheet : {Sheet{406, "calendar_days"}, Sheet{402, "calendar_months"}}) {
        for (int scale : {1, 2}) {
            CAPTURE(sheet.name, scale);
            Frame frame(scale);
            CalendarScene scene(sheet.kind);
            scene.panel->setDate(0, 0, 45, 9, 20, 5, 2024);
            scene.panel->setLimits(0, calendarDay(2024, 5, 28));
            int x = 0, y = 0;
            scene.cellCentre(2, 2, x, y);
            setPointer(x, y);
            scene.table().handle(FL_MOVE);
            scene.panel->clear_damage(FL_DAMAGE_ALL);
            scene.panel->draw();
            const std::string png = frame.window.screenshot(0, 0, scene.panel->w(), scene.panel->h());
            CHECK(compareGolden(goldenDir(), std::string(sheet.name) + "_" + std::to_string(scale), png) == "");
        }
    }
}

// The holiday icon: armed only from 19 December to 19 January, and the
// icon index rule around second 30.
#include <catch2/catch.hpp>

#include "app/holiday_icon.h"
#include "gui/fltk/Fl.h"

namespace {

adt::DateTimeParts holidayNow;

void injectedLocalTime(adt::DateTimeParts& parts) {
    parts = holidayNow;
}

adt::DateTimeParts dateOf(int month, int day, int second = 0, int millisecond = 0) {
    adt::DateTimeParts p;
    p.year = 2026;
    p.month = month;
    p.day = day;
    p.second = second;
    p.millisecond = millisecond;
    return p;
}

// The injected clock and no holiday timeouts while it lives.
class HolidayFixture {
public:
    HolidayFixture() {
        app::setHolidayClock(&injectedLocalTime);
        app::resetHolidayIcon();
    }
    ~HolidayFixture() {
        Fl::remove_timeout(&app::holidayIconTick);
        Fl::remove_timeout(&app::holidayIconTimer);
        app::setHolidayClock(nullptr);
        app::resetHolidayIcon();
    }
    HolidayFixture(const HolidayFixture&) = delete;
    HolidayFixture& operator=(const HolidayFixture&) = delete;
};

}  // namespace

TEST_CASE("the holiday timer arms the icon tick only in the season", "[holiday_icon]") {
    struct SeasonCase {
        int month, day;
        bool armed;
    };
    const SeasonCase cases[] = {
        {12, 18, false}, {12, 19, true}, {12, 31, true}, {1, 1, true},
        {1, 19, true},   {1, 20, false}, {6, 19, false}, {11, 25, false},
    };
    for (const SeasonCase& c : cases) {
        HolidayFixture fixture;
        holidayNow = dateOf(c.month, c.day);
        app::holidayIconTimer(nullptr);
        INFO(c.month << "-" << c.day);
        CHECK(app::isHolidaySeason(holidayNow) == c.armed);
        CHECK(Fl::has_timeout(&app::holidayIconTick) == c.armed);
    }
}

TEST_CASE("the icon index follows the seconds", "[holiday_icon]") {
    struct IndexCase {
        int previous;
        unsigned calls;
        int second, millisecond;
        int index;
        const char* what;
    };
    const IndexCase cases[] = {
        {0, 1, 10, 2, 3, "below 30: (calls + ms) % 23"},
        {0, 4, 29, 5, 9, "(4 + 5) % 23"},
        {0, 3, 0, 7, 10, "10 is the last index"},
        {0, 3, 0, 8, 0, "above 10 becomes 0"},
        {0, 20, 5, 2, 0, "22 becomes 0"},
        {0, 22, 5, 1, 0, "23 % 23 is 0"},
        {4, 1, 30, 2, 4, "at 30 the previous one stays"},
        {4, 1, 31, 2, 0, "above 30: 0"},
    };
    for (const IndexCase& c : cases) {
        INFO(c.what);
        CHECK(app::holidayIconIndex(c.previous, c.calls, dateOf(12, 24, c.second, c.millisecond)) == c.index);
    }
}

TEST_CASE("the tick does nothing more without a window", "[holiday_icon]") {
    HolidayFixture fixture;
    holidayNow = dateOf(12, 24, 10, 2);
    app::holidayIconTick(nullptr);
    CHECK(app::holidayTickCount() == 1);
    CHECK(app::currentHolidayIcon() == 0);
    CHECK(!Fl::has_timeout(&app::holidayIconTick));
}

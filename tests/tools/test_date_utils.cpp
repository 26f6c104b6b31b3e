// Calendar arithmetic: month steps that cut the day, ten-day periods, ISO
// weeks (every day of 1900-2100 against Python's isocalendar), dates
// relative to an injected today, and spans across the clock changes.
#include <catch2/catch.hpp>

#include <stdio.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/local_clock.h"
#include "tools/date_utils.h"

namespace {

adt::DateTime utilDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    adt::DateTimeParts p;
    p.year = year;
    p.month = month;
    p.day = day;
    p.hour = hour;
    p.minute = minute;
    p.second = second;
    return adt::DateTime(p);
}

// "dd.mm.yyyy hh:nn:ss" of a value, for readable failures.
std::string text(adt::DateTime v) {
    adt::DateTimeParts p;
    v.Decode(p);
    char b[64];
    std::snprintf(b, sizeof b, "%02d.%02d.%04d %02d:%02d:%02d.%03d", p.day, p.month, p.year, p.hour, p.minute,
                  p.second, p.millisecond);
    return b;
}

// Today is fixed for the guard's life.
class Today {
public:
    explicit Today(adt::DateTime now) { core::setLocalClock(now); }
    ~Today() { core::clearLocalClock(); }
};

}  // namespace

TEST_CASE("Month steps keep the time and cut the day to the month", "[tools][dates]") {
    struct Case {
        adt::DateTime from;
        int n;
        adt::DateTime to;
    } cases[] = {
        {utilDate(2021, 1, 31, 10, 30), 1, utilDate(2021, 2, 28, 10, 30)},
        {utilDate(2020, 3, 31), -1, utilDate(2020, 2, 29)},
        {utilDate(2020, 12, 15), 1, utilDate(2021, 1, 15)},
        {utilDate(2021, 1, 15), -13, utilDate(2019, 12, 15)},
        {utilDate(2021, 1, 15), -12, utilDate(2020, 1, 15)},
        {utilDate(2021, 11, 30), 14, utilDate(2023, 1, 30)},
        {utilDate(2024, 2, 29), 12, utilDate(2025, 2, 28)},
        {utilDate(2021, 5, 31), 0, utilDate(2021, 5, 31)},
    };
    for (const Case& c : cases) {
        INFO(text(c.from) << " + " << c.n);
        CHECK(text(tools::incMonth(c.from, c.n)) == text(c.to));
    }
    CHECK(text(tools::incYear(utilDate(2024, 2, 29, 8), 1)) == text(utilDate(2025, 3, 1, 8)));
    CHECK(text(tools::incDay(utilDate(2024, 2, 28, 23, 59, 59), 2)) == text(utilDate(2024, 3, 1, 23, 59, 59)));
    CHECK(text(tools::incHour(utilDate(2024, 2, 28, 23), 2)) == text(utilDate(2024, 2, 29, 1)));
    CHECK(text(tools::incHour(utilDate(2024, 3, 1, 0, 30), -1)) == text(utilDate(2024, 2, 29, 23, 30)));
}

TEST_CASE("Period bounds: months, quarters, half-years, years, ten-day periods", "[tools][dates]") {
    const adt::DateTime feb = utilDate(2024, 2, 10, 13, 45);
    CHECK(text(tools::endOfMonth(feb)) == "29.02.2024 23:59:59.000");
    CHECK(tools::endOfMonth(feb).Value() == utilDate(2024, 2, 29).Value() + 86399.0 / 86400.0);
    CHECK(text(tools::beginOfMonth(feb)) == "01.02.2024 00:00:00.000");
    CHECK(text(tools::endOfDay(feb)) == "10.02.2024 23:59:59.000");
    CHECK(text(tools::beginOfYear(feb)) == "01.01.2024 00:00:00.000");
    CHECK(text(tools::endOfYear(2023)) == "31.12.2023 23:59:59.000");
    CHECK(tools::yearOf(feb) == 2024);
    CHECK(tools::dayOfWeek(utilDate(1900, 1, 1)) == 1);
    CHECK(tools::dayOfWeek(adt::DateTime(0)) == 6);
    CHECK(tools::dayOfWeek(utilDate(2024, 12, 29, 23, 59)) == 7);
    const int quarterStart[13] = {0, 1, 1, 1, 4, 4, 4, 7, 7, 7, 10, 10, 10};
    for (int m = 1; m <= 12; ++m) {
        CHECK(text(tools::beginOfQuarter(utilDate(2023, m, 17, 5))) == text(utilDate(2023, quarterStart[m], 1)));
        CHECK(text(tools::beginOfHalfYear(utilDate(2023, m, 17))) == text(utilDate(2023, m <= 6 ? 1 : 7, 1)));
    }
    CHECK(text(tools::endOfHalfYear(utilDate(2023, 6, 30))) == "30.06.2023 23:59:59.000");
    CHECK(text(tools::endOfHalfYear(utilDate(2023, 7, 1))) == "31.12.2023 23:59:59.000");

    CHECK(tools::daysInTenDays(utilDate(2023, 2, 25)) == 8);
    CHECK(tools::daysInTenDays(utilDate(2024, 2, 25)) == 9);
    CHECK(tools::daysInTenDays(utilDate(2023, 1, 25)) == 11);
    CHECK(tools::daysInTenDays(utilDate(2023, 4, 21)) == 10);
    CHECK(tools::daysInTenDays(utilDate(2023, 1, 20)) == 10);
    CHECK(text(tools::beginOfTenDays(utilDate(2023, 1, 10, 12))) == "01.01.2023 00:00:00.000");
    CHECK(text(tools::beginOfTenDays(utilDate(2023, 1, 11))) == "11.01.2023 00:00:00.000");
    CHECK(text(tools::beginOfTenDays(utilDate(2023, 1, 31))) == "21.01.2023 00:00:00.000");
    CHECK(text(tools::endOfTenDays(utilDate(2023, 1, 5))) == "10.01.2023 23:59:59.000");
    CHECK(text(tools::endOfTenDays(utilDate(2023, 1, 15))) == "20.01.2023 23:59:59.000");
    CHECK(text(tools::endOfTenDays(utilDate(2024, 2, 21))) == "29.02.2024 23:59:59.000");
}

TEST_CASE("ISO weeks of the named days", "[tools][dates]") {
    struct Case {
        adt::DateTime day;
        int year, week;
    } cases[] = {
        {utilDate(2021, 1, 1), 2020, 53}, {utilDate(2024, 12, 31), 2025, 1}, {utilDate(2020, 12, 31), 2020, 53},
        {utilDate(2021, 1, 4), 2021, 1},  {utilDate(2016, 1, 3), 2015, 53},  {utilDate(2012, 12, 31, 23, 59), 2013, 1},
    };
    for (const Case& c : cases) {
        INFO(text(c.day));
        int year = 0, week = 0;
        tools::weekOfYear(c.day, year, week);
        CHECK(year == c.year);
        CHECK(week == c.week);
    }
}

TEST_CASE("ISO weeks of every day from 1900 to 2100 match Python's isocalendar", "[tools][dates][python]") {
    const int first = utilDate(1900, 1, 1).Date();
    const int last = utilDate(2100, 12, 31).Date();
    std::string command = "python3 '" + std::string(ORVO_TEST_DATA) + "/date_peer.py' iso " +
                          std::to_string(first) + " " + std::to_string(last);
    FILE* pipe = ::popen(command.c_str(), "r");
    REQUIRE(pipe);
    int mismatches = 0;
    int days = 0;
    int wantYear, wantWeek;
    for (int d = first; d <= last && std::fscanf(pipe, "%d %d", &wantYear, &wantWeek) == 2; ++d, ++days) {
        int year = 0, week = 0;
        // Noon: the time of day must not move the week.
        tools::weekOfYear(adt::DateTime(d + 0.5), year, week);
        if (year != wantYear || week != wantWeek) {
            if (++mismatches <= 5) FAIL_CHECK(text(adt::DateTime(d)) << ": " << year << "/" << week);
        }
    }
    CHECK(::pclose(pipe) == 0);
    CHECK(days == last - first + 1);
    CHECK(mismatches == 0);
}

TEST_CASE("Relative dates are computed from the injected today", "[tools][dates]") {
    Today today(utilDate(2024, 2, 29, 15, 42, 7));
    struct Case {
        int kind;
        const char* expected;
    } cases[] = {
        {0, "29.02.2024 00:00:00.000"},   {1, "29.02.2024 00:00:00.000"},   {2, "29.02.2024 00:00:00.000"},
        {3, "29.02.2024 00:00:00.000"},   {12, "01.03.2023 00:00:00.000"},  {13, "01.03.2025 00:00:00.000"},
        {14, "28.02.2024 00:00:00.000"},  {15, "01.03.2024 00:00:00.000"},  {9, "29.01.2024 00:00:00.000"},
        {6, "29.03.2024 00:00:00.000"},   {4, "01.01.2024 00:00:00.000"},   {7, "31.12.2024 23:59:59.000"},
        {10, "01.01.2023 00:00:00.000"},  {11, "31.12.2023 23:59:59.000"},  {5, "01.01.2025 00:00:00.000"},
        {8, "31.12.2025 23:59:59.000"},   {20, "01.02.2024 00:00:00.000"},  {21, "29.02.2024 23:59:59.000"},
        {16, "01.01.2024 00:00:00.000"},  {18, "31.01.2024 23:59:59.000"},  {17, "01.03.2024 00:00:00.000"},
        {19, "31.03.2024 23:59:59.000"},  {22, "01.01.2024 00:00:00.000"},  {23, "01.10.2023 00:00:00.000"},
        {24, "01.04.2024 00:00:00.000"},  {25, "29.02.2024 00:00:00.000"},  {255, "29.02.2024 00:00:00.000"},
        {256 + 12, "01.03.2023 00:00:00.000"},
    };
    for (const Case& c : cases) {
        INFO("code " << c.kind);
        CHECK(text(tools::relativeDate(c.kind)) == c.expected);
    }
    // Every listed caption names a distinct code.
    unsigned seen = 0;
    for (const auto& c : tools::kRelativeDateCaptions) {
        CHECK((seen & (1u << c.kind)) == 0);
        seen |= 1u << c.kind;
    }
    CHECK(seen == (1u << 25) - 1);
    CHECK(std::strcmp(tools::kRelativeDateCaptions[2].caption, "Предыдущая дата") == 0);

    adt::DateTimeParts parts;
    tools::localTimeParts(&parts);
    CHECK(parts.hour == 15);
    CHECK(parts.second == 7);
    tools::localTimeParts(nullptr);
}

TEST_CASE("Spans across the clock changes of 2007 to 2014", "[tools][dates]") {
    const double hour = 1.0 / 24;
    auto between = [](adt::DateTime a, adt::DateTime b) {
        return tools::periodBetween(a, b, tools::kSpringClockChange, tools::kAutumnClockChange);
    };
    CHECK(text(tools::clockChangeDate(tools::kSpringClockChange, 2010)) == "28.03.2010 02:00:00.000");
    CHECK(text(tools::clockChangeDate(tools::kAutumnClockChange, 2010)) == "31.10.2010 03:00:00.000");
    CHECK(text(tools::clockChangeDate(tools::kSpringClockChange, 2008)) == "30.03.2008 02:00:00.000");
    CHECK(text(tools::clockChangeDate(tools::kSpringClockChange, 2011)) == "27.03.2011 02:00:00.000");
    CHECK(between(utilDate(2010, 3, 1), utilDate(2010, 4, 1)) == Approx(31 - hour).margin(1e-8));
    CHECK(between(utilDate(2014, 10, 1), utilDate(2014, 11, 1)) == Approx(31 + hour).margin(1e-8));
    CHECK(between(utilDate(2012, 3, 1), utilDate(2012, 4, 1)) == 31);
    CHECK(between(utilDate(2010, 10, 1), utilDate(2010, 11, 1)) == Approx(31 + hour).margin(1e-8));
    // A whole year: spring and autumn cancel.
    CHECK(between(utilDate(2009, 1, 1), utilDate(2010, 1, 1)) == Approx(365).margin(1e-8));
    // Before the changes counted, and end before start.
    CHECK(between(utilDate(2005, 3, 1), utilDate(2005, 4, 1)) == 31);
    CHECK(between(utilDate(2010, 4, 1), utilDate(2010, 3, 1)) == 0);
    CHECK(between(utilDate(2010, 4, 1), utilDate(2010, 4, 1)) == 0);
}

TEST_CASE("Dates read from text", "[tools][dates]") {
    CHECK(text(tools::dateFromText("05.01.2020 10:20:30")) == "05.01.2020 10:20:30.000");
    CHECK(tools::dateFromText("not a date").Value() == 0);
}

#include <time.h>

#include <catch2/catch.hpp>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "adt/adt_datetime.h"

using adt::DateTime;
using adt::DateTimeParts;

namespace {

DateTimeParts makeParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int ms = 0) {
    DateTimeParts p;
    p.year = year;
    p.month = month;
    p.day = day;
    p.hour = hour;
    p.minute = minute;
    p.second = second;
    p.millisecond = ms;
    return p;
}

bool sameParts(const DateTimeParts& a, const DateTimeParts& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string describe(const DateTimeParts& p) {
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second, p.millisecond);
    return text;
}

// Runs a Python script and returns its standard output.
std::string runPython(const char* script) {
    std::string command = "python3 -c '";
    command += script;
    command += "'";
    FILE* pipe = popen(command.c_str(), "r");
    REQUIRE(pipe != nullptr);
    std::string out;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    REQUIRE(pclose(pipe) == 0);
    return out;
}

}  // namespace

TEST_CASE("Calendar helpers on the documented dates", "[datetime]") {
    struct EncodeCase {
        int year, month, day, expected;
    };
    const EncodeCase cases[] = {
        {1899, 12, 30, 0},
        {1900, 1, 1, 2},
        {1900, 3, 1, 61},
        {2000, 1, 1, 36526},
        {2000, 3, 1, 36586},
        {2024, 2, 29, 45351},
        {1, 1, 1, -693593},
        {1899, 12, 29, -1},
        // The day is not checked against the month; a bad month counts as 0.
        {2000, 1, 32, 36557},
        {2000, 13, 1, 36526},
        {2000, 0, 1, 36526},
        {2000, 13, 40, 36565},
    };
    for (const auto& c : cases) {
        INFO(c.year << "-" << c.month << "-" << c.day);
        CHECK(adt::EncodeDate(makeParts(c.year, c.month, c.day)) == c.expected);
    }

    CHECK(adt::DayOfWeek(0) == 6);
    CHECK(adt::DayOfWeek(2) == 1);
    CHECK(adt::DayOfWeek(36526) == 6);
    CHECK(adt::DayOfWeek(-1) == 5);
    CHECK(adt::DayOfWeek(std::numeric_limits<int>::min()) >= 1);

    CHECK(adt::DaysInMonth(2, 2000) == 29);
    CHECK(adt::DaysInMonth(2, 1900) == 28);
    CHECK(adt::DaysInMonth(13, 2000) == 0);
    CHECK(adt::DaysInMonth(0, 2000) == 0);
    CHECK(adt::IsLeapYear(-4));
    CHECK_FALSE(adt::IsLeapYear(-100));
    CHECK(adt::IsLeapYear(-400));
}

TEST_CASE("DecodeDate leaves every field 0 outside its range", "[datetime]") {
    for (int n : {2146790054, -693594, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        DateTimeParts p = makeParts(1, 2, 3, 4, 5, 6, 7);
        adt::DecodeDate(n, p);
        INFO(n);
        CHECK(sameParts(p, DateTimeParts{}));
    }
    DateTimeParts last;
    adt::DecodeDate(adt::kLastDayNumber, last);
    CHECK(last.year > 5000000);
    CHECK(adt::EncodeDate(last) == adt::kLastDayNumber);
    // Absurd years neither crash nor trip the overflow checks.
    (void)adt::EncodeDate(makeParts(std::numeric_limits<int>::max(), 12, 31));
    (void)adt::EncodeDate(makeParts(std::numeric_limits<int>::min(), 1, 1));
}

TEST_CASE("Every day from 0001-01-01 to 9999-12-31 matches Python's calendar", "[datetime]") {
    // Python's proleptic Gregorian facts: the ordinal (0001-01-01 = 1) and
    // ISO weekday of the first day of every month, and of 9999-12-31.
    const std::string out = runPython(
        "import datetime as d\n"
        "r=[]\n"
        "for y in range(1,10000):\n"
        " for m in range(1,13):\n"
        "  x=d.date(y,m,1); r.append(\"%d %d\" % (x.toordinal(), x.isoweekday()))\n"
        "x=d.date(9999,12,31); r.append(\"%d %d\" % (x.toordinal(), x.isoweekday()))\n"
        "print(\"\\n\".join(r))\n");
    struct MonthStart {
        long ordinal;
        int weekday;
    };
    std::vector<MonthStart> starts;
    starts.reserve(9999 * 12 + 1);
    const char* p = out.c_str();
    char* end;
    for (;;) {
        long ordinal = std::strtol(p, &end, 10);
        if (end == p) break;
        p = end;
        long weekday = std::strtol(p, &end, 10);
        p = end;
        starts.push_back({ordinal, static_cast<int>(weekday)});
    }
    REQUIRE(starts.size() == 9999 * 12 + 1);
    const long lastOrdinal = starts.back().ordinal;
    starts.pop_back();
    // Python's ordinal 1 is our day number -693593.
    const long shift = 693594;

    long mismatches = 0;
    long days = 0;
    std::string first;
    for (size_t i = 0; i < starts.size(); ++i) {
        const int year = static_cast<int>(i / 12) + 1;
        const int month = static_cast<int>(i % 12) + 1;
        const long next = i + 1 < starts.size() ? starts[i + 1].ordinal : lastOrdinal + 1;
        const int length = static_cast<int>(next - starts[i].ordinal);
        if (adt::DaysInMonth(month, year) != length) ++mismatches;
        for (int day = 1; day <= length; ++day) {
            const int n = static_cast<int>(starts[i].ordinal + day - 1 - shift);
            DateTimeParts expected = makeParts(year, month, day);
            DateTimeParts got;
            adt::DecodeDate(n, got);
            const int weekday = (starts[i].weekday - 1 + day - 1) % 7 + 1;
            if (!sameParts(got, expected) || adt::EncodeDate(expected) != n || adt::DayOfWeek(n) != weekday) {
                if (mismatches++ == 0) first = describe(expected) + " got " + describe(got);
            }
            ++days;
        }
    }
    INFO("first mismatch: " << first);
    CHECK(mismatches == 0);
    CHECK(days == 3652059);
}

TEST_CASE("Date and time values match Python's arithmetic, negative days included", "[datetime]") {
    // Random moments over the whole calendar with the value computed the
    // documented way: day number, then the fraction added, or subtracted
    // before 1899-12-30. For positive days Python's own timedelta gives the
    // same value within rounding.
    const std::string out = runPython(
        "import datetime as d, random\n"
        "g=random.Random(20240229)\n"
        "e=d.datetime(1899,12,30)\n"
        "for i in range(3000):\n"
        " x=d.datetime.min+d.timedelta(days=g.randrange(3652059),milliseconds=g.randrange(86400000))\n"
        " if i<40: "
        "x=d.datetime(1899,12,g.choice([28,29,30,31]))+d.timedelta(milliseconds=g.randrange(86400000))\n"
        " n=(x.date()-e.date()).days\n"
        " ms=x.hour*3600000+x.minute*60000+x.second*1000+x.microsecond//1000\n"
        " v=n-ms/86400000.0 if n<0 else n+ms/86400000.0\n"
        " t=(x-e)/d.timedelta(days=1)\n"
        " print(x.year,x.month,x.day,x.hour,x.minute,x.second,x.microsecond//1000,n,repr(v),repr(t))\n");
    int count = 0;
    const char* p = out.c_str();
    while (*p) {
        DateTimeParts parts;
        int n;
        double v, t;
        int used = 0;
        int fields =
            std::sscanf(p, "%d %d %d %d %d %d %d %d %lf %lf%n", &parts.year, &parts.month, &parts.day,
                        &parts.hour, &parts.minute, &parts.second, &parts.millisecond, &n, &v, &t, &used);
        if (fields != 10) break;
        p += used;
        while (*p == '\n') ++p;
        ++count;
        INFO(describe(parts));
        const DateTime value(parts);
        REQUIRE(value.Value() == v);
        if (n >= 0) REQUIRE(std::fabs(value.Value() - t) < 1e-8);
        REQUIRE(value.Date() == n);
        DateTimeParts back;
        value.Decode(back);
        REQUIRE(describe(back) == describe(parts));
    }
    CHECK(count == 3000);
}

TEST_CASE("Decode rounds to milliseconds and carries a whole day", "[datetime]") {
    struct Case {
        double value;
        const char* text;
        int date;
    };
    const Case cases[] = {
        {36526.9999999999, "2000-01-02 00:00:00.000", 36527},
        {-1.25, "1899-12-29 06:00:00.000", -1},
        {0.0, "1899-12-30 00:00:00.000", 0},
        {2.5, "1900-01-01 12:00:00.000", 2},
        {-0.5, "1899-12-30 12:00:00.000", 0},
        {1.0 / 86400000.0 * 0.4, "1899-12-30 00:00:00.000", 0},
        {36526.0 + 1.0 / 86400000.0 * 1.6, "2000-01-01 00:00:00.002", 36526},
        {-693593.0, "0001-01-01 00:00:00.000", -693593},
    };
    for (const auto& c : cases) {
        INFO(c.value);
        DateTimeParts p;
        DateTime(c.value).Decode(p);
        CHECK(describe(p) == c.text);
        CHECK(DateTime(c.value).Date() == c.date);
    }
    CHECK(DateTime(makeParts(1899, 12, 29, 6)).Value() == -1.25);

    // Fields beyond their range carry over.
    CHECK(DateTime(makeParts(2000, 1, 32)).Value() == DateTime(makeParts(2000, 2, 1)).Value());
    CHECK(DateTime(makeParts(2000, 1, 1, 24)).Value() == DateTime(makeParts(2000, 1, 2)).Value());
    CHECK(DateTime(makeParts(2000, 1, 1, 0, 90)).Value() == DateTime(makeParts(2000, 1, 1, 1, 30)).Value());

    // Values that are no day number decode to nothing.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 3e9, -3e9}) {
        DateTimeParts p = makeParts(1, 1, 1, 1, 1, 1, 1);
        DateTime(bad).Decode(p);
        CHECK(sameParts(p, DateTimeParts{}));
        CHECK(DateTime(bad).Date() == 0);
    }
}

TEST_CASE("SetNow reads the local clock", "[datetime]") {
    auto fromTime = [](time_t t) {
        tm local;
        localtime_r(&t, &local);
        return DateTime(makeParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                  local.tm_min, local.tm_sec))
            .Value();
    };
    const time_t before = time(nullptr);
    DateTime now;
    now.SetNow();
    const time_t after = time(nullptr);
    CHECK(now.Value() >= fromTime(before));
    CHECK(now.Value() < fromTime(after + 1));
}

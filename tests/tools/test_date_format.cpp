// Dates and spans written by pattern, with Russian names; the plain
// numeric pattern is swept against Python's strftime.
#include <catch2/catch.hpp>

#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tools/date_format.h"

namespace {

adt::DateTime patternDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    adt::DateTimeParts p;
    p.year = year;
    p.month = month;
    p.day = day;
    p.hour = hour;
    p.minute = minute;
    p.second = second;
    p.millisecond = ms;
    return adt::DateTime(p);
}

std::string fmt(const char* pattern, adt::DateTime v) {
    return tools::formatDateByPattern(pattern, v).c_str();
}

std::string span(const char* pattern, double days) {
    return tools::formatTimeSpan(pattern, days).c_str();
}

}  // namespace

TEST_CASE("Dates by pattern", "[tools][dateformat]") {
    const adt::DateTime jan5 = patternDate(2020, 1, 5);
    struct Case {
        const char* pattern;
        adt::DateTime value;
        const char* expected;
    } cases[] = {
        {"dd mmmm yyyy", jan5, "05 января 2020"},
        {"mmmm yyyy", jan5, "Январь 2020"},
        {"dddddd", jan5, "5 Январь 2020 г."},
        {"d mmmm", jan5, "5 Январь"},
        {"hh:mm", patternDate(2020, 1, 5, 9, 5), "09:05"},
        {"mm.yyyy", patternDate(2020, 1, 5, 9, 5), "01.2020"},
        {"h:nn am/pm", patternDate(2020, 1, 5, 0, 30), "12:30 am"},
        {"h:nn a/p", patternDate(2020, 1, 5, 13, 30), "1:30 p"},
        {"hh:nn ampm", patternDate(2020, 1, 5, 12, 5), "12:05 "},
        {"c", jan5, "05.01.2020"},
        {"c", patternDate(2020, 1, 5, 7, 3, 0, 1), "05.01.2020 07:03"},
        {"DD.MM.YY", patternDate(2005, 3, 4), "04.03.05"},
        {"DD.MM.YYYY", patternDate(2005, 3, 4), "04.03.2005"},
        {"ddddd", patternDate(5, 3, 4), "04.03.005"},
        {"dddd, ddd", patternDate(2024, 12, 29), "воскресенье, Вс"},
        {"mmm", patternDate(2024, 5, 1), "май"},
        {"hh:nn:ss.zzz z", patternDate(2024, 5, 1, 23, 4, 5, 7), "23:04:05.007 7"},
        {"t tt", patternDate(2024, 5, 1, 7, 4), "7:04 07:04"},
        {"h m", patternDate(2024, 5, 1, 7, 4), "7 4"},
        {"d/m/yy", patternDate(2024, 5, 1, 7, 4), "1.5.24"},
        {"yyyy г., \"день\" d", patternDate(2024, 5, 9), "2024 г., \"день\" 9"},
        {"Дата: dd.mm", patternDate(2024, 5, 9), "Дата: 09.05"},
        {"yyy", patternDate(2024, 5, 9), "24y"},
    };
    for (const Case& c : cases) {
        INFO(c.pattern);
        CHECK(fmt(c.pattern, c.value) == c.expected);
    }
    CHECK(tools::monthName(0, true).IsEmpty());
    CHECK(tools::monthName(13, false).IsEmpty());
    CHECK(std::string(tools::monthName(5, false).c_str()) == "мая");
    // A broken UTF-8 lead byte does not swallow the token after it.
    CHECK(fmt("\xD0" "dd", patternDate(2024, 5, 9)) == "\xD0" "09");
}

TEST_CASE("Time spans by pattern", "[tools][dateformat]") {
    struct Case {
        const char* pattern;
        double days;
        const char* expected;
    } cases[] = {
        {"d h:mm:ss", 1.5 + 1.0 / 86400, "1 12:00:01"},
        {"hh:mm", 0.25, "06:00"},
        {"h:mm", 1.5, "36:00"},
        {"D HH:MM:SS", 2 + 3.0 / 24 + 4.0 / 1440 + 5.0 / 86400, "2 03:04:05"},
        {"m мин s сек", 125.0 / 86400, "2 мин 5 сек"},
        {"s", 125.0 / 86400, "125"},
        {"d дн.", 0.9999, "0 дн."},
    };
    for (const Case& c : cases) {
        INFO(c.pattern);
        CHECK(span(c.pattern, c.days) == c.expected);
    }
    // Nothing undefined beyond 32 bits of seconds.
    CHECK_NOTHROW(span("d", 1e12));
    CHECK_NOTHROW(span("d", -1e12));
    CHECK_NOTHROW(span("d", std::nan("")));
}

TEST_CASE("Numeric patterns agree with Python's strftime", "[tools][dateformat][python]") {
    std::mt19937 random(20240229);
    const int first = patternDate(1900, 1, 1).Date();
    const int last = patternDate(2100, 12, 31).Date();
    std::vector<std::pair<int, int>> values;
    for (int i = 0; i < 3000; ++i) {
        values.emplace_back(first + static_cast<int>(random() % static_cast<unsigned>(last - first + 1)),
                            static_cast<int>(random() % 86400));
    }
    char input[] = "/tmp/orvo_date_peer_XXXXXX";
    int fd = ::mkstemp(input);
    REQUIRE(fd >= 0);
    ::close(fd);
    {
        std::ofstream out(input);
        for (const auto& [day, seconds] : values) out << day << ' ' << seconds << '\n';
    }
    struct Pair {
        const char* ours;
        const char* python;
    } patterns[] = {{"dd.mm.yyyy hh:nn:ss", "%d.%m.%Y %H:%M:%S"}, {"yyyy-mm-dd hh:mm", "%Y-%m-%d %H:%M"}};
    for (const Pair& p : patterns) {
        std::string command = "python3 '" + std::string(ORVO_TEST_DATA) + "/date_peer.py' strftime '" + p.python +
                              "' < " + input;
        FILE* pipe = ::popen(command.c_str(), "r");
        REQUIRE(pipe);
        int mismatches = 0;
        size_t i = 0;
        char line[128];
        for (; i < values.size() && std::fgets(line, sizeof line, pipe); ++i) {
            std::string want(line);
            want.pop_back();
            const auto& [day, seconds] = values[i];
            std::string got = fmt(p.ours, adt::DateTime(day + seconds / 86400.0));
            if (got != want && ++mismatches <= 5) FAIL_CHECK(p.ours << ": " << got << " != " << want);
        }
        CHECK(::pclose(pipe) == 0);
        CHECK(i == values.size());
        CHECK(mismatches == 0);
    }
    ::unlink(input);
}

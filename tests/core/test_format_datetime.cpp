// The date-time format: patterns, month names and periods, typed dates and
// times with today's defaults, spin steps, and a sweep of day numbers
// against Python's datetime (tests/core/date_peer.py).
#include <catch2/catch.hpp>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/format_datetime.h"
#include "core/format_messages.h"
#include "format_test_util.h"

using namespace format_test;
using core::DateTimeFormat;
using core::FormatValue;
namespace msg = core::format_messages;

namespace {

std::string showDate(int32_t type, double value) {
    DateTimeFormat f(type);
    return str(f.formatNumber(value));
}

// The value a text parses to (base 0), or the refusal's message.
std::string typed(int32_t type, const char* text, double base = 0) {
    DateTimeFormat f(type);
    FormatValue v;
    v.realValue = base;
    try {
        f.parse(text, v);
    } catch (const adt::Exception& e) {
        return e.what();
    }
    if (v.kind == FormatValue::Empty) return "empty";
    REQUIRE(v.kind == FormatValue::DateTime);
    DateTimeFormat full(DateTimeFormat::DateTime);
    return str(full.formatNumber(v.realValue));
}

const double kJan1st2024 = 45292.0;

}  // namespace

TEST_CASE("date-time patterns show a value", "[core][format][date]") {
    struct Case {
        int32_t type;
        double value;
        const char* text;
    } cases[] = {
        {401, kJan1st2024, "01.01.2024"},
        {401, 0.5, ""},
        {401, -0.5, ""},
        {406, 0.5, "30.12.1899 12:00"},
        {406, -1.25, "29.12.1899 06:00"},
        {402, kJan1st2024, "01.2024"},
        {403, kJan1st2024, "2024"},
        {404, kJan1st2024 + 0.75, "18:00"},
        {405, kJan1st2024 + 0.5 + 61.0 / 86400, "12:01:01"},
        {407, kJan1st2024 + 0.25, "06"},
        {408, kJan1st2024 + 8, "09"},
        {409, kJan1st2024 + 40, "10.02"},
        {410, kJan1st2024 + 0.999994, "01.01.2024 23:59:59"},
        {410, kJan1st2024 + 0.9999999999, "02.01.2024 00:00:00"},  // within half a millisecond of midnight
        {411, kJan1st2024, "I кв. 2024"},
        {411, kJan1st2024 + 300, "IV кв. 2024"},
        {412, kJan1st2024 + 45, "2024.02.15"},
        {413, 45413.0, "05"},
        {451, kJan1st2024, "1 января 2024 г."},
        {452, kJan1st2024, "январь 2024"},
        {453, kJan1st2024, "1 января"},
        {454, 45413.0, "май"},
        {455, 45366.0, "II декада: март"},
        {455, 45372.0, "III декада: март"},
        {456, 45474.0, "II полугодие: 2024"},
        {457, kJan1st2024, "I декада"},
        {458, 45474.0, "III кв."},
        {459, kJan1st2024, "I полугодие"},
        {430, kJan1st2024, ""},
        {401, NAN, ""},
        {406, INFINITY, ""},
    };
    for (const Case& c : cases) {
        INFO(c.type << " " << c.value);
        CHECK(showDate(c.type, c.value) == c.text);
    }
}

TEST_CASE("description flags choose month forms, the year suffix and month padding", "[core][format][date]") {
    DateTimeFormat f451(451), f452(452), f455(455), f453(453), f413(413);
    auto suffix = Description().flag(66).bytes();
    f451.readDescription(suffix.Data(), suffix.Size());
    CHECK(str(f451.formatNumber(kJan1st2024)) == "1 января 2024");
    auto genitive = Description().flag(52).bytes();
    f452.readDescription(genitive.Data(), genitive.Size());
    CHECK(str(f452.formatNumber(kJan1st2024)) == "января 2024");
    auto prepositional = Description().flag(65).bytes();
    f452.readDescription(prepositional.Data(), prepositional.Size());
    CHECK(str(f452.formatNumber(kJan1st2024)) == "январе 2024");
    f455.readDescription(prepositional.Data(), prepositional.Size());
    CHECK(str(f455.formatNumber(45366.0)) == "II декада: марте");
    // Kind 453 always uses the genitive.
    f453.readDescription(prepositional.Data(), prepositional.Size());
    CHECK(str(f453.formatNumber(kJan1st2024)) == "1 января");
    auto unpadded = Description().raw(67, "x", 1).bytes();  // flag data is ignored
    f413.readDescription(unpadded.Data(), unpadded.Size());
    CHECK(str(f413.formatNumber(45413.0)) == "5");
    CHECK(str(f413.formatNumber(45413.0 + 180)) == "10");
    CHECK(std::string(DateTimeFormat::monthName(12, 2)) == "декабре");
    CHECK(std::string(DateTimeFormat::monthName(13, 0)).empty());
    CHECK(std::string(DateTimeFormat::monthName(1, 3)).empty());
}

TEST_CASE("masks, edit templates and edit styles by kind", "[core][format][date]") {
    DateTimeFormat f401(401), f403(403), f410(410), f411(411), f459(459), other(430);
    CHECK(std::string(f401.mask()) == "ДД.ММ.ГГГГ");
    CHECK(std::string(f401.editTemplate()) == "__.__.____");
    CHECK(std::string(f401.inputMask()) == "00.00.0000");
    CHECK(f401.editStyle() == 2);
    CHECK(f403.editStyle() == 3);
    // The seconds of 410 are written with Latin letters.
    CHECK(std::string(f410.mask()) == "ДД.ММ.ГГГГ ЧЧ:ММ:CC");
    CHECK(std::string(f410.inputMask()) == "00.00.0000 00:00:00");
    CHECK(f411.isReadOnly());
    CHECK(f459.isReadOnly());
    CHECK_FALSE(f401.isReadOnly());
    CHECK(std::string(f411.editTemplate()).empty());
    CHECK(std::string(other.mask()).empty());
    CHECK(other.editStyle() == 0);
    CHECK_FALSE(other.isReadOnly());
    CHECK(f401.alignment() == 1);
    CHECK(f401.valueKind() == core::field_type::kDateTime);
}

TEST_CASE("typed dates take what is missing from today", "[core][format][date]") {
    FixedToday today(2026, 3, 14);
    struct Case {
        int32_t type;
        const char* text;
        const char* result;
    } cases[] = {
        {401, "01.01.2024", "01.01.2024 00:00:00"},
        {401, "5", "05.03.2026 00:00:00"},
        {401, "5.3", "05.03.2026 00:00:00"},
        {401, "5.3.7", "05.03.2007 00:00:00"},
        {401, "1.1.76", "01.01.2076 00:00:00"},
        {401, "1.1.77", "01.01.1977 00:00:00"},
        {401, "1.1.026", "01.01.26 00:00:00"},  // three digits are a year as typed
        {401, "1.1.0", "01.01.2026 00:00:00"},
        {401, ".7", "14.07.2026 00:00:00"},
        {401, "29.02.2024", "29.02.2024 00:00:00"},
        {401, "дата 3.4.2025 г.", "03.04.2025 00:00:00"},
        {401, "3.4.2025 12:30", "03.04.2025 00:00:00"},  // a date kind reads no time
        {402, "7.2024", "01.07.2024 00:00:00"},
        {403, "99", "01.01.1999 00:00:00"},
        {403, "76", "01.01.2076 00:00:00"},
        {408, "9", "09.03.2026 00:00:00"},
        {412, "2024.02.15", "15.02.2024 00:00:00"},
        {413, "11", "01.11.2026 00:00:00"},
        {406, "02.01.2024 10:30", "02.01.2024 10:30:00"},
        {406, "5", "05.03.2026 00:00:00"},
        {410, "02.01.2024 10:30:15", "02.01.2024 10:30:15"},
        {410, "1.2.3.4:5", "01.02.2003 04:05:00"},
        {404, "7", "30.12.1899 07:00:00"},
        {404, "23:59", "30.12.1899 23:59:00"},
        {405, "1:2:3", "30.12.1899 01:02:03"},
        {401, "", "empty"},
        {401, "<...>", "empty"},
        {401, "без цифр", "empty"},
        {406, "  ", "empty"},
        {401, "31.02.2024", msg::kBadDays},
        {401, "29.02.2023", msg::kBadDays},
        {401, "29.02.1900", msg::kBadDays},
        {401, "29.02.2000", "29.02.2000 00:00:00"},
        {401, "1.13.2024", msg::kBadMonth},
        {401, "1.1.10000", msg::kBadYear},
        {401, "99999999999999999999999999.1.2024", msg::kBadDays},
        {404, "24:00", msg::kBadHours},
        {404, "12:60", msg::kBadMinutes},
        {405, "1:2:60", msg::kBadSeconds},
        {406, "1.1.2024 25:00", msg::kBadHours},
        {411, "1.1.2024", msg::kNotEditable},
        {451, "", msg::kNotEditable},
        {459, "1", msg::kNotEditable},
    };
    for (const Case& c : cases) {
        INFO(c.type << " \"" << c.text << "\"");
        CHECK(typed(c.type, c.text) == c.result);
    }
}

TEST_CASE("a typed date keeps the time of its base, a typed time its date", "[core][format][date]") {
    FixedToday today(2026, 3, 14);
    const double base = kJan1st2024 + 0.75;  // 01.01.2024 18:00
    CHECK(typed(401, "02.01.2024", base) == "02.01.2024 18:00:00");
    CHECK(typed(404, "08:15", base) == "01.01.2024 08:15:00");
    CHECK(typed(406, "02.01.2024", base) == "02.01.2024 00:00:00");

    auto row = makeRow();
    row->setDouble(0, base);
    DateTimeFormat time(404);
    time.storeText("08:15", row, 0);
    CHECK(row->getDouble(0) == Approx(kJan1st2024 + 8.25 / 24));
    DateTimeFormat date(401);
    date.storeText("03.01.2024", row, 0);
    CHECK(row->getDouble(0) == Approx(kJan1st2024 + 2 + 8.25 / 24));
    DateTimeFormat both(406);
    both.storeText("03.01.2024 10:00", row, 0);
    CHECK(row->getDouble(0) == Approx(kJan1st2024 + 2 + 10.0 / 24));
    both.storeText("<...>", row, 0);
    CHECK(row->isNull(0));
    CHECK(refusal([&] { both.storeText("1.13.2024", row, 0); }) == msg::kBadMonth);
    DateTimeFormat quarter(411);
    CHECK(refusal([&] { quarter.storeText("", row, 0); }) == msg::kNotEditable);
}

TEST_CASE("normalize rewrites typed dates in display form", "[core][format][date]") {
    FixedToday today(2026, 3, 14);
    DateTimeFormat f(401);
    adt::LongString text("5.3.7");
    f.normalize(text);
    CHECK(str(text) == "05.03.2007");
    text = "31.02.2024";
    f.normalize(text);
    CHECK(str(text) == "31.02.2024");
    text = "";
    f.normalize(text);
    CHECK(text.IsEmpty());
    DateTimeFormat readOnly(451);
    text = "1.1.2024";
    readOnly.normalize(text);
    CHECK(str(text) == "1.1.2024");
}

TEST_CASE("spin steps change years, hours, minutes and seconds", "[core][format][date]") {
    DateTimeFormat f403(403), f404(404), f405(405), f407(407), f401(401);
    const double halfPast11pm = kJan1st2024 + 23.5 / 24;
    CHECK(showDate(406, f404.increment(halfPast11pm, 0)) == "01.01.2024 00:30");
    CHECK(showDate(406, f404.increment(halfPast11pm, 3)) == "01.01.2024 23:31");
    CHECK(showDate(406, f404.decrement(kJan1st2024, 4)) == "01.01.2024 00:59");
    CHECK(showDate(410, f405.increment(kJan1st2024 + 59.0 / 86400, 6)) == "01.01.2024 00:00:00");
    CHECK(showDate(410, f405.decrement(kJan1st2024 + 5.0 / 86400, 0)) == "01.01.2024 23:00:05");
    CHECK(showDate(410, f404.increment(kJan1st2024 + 5.0 / 86400, 0)) == "01.01.2024 01:00:00");
    CHECK(showDate(410, f407.increment(kJan1st2024 + 0.51, 0)) == "01.01.2024 13:00:00");
    // 29 February moves on to 1 March in a year without it.
    CHECK(showDate(401, f403.increment(kJan1st2024 + 59, 0)) == "01.03.2025");
    CHECK(showDate(410, f403.increment(kJan1st2024 + 0.25, 0)) == "01.01.2025 06:00:00");
    double yearOne = dayNumber(1, 6, 1);
    CHECK(f403.decrement(yearOne, 0) == yearOne);
    double year9999 = dayNumber(9999, 6, 1);
    CHECK(f403.increment(year9999, 0) == year9999);
    // Other kinds only drop the milliseconds.
    CHECK(f401.increment(kJan1st2024 + 0.5 + 0.4 / 86400, 0) == kJan1st2024 + 0.5);
    CHECK(showDate(406, f404.increment(-1.25, 0)) == "29.12.1899 07:00");
}

TEST_CASE("day numbers agree with Python's calendar", "[core][format][date]") {
    std::mt19937_64 rng(20260314);
    std::vector<double> values = {0, 0.5, -0.5, 1, 2, -1, -1.25, 60, 61, 45292, 45350, 45351, 2958465.999,
                                  -693593, -693592.5, 0.9999999999, 36524, 36525, 73415.5};
    std::uniform_int_distribution<int> days(-693593, 2958465);
    std::uniform_int_distribution<int> ms(0, 86399999);
    for (int i = 0; i < 20000; ++i) {
        double d = days(rng);
        double f = i % 3 == 0 ? 0 : ms(rng) / 86400000.0;
        double v = d < 0 ? d - f : d + f;
        if (v < 2958466 && v > -693594) values.push_back(v);
    }
    char path[] = "/tmp/orvo_date_peer_XXXXXX";
    int fd = mkstemp(path);
    REQUIRE(fd >= 0);
    close(fd);
    {
        std::ofstream out(path);
        char line[64];
        for (double v : values) {
            snprintf(line, sizeof line, "%.17g\n", v);
            out << line;
        }
    }
    std::string command = std::string("python3 '") + ORVO_TEST_DATA + "/date_peer.py' '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    REQUIRE(pipe);
    std::vector<std::string> answers;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        answers.push_back(line);
    }
    int rc = pclose(pipe);
    unlink(path);
    REQUIRE(rc == 0);
    REQUIRE(answers.size() == values.size());
    DateTimeFormat f401(401), f406(406), f410(410), f412(412);
    int mismatches = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        double v = values[i];
        std::string ours = str(f401.formatNumber(v)) + "\t" + str(f406.formatNumber(v)) + "\t" +
                           str(f410.formatNumber(v)) + "\t" + str(f412.formatNumber(v));
        if (ours != answers[i] && ++mismatches <= 5) {
            INFO("value " << v);
            CHECK(ours == answers[i]);
        }
    }
    CHECK(mismatches == 0);
}

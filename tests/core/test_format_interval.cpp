// The interval format: durations shown in the ten patterns and typed
// durations read back with their checks.
#include <catch2/catch.hpp>

#include <cmath>

#include "core/format_interval.h"
#include "core/format_messages.h"
#include "format_test_util.h"

using namespace format_test;
using core::FormatValue;
using core::IntervalFormat;
namespace msg = core::format_messages;

namespace {

std::string showInterval(int32_t type, double value, bool group = false) {
    IntervalFormat f(type);
    f.setGroupDigits(group);
    return str(f.formatNumber(value));
}

// Hours of the typed interval, or the refusal's message.
std::string typedHours(int32_t type, const char* text) {
    IntervalFormat f(type);
    FormatValue v;
    try {
        f.parse(text, v);
    } catch (const adt::Exception& e) {
        return e.what();
    }
    if (v.kind == FormatValue::Empty) return "empty";
    REQUIRE(v.kind == FormatValue::Real);
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%.6g", v.realValue * 24);
    return buffer;
}

constexpr double kSecond = 1.0 / 86400;

}  // namespace

TEST_CASE("intervals are shown by pattern", "[core][format][interval]") {
    struct Case {
        int32_t type;
        double value;
        const char* text;
    } cases[] = {
        {501, 1.5, "36:00:00"},
        {501, -1.5, "-36:00:00"},
        {501, -0.000001, "0:00:00"},
        {501, 0, "0:00:00"},
        {501, 2 + 3.0 / 24 + 4.0 / 1440 + 5 * kSecond, "51:04:05"},
        {502, 1.0 / 24 + 61 * kSecond, "61:01"},
        {503, 1.0 / 24, "3600"},
        {504, 1.5 / 24, "1:30"},
        {504, -20 * kSecond, "0:00"},  // the seconds are not shown: no sign
        {505, 10, "14400"},
        {506, 2.5, "60"},
        {507, 400.25, "1:035:06:00:00"},
        {507, 3, "0:003:00:00:00"},
        {508, -2, "-2:00:00:00"},
        {508, 1 + 0.5 + 30 * kSecond, "1:12:00:30"},
        {509, 1.75, "1:18:00"},
        {510, 0.5, "0:12"},
        {510, -0.5, "-0:12"},
        {499, 1, ""},
        {501, 1.0 - 0.0000000001, "24:00:00"},  // within half a millisecond: the whole day
    };
    for (const Case& c : cases) {
        INFO(c.type << " " << c.value);
        CHECK(showInterval(c.type, c.value) == c.text);
    }
    CHECK(showInterval(505, 10, true) == "14 400");
    CHECK(showInterval(503, 12, true) == "1 036 800");
    CHECK(showInterval(506, 1, true) == "24");
    CHECK(showInterval(501, 100, true) == "2400:00:00");  // only 503, 505 and 506 group
}

TEST_CASE("description items: grouping flag and the option", "[core][format][interval]") {
    auto d = Description().flag(51).int32(73, 9).flag(12).bytes();
    IntervalFormat f(505, d.Data(), d.Size());
    CHECK(f.groupDigits());
    CHECK(f.option() == 9);
    CHECK(f.valueKind() == core::field_type::kInterval);
    CHECK(str(f.formatNumber(10)) == "14 400");
    auto bad = Description().raw(73, "\1\2\3", 3).bytes();
    CHECK_THROWS_AS(IntervalFormat(505, bad.Data(), bad.Size()), adt::TaggedReaderException);
}

TEST_CASE("masks, alignment and separators by kind", "[core][format][interval]") {
    IntervalFormat f501(501), f505(505), f507(507), other(520);
    CHECK(std::string(f501.mask()) == "ЧЧЧ:ММ:СС");
    CHECK(std::string(f507.mask()) == "ГГГГ:ДДД:ЧЧ:MM:СС");  // Latin "MM"
    CHECK(std::string(other.mask()).empty());
    CHECK(f501.alignment() == 2);
    CHECK(f501.editStyle() == 0);
    for (char c : {',', '.', ':', ';'}) {
        CHECK(f501.isSeparator(c));
        CHECK_FALSE(f505.isSeparator(c));
    }
    CHECK_FALSE(f501.isSeparator('-'));
}

TEST_CASE("typed intervals", "[core][format][interval]") {
    struct Case {
        int32_t type;
        const char* text;
        const char* hours;
    } cases[] = {
        {506, "90", "90"},
        {501, "1:30", "1.5"},
        {501, "25:30:36", "25.51"},
        {502, "90:30", "1.50833"},
        {503, "5400", "1.5"},
        {504, "1.30", "1.5"},  // "." separates
        {505, "1:30", "2.16667"},  // separators are skipped: 130 minutes
        {507, "1:2:3:4:5", "8811.07"},
        {508, "1;2", "26"},
        {509, "0,0,45", "0.75"},
        {510, "2:0", "48"},
        {501, "1 ч", "1"},
        {501, "", "empty"},
        {501, "<...>", "empty"},
        {501, ":::", "empty"},
        {502, "1:2:3", msg::kNoHoursInput},
        {502, "1:2:", msg::kNoHoursInput},
        {504, "1:2:3", msg::kNoSecondsInput},
        {510, "1:25", msg::kBadHours},
        {501, "1:60", msg::kBadMinutes},
        {501, "1:0:60", msg::kBadSeconds},
        {507, "0:366", msg::kBadDays},
        {507, "0:365", "8760"},
        {507, "10000", msg::kBadYears},
        {506, "2147483647", "2.14748e+09"},
        {506, "2147483648", msg::kTypeMismatch},
        {503, "99999999999999999999", msg::kTypeMismatch},
    };
    for (const Case& c : cases) {
        INFO(c.type << " \"" << c.text << "\"");
        CHECK(typedHours(c.type, c.text) == c.hours);
    }
}

TEST_CASE("stored and normalized intervals", "[core][format][interval]") {
    IntervalFormat f(501);
    auto row = makeRow();
    f.storeText("36", row, 0);
    CHECK(row->getDouble(0) == 1.5);
    f.storeText("", row, 0);
    CHECK(row->isNull(0));
    CHECK(refusal([&] { f.storeText("1:99", row, 0); }) == msg::kBadMinutes);

    adt::LongString text("90");
    f.normalize(text);
    CHECK(str(text) == "90:00:00");
    text = "1:99";
    f.normalize(text);
    CHECK(str(text) == "1:99");
    text = "";
    f.normalize(text);
    CHECK(text.IsEmpty());
}

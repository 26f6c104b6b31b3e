// The number format: digits, scale, grouping, exponent form and the show
// flags; parsing with limits; the description and its scale constant; and
// the digit conversions against glibc's fcvt and ecvt.
#include <catch2/catch.hpp>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "core/format_digits.h"
#include "core/format_messages.h"
#include "core/format_number.h"
#include "core/user_constant_lookup.h"
#include "format_test_util.h"

using namespace format_test;
using core::FloatFormat;
using core::FormatValue;
namespace msg = core::format_messages;

namespace {

struct Settings {
    int32_t scale = -1;
    bool keepTailZero = false;
    bool group = false;
    int32_t separator = 0;
    bool noInteger = false;
    bool noFraction = false;
};

std::string showNumber(int32_t type, double value, const Settings& s = {}) {
    Description d;
    d.int32(100, s.scale).int32(91, s.separator);
    if (s.keepTailZero) d.flag(97);
    if (s.group) d.flag(96);
    if (s.noInteger) d.flag(53);
    if (s.noFraction) d.flag(50);
    auto bytes = d.bytes();
    FloatFormat f(type, bytes.Data(), bytes.Size());
    return str(f.formatNumber(value));
}

// Installs a lookup answering one constant for the scope.
class OneConstant : public core::UserConstantLookup {
public:
    OneConstant(int32_t id, core::UserConstantInfo info) : _id(id), _info(info) {
        core::setUserConstantLookup(this);
    }
    ~OneConstant() { core::setUserConstantLookup(nullptr); }
    bool findUserConstant(int32_t id, core::UserConstantInfo& info) override {
        if (id != _id) return false;
        info = _info;
        return true;
    }

private:
    int32_t _id;
    core::UserConstantInfo _info;
};

std::string digitsOf(const core::Digits& d) {
    return std::string(d.text, static_cast<size_t>(d.length));
}

}  // namespace

TEST_CASE("plain numbers with automatic scale", "[core][format][number]") {
    auto locale = GENERATE(as<std::string>{}, "C", "ru_RU.UTF-8");
    NumericLocale guard(locale);
    Settings grouped;
    grouped.group = true;
    CHECK(showNumber(601, 1234567.891, grouped) == "1 234 567.891");
    CHECK(showNumber(601, 1234567.891) == "1234567.891");
    CHECK(showNumber(601, 0.1 + 0.2) == "0.3");
    CHECK(showNumber(601, 5) == "5");
    CHECK(showNumber(601, -5.25) == "-5.25");
    CHECK(showNumber(601, 0) == "0");
    CHECK(showNumber(601, 1.0 / 3) == "0.333333333333333");
    CHECK(showNumber(601, 2.0 / 3) == "0.666666666666667");
    CHECK(showNumber(601, 9.9999999999999982) == "10");
    CHECK(showNumber(601, 0.05) == "0.05");
    CHECK(showNumber(601, 123456789012345.6) == "123456789012346");
    CHECK(showNumber(601, -1e-20) == "0");  // nothing but zeros is shown: no minus
    CHECK(showNumber(601, 1.5e20) == "1.5E20");
    CHECK(showNumber(601, -1.5e20) == "-1.5E20");
    CHECK(showNumber(601, 1e15) == "1.E15");
    CHECK(showNumber(601, 1.2345678901234567e300) == "1.23456789012346E300");
    CHECK(showNumber(601, INFINITY) == "INF");
    CHECK(showNumber(601, -INFINITY) == "INF");
    CHECK(showNumber(601, NAN) == "NaN");
}

TEST_CASE("fixed scale, kept zeros, exponent digits and the show flags", "[core][format][number]") {
    Settings s2;
    s2.scale = 2;
    CHECK(showNumber(601, 7, s2) == "7");
    CHECK(showNumber(601, 1.005, s2) == "1.01");
    CHECK(showNumber(601, -0.001, s2) == "0");
    s2.keepTailZero = true;
    CHECK(showNumber(601, 7, s2) == "7.00");
    CHECK(showNumber(601, 0.5, s2) == "0.50");
    Settings s3;
    s3.scale = 3;
    CHECK(showNumber(601, 1.5e20, s3) == "1.5E020");
    Settings s0;
    s0.scale = 0;
    CHECK(showNumber(601, 2.5, s0) == "3");
    CHECK(showNumber(601, -2.5, s0) == "-3");
    Settings s4;
    s4.scale = 4;
    CHECK(showNumber(601, 1.5e20, s4) == "1.5E0020");
    Settings s5;
    s5.scale = 5;
    CHECK(showNumber(601, 1.5e20, s5) == "1.5E20");
    Settings comma;
    comma.separator = 1;
    CHECK(showNumber(601, 2.5, comma) == "2,5");

    Settings noInteger;
    noInteger.noInteger = true;
    CHECK(showNumber(601, 12.5, noInteger) == "5");
    CHECK(showNumber(601, -12.5, noInteger) == "5");
    CHECK(showNumber(601, 12, noInteger).empty());
    Settings noFraction;
    noFraction.noFraction = true;
    CHECK(showNumber(601, 12.5, noFraction) == "12");
    CHECK(showNumber(601, -12.5, noFraction) == "-12");
    CHECK(showNumber(601, -0.5, noFraction) == "0");
}

TEST_CASE("money amounts", "[core][format][number]") {
    auto locale = GENERATE(as<std::string>{}, "C", "ru_RU.UTF-8");
    NumericLocale guard(locale);
    Settings comma;
    comma.separator = 1;
    CHECK(showNumber(602, 1234.5, comma) == "1 234,50");
    CHECK(showNumber(602, 123.456) == "123.46");
    CHECK(showNumber(602, -0.001) == "0.00");
    CHECK(showNumber(602, -1234567.891) == "-1 234 567.89");
    CHECK(showNumber(602, 999.995) == "1 000.00");
    CHECK(showNumber(602, 0.05) == "0.05");
    Settings s0;
    s0.scale = 0;
    CHECK(showNumber(602, 1234.5, s0) == "1 235");
    // The show flags, kept zeros and grouping settings do not apply to money.
    Settings flags;
    flags.noInteger = flags.noFraction = true;
    CHECK(showNumber(602, 12.5, flags) == "12.50");
    FloatFormat other(603);
    CHECK(str(other.formatNumber(1)).empty());
    CHECK(std::string(other.mask()).empty());
}

TEST_CASE("money texts agree with printf's digits of the rounded value", "[core][format][number]") {
    std::mt19937_64 rng(602);
    FloatFormat money(602);
    for (int i = 0; i < 50000; ++i) {
        double v = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(rng), static_cast<int>(rng() % 44) - 4);
        double r = core::roundTo(v, 2);
        char expected[64];
        snprintf(expected, sizeof expected, "%.2f", r == 0 ? 0.0 : r);
        std::string ours = str(money.formatNumber(v));
        ours.erase(std::remove(ours.begin(), ours.end(), ' '), ours.end());
        INFO(v);
        REQUIRE(ours == expected);
    }
}

TEST_CASE("parsed numbers: blanks, comma, limits and the zero rule", "[core][format][number]") {
    auto locale = GENERATE(as<std::string>{}, "C", "ru_RU.UTF-8");
    NumericLocale guard(locale);
    auto d = Description().text(62, "10").text(63, "1e3").flag(64).int32(100, 1).bytes();
    FloatFormat f(601, d.Data(), d.Size());
    CHECK(parseOutcome(f, "1 234,5") == "! " + std::string(msg::kAboveMaximum) + "1000");
    CHECK(parseOutcome(f, "5") == "! " + std::string(msg::kBelowMinimum) + "10");
    CHECK(parseOutcome(f, "0") == "! " + std::string(msg::kZeroNotAllowed));
    CHECK(parseOutcome(f, "abc") == "8");
    CHECK(parseOutcome(f, "") == "8");
    CHECK(parseOutcome(f, "1e999") == "! " + std::string(msg::kTypeMismatch));
    FormatValue v;
    f.parse("12,34 руб", v);
    CHECK(v.kind == FormatValue::Real);
    CHECK(v.realValue == 12.3);  // rounded to the scale before the limits
    f.parse("1 000", v);
    CHECK(v.realValue == 1000);

    FloatFormat plain(601);
    plain.parse("1 234,5", v);
    CHECK(v.realValue == 1234.5);
    plain.parse("1,5,5", v);  // only the first comma is the point
    CHECK(v.realValue == 1.5);

    // Limits that are no numbers are no limits.
    auto loose = Description().text(62, "мало").text(63, "").bytes();
    FloatFormat looseLimits(601, loose.Data(), loose.Size());
    looseLimits.parse("-5", v);
    CHECK(v.realValue == -5);
}

TEST_CASE("lenient input keeps only what can be a number", "[core][format][number]") {
    auto d = Description().text(62, "100").flag(64).bytes();
    FloatFormat f(601, d.Data(), d.Size());
    f.setLenientInput(true);
    FormatValue v;
    f.parse("12 руб. 50", v);
    CHECK(v.kind == FormatValue::Real);
    CHECK(v.realValue == 12.5);  // past the minimum
    f.parse("1.2.3", v);
    CHECK(v.kind == FormatValue::Invalid);
    auto row = makeRow();
    CHECK(refusal([&] { f.storeText("1.2.3", row, 0); }) == msg::kTypeMismatch);
    adt::LongString text("1.2.3");
    f.normalize(text);
    CHECK(str(text) == "0");
}

TEST_CASE("stored and normalized numbers", "[core][format][number]") {
    auto d = Description().int32(100, 2).flag(97).flag(96).bytes();
    FloatFormat f(601, d.Data(), d.Size());
    auto row = makeRow();
    f.storeText("1 234,567", row, 0);
    CHECK(row->getDouble(0) == 1234.57);
    f.storeText("нет", row, 0);
    CHECK(row->isNull(0));
    adt::LongString text("1234,5");
    f.normalize(text);
    CHECK(str(text) == "1 234.50");
    text = "---";
    f.normalize(text);
    CHECK(text.IsEmpty());
    text = "1e999";
    f.normalize(text);
    CHECK(str(text) == "1e999");
}

TEST_CASE("description items and the scale constant", "[core][format][number]") {
    auto d = Description()
                 .flag(50).flag(53).text(62, "-1").text(63, "99").flag(64).int32(91, 1)
                 .int32(95, 0).flag(96).flag(97).int32(100, 4).flag(7)
                 .bytes();
    FloatFormat f(602, d.Data(), d.Size());
    CHECK_FALSE(f.showFractionPart());
    CHECK_FALSE(f.showIntegerPart());
    CHECK(str(f.minimum()) == "-1");
    CHECK(str(f.maximum()) == "99");
    CHECK(f.zeroNotAllowed());
    CHECK(f.decimalSeparator() == 1);
    CHECK(f.thousandSeparator());
    CHECK(f.keepTailZero());
    CHECK(f.scale() == 4);
    CHECK(std::string(f.mask()) == "Денежный");
    CHECK(f.alignment() == 2);

    core::UserConstantInfo info;
    info.valueType = 2;
    info.valueCount = 1;
    info.firstValue = 3.9;
    auto withConstant = Description().int32(100, 1).int32(95, 77).bytes();
    {
        OneConstant constant(77, info);
        FloatFormat scaled(601, withConstant.Data(), withConstant.Size());
        CHECK(scaled.scale() == 3);
        CHECK(scaled.scaleConstantId() == 77);
    }
    {
        info.noValue = true;
        OneConstant constant(77, info);
        FloatFormat scaled(601, withConstant.Data(), withConstant.Size());
        CHECK(scaled.scale() == 1);
    }
    {
        info.noValue = false;
        info.valueCount = 0;
        OneConstant constant(77, info);
        FloatFormat scaled(601, withConstant.Data(), withConstant.Size());
        CHECK(scaled.scale() == 1);
    }
    FloatFormat unknown(601, withConstant.Data(), withConstant.Size());
    CHECK(unknown.scale() == 1);
}

TEST_CASE("damaged number descriptions give the tagged reader's error", "[core][format][number]") {
    auto shortInt = Description().raw(100, "\3\0", 2).bytes();
    CHECK_THROWS_AS(FloatFormat(601, shortInt.Data(), shortInt.Size()), adt::TaggedReaderException);
    auto longInt = Description().raw(91, "\1\0\0\0\0", 5).bytes();
    CHECK_THROWS_AS(FloatFormat(601, longInt.Data(), longInt.Size()), adt::TaggedReaderException);
    auto whole = Description().text(62, "12345").bytes();
    for (uint32_t cut = 1; cut < whole.Size(); ++cut) {
        INFO("cut at " << cut);
        CHECK_THROWS_AS(FloatFormat(601, whole.Data(), cut), adt::IOException);
    }
    // A long item head claiming 2 GB of text.
    const uint8_t huge[] = {255, 62, 0, 0, 0, 0x80, 'x'};
    CHECK_THROWS_AS(FloatFormat(601, huge, sizeof huge), adt::IOException);
}

TEST_CASE("script properties and the creation for scripts", "[core][format][number]") {
    auto f = FloatFormat::create(2, true, true);
    auto* number = static_cast<FloatFormat*>(f.get());
    CHECK(number->type() == 601);
    CHECK(number->valueKind() == core::field_type::kReal);
    CHECK(str(f->formatNumber(1234)) == "1 234.00");
    number->setScaleFromNumber(-2.9);
    CHECK(number->scale() == -2);
    number->setScaleFromNumber(3.7);
    CHECK(number->scale() == 3);
    number->setScaleFromNumber(NAN);
    CHECK(number->scale() == 0);
    number->setScaleFromNumber(1e30);
    CHECK(number->scale() == INT32_MAX);
    CHECK(str(f->formatNumber(1.5)) == "1.5" + std::string(39, '0'));  // scale held to 40 places
    number->setKeepTailZero(false);
    number->setThousandSeparator(false);
    number->setScale(1);
    CHECK(str(f->formatNumber(1234.56)) == "1234.6");
}

TEST_CASE("fixed and significant digits agree with glibc's fcvt and ecvt", "[core][format][number]") {
    std::mt19937_64 rng(4120);
    int checked = 0;
    for (int i = 0; i < 300000; ++i) {
        double v;
        switch (i % 4) {
            case 0: {
                uint64_t bits = rng();
                std::memcpy(&v, &bits, sizeof v);
                if (!std::isfinite(v)) continue;
                break;
            }
            case 1:
                v = std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
                break;
            case 2:
                v = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(rng), static_cast<int>(rng() % 200) - 100);
                break;
            default:
                v = static_cast<double>(static_cast<int64_t>(rng() % 2000001) - 1000000) / 1000;
                break;
        }
        char glibc[1200];
        int position, sign;
        core::Digits ours;
        if (std::fabs(v) < 1e300) {
            int decimals = static_cast<int>(rng() % 18);
            REQUIRE(fcvt_r(v, decimals, &position, &sign, glibc, sizeof glibc) == 0);
            core::fixedDigits(v, decimals, ours);
            INFO("fcvt " << v << " " << decimals);
            REQUIRE(digitsOf(ours) == glibc);
            REQUIRE(ours.decimalPosition == position);
            REQUIRE(ours.negative == (sign != 0));
        }
        int count = 1 + static_cast<int>(rng() % 17);
        REQUIRE(ecvt_r(v, count, &position, &sign, glibc, sizeof glibc) == 0);
        core::significantDigits(v, count, ours);
        INFO("ecvt " << v << " " << count);
        REQUIRE(digitsOf(ours) == glibc);
        REQUIRE(ours.decimalPosition == position);
        ++checked;
    }
    CHECK(checked > 290000);
    // Beyond glibc's 17 places the digits are printf's.
    core::Digits d;
    core::fixedDigits(1e-18, 18, d);
    CHECK(digitsOf(d) == "1");
    CHECK(d.decimalPosition == -17);
    core::fixedDigits(0.5, 20, d);
    CHECK(digitsOf(d) == "5" + std::string(19, '0'));
    CHECK(d.decimalPosition == 0);
}

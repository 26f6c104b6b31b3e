// Amounts and numbers in words: the words routine, the money formats in
// their styles and languages, and numbers read the Russian way.
#include <catch2/catch.hpp>

#include <cmath>

#include "core/format_words.h"
#include "core/spell_number.h"
#include "format_test_util.h"

using namespace format_test;
using core::SpelledFormat;
using core::SpelledNumberFormat;

namespace {

// d is built in place: Description().int32(60, 3)...
std::string money(int32_t type, double value, Description& d) {
    auto bytes = d.flag(1).bytes();  // at least one item, so the description is read
    SpelledFormat f(type, bytes.Data(), bytes.Size());
    return str(f.formatNumber(value));
}

std::string money(int32_t type, double value) {
    Description d;
    return money(type, value, d);
}

std::string number(double value, Description& d) {
    auto bytes = d.flag(1).bytes();
    SpelledNumberFormat f(bytes.Data(), bytes.Size());
    return str(f.formatNumber(value));
}

std::string number(double value) {
    Description d;
    return number(value, d);
}

}  // namespace

TEST_CASE("plural forms and the words routine", "[core][format][words]") {
    CHECK(core::pluralForm("1", 1) == core::PluralOne);
    CHECK(core::pluralForm("21", 2) == core::PluralOne);
    CHECK(core::pluralForm("11", 2) == core::PluralMany);
    CHECK(core::pluralForm("3", 1) == core::PluralFew);
    CHECK(core::pluralForm("113", 3) == core::PluralMany);
    CHECK(core::pluralForm("", 0) == core::PluralMany);
    CHECK(core::pluralForm("25", 2) == core::PluralMany);

    const core::UnitWords rubles{"рубль", "рубля", "рублей"};
    auto words = [&](const char* digits, int gender = core::Masculine, int32_t style = 0) {
        return str(core::spellNumber(digits, gender, false, false, rubles, style));
    };
    CHECK(words("0") == "ноль рублей");
    CHECK(words("000") == "ноль рублей");
    CHECK(words("1") == "один рубль");
    CHECK(words("2", core::Feminine) == "две рубля");
    CHECK(words("12") == "двенадцать рублей");
    CHECK(words("1001") == "одна тысяча один рубль");
    CHECK(words("2002000") == "два миллиона две тысячи рублей");
    CHECK(words("1000000000") == "один миллиард рублей");
    CHECK(words("999999999999999") ==
          "девятьсот девяносто девять триллионов девятьсот девяносто девять миллиардов девятьсот девяносто "
          "девять миллионов девятьсот девяносто девять тысяч девятьсот девяносто девять рублей");
    CHECK(words("1234", core::Masculine, core::SumDigitsWords) == "(одна тысяча  двести тридцать четыре) рубля");
    CHECK(words("1234", core::Masculine, core::SumDigits) == "рубля");
    CHECK(str(core::spellNumber("5", 0, false, true, rubles, 0)) == "05 рублей");
    CHECK(str(core::spellNumber("0", 0, false, true, rubles, 0)) == "00 рублей");
    CHECK(str(core::spellNumber("21", 0, true, false, core::UnitWords{}, 0)) == "twenty-one ");
    CHECK(str(core::spellNumber("", 0, false, false, core::UnitWords{}, 0)) == "ноль");
    // Characters other than digits count as zeros, never as table indexes.
    CHECK(str(core::spellNumber("1x3", 0, false, false, core::UnitWords{}, 0)) == "сто три ");

    adt::LongString text("ёлка");
    core::capitalizeFirst(text);
    CHECK(str(text) == "Ёлка");
    text = "(ёлка";
    core::capitalizeFirst(text);
    CHECK(str(text) == "(ёлка");
}

TEST_CASE("decimal digits for words", "[core][format][words]") {
    struct Case {
        double value;
        int places;
        const char* digits;
        int integers;
        bool negative;
    } cases[] = {
        {1234.5, 2, "12345", 4, false}, {0.05, 2, "005", 1, false},  {0, 2, "0", 1, false},
        {-3.25, 8, "325", 1, true},     {-0.001, 2, "0", 1, false},  {1e20, 2, "100000000000000", 21, false},
        {100, 2, "100", 3, false},      {0.1 + 0.2, 8, "03", 1, false}, {123456789012345.67, 2, "123456789012346", 15, false},
    };
    for (const Case& c : cases) {
        INFO(c.value << " " << c.places);
        core::DecimalDigits d = core::decimalDigits(c.value, c.places);
        CHECK(str(d.digits) == c.digits);
        CHECK(d.integerDigits == c.integers);
        CHECK(d.negative == c.negative);
    }
}

TEST_CASE("money in words, Russian and English", "[core][format][words]") {
    CHECK(money(650, 1234.5) == "Одна тысяча двести тридцать четыре рубля 50 копеек");
    CHECK(money(650, 21) == "Двадцать один рубль 00 копеек");
    CHECK(money(650, 0.05) == "Ноль рублей 05 копеек");
    CHECK(money(650, 0.01) == "Ноль рублей 01 копейка");
    CHECK(money(650, -5) == "минус пять рублей 00 копеек");
    CHECK(money(650, 2000000) == "Два миллиона рублей 00 копеек");
    CHECK(money(650, 1000) == "Одна тысяча рублей 00 копеек");
    CHECK(money(652, 1234.5) == "One thousand two hundred thirty-four rubles 50 kopecks");
    CHECK(money(652, 20) == "Twenty rubles 00 kopecks");
    CHECK(money(652, 21) == "Twenty-one ruble 00 kopecks");
    CHECK(money(652, 0) == "Zero rubles 00 kopecks");
    CHECK(money(650, 1e15) == "1000000000000000");
    CHECK(money(650, -123456789012345678.0) == "-123456789012345680");
    CHECK(money(650, INFINITY) == "INF");
    CHECK(money(650, NAN) == "NaN");
}

TEST_CASE("money in words: styles, template and partial amounts", "[core][format][words]") {
    CHECK(money(650, 1234.5, Description().int32(60, 3)) == "1234 рубля 50 копеек");
    CHECK(money(650, 1234.5, Description().int32(60, 3).flag(96)) == "1 234 рубля 50 копеек");
    CHECK(money(650, 1234.5, Description().int32(60, 4)) == "1234 руб. 50 коп.");
    CHECK(money(650, 123, Description().flag(59)) == "123  (сто двадцать три) рубля 00 копеек");
    CHECK(money(650, 123, Description().int32(60, 2)) == "123  (сто двадцать три) руб. 00 коп.");
    CHECK(money(652, 5, Description().int32(60, 4)) == "5 rub. 00 kop.");
    CHECK(money(650, -1234.5, Description().int32(60, 3)) == "-1234 минус рубля 50 копеек");
    CHECK(money(650, 123.45, Description().text(61, "%sum руб. %frac коп.")) == "Сто двадцать три  руб. 45  коп.");
    CHECK(money(650, -123.45, Description().text(61, "%sum руб. %frac коп.")) ==
          "минус Сто двадцать три  руб. 45  коп.");
    CHECK(money(652, 2, Description().text(61, "%SUM %sum")) == "%SUM Two");
    // Only the rubles, only the kopecks, only the unit.
    CHECK(money(650, 12.5, Description().flag(50)) == "Двенадцать рублей");
    CHECK(money(650, 12.5, Description().flag(53)) == "50 копеек");
    CHECK(money(650, 12.5, Description().flag(53).flag(54)) == "50");
    CHECK(money(650, 12.5, Description().flag(53).flag(55)) == "копеек");
    CHECK(money(650, 12.5, Description().flag(50).flag(55)) == "рублей");
    CHECK(money(650, 12.5, Description().flag(50).flag(55).flag(54)) == "");
    CHECK(money(650, 1.01, Description().flag(50).flag(54)) == "Один");
}

TEST_CASE("money formats are display-only and named", "[core][format][words]") {
    SpelledFormat russian(650), number(651), english(652);
    CHECK(std::string(russian.mask()) == "Денежный прописью");
    CHECK(std::string(number.mask()) == "Число прописью");
    CHECK(std::string(english.mask()) == "Денежный (английский) прописью");
    CHECK(russian.isReadOnly());
    CHECK(russian.alignment() == 2);
    CHECK(russian.valueKind() == core::field_type::kReal);
    CHECK(str(number.formatNumber(3)) == "Три рубля 00 копеек");
    SpelledNumberFormat spelled;
    CHECK(std::string(spelled.mask()).empty());
    CHECK(spelled.isReadOnly());
    CHECK(spelled.type() == 651);
}

TEST_CASE("numbers in words the Russian way", "[core][format][words]") {
    CHECK(number(1.5) == "одна целая пять десятых");
    CHECK(number(21.05) == "двадцать одна целая пять сотых");
    CHECK(number(2) == "два");
    CHECK(number(2, Description().flag(58)) == "две целых");
    CHECK(number(0, Description().flag(58)) == "ноль целых");
    CHECK(number(0.5) == "ноль целых пять десятых");
    CHECK(number(-3.25) == "три целых двадцать пять сотых");
    CHECK(number(1.001) == "одна целая одна тысячная");
    CHECK(number(0.0005) == "ноль целых пять  десятитысячных");
    CHECK(number(0.12345678) == "ноль целых двенадцать миллионов триста сорок пять тысяч шестьсот семьдесят восемь  "
                                "стомиллионных");
    CHECK(number(7, Description().int32(57, 2)) == "");
    CHECK(number(7.25, Description().int32(57, 2)) == "двадцать пять сотых");
    CHECK(number(7.25, Description().int32(57, 1)) == "семь");
    CHECK(number(7.25, Description().int32(57, 9)) == "");
    CHECK(number(1.26, Description().int32(56, 1)) == "одна целая три десятых");
    CHECK(number(1.5, Description().int32(56, -4)) == "два");
    CHECK(number(1.123456789, Description().int32(56, 20)) ==
          "одна целая двенадцать миллионов триста сорок пять тысяч шестьсот семьдесят девять  стомиллионных");
    // From 10^15 on the digits run out before the places: the plain number.
    CHECK(number(1e15) == "1000000000000000");
    CHECK(number(-2.5e17) == "250000000000000000");
    CHECK(number(999999999999999) ==
          "девятьсот девяносто девять триллионов девятьсот девяносто девять миллиардов девятьсот девяносто "
          "девять миллионов девятьсот девяносто девять тысяч девятьсот девяносто девять");
}

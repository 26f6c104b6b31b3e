// The format text functions.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "core/format_text.h"
#include "test_helpers.h"

using adt::LongString;

TEST_CASE("removing blanks and line breaks", "[core][format]") {
    CHECK(str(core::removeBlanks("1 234 567,5")) == "1234567,5");
    CHECK(str(core::removeBlanks("  ")).empty());
    CHECK(str(core::removeBlanks("при вет")) == "привет");
    CHECK(str(core::removeCarriageReturns("a\r\nb\r")) == "a\nb");
    CHECK(str(core::removeLineBreaks("a\r\nb\nc")) == "abc");
    // Nothing to remove: the argument itself comes back.
    LongString plain("no breaks here");
    CHECK(core::removeLineBreaks(plain).c_str() == plain.c_str());
    CHECK(core::removeCarriageReturns(plain).c_str() == plain.c_str());
    // Bytes inside a multi-byte character are never taken for blanks.
    LongString odd("\xE2\x20\x20x", 4);
    CHECK(str(core::removeBlanks(odd)) == "\xE2\x20\x20x");
    // A cut-off character at the end is kept as far as it goes.
    CHECK(str(core::removeBlanks(LongString("a \xD0", 3))) == "a\xD0");
}

TEST_CASE("trimSpaces keeps inner blanks and, in mode 2, leading ones", "[core][format]") {
    struct Case {
        const char* in;
        int mode;
        const char* out;
    } cases[] = {
        {"  a  b  ", 0, "a  b"}, {"  a  b  ", 2, "  a  b"}, {"   ", 0, ""}, {"   ", 2, ""}, {"", 0, ""},
        {"x", 1, "x"},           {" я ", 0, "я"},
    };
    for (const Case& c : cases) CHECK(str(core::trimSpaces(c.in, c.mode)) == c.out);
}

TEST_CASE("splitByByte keeps only non-empty pieces", "[core][format]") {
    auto pieces = core::splitByByte(";a;;b;", ';');
    REQUIRE(pieces.count() == 2);
    CHECK(str(pieces[0]) == "a");
    CHECK(str(pieces[1]) == "b");
    CHECK(core::splitByByte("", ';').count() == 0);
    CHECK(core::splitByByte(";;", ';').count() == 0);
    auto cyr = core::splitByByte("я,ю", ',');
    REQUIRE(cyr.count() == 2);
    CHECK(str(cyr[1]) == "ю");
}

TEST_CASE("lenient number input", "[core][format]") {
    struct Case {
        const char* in;
        bool ok;
        double value;
    } cases[] = {
        {"1 234,56 руб.", true, 1234.56}, {"abc", true, 0},  {"1.2.3", false, 0}, {"", true, 0},
        {"-5,5e2", true, -550},           {"12.", true, 12}, {"+7", true, 7},     {"1e999", false, 0},
    };
    for (const Case& c : cases) {
        INFO(c.in);
        double v = -1;
        CHECK(core::parseNumberLenient(c.in, v) == c.ok);
        CHECK(v == Approx(c.value));
    }
}

TEST_CASE("date-time texts", "[core][format]") {
    CHECK(str(core::formatDateTime(45000.5)) == "15.03.2023 12:00:00");
    CHECK(str(core::formatDateTime(45000)) == "15.03.2023");
    CHECK(str(core::formatDateTime(2.0 + 1.0 / 86400)) == "01.01.1900 00:00:01");
    CHECK(str(core::formatDateTimeParts(45000.25, false, true)) == " 06:00:00.000");
    CHECK(str(core::formatDateTimeParts(45000.25 + 7.0 / 86400000, true, true)) == "15.03.2023 06:00:00.007");
    CHECK(str(core::formatDateTimeParts(45000, true, false)) == "15.03.2023 00:00:00");
    CHECK(str(core::formatDateOrOutOfRange(2e9)) == "За пределами");
    CHECK(str(core::formatDateOrOutOfRange(-2e9)) == "За пределами");
    CHECK(str(core::formatDateOrOutOfRange(45000)) == "15.03.2023");
    // Years before 1000 are written with their own digits.
    CHECK(str(core::formatDateTime(-657434)) == "01.01.100");
}

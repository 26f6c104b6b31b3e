// Text utilities on tables of cases.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "adt/adt_conv.h"
#include "core/core_strings.h"
#include "core/core_unicase.h"
#include "test_helpers.h"

using adt::LongString;

namespace {

std::vector<std::string> all(const adt::Array<LongString>& a) {
    std::vector<std::string> out;
    for (const LongString& x : a) out.push_back(str(x));
    return out;
}

LongString bytes(const char* b, int n) {
    return LongString(b, n);
}

}  // namespace

TEST_CASE("foldCase folds ASCII and Russian letters only", "[core][strings]") {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Ёж", "ЕЖ"},
        {"ёлка", "ЕЛКА"},
        {"abcXYZ019", "ABCXYZ019"},
        {"абвгдежзийклмнопрстуфхцчшщъыьэюя", "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"},
        {"straße", "STRAßE"},
        {"éà ΩΣ ґє", "éà ΩΣ ґє"},
        {"", ""},
    };
    for (const Case& c : cases) CHECK(str(core::foldCase(c.in)) == c.out);
    // A stray continuation byte is copied; a cut-off last character ends it.
    CHECK(str(core::foldCase(bytes("a\x80z", 3))) == "A\x80Z");
    CHECK(str(core::foldCase(bytes("ab\xD0", 3))) == "AB");
    CHECK(str(core::foldCase(bytes("ab\xE2\x82", 4))) == "AB");
}

TEST_CASE("toLowerText and toUpperText follow the toolkit's wider mapping", "[core][strings]") {
    struct Case {
        const char* in;
        const char* lower;
        const char* upper;
    } cases[] = {
        {"ЁжИК Hello", "ёжик hello", "ЁЖИК HELLO"},
        {"ΣΟΦΊΑ", "σοφία", "ΣΟΦΊΑ"},
        {"Straße", "straße", "STRAßE"},
        {"ÀÉÎ ĀŽ", "àéî āž", "ÀÉÎ ĀŽ"},
        {"ԱԲ", "աբ", "ԱԲ"},
        {"ＡＢｃ", "ａｂｃ", "ＡＢＣ"},
        {"Ⓐⓑ", "ⓐⓑ", "ⒶⒷ"},
        {"\u2126 \u212A", "\u03C9 k", "\u2126 \u212A"},
    };
    for (const Case& c : cases) {
        CHECK(str(core::toLowerText(c.in)) == c.lower);
        CHECK(str(core::toUpperText(c.in)) == c.upper);
    }
    // Stray continuation bytes are dropped; a cut-off character ends the text.
    CHECK(str(core::toLowerText(bytes("A\x80"
                                    "B",
                                    3))) == "ab");
    CHECK(str(core::toLowerText(bytes("AB\xD0", 3))) == "ab");
    // Invalid sequences pass through as single bytes.
    CHECK(str(core::toUpperText(bytes("a\xC3(b", 4))) == "A\xC3(B");
}

TEST_CASE("comparisons and searches without case", "[core][strings]") {
    CHECK(core::compareTextNoCase("ёлка", "ЕЛКА") == 0);
    CHECK(core::compareTextNoCase("straße", "STRASSE") != 0);
    CHECK(core::compareTextNoCase("abc", "ABD") == -1);
    CHECK(core::compareTextNoCase("abd", "ABC") == 1);
    CHECK(core::compareTextNoCase("ab", "ABC") == -1);
    CHECK(core::compareTextNoCase("", "") == 0);
    // Unsigned bytes: Cyrillic sorts after Latin.
    CHECK(core::compareTextNoCase("я", "z") == 1);
    std::string longA(2000, 'a'), longB(2000, 'A');
    CHECK(core::compareTextNoCase(longA.c_str(), longB.c_str()) == 0);

    struct Case {
        const char* text;
        const char* part;
        bool contains, containsNoCase, starts, startsNoCase, ends, endsNoCase;
    } cases[] = {
        {"Привет, мир", "мир", true, true, false, false, true, true},
        {"Привет, мир", "МИР", false, true, false, false, false, true},
        {"Привет, мир", "привет", false, true, false, true, false, false},
        {"Ёлка", "елка", false, true, false, true, false, true},
        {"ab", "abc", false, false, false, false, false, false},
        {"abc", "", true, true, true, true, true, true},
        {"", "", true, true, true, true, true, true},
        {"", "a", false, false, false, false, false, false},
        {"xAbCx", "abc", false, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        INFO(c.text << " / " << c.part);
        CHECK(core::containsText(c.text, c.part) == c.contains);
        CHECK(core::containsTextNoCase(c.text, c.part) == c.containsNoCase);
        CHECK(core::startsWithText(c.text, c.part) == c.starts);
        CHECK(core::startsWithTextNoCase(c.text, c.part) == c.startsNoCase);
        CHECK(core::endsWithText(c.text, c.part) == c.ends);
        CHECK(core::endsWithTextNoCase(c.text, c.part) == c.endsNoCase);
    }

    const char* list[] = {"one", "Два", "три"};
    CHECK(core::textInList("Два", list, 3));
    CHECK_FALSE(core::textInList("два", list, 3));
    CHECK_FALSE(core::textInList("три", list, 2));
}

TEST_CASE("replaceAll, trimming and line ends", "[core][strings]") {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        bool ignoreCase;
        const char* out;
    } cases[] = {
        {"aaa", "aa", "b", false, "ba"},
        {"Мама мыла РАМУ", "ма", "па", true, "папа мыла РАМУ"},
        {"Мама мыла РАМУ", "раму", "окно", true, "Мама мыла окно"},
        {"Ёж и ёж", "ЁЖ", "кот", true, "кот и кот"},
        {"abc", "x", "y", false, "abc"},
        {"abc", "", "y", false, "abc"},
        {"", "a", "b", false, ""},
        {"a.b.c", ".", "", false, "abc"},
        {"ABC", "abc", "x", false, "ABC"},
    };
    for (const Case& c : cases) CHECK(str(core::replaceAll(c.text, c.from, c.to, c.ignoreCase)) == c.out);
    LongString same("unchanged");
    CHECK(core::replaceAll(same, "zz", "y", false).c_str() == same.c_str());

    struct Trim {
        std::string in, out;
    } trims[] = {{"  ", ""}, {"\t a b \r\n", "a b"}, {"x", "x"}, {"", ""}, {" \x01я\x1F", "я"}};
    for (const Trim& t : trims) {
        LongString v(t.in.c_str(), static_cast<int>(t.in.size()));
        core::trimBlanks(v);
        CHECK(str(v) == t.out);
    }

    LongString quoted("\"'value'\"");
    core::trimChars(quoted, "\"'");
    CHECK(str(quoted) == "value");
    LongString untouched(" x ");
    core::trimChars(untouched, nullptr);
    core::trimChars(untouched, "");
    CHECK(str(untouched) == " x ");

    struct Lines {
        std::string in, out;
    } lines[] = {{"a\r\r\nb", "a\n\nb"},
                 {"\r", "\n"},
                 {"x\r\ny\rz\n", "x\ny\nz\n"},
                 {"", ""},
                 {"no breaks", "no breaks"}};
    for (const Lines& l : lines) {
        LongString v(l.in.c_str(), static_cast<int>(l.in.size()));
        core::normalizeLineEnds(v);
        CHECK(str(v) == l.out);
    }
}

TEST_CASE("truncating and splitting", "[core][strings]") {
    CHECK(str(core::truncateChars("привет", 3)) == "при");
    CHECK(str(core::truncateChars("привет", 6)) == "привет");
    CHECK(str(core::truncateChars("привет", 0)) == "привет");
    CHECK(str(core::truncateChars("ab€cd", 3)) == "ab€");
    CHECK(str(core::truncateChars(bytes("a\xE2\x82", 3), 2)) == "a\xE2\x82");

    CHECK(all(core::splitText("a, b,,c ", ", ")) == std::vector<std::string>{"a", "b", "c"});
    CHECK(all(core::splitText("один;два", ";")) == std::vector<std::string>{"один", "два"});
    CHECK(all(core::splitText(";;;", ";")).empty());
    CHECK(all(core::splitText("abc", nullptr)) == std::vector<std::string>{"abc"});

    adt::Array<LongString> parts;
    CHECK_FALSE(core::splitInto(nullptr, ",", parts));
    CHECK_FALSE(core::splitInto("", ",", parts));
    CHECK(core::splitInto(",x,,y,", ",", parts));
    CHECK(all(parts) == std::vector<std::string>{"x", "y"});
    // A separator byte inside a multi-byte character never separates.
    adt::Array<LongString> cyr;
    CHECK(core::splitInto("я\xD1\x8F", "\x8F", cyr));
    CHECK(cyr.count() == 1);
}

TEST_CASE("reading numbers", "[core][strings]") {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1e999", false, 0}, {"12 ", true, 12},      {"12x", false, 0},     {"", true, 0},
        {"   ", true, 0},    {"-1.5e2", true, -150}, {" 7\t\r\n", true, 7}, {"nan", false, 0},
        {"inf", false, 0},   {"1,5", false, 0},      {"abc", false, 0},
    };
    for (const Case& c : cases) {
        double v = -1;
        INFO(c.text);
        CHECK(core::parseDouble(c.text, v) == c.ok);
        CHECK(v == c.value);
    }

    CHECK(core::parseHex("FF") == 255u);
    CHECK(core::parseHex("0x1aG2") == 0x1A2u);
    CHECK(core::parseHex("") == 0u);
    CHECK(core::parseHex("123456789") == 0x23456789u);
    CHECK(core::hexDigitValue('f') == 15);
    CHECK(core::hexDigitValue('g') == 0);

    double b = -1;
    CHECK(core::parseBool("ДА", b));
    CHECK(b == 1);
    CHECK(core::parseBool("F", b));
    CHECK(b == 0);
    b = -1;
    CHECK_FALSE(core::parseBool("yes", b));
    CHECK(b == 0);
}

TEST_CASE("reading dates and times", "[core][strings]") {
    struct Case {
        const char* text;
        bool ok;
        int day, month, year, hour, minute, second, ms;
    } cases[] = {
        {"31.12.2024 23:59:59.999", true, 31, 12, 2024, 23, 59, 59, 999},
        {"10:30", true, 0, 0, 0, 10, 30, 0, 0},
        {"29.02.2023", false, 0, 0, 0, 0, 0, 0, 0},
        {"29.02.2024", true, 29, 2, 2024, 0, 0, 0, 0},
        {"01.02.2024 25:00", true, 1, 2, 2024, 25, 0, 0, 0},
        {"25:00", false, 0, 0, 0, 0, 0, 0, 0},
        {"1..2", false, 0, 0, 0, 0, 0, 0, 0},
        {"12.05.2024 10:30:5", true, 12, 5, 2024, 10, 30, 5, 0},
        {"12-05/2024", true, 12, 5, 2024, 0, 0, 0, 0},
        {"31.04.2024", false, 0, 0, 0, 0, 0, 0, 0},
        {"01.13.2024", false, 0, 0, 0, 0, 0, 0, 0},
        {"01.01.2024 10:61", false, 0, 0, 0, 0, 0, 0, 0},
        {"01.01.2024 1:2:3.1000", false, 0, 0, 0, 0, 0, 0, 0},
        {"5", false, 0, 0, 0, 0, 0, 0, 0},
        {"", true, 0, 0, 0, 0, 0, 0, 0},
        {"12.05.2024г", true, 12, 5, 0, 0, 0, 0, 0},
        {"12.05.2024 Ш", true, 12, 5, 2024, 0, 0, 0, 0},
        {"99999999999999999999.1.2000", false, 0, 0, 0, 0, 0, 0, 0},
        {"1.2.3.4.5.6.7.8.9", true, 1, 2, 3, 4, 5, 6, 7},
    };
    for (const Case& c : cases) {
        INFO(c.text);
        adt::DateTimeParts p;
        p.day = 99;
        CHECK(core::parseDateTimeParts(c.text, p) == c.ok);
        CHECK(p.day == c.day);
        CHECK(p.month == c.month);
        CHECK(p.year == c.year);
        CHECK(p.hour == c.hour);
        CHECK(p.minute == c.minute);
        CHECK(p.second == c.second);
        CHECK(p.millisecond == c.ms);
    }
    adt::DateTimeParts p;
    CHECK_FALSE(core::parseDateTimeParts(nullptr, p));

    double v = -1;
    CHECK(core::textToDateTime("01.01.1900 12:00", v));
    CHECK(v == 2.5);
    CHECK(core::textToDateTime("12:00", v));
    CHECK(v == 0.5);
    CHECK(core::textToDateTime("30.12.1899", v));
    CHECK(v == 0);
    CHECK(core::textToDateTime("29.12.1899 06:00", v));
    CHECK(v == -1.25);
    CHECK_FALSE(core::textToDateTime("31.02.2020", v));
    CHECK(v == 0);

    adt::StringBuffer stamp;
    core::appendLocalTimeStamp(stamp);
    std::string t = stamp.c_str();
    // year-month-day-hhmmss
    REQUIRE(t.size() >= 15);
    CHECK(t[t.size() - 7] == '-');
    CHECK(t.substr(t.size() - 6).find_first_not_of("0123456789") == std::string::npos);
}

TEST_CASE("lists of names", "[core][strings]") {
    const char* list[] = {"piInsert", "piDelete", nullptr};
    CHECK(core::parseFlagNames("piDel, [piIns]", list) == 3u);
    CHECK(core::parseFlagNames("zz", list) == 0u);
    CHECK(core::parseFlagNames("", list) == 0u);
    CHECK(core::parseFlagNames("PIDELETE;piDeleteX", list) == 2u);
    CHECK(str(core::formatFlagNames(0, list)).empty());
    CHECK(str(core::formatFlagNames(2, list)) == "piDelete");
    CHECK(str(core::formatFlagNames(0xFFFFFFFF, list)) == "piInsert,piDelete");

    int index = -1;
    CHECK(core::findStringIndex("pidel", list, index));
    CHECK(index == 1);
    CHECK_FALSE(core::findStringIndex("", list, index));
    const char* russian[] = {"Пятница", "пят", nullptr};
    // With multi-byte characters the entry must be the whole text.
    CHECK(core::findStringIndex("ПЯТ", russian, index));
    CHECK(index == 1);
    CHECK(core::findStringIndex("пятница", russian, index));
    CHECK(index == 0);

    CHECK(core::findPrefixIndex("piDeleteAll", list, index));
    CHECK(index == 1);
    index = -7;
    CHECK_FALSE(core::findPrefixIndex("pidelete", list, index));
    CHECK(index == -7);

    adt::Array<int32_t> items = core::parsePopupItemNames("piCopy piPaste,piCopy [piFixColumn] nothing");
    std::vector<int32_t> got(items.begin(), items.end());
    CHECK(got == std::vector<int32_t>{4, 5, 4, 27});

    CHECK(str(core::pickString(1, list)) == "piDelete");
    CHECK(str(core::pickString(2, list)).empty());
    CHECK(str(core::pickString(300, list)).empty());
    CHECK(str(core::pickString(-1, list)).empty());
}

TEST_CASE("URI decoding and encoding", "[core][strings]") {
    CHECK(str(core::uriDecode("a%2Fb+c")) == "a/b c");
    CHECK_THROWS_WITH(core::uriDecode("%4"), "uriDecode: unexpected end of stream");
    CHECK_THROWS_WITH(core::uriDecode("abc%"), "uriDecode: unexpected end of stream");
    CHECK(str(core::uriDecode("a%00b")) == "a");
    CHECK(str(core::uriDecode("%zzq")).empty());
    CHECK(str(core::uriDecode("%D0%AF")) == "Я");
    CHECK(str(core::uriEncode("a b/ä")) == "a%20b/%C3%A4");
    CHECK(str(core::uriEncode("-._~/AZaz09+&=")) == "-._~/AZaz09%2B%26%3D");
}

TEST_CASE("IDN labels and URLs", "[core][strings]") {
    CHECK(str(core::toIdnLabel("пример")) == "xn--e1afmkfd");
    CHECK(str(core::toIdnLabel("example")) == "example");
    CHECK(str(core::toIdnLabel("")).empty());
    CHECK(str(core::punycodeEncode(adt::UnicodeString())).empty());

    CHECK(str(core::toIdnUrl("https://пример.испытание/путь?a=1&b=два")) ==
          "https://xn--e1afmkfd.xn--80akhbyknj4f/%D0%BF%D1%83%D1%82%D1%8C?a=1%26b=%D0%B4%D0%B2%D0%B0");
    CHECK(str(core::toIdnUrl("mailto:user@пример.рф")) == "mailto:user@пример.рф");
    CHECK(str(core::toIdnUrl("http://example.com:8080/a b?q=x y+z")) ==
          "http://example.com:8080/a%20b?q=x+y+z");
    CHECK(str(core::toIdnUrl("ftp://.../")) == "ftp://.../");
    CHECK(str(core::toIdnUrl("")).empty());
    CHECK(str(core::toIdnUrl("HTTP://пример.рф")) == "HTTP://пример.рф");
}

TEST_CASE("punycode stops at a full buffer and reports what it wrote", "[core][strings]") {
    adt::UnicodeString text = adt::Utf8ToUnicodeString("abcпример");
    char out[64];
    int length = sizeof out;
    CHECK(punycode_encode(text.c_str(), text.Length(), out, &length) == text.Length());
    CHECK(std::string(out, static_cast<size_t>(length)) == "abc-tddoytid");
    for (int room = 0; room < 12; ++room) {
        length = room;
        punycode_encode(text.c_str(), text.Length(), out, &length);
        CHECK(length <= room);
        CHECK(std::string(out, static_cast<size_t>(length)) ==
              std::string("abc-tddoytid").substr(0, static_cast<size_t>(length)));
    }
    // Longer output is cut at the fixed buffer.
    std::u16string many(2000, u'я');
    adt::UnicodeString big(many.c_str(), static_cast<int>(many.size()));
    CHECK(core::punycodeEncode(big).Length() == 1024);
}

TEST_CASE("sort comparators", "[core][strings]") {
    LongString upper = adt::Utf8ToAnsiLongString(LongString("ЁЛКА ЂЃ"));
    LongString lower = adt::Utf8ToAnsiLongString(LongString("ёлка ђѓ"));
    CHECK(core::compareAnsiNoCase(upper.c_str(), lower.c_str()) == 0);
    CHECK(core::compareAnsiNoCase("A", "a") != 0);
    CHECK(core::compareAnsiNoCase("abc", "abd") < 0);
    CHECK(core::compareAnsiNoCase("ab", "abc") < 0);
    CHECK(core::compareAnsiNoCase("", "") == 0);
    // Unassigned 0x98 stays itself, below the dash at 0x97 (U+2014).
    CHECK(core::compareAnsiNoCase("\x98", "\x97") < 0);

    CHECK(core::compareWideNoCase(u"Привет World", u"пРИВЕТ world") == 0);
    CHECK(core::compareWideNoCase(u"ab", u"abc") < 0);
    CHECK(core::compareWideNoCase(u"b", u"A") > 0);
    CHECK(core::compareWideNoCase(u"", u"") == 0);
}

TEST_CASE("case-insensitive comparison of a count of characters", "[core][strings]") {
    CHECK(core::utf8CompareNoCaseN("ПРИВЕТ", "привет мир", 6) == 0);
    CHECK(core::utf8CompareNoCaseN("ab", "ab", 10) == 0);
    CHECK(core::utf8CompareNoCaseN("ab", "abc", 10) < 0);
    CHECK(core::utf8CompareNoCaseN("b", "A", 1) > 0);
    CHECK(core::utf8CompareNoCaseN("x", "y", 0) == 0);
}

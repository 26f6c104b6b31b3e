#include <catch2/catch.hpp>

#include <clocale>
#include <functional>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "adt/adt_exception.h"
#include "adt/adt_strings.h"
#include "adt/adt_wcs.h"
#include "test_peers.h"

using adt::LongString;
using adt::StringBuffer;
using adt::StringView;

namespace {

std::string textOf(double v) {
    StringBuffer b;
    b.Append(v);
    return std::string(b.data(), static_cast<size_t>(b.Length()));
}

std::string str(StringView v) { return v.data() ? std::string(v.data(), static_cast<size_t>(v.Length())) : std::string(); }

std::string assertionText(const std::function<void()>& f) {
    try {
        f();
    } catch (const adt::Exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST_CASE("LongString empty strings share one static block", "[strings]") {
    LongString a;
    LongString b("");
    LongString c(nullptr);
    LongString d("xyz", 0);
    LongString e("xyz");
    e.Assign("abc", 0);
    LongString f("q");
    f.Clear();
    for (const LongString* s : {&a, &b, &c, &d, &e, &f}) {
        CHECK(s->IsSharedEmpty());
        CHECK(s->Length() == 0);
        CHECK(s->c_str()[0] == 0);
    }
    int before = a.RefCount();
    { LongString many[100]; }
    CHECK(a.RefCount() == before);
}

TEST_CASE("LongString shares blocks and copies on write", "[strings]") {
    LongString a("hello");
    LongString b = a;
    CHECK(a.c_str() == b.c_str());
    CHECK(a.RefCount() == 2);
    b.MakeUnique();
    CHECK(a.c_str() != b.c_str());
    CHECK(a.RefCount() == 1);
    b[0] = 'j';
    CHECK(std::string(a.c_str()) == "hello");
    CHECK(std::string(b.c_str()) == "jello");
    CHECK(assertionText([&] { (void)b[5]; }).find("ASSERT: ValidIndex(index)") == 0);
    CHECK(assertionText([&] { (void)b[-1]; }).find("ValidIndex(index)") != std::string::npos);
}

TEST_CASE("LongString assigning and appending its own text", "[strings]") {
    LongString s("abc");
    s = s;
    CHECK(s == "abc");
    s = s.c_str();
    CHECK(s == "abc");
    s.Assign(s.c_str() + 1, 2);
    CHECK(s == "bc");
    s.Append(s.c_str(), s.Length());
    CHECK(s == "bcbc");
    s += s;
    CHECK(s == "bcbcbcbc");
    LongString shared = s;
    shared.Append(shared);
    CHECK(shared == "bcbcbcbcbcbcbcbc");
    CHECK(s == "bcbcbcbc");
    CHECK(assertionText([&] { s.Assign(nullptr, 3); }).find("ASSERT: str") == 0);
}

TEST_CASE("appending past the int32 length is refused before anything is allocated or read", "[strings]") {
    // The source is never read: the sum is checked first.
    const char* source = "x";
    LongString s("ab");
    CHECK(assertionText([&] { s.Append(source, INT32_MAX - 1); }) ==
          "Text too long for a string: 2147483648 characters");
    CHECK(s == "ab");
    adt::UnicodeString u(u"ab");
    CHECK(assertionText([&] { u.Append(u"x", INT32_MAX - 1); }) ==
          "Text too long for a string: 2147483648 characters");
    CHECK(u.Length() == 2);
    CHECK(adt::CheckedStringLength(INT32_MAX) == INT32_MAX);
    CHECK(assertionText([] { (void)adt::CheckedStringLength(int64_t(INT32_MAX) + 1); }) ==
          "Text too long for a string: 2147483648 characters");
}

TEST_CASE("LongString SetLength keeps the prefix", "[strings]") {
    LongString s("abcdef");
    LongString keep = s;
    s.SetLength(3);
    CHECK(s == "abc");
    CHECK(s.Length() == 3);
    CHECK(keep == "abcdef");
    s.SetLength(5);
    CHECK(s.Length() == 5);
    CHECK(std::memcmp(s.c_str(), "abc", 3) == 0);
    CHECK(s.c_str()[5] == 0);
    s.SetLength(0);
    CHECK(s.IsSharedEmpty());
}

TEST_CASE("LongString comparisons", "[strings]") {
    LongString a("abc"), b("abc"), c("abd"), e;
    CHECK(a == b);
    CHECK(a != c);
    CHECK(a == "abc");
    CHECK(a != "ab");
    CHECK(a != nullptr);
    CHECK(e == "");
    CHECK(adt::CompareStrings(LongString("ab\0cd", 5), LongString("ab\0xy", 5)));
    CHECK_FALSE(LongString("ab\0cd", 5) == LongString("ab", 2));
}

TEST_CASE("LongString ToLower folds Latin and Cyrillic without breaking UTF-8", "[strings]") {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"ABC xyz", "abc xyz"},
        {"ЁЛКА", "ёлка"},
        {"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", "абвгдежзийклмнопрстуфхцчшщъыьэюя"},
        {"ÀÉÎ Straße €100 日本", "ÀÉÎ straße €100 日本"},
        {"\xD0", "\xD0"},  // an incomplete sequence at the end stays as it was
    };
    for (const Case& c : cases) {
        LongString s(c.in);
        LongString shared = s;
        s.ToLower();
        CHECK(std::string(s.c_str()) == c.out);
        CHECK(std::string(shared.c_str()) == c.in);
    }
}

TEST_CASE("StringBuffer growth", "[strings]") {
    StringBuffer b;
    CHECK(b.Capacity() == 1);
    b.Append('x');
    CHECK(b.Capacity() == 128);
    CHECK(b.FreeCount() == 126);
    StringBuffer c;
    std::string hundred(100, 'a');
    c.Append(hundred.c_str(), 100);
    CHECK(c.Capacity() == 202);
    CHECK(c.data()[100] == 0);
    c.Append(c);
    CHECK(c.Length() == 200);
    CHECK(std::string(c.c_str()) == std::string(200, 'a'));
    c.Append(c.data() + 150, 50);
    CHECK(c.Length() == 250);
    CHECK(assertionText([&] { (void)c[250]; }).find("index>=0 && index<Length()") != std::string::npos);
    CHECK(assertionText([&] { c.ReallocBuffer(10); })
              .find("minLen>0 && minLen>(_usedCount+_freeCount)") != std::string::npos);
    c.Clear();
    CHECK(c.IsEmpty());
    CHECK(c.c_str()[0] == 0);
}

TEST_CASE("StringBuffer integers", "[strings]") {
    StringBuffer b;
    b.Append(0).Append(' ').Append(-2147483647 - 1).Append(' ').Append(4294967295u).Append(' ');
    b.Append(-9223372036854775807LL - 1).Append(' ').Append(18446744073709551615ULL);
    CHECK(std::string(b.c_str()) == "0 -2147483648 4294967295 -9223372036854775808 18446744073709551615");
}

TEST_CASE("StringBuffer Append(double) examples", "[strings]") {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {12345.678901234567, "12345.67890123457"},
        {100, "100"},
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        {1e-20, "0.00000000000000000001"},
        {1.5e-21, "1.5e-21"},
        {4.9406564584124654e-324, "4.9406564584124654e-324"},
        {-2.5, "-2.5"},
        {-0.0, "0"},
        {0.0, "0"},
        {std::numeric_limits<double>::infinity(), "Inf"},
        {-std::numeric_limits<double>::infinity(), "Inf"},
        {std::nan(""), "NaN"},
        {-std::nan(""), "NaN"},
        {9007199254740993.0, "9007199254740992"},
        {-123456789012345678.0, "-123456789012345680"},
    };
    for (const Case& c : cases) {
        INFO(c.text);
        CHECK(textOf(c.value) == c.text);
    }
}

TEST_CASE("StringBuffer Append(double) equals the reference model", "[strings]") {
    std::string cmd = std::string("python3 \"") + ORVO_TEST_DATA + "/double_text.py\" 20000 7";
    FILE* p = popen(cmd.c_str(), "r");
    REQUIRE(p != nullptr);
    char line[256];
    int checked = 0, mismatches = 0;
    while (std::fgets(line, sizeof line, p)) {
        unsigned long long bits;
        char expected[200];
        if (std::sscanf(line, "%llx %199s", &bits, expected) != 2) continue;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        std::string got = textOf(v);
        if (got != expected && mismatches++ < 10) {
            INFO(line);
            CHECK(got == expected);
        }
        ++checked;
    }
    CHECK(pclose(p) == 0);
    CHECK(checked == 20000);
    CHECK(mismatches == 0);
}

TEST_CASE("Number text does not depend on the process locale", "[strings]") {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8")) {
        ORVO_PEER_MISSING("ru_RU.UTF-8 is not installed; locale independence not checked");
        return;
    }
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    CHECK(std::string(probe) == "1,5");
    CHECK(textOf(1.5) == "1.5");
    CHECK(textOf(1.5e-21) == "1.5e-21");
    CHECK(textOf(12345.678901234567) == "12345.67890123457");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_CASE("StringView trimming and slicing", "[strings]") {
    CHECK(str(StringView("  a b \t").Trim()) == "a b \t");
    CHECK(str(StringView("\t x  ").Trim()) == "x");
    CHECK(StringView("   ").Trim().data() == nullptr);
    CHECK(str(StringView("\r\n ab").TrimLeft()) == "ab");
    CHECK(str(StringView("abcdef").RemovePrefix(2)) == "cdef");
    CHECK(StringView("abc").RemovePrefix(3).data() == nullptr);
    CHECK(str(StringView("abcdef").RemoveSuffix(2)) == "abcd");
    CHECK(StringView("abc").RemoveSuffix(5).Length() == 0);
    CHECK(str(StringView("abcdef").Substr(2, 100)) == "cdef");
    CHECK(StringView("abc").Substr(3, 1).data() == nullptr);
    CHECK(StringView("abc").Substr(0, 0).data() == nullptr);

    const char* text = "hello world";
    StringView v(text);
    CHECK(str(StringView(v).SkipTo(text + 6)) == "world");
    CHECK(str(StringView(v).SkipTo(text)) == "hello world");
    CHECK(str(StringView(v).SkipTo(text + 11)).empty());
    CHECK(str(StringView(v).SkipTo(text + 12)) == "hello world");
    CHECK(str(StringView(v).SkipTo(nullptr)) == "hello world");
}

TEST_CASE("StringView searching and comparing", "[strings]") {
    StringView v("abcabc");
    CHECK(v.FindLast('b') == v.data() + 4);
    CHECK(v.FindLast('z') == nullptr);
    CHECK(StringView().FindLast('a') == nullptr);
    CHECK(v.Find("ca", 2) == v.data() + 2);
    CHECK(v.Find("abcabcd", 7) == nullptr);
    CHECK(v.Find("x", 0) == nullptr);
    CHECK(v.StartsWith("abc"));
    CHECK(v.StartsWith(""));
    CHECK(v.StartsWith(nullptr));
    CHECK_FALSE(v.StartsWith("abcabcabc"));
    CHECK(v.EndsWith("cabc"));
    CHECK_FALSE(v.EndsWith("ab"));
    CHECK(v.Equals("abcabc"));
    CHECK(StringView().Equals(nullptr));
    CHECK(StringView().Equals(""));
    CHECK(StringView("ab") != StringView("abc"));
}

TEST_CASE("StringView FindNoCase steps by characters", "[strings]") {
    StringView text("Привет, МИР и Ёж");
    CHECK(text.FindNoCase("мир", static_cast<int>(std::strlen("мир"))) == std::strstr(text.data(), "МИР"));
    CHECK(text.FindNoCase("ёЖ", static_cast<int>(std::strlen("ёЖ"))) == std::strstr(text.data(), "Ёж"));
    CHECK(text.FindNoCase("ПРИВЕТ", static_cast<int>(std::strlen("ПРИВЕТ"))) == text.data());
    CHECK(text.FindNoCase("xyz", 3) == nullptr);
    CHECK(StringView("ABC").FindNoCase("bc", 2) != nullptr);
    CHECK(StringView("ABC").FindNoCase("abcd", 4) == nullptr);
    // A needle starting with a continuation byte never matches inside a character.
    CHECK(StringView("Ж").FindNoCase("\x96", 1) == nullptr);
}

TEST_CASE("CompareNoCase", "[strings]") {
    auto cmp = [](const char* a, const char* b) {
        return adt::CompareNoCase(a, static_cast<int>(std::strlen(a)), b, static_cast<int>(std::strlen(b)));
    };
    CHECK(cmp("ёлка", "ЁЛКА") == 0);
    CHECK(cmp("abc", "ABCD") < 0);
    CHECK(cmp("ABCD", "abc") > 0);
    CHECK(cmp("é", "É") != 0);
    CHECK(cmp("Яблоко", "яблоко") == 0);
    CHECK(cmp("a", "b") < 0);
    CHECK(cmp("", "") == 0);
    CHECK(adt::CompareCStrings("a", "a") == 0);
    CHECK(adt::CompareCStrings(nullptr, "a") == 1);
    CHECK(adt::CompareCStrings("a", "\xE0") == -1);
}

TEST_CASE("Fixed buffers", "[strings]") {
    char buf[261];
    std::string longText(300, 'x');
    adt::AssignString(buf, longText.c_str(), 260);
    CHECK(std::strlen(buf) == 260);
    adt::AssignString(buf, nullptr, 260);
    CHECK(buf[0] == 0);

    std::string filled(259, 'a');
    adt::AssignString(buf, filled.c_str(), 260);
    adt::AddToString(buf, "bcd", 260);
    CHECK(std::strlen(buf) == 260);
    CHECK(buf[259] == 'b');
    adt::AddToString(buf, 'z', 260);
    CHECK(std::strlen(buf) == 260);
    CHECK(assertionText([&] { adt::AddToString(buf, "x", 10); }).find("size>=dest_len") != std::string::npos);
    CHECK(assertionText([] { adt::AddToString(nullptr, "x", 10); }).find("dest!=0") != std::string::npos);
    CHECK(assertionText([] { adt::AssignString(nullptr, "x", 10); }).find("ASSERT: dest ") == 0);

    char small[8] = "abc";
    adt::cstrAppend(small, 8, "defghij");
    CHECK(std::string(small) == "abcdefg");
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    adt::cstrAppend(unterminated, 4, "x");
    CHECK(std::memcmp(unterminated, "abcd", 4) == 0);
    adt::cstrAppend(nullptr, 4, StringView());
    CHECK(assertionText([] { adt::cstrAppend(nullptr, 4, "x"); }).find("dest != nullptr") != std::string::npos);

    adt::String<260> path("/tmp");
    path.Append("/file");
    CHECK(std::string(path.c_str()) == "/tmp/file");
    CHECK(assertionText([&] { (void)path[261]; }).find("index<size") != std::string::npos);
}

TEST_CASE("UTF-8 helpers", "[strings]") {
    CHECK(adt::Utf8CharCount("aЖ€😀", static_cast<int>(std::strlen("aЖ€😀"))) == 4);
    CHECK(adt::Utf8CharCount("\x80\x80", 2) == 2);
    for (uint32_t cp : {0x41u, 0x7Fu, 0x80u, 0x416u, 0x7FFu, 0x800u, 0x20ACu, 0xFFFFu, 0x10000u, 0x1F600u}) {
        char out[4];
        int n = static_cast<int>(adt::EncodeUtf8Char(cp, out) - out);
        CHECK(n == adt::Utf8CharLength(cp));
        adt::Utf8Reader r(out, n);
        uint32_t back;
        int len;
        REQUIRE(r.Next(back, len));
        CHECK(back == cp);
        CHECK(len == n);
        CHECK_FALSE(r.Next(back, len));
    }
    // Stray continuation bytes decode as themselves; an incomplete tail ends the text.
    adt::Utf8Reader r("\x80" "a\xE2\x82", 4);
    uint32_t c;
    int len;
    REQUIRE(r.Next(c, len));
    CHECK(c == 0x80);
    REQUIRE(r.Next(c, len));
    CHECK(c == 'a');
    CHECK_FALSE(r.Next(c, len));
}

TEST_CASE("UnicodeString", "[strings]") {
    adt::UnicodeString a(u"Привет");
    adt::UnicodeString b = a;
    CHECK(a.Length() == 6);
    CHECK(a == b);
    b.MakeUnique();
    CHECK(a.c_str() != b.c_str());
    b.Append(b.c_str(), b.Length());
    CHECK(b.Length() == 12);
    CHECK(std::u16string(b.c_str()) == u"ПриветПривет");
    b.SetLength(3);
    CHECK(std::u16string(b.c_str()) == u"При");
    adt::UnicodeString e(nullptr);
    CHECK(e.IsSharedEmpty());
    CHECK(assertionText([&] { e.Assign(nullptr, 2); }).find("ASSERT: str") == 0);
}

#include <catch2/catch.hpp>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "adt/adt_conv.h"
#include "test_stream_helpers.h"
#include "test_helpers.h"

using adt::LongString;
using namespace streamtest;

namespace {

LongString ls(const std::string& s) {
    return LongString(s.data(), static_cast<int>(s.size()));
}

std::string wire(const std::string& utf8) {
    LongString out;
    adt::Utf8ToWireString(ls(utf8), out);
    return str(out);
}

std::string fromWire(const std::string& bytes) {
    LongString out;
    adt::WireStringToUnicode(bytes.data(), static_cast<uint32_t>(bytes.size()), out);
    return str(out);
}

std::u16string u16(const adt::UnicodeString& s) {
    return std::u16string(s.c_str(), static_cast<size_t>(s.Length()));
}

// A long read-only run of one byte without the memory for it: a few MiB of
// that byte mapped again and again, the first byte of the run replaced.
class RepeatedBytes {
public:
    RepeatedBytes(size_t size, unsigned char fill, unsigned char first) : _size(size) {
        const size_t chunk = size_t(16) << 20;
        _size = (size + chunk - 1) / chunk * chunk;
        int fd = memfd_create("repeated", 0);
        REQUIRE(fd >= 0);
        REQUIRE(ftruncate(fd, off_t(chunk)) == 0);
        void* one = mmap(nullptr, chunk, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        REQUIRE(one != MAP_FAILED);
        std::memset(one, fill, chunk);
        munmap(one, chunk);
        void* base = mmap(nullptr, _size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        REQUIRE(base != MAP_FAILED);
        _base = static_cast<char*>(base);
        for (size_t at = 0; at < _size; at += chunk)
            REQUIRE(mmap(_base + at, chunk, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) != MAP_FAILED);
        close(fd);
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        REQUIRE(mmap(_base, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED | MAP_ANONYMOUS, -1, 0) !=
                MAP_FAILED);
        std::memset(_base, fill, page);
        _base[0] = char(first);
    }
    ~RepeatedBytes() { munmap(_base, _size); }
    RepeatedBytes(const RepeatedBytes&) = delete;
    RepeatedBytes& operator=(const RepeatedBytes&) = delete;
    const char* data() const { return _base; }

private:
    size_t _size;
    char* _base = nullptr;
};

}  // namespace

TEST_CASE("The Windows-1251 table is Python's cp1251 plus 0x98 <-> U+0098", "[conv]") {
    std::istringstream table(
        std::string(reinterpret_cast<const char*>(readFixture("cp1251_table.txt").data()),
                    readFixture("cp1251_table.txt").size()));
    std::string byteHex, cpHex;
    int rows = 0;
    while (table >> byteHex >> cpHex) {
        unsigned b = std::stoul(byteHex, nullptr, 16);
        uint32_t expected = cpHex == "-" ? 0x98 : static_cast<uint32_t>(std::stoul(cpHex, nullptr, 16));
        INFO("byte " << byteHex);
        CHECK(adt::AnsiCharToCodePoint(static_cast<unsigned char>(b)) == expected);
        CHECK(adt::AnsiCharFromCodePoint(expected) == b);
        ++rows;
    }
    CHECK(rows == 256);
    CHECK(adt::AnsiCharFromCodePoint(0xFFFD) == 0x98);
    CHECK(adt::AnsiCharFromCodePoint(0xFC) == '?');
    CHECK(adt::AnsiCharFromCodePoint(0x1F600) == '?');
    CHECK(adt::AnsiCharFromCodePoint(0x0401) == 0xA8);
    CHECK(adt::AnsiCharFromCodePoint(0x2116) == 0xB9);
}

TEST_CASE("UTF-8 and Windows-1251 convert both ways", "[conv]") {
    CHECK(str(adt::Utf8ToAnsiLongString(ls("Привет, Ёж №1 €"))) ==
          "\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6 \xB9"
          "1 \x88");
    CHECK(str(adt::AnsiToUtf8LongString(ls("\xCF\xF0\xE8\xE2\xE5\xF2 \xA8"))) == "Привет Ё");
    CHECK(str(adt::Utf8ToAnsiLongString(ls("ü😀\xEF\xBF\xBD"))) == "??\x98");
    // An incomplete final sequence disappears; a stray continuation byte is read as its own value.
    CHECK(str(adt::Utf8ToAnsiLongString(ls("ab\xD0"))) == "ab");
    CHECK(str(adt::Utf8ToAnsiLongString(ls("a\xA9z"))) == "a\xA9z");
    CHECK(adt::Utf8ToAnsiLongString(LongString()).IsEmpty());

    LongString out;
    adt::Utf8CharsToAnsiLongString(nullptr, out);
    CHECK(out.IsEmpty());
    CHECK(str(adt::AnsiCharsToUtf8LongString("\xC0\xE1")) == "Аб");
    CHECK_THROWS_WITH(adt::AnsiCharsToUtf8LongString(nullptr), Catch::Contains("ASSERT: ansi in"));
    LongString same("abc");
    CHECK_THROWS_WITH(adt::AnsiCharsToUtf8LongString(same.c_str(), same),
                      Catch::Contains("ASSERT: ansi != utf8.c_str()"));

    // The same text converted in place.
    LongString inPlace = ls("Щука");
    adt::Utf8ToAnsiLongString(inPlace, inPlace);
    CHECK(str(inPlace) == "\xD9\xF3\xEA\xE0");
}

TEST_CASE("Buffer converters stop when the output is full without splitting a character", "[conv]") {
    char out[8];
    const char ansi[] = "a\xC0\xC1";  // a, А, Б: 1 + 2 + 2 bytes of UTF-8
    CHECK(adt::Utf8LengthOfAnsi(ansi, 3) == 5);
    CHECK(adt::EncodeAnsiAsUtf8(ansi, 3, out, 4) == 3);
    CHECK(std::string(out, 3) == "aА");

    const char16_t units[] = {u'a', u'Ж', 0x20AC, 0xD83D, 0xDE00};
    CHECK(adt::Utf8LengthOfUtf16(units, 5) == 1 + 2 + 3 + 3 + 3);
    char wide[16];
    CHECK(adt::EncodeUtf16AsUtf8(units, 5, wide, 5) == 3);
    CHECK(adt::EncodeUtf16AsUtf8(units, 3, wide, 16) == 6);
    CHECK(std::string(wide, 6) == "aЖ€");

    char16_t decoded[8];
    std::string text = "aЖ😀\xA9\xC3";
    int n = adt::DecodeUtf8ToUtf16(text.data(), static_cast<int>(text.size()), decoded, 8);
    REQUIRE(n == 4);
    CHECK(decoded[0] == u'a');
    CHECK(decoded[1] == u'Ж');
    CHECK(decoded[2] == static_cast<char16_t>(0x1F600 & 0xFFFF));
    CHECK(decoded[3] == 0xA9);
    CHECK(adt::DecodeUtf8ToUtf16(text.data(), static_cast<int>(text.size()), decoded, 2) == 2);

    char ansiOut[4];
    CHECK(adt::DecodeUtf8ToAnsi("ЁЖЗИЙ", 10, ansiOut, 4) == 4);
    CHECK(std::string(ansiOut, 4) == "\xA8\xC6\xC7\xC8");
}

TEST_CASE("Wire form: Windows-1251 when it survives the round trip, else marked UTF-8", "[conv]") {
    struct Case {
        const char* utf8;
        std::string wire;
    } cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},
        {"цена 5€", "\xF6\xE5\xED\xE0 5\x88"},
        {"über", std::string("\x07\x0B") + "über"},
        {"smile 😀", std::string("\x07\x0B") + "smile 😀"},
        {"bad \xEF\xBF\xBD", std::string("\x07\x0B") + "bad \xEF\xBF\xBD"},
        {"\xC2\x98", "\x98"},  // U+0098 and byte 0x98 map to each other
        {"中文", std::string("\x07\x0B") + "中文"},
        // Undecodable UTF-8 does not come back unchanged either.
        {"a\xA9", std::string("\x07\x0B") + "a\xA9"},
    };
    for (const Case& c : cases) {
        INFO(c.utf8);
        CHECK(wire(c.utf8) == c.wire);
        CHECK(fromWire(c.wire) == c.utf8);
    }
    CHECK(fromWire("\x07\x0B") == "");
    CHECK(fromWire("\x07") == "\x07");
    CHECK(fromWire(std::string("\x07\x0B"
                               "ab\0cd",
                               7)) == "ab");
    CHECK(fromWire("\x07\x0B\xC0") == "\xC0");  // marked bytes are taken as they are
    CHECK(fromWire("\xC0\x0B") == "А\x0B");
}

TEST_CASE("UnicodeString converts from and to UTF-8 with surrogate pairs", "[conv]") {
    adt::UnicodeString s = adt::Utf8ToUnicodeString("aЖ😀");
    CHECK(u16(s) == u"aЖ\U0001F600");
    CHECK(str(s.ToUtf8()) == "aЖ😀");
    CHECK(adt::Utf8ToUnicodeString("").IsEmpty());
    CHECK(u16(adt::Utf8ToUnicodeString("a\xC3")) == u"a\uFFFD");
    CHECK(u16(adt::Utf8ToUnicodeString("\xE0\x80\x80")) == u"\uFFFD\uFFFD\uFFFD");
    const char16_t lone[] = {u'x', 0xD800, 0};
    CHECK(str(adt::UnicodeString(lone).ToUtf8()) == "x\xEF\xBF\xBD");
    CHECK(u16(adt::AnsiToUnicodeString("\xC0\xB9")) == u"А№");
    CHECK(u16(adt::AnsiLongStringToUnicode(LongString("\x88\0z", 3))) == std::u16string(u"€\0z", 3));

    adt::UnicodeMemBuf buf("\xC0\xE1");
    CHECK(buf.Size() == 6);
    CHECK(buf.Length() == 2);
    CHECK(buf.Text()[0] == u'А');
    CHECK(buf.Text()[2] == 0);
}

TEST_CASE("CreateGuidText gives fresh registry-form identifiers", "[conv]") {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        LongString g;
        adt::CreateGuidText(g);
        std::string t = str(g);
        REQUIRE(t.size() == 38);
        CHECK(t.front() == '{');
        CHECK(t.back() == '}');
        for (size_t k : {9u, 14u, 19u, 24u}) CHECK(t[k] == '-');
        for (size_t k = 1; k < 37; ++k)
            if (t[k] != '-') CHECK(std::strchr("0123456789ABCDEF", t[k]) != nullptr);
        seen.insert(t);
    }
    CHECK(seen.size() == 20);
}

TEST_CASE("a Windows-1251 text whose UTF-8 form exceeds a string is refused before any allocation",
          "[conv]") {
    // 'a' and then euro signs (0x88, three bytes each in UTF-8): 715827883
    // bytes would give exactly 2^31 - 1, one byte more gives 2^31 + 2, a sum
    // that a 32-bit count wraps to a negative size.
    const int length = 715827884;
    RepeatedBytes text(size_t(length), 0x88, 'a');
    LongString out("kept");
    CHECK_THROWS_WITH(adt::AnsiToUtf8LongString(adt::StringView(text.data(), length), out),
                      "Text too long for a string: 2147483650 characters");
    CHECK(out == "kept");
}

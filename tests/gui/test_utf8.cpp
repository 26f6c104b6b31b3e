// The UTF-8 helpers: the lenient decoder, encoding, UTF-16 conversion,
// lengths, case mapping and comparison; Python's codecs as the peer.
#include <catch2/catch.hpp>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "gui/fltk/fl_case.h"
#include "gui/fltk/fl_utf8.h"
#include "peer_util.h"
#include "test_helpers.h"
#include "test_peers.h"

namespace {

struct Decoded {
    unsigned cp;
    int len;
};

Decoded decodeBytes(const std::string& s) {
    int len = 0;
    const unsigned cp = fl_utf8decode(s.data(), s.data() + s.size(), &len);
    return {cp, len};
}

std::string bytesHex(const std::string& s) {
    return hex(s.data(), s.size());
}

std::string encodeCp(unsigned cp) {
    char buf[4];
    return std::string(buf, size_t(fl_utf8encode(cp, buf)));
}

std::vector<unsigned short> toUtf16(const std::string& s, unsigned capacity, unsigned* needed = nullptr) {
    std::vector<unsigned short> out(capacity + 1, 0xAAAA);
    const unsigned n = fl_utf8toUtf16(s.data(), unsigned(s.size()), out.data(), capacity);
    if (needed) *needed = n;
    out.resize(capacity);
    return out;
}

}  // namespace

TEST_CASE("The decoder: well-formed sequences, Windows-1252 bytes and ill-formed input", "[utf8]") {
    struct Case {
        const char* bytes;
        size_t size;
        unsigned cp;
        int len;
    };
    const Case cases[] = {
        {"A", 1, 'A', 1},
        {"\x80", 1, 0x20AC, 1},
        {"\x9F", 1, 0x0178, 1},
        {"\x81", 1, 0x81, 1},  // undefined in Windows-1252: itself
        {"\xA0", 1, 0xA0, 1},
        {"\xC1\x81", 2, 0xC1, 1},  // overlong lead: itself
        {"\xC2\xA9", 2, 0xA9, 2},
        {"\xD0\xB6", 2, 0x436, 2},
        {"\xD0", 1, 0xD0, 1},          // cut at the end
        {"\xD0" "A", 2, 0xD0, 1},      // not a continuation
        {"\xE0\x9F\x80", 3, 0xE0, 1},  // overlong three-byte form
        {"\xE0\xA0\x80", 3, 0x800, 3},
        {"\xE2\x82\xAC", 3, 0x20AC, 3},
        {"\xE2\x82", 2, 0xE2, 1},
        {"\xF0\x8F\xBF\xBF", 4, 0xF0, 1},  // overlong four-byte form
        {"\xF0\x9F\x98\x80", 4, 0x1F600, 4},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF, 4},
        {"\xF4\x90\x80\x80", 4, 0xF4, 1},  // past U+10FFFF
        {"\xF5\x80\x80\x80", 4, 0xF5, 1},
        {"\xFF", 1, 0xFF, 1},
        {"\xF0\x9F\x98", 3, 0xF0, 1},
    };
    for (const Case& c : cases) {
        INFO(hex(c.bytes, c.size));
        const Decoded d = decodeBytes(std::string(c.bytes, c.size));
        CHECK(d.cp == c.cp);
        CHECK(d.len == c.len);
    }
    // The end bounds the read even where a continuation byte follows.
    const char two[] = "\xD0\xB6";
    int len = 0;
    CHECK(fl_utf8decode(two, two + 1, &len) == 0xD0);
    CHECK(len == 1);
    CHECK(fl_utf8decode(two, nullptr, &len) == 0x436);
}

TEST_CASE("Encoding: one to four bytes, U+FFFD past U+10FFFF", "[utf8]") {
    CHECK(bytesHex(encodeCp(0x7F)) == "7f");
    CHECK(bytesHex(encodeCp(0x80)) == "c280");
    CHECK(bytesHex(encodeCp(0x7FF)) == "dfbf");
    CHECK(bytesHex(encodeCp(0x800)) == "e0a080");
    CHECK(bytesHex(encodeCp(0xFFFF)) == "efbfbf");
    CHECK(bytesHex(encodeCp(0x10000)) == "f0908080");
    CHECK(bytesHex(encodeCp(0x10FFFF)) == "f48fbfbf");
    CHECK(bytesHex(encodeCp(0x110000)) == "efbfbd");
    CHECK(bytesHex(encodeCp(0xFFFFFFFF)) == "efbfbd");
    // Every encodable code point decodes back with its length.
    for (unsigned cp : {0x1u, 0x41u, 0x416u, 0x4E2Du, 0x1F600u, 0x10FFFFu}) {
        const std::string s = encodeCp(cp);
        const Decoded d = decodeBytes(s);
        CHECK(d.cp == cp);
        CHECK(d.len == int(s.size()));
    }
}

TEST_CASE("UTF-16: pairs above U+FFFF, the terminator always written, the full length counted", "[utf8]") {
    const std::string text = "a\xD0\xB6\xF0\x9F\x98\x80z";  // a, ж, U+1F600, z
    unsigned needed = 0;
    auto out = toUtf16(text, 16, &needed);
    CHECK(needed == 5);
    CHECK(out[0] == 'a');
    CHECK(out[1] == 0x436);
    CHECK(out[2] == 0xD83D);
    CHECK(out[3] == 0xDE00);
    CHECK(out[4] == 'z');
    CHECK(out[5] == 0);
    SECTION("one unit holds only the terminator") {
        out = toUtf16(text, 1, &needed);
        CHECK(out[0] == 0);
        CHECK(needed == 5);
    }
    SECTION("a pair that does not fit ends the writing") {
        out = toUtf16(text, 4, &needed);
        CHECK(needed == 5);
        CHECK(out[0] == 'a');
        CHECK(out[1] == 0x436);
        CHECK(out[2] == 0);
    }
    SECTION("no room at all writes nothing") {
        std::vector<unsigned short> none(1, 0xAAAA);
        CHECK(fl_utf8toUtf16(text.data(), unsigned(text.size()), none.data(), 0) == 5);
        CHECK(none[0] == 0xAAAA);
    }
}

TEST_CASE("Lengths and counts by the lead byte", "[utf8]") {
    CHECK(fl_utf8len1('a') == 1);
    CHECK(fl_utf8len1(char(0x80)) == 1);
    CHECK(fl_utf8len1(char(0xBF)) == 1);
    CHECK(fl_utf8len1(char(0xC2)) == 2);
    CHECK(fl_utf8len1(char(0xE2)) == 3);
    CHECK(fl_utf8len1(char(0xF0)) == 4);
    CHECK(fl_utf8len1(char(0xF8)) == 5);
    CHECK(fl_utf8len1(char(0xFC)) == 6);
    const std::string s = "a\xD0\xB6\xE2\x82\xAC\xF0\x9F\x98\x80";
    CHECK(fl_utf_nb_char(reinterpret_cast<const unsigned char*>(s.data()), int(s.size())) == 4);
    CHECK(fl_utf_nb_char(reinterpret_cast<const unsigned char*>(s.data()), 0) == 0);
}

TEST_CASE("Upper case inverts fl_tolower", "[utf8]") {
    CHECK(fl_toupper('a') == 'A');
    CHECK(fl_toupper('A') == 'A');
    CHECK(fl_toupper(0x44F) == 0x42F);  // я -> Я
    CHECK(fl_toupper(0x451) == 0x401);  // ё -> Ё
    CHECK(fl_toupper('1') == '1');
    CHECK(fl_toupper(0x1F600) == 0x1F600);
    for (unsigned c = 0; c < 0x10000; ++c) {
        const unsigned lower = fl_tolower(c);
        if (lower == c) continue;
        INFO(c);
        REQUIRE(fl_tolower(fl_toupper(lower)) == lower);
        REQUIRE(fl_toupper(lower) != lower);
    }
}

TEST_CASE("Case-insensitive comparison and case mapping of strings", "[utf8]") {
    CHECK(fl_utf_strcasecmp("Привет", "пРИВЕТ") == 0);
    CHECK(fl_utf_strcasecmp("abc", "ABD") == int('c') - int('d'));
    CHECK(fl_utf_strcasecmp("ab", "abc") == -int('c'));
    CHECK(fl_utf_strcasecmp("", "") == 0);
    CHECK(fl_utf_strncasecmp("HelloX", "helloY", 5) == 0);
    CHECK(fl_utf_strncasecmp("HelloX", "helloY", 6) != 0);
    CHECK(fl_utf_strncasecmp("a", "b", 0) == 0);

    const std::string mixed = "Ж\x80z";  // Ж, the euro sign as a Windows-1252 byte, z
    std::vector<char> buf(mixed.size() * 3);
    const auto* in = reinterpret_cast<const unsigned char*>(mixed.data());
    int n = fl_utf_tolower(in, int(mixed.size()), buf.data());
    CHECK(std::string(buf.data(), size_t(n)) == "ж\xE2\x82\xAC" "z");
    n = fl_utf_toupper(in, int(mixed.size()), buf.data());
    CHECK(std::string(buf.data(), size_t(n)) == "Ж\xE2\x82\xAC" "Z");
}

TEST_CASE("Conversion agrees with Python's codecs", "[utf8][peer]") {
    int status = 0;
    guitest::runCommand(guitest::systemPython() + " -c 'import codecs' 2>/dev/null", &status);
    if (status != 0) {
        ORVO_PEER_MISSING("python3");
        return;
    }
    // Random well-formed text of every length class, and every byte of
    // 0x80-0xFF alone (Windows-1252 for the bytes that code page defines,
    // Latin-1 from 0xA0).
    std::mt19937 rng(20261217);
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i) {
        std::string s;
        const int chars = int(rng() % 40);
        for (int k = 0; k < chars; ++k) {
            unsigned cp;
            switch (rng() % 5) {
            case 0: cp = 0x20 + rng() % 0x5F; break;
            case 1: cp = 0x410 + rng() % 0x40; break;
            case 2: cp = 0x80 + rng() % 0x780; break;
            case 3: cp = 0x800 + rng() % 0xF800; break;
            default: cp = 0x10000 + rng() % 0x100000; break;
            }
            if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0x263A;
            s += encodeCp(cp);
        }
        lines.push_back(s);
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / ("orvo-utf8-peer-" + std::to_string(getpid()) + ".txt")).string();
    {
        std::ofstream f(path, std::ios::binary);
        for (const std::string& s : lines) f << bytesHex(s) << "\n";
    }
    const std::string script =
        "import sys\n"
        "for line in open(sys.argv[1]):\n"
        "    print(bytes.fromhex(line.strip()).decode('utf-8').encode('utf-16-le').hex())\n"
        "for b in range(0x80, 0x100):\n"
        "    try:\n"
        "        s = bytes([b]).decode('cp1252')\n"
        "    except UnicodeDecodeError:\n"
        "        s = bytes([b]).decode('latin-1')\n"
        "    print(s.encode('utf-16-le').hex())\n";
    const std::string scriptPath = path + ".py";
    {
        std::ofstream f(scriptPath);
        f << script;
    }
    const std::string out = guitest::runCommand(guitest::systemPython() + " " + scriptPath + " " + path, &status);
    std::remove(path.c_str());
    std::remove(scriptPath.c_str());
    REQUIRE(status == 0);
    std::vector<std::string> expected;
    size_t start = 0;
    while (start < out.size()) {
        const size_t nl = out.find('\n', start);
        expected.push_back(out.substr(start, nl - start));
        start = nl == std::string::npos ? out.size() : nl + 1;
    }
    REQUIRE(expected.size() == lines.size() + 128);
    const auto utf16Hex = [](const std::string& s) {
        std::vector<unsigned short> units(s.size() * 2 + 1);
        const unsigned n = fl_utf8toUtf16(s.data(), unsigned(s.size()), units.data(), unsigned(units.size()));
        std::string bytes;
        for (unsigned i = 0; i < n; ++i) {
            bytes += char(units[i] & 0xFF);
            bytes += char(units[i] >> 8);
        }
        return bytesHex(bytes);
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        INFO(bytesHex(lines[i]));
        CHECK(utf16Hex(lines[i]) == expected[i]);
    }
    for (int b = 0x80; b < 0x100; ++b) {
        INFO(b);
        CHECK(utf16Hex(std::string(1, char(b))) == expected[lines.size() + size_t(b - 0x80)]);
    }
}

TEST_CASE("Random bytes: every step stays inside the text and moves forward", "[utf8]") {
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        std::vector<char> bytes(rng() % 12);
        for (char& c : bytes) c = char(0x80 + rng() % 0x80);
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        while (p < end) {
            int len = 0;
            fl_utf8decode(p, end, &len);
            REQUIRE(len >= 1);
            REQUIRE(p + len <= end);
            p += len;
        }
    }
}

// Colour codes of forms, styles and scripts against toolkit colours.
#include <catch2/catch.hpp>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "gui/fltk/fl_draw.h"
#include "gui/gui_colors.h"

namespace {

// What is printed to the standard output while it lives.
class StdoutCapture {
public:
    StdoutCapture() {
        std::fflush(stdout);
        _saved = dup(1);
        _file = std::tmpfile();
        dup2(fileno(_file), 1);
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    ~StdoutCapture() {
        std::fflush(stdout);
        dup2(_saved, 1);
        close(_saved);
        std::fclose(_file);
    }
    std::string text() {
        std::fflush(stdout);
        std::string s;
        std::rewind(_file);
        char buf[256];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, _file)) > 0) s.append(buf, n);
        return s;
    }

private:
    int _saved;
    std::FILE* _file;
};

}  // namespace

TEST_CASE("Colour codes convert to toolkit colours and back", "[colors]") {
    struct Case {
        unsigned code;
        unsigned fl;
        bool special;
        bool bad;
    };
    const Case cases[] = {
        {0x000000FF, 0xFF000000, false, false},  // red in the low byte
        {0x00123456, 0x56341200, false, false}, {0x00000000, 0x00000000, false, false},
        {0x1FFFFFFF, 0xFFFFFF1F, true, false},                                          // none
        {0x20000000, 0x01010000, true, false},                                          // default
        {0xFFFFFFFF, 0, true, false},                                                   // black
        {0xFF000000, 0xC8C8C800, true, false},                                          // SysScrollBar
        {0xFF00000D, 0x3399FF00, true, false},                                          // SysHighlight
        {0xFF00001C, 0xD7E4F200, true, false},                                          // the last entry
        {0xFF000019, 0x19000000, false, true},                                          // unused index
        {0xFF00001A, 0x1A000000, false, true},  {0xFF00001D, 0x1D000000, false, true},  // past the table
        {0x01020304, 0x04030200, false, true},  // high byte neither 0 nor special
        {0xFF010000, 0x00000100, false, true},
    };
    for (const Case& c : cases) {
        bool special = !c.special, bad = !c.bad;
        INFO(std::hex << c.code);
        CHECK(Colors::toFl(c.code, &special, &bad) == c.fl);
        CHECK(special == c.special);
        CHECK(bad == c.bad);
    }
    CHECK(Colors::fromFl(0xFF000000) == 0x000000FF);
    CHECK(Colors::fromFl(0x56341200) == 0x00123456);
    CHECK(Colors::fromFl(0xFFFFFF1F) == 0x1FFFFFFF);
    // Colour-map indexes are looked up first.
    CHECK(Colors::fromFl(56) == Colors::fromFl(fl_cmap[56]));
    CHECK(Colors::fromFl(FL_RED) == 0x000000FF);
    CHECK(Colors::fromFl(0) == 0);
}

TEST_CASE("The system colour table", "[colors]") {
    // 29 indexes less the two unused ones; near-blacks are RGB values, never
    // colour-map index 0 (which only SysWindowText is).
    REQUIRE(sizeof(Colors::kSystemColours) / sizeof(Colors::kSystemColours[0]) == 27);
    int zero = 0;
    for (const Colors::SystemColour& c : Colors::kSystemColours) {
        CHECK(Colors::toFl(0xFF000000 | c.index) == c.fl);
        if (c.fl == 0) {
            ++zero;
            CHECK(std::string(c.name) == "SysWindowText");
        }
        CHECK((c.fl & 0xFF) == 0);
    }
    CHECK(zero == 1);
    CHECK(Colors::toFl(0xFF000001) == 0x01010100);
    CHECK(Colors::toFl(0xFF000007) == 0x00010100);
    CHECK(Colors::toFl(0xFF000009) == 0x00000100);
    CHECK(Colors::toFl(0xFF000012) == 0x00010000);
    CHECK(Colors::toFl(0xFF000017) == 0x01000000);
    CHECK(std::string(Colors::kSystemColours[26].name) == "SysGradientInactiveCaption");
}

TEST_CASE("A bad colour code prints its message and gives black", "[colors]") {
    // Results are checked after the capture: the test runner writes to the
    // standard output too.
    unsigned results[5];
    std::string printed;
    {
        StdoutCapture out;
        results[0] = Colors::toFlOrBlack(0xFF000019);
        results[1] = Colors::toFlOrBlack(0xFF00001D);
        results[2] = Colors::toFlOrBlack(0x7F000000);
        results[3] = Colors::toFlOrBlack(0x000000FF);
        results[4] = Colors::toFlOrBlack(0xFF00001C);
        printed = out.text();
    }
    CHECK(results[0] == Colors::clBlack);
    CHECK(results[1] == Colors::clBlack);
    CHECK(results[2] == Colors::clBlack);
    CHECK(results[3] == 0xFF000000);
    CHECK(results[4] == 0xD7E4F200);
    CHECK(printed ==
          "Error: bad color=FF000019, return Colors::clBlack\n"
          "Error: bad color=FF00001D, return Colors::clBlack\n"
          "Error: bad color=7F000000, return Colors::clBlack\n");
}

TEST_CASE("A colour code converts through a reference computed before", "[colors]") {
    // The reference's toolkit colour comes back when both codes meet in one
    // colour, so a caller's own (say, mapped) value survives.
    CHECK(Colors::toFlCached(0x000000FF, 0x000000FF, 0x12345600) == 0x12345600);
    CHECK(Colors::toFlCached(0xFFFFFFFF, 0xFF000008, 77) == 77);
    CHECK(Colors::toFlCached(0x0000FF00, 0x000000FF, 0x12345600) == 0x00FF0000);
    CHECK(Colors::toFlCached(0x000000FF, Colors::clNone, 0x12345600) == 0xFF000000);
    CHECK(Colors::toFlCached(0x000000FF, 0x000000FF, Colors::flNone) == 0xFF000000);
    unsigned result;
    std::string printed;
    {
        StdoutCapture out;
        result = Colors::toFlCached(0xFF00001A, 0xFFFFFFFF, 99);
        printed = out.text();
    }
    CHECK(result == 99);
    CHECK(printed == "Error: bad color=FF00001A, return Colors::clBlack\n");
}

// Label text layout: expansion, shortcut marks, wrapping, alignment,
// measuring, and symbols beside the text.
#include <catch2/catch.hpp>

#include "gui/fltk/fl_symbol_table.h"
#include "gui_test_util.h"

using namespace guitest;

namespace {

std::string expand(const char* text, int wrap = 0, double maxwidth = 0, const char** next = nullptr) {
    char* line = nullptr;
    int length = 0;
    double width = 0;
    const char* p = fl_expand_text(text, line, 0, length, width, wrap, maxwidth);
    if (next) *next = p;
    return std::string(line, size_t(length));
}

// The shortcut mode for a scope.
struct ShortcutMode {
    explicit ShortcutMode(int mode) { fl_draw_shortcut = mode; }
    ~ShortcutMode() { fl_draw_shortcut = 0; }
};

std::vector<std::string> drawnTexts(const RecordingPainter& painter) {
    std::vector<std::string> v;
    for (const PainterCall& c : painter.of("drawText")) v.push_back(c.text);
    return v;
}

// The matrix the test symbol was last drawn with.
Fl_Graphics_Driver::matrix lastSymbolMatrix;
void recordSymbol(Fl_Color) {
    lastSymbolMatrix = fl_graphics_driver->current_matrix();
}

}  // namespace

TEST_CASE("Expansion: tabs to the next multiple of 8 columns, control characters as carets", "[labels]") {
    Recording rec;
    fl_font(1, 14);
    CHECK(expand("a\tb") == "a       b");
    CHECK(expand("\tb") == "        b");
    CHECK(expand("abcdefgh\tb") == "abcdefgh        b");
    // Columns count characters, not bytes.
    CHECK(expand("\xD0\xB6\tb") == "\xD0\xB6       b");
    CHECK(expand("bell\x07!") == "bell^G!");
    CHECK(expand("del\x7F") == "del^?");
    CHECK(expand("cr\r\nnext") == "cr");
    const char* next = nullptr;
    expand("one\ntwo", 0, 0, &next);
    CHECK(std::string(next) == "two");
}

TEST_CASE("A caller's buffer ends the line where it would overflow", "[labels]") {
    Recording rec;
    fl_font(1, 14);
    char buffer[10];
    char* line = buffer;
    int length = 0;
    double width = 0;
    const char* next = fl_expand_text("abcdefghijkl", line, sizeof buffer, length, width, 0, 0);
    CHECK(line == buffer);
    CHECK(length == 6);
    CHECK(std::string(next) == "ghijkl");
}

TEST_CASE("Shortcut marks follow the mode; a doubled ampersand is one", "[labels]") {
    Recording rec;
    fl_font(1, 14);
    fl_color(FL_BLACK);
    SECTION("mode 0 draws the text unchanged") {
        fl_draw_in_box("&File && more", 0, 0, 200, 20, FL_ALIGN_LEFT);
        CHECK(drawnTexts(rec.painter) == std::vector<std::string>{"&File && more"});
    }
    SECTION("mode 1 underlines the marked character") {
        ShortcutMode mode(1);
        fl_draw_in_box("Save &As", 10, 0, 200, 20, FL_ALIGN_LEFT);
        const auto texts = drawnTexts(rec.painter);
        REQUIRE(texts == std::vector<std::string>{"Save As", "_"});
        const auto calls = rec.painter.of("drawText");
        CHECK(calls[1].ints[0] == 10 + int(fl_width("Save ")));
        CHECK(calls[1].ints[1] == calls[0].ints[1]);
        rec.painter.calls.clear();
        fl_draw_in_box("A && B", 10, 0, 200, 20, FL_ALIGN_LEFT);
        CHECK(drawnTexts(rec.painter) == std::vector<std::string>{"A & B"});
    }
    SECTION("mode 2 removes the mark without underlining") {
        ShortcutMode mode(2);
        fl_draw_in_box("&File &&", 0, 0, 200, 20, FL_ALIGN_LEFT);
        CHECK(drawnTexts(rec.painter) == std::vector<std::string>{"File &"});
    }
}

TEST_CASE("Wrapping puts a word that does not fit on the next line; a too-wide first word stays alone",
          "[labels]") {
    Recording rec;
    fl_font(1, 14);
    const double wide = fl_width("Extraordinarily");
    fl_draw_in_box("Extraordinarily long words wrap", 0, 0, int(wide / 2), 200,
                   FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_WRAP);
    const auto texts = drawnTexts(rec.painter);
    REQUIRE(texts.size() >= 3);
    CHECK(texts[0] == "Extraordinarily");
    CHECK(texts[1] == "long");
    rec.painter.calls.clear();
    fl_draw_in_box("one two three", 0, 0, int(fl_width("one two") + 1), 200, FL_ALIGN_LEFT | FL_ALIGN_WRAP);
    CHECK(drawnTexts(rec.painter) == std::vector<std::string>{"one two", "three"});
}

TEST_CASE("Lines are placed by the alignment within the box", "[labels]") {
    Recording rec;
    fl_font(1, 14);
    const int H = fl_height(), D = fl_descent();
    const int W = int(fl_width("ab") + 0.5);
    struct Case {
        Fl_Align align;
        int x, y;
    };
    const Case cases[] = {
        {FL_ALIGN_LEFT | FL_ALIGN_TOP, 10, 20 + H - D},
        {FL_ALIGN_RIGHT | FL_ALIGN_BOTTOM, 10 + 100 - W, 20 + 50 - D},
        {FL_ALIGN_CENTER, 10 + (100 - W) / 2, 20 + H + (50 - H) / 2 - D},
    };
    for (const Case& c : cases) {
        rec.painter.calls.clear();
        fl_draw_in_box("ab", 10, 20, 100, 50, c.align);
        const auto calls = rec.painter.of("drawText");
        REQUIRE(calls.size() == 1);
        INFO("align " << c.align);
        CHECK(calls[0].ints[0] == c.x);
        CHECK(calls[0].ints[1] == c.y);
    }
    rec.painter.calls.clear();
    fl_draw_in_box("a\nb", 0, 0, 100, 100, FL_ALIGN_BOTTOM);
    const auto two = rec.painter.of("drawText");
    REQUIRE(two.size() == 2);
    CHECK(two[1].ints[1] == 100 - D);
    CHECK(two[1].ints[1] - two[0].ints[1] == H);
}

TEST_CASE("Clipped drawing of labels", "[labels]") {
    Recording rec;
    fl_font(1, 14);
    fl_draw_clipped("", 0, 0, 10, 10, FL_ALIGN_CLIP, false);
    CHECK(rec.painter.calls.empty());
    fl_draw_clipped("x", 0, 0, 10, 10, FL_ALIGN_CLIP, false);
    REQUIRE(rec.painter.calls.size() == 3);
    CHECK(rec.painter.calls[1].describe().find("clip=0,0,10,10") != std::string::npos);
    rec.painter.calls.clear();
    fl_push_clip(100, 100, 10, 10);
    fl_draw_clipped("x", 0, 0, 10, 10, FL_ALIGN_INSIDE, false);
    CHECK(rec.painter.of("drawText").empty());
    fl_pop_clip();
}

TEST_CASE("Measuring: nothing for an empty text, the line height per line", "[labels]") {
    Recording rec;
    fl_font(1, 14);
    int w = 0, h = 0;
    fl_measure("", w, h);
    CHECK((w == 0 && h == 0));
    w = 0;
    fl_measure("a\nbcd", w, h);
    CHECK(h == 2 * fl_height());
    CHECK(w == int(std::ceil(fl_width("bcd"))));
    w = int(fl_width("one two") + 1);
    fl_measure("one two three", w, h);
    CHECK(h == 2 * fl_height());
    CHECK(fl_height(2, 28) > fl_height());
    CHECK(fl_size() == 14);
}

TEST_CASE("Symbols beside the text", "[labels][symbols]") {
    Recording rec;
    fl_font(1, 14);
    REQUIRE(fl_add_symbol("testsquare", recordSymbol, FL_SYMBOL_SCALED));

    SECTION("two at signs draw one as text") {
        fl_draw_with_symbols("@@x", 0, 0, 100, 20, FL_ALIGN_LEFT);
        CHECK(drawnTexts(rec.painter) == std::vector<std::string>{"@x"});
    }
    SECTION("a square smaller than 10 is enlarged around its centre") {
        lastSymbolMatrix = {};
        fl_draw_with_symbols("@testsquare", 0, 0, 6, 6, FL_ALIGN_LEFT);
        CHECK(lastSymbolMatrix.a == 5);
        CHECK(lastSymbolMatrix.d == 5);
        CHECK(lastSymbolMatrix.x == 3);
        CHECK(lastSymbolMatrix.y == 3);
        CHECK(fl_graphics_driver->matrix_depth() == 0);
    }
    SECTION("a leading symbol sits before the text, a trailing one after it") {
        fl_draw_with_symbols("@testsquare Go @testsquare", 0, 0, 200, 20, FL_ALIGN_LEFT);
        CHECK(drawnTexts(rec.painter) == std::vector<std::string>{"Go "});
        const auto text = rec.painter.of("drawText");
        CHECK(text[0].ints[0] == 20);
        CHECK(lastSymbolMatrix.x == 20 + int(fl_width("Go ") + 0.5) + 10);
    }
    SECTION("modifiers grow the square and turn it") {
        fl_draw_symbol("@+28testsquare", 20, 20, 20, 20, FL_BLACK);
        // Grown by 4 each way and turned 90 degrees: the matrix is
        // (0, -12, 12, 0) about the centre.
        CHECK(lastSymbolMatrix.x == 30);
        CHECK(lastSymbolMatrix.a == Approx(0).margin(1e-12));
        CHECK(std::fabs(lastSymbolMatrix.b) == Approx(12));
        CHECK(fl_draw_symbol("@nosuchsymbol", 0, 0, 10, 10, FL_BLACK) == 0);
    }
    SECTION("measuring adds a square per symbol") {
        int w = 0, h = 0;
        fl_measure_symbols("@testsquare ab", w, h);
        CHECK(h == fl_height());
        CHECK(w == int(std::ceil(fl_width("ab"))) + h);
    }
}

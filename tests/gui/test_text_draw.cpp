// Text in boxes (baselines, alignment, wrapping, the ellipsis rules and the
// clip), line layers batched per colour, and the small fixed glyphs; the
// text box card at pixel scale 1 and 2.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "gui/text_draw.h"
#include "gui/text_draw_lines.h"
#include "gui_test_util.h"

using namespace guitest;

namespace {

const char kTextDrawEllipsisText[] = "\xE2\x80\xA6";

struct DrawnText {
    std::string text;
    int x, y;
};

std::vector<DrawnText> drawnTextsOf(const RecordingPainter& painter) {
    std::vector<DrawnText> out;
    for (const PainterCall& c : painter.of("drawText")) out.push_back({c.text, c.ints[0], c.ints[1]});
    return out;
}

int textDrawRound(double w) {
    return int(w + 0.5);
}

}  // namespace

TEST_CASE("Text lines sit on baselines from the box and the font", "[textdraw]") {
    Recording rec;
    fl_font(0, 14);
    const int H = fl_height(), D = fl_descent();
    REQUIRE(H > 0);

    SECTION("top") {
        gui::drawText("a\nb", 10, 20, 100, 2 * H, gui::TextAlignTop | gui::TextAlignLeft);
        const auto drawn = drawnTextsOf(rec.painter);
        REQUIRE(drawn.size() == 2);
        CHECK(drawn[0].text == "a");
        CHECK(drawn[0].y == 20 + H - D);
        CHECK(drawn[1].text == "b");
        CHECK(drawn[1].y == 20 + 2 * H - D);
        CHECK(drawn[0].x == 10);
    }
    SECTION("bottom") {
        gui::drawText("a\nb\nc", 0, 0, 100, 100, gui::TextAlignBottom | gui::TextAlignLeft);
        const auto drawn = drawnTextsOf(rec.painter);
        REQUIRE(drawn.size() == 3);
        CHECK(drawn[0].y == 100 - 2 * H - D);
        CHECK(drawn[2].y == 100 - D);
    }
    SECTION("centred, an odd remainder truncated") {
        gui::drawText("a\nb", 0, 0, 100, 2 * H + 5, gui::TextAlignLeft);
        const auto drawn = drawnTextsOf(rec.painter);
        REQUIRE(drawn.size() == 2);
        CHECK(drawn[0].y == 5 / 2 + H - D);
    }
    SECTION("nothing for a null or empty text") {
        gui::drawText(nullptr, 0, 0, 100, 100, 0);
        gui::drawText("", 0, 0, 100, 100, 0);
        CHECK(rec.painter.calls.empty());
    }
}

TEST_CASE("Text lines align left, right and centre by the measured width", "[textdraw]") {
    Recording rec;
    fl_font(0, 14);
    const char* text = "Итого 12";
    const int W = textDrawRound(fl_width(text));
    struct Case {
        int flags;
        int x;
    };
    const Case cases[] = {
        {gui::TextAlignLeft, 30},
        {gui::TextAlignRight, 30 + 200 - W},
        {0, 30 + (200 - W) / 2},
    };
    for (const Case& c : cases) {
        rec.painter.calls.clear();
        gui::drawText(text, 30, 0, 200, 20, c.flags);
        const auto drawn = drawnTextsOf(rec.painter);
        REQUIRE(drawn.size() == 1);
        CHECK(drawn[0].x == c.x);
    }
}

TEST_CASE("Text wraps at blanks to the box width", "[textdraw]") {
    Recording rec;
    fl_font(0, 14);
    const int w = textDrawRound(fl_width("word word")) + 1;
    gui::drawText("word word word word word", 0, 0, w, 200, gui::TextWrap | gui::TextAlignTop | gui::TextAlignLeft);
    const auto drawn = drawnTextsOf(rec.painter);
    REQUIRE(drawn.size() == 3);
    CHECK(drawn[0].text == "word word");
    CHECK(drawn[1].text == "word word");
    CHECK(drawn[2].text == "word");
    for (const DrawnText& d : drawn) CHECK(fl_width(d.text.c_str()) <= w);
    rec.painter.calls.clear();
    // Without the flag only line feeds break.
    gui::drawText("word word word word word", 0, 0, w, 200, gui::TextAlignTop);
    CHECK(drawnTextsOf(rec.painter).size() == 1);
}

TEST_CASE("The ellipsis cuts long lines and gives way in narrow boxes", "[textdraw]") {
    Recording rec;
    fl_font(0, 14);
    const double ellipsisWidth = fl_width(kTextDrawEllipsisText);
    REQUIRE(ellipsisWidth > 1);

    SECTION("a box narrower than the ellipsis draws nothing, even for a text that fits") {
        const int w = int(ellipsisWidth) - 1;
        REQUIRE(fl_width(".") <= w);
        gui::drawText(".", 0, 0, w, 20, gui::TextAlignLeft, true);
        CHECK(drawnTextsOf(rec.painter).empty());
        // Without the ellipsis the same text shows.
        gui::drawText(".", 0, 0, w, 20, gui::TextAlignLeft, false);
        CHECK(drawnTextsOf(rec.painter).size() == 1);
    }
    SECTION("a digit that fits but not with the ellipsis becomes the ellipsis, placed by the digit's width") {
        const double digit = fl_width("1");
        const int w = int(digit + ellipsisWidth) - 1;
        REQUIRE(w >= ellipsisWidth);
        REQUIRE(digit <= w);
        gui::drawText("1", 100, 0, w, 20, 0, true);
        const auto drawn = drawnTextsOf(rec.painter);
        REQUIRE(drawn.size() == 1);
        CHECK(drawn[0].text == kTextDrawEllipsisText);
        CHECK(drawn[0].x == 100 + (w - textDrawRound(digit)) / 2);
    }
    SECTION("a long line ends in the ellipsis, fits and is never centred") {
        const char* text = "Наименование контрагента";
        const int w = 90;
        REQUIRE(fl_width(text) > w);
        for (int flags : {0, int(gui::TextAlignLeft), int(gui::TextAlignRight)}) {
            rec.painter.calls.clear();
            gui::drawText(text, 10, 0, w, 20, flags, true);
            const auto drawn = drawnTextsOf(rec.painter);
            REQUIRE(drawn.size() == 1);
            const std::string& t = drawn[0].text;
            REQUIRE(t.size() > 3);
            CHECK(t.compare(t.size() - 3, 3, kTextDrawEllipsisText) == 0);
            CHECK(std::string(text).compare(0, t.size() - 3, t, 0, t.size() - 3) == 0);
            const double cutWidth = fl_width(t.c_str());
            CHECK(cutWidth <= w);
            CHECK(drawn[0].x == (flags == gui::TextAlignRight ? 10 + w - textDrawRound(cutWidth) : 10));
        }
    }
    SECTION("a line that fits stays whole") {
        gui::drawText("12", 0, 0, 200, 20, gui::TextAlignLeft, true);
        const auto drawn = drawnTextsOf(rec.painter);
        REQUIRE(drawn.size() == 1);
        CHECK(drawn[0].text == "12");
    }
}

TEST_CASE("Text skips a clipped-away box and clips to the clip rectangle", "[textdraw]") {
    Recording rec;
    fl_font(0, 14);
    fl_push_clip(0, 0, 50, 50);
    rec.painter.calls.clear();
    gui::drawText("hidden", 100, 100, 40, 20, gui::TextSkipClipped);
    CHECK(rec.painter.calls.empty());
    // A zero-sized box is never taken as clipped away.
    gui::drawText("shown", 100, 100, 0, 20, gui::TextSkipClipped);
    CHECK(drawnTextsOf(rec.painter).size() == 1);
    fl_pop_clip();

    rec.painter.calls.clear();
    gui::drawText("clipped", 0, 0, 100, 20, gui::TextClip, false, 5, 6, 30, 10);
    const auto texts = rec.painter.of("drawText");
    REQUIRE(texts.size() == 1);
    CHECK(texts[0].clipped);
    CHECK(texts[0].clip.x == 5);
    CHECK(texts[0].clip.w == 30);
    // The clip is gone afterwards.
    REQUIRE(rec.painter.of("clearClip").size() == 1);
}

TEST_CASE("Line layers draw the last layer first, one call per layer and kind", "[textdraw][lines]") {
    Recording rec;
    gui::Lines lines;
    const int top = lines.addLayer(0xFF000000);
    const int under = lines.addLayer(0x0000FF00);
    CHECK(top == 0);
    CHECK(under == 1);
    lines.addLine(top, 0, 0, 10, 0);
    lines.addLine(top, 0, 5, 10, 5);
    lines.addCorner(under, 0, 0, 5, 0, 5, 5);
    lines.addLine(2, 1, 1, 2, 2);  // no such layer
    lines.addLine(-1, 1, 1, 2, 2);
    for (int v : {1, 1, 2, 1, 1, 2}) lines.layers[size_t(under)].triangleVertices.add(v);
    lines.draw(3, 4);

    const auto calls = rec.painter.of("drawVertices");
    REQUIRE(calls.size() == 4);
    // Layer 1: triangles, the same as points, then its lines.
    CHECK(calls[0].ints[0] == paint::ModeTriangles);
    CHECK(calls[0].ints[1] == 3);
    CHECK(calls[1].ints[0] == paint::ModePoints);
    CHECK(calls[1].ints[1] == 3);
    CHECK(calls[2].ints[0] == paint::ModeLines);
    CHECK(calls[2].ints[1] == 4);
    CHECK((calls[2].r == 0 && calls[2].g == 0 && calls[2].b == 255));
    // Layer 0 last, so it ends on top.
    CHECK(calls[3].ints[1] == 4);
    CHECK((calls[3].r == 255 && calls[3].g == 0 && calls[3].b == 0));
    for (const PainterCall& c : calls) CHECK((c.ints[2] == 3 && c.ints[3] == 4));
    // Online: drawn once, then empty.
    CHECK(lines.layers[0].lineVertices.count() == 0);
    CHECK(lines.layers[1].triangleVertices.count() == 0);
}

TEST_CASE("Line layers: rectangles, disabled layers and offline batches", "[textdraw][lines]") {
    Recording rec;
    SECTION("a one-pixel rectangle is four segments of zero length") {
        gui::Lines lines;
        const int l = lines.addLayer(0);
        lines.addRect(l, 0, 0, 1, 1);
        const std::vector<int> v(lines.layers[0].lineVertices.begin(), lines.layers[0].lineVertices.end());
        CHECK(v == std::vector<int>(16, 0));
    }
    SECTION("rectangle edges run through the border pixels") {
        gui::Lines lines;
        lines.addRect(lines.addLayer(0), 2, 3, 4, 5);
        const std::vector<int> v(lines.layers[0].lineVertices.begin(), lines.layers[0].lineVertices.end());
        CHECK(v == std::vector<int>{2, 3, 2, 7, 2, 7, 5, 7, 5, 7, 5, 3, 5, 3, 2, 3});
    }
    SECTION("a disabled layer is skipped") {
        gui::Lines lines;
        lines.addLine(lines.addLayer(0), 0, 0, 1, 1);
        lines.layers[0].enabled = false;
        lines.draw();
        CHECK(rec.painter.calls.empty());
    }
    SECTION("an offline batch keeps its geometry and refuses the one-shot draw") {
        gui::Lines lines(false);
        lines.addLine(lines.addLayer(0), 0, 0, 1, 1);
        lines.draw(10, 0);
        lines.draw(20, 0);
        const auto calls = rec.painter.of("drawVertices");
        REQUIRE(calls.size() == 2);
        CHECK(calls[1].ints[2] == 20);
        CHECK(lines.layers[0].lineVertices.count() == 4);
        CHECK_THROWS_WITH(lines.draw(), Catch::Contains("online"));
    }
}

TEST_CASE("Small glyphs sit at their fixed pixels", "[textdraw][glyphs]") {
    Recording rec;
    SECTION("check mark") {
        fl_color(FL_BLACK);
        gui::drawCheckMark(100, 200);
        const auto lines = rec.painter.of("drawLine");
        REQUIRE(lines.size() == 4);
        CHECK(lines[0].ints == std::vector<int>{106, 208, 108, 210});
        CHECK(lines[3].ints == std::vector<int>{108, 211, 112, 207});
    }
    SECTION("down chevron: nine triangles, then their points") {
        gui::drawDownChevron(0, 0);
        const auto calls = rec.painter.of("drawVertices");
        REQUIRE(calls.size() == 2);
        CHECK(calls[0].ints[0] == paint::ModeTriangles);
        CHECK(calls[0].ints[1] == 27);
        CHECK(calls[1].ints[0] == paint::ModePoints);
        const std::vector<int> first(calls[0].ints.begin() + 4, calls[0].ints.begin() + 10);
        CHECK(first == std::vector<int>{4, 7, 5, 7, 4, 8});
        const std::vector<int> tip(calls[0].ints.end() - 6, calls[0].ints.end());
        CHECK(tip == std::vector<int>{7, 10, 9, 10, 8, 12});
    }
    SECTION("right chevron centred in its box") {
        gui::drawRightChevron(10, 20, 16, 16);  // f = 17, g = 28
        const auto calls = rec.painter.of("drawVertices");
        REQUIRE(calls.size() == 2);
        const std::vector<int> first(calls[0].ints.begin() + 4, calls[0].ints.begin() + 10);
        CHECK(first == std::vector<int>{17, 24, 18, 24, 17, 25});
        const std::vector<int> tip(calls[0].ints.end() - 6, calls[0].ints.end());
        CHECK(tip == std::vector<int>{22, 28, 20, 27, 20, 29});
    }
    SECTION("asterisk near the right edge, in colour 56") {
        gui::drawAsteriskMark(0, 0, 20, 10);  // cx 15, cy 5
        const auto lines = rec.painter.of("drawLine");
        REQUIRE(lines.size() == 4);
        CHECK(lines[0].ints == std::vector<int>{13, 3, 18, 8});
        CHECK(lines[3].ints == std::vector<int>{15, 2, 15, 8});
        CHECK((lines[0].r == 0 && lines[0].g == 0 && lines[0].b == 0));
        rec.painter.calls.clear();
        gui::drawAsteriskMark(0, 0, 4, 10);  // narrow: cx at the middle
        CHECK(rec.painter.of("drawLine")[3].ints[0] == 2);
    }
    SECTION("I-beam height odd and at least 7") {
        struct Case {
            int h, top, bottom;
        };
        for (const Case& c : {Case{20, 3, 15}, Case{21, 3, 17}, Case{10, 1, 7}}) {
            rec.painter.calls.clear();
            gui::drawIBeamMark(0, 0, 20, c.h);
            const auto lines = rec.painter.of("drawLine");
            REQUIRE(lines.size() == 3);
            CHECK(lines[2].ints == std::vector<int>{15, c.top, 15, c.bottom});
        }
    }
    SECTION("gradients set the colour first") {
        gui::gradientFill(0x00FF0000, 1, 2, 3, 4);
        gui::lightGradientFill(5, 6, 7, 8);
        gui::gradientFrame(1, 1, 2, 2);
        const auto fills = rec.painter.of("fillGradientRect");
        REQUIRE(fills.size() == 2);
        CHECK((fills[0].r == 0 && fills[0].g == 255 && fills[0].b == 0));
        CHECK((fills[1].r == 240 && fills[1].g == 243 && fills[1].b == 255));
        CHECK(fills[1].ints == std::vector<int>{5, 6, 7, 8});
        CHECK(rec.painter.of("drawGradientFrame").size() == 1);
    }
}

namespace {

constexpr int kTextCardW = 320, kTextCardH = 200;

// Boxes with their outlines, texts in every alignment, cut and wrapped,
// line layers and the glyphs.
void textBoxCard() {
    fl_font(0, 13);
    struct Box {
        int x, y, w, h, flags;
        bool ellipsis;
        const char* text;
    };
    const Box boxes[] = {
        {5, 5, 100, 40, gui::TextAlignTop | gui::TextAlignLeft, false, "Сверху слева\nвторая строка"},
        {110, 5, 100, 40, 0, false, "По центру"},
        {215, 5, 100, 40, gui::TextAlignBottom | gui::TextAlignRight, false, "Снизу справа"},
        {5, 50, 100, 20, gui::TextAlignLeft, true, "Очень длинное наименование"},
        {110, 50, 100, 20, gui::TextAlignRight, true, "Очень длинное наименование"},
        {215, 50, 16, 20, 0, true, "7"},
        {236, 50, 79, 20, 0, true, "1234.56"},
        {5, 75, 150, 60, gui::TextWrap | gui::TextAlignTop | gui::TextAlignLeft, false,
         "Перенос по словам в границах ячейки таблицы"},
        {160, 75, 155, 60, gui::TextWrap | gui::TextClip, false, "Обрезка по прямоугольнику и перенос строк"},
    };
    gui::Lines grid;
    const int frame = grid.addLayer(FL_DARK3);
    for (const Box& b : boxes) {
        grid.addRect(frame, b.x, b.y, b.w, b.h);
        fl_color(FL_BLACK);
        gui::drawText(b.text, b.x, b.y, b.w, b.h, b.flags, b.ellipsis);
    }
    // Layer 0 over layer 1 where they cross.
    gui::Lines layers;
    const int red = layers.addLayer(FL_RED);
    const int blue = layers.addLayer(FL_BLUE);
    for (int i = 0; i < 5; ++i) {
        layers.addLine(red, 5 + i * 12, 140, 5 + i * 12, 190);
        layers.addLine(blue, 5, 145 + i * 10, 60, 145 + i * 10);
    }
    for (int v : {70, 150, 90, 150, 80, 170}) layers.layers[size_t(blue)].triangleVertices.add(v);
    grid.draw();
    layers.draw();
    fl_color(FL_BLACK);
    gui::drawCheckMark(100, 145);
    gui::drawDownChevron(120, 145);
    gui::drawRightChevron(140, 145, 16, 16);
    gui::drawAsteriskMark(160, 145, 20, 16);
    gui::drawIBeamMark(180, 145, 20, 16);
    gui::gradientFill(0x4080FF00, 210, 140, 50, 25);
    gui::lightGradientFill(265, 140, 50, 25);
    gui::gradientFrame(265, 140, 50, 25);
    fl_color(FL_BLACK);
    gui::drawText("градиент", 210, 170, 105, 25, 0);
}

}  // namespace

TEST_CASE("Text box card", "[textdraw][golden]") {
    for (int scale : {1, 2}) {
        Frame frame(scale);
        textBoxCard();
        const std::string png = frame.window.screenshot(0, 0, kTextCardW, kTextCardH);
        CHECK(compareGolden(goldenDir(), "text_boxes_" + std::to_string(scale), png) == "");
    }
}

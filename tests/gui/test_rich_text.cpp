// The rich-text renderer: runs from tags, font tag attributes, line breaks
// and wrapping, alignment of the lines, list icons and the dimmed look;
// the rich-text card at pixel scale 1 and 2.
#include <catch2/catch.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "gui/fltk/Enumerations.h"
#include "gui/font_table.h"
#include "gui/gui_colors.h"
#include "gui/rich_text.h"
#include "gui_test_util.h"
#include "image_list_test_util.h"
#include "image_test_util.h"

using namespace guitest;

namespace {

// A renderer over the text, in the font table's first font.
struct RichText {
    explicit RichText(const char* text) {
        GlWindow::instance();
        render.setText(adt::LongString(text));
    }
    const gui::HTMLRenderItem& run(size_t i) const { return *render.runs().at(i); }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& r : render.runs()) out.push_back(r->text);
        return out;
    }
    gui::SimpleHTMLRender render;
};

std::vector<PainterCall> textCalls(const RecordingPainter& painter) {
    return painter.of("drawText");
}

}  // namespace

TEST_CASE("isHtmlText wants a > after a <", "[rich_text]") {
    CHECK(gui::isHtmlText("a <b>c"));
    CHECK(gui::isHtmlText("<>"));
    CHECK_FALSE(gui::isHtmlText("a > b <"));
    CHECK_FALSE(gui::isHtmlText("plain"));
    CHECK_FALSE(gui::isHtmlText(nullptr));
}

TEST_CASE("Tags make runs with their styles", "[rich_text]") {
    RichText t("one <b>two</b> three");
    REQUIRE(t.render.runs().size() == 3);
    CHECK(t.texts() == std::vector<std::string>{"one ", "two", " three"});
    CHECK(t.run(0).style == 0);
    CHECK(t.run(1).style == 1);
    CHECK(t.run(1).flags == gui::HTMLRenderItem::Bold);
    CHECK(t.run(2).style == 0);

    RichText nested("<b><i>x</i></b><u>y</u><sub>z</sub>");
    REQUIRE(nested.render.runs().size() >= 3);
    std::vector<int> styles;
    for (const auto& r : nested.render.runs())
        if (!r->text.empty()) styles.push_back(r->style);
    CHECK(styles == std::vector<int>{3, 4, 0x10});

    // "<" before anything but the six letters is text, as are entities.
    RichText plain("a < b &amp; <p>");
    REQUIRE(plain.render.runs().size() == 1);
    CHECK(plain.run(0).text == "a < b &amp; <p>");
    // Closing more than was opened stays at zero.
    RichText extra("</b></b>a<b>b");
    CHECK(extra.render.runs().back()->style == 1);
}

TEST_CASE("Font tags give size, face and colours; the inner tag wins", "[rich_text]") {
    struct Case {
        const char* text;
        unsigned colour;
    };
    for (const Case& c : std::vector<Case>{{"<font color=\"#FF0000\">r</font>", 0xFF000000},
                                           {"<font color='#ff0000'>r</font>", 0xFF000000},
                                           {"<font color=\"red\">r</font>", 0xFF000000},
                                           {"<font color=\"clRed\">r</font>", 0xFF000000},
                                           {"<font color=\"aqua\">r</font>", 0x7FFFD400},
                                           {"<font color=\"lime\">r</font>", 0x32CD3200},
                                           {"<font color=\"purple\">r</font>", 0x9370D800},
                                           {"<font color=\"#00000\">r</font>", 0},
                                           {"<font color=\"black\">r</font>", 0},
                                           {"<font color=\"nosuch\">r</font>", 0}}) {
        INFO(c.text);
        RichText t(c.text);
        REQUIRE(t.render.runs().size() >= 1);
        const gui::HTMLRenderItem& r = *t.render.runs().front();
        CHECK(r.text == "r");
        CHECK(r.textColour == c.colour);
        CHECK(r.flags & gui::HTMLRenderItem::ColourGiven);
    }
    RichText sizes("<font size=3>a</font><font size=\"20\">b</font>");
    REQUIRE(sizes.render.runs().size() == 2);
    CHECK(int(sizes.run(0).size) == 12);
    CHECK(int(sizes.run(1).size) == 20);

    RichText nested("<font size=5 color=\"blue\">a<font color=\"red\" bgcolor=\"#00ff00\">b</font></font>");
    REQUIRE(nested.render.runs().size() == 2);
    CHECK(nested.run(1).textColour == 0xFF000000);
    CHECK(nested.run(1).backgroundColour == 0x00FF0000);
    CHECK(int(nested.run(1).size) == 16);
    CHECK(nested.run(0).textColour == 0x0000FF00);

    RichText face("<font face=\"DejaVu Sans\">x</font>");
    CHECK(face.run(0).face == "dejavu sans");
    CHECK(face.run(0).flags & gui::HTMLRenderItem::FaceGiven);
}

TEST_CASE("A line feed breaks the line", "[rich_text]") {
    RichText t("first\nsecond");
    CHECK(t.render.hasBreaks());
    int w = 400, h = 200;
    t.render.measure(&w, &h, gui::SimpleHTMLRender::kDefaultAlign);
    CHECK(t.render.lineCount() == 2);
    const int lh = t.render.lineHeight();
    REQUIRE(lh > 0);
    CHECK(h == int(std::ceil(lh * 1.1 * 2)));
    RichText one("first");
    int w1 = 400, h1 = 200;
    one.render.measure(&w1, &h1, gui::SimpleHTMLRender::kDefaultAlign);
    CHECK(h1 == int(std::ceil(one.render.lineHeight() * 1.1)));
    CHECK(w1 == int(std::lround(fl_width("first"))));
}

TEST_CASE("Words are cut at the box edge, or wrapped after a blank", "[rich_text]") {
    RichText t("alpha beta");
    const int alpha = int(std::lround(fl_width("alpha")));
    int w = alpha + 3, h = 100;
    t.render.measure(&w, &h, gui::SimpleHTMLRender::kDefaultAlign);
    REQUIRE(t.render.placed().size() == 1);
    CHECK(t.render.placed()[0].visibleLength < int(std::string("alpha beta").size()));
    CHECK(t.render.lineCount() == 1);

    w = alpha + 3;
    h = 100;
    t.render.measure(&w, &h, gui::SimpleHTMLRender::kDefaultAlign | gui::SimpleHTMLRender::kAlignWrap);
    REQUIRE(t.render.placed().size() == 2);
    CHECK(t.render.placed()[0].text == "alpha");
    CHECK(t.render.placed()[1].text == "beta");
    CHECK(t.render.placed()[1].line == 1);
    CHECK(t.render.lineCount() == 2);
    // A wider box joins them again: the runs themselves were not split.
    w = 1000;
    t.render.measure(&w, &h, gui::SimpleHTMLRender::kDefaultAlign | gui::SimpleHTMLRender::kAlignWrap);
    CHECK(t.render.lineCount() == 1);
    CHECK(t.render.placed()[0].text == "alpha beta");
}

TEST_CASE("Lines are aligned in the box and drawn in their colours", "[rich_text]") {
    RichText t("<b>ab</b><font color=\"black\">cd</font>");
    Recording rec;
    SECTION("the renderer's colour stands in for black") {
        t.render.setFont(0, 0, 0x0000FF00);
        t.render.draw(10, 20, 300, 100, gui::SimpleHTMLRender::kDefaultAlign, false);
        const auto calls = textCalls(rec.painter);
        REQUIRE(calls.size() == 2);
        CHECK(calls[1].text == "cd");
        CHECK(int(calls[1].b) == 255);
        CHECK(calls[0].ints[0] == 10);
    }
    SECTION("no renderer colour: black; right alignment; inactive") {
        t.render.setFont(0, 0, Colors::flNone);
        t.render.draw(10, 20, 300, 100, gui::SimpleHTMLRender::kAlignRight | gui::SimpleHTMLRender::kAlignTop,
                      true);
        const auto calls = textCalls(rec.painter);
        REQUIRE(calls.size() == 2);
        CHECK(calls[0].ints[0] == 10 + 300 - t.render.textWidth());
        // Black averaged with the background at 0.33.
        CHECK(int(calls[1].r) > 100);
    }
    SECTION("negative arguments draw nothing") {
        t.render.draw(-1, 0, 10, 10, 0, false);
        CHECK(rec.painter.calls.empty());
    }
}

TEST_CASE("List icons are runs of their own", "[rich_text]") {
    RichText t("<img src=\"icon5012\">after<img src='42'>");
    REQUIRE(t.render.runs().size() >= 2);
    CHECK(t.run(0).flags & gui::HTMLRenderItem::ListIcon);
    // The first four characters after an "i" are skipped.
    CHECK(t.run(0).iconId == 5012);
    CHECK(t.run(1).text == "after");
    CHECK(t.render.runs().back()->iconId == 42);
    RichText open("x<img src=7 and no end");
    CHECK(open.render.runs().back()->iconId == 7);

    ImageListScope scope;
    ImageListScope::addCollectionIcon(5012, solidIco({{16, 0xFFFF0000}}), "");
    ImageRecordingPainter painter;
    paint::ActivePainterScope active(&painter);
    t.render.draw(0, 0, 300, 40, gui::SimpleHTMLRender::kDefaultAlign, false);
    CHECK(painter.images.size() == 1);
}

namespace {

struct RichCardEntry {
    const char* text;
    int x, y, w, h, align;
    bool inactive;
};

void drawRichCard() {
    using R = gui::SimpleHTMLRender;
    const int wrap = R::kAlignWrap;
    const RichCardEntry entries[] = {
        {"Plain, <b>bold</b>, <i>italic</i>, <u>underlined</u>", 4, 4, 300, 20, R::kDefaultAlign, false},
        {"<font color=\"red\">red</font> <font color=\"#0000FF\">blue</font> "
         "<font color=\"green\" bgcolor=\"yellow\">on yellow</font>",
         4, 26, 300, 20, R::kDefaultAlign, false},
        {"<font size=1>small</font> <font size=4>larger</font> <font size=\"18\">18</font>", 4, 48, 300, 40,
         R::kDefaultAlign, false},
        {"Первая строка\nвторая <b>строка</b>", 4, 92, 300, 40, R::kDefaultAlign, false},
        {"A long caption that wraps after a blank when the box is narrow", 4, 136, 140, 60,
         R::kDefaultAlign | wrap, false},
        {"centred", 160, 136, 140, 28, R::kAlignInside, false},
        {"right", 160, 166, 140, 28, R::kAlignRight | R::kAlignBottom, false},
        {"<img src=\"2\">list icon <img src=\"icon0010\">two", 4, 200, 300, 20, R::kDefaultAlign, false},
        {"Inactive <font color=\"red\" bgcolor=\"aqua\">look</font>", 4, 222, 300, 20, R::kDefaultAlign, true},
    };
    for (const RichCardEntry& e : entries) {
        fl_color(0xDDDDDD00);
        fl_rect(e.x, e.y, e.w, e.h);
        gui::SimpleHTMLRender render;
        render.setText(adt::LongString(e.text));
        render.draw(e.x, e.y, e.w, e.h, e.align, e.inactive);
    }
}

}  // namespace

TEST_CASE("Golden: the rich-text card", "[rich_text][golden]") {
    for (int scale : {1, 2}) {
        ImageListScope scope;
        Frame frame(scale);
        Fl::pixel_scale = scale;
        drawRichCard();
        const std::string png = frame.window.screenshot(0, 0, 310, 246);
        CHECK(compareGolden(goldenDir(), "rich_text_" + std::to_string(scale), png) == "");
    }
}

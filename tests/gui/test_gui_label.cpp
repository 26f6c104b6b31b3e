// The library's label: line measurement and preferred size, auto-size
// under docking kinds, layouts and limits, what it draws, and golden
// sheets of plain, wrapped and rich labels and icons beside the text.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "gui/gui_label.h"
#include "gui/layout_grid.h"
#include "gui/layout_horz.h"
#include "gui/paint/paint_font.h"
#include "gui_test_util.h"
#include "image_list_test_util.h"
#include "layout_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;
using namespace layouttest;

namespace {

constexpr Fl_Font kLabelFace = 0;
constexpr int kLabelSize = 14;

int textWidth(const char* text) {
    fl_font(kLabelFace, kLabelSize);
    return int(fl_width(text));
}

// An auto-size label of the test font.
std::unique_ptr<gui::Label> autoLabel(const char* text) {
    auto label = std::make_unique<gui::Label>(text);
    label->labelfont(kLabelFace);
    label->labelsize(kLabelSize);
    label->setLabelFlags(gui::Label::kAutoSize);
    return label;
}

// A label style with paddings of its own.
adt::SharedPtr<gui::LabelStyle> paddedStyle(int left, int top, int right, int bottom) {
    adt::SharedPtr<gui::LabelStyle> style(new gui::LabelStyle(gui::LabelStyle::instance()));
    style->_paddingLeft = left;
    style->_paddingTop = top;
    style->_paddingRight = right;
    style->_paddingBottom = bottom;
    return style;
}

}  // namespace

TEST_CASE("Auto-size counts and measures the lines of plain text", "[gui-label]") {
    Recording rec;
    ToolkitState state;
    struct Case {
        const char* text;
        int lineCount;
        int maxLineWidth;
        int preferredText;  // preferred width less the insets
    } cases[] = {
        {"Одна строка", 1, 0, textWidth("Одна строка")},
        {"a\nlonger", 2, textWidth("longer"), textWidth("longer")},
        {"wide line\nb", 2, textWidth("wide line"), textWidth("wide line")},
        {"a\n", 2, textWidth("a"), textWidth("a")},
        {"", 1, 0, 0},
        // A lead byte announcing more bytes than are left ends the walk.
        {"x\n\xF0", 2, -1, -1},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        auto label = autoLabel(c.text);
        label->setStyle(paddedStyle(3, 1, 4, 2));
        label->layout();
        CHECK(label->lineCount() == c.lineCount);
        if (c.maxLineWidth < 0) continue;
        CHECK(label->maxLineWidth() == c.maxLineWidth);
        CHECK(label->lineHeight() == fl_height(kLabelFace, kLabelSize) + 2);
        CHECK(label->calcWidth() == 7 + c.preferredText);
        CHECK(label->w() == 7 + c.preferredText);
        CHECK(label->preferred_w() == label->w());
    }
}

namespace {

// A face 16 pixels high, 7 pixels a byte.
class SixteenPixelFont : public Font {
public:
    SixteenPixelFont() {
        _name = "sixteen";
        _size = 13;
        _pixelSize = 13;
        _ascent = 12;
        _descent = 4;
        _height = 16;
    }
    uint32_t hashCode() const override { return 16; }
    SDL_Surface* renderText(const char*, uint8_t, uint8_t, uint8_t, uint8_t, int, double, bool, int, int) override {
        return nullptr;
    }
    int textWidth(const char*, int length, double factor) override { return int(7 * length * factor); }
    double textWidthShaped(const char* text, int length) override { return textWidth(text, length, 1.0); }
};

// Puts the 16-pixel face in place of every font while it lives.
class SixteenPixelFonts : public FontTable {
public:
    SixteenPixelFonts() : _saved(Font::table()) { Font::installTable(this); }
    ~SixteenPixelFonts() override {
        Font::installTable(_saved);
        // The driver may still hold the face of this table: a size no test
        // uses makes it look the font up again.
        fl_font(0, 99);
        fl_font(0, kLabelSize);
    }
    Font* fromIndex(int) override { return &_font; }
    Font* obtain(const char*, int, int) override { return &_font; }
    Font* obtainPixels(const char*, double, int) override { return &_font; }

private:
    FontTable* _saved;
    SixteenPixelFont _font;
};

}  // namespace

TEST_CASE("Three 16-pixel lines prefer the insets plus 57", "[gui-label]") {
    Recording rec;
    ToolkitState state;
    SixteenPixelFonts fonts;
    gui::Label label("one\ntwo\nthree");
    label.labelfont(1);
    label.labelsize(13);
    label.setPadding(0, 3);
    label.setLabelFlags(gui::Label::kAutoSize);
    label.layout();
    REQUIRE(label.lineHeight() == 18);
    // 3 x 18 + 0.1 x 18 x 2 = 57.6, truncated.
    CHECK(label.calcHeight() == 6 + 57);
    CHECK(label.h() == 6 + 57);
    CHECK(label.w() == 5 * 7);
}

TEST_CASE("Before measuring and for rich text the height is one font line", "[gui-label]") {
    Recording rec;
    ToolkitState state;
    gui::Label label("a\nb");
    label.labelsize(kLabelSize);
    label.setPadding(1, 2);
    CHECK(label.calcHeight() == fl_height(kLabelFace, kLabelSize) + 4);
    label.setRichText(true);
    label.setLabelFlags(gui::Label::kAutoSize | gui::Label::kRichText);
    label.layout();
    CHECK(label.calcHeight() == fl_height(kLabelFace, kLabelSize) + 4);
}

TEST_CASE("Auto-size follows the docking kind", "[gui-label]") {
    Recording rec;
    ToolkitState state;
    const int textW = textWidth("Подпись");
    const int textH = fl_height(kLabelFace, kLabelSize) + 2;
    struct Case {
        uint32_t kind;
        int w, h;
    } cases[] = {
        {gui::WIDGET_ALIGN_NONE, textW, textH},  {gui::WIDGET_ALIGN_LEFT, textW, 50},
        {gui::WIDGET_ALIGN_RIGHT, textW, 50},    {gui::WIDGET_ALIGN_TOP, 90, textH},
        {gui::WIDGET_ALIGN_BOTTOM, 90, textH},   {gui::WIDGET_ALIGN_CLIENT, 90, 50},
        {gui::WIDGET_ALIGN_CENTER, 90, 50},      {gui::WIDGET_ALIGN_MASK, textW, textH},
    };
    for (const Case& c : cases) {
        CAPTURE(c.kind >> 29);
        auto label = autoLabel("Подпись");
        label->resize(5, 6, 90, 50);
        label->setWidgetAlign(c.kind);
        label->layout();
        CHECK(layoutRectText(layoutRectOf(*label)) == layoutRectText({5, 6, c.w, c.h}));
    }
}

TEST_CASE("Auto-size leaves to a layout the sizes the label fills", "[gui-label]") {
    Recording rec;
    ToolkitState state;
    auto* grid = new gui::GridLayout;
    grid->setGrid(1, 2, 0, 0);
    grid->setColumnStretch(0);
    LayoutGroup g(grid, 0, 0, 200, 40);
    gui::Label* filling = autoLabel("Ширина сетки").release();
    g.add(filling);
    gui::Alignable::newAlignInfo(*filling)->hSizing = 1;
    gui::Label* own = autoLabel("Своя").release();
    g.add(own);
    gui::Alignable::newAlignInfo(*own);
    CHECK(framesToSettle(g) <= 3);
    const int textH = fl_height(kLabelFace, kLabelSize) + 2;
    CHECK(layoutRectText(layoutRectOf(*filling)) == layoutRectText({0, 0, 200, textH}));
    CHECK(layoutRectText(layoutRectOf(*own)) == layoutRectText({0, textH, textWidth("Своя"), textH}));
    CHECK(own->preferred_w() == textWidth("Своя"));
}

TEST_CASE("Flows of auto-size labels in a grid settle within three frames", "[gui-label][layout-frames]") {
    Recording rec;
    ToolkitState state;
    auto* grid = new gui::GridLayout;
    grid->setGrid(1, 2, 0, 0);
    grid->setColumnStretch(0);
    grid->rowSpacing = 2;
    LayoutGroup root(grid, 0, 0, 160, 30);
    auto* flow = new gui::HorzLayout;
    flow->columnSpacing = 4;
    LayoutGroup& line = root.addGroup(flow, 10, 10);
    line.place().hSizing = 1;
    const char* words[] = {"Первое", "второе", "третье слово"};
    for (const char* w : words) line.add(autoLabel(w).release());
    gui::Label* below = autoLabel("Ниже").release();
    root.add(below);

    CHECK(framesToSettle(root) <= 3);
    const int textH = fl_height(kLabelFace, kLabelSize) + 2;
    const int first = textWidth(words[0]), second = textWidth(words[1]), third = textWidth(words[2]);
    CHECK(layoutRectText(layoutRectOf(*line.child(0))) == layoutRectText({0, 0, first, textH}));
    CHECK(layoutRectText(layoutRectOf(*line.child(1))) == layoutRectText({first + 4, 0, second, textH}));
    // The third word does not fit beside them in 160 pixels.
    REQUIRE(first + second + third + 8 >= 160);
    CHECK(layoutRectText(layoutRectOf(*line.child(2))) == layoutRectText({0, textH, third, textH}));
    CHECK(layoutRectText(layoutRectOf(line)) == layoutRectText({0, 0, 160, 2 * textH}));
    CHECK(layoutRectText(layoutRectOf(*below)) == layoutRectText({0, 2 * textH + 2, textWidth("Ниже"), textH}));
}

TEST_CASE("A right-aligned auto-size label without icon outside a layout grows left", "[gui-label]") {
    Recording rec;
    ToolkitState state;
    const int textW = textWidth("Справа");
    struct Case {
        Fl_Align align;
        int imageId;
        int x;
    } cases[] = {
        {FL_ALIGN_INSIDE | FL_ALIGN_RIGHT, 0, 100 + 10 - textW},
        {FL_ALIGN_INSIDE | FL_ALIGN_LEFT, 0, 100},
        {FL_ALIGN_INSIDE | FL_ALIGN_RIGHT, 7, 100},
    };
    for (const Case& c : cases) {
        CAPTURE(c.align, c.imageId);
        auto label = autoLabel("Справа");
        label->align(c.align);
        label->setImage(c.imageId, 0);
        label->resize(100, 5, 10, 20);
        label->layout();
        CHECK(label->x() == c.x);
        CHECK(label->w() == textW + (c.imageId ? 16 + 3 : 0));
    }
}

TEST_CASE("Keeping a zero size gives an empty label no width", "[gui-label]") {
    Recording rec;
    ToolkitState state;
    for (bool keep : {false, true}) {
        CAPTURE(keep);
        auto label = autoLabel("");
        label->setLabelFlags(uint8_t(gui::Label::kAutoSize | (keep ? gui::Label::kKeepZeroSize : 0)));
        label->layout();
        CHECK(label->w() == (keep ? 0 : 120));
        // One measured line: the font line and the 2 pixels of a line.
        CHECK(label->h() == fl_height(kLabelFace, kLabelSize) + 2);
    }
}

TEST_CASE("Auto-size limits bound the fitted size", "[gui-label]") {
    Recording rec;
    ToolkitState state;
    class LimitedLabel : public gui::Label {
    public:
        using gui::Label::Label;
        int limits[4] = {};
        void autoSizeLimits(int& minW, int& minH, int& maxW, int& maxH) override {
            minW = limits[0];
            minH = limits[1];
            maxW = limits[2];
            maxH = limits[3];
        }
    };
    const int textW = textWidth("Ограничения");
    const int textH = fl_height(kLabelFace, kLabelSize) + 2;
    struct Case {
        int limits[4];
        int w, h;
    } cases[] = {
        {{200, 0, 0, 0}, 200, textH},
        {{0, 0, 30, 0}, 30, textH},
        {{0, 40, 0, 0}, textW, 40},
        {{0, 0, 0, 5}, textW, 5},
        // The current size counts as a candidate too.
        {{1, 0, 0, 0}, std::max(textW, 60), std::max(textH, 8)},
    };
    for (const Case& c : cases) {
        CAPTURE(c.limits[0], c.limits[1], c.limits[2], c.limits[3]);
        LimitedLabel label("Ограничения");
        label.labelsize(kLabelSize);
        label.setLabelFlags(gui::Label::kAutoSize);
        std::copy(c.limits, c.limits + 4, label.limits);
        label.resize(0, 0, c.limits[0] == 1 ? 60 : 10, c.limits[0] == 1 ? 8 : 4);
        label.layout();
        CHECK(label.w() == c.w);
        CHECK(label.h() == c.h);
    }
}

TEST_CASE("Rich and wrapped labels size to their laid-out text", "[gui-label]") {
    Recording rec;
    ToolkitState state;
    SECTION("rich text measures without its tags") {
        const char* text = "<b>Жирный</b> и <i>курсив</i>";
        auto label = autoLabel(text);
        label->setRichText(true);
        label->layout();
        CHECK(label->w() == label->render().textWidth());
        CHECK(label->w() > 0);
        CHECK(label->w() < textWidth(text));
    }
    SECTION("wrapped plain text takes as many lines as the width allows") {
        auto label = autoLabel("слово слово слово слово");
        label->align(gui::Label::kDefaultAlign | FL_ALIGN_WRAP);
        label->resize(0, 0, textWidth("слово слово") + 2, 10);
        label->layout();
        CHECK(label->h() == 2 * fl_height(kLabelFace, kLabelSize));
        CHECK(label->w() <= textWidth("слово слово") + 2);
    }
}

TEST_CASE("A label with unset edge and colour draws only its text", "[gui-label]") {
    Recording rec;
    ToolkitState state;
    struct Case {
        uint32_t colour;
        uint32_t edge;
        size_t rects, fills;
    } cases[] = {
        {gui::Colors::clNone, gui::Colors::clNone, 0, 0},
        {FL_BACKGROUND_COLOR, gui::Colors::clNone, 0, 1},
        {gui::Colors::clNone, 0x33669900, 1, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.colour, c.edge);
        gui::Label label("Текст");
        label.resize(4, 4, 80, 20);
        label.color(c.colour);
        auto style = paddedStyle(0, 0, 0, 0);
        style->_edgeColor = c.edge;
        label.setStyle(style);
        rec.painter.calls.clear();
        static_cast<Fl_Widget&>(label).draw();
        CHECK(rec.painter.of("drawRect").size() + rec.painter.of("drawLoop").size() == c.rects);
        CHECK(rec.painter.of("fillRect").size() == c.fills);
        CHECK_FALSE(rec.painter.of("drawText").empty());
    }
}

namespace {

const int kLabelSheetW = 300;
const int kLabelSheetH = 176;
constexpr int kSheetIconId = 880001;

// The golden sheet: plain, framed, wrapped, rich and inactive labels and
// icons beside the first and the last line of a text.
struct LabelSheet {
    ToolkitState state;
    std::unique_ptr<Fl_Group> root;

    gui::Label* add(const char* text, int x, int y, int w, int h) {
        auto* label = new gui::Label(text);
        label->labelfont(kLabelFace);
        label->labelsize(12);
        label->resize(x, y, w, h);
        root->add(*label);
        return label;
    }

    LabelSheet() {
        root = std::make_unique<Fl_Group>(0, 0, kLabelSheetW, kLabelSheetH);
        root->type(FL_WINDOW);
        root->box(FL_FLAT_BOX);
        root->color(FL_WHITE);
        root->end();

        add("Простая подпись", 6, 6, 130, 18)->color(gui::Colors::clNone);
        gui::Label* framed = add("В рамке на фоне", 6, 28, 130, 24);
        framed->color(0xFFF2CC00);
        auto style = paddedStyle(4, 3, 4, 3);
        style->_edgeColor = 0x6FA8DC00;
        framed->setStyle(style);
        gui::Label* wrapped = add("Длинный текст переносится по словам", 6, 56, 140, 64);
        wrapped->align(gui::Label::kDefaultAlign | FL_ALIGN_WRAP);
        wrapped->color(0xEAF1DD00);
        gui::Label* rich = add("<b>Жирный</b>, <i>курсив</i> и <font color=\"red\">красный</font>", 6, 124, 180, 20);
        rich->setRichText(true);
        rich->color(gui::Colors::clNone);
        gui::Label* inactive = add("Неактивная", 6, 150, 130, 20);
        inactive->deactivate();

        gui::Label* top = add("Значок\nпри тексте\nсверху", 160, 6, 130, 70);
        top->align(FL_ALIGN_INSIDE | FL_ALIGN_TOP | FL_ALIGN_LEFT);
        top->setImage(kSheetIconId, gui::ImageSize16);
        top->color(0xDDE8F500);
        gui::Label* bottom = add("Значок\nпри тексте\nснизу", 160, 84, 130, 70);
        bottom->align(FL_ALIGN_INSIDE | FL_ALIGN_BOTTOM | FL_ALIGN_LEFT);
        bottom->setImage(kSheetIconId, gui::ImageSize16);
        bottom->color(0xDDE8F500);
    }

    void draw() {
        root->clear_damage(FL_DAMAGE_ALL);
        root->draw();
    }
};

}  // namespace

TEST_CASE("Label sheet: plain, framed, wrapped, rich, inactive and icons", "[golden][gui-label]") {
    ImageListScope icons;
    ImageListScope::addCollectionIcon(kSheetIconId, solidIco({{16, 0xFF3C78D8}, {32, 0xFF3C78D8}}), "");
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        LabelSheet sheet;
        sheet.draw();
        const std::string png = frame.window.screenshot(0, 0, kLabelSheetW, kLabelSheetH);
        CHECK(compareGolden(goldenDir(), "label_sheet_" + std::to_string(scale), png) == "");
    }
}

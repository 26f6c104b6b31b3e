// The symbol table and the standard symbols, the matrix helpers, label
// types and the widget's label drawing; the golden sheet of every symbol.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "gui/fltk/Fl_Box.h"
#include "gui/fltk/fl_labeltype.h"
#include "gui/fltk/fl_symbol_table.h"
#include "gui_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

const char* const kStandardSymbolNames[] = {
    "",        "->",      ">",      ">>",       ">|",         "|>",        ">[]",     "<-",     "<",    "<<",
    "|<",      "[]<",     "<|",     "<->",      "-->",        "+",         "->|",     "arrow",  "returnarrow",
    "square",  "circle",  "line",   "plus",     "menu",       "UpArrow",   "DnArrow", "||",     "search",
    "FLTK",    "filenew", "fileopen", "filesave", "filesaveas", "fileprint", "refresh", "reload", "undo", "redo",
};

// Puts the symbol table back as it was when the scope began.
class SymbolTableScope {
public:
    SymbolTableScope() : _saved(fl_symbol_table_state()) {}
    SymbolTableScope(const SymbolTableScope&) = delete;
    SymbolTableScope& operator=(const SymbolTableScope&) = delete;
    ~SymbolTableScope() { fl_symbol_table_restore(_saved); }

private:
    Fl_Symbol_Table_State _saved;
};

void drawNothingSymbol(Fl_Color) {}

// The points of a recorded vertex call (after mode, count, dx, dy).
std::vector<int> vertexPoints(const PainterCall& call) {
    return std::vector<int>(call.ints.begin() + 4, call.ints.end());
}

// The label drawing of a box, as the painter saw it.
std::string labelLog(Fl_Box& box) {
    Recording rec;
    box.draw_label();
    return rec.painter.log();
}

}  // namespace

TEST_CASE("The symbol table: 211 slots, the name hash and its step", "[symbols]") {
    SymbolTableScope keep;
    Fl_Symbol_Table_State empty;
    empty.standard = true;  // no standard symbols: slots as the hash gives them
    fl_symbol_table_restore(empty);
    CHECK(fl_symbol_slot("->") == (31 * '-' + '>') % 211);
    CHECK(fl_symbol_slot(">[]") == (71 * '>' + 31 * '[' + ']') % 211);
    CHECK(fl_symbol_slot("A") == 'A');
    CHECK(fl_symbol_slot("") == 0);
    // "A\xCD" hashes to 65 as "A" does; its step is (17*65 - 51)*3 mod 211.
    CHECK(fl_symbol_slot("A\xCD") == 65);
    REQUIRE(fl_add_symbol("A", drawNothingSymbol, FL_SYMBOL_SCALED));
    CHECK(fl_symbol_slot("A\xCD") == (65 + (17 * 65 - 51) * 3 % 211) % 211);
    CHECK(fl_symbol_slot("A") == 65);
    CHECK(fl_find_symbol("A\xCD") == nullptr);
    CHECK(fl_symbol_table_state().entries == 1);
    // A second addition replaces and is counted again.
    REQUIRE(fl_add_symbol("A", nullptr, FL_SYMBOL_RETURN_ARROW));
    CHECK(fl_symbol_table_state().entries == 2);
    CHECK(fl_find_symbol("A")->kind == FL_SYMBOL_RETURN_ARROW);
}

TEST_CASE("The 38 standard symbols come first; the 107th addition is refused", "[symbols]") {
    SymbolTableScope keep;
    fl_symbol_table_restore(Fl_Symbol_Table_State{});
    CHECK(fl_find_symbol("->") != nullptr);  // a lookup registers them
    CHECK(fl_symbol_table_state().entries == 38);
    for (const char* name : kStandardSymbolNames) {
        INFO('"' << name << '"');
        const Fl_Symbol* s = fl_find_symbol(name);
        REQUIRE(s);
        CHECK(std::string(s->name) == name);
        if (std::string(name) == "returnarrow") {
            CHECK(s->kind == FL_SYMBOL_RETURN_ARROW);
            CHECK(s->drawit == nullptr);
        } else {
            CHECK(s->kind == FL_SYMBOL_SCALED);
            CHECK(s->drawit != nullptr);
        }
    }
    CHECK(fl_find_symbol("")->drawit == fl_find_symbol("->")->drawit);
    CHECK(fl_find_symbol("arrow")->drawit == fl_find_symbol("-->")->drawit);
    CHECK(fl_find_symbol("plus")->drawit == fl_find_symbol("+")->drawit);

    static std::vector<std::string> names;
    names.clear();
    names.reserve(69);
    for (int i = 0; i < 69; ++i) names.push_back("extra" + std::to_string(i));
    for (int i = 0; i < 68; ++i) {
        INFO(i);
        REQUIRE(fl_add_symbol(names[size_t(i)].c_str(), drawNothingSymbol, FL_SYMBOL_SCALED) == 1);
    }
    CHECK(fl_add_symbol(names[68].c_str(), drawNothingSymbol, FL_SYMBOL_SCALED) == 0);
    CHECK(fl_find_symbol(names[68].c_str()) == nullptr);
    CHECK(fl_find_symbol("extra67") != nullptr);
}

TEST_CASE("The right arrow exactly as given; the left forms turned half round", "[symbols]") {
    Recording rec;
    const Fl_Color colour = FL_DARK_GREEN;
    const auto drawAt = [&](const char* name) {
        rec.painter.calls.clear();
        fl_push_matrix();
        fl_translate(50, 50);
        fl_scale(50, 50);
        fl_find_symbol(name)->drawit(colour);
        fl_pop_matrix();
    };
    uchar r, g, b, dr, dg, db;
    Fl::get_color(colour, r, g, b);
    Fl::get_color(fl_color_average(colour, FL_BLACK, 0.67f), dr, dg, db);

    drawAt("->");
    auto calls = rec.painter.of("drawVertices");
    REQUIRE(calls.size() == 3);
    // The bar (two triangles of its quad), then the head, then the outline.
    CHECK(vertexPoints(calls[0]) == std::vector<int>{10, 30, 10, 70, 50, 70, 10, 30, 50, 70, 50, 30});
    CHECK(calls[0].r == r);
    CHECK(calls[0].g == g);
    const std::vector<int> outline = vertexPoints(calls[2]);
    CHECK(calls[2].ints[0] == paint::ModeLineLoop);
    CHECK(outline == std::vector<int>{10, 30, 10, 70, 50, 70, 50, 90, 90, 50, 50, 10, 50, 30, 10, 30});
    CHECK(calls[2].r == dr);
    CHECK(calls[2].g == dg);
    CHECK(calls[2].b == db);

    drawAt("<-");
    calls = rec.painter.of("drawVertices");
    REQUIRE(calls.size() == 3);
    CHECK(vertexPoints(calls[2]) == std::vector<int>{90, 70, 90, 30, 50, 30, 50, 10, 10, 50, 50, 90, 50, 70, 90, 70});
    CHECK(fl_graphics_driver->matrix_depth() == 0);
}

TEST_CASE("Matrix helpers: quarter turns exact, scaling and translation", "[symbols]") {
    Recording rec;
    struct Case {
        double degrees;
        double a, b, c, d;
    };
    const Case cases[] = {
        {90, 0, -1, 1, 0}, {180, -1, 0, 0, -1}, {270, 0, 1, -1, 0}, {-90, 0, 1, -1, 0}, {0, 1, 0, 0, 1},
    };
    for (const Case& t : cases) {
        INFO(t.degrees);
        fl_push_matrix();
        fl_rotate(t.degrees);
        const auto& m = fl_graphics_driver->current_matrix();
        CHECK(m.a == t.a);
        CHECK(m.b == t.b);
        CHECK(m.c == t.c);
        CHECK(m.d == t.d);
        fl_pop_matrix();
    }
    fl_push_matrix();
    fl_rotate(30);
    CHECK(fl_graphics_driver->current_matrix().a == Approx(std::cos(M_PI / 6)));
    CHECK(fl_graphics_driver->current_matrix().b == Approx(-0.5));
    fl_pop_matrix();
    fl_push_matrix();
    fl_translate(10, 20);
    fl_scale(2, 3);
    fl_translate(1, 1);
    const auto& m = fl_graphics_driver->current_matrix();
    CHECK(m.a == 2);
    CHECK(m.d == 3);
    CHECK(m.x == 12);
    CHECK(m.y == 23);
    fl_pop_matrix();
}

TEST_CASE("Label types: 0, 2, 3 and 4 draw the normal label, 1 nothing", "[symbols][labeltype]") {
    ToolkitState guard;
    Fl_Box box(FL_NO_BOX, 10, 10, 100, 30, "Text");
    box.labelfont(1);
    box.labelsize(14);
    const std::string normal = labelLog(box);
    CHECK(normal.find("drawText") != std::string::npos);
    for (int type : {2, 3, 4}) {
        box.labeltype(type);
        INFO(type);
        CHECK(labelLog(box) == normal);
    }
    for (int type : {1, 5, 15, 16, 200}) {
        box.labeltype(type);
        INFO(type);
        CHECK(labelLog(box).empty());
    }
    SECTION("another drawer is called as it is, symbol labels too") {
        static int calls = 0;
        calls = 0;
        Fl_Label_Draw_F* const saved = fl_labeltype_drawer(7);
        fl_set_labeltype(7, [](const Fl_Label*, int, int, int, int, Fl_Align) { ++calls; });
        box.labeltype(7);
        box.symbol_label(1);
        labelLog(box);
        fl_set_labeltype(7, saved);
        CHECK(calls == 1);
    }
}

TEST_CASE("The widget's label: outside labels skipped, inactive colour, shortcut marks, symbols",
          "[symbols][labeltype]") {
    ToolkitState guard;
    Fl_Box box(FL_DOWN_BOX, 10, 10, 100, 30, "Save &As");
    box.labelfont(1);
    box.labelsize(14);
    SECTION("aligned outside: not drawn by the widget") {
        box.align(FL_ALIGN_LEFT);
        CHECK(labelLog(box).empty());
        box.align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
        CHECK_FALSE(labelLog(box).empty());
    }
    SECTION("inactive: blended a third towards the background") {
        box.labelcolor(FL_BLACK);
        box.deactivate();
        Recording rec;
        box.draw_label();
        const auto text = rec.painter.of("drawText");
        REQUIRE(text.size() == 1);
        uchar r, g, b;
        Fl::get_color(fl_color_average(FL_BLACK, FL_BACKGROUND_COLOR, 0.33f), r, g, b);
        CHECK(text[0].r == r);
        CHECK(text[0].g == g);
        CHECK(text[0].b == b);
    }
    SECTION("the shortcut flag underlines for this drawing only") {
        box.set_flag(Fl_Widget::SHORTCUT_LABEL);
        Recording rec;
        box.draw_label();
        std::vector<std::string> texts;
        for (const PainterCall& c : rec.painter.of("drawText")) texts.push_back(c.text);
        CHECK(texts == std::vector<std::string>{"Save As", "_"});
        CHECK(fl_draw_shortcut == 0);
    }
    SECTION("symbol labels draw their symbols; others show the text") {
        box.label("@-> Next");
        box.symbol_label(1);
        Recording rec;
        box.draw_label();
        CHECK(rec.painter.of("drawVertices").size() == 3);
        REQUIRE(rec.painter.of("drawText").size() == 1);
        CHECK(rec.painter.of("drawText")[0].text == "Next");
    }
}

namespace {

const int kSymbolSheetW = 480;
const int kSymbolSheetH = 200;

void symbolSheet() {
    fl_color(FL_WHITE);
    fl_rectf(0, 0, kSymbolSheetW, kSymbolSheetH);
    const Fl_Color colours[] = {FL_DARK_BLUE, FL_RED, FL_DARK_GREEN, FL_BLACK, FL_YELLOW, FL_BACKGROUND_COLOR};
    int i = 0;
    for (const char* name : kStandardSymbolNames) {
        const std::string label = std::string("@") + name;
        const Fl_Color c = colours[i % 6];
        // 16 pixels: 19 to a row; 32 pixels below, 13 to a row.
        fl_draw_symbol(label.c_str(), 4 + (i % 19) * 24, 4 + (i / 19) * 22, 16, 16, c);
        fl_draw_symbol(label.c_str(), 4 + (i % 13) * 36, 52 + (i / 13) * 36, 32, 32, c);
        ++i;
    }
    // Turned and resized forms, and labels of widgets.
    fl_draw_symbol("@8->", 4, 164, 24, 24, FL_DARK_RED);
    fl_draw_symbol("@-2circle", 32, 164, 24, 24, FL_DARK_RED);
    fl_draw_symbol("@$filesave", 60, 164, 24, 24, FL_DARK_RED);
    Fl_Box marked(FL_UP_BOX, 92, 162, 130, 30, "&Файл && more");
    marked.set_flag(Fl_Widget::SHORTCUT_LABEL);
    marked.labelfont(1);
    marked.labelsize(14);
    marked.draw_box();
    marked.draw_label();
    Fl_Box symbols(FL_DOWN_BOX, 230, 162, 140, 30, "@filesave Save @>");
    symbols.symbol_label(1);
    symbols.labelcolor(FL_DARK_BLUE);
    symbols.labelfont(1);
    symbols.labelsize(14);
    symbols.draw_box();
    symbols.draw_label();
}

}  // namespace

TEST_CASE("Golden sheet of the standard symbols at 16 and 32 pixels", "[golden][symbols]") {
    ToolkitState guard;
    for (int scale : {1, 2}) {
        Frame frame(scale);
        symbolSheet();
        const std::string png = frame.window.screenshot(0, 0, kSymbolSheetW, kSymbolSheetH);
        CHECK(compareGolden(goldenDir(), "symbols_" + std::to_string(scale), png) == "");
    }
}

// Golden sheets of the widget tree at pixel scale 1 and 2: the default box
// types active and inactive, the "orvo_theme", "gleam", "plastic" and "gtk+"
// sets with the round boxes, and a group with outside labels.
#include <catch2/catch.hpp>

#include <array>
#include <memory>
#include <string>

#include "gui/fltk/Fl_Box.h"
#include "gui/fltk/Fl_Light_Button.h"
#include "gui/fltk/Fl_Orvo_Slider.h"
#include "gui/fltk/fl_boxtype.h"
#include "gui_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

const int kSheetW = 320;
const int kSheetH = 240;
const Fl_Color kBlueGrey = 0x8CA8C800;

// Keeps the box table and scheme as they were.
class SchemeScope {
public:
    explicit SchemeScope(const char* scheme) {
        for (int t = 0; t < 256; ++t) _saved[size_t(t)] = fl_box_entry(t);
        _previous = Fl::scheme() ? Fl::scheme() : "";
        Fl::scheme(scheme);
    }
    ~SchemeScope() {
        Fl::scheme(_previous.empty() ? nullptr : _previous.c_str());
        for (int t = 0; t < 256; ++t) fl_box_entry(t) = _saved[size_t(t)];
    }

private:
    std::array<Fl_Box_Entry, 256> _saved;
    std::string _previous;
};

// A window-sized group, closed, drawn as a frame draws it.
struct Sheet {
    ToolkitState state;
    std::unique_ptr<Fl_Group> root;
    Sheet() {
        root = std::make_unique<Fl_Group>(0, 0, kSheetW, kSheetH);
        root->type(FL_WINDOW);
        root->box(FL_FLAT_BOX);
        root->color(FL_WHITE);
    }
    void draw() {
        root->end();
        root->clear_damage(FL_DAMAGE_ALL);
        root->draw();
    }
};

// Boxes of the types in a grid, each in an inactive twin below when asked.
void boxGrid(Fl_Group& parent, const std::vector<int>& types, int x0, int y0, int w, int h, int columns,
             Fl_Color colour, bool inactiveTwin) {
    const int rows = (int(types.size()) + columns - 1) / columns;
    for (int pass = 0; pass < (inactiveTwin ? 2 : 1); ++pass) {
        auto* g = new Fl_Group(x0, y0 + pass * rows * (h + 6), columns * (w + 6), rows * (h + 6));
        for (size_t i = 0; i < types.size(); ++i) {
            const int col = int(i) % columns, row = int(i) / columns;
            auto* b = new Fl_Box(types[i], x0 + col * (w + 6), g->y() + row * (h + 6), w, h);
            b->color(colour);
        }
        g->end();
        if (pass == 1) g->deactivate();
    }
    parent.begin();
}

void defaultBoxesSheet() {
    SchemeScope scheme(nullptr);
    Sheet s;
    std::vector<int> types;
    for (int t = 1; t <= 29; ++t) types.push_back(t);
    boxGrid(*s.root, types, 6, 6, 24, 18, 10, kBlueGrey, true);
    // Large boxes show the frame patterns and their insets.
    const int big[] = {FL_UP_BOX, FL_DOWN_BOX, FL_ENGRAVED_BOX, FL_EMBOSSED_BOX, FL_BORDER_BOX};
    for (int i = 0; i < 5; ++i) (new Fl_Box(big[i], 6 + i * 62, 160, 56, 40))->color(FL_BACKGROUND_COLOR);
    // Tiny boxes: 1 and 2 pixels high and wide.
    new Fl_Box(FL_UP_BOX, 6, 210, 40, 1);
    new Fl_Box(FL_UP_BOX, 6, 215, 40, 2);
    new Fl_Box(FL_DOWN_BOX, 56, 210, 1, 20);
    new Fl_Box(FL_ENGRAVED_BOX, 66, 210, 2, 20);
    s.draw();
}

void schemeBoxesSheet() {
    Sheet s;
    {
        SchemeScope scheme("orvo_theme");
        std::vector<int> orvo;
        for (int t = 60; t <= 71; ++t) orvo.push_back(t);
        for (int t = 30; t <= 33; ++t) orvo.push_back(t);
        boxGrid(*s.root, orvo, 6, 6, 30, 20, 8, kBlueGrey, true);
        s.root->end();
        s.root->clear_damage(FL_DAMAGE_ALL);
        s.root->draw();
    }
    Sheet t;
    t.root->box(FL_NO_BOX);
    {
        SchemeScope scheme("gleam");
        std::vector<int> gleam;
        for (int tt = 52; tt <= 59; ++tt) gleam.push_back(tt);
        boxGrid(*t.root, gleam, 6, 120, 30, 26, 8, FL_BACKGROUND_COLOR, true);
        // Tall gleam boxes: the 20 top and 15 bottom lines.
        (new Fl_Box(FL_UP_BOX, 6, 190, 60, 44))->color(kBlueGrey);
        (new Fl_Box(FL_DOWN_BOX, 76, 190, 60, 44))->color(kBlueGrey);
        (new Fl_Box(FL_THIN_UP_BOX, 146, 190, 60, 44))->color(FL_BACKGROUND_COLOR);
        (new Fl_Box(FL_THIN_DOWN_BOX, 216, 190, 98, 44))->color(FL_BACKGROUND_COLOR);
        t.root->end();
        t.root->clear_damage(FL_DAMAGE_ALL);
        t.root->draw();
    }
}

void outsideLabelsSheet() {
    SchemeScope scheme(nullptr);
    Sheet s;
    auto* g = new Fl_Group(20, 20, 280, 200);
    g->box(FL_ENGRAVED_FRAME);
    struct Placed {
        Fl_Align align;
        int x, y;
        const char* text;
    } placed[] = {
        {FL_ALIGN_LEFT, 110, 40, "left"},          {FL_ALIGN_RIGHT, 170, 40, "right"},
        {FL_ALIGN_TOP, 140, 90, "top"},            {FL_ALIGN_BOTTOM, 140, 150, "bottom"},
        {FL_ALIGN_LEFT_TOP, 90, 110, "l-top"},     {FL_ALIGN_RIGHT_BOTTOM, 190, 110, "r-bottom"},
        {FL_ALIGN_TOP_LEFT, 40, 180, "top-left"},  {FL_ALIGN_CENTER, 220, 180, "in"},
    };
    for (const Placed& p : placed) {
        auto* b = new Fl_Box(FL_THIN_DOWN_BOX, p.x, p.y, 40, 20, p.text);
        b->align(p.align);
        b->color(FL_WHITE);
        b->labelsize(12);
    }
    g->end();
    auto* inactive = new Fl_Box(FL_UP_BOX, 250, 60, 40, 20, "off");
    inactive->align(FL_ALIGN_BOTTOM);
    inactive->deactivate();
    g->insert(*inactive, 0);
    s.draw();
}

// Round boxes in several shapes, then the "plastic" set, active and
// inactive.
void plasticBoxesSheet() {
    Sheet s;
    {
        SchemeScope scheme(nullptr);
        const struct {
            int x, y, w, h;
        } shapes[] = {{6, 6, 24, 24}, {36, 6, 48, 20}, {90, 6, 18, 40}, {114, 6, 14, 14}, {134, 6, 60, 30}};
        for (int pass = 0; pass < 2; ++pass) {
            auto* g = new Fl_Group(0, pass * 50, kSheetW, 50);
            for (const auto& r : shapes) {
                (new Fl_Box(FL_ROUND_UP_BOX, r.x, pass * 50 + r.y, r.w, r.h))->color(kBlueGrey);
                (new Fl_Box(FL_ROUND_DOWN_BOX, r.x + 200 - 6, pass * 50 + r.y, r.w / 2 + 2, r.h))->color(FL_WHITE);
            }
            g->end();
            if (pass == 1) g->deactivate();
            s.root->begin();
        }
        s.root->end();
        s.root->clear_damage(FL_DAMAGE_ALL);
        s.root->draw();
    }
    Sheet t;
    t.root->box(FL_NO_BOX);
    {
        SchemeScope scheme("plastic");
        std::vector<int> plastic;
        for (int tt = 34; tt <= 41; ++tt) plastic.push_back(tt);
        for (int tt = 30; tt <= 33; ++tt) plastic.push_back(tt);
        boxGrid(*t.root, plastic, 6, 104, 40, 22, 6, kBlueGrey, true);
        // Small plastic boxes fall back to the thin and narrow looks.
        const int small[][2] = {{8, 8}, {4, 4}, {6, 20}, {12, 12}};
        for (int i = 0; i < 4; ++i) {
            (new Fl_Box(i == 2 ? FL_DOWN_BOX : FL_UP_BOX, 290, 104 + i * 30, small[i][0], small[i][1]))
                ->color(FL_BACKGROUND_COLOR);
        }
        t.root->end();
        t.root->clear_damage(FL_DAMAGE_ALL);
        t.root->draw();
    }
}

// The "gtk+" set, active and inactive, with large round boxes.
void gtkBoxesSheet() {
    Sheet s;
    SchemeScope scheme("gtk+");
    std::vector<int> gtk;
    for (int t = 42; t <= 51; ++t) gtk.push_back(t);
    for (int t = 30; t <= 33; ++t) gtk.push_back(t);
    boxGrid(*s.root, gtk, 6, 6, 38, 24, 7, kBlueGrey, true);
    (new Fl_Box(FL_ROUND_UP_BOX, 6, 130, 80, 30))->color(FL_BACKGROUND_COLOR);
    (new Fl_Box(FL_ROUND_DOWN_BOX, 96, 130, 80, 30))->color(FL_WHITE);
    (new Fl_Box(FL_ROUND_UP_BOX, 186, 130, 30, 60))->color(kBlueGrey);
    (new Fl_Box(FL_UP_BOX, 6, 170, 80, 60))->color(FL_BACKGROUND_COLOR);
    (new Fl_Box(FL_DOWN_BOX, 96, 170, 80, 60))->color(FL_WHITE);
    (new Fl_Box(FL_THIN_UP_BOX, 226, 130, 80, 40))->color(FL_BACKGROUND_COLOR);
    s.draw();
}

// The toolkit's buttons off and on in the default, "plastic" and "gtk+"
// looks, one band each.
void buttonsSheet() {
    const char* looks[] = {nullptr, "plastic", "gtk+"};
    for (int look = 0; look < 3; ++look) {
        SchemeScope scheme(looks[look]);
        Sheet s;
        if (look) s.root->box(FL_NO_BOX);
        const int y0 = 6 + look * 78;
        for (int on = 0; on < 2; ++on) {
            auto* push = new Fl_Button(6 + on * 76, y0, 70, 24, on ? "on" : "off");
            auto* light = new Fl_Light_Button(158 + on * 80, y0, 76, 24, on ? "light" : "dark");
            auto* check = new Fl_Check_Button(6 + on * 76, y0 + 32, 70, 20, "check");
            auto* round = new Fl_Round_Button(158 + on * 80, y0 + 32, 76, 20, "round");
            for (Fl_Button* b : {static_cast<Fl_Button*>(push), static_cast<Fl_Button*>(light),
                                 static_cast<Fl_Button*>(check), static_cast<Fl_Button*>(round)}) {
                b->labelsize(12);
                b->value(on);
            }
            push->selection_color(kBlueGrey);
        }
        s.root->end();
        s.root->clear_damage(FL_DAMAGE_ALL);
        s.root->draw();
    }
}

// The slider kinds in the default and "gtk+" looks, and the program's
// slider normal, hovered, pressed, inactive and vertical.
void slidersSheet() {
    const char* looks[] = {nullptr, "gtk+"};
    for (int look = 0; look < 2; ++look) {
        SchemeScope scheme(looks[look]);
        Sheet s;
        if (look) s.root->box(FL_NO_BOX);
        const int x0 = look * 160;
        for (int kind = 0; kind < 6; ++kind) {
            auto* sl = new Fl_Slider(kind & 1 ? 76 : 20, kind & 1 ? 20 : 110);
            sl->type(uchar(kind));
            sl->slider_size(0.25);
            sl->value(kind < 2 ? 0.3 : 0.6);
            sl->selection_color(kBlueGrey);
            if (kind & 1)
                sl->position(x0 + 78, 6 + (kind / 2) * 30);
            else
                sl->position(x0 + 6 + (kind / 2) * 24, 6);
        }
        s.root->end();
        s.root->clear_damage(FL_DAMAGE_ALL);
        s.root->draw();
    }
    Sheet t;
    t.root->box(FL_NO_BOX);
    struct Look {
        bool hover, press, inactive;
        double value;
    } looksOrvo[] = {{false, false, false, 0.2}, {true, false, false, 0.5}, {false, true, false, 0.8},
                     {false, false, true, 0.4}};
    FL_Orvo_Slider* sliders[4];
    for (int i = 0; i < 4; ++i) {
        auto* sl = sliders[i] = new FL_Orvo_Slider(140, 26);
        sl->position(6, 130 + i * 26);
        sl->color(FL_WHITE);
        sl->value(looksOrvo[i].value);
        if (looksOrvo[i].hover) sl->handle(FL_ENTER);
        if (looksOrvo[i].inactive) sl->deactivate();
    }
    auto* vertical = new FL_Orvo_Slider(26, 100);
    vertical->type(FL_VERT_SLIDER);
    vertical->position(170, 130);
    vertical->color(FL_WHITE);
    vertical->value(0.7);
    vertical->track_width(5);
    t.root->end();
    {
        // The pressed look lasts from the press to the release.
        Fl_Widget* pushed = sliders[2];
        const int savedX = Fl::e_x, savedY = Fl::e_y, savedKey = Fl::e_keysym;
        Fl::e_x = 200;  // outside the track: only the pressed state changes
        Fl::e_y = 0;
        pushed->handle(FL_PUSH);
        t.root->clear_damage(FL_DAMAGE_ALL);
        t.root->draw();
        pushed->handle(FL_RELEASE);
        Fl::e_x = savedX;
        Fl::e_y = savedY;
        Fl::e_keysym = savedKey;
    }
}

void checkSheet(const char* name, void (*draw)(), int scale) {
    Frame frame(scale);
    draw();
    const std::string png = frame.window.screenshot(0, 0, kSheetW, kSheetH);
    CHECK(compareGolden(goldenDir(), std::string(name) + "_" + std::to_string(scale), png) == "");
}

}  // namespace

TEST_CASE("Default box types sheet", "[golden][fltk]") {
    checkSheet("boxes_default", defaultBoxesSheet, 1);
    checkSheet("boxes_default", defaultBoxesSheet, 2);
}

TEST_CASE("Scheme box sets sheet", "[golden][fltk]") {
    checkSheet("boxes_schemes", schemeBoxesSheet, 1);
    checkSheet("boxes_schemes", schemeBoxesSheet, 2);
}

TEST_CASE("Round, plastic and gtk+ box sheets", "[golden][fltk]") {
    for (int scale : {1, 2}) {
        checkSheet("boxes_plastic", plasticBoxesSheet, scale);
        checkSheet("boxes_gtk", gtkBoxesSheet, scale);
    }
}

TEST_CASE("Toolkit buttons sheet", "[golden][fltk]") {
    checkSheet("buttons", buttonsSheet, 1);
    checkSheet("buttons", buttonsSheet, 2);
}

TEST_CASE("Sliders sheet", "[golden][fltk]") {
    checkSheet("sliders", slidersSheet, 1);
    checkSheet("sliders", slidersSheet, 2);
}

TEST_CASE("Outside labels sheet", "[golden][fltk]") {
    checkSheet("outside_labels", outsideLabelsSheet, 1);
    checkSheet("outside_labels", outsideLabelsSheet, 2);
}

// The box table: default contents, frame patterns, the inactive look, the
// scheme sets and the scheme switch.
#include <catch2/catch.hpp>

#include <array>
#include <cstring>

#include "gui/fltk/Fl_Box.h"
#include "gui/fltk/fl_boxtype.h"
#include "gui_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

// Restores the whole box table and the scheme name afterwards: scheme
// registrations stay for the process otherwise.
class BoxTableGuard {
public:
    BoxTableGuard() {
        for (int t = 0; t < 256; ++t) _saved[size_t(t)] = fl_box_entry(t);
        _scheme = Fl::scheme() ? Fl::scheme() : "";
    }
    ~BoxTableGuard() {
        for (int t = 0; t < 256; ++t) fl_box_entry(t) = _saved[size_t(t)];
        Fl::scheme(_scheme.empty() ? nullptr : _scheme.c_str());
        for (int t = 0; t < 256; ++t) fl_box_entry(t) = _saved[size_t(t)];
    }

private:
    std::array<Fl_Box_Entry, 256> _saved;
    std::string _scheme;
};

std::array<int, 3> boxRgb(Fl_Color c) {
    uchar r, g, b;
    Fl::get_color(c, r, g, b);
    return {r, g, b};
}
std::array<int, 3> boxRgb(const PainterCall& call) {
    return {call.r, call.g, call.b};
}

struct Row {
    int first, last;
    Fl_Box_Draw_F* even;
    Fl_Box_Draw_F* odd;
    int dx, dy, dw, dh, set;
};

}  // namespace

TEST_CASE("The default box table holds types 0-82 with their functions, insets and flags", "[fltk][box]") {
    BoxTableGuard guard;
    Fl::scheme(nullptr);
    const Row rows[] = {
        {0, 0, fl_no_box, fl_no_box, 0, 0, 0, 0, 1},
        {1, 1, fl_flat_box, fl_flat_box, 0, 0, 0, 0, 1},
        {2, 2, fl_up_box, fl_up_box, 2, 2, 4, 4, 1},
        {3, 3, fl_down_box, fl_down_box, 2, 2, 4, 4, 1},
        {4, 4, fl_up_frame, fl_up_frame, 2, 2, 4, 4, 1},
        {5, 5, fl_down_frame, fl_down_frame, 2, 2, 4, 4, 1},
        {6, 6, fl_thin_up_box, fl_thin_up_box, 1, 1, 2, 2, 1},
        {7, 7, fl_thin_down_box, fl_thin_down_box, 1, 1, 2, 2, 1},
        {8, 8, fl_thin_up_frame, fl_thin_up_frame, 1, 1, 2, 2, 1},
        {9, 9, fl_thin_down_frame, fl_thin_down_frame, 1, 1, 2, 2, 1},
        {10, 10, fl_engraved_box, fl_engraved_box, 2, 2, 4, 4, 1},
        {11, 11, fl_embossed_box, fl_embossed_box, 2, 2, 4, 4, 1},
        {12, 12, fl_engraved_frame, fl_engraved_frame, 2, 2, 4, 4, 1},
        {13, 13, fl_embossed_frame, fl_embossed_frame, 2, 2, 4, 4, 1},
        {14, 14, fl_border_box, fl_border_box, 1, 1, 2, 2, 1},
        {15, 15, fl_border_box, fl_border_box, 1, 1, 5, 5, 0},
        {16, 16, fl_border_frame, fl_border_frame, 1, 1, 2, 2, 1},
        {17, 17, fl_border_frame, fl_border_frame, 1, 1, 5, 5, 0},
        {18, 19, fl_border_box, fl_border_box, 1, 1, 2, 2, 0},
        {20, 20, fl_border_frame, fl_border_frame, 1, 1, 2, 2, 0},
        {21, 21, fl_flat_box, fl_flat_box, 0, 0, 0, 0, 0},
        {22, 23, fl_round_up_box, fl_round_down_box, 3, 3, 6, 6, 1},
        {24, 25, fl_up_box, fl_down_box, 0, 0, 0, 0, 0},
        {26, 27, fl_border_box, fl_border_box, 1, 1, 2, 2, 0},
        {28, 28, fl_border_frame, fl_border_frame, 1, 1, 2, 2, 0},
        {29, 29, fl_flat_box, fl_flat_box, 0, 0, 0, 0, 0},
        {34, 34, fl_up_box, fl_up_box, 4, 4, 8, 8, 0},
        {35, 35, fl_down_box, fl_down_box, 2, 2, 4, 4, 0},
        {36, 37, fl_up_frame, fl_down_frame, 2, 2, 4, 4, 0},
        {38, 43, fl_up_box, fl_down_box, 2, 2, 4, 4, 0},
        {44, 45, fl_up_frame, fl_down_frame, 2, 2, 4, 4, 0},
        {46, 47, fl_up_frame, fl_down_frame, 1, 1, 2, 2, 0},
        {48, 49, fl_up_box, fl_down_box, 1, 1, 2, 2, 0},
        {50, 51, fl_up_box, fl_down_box, 2, 2, 4, 4, 0},
        {72, 72, fl_no_box, fl_no_box, 0, 0, 18, 0, 0},
        {73, 73, fl_no_box, fl_no_box, 0, 0, 0, 18, 0},
        {74, 74, fl_no_box, fl_no_box, 0, 0, 18, 18, 0},
        {75, 82, fl_down_box, fl_up_box, 3, 3, 6, 6, 0},
        {83, 255, nullptr, nullptr, 0, 0, 0, 0, 0},
    };
    // Types 30-33 and 52-71 are the scheme sets' and may have been
    // registered by an earlier test in this process; the rest is fixed.
    for (const Row& r : rows) {
        for (int t = r.first; t <= r.last; ++t) {
            INFO("type " << t);
            CHECK(Fl::get_boxtype(t) == ((t & 1) ? r.odd : r.even));
            CHECK(Fl::box_dx(t) == r.dx);
            CHECK(Fl::box_dy(t) == r.dy);
            CHECK(Fl::box_dw(t) == r.dw);
            CHECK(Fl::box_dh(t) == r.dh);
            CHECK(Fl::box_set(t) == (r.set != 0));
        }
    }
    const int insets1122[] = {30, 31, 60, 61, 62, 63, 64, 65, 66, 67, 70, 71};
    for (int t : insets1122) {
        INFO("type " << t);
        CHECK((Fl::box_dx(t) == 1 && Fl::box_dw(t) == 2));
    }
    const int insets2244[] = {32, 33, 52, 53, 54, 55, 56, 57, 58, 59, 68, 69};
    for (int t : insets2244) {
        INFO("type " << t);
        CHECK((Fl::box_dx(t) == 2 && Fl::box_dh(t) == 4));
    }
}

TEST_CASE("Frame patterns draw edge by edge in the ramp's colours", "[fltk][box]") {
    Recording rec;
    SECTION("order 1: bottom, right, top, left, then inwards") {
        fl_frame_order1("AAWWMMTT", 10, 20, 30, 40);
        const auto lines = rec.painter.of("drawLine");
        REQUIRE(lines.size() == 8);
        CHECK(lines[0].ints == std::vector<int>{10, 59, 39, 59});
        CHECK(lines[1].ints == std::vector<int>{39, 58, 39, 20});
        CHECK(lines[2].ints == std::vector<int>{10, 20, 38, 20});
        CHECK(lines[3].ints == std::vector<int>{10, 58, 10, 21});
        CHECK(lines[4].ints == std::vector<int>{11, 58, 38, 58});
        CHECK(boxRgb(lines[0]) == boxRgb(FL_GRAY0));
        CHECK(boxRgb(lines[2]) == boxRgb(FL_GRAY0 + ('W' - 'A')));
        CHECK(boxRgb(lines[7]) == boxRgb(FL_GRAY0 + ('T' - 'A')));
    }
    SECTION("order 2: top, left, bottom, right") {
        fl_frame_order2("HHWWWWHH", 0, 0, 10, 10);
        const auto lines = rec.painter.of("drawLine");
        REQUIRE(lines.size() == 8);
        CHECK(lines[0].ints == std::vector<int>{0, 0, 9, 0});
        CHECK(lines[1].ints == std::vector<int>{0, 9, 0, 1});
        CHECK(lines[2].ints == std::vector<int>{1, 9, 9, 9});
        CHECK(lines[3].ints == std::vector<int>{9, 8, 9, 1});
    }
    SECTION("a 1-pixel-high box draws only its first edge") {
        fl_frame_order1("AAWWMMTT", 0, 0, 10, 1);
        fl_frame_order2("HHWWWWHH", 0, 5, 10, 1);
        const auto lines = rec.painter.of("drawLine");
        REQUIRE(lines.size() == 2);
        CHECK(lines[0].ints == std::vector<int>{0, 0, 9, 0});
        CHECK(lines[1].ints == std::vector<int>{0, 5, 9, 5});
    }
    SECTION("an empty box draws nothing") {
        fl_frame_order1("AAWWMMTT", 0, 0, 0, 10);
        fl_frame_order2("AAWWMMTT", 0, 0, 10, 0);
        CHECK(rec.painter.calls.empty());
    }
}

TEST_CASE("The inactive look: the squeezed ramp and colours averaged with 49", "[fltk][box]") {
    ToolkitState state;
    BoxTableGuard guard;
    Fl::scheme(nullptr);
    Recording rec;
    Fl_Group parent(0, 0, 200, 200);
    Fl_Box* box = new Fl_Box(FL_UP_BOX, 10, 10, 50, 30);
    parent.end();
    box->color(FL_RED);

    box->draw_box();
    const auto active = rec.painter.calls;
    rec.painter.calls.clear();
    parent.deactivate();
    REQUIRE(box->active());
    box->draw_box();
    const auto inactive = rec.painter.calls;
    REQUIRE(active.size() == inactive.size());
    // Letters A, W, M, T of the active ramp; 43, 52, 48, 50 of the inactive one.
    const int activeRamp[] = {32, 32, 54, 54, 44, 44, 51, 51};
    const int inactiveRamp[] = {43, 43, 52, 52, 48, 48, 50, 50};
    for (int i = 0; i < 8; ++i) {
        INFO("edge " << i);
        CHECK(boxRgb(active[size_t(i)]) == boxRgb(Fl_Color(activeRamp[i])));
        CHECK(boxRgb(inactive[size_t(i)]) == boxRgb(Fl_Color(inactiveRamp[i])));
    }
    CHECK(inactive.back().slot == "fillRect");
    CHECK(boxRgb(active.back()) == boxRgb(FL_RED));
    CHECK(boxRgb(inactive.back()) == boxRgb(fl_color_average(FL_RED, FL_BACKGROUND_COLOR, 0.33f)));
    CHECK(Fl::draw_box_active());

    SECTION("box type 0 draws nothing and leaves the flag alone") {
        rec.painter.calls.clear();
        box->box(FL_NO_BOX);
        fl_draw_box_active_flag = 7;
        box->draw_box();
        CHECK(fl_draw_box_active_flag == 7);
        fl_draw_box_active_flag = 1;
        CHECK(rec.painter.calls.empty());
    }
    SECTION("the text-input variant always draws active") {
        rec.painter.calls.clear();
        box->draw_box_active_look(FL_FLAT_BOX, 0, 0, 5, 5, FL_RED);
        REQUIRE(rec.painter.calls.size() == 1);
        CHECK(boxRgb(rec.painter.calls[0]) == boxRgb(FL_RED));
    }
}

TEST_CASE("Border, flat and engraved boxes", "[fltk][box]") {
    BoxTableGuard guard;
    Fl::scheme(nullptr);
    Recording rec;
    fl_border_box(0, 0, 20, 10, FL_BLUE);
    REQUIRE(rec.painter.calls.size() == 2);
    CHECK(rec.painter.calls[0].slot == "drawRect");
    CHECK(boxRgb(rec.painter.calls[0]) == boxRgb(FL_DARK1));
    CHECK(rec.painter.calls[1].slot == "fillRect");
    CHECK(rec.painter.calls[1].ints == std::vector<int>{1, 1, 18, 8});
    rec.painter.calls.clear();
    fl_engraved_box(0, 0, 20, 10, FL_BLUE);
    CHECK(rec.painter.of("drawLine").size() == 8);
    CHECK(rec.painter.of("fillRect")[0].ints == std::vector<int>{2, 2, 16, 6});
}

TEST_CASE("The orvo_theme set: outlines, fills and round kinds", "[fltk][box][scheme]") {
    BoxTableGuard guard;
    Fl::scheme("orvo_theme");
    Recording rec;
    const Fl_Color c = FL_DARK_CYAN;
    struct Case {
        Fl_Boxtype type;
        std::vector<std::string> slots;
        std::vector<Fl_Color> colours;
    } cases[] = {
        {60, {"drawRect", "fillRect"}, {0xC7CCD000, fl_color_average(FL_WHITE, c, 0.4f)}},
        {61, {"drawRect", "fillRect"}, {fl_color_average(FL_BLACK, c, 0.5f), fl_color_average(FL_BLACK, c, 0.01f)}},
        {62, {"drawRect"}, {0xC7CCD000}},
        {63, {"drawRect"}, {fl_color_average(FL_BLACK, c, 0.5f)}},
        {64, {"drawRect", "fillRect"}, {0xC7CCD000, c}},
        {65, {"drawRect", "fillRect"}, {fl_color_average(FL_BLACK, c, 0.5f), c}},
        {66, {"drawRect"}, {0xC7CCD000}},
        {67, {"drawRect"}, {fl_color_average(FL_BLACK, c, 0.5f)}},
        {68, {"drawArc", "drawPie"}, {fl_color_average(FL_BLACK, c, 0.5f), fl_color_average(FL_WHITE, c, 0.4f)}},
        {69, {"drawArc", "drawPie"}, {fl_color_average(FL_BLACK, c, 0.5f), fl_color_average(FL_BLACK, c, 0.01f)}},
        {70, {"drawRect", "fillRect"}, {FL_LIGHT1, c}},
        {71, {"drawRect", "fillRect", "drawRect"}, {FL_LIGHT1, c, FL_SELECTION_COLOR}},
        {30, {"drawRect", "fillRect"},
         {fl_color_average(FL_BLACK, c, 0.5f), fl_color_average(FL_BLACK, FL_BACKGROUND_COLOR, 0.03f)}},
        {31, {"drawRect", "fillRect", "drawRect"}, {0xC7CCD000, fl_color_average(FL_WHITE, c, 0.4f), FL_SELECTION_COLOR}},
        {32, {"drawArc", "drawPie"},
         {fl_color_average(FL_BLACK, c, 0.5f), fl_color_average(FL_BLACK, FL_BACKGROUND_COLOR, 0.03f)}},
        {33, {"drawArc", "drawPie", "drawArc"},
         {fl_color_average(FL_BLACK, c, 0.5f), fl_color_average(FL_WHITE, c, 0.4f), FL_SELECTION_COLOR}},
    };
    for (const Case& k : cases) {
        INFO("type " << k.type);
        rec.painter.calls.clear();
        Fl::get_boxtype(k.type)(10, 20, 30, 40, c);
        REQUIRE(rec.painter.calls.size() == k.slots.size());
        for (size_t i = 0; i < k.slots.size(); ++i) {
            CHECK(rec.painter.calls[i].slot == k.slots[i]);
            CHECK(boxRgb(rec.painter.calls[i]) == boxRgb(k.colours[i]));
        }
    }
    rec.painter.calls.clear();
    Fl::get_boxtype(68)(10, 20, 30, 40, c);
    CHECK(rec.painter.calls[0].ints == std::vector<int>{10, 20, 30, 40});
    CHECK(rec.painter.calls[0].reals == std::vector<double>{0, 360});
    CHECK(rec.painter.calls[1].ints == std::vector<int>{11, 21, 28, 38});
    CHECK(rec.painter.calls[1].reals == std::vector<double>{0, 360});
}

TEST_CASE("The gleam set: shaded fill in a two-line frame", "[fltk][box][scheme]") {
    BoxTableGuard guard;
    Fl::scheme("gleam");
    Recording rec;
    const Fl_Color c = FL_BACKGROUND_COLOR;
    // h = 23 for the shade (26 - 3): g = 11, f = 3, middle 9; 12 top lines
    // and 4 bottom ones around one fill.
    Fl::get_boxtype(52)(0, 0, 40, 26, c);
    const auto fills = rec.painter.of("fillRect");
    REQUIRE(fills.size() == 1);
    CHECK(fills[0].ints == std::vector<int>{2, 12, 36, 9});
    CHECK(boxRgb(fills[0]) == boxRgb(c));
    const auto lines = rec.painter.of("drawLine");
    // 12 + 4 shade lines, then the frame's 4 + 2 + 2.
    REQUIRE(lines.size() == 24);
    CHECK(lines[0].ints == std::vector<int>{2, 1, 37, 1});
    const Fl_Color tint = fl_color_average(c, FL_WHITE, 0.15f);
    CHECK(boxRgb(lines[0]) == boxRgb(tint));
    CHECK(lines[11].ints == std::vector<int>{2, 12, 37, 12});
    // The bottom lines start below the middle, at y + k + middle - 1.
    CHECK(lines[12].ints == std::vector<int>{2, 21, 37, 21});
    CHECK(boxRgb(lines[12]) == boxRgb(c));
    CHECK(lines[15].ints == std::vector<int>{2, 24, 37, 24});
    // The frame: outer lines in the border colour with open corners.
    CHECK(lines[16].ints == std::vector<int>{0, 24, 0, 1});
    CHECK(lines[17].ints == std::vector<int>{39, 24, 39, 1});
    CHECK(lines[18].ints == std::vector<int>{1, 0, 38, 0});
    CHECK(lines[19].ints == std::vector<int>{1, 25, 38, 25});
    CHECK(boxRgb(lines[16]) ==
          boxRgb(fl_color_average(fl_color_average(c, FL_BLACK, 0.67f), FL_BLACK, 0.15f)));

    SECTION("tall boxes keep 20 top and 15 bottom lines") {
        rec.painter.calls.clear();
        Fl::get_boxtype(53)(0, 0, 40, 103, c);
        CHECK(rec.painter.of("fillRect")[0].ints == std::vector<int>{1, 21, 38, 65});
        CHECK(rec.painter.of("drawLine").size() == 21u + 16u + 8u);
    }
    SECTION("frames only for 54 and 55") {
        rec.painter.calls.clear();
        Fl::get_boxtype(54)(0, 0, 40, 26, c);
        Fl::get_boxtype(55)(0, 0, 40, 26, c);
        CHECK(rec.painter.of("fillRect").empty());
        CHECK(rec.painter.of("drawLine").size() == 16);
    }
}

TEST_CASE("Scheme switching copies the scheme's set onto the standard types", "[fltk][box][scheme]") {
    BoxTableGuard guard;
    struct Copy {
        Fl_Boxtype to;
        int orvo, gleam;
    } copies[] = {{2, 60, 52}, {3, 61, 53}, {4, 62, 54}, {5, 63, 55}, {6, 64, 56},
                  {7, 65, 57}, {8, 66, 54}, {9, 67, 55}, {22, 68, 58}, {23, 69, 59}};

    SECTION("orvo_theme") {
        Fl::scheme("orvo_theme");
        for (const Copy& c : copies) {
            INFO("type " << c.to);
            CHECK(Fl::get_boxtype(c.to) == Fl::get_boxtype(c.orvo));
            CHECK(Fl::box_dx(c.to) == Fl::box_dx(c.orvo));
            CHECK(Fl::box_dw(c.to) == Fl::box_dw(c.orvo));
            CHECK(Fl::box_set(c.to));
        }
        // The thin frames are the set's own, not its frames.
        CHECK(Fl::get_boxtype(FL_THIN_UP_FRAME) != nullptr);
        CHECK(Fl::box_dx(FL_UP_BOX) == 1);
    }
    SECTION("gleam") {
        Fl::scheme("gleam");
        for (const Copy& c : copies) {
            INFO("type " << c.to);
            CHECK(Fl::get_boxtype(c.to) == Fl::get_boxtype(c.gleam));
        }
        CHECK(Fl::get_boxtype(FL_THIN_UP_FRAME) == Fl::get_boxtype(FL_UP_FRAME));
        CHECK(Fl::box_dx(FL_UP_BOX) == 2);
    }
    SECTION("a second switch keeps the first registration") {
        Fl::scheme("gleam");
        Fl_Box_Draw_F* gleamUp = Fl::get_boxtype(30);
        Fl::scheme("orvo_theme");
        // 30-33 belong to whichever set registered first.
        CHECK(Fl::get_boxtype(30) == gleamUp);
        Fl_Box_Draw_F* orvoUp = Fl::get_boxtype(60);
        Fl::set_boxtype(60, fl_flat_box, 1, 1, 2, 2);
        Fl::scheme("orvo_theme");
        CHECK(Fl::get_boxtype(60) == fl_flat_box);
        CHECK(orvoUp != fl_flat_box);
        CHECK(Fl::get_boxtype(FL_UP_BOX) == fl_flat_box);
    }
    SECTION("an unknown name, or none, gives the default look back") {
        for (const char* name : {"orvo_theme", "no such scheme", "gleam", static_cast<const char*>(nullptr)}) {
            Fl::scheme("orvo_theme");
            Fl::scheme(name);
            if (name && (!std::strcmp(name, "orvo_theme") || !std::strcmp(name, "gleam"))) continue;
            INFO("scheme " << (name ? name : "(none)"));
            CHECK(Fl::get_boxtype(FL_UP_BOX) == fl_up_box);
            CHECK(Fl::get_boxtype(FL_THIN_DOWN_FRAME) == fl_thin_down_frame);
            CHECK(Fl::get_boxtype(FL_ROUND_UP_BOX) == fl_round_up_box);
            CHECK(Fl::box_dx(FL_ROUND_UP_BOX) == 3);
            CHECK(Fl::box_dw(FL_UP_BOX) == 4);
        }
    }
    SECTION("set_boxtype_if_unset stores only into unset entries") {
        Fl::set_boxtype_if_unset(40, fl_flat_box);
        CHECK(Fl::get_boxtype(40) == fl_flat_box);
        CHECK(Fl::box_set(40));
        Fl::set_boxtype_if_unset(40, fl_border_box);
        CHECK(Fl::get_boxtype(40) == fl_flat_box);
        CHECK(Fl::box_dx(40) == 2);
    }
}

TEST_CASE("The focus mark: dotted, inside the box's insets", "[fltk][box]") {
    ToolkitState state;
    BoxTableGuard guard;
    Fl::scheme(nullptr);
    Recording rec;
    Fl_Box b(FL_DOWN_BOX, 10, 10, 12, 10);
    b.color(FL_WHITE);
    b.draw_focus();
    const auto points = rec.painter.of("drawPoint");
    // Down box: moved by one, inset 2, reduced by 6: corners (13,13)-(19,17).
    REQUIRE(!points.empty());
    CHECK(points[0].ints == std::vector<int>{13, 13});
    for (const auto& p : points) {
        CHECK(p.ints[0] >= 13);
        CHECK(p.ints[0] <= 19);
        CHECK(p.ints[1] >= 13);
        CHECK(p.ints[1] <= 17);
        // Black contrasts with white.
        CHECK(boxRgb(p) == boxRgb(FL_BLACK));
    }
    // Every other pixel of the 20 round the outline.
    CHECK(points.size() == 10);
}

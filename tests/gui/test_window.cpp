// The window: its shown record, layout and damage bookkeeping, the flush
// of the window list, cursors and the scheme's window look.
#include <catch2/catch.hpp>

#include <SDL2/SDL.h>

#include "gui/fltk/Fl_Box.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_cursor.h"
#include "gui_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

struct CountingBox : Fl_Box {
    using Fl_Box::Fl_Box;
    int layouts = 0;
    int draws = 0;
    void layout() override {
        ++layouts;
        Fl_Box::layout();
    }
    void draw() override {
        ++draws;
        Fl_Box::draw();
    }
};

// Puts the image hook and cursor cache back as they were.
struct CursorScope {
    SDL_Surface* (*saved)(int, int) = Fl_Gui_Hooks::image;
    int scale = Fl::pixel_scale;
    CursorScope() { GlWindow::instance(); }
    ~CursorScope() {
        Fl_Gui_Hooks::image = saved;
        Fl::pixel_scale = scale;
        fl_free_cursors();
    }
};

}  // namespace

TEST_CASE("A window has its construction defaults", "[fltk][window]") {
    ToolkitState state;
    Fl_Window w(300, 200, "title");
    w.end();
    CHECK(w.type() == FL_WINDOW);
    CHECK(w.box() == FL_FLAT_BOX);
    CHECK(w.labeltype() == FL_NO_LABEL);
    CHECK(w.as_window() == &w);
    CHECK(!w.shown());
    CHECK(Fl::first_window() == nullptr);
    // The default callback hides the window.
    w.show();
    w.do_callback();
    CHECK(!w.shown());
}

TEST_CASE("Showing a shown window keeps its one record but redraws and lays out", "[fltk][window]") {
    ToolkitState state;
    Fl_Window w(300, 200);
    auto* box = new CountingBox(10, 10, 50, 20);
    w.end();
    w.show();
    Fl_X* record = Fl_X::i(&w);
    REQUIRE(record);
    CHECK(Fl::first_window() == &w);
    CHECK(record->next == nullptr);
    const int xid = record->xid;
    w.clear_damage();
    box->layouts = 0;
    w.relayout(FL_LAYOUT_ALL);
    box->layout_damage(FL_LAYOUT_ALL);
    w.show();
    CHECK(Fl_X::i(&w) == record);
    CHECK(record->xid == xid);
    CHECK(w.damage() & FL_DAMAGE_ALL);
    CHECK(box->layouts == 1);
    w.hide();
    CHECK(Fl::first_window() == nullptr);
    w.show();
    CHECK(Fl_X::i(&w)->xid == xid + 1);
}

TEST_CASE("A window that only moved does not lay out its children", "[fltk][window]") {
    ToolkitState state;
    Fl_Window w(300, 200);
    auto* box = new CountingBox(10, 10, 50, 20);
    w.end();
    w.show();
    box->layouts = 0;
    w.layout_damage(FL_LAYOUT_X | FL_LAYOUT_Y);
    box->layout_damage(FL_LAYOUT_ALL);
    w.layout();
    CHECK(box->layouts == 0);
    CHECK(w.layout_damage() == 0);
    w.layout_damage(FL_LAYOUT_W);
    w.layout();
    CHECK(box->layouts == 1);
}

TEST_CASE("Damage in a shown window is recorded once and raises the redraw request", "[fltk][window]") {
    ToolkitState state;
    Fl_Window w(300, 200);
    auto* box = new CountingBox(10, 10, 50, 20);
    w.end();

    SECTION("not shown: the widget keeps its bits, nothing is requested") {
        Fl::damage(0);
        box->redraw();
        CHECK(box->damage() == FL_DAMAGE_ALL);
        CHECK(w.damage() == 0);
        CHECK(Fl::damage() == 0);
    }
    SECTION("shown: the first rectangle is remembered, later ones only add bits") {
        w.show();
        w.clear_damage();
        Fl::damage(0);
        box->damage(FL_DAMAGE_ALL);
        CHECK(w.damage() == FL_DAMAGE_CHILD);
        Fl_X* x = Fl_X::i(&w);
        REQUIRE(x->region);
        CHECK((x->region->x == 10 && x->region->y == 10 && x->region->w == 50 && x->region->h == 20));
        CHECK(Fl::damage() != 0);
        box->damage(FL_DAMAGE_ALL, -5, -5, 20, 20);
        CHECK(x->region->x == 10);
        // The whole window drops the rectangle.
        box->damage(FL_DAMAGE_ALL, 0, 0, 300, 200);
        CHECK(x->region == nullptr);
        w.clear_damage();
        box->damage(FL_DAMAGE_ALL, -5, -5, 5, 5);
        CHECK(w.damage() == 0);
    }
    SECTION("flush_windows draws damaged shown windows and clears the request") {
        Recording rec;
        w.show();
        box->draws = 0;
        Fl::damage(0);
        Fl::flush_windows();
        CHECK(box->draws == 0);
        box->redraw();
        Fl::flush_windows();
        CHECK(box->draws == 1);
        CHECK(Fl::damage() == 0);
        CHECK(w.damage() == 0);
        Fl_X::i(&w)->wait_for_expose = 1;
        box->redraw();
        Fl::flush_windows();
        CHECK(box->draws == 1);
        CHECK(Fl::damage() != 0);
        Fl_X::i(&w)->wait_for_expose = 0;
    }
}

TEST_CASE("A flush draws unclipped, from the window's box at 0, 0", "[fltk][window]") {
    ToolkitState state;
    Recording rec;
    Fl_Window w(50, 60, 300, 200);
    w.color(FL_WHITE);
    w.end();
    w.show();
    fl_push_clip(1, 1, 2, 2);
    w.flush();
    const auto fills = rec.painter.of("fillRect");
    REQUIRE(!fills.empty());
    CHECK(fills[0].ints == std::vector<int>{0, 0, 300, 200});
    CHECK(!fills[0].clipped);
    fl_pop_clip();
}

TEST_CASE("Cursors: system kinds, the arrow for anything else, images through the hook", "[fltk][window]") {
    ToolkitState state;
    CursorScope scope;
    Fl_Window w(300, 200);
    w.end();
    w.show();
    w.cursor(500);
    CHECK(SDL_GetCursor() == fl_system_cursor(SDL_SYSTEM_CURSOR_ARROW));
    CHECK(Fl::cursor_height == 30);
    w.cursor(FL_CURSOR_INSERT);
    CHECK(SDL_GetCursor() == fl_system_cursor(SDL_SYSTEM_CURSOR_IBEAM));
    CHECK(Fl::cursor_height == 28);
    w.cursor(FL_CURSOR_HAND);
    CHECK(SDL_GetCursor() == fl_system_cursor(SDL_SYSTEM_CURSOR_HAND));
    CHECK(Fl::cursor_height == 30);
    w.default_cursor(FL_CURSOR_WE);
    w.cursor(0);
    CHECK(SDL_GetCursor() == fl_system_cursor(SDL_SYSTEM_CURSOR_SIZEWE));

    SECTION("without the image list a custom cursor is the arrow") {
        Fl_Gui_Hooks::image = nullptr;
        w.cursor(101);
        CHECK(SDL_GetCursor() == fl_system_cursor(SDL_SYSTEM_CURSOR_ARROW));
    }
    SECTION("custom cursors are built at 32 times the scale and again after a scale change") {
        static std::vector<std::pair<int, int>> asked;
        asked.clear();
        Fl_Gui_Hooks::image = [](int id, int pixels) -> SDL_Surface* {
            asked.emplace_back(id, pixels);
            return SDL_CreateRGBSurfaceWithFormat(0, pixels, pixels, 32, SDL_PIXELFORMAT_ARGB8888);
        };
        fl_free_cursors();
        w.cursor(101);
        SDL_Cursor* first = SDL_GetCursor();
        CHECK(first != fl_system_cursor(SDL_SYSTEM_CURSOR_ARROW));
        w.cursor(101);
        CHECK(asked == std::vector<std::pair<int, int>>{{4280, 32}});
        Fl::pixel_scale = 2;
        fl_free_cursors();
        w.cursor(101);
        CHECK(asked.back() == std::make_pair(4280, 64));
    }
    SECTION("a window inside the main window sets the main window's cursor") {
        auto* inner = new Fl_Window(10, 10, 50, 50);
        inner->end();
        w.add(inner);
        w.cursor(FL_CURSOR_ARROW);
        inner->cursor(FL_CURSOR_WAIT);
        CHECK(SDL_GetCursor() == fl_system_cursor(SDL_SYSTEM_CURSOR_WAIT));
    }
    SECTION("a window that is not shown sets nothing") {
        w.cursor(FL_CURSOR_ARROW);
        w.hide();
        w.cursor(FL_CURSOR_WAIT);
        CHECK(SDL_GetCursor() == fl_system_cursor(SDL_SYSTEM_CURSOR_ARROW));
    }
}

TEST_CASE("Reloading a scheme redraws shown windows without a label", "[fltk][window][scheme]") {
    ToolkitState state;
    Fl_Window w(300, 200);
    w.end();
    w.show();
    w.labeltype(FL_NORMAL_LABEL);
    w.clear_damage();
    Fl::reload_scheme();
    CHECK(w.labeltype() == FL_NO_LABEL);
    CHECK(w.align() == (FL_ALIGN_INSIDE | FL_ALIGN_CLIP));
    CHECK(w.damage() & FL_DAMAGE_ALL);
}

TEST_CASE("Shortcuts in another window reach the main window first", "[fltk][window][dispatch]") {
    ToolkitState state;
    EventLog log;
    Fl_Window main(300, 200);
    Probe* m = new Probe(log, "m", 0, 0, 10, 10);
    main.end();
    main.show();
    ProbeGroup other(log, "other", 0, 0, 100, 100);
    other.type(FL_WINDOW);
    Probe* o = new Probe(log, "o", 0, 0, 10, 10);
    other.end();
    Fl::belowmouse_ = o;
    setKey('k', "k");
    Fl::handle(FL_SHORTCUT, &other);
    REQUIRE(log.lines.size() >= 2);
    CHECK(log.lines[0] == "m:SHORTCUT");
    CHECK(log.lines[1] == "o:SHORTCUT");
    (void)m;
}

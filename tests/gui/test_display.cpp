// Displays and the pixel scale: the DPI rule, the reaction to a scale
// change, the window following a display of another size, and the first
// placement of the window.
#include <catch2/catch.hpp>

#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_cursor.h"
#include "gui/fltk/fl_text_caches.h"
#include "gui_test_util.h"
#include "gui/font_table.h"
#include "log_capture.h"
#include "sdl_event_fixture.h"

using namespace guitest;

namespace {

// Displays the fake queries report.
struct FakeDisplays {
    std::vector<SDL_Rect> bounds;
    float dpi[3] = {96, 96, 96};
    bool dpiReadable = true;
    int windowX = 0, windowY = 0, windowW = 0, windowH = 0;
    int mouseX = 0, mouseY = 0;
    static FakeDisplays*& current() {
        static FakeDisplays* c = nullptr;
        return c;
    }
};

// Fakes displays and the window's geometry on top of the event scope; a
// stand-in window pointer is never handed to SDL.
class DisplayScope {
public:
    DisplayScope() {
        FakeDisplays::current() = &displays;
        fl_sdl.num_displays = [] { return int(FakeDisplays::current()->bounds.size()); };
        fl_sdl.display_bounds = [](int i, SDL_Rect* r) {
            const auto& b = FakeDisplays::current()->bounds;
            if (i < 0 || i >= int(b.size())) return -1;
            *r = b[size_t(i)];
            return 0;
        };
        fl_sdl.display_dpi = [](int, float* d, float* h, float* v) {
            FakeDisplays* f = FakeDisplays::current();
            if (!f->dpiReadable) return -1;
            *d = f->dpi[0];
            *h = f->dpi[1];
            *v = f->dpi[2];
            return 0;
        };
        fl_sdl.window_display = [](SDL_Window*) { return 0; };
        fl_sdl.global_mouse_state = [](int* x, int* y) {
            *x = FakeDisplays::current()->mouseX;
            *y = FakeDisplays::current()->mouseY;
            return Uint32(0);
        };
        fl_sdl.window_position = [](SDL_Window*, int* x, int* y) {
            *x = FakeDisplays::current()->windowX;
            *y = FakeDisplays::current()->windowY;
        };
        fl_sdl.window_size = [](SDL_Window*, int* w, int* h) {
            *w = FakeDisplays::current()->windowW;
            *h = FakeDisplays::current()->windowH;
        };
        fl_sdl.set_window_position = [](SDL_Window*, int x, int y) {
            FakeDisplays::current()->windowX = x;
            FakeDisplays::current()->windowY = y;
        };
        fl_sdl.set_window_size = [](SDL_Window*, int w, int h) {
            FakeDisplays::current()->windowW = w;
            FakeDisplays::current()->windowH = h;
        };
        _options = Fl::gui_options;
        _dpi = Fl::screen_dpi;
        _generation = Fl::dpi_generation;
    }
    ~DisplayScope() {
        fl_platform().window = nullptr;
        FakeDisplays::current() = nullptr;
        Fl::gui_options = _options;
        Fl::screen_dpi = _dpi;
        Fl::dpi_generation = _generation;
    }
    // A stand-in for the SDL window: only the fakes see it.
    void fakeWindow() { fl_platform().window = reinterpret_cast<SDL_Window*>(&displays); }

    SdlEventScope events;
    FakeDisplays displays;

private:
    Fl_Gui_Options _options;
    int _dpi, _generation;
};

}  // namespace

TEST_CASE("The pixel scale follows the DPI, rounding a 5 % margin", "[fltk][display]") {
    struct Case {
        float dpi;
        int scale;
        int perPixel;
    } cases[] = {{96, 1, 96},  {120, 1, 120}, {144, 2, 96}, {192, 2, 96},
                 {230, 2, 115}, {240, 3, 96}, {288, 3, 96}, {72, 1, 96}};
    for (const Case& c : cases) {
        int perPixel = 0;
        INFO("dpi " << c.dpi);
        CHECK(Fl::scale_for_dpi(c.dpi, c.dpi, c.dpi, &perPixel) == c.scale);
        CHECK(perPixel == c.perPixel);
    }
    // The largest of the three counts.
    CHECK(Fl::scale_for_dpi(96, 150, 96, nullptr) == 2);
}

TEST_CASE("A scale change empties the text caches, frees the cursors and redraws", "[fltk][display]") {
    DisplayScope scope;
    GlWindow::instance();
    scope.displays.bounds = {{0, 0, 1920, 1080}};
    static int scaleHooks;
    scaleHooks = 0;
    auto savedHook = Fl_Gui_Hooks::pixel_scale_changed;
    auto savedImage = Fl_Gui_Hooks::image;
    Fl_Gui_Hooks::pixel_scale_changed = [] { ++scaleHooks; };
    static std::vector<int> cursorSizes;
    cursorSizes.clear();
    Fl_Gui_Hooks::image = [](int, int pixels) -> SDL_Surface* {
        cursorSizes.push_back(pixels);
        return SDL_CreateRGBSurfaceWithFormat(0, pixels, pixels, 32, SDL_PIXELFORMAT_ARGB8888);
    };
    Fl::pixel_scale = 1;
    fl_free_cursors();
    fl_cursor_for(101);
    {
        Frame frame(1);
        fl_font(1, 12);
        fl_draw("cached", 10, 20);
    }
    REQUIRE(globalFontTextureCache().count() > 0);
    const int generation = Fl::dpi_generation;

    scope.displays.dpi[0] = scope.displays.dpi[1] = scope.displays.dpi[2] = 144;
    Fl::check_display(1);
    CHECK(Fl::pixel_scale == 2);
    CHECK(Fl::screen_dpi == 96);
    CHECK(Fl::dpi_generation == generation + 1);
    CHECK(scaleHooks == 1);
    CHECK(globalFontTextureCache().count() == 0);
    CHECK(Fl::display_changed);
    CHECK(Fl::window_size_changed);
    fl_cursor_for(101);
    CHECK(cursorSizes == std::vector<int>{32, 64});

    SECTION("the same DPI again changes nothing") {
        Fl::display_changed = false;
        Fl::check_display(1);
        CHECK(scaleHooks == 1);
        CHECK(!Fl::display_changed);
    }
    SECTION("a fixed pixel width or a frozen scale keeps the scale") {
        scope.displays.dpi[0] = scope.displays.dpi[1] = scope.displays.dpi[2] = 96;
        Fl::gui_options.freeze_scale = true;
        Fl::check_display(1);
        CHECK(Fl::pixel_scale == 2);
        Fl::gui_options.freeze_scale = false;
        Fl::gui_options.pixel_width = 2;
        fl_reset_display_state();
        Fl::check_display(1);
        CHECK(Fl::pixel_scale == 2);
    }
    SECTION("unreadable DPI leaves the scale alone") {
        scope.displays.dpiReadable = false;
        fl_reset_display_state();
        Fl::check_display(1);
        CHECK(Fl::pixel_scale == 2);
    }
    Fl_Gui_Hooks::pixel_scale_changed = savedHook;
    gui::changePixelScale(1);
    Fl_Gui_Hooks::image = savedImage;
    fl_free_cursors();
}

TEST_CASE("Moving to a smaller display halves the window towards the pointer", "[fltk][display]") {
    DisplayScope scope;
    scope.fakeWindow();
    scope.displays.bounds = {{0, 0, 3840, 2160}};
    scope.displays.dpiReadable = false;
    Fl::check_display(0);
    scope.displays.bounds = {{0, 0, 1920, 1080}};
    scope.displays.windowX = 200;
    scope.displays.windowY = 100;
    scope.displays.windowW = 2000;
    scope.displays.windowH = 1200;
    scope.displays.mouseX = 1200;
    scope.displays.mouseY = 700;
    Fl::display_changed = Fl::window_size_changed = false;
    Fl::check_display(2);
    CHECK(scope.displays.windowW == 1000);
    CHECK(scope.displays.windowH == 600);
    // (1200 - 200) / 2 + 200 and (700 - 100) / 2 + 100.
    CHECK(scope.displays.windowX == 700);
    CHECK(scope.displays.windowY == 400);
    CHECK(Fl::window_pixel_w == 1000);
    CHECK(Fl::display_changed);
    CHECK(Fl::window_size_changed);

    SECTION("the same display again moves nothing but still asks for a frame") {
        Fl::display_changed = false;
        Fl::check_display(2);
        CHECK(scope.displays.windowW == 1000);
        CHECK(Fl::display_changed);
    }
    SECTION("a wider display stretches the window and keeps its place") {
        scope.displays.bounds = {{0, 0, 3840, 2160}};
        Fl::check_display(2);
        CHECK(scope.displays.windowW == 2000);
        CHECK(scope.displays.windowX == 700);
    }
}

TEST_CASE("The window's first placement by style", "[fltk][display]") {
    DisplayScope scope;
    scope.displays.bounds = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    Fl_Window_Placement p;
    p.w = 1024;
    p.h = 720;

    SECTION("0: centred on its display") {
        p.display = 1;
        const Fl_Initial_Geometry g = fl_initial_window_geometry(p);
        CHECK(g.x == int(SDL_WINDOWPOS_CENTERED_DISPLAY(1)));
        CHECK(g.flags == 0);
        p.display = 5;
        CHECK(fl_initial_window_geometry(p).x == int(SDL_WINDOWPOS_CENTERED_DISPLAY(0)));
    }
    SECTION("1: where it was when that is on a display") {
        p.style = 1;
        p.x = 2000;
        p.y = 100;
        const Fl_Initial_Geometry g = fl_initial_window_geometry(p);
        CHECK((g.x == 2000 && g.y == 100 && g.w == 1024 && g.h == 720));
    }
    SECTION("1: off every display, centred on the first and cut to three quarters") {
        p.style = 1;
        p.x = 5000;
        p.y = 100;
        p.w = 2400;
        p.h = 700;
        const Fl_Initial_Geometry g = fl_initial_window_geometry(p);
        CHECK(g.x == int(SDL_WINDOWPOS_CENTERED_DISPLAY(0)));
        CHECK(g.w == 1440);
        CHECK(g.h == 700);
    }
    SECTION("2: maximized on its display") {
        p.style = 2;
        p.display = 1;
        const Fl_Initial_Geometry g = fl_initial_window_geometry(p);
        CHECK(g.x == int(SDL_WINDOWPOS_UNDEFINED_DISPLAY(1)));
        CHECK(g.flags == SDL_WINDOW_MAXIMIZED);
    }
}

TEST_CASE("Verbose display logging", "[fltk][display]") {
    DisplayScope scope;
    scope.fakeWindow();
    scope.displays.bounds = {{0, 0, 2880, 1800}};
    scope.displays.dpi[0] = 220;
    scope.displays.dpi[1] = 221;
    scope.displays.dpi[2] = 222;
    Fl::gui_options.verbose = true;
    Fl::gui_options.freeze_scale = true;
    LogCapture log;
    Fl::check_display(0);
    CHECK(log.count("[verbose] SDL Video info driver: ") == 1);
    CHECK(log.count("numDisplays: 1") == 1);
    CHECK(log.count("\nbounds: 0 0 2880 1800 \n") == 1);
    CHECK(log.count("[verbose]Autodetect pixel width - dpi: 222(220, 221, 222), pixel width: 2 index: 0") == 1);
}

TEST_CASE("The largest display extent for cache sizes", "[fltk][display]") {
    DisplayScope scope;
    scope.displays.bounds = {{0, 0, 1920, 1080}, {0, 0, 1280, 2048}};
    fl_reset_display_state();
    Fl::window_pixel_w = 800;
    CHECK(Fl::max_screen_extent(1.0) >= 2048);
    CHECK(Fl::max_screen_extent(2.0) == 2 * Fl::max_screen_extent(1.0));
}

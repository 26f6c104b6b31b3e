// The frame: when frames are drawn, what a drawn frame does in which
// order, and a golden frame of a window at pixel scale 1 and 2.
#include <catch2/catch.hpp>

#include "gui/fltk/Fl_Box.h"
#include "gui/fltk/Fl_Window.h"
#include "gui_test_util.h"
#include "sdl_event_fixture.h"

using namespace guitest;

namespace {

// A main window the size of the test drawable, with a few widgets.
struct FrameScene {
    SdlEventScope events;
    ToolkitState state;
    Fl_Window window{100, 100};
    Fl_Gui_Options options = Fl::gui_options;
    void (*swapped)() = Fl_Gui_Hooks::frame_swapped;

    FrameScene() {
        GlWindow::instance();
        Fl::window_pixel_w = GlWindow::kWidth;
        Fl::window_pixel_h = GlWindow::kHeight;
        window.color(FL_BACKGROUND_COLOR);
        auto* up = new Fl_Box(FL_UP_BOX, 10, 10, 120, 40, "Up box");
        up->labelsize(14);
        auto* down = new Fl_Box(FL_DOWN_BOX, 140, 10, 120, 40, "Down box");
        down->labelsize(14);
        auto* engraved = new Fl_Box(FL_ENGRAVED_FRAME, 10, 60, 250, 120, "A group of things");
        engraved->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
        engraved->labelsize(12);
        auto* off = new Fl_Box(FL_THIN_UP_BOX, 20, 190, 100, 30, "Inactive");
        off->deactivate();
        window.end();
        window.show();
        fl_platform().lastFrame = 0;
        Fl::frames_enabled = true;
        Fl::input_activity = 0;
    }
    ~FrameScene() {
        Fl::gui_options = options;
        Fl_Gui_Hooks::frame_swapped = swapped;
        Fl::frames_enabled = true;
    }
};

}  // namespace

TEST_CASE("Frames are off, or drawn nothing in batch mode", "[fltk][frame]") {
    FrameScene s;
    bool drawn = true, input = true;
    Fl::frames_enabled = false;
    CHECK(!Fl::present_frame(drawn, input));
    CHECK(!drawn);
    Fl::frames_enabled = true;
    Fl::gui_options.batch = true;
    Fl::input_activity = 3;
    CHECK(Fl::present_frame(drawn, input));
    CHECK(!drawn);
    CHECK(Fl::input_activity == 3);
}

TEST_CASE("Without input a frame is drawn about every 500 ms", "[fltk][frame]") {
    FrameScene s;
    Recording rec;
    int frames = 0;
    // Two seconds at 60 frames a second.
    for (uint32_t t = 20000; t < 22000; t += 16) {
        Fl::frame_time = t;
        bool drawn = false, input = false;
        Fl::present_frame(drawn, input);
        frames += drawn;
    }
    // Every 528 ms at this rate, and once more after the first frame (its
    // resize of the window leaves a redraw behind).
    CHECK(frames >= 3);
    CHECK(frames <= 5);
}

TEST_CASE("Input draws frames at once", "[fltk][frame]") {
    FrameScene s;
    Recording rec;
    bool drawn = false, input = false;
    Fl::frame_time = 30000;
    fl_platform().lastFrame = 30000;
    Fl::present_frame(drawn, input);
    CHECK(!drawn);
    // A click is input; a bare pointer move is not.
    queueButton(true, SDL_BUTTON_LEFT, 30001);
    queueButton(false, SDL_BUTTON_LEFT, 30002);
    Fl::frame_time = 30010;
    Fl::present_frame(drawn, input);
    CHECK(drawn);
    CHECK(!input);
    queueKey(true, 'x', SDL_SCANCODE_X, 0, 30020);
    int drawnAfterKey = 0;
    for (uint32_t t = 30020; t < 30200; t += 16) {
        Fl::frame_time = t;
        Fl::present_frame(drawn, input);
        drawnAfterKey += drawn;
    }
    // The key's own frame, and one more: the next pass caps the count at 1.
    CHECK(drawnAfterKey == 2);
}

TEST_CASE("A drawn frame lays out, draws the whole window, then ages the caches", "[fltk][frame]") {
    FrameScene s;
    Recording rec;
    static RecordingPainter* painter;
    static size_t callsAtSwap;
    painter = &rec.painter;
    callsAtSwap = 0;
    Fl_Gui_Hooks::frame_swapped = [] { callsAtSwap = painter->calls.size(); };
    Fl::input_activity = 1;
    Fl::frame_time = 40000;
    bool drawn = false, input = false;
    REQUIRE(Fl::present_frame(drawn, input));
    CHECK(drawn);
    // Resized to the drawable in logical pixels.
    CHECK(s.window.w() == GlWindow::kWidth);
    CHECK(s.window.h() == GlWindow::kHeight);
    const auto fills = rec.painter.of("fillRect");
    REQUIRE(!fills.empty());
    CHECK(fills[0].ints == std::vector<int>{0, 0, GlWindow::kWidth, GlWindow::kHeight});
    CHECK(!fills[0].clipped);
    CHECK(callsAtSwap == rec.painter.calls.size());
    CHECK(s.window.damage() == 0);
    CHECK(!Fl::in_frame);

    SECTION("at pixel scale 2 the window is half the drawable") {
        Fl::pixel_scale = 2;
        Fl::input_activity = 1;
        Fl::present_frame(drawn, input);
        CHECK(s.window.w() == GlWindow::kWidth / 2);
        Fl::pixel_scale = 1;
    }
}

TEST_CASE("Frame golden", "[golden][fltk][frame]") {
    for (int scale : {1, 2}) {
        FrameScene s;
        Frame frame(scale);
        Fl::input_activity = 1;
        Fl::frame_time = 50000 + uint32_t(scale);
        bool drawn = false, input = false;
        Fl::present_frame(drawn, input);
        REQUIRE(drawn);
        const std::string png = frame.window.screenshot(0, 0, 280, 240);
        CHECK(compareGolden(goldenDir(), "frame_" + std::to_string(scale), png) == "");
    }
}

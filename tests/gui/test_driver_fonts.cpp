// Fonts through the driver: table entries, the system-font placeholder,
// sizes, the device-pixel setters and metrics at the pixel scale.
#include <catch2/catch.hpp>

#include <cstring>

#include "gui/paint/paint_font.h"
#include "gui_test_util.h"
#include "log_capture.h"

using namespace guitest;

TEST_CASE("The driver resolves the system placeholder and other sizes of a face", "[driver][font]") {
    Recording rec;
    fl_font(0, 14);
    Font* system = fl_current_font();
    REQUIRE(system != nullptr);
    CHECK_FALSE(system->isSystemPlaceholder());
    CHECK(std::strcmp(system->name(), "system") == 0);
    CHECK(system->size() == 14);
    CHECK(fl_font() == 0);
    CHECK(fl_size() == 14);

    fl_font(1, 20);
    CHECK(fl_current_font()->size() == 20);
    CHECK(fl_current_font() != system);
    fl_font(0, 14);
    CHECK(fl_current_font() == system);

    // The font reaches the painter with each text call.
    fl_draw("x", 1, 2);
    CHECK(rec.painter.calls.back().font == system);
}

TEST_CASE("Metrics and widths are in logical units at any pixel scale", "[driver][font]") {
    for (int scale : {1, 2}) {
        Frame frame(scale);
        fl_font(1, 14);
        Font* f = fl_current_font();
        CHECK(fl_height() == f->height() / scale);
        CHECK(fl_descent() == f->descent() / scale);
        CHECK(fl_width("abc") == double(f->textWidth("abc", 3, 1.0) / scale));
        CHECK(fl_width(unsigned('a')) == double(f->textWidth("a", 1, 1.0) / scale));
        CHECK(fl_width(0xE9u) == 0);
        CHECK(fl_width(nullptr) == 0);
        CHECK(fl_font_ascent() == f->ascent() / scale);
        CHECK(fl_font_line_height() == f->height() / scale);
        CHECK(fl_width_factor("abc", 3, 2.0) == f->textWidth("abc", 3, 2.0) / scale);
    }
}

TEST_CASE("The device-pixel setter selects the face at scale times size", "[driver][font]") {
    Frame frame(2);
    fl_font_scaled(1, 10.5);
    Font* scaled = fl_current_font();
    CHECK(scaled->pixelSize() == 21.0);
    CHECK(fl_font() == 1);
    fl_font_scaled(1, 10.5);
    CHECK(fl_current_font() == scaled);
    fl_font_scaled_style(1, FontStyleBold, 10.5);
    CHECK(fl_current_font()->style() == FontStyleBold);
    CHECK(fl_current_font()->pixelSize() == 21.0);
    // The ordinary setter takes over again afterwards.
    fl_font(1, 14);
    CHECK(fl_current_font()->size() == 14);
    // 14 points at 96 dpi are 19 pixels, times the system font's 1.05 and
    // the scale 2, truncated.
    CHECK(fl_current_font()->pixelSize() == 39.0);
}

TEST_CASE("The GL description goes to the log in one entry", "[gles2]") {
    GlWindow::instance();
    LogCapture log;
    gles2_log_info();
    const std::string text = log.all();
    CHECK(text.find("GL version: OpenGL ES") != std::string::npos);
    CHECK(text.find("GL vendor: ") != std::string::npos);
    CHECK(text.find("GL renderer: ") != std::string::npos);
    CHECK(text.find("GL shading lang: ") != std::string::npos);
    CHECK(log.lines().size() == 1);
}

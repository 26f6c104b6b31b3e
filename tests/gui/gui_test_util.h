// Helpers of the toolkit drawing tests: a frame on the test window, pixels
// of the drawable, standard error captured, painter swaps.
#pragma once

#include <GLES2/gl2.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/gles2_render.h"
#include "gui/paint/paint_painter.h"
#include "harness/golden.h"
#include "harness/gui_window.h"
#include "harness/recording_painter.h"

namespace guitest {

// A frame at a pixel scale on the shared window; the scale goes back to 1
// afterwards so no test inherits another's.
class Frame {
public:
    explicit Frame(int scale = 1) : window(GlWindow::instance()) { window.beginFrame(scale); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    ~Frame() {
        window.endFrame();
        window.beginFrame(1);
    }
    GlWindow& window;
};

// The device pixel at (x, y), rows counted from the top: R, G, B.
inline std::array<int, 3> devicePixel(int x, int y) {
    uint8_t p[4] = {};
    glReadPixels(x, gles2_drawable_h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}
inline bool isWhite(const std::array<int, 3>& p) {
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

// Records every painter call while it lives, on the toolkit's display driver.
class Recording {
public:
    Recording() : _scope((GlWindow::instance(), &painter)) {}
    RecordingPainter painter;

private:
    paint::ActivePainterScope _scope;
};

// Collects what is written to standard error while it lives.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        _saved = dup(2);
        _file = std::tmpfile();
        dup2(fileno(_file), 2);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    ~StderrCapture() {
        restore();
        if (_file) std::fclose(_file);
    }
    std::string text() {
        std::fflush(stderr);
        std::string s;
        std::rewind(_file);
        char buf[512];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, _file)) > 0) s.append(buf, n);
        return s;
    }

private:
    void restore() {
        if (_saved < 0) return;
        std::fflush(stderr);
        dup2(_saved, 2);
        close(_saved);
        _saved = -1;
    }
    int _saved = -1;
    std::FILE* _file = nullptr;
};

inline std::string goldenDir() {
    return std::string(ORVO_TEST_DATA) + "/golden";
}

}  // namespace guitest

// A small program around the toolkit's one window, for the tests that need
// a real process: start-up on a display, the pixel scale of a display,
// the hand-over between two instances, and real input through the X
// server. It reports on standard output, one line per fact:
//
//   fl_window_probe startup STYLE X Y W H PIXEL_WIDTH [batch]
//   fl_window_probe scale
//   fl_window_probe first CLASS SERVER PORT SECONDS
//   fl_window_probe second CLASS SERVER PORT NODE
//   fl_window_probe smoke SECONDS
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "adt/adt_log.h"
#include "gui/fltk/Fl_Window.h"

namespace {

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void logToStdout(int level, const char* line, int length) {
    std::string text(line, size_t(length));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    say("LOG " + std::to_string(level) + " " + text);
}

// Runs frames on the real clock until done() or the time is up.
template <class Done>
bool runFrames(int seconds, Done done) {
    const Uint32 end = SDL_GetTicks() + Uint32(seconds) * 1000;
    while (SDL_GetTicks() < end) {
        Fl::frame_time = SDL_GetTicks();
        Fl::run_timeouts();
        bool drawn = false, input = false;
        Fl::present_frame(drawn, input);
        if (done()) return true;
        SDL_Delay(5);
    }
    return false;
}

int startup(int argc, char** argv) {
    if (argc < 8) return 2;
    Fl::window_placement.style = std::atoi(argv[2]);
    Fl::window_placement.x = std::atoi(argv[3]);
    Fl::window_placement.y = std::atoi(argv[4]);
    Fl::window_placement.w = std::atoi(argv[5]);
    Fl::window_placement.h = std::atoi(argv[6]);
    Fl::gui_options.pixel_width = std::atoi(argv[7]);
    Fl::gui_options.batch = argc > 8 && !std::strcmp(argv[8], "batch");
    bool ok = false;
    try {
        ok = Fl::gui_init("fl-probe-startup", "");
    } catch (const std::exception& e) {
        say(std::string("EXCEPTION ") + e.what());
        return 0;
    }
    say(std::string("INIT ") + (ok ? "1" : "0"));
    if (!ok) return 0;
    const char* hint = SDL_GetHint("SDL_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR");
    say(std::string("HINT ") + (hint ? hint : "(none)"));
    say("SCALE " + std::to_string(Fl::pixel_scale) + " " + std::to_string(Fl::screen_dpi));
    SDL_Window* w = Fl::sdl_window();
    if (!w) {
        say("WINDOW none");
        return 0;
    }
    int x, y, ww, hh, minW, minH;
    SDL_GetWindowPosition(w, &x, &y);
    SDL_GetWindowSize(w, &ww, &hh);
    SDL_GetWindowMinimumSize(w, &minW, &minH);
    say("WINDOW " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(ww) + " " +
        std::to_string(hh) + " " + std::to_string(SDL_GetWindowFlags(w)));
    say("PIXELS " + std::to_string(Fl::window_pixel_w) + " " + std::to_string(Fl::window_pixel_h));
    say("MIN " + std::to_string(minW) + " " + std::to_string(minH));
    int depth = 0, stencil = 0, major = 0, minor = 0, profile = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    say("GL " + std::to_string(depth) + " " + std::to_string(stencil) + " " + std::to_string(major) + " " +
        std::to_string(minor) + " " + std::to_string(profile));
    Fl::gui_shutdown();
    return 0;
}

int scale() {
    Fl::window_placement.w = 400;
    Fl::window_placement.h = 300;
    if (!Fl::gui_init("fl-probe-scale", "")) return 1;
    float d = 0, h = 0, v = 0;
    SDL_GetDisplayDPI(0, &d, &h, &v);
    say("DPI " + std::to_string(int(d)) + " " + std::to_string(int(h)) + " " + std::to_string(int(v)));
    say("SCALE " + std::to_string(Fl::pixel_scale) + " " + std::to_string(Fl::screen_dpi));
    Fl::gui_shutdown();
    return 0;
}

double openedNode = 0;

int first(char** argv) {
    Fl::gui_options.window_class = argv[2];
    Fl::gui_options.server_address = argv[3];
    Fl::gui_options.http_port = std::atoi(argv[4]);
    Fl::window_placement.w = 320;
    Fl::window_placement.h = 240;
    Fl_Gui_Hooks::goto_node = [](double node) { openedNode = node; };
    if (!Fl::gui_init("fl-probe-first", "")) return 1;
    Fl_Window window(320, 240);
    window.end();
    window.show();
    say("READY");
    const bool got = runFrames(std::atoi(argv[5]), [] { return openedNode != 0; });
    if (got) say("NODE " + std::to_string(openedNode));
    Fl::gui_shutdown();
    return got ? 0 : 1;
}

int second(char** argv) {
    Fl::gui_options.window_class = argv[2];
    Fl::gui_options.server_address = argv[3];
    Fl::gui_options.http_port = std::atoi(argv[4]);
    Fl::gui_options.open_existing = true;
    Fl::gui_options.goto_node = std::atof(argv[5]);
    if (!Fl::gui_init("fl-probe-second", "")) {
        say(std::string("HANDED OVER ") + (Fl::sdl_window() ? "with window" : "without window"));
        return 0;
    }
    say("STARTED");
    Fl::gui_shutdown();
    return 1;
}

// A widget that reports the pointer and keys it gets.
class Reporter : public Fl_Widget {
public:
    Reporter(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
    void draw() override {}
    int handle(int event) override {
        switch (event) {
        case FL_PUSH:
            Fl::double_click_request = 1;
            say("EVENT PUSH " + std::to_string(Fl::event_x()) + " " + std::to_string(Fl::event_y()) + " " +
                std::to_string(Fl::event_clicks()) + " " + std::to_string(Fl::event_button()));
            take_focus();
            return 1;
        case FL_RELEASE:
            say("EVENT RELEASE " + std::to_string(Fl::event_button()));
            return 1;
        case FL_FOCUS:
        case FL_UNFOCUS:
        case FL_ENTER:
        case FL_LEAVE:
        case FL_MOVE:
        case FL_DRAG:
            return 1;
        case FL_KEYBOARD: {
            char state[16];
            // The modifiers; the mouse button byte stays as the pointer left it.
            std::snprintf(state, sizeof state, "%X", unsigned(Fl::event_state()) & 0x00FF0000u);
            say("EVENT KEY " + std::to_string(Fl::event_key()) + " " + state + " [" +
                std::string(Fl::event_text(), size_t(Fl::event_length())) + "]");
            if (Fl::event_key() == FL_Escape) done = true;
            return 1;
        }
        case FL_KEYUP:
            say("EVENT KEYUP " + std::to_string(Fl::event_key()));
            return 1;
        default:
            return 0;
        }
    }
    bool done = false;
};

int smoke(char** argv) {
    Fl::window_placement.style = 1;
    Fl::window_placement.x = 0;
    Fl::window_placement.y = 0;
    Fl::window_placement.w = 400;
    Fl::window_placement.h = 300;
    if (!Fl::gui_init("fl-probe-smoke", "")) return 1;
    Fl_Window window(400, 300);
    auto* reporter = new Reporter(0, 0, 400, 300);
    window.end();
    window.show();
    SDL_StartTextInput();
    say("READY");
    const bool ended = runFrames(std::atoi(argv[2]), [&] { return reporter->done; });
    say(ended ? "DONE" : "TIMEOUT");
    Fl::gui_shutdown();
    return ended ? 0 : 1;
}

}  // namespace

// The D-Bus client that SDL's video start-up loads keeps a buffer for the
// life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    adt::SetLogObserver(logToStdout);
    const std::string mode = argv[1];
    if (mode == "startup") return startup(argc, argv);
    if (mode == "scale") return scale();
    if (mode == "first" && argc >= 6) return first(argv);
    if (mode == "second" && argc >= 6) return second(argv);
    if (mode == "smoke" && argc >= 3) return smoke(argv);
    return 2;
}

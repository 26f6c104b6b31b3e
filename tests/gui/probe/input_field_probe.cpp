// A window with one of the program's edit fields, for the test that types
// into it through the X server. It prints READY once shown, KEY with each
// key's code, text and the cursor after it, VALUE and the field's text when
// Escape is pressed, then DONE; TIMEOUT when the seconds run out.
//
//   input_field_probe SECONDS
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "adt/adt_file.h"
#include "core/core_tasks.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/font_table.h"
#include "gui/input_field.h"
#include "gui/paint_install.h"

namespace {

void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// A field that ends the run at Escape.
class ProbedField : public gui::Input {
public:
    ProbedField(int x, int y, int w, int h) { resize(x, y, w, h); }
    int handle(int event) override {
        if (event == FL_KEYBOARD && Fl::event_key() == FL_Escape) {
            report("VALUE " + std::string(value(), size_t(size())));
            done = true;
            return 1;
        }
        const int used = gui::Input::handle(event);
        if (event == FL_KEYBOARD)
            report("KEY " + std::to_string(Fl::event_key()) + " [" +
                   std::string(Fl::event_text(), size_t(Fl::event_length())) + "] " + std::to_string(position()));
        return used;
    }
    bool done = false;
};

}  // namespace

// The D-Bus client that SDL's video start-up loads keeps a buffer for the
// life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    Fl::window_placement.style = 1;
    Fl::window_placement.x = 0;
    Fl::window_placement.y = 0;
    Fl::window_placement.w = 400;
    Fl::window_placement.h = 120;
    // The program's fonts from the built-in files beside the probe, started
    // by the toolkit's start as in the program.
    char path[4096];
    const int n = adt::GetExecutablePath(path, sizeof path);
    const std::string folder(path, size_t(n > 0 ? n : 0));
    gui::installFonts(adt::LongString(folder.substr(0, folder.rfind('/')).c_str()));
    if (!Fl::gui_init("input-field-probe", "")) return 1;
    // The painter, as the test window has it.
    gui::installPainting();
    bool ended = false;
    {
        Fl_Window window(400, 120);
        auto* input = new ProbedField(20, 40, 360, 30);
        window.add(input);
        input->_textSize = 14;
        window.end();
        window.show();
        input->take_focus();
        SDL_StartTextInput();
        report("READY");
        const Uint32 end = SDL_GetTicks() + Uint32(std::atoi(argv[1])) * 1000;
        while (SDL_GetTicks() < end && !input->done) {
            Fl::frame_time = SDL_GetTicks();
            Fl::run_timeouts();
            // The clipboard's selection is served from the task list.
            core::runAsyncTasks();
            bool drawn = false, handled = false;
            Fl::present_frame(drawn, handled);
            SDL_Delay(5);
        }
        ended = input->done;
        // Other programs may still read the copy: serve it a little longer.
        const Uint32 linger = SDL_GetTicks() + 300;
        while (SDL_GetTicks() < linger) {
            core::runAsyncTasks();
            SDL_Delay(5);
        }
    }
    report(ended ? "DONE" : "TIMEOUT");
    Fl::gui_shutdown();
    return ended ? 0 : 1;
}

#include "syswin/own_file_dialog_loop.h"

#include <SDL2/SDL.h>

#include "adt/adt_thread.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Window.h"

namespace gui::FileDialog {

namespace {

ModalLoopShell* g_modalLoopShell = nullptr;

}  // namespace

uint32_t ModalLoopShell::frameTicks() {
    return SDL_GetTicks();
}

void ModalLoopShell::idleSleep(uint32_t milliseconds) {
    adt::IdleSleep(milliseconds);
}

void ToolkitModalLoopShell::processFrame(bool& painted, bool& eventsHandled) {
    const bool events = Fl::process_sdl_events(Fl::first_window());
    Fl::present_frame(painted, eventsHandled);
    eventsHandled = eventsHandled || events;
}

void installModalLoopShell(ModalLoopShell* shell) {
    g_modalLoopShell = shell;
}

ModalLoopShell& modalLoopShell() {
    static ToolkitModalLoopShell toolkitShell;
    return g_modalLoopShell ? *g_modalLoopShell : toolkitShell;
}

}  // namespace gui::FileDialog

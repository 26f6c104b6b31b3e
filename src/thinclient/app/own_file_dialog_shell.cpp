#include "app/own_file_dialog_shell.h"

#include "adt/adt_assert.h"
#include "app/main_loop.h"
#include "app/main_loop_window.h"
#include "gui/fltk/Fl.h"
#include "syswin/own_file_dialog.h"
#include "syswin/own_file_dialog_loop.h"

namespace app {

namespace {

// The nested loop's stages taken from the main loop and its window.
class MainLoopDialogShell : public gui::FileDialog::ModalLoopShell {
public:
    bool keepRunning() override { return mainLoopWindowRef().isRunning(); }
    uint32_t frameTicks() override { return mainLoopTicks(); }
    bool processNetworkStep() override {
        bool traffic = false;
        runNetworkStep(traffic);
        return traffic;
    }
    void processFrame(bool& painted, bool& eventsHandled) override {
        const bool events = Fl::process_sdl_events(Fl::first_window());
        MainLoopWindow& window = mainLoopWindowRef();
        window.process();
        painted = window.painted;
        eventsHandled = window.eventsHandled || events;
    }
};

}  // namespace

void installOwnFileDialogShell() {
    static MainLoopDialogShell shell;
    gui::FileDialog::installModalLoopShell(&shell);
    gui::FileDialog::installOwnFileDialogWindow();
}

}  // namespace app

// What the file dialog's nested modal loop needs of the program's shell:
// whether the main window still runs, the main loop's network stage and
// one frame of event dispatch with paint and present. The shell installs
// its own at start-up; without one the loop dispatches the toolkit's
// events and presents frames by itself, with no network. UI thread only.
#pragma once

#include <cstdint>

namespace gui::FileDialog {

// The shell's side of a nested modal loop.
class ModalLoopShell {
public:
    virtual ~ModalLoopShell() = default;
    // False once the main window was closed and the main loop would end.
    virtual bool keepRunning() = 0;
    // The main loop's network stage; true when data moved on the
    // connection.
    virtual bool processNetworkStep() = 0;
    // Event dispatch, paint and buffer swap of one frame.
    virtual void processFrame(bool& painted, bool& eventsHandled) = 0;
    // The frame's tick time (SDL's tick by default).
    virtual uint32_t frameTicks();
    // The idle sleep of an iteration that did nothing: the foundation's
    // sleep, in slices that let a stop request of the thread through.
    virtual void idleSleep(uint32_t milliseconds);
};

// The toolkit alone: always running, no network, SDL events dispatched to
// the first window and the frame presented.
class ToolkitModalLoopShell : public ModalLoopShell {
public:
    bool keepRunning() override { return true; }
    bool processNetworkStep() override { return false; }
    void processFrame(bool& painted, bool& eventsHandled) override;
};

// Install (null goes back to the toolkit's own); the caller keeps it alive.
void installModalLoopShell(ModalLoopShell* shell);
ModalLoopShell& modalLoopShell();

}  // namespace gui::FileDialog

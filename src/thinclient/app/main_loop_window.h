// The window the main loop drives, and its stand-in until the main window
// exists: a blank toolkit window that draws each frame and closes when the
// user (or the system) asks it to.
#pragma once

#include <memory>

class Fl_Window;

namespace app {

// What the loop needs of the main window.
class MainLoopWindow {
public:
    virtual ~MainLoopWindow() = default;
    // False once the window closed and nothing holds it open.
    virtual bool isRunning() = 0;
    // The per-frame work: the frame pass and its present; sets the two flags.
    virtual void process() = 0;
    virtual void requestClose() = 0;
    virtual bool closeRequested() const = 0;

    // Events were handled during the present step, and the frame was painted.
    bool eventsHandled = false;
    bool painted = false;
    // The last left click of a GUI-test recording run (window coordinates).
    int testClickX = 0;
    int testClickY = 0;
};

// A blank toolkit window the size of the stored placement.
class BlankWindowHost : public MainLoopWindow {
public:
    BlankWindowHost();
    ~BlankWindowHost() override;

    bool isRunning() override;
    void process() override;
    void requestClose() override { _closeRequested = true; }
    bool closeRequested() const override;

private:
    std::unique_ptr<Fl_Window> _window;
    bool _closeRequested = false;
};

// The process-wide single owner of the loop's window. Setting it while it
// holds one raises the assertion "_ptr == 0"; mainLoopWindowRef() on an
// empty holder raises "_ptr".
MainLoopWindow* mainLoopWindow();
MainLoopWindow& mainLoopWindowRef();
void setMainLoopWindow(std::unique_ptr<MainLoopWindow> window);
// Empties the holder first, then hands the window over for destruction.
std::unique_ptr<MainLoopWindow> takeMainLoopWindow();

// Makes the window (applicationMain, or the loop's "Process gui" stage when
// none exists); the blank host by default.
using MainLoopWindowFactory = std::unique_ptr<MainLoopWindow> (*)();
void setMainLoopWindowFactory(MainLoopWindowFactory factory);
std::unique_ptr<MainLoopWindow> makeMainLoopWindow();

}  // namespace app

#include "app/main_loop_window.h"

#include "adt/adt_assert.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Window.h"
#include "tools/activation.h"

namespace app {

namespace {

std::unique_ptr<MainLoopWindow> makeBlankWindowHost() {
    return std::make_unique<BlankWindowHost>();
}

std::unique_ptr<MainLoopWindow>& windowHolder() {
    static std::unique_ptr<MainLoopWindow> holder;
    return holder;
}

MainLoopWindowFactory windowFactory = &makeBlankWindowHost;

}  // namespace

BlankWindowHost::BlankWindowHost() {
    const int scale = Fl::pixel_scale > 0 ? Fl::pixel_scale : 1;
    const int w = Fl::window_pixel_w > 0 ? Fl::window_pixel_w / scale : Fl::window_placement.w;
    const int h = Fl::window_pixel_h > 0 ? Fl::window_pixel_h / scale : Fl::window_placement.h;
    _window = std::make_unique<Fl_Window>(0, 0, w, h);
    _window->end();
    _window->show();
}

BlankWindowHost::~BlankWindowHost() = default;

bool BlankWindowHost::closeRequested() const {
    return _closeRequested || Fl::quit_requested;
}

bool BlankWindowHost::isRunning() {
    return !closeRequested();
}

void BlankWindowHost::process() {
    // Links that later starts handed over.
    tools::pollActivationHandOver();
    Fl::present_frame(painted, eventsHandled);
}

MainLoopWindow* mainLoopWindow() {
    return windowHolder().get();
}

MainLoopWindow& mainLoopWindowRef() {
    MainLoopWindow* _ptr = windowHolder().get();
    ADT_ASSERT(_ptr);
    return *_ptr;
}

void setMainLoopWindow(std::unique_ptr<MainLoopWindow> window) {
    const MainLoopWindow* _ptr = windowHolder().get();
    ADT_ASSERT(_ptr == 0);
    windowHolder() = std::move(window);
}

std::unique_ptr<MainLoopWindow> takeMainLoopWindow() {
    std::unique_ptr<MainLoopWindow> window;
    window.swap(windowHolder());
    return window;
}

void setMainLoopWindowFactory(MainLoopWindowFactory factory) {
    windowFactory = factory ? factory : &makeBlankWindowHost;
}

std::unique_ptr<MainLoopWindow> makeMainLoopWindow() {
    return windowFactory();
}

}  // namespace app

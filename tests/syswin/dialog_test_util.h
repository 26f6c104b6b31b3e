// Helpers of the dialog tests: a work area of a chosen size with a
// top-level window the dialogs open in, a connection seam that only
// answers the server's version, and keys sent to the top of the modal
// chain.
#pragma once

#include <string>

#include "app/program_install.h"
#include "core/connection_seam.h"
#include "core/net_tasks.h"
#include "gui/fltk/Fl_Orvo_Button.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/global_image_list.h"
#include "gui/gui_window.h"
#include "gui/modal_chain.h"
#include "gui_test_util.h"
#include "toolkit_fixture.h"
#include "window_test_util.h"

namespace guitest {

// The top-level window the dialogs open in, drawn on request.
class DialogTop : public Fl_Window {
public:
    DialogTop(int w, int h) : Fl_Window(0, 0, w, h) {
        end();
        box(FL_FLAT_BOX);
        color(FL_WHITE);
    }
    using Fl_Window::draw;
};

// A work area of w x h logical pixels at a pixel scale, its top-level
// window, and the fonts of the test window. Dialogs still open at the end
// are closed; windows waiting to delete themselves go first.
struct DialogScene {
    Frame frame;
    ToolkitState state;
    RunStateScope run;
    WorkAreaScope area;
    DialogTop top;
    Fl_Orvo_Button::IconDrawer _savedIconDrawer = Fl_Orvo_Button::icon_drawer;

    explicit DialogScene(int w = 1280, int h = 720, int scale = 1) : frame(scale), area(w, h, scale), top(w, h) {
        // The windows look as the program's start-up makes them look.
        app::installProgramLook();
        top.show();
    }
    ~DialogScene() {
        nextFrame();
        while (gui::Window* t = gui::Modality::top()) t->closeModal();
        top.clear();
        top.hide();
        Fl_Orvo_Button::icon_drawer = _savedIconDrawer;
    }

    // The next frame's pass over the due timeouts (zero-delay ones run).
    // The frame clock only moves on: a pass at a time already seen does
    // nothing.
    // A new timeout joins the active list at the end of the first pass and
    // runs in the second.
    static void nextFrame() {
        for (int pass = 0; pass < 2; ++pass) {
            Fl::frame_time += 1;
            Fl::run_timeouts();
        }
    }

    // A key-down event handed to the window as the dispatcher hands the top
    // of the modal chain its keys.
    static int key(gui::Window& window, int key, int state = 0) {
        setKey(key, "", state);
        return window.handle(FL_KEYBOARD);
    }
    // Lays every window out as a frame would.
    void layout() {
        for (int i = 0; i < top.children(); ++i) top.child(i)->layout();
    }
    // Draws the top window and grabs the block at (x, y, w, h).
    std::string draw(int x, int y, int w, int h) {
        layout();
        top.clear_damage(FL_DAMAGE_ALL);
        top.draw();
        return frame.window.screenshot(x, y, w, h);
    }
};

// Answers the version of the server that answered the last login.
class VersionSeam : public core::ConnectionSeam {
public:
    explicit VersionSeam(uint32_t word) : _word(word) { core::setConnectionSeam(this); }
    ~VersionSeam() override { core::setConnectionSeam(nullptr); }
    bool hasConnection() const override { return true; }
    int32_t connectionState() const override { return 5; }
    bool submitTask(core::NetTask* task) override {
        delete task;
        return false;
    }
    uint32_t serverVersionWord() const override { return _word; }
    double loginUserId() const override { return 0; }
    bool serverCapability(core::ServerCapability) const override { return false; }
    bool httpOpenNode(const adt::LongString&, bool, bool, const adt::LongString&, double) override { return false; }
    void inspectorNote(double, const adt::LongString&) override {}

private:
    uint32_t _word;
};

}  // namespace guitest

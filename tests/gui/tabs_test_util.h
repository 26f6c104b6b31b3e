// Helpers of the classic tab control tests: a control in the window tests'
// work area with pages that log the events they are sent, hooks that answer
// as the test says, and pointer and key events sent through the dispatcher.
#pragma once

#include <string>
#include <vector>

#include "core/core_tasks.h"
#include "gui/fltk/Fl_Group.h"
#include "gui/tabs_button.h"
#include "gui/tabs_container.h"
#include "gui/tabs_line.h"
#include "harness/gui_window.h"
#include "toolkit_fixture.h"
#include "window_test_util.h"

namespace tabstest {

// A page that remembers the SHOW and HIDE events it was sent.
class LoggingPage : public Fl_Group {
public:
    LoggingPage() : Fl_Group(0, 0, 10, 10) { end(); }
    int handle(int event) override {
        if (event == FL_SHOW) ++shows;
        if (event == FL_HIDE) ++hides;
        return Fl_Group::handle(event);
    }
    int shows = 0;
    int hides = 0;
};

// A control whose hooks answer what the test sets and count their calls.
class HookedTabs : public gui::Tabs {
public:
    using gui::Tabs::Tabs;
    int onTabChanging() override { return ++changing, changingAnswer; }
    int onTabChanged() override { return ++changed, changedAnswer; }
    int onTabHint() override { return ++hints, hintAnswer; }
    void notificationDone() override { ++done; }
    int changingAnswer = 0, changedAnswer = 0, hintAnswer = 0;
    int changing = 0, changed = 0, hints = 0, done = 0;
};

// Counts the change callbacks a control fires.
class ChangeLog : public core::CallbackReceiver {
public:
    static int onChange(core::Callback* binding) {
        ++binding->receiverAs<ChangeLog>()->count;
        return 0;
    }
    int count = 0;
};

// Runs the UI task queue until it is empty or the step budget is spent.
inline void drainTasks(int steps = 8) {
    for (int i = 0; i < steps && core::asyncTaskCount() > 0; ++i) core::runAsyncTasks();
}

// A control at (0, 0) in a 1280 x 720 work area, 400 x 200 unless said.
struct ClassicTabsScene {
    guitest::GlWindow& gl = guitest::GlWindow::instance();
    guitest::WindowScene scene;
    HookedTabs* tabs;
    std::vector<LoggingPage*> pages;

    explicit ClassicTabsScene(bool naviButtons = false, int w = 400, int h = 200) {
        tabs = new HookedTabs(naviButtons);
        tabs->resize(0, 0, w, h);
        scene.top.add(tabs);
        scene.top.set_visible();
    }
    ~ClassicTabsScene() { drainTasks(); }
    gui::TabButton* add(const char* caption, Fl_Callback* close = nullptr) {
        auto* page = new LoggingPage();
        pages.push_back(page);
        return tabs->addTab(page, caption, close);
    }
    void settle() {
        tabs->relayout(FL_LAYOUT_W);
        tabs->layout();
    }
    gui::TabButton* button(int i) const { return tabs->tabButton(i); }
    // A left press at the middle of a tab, through the dispatcher.
    int pressTab(int i) {
        gui::TabButton* b = button(i);
        return press(b->x() + b->w() / 2, b->y() + b->h() / 2);
    }
    int press(int x, int y) {
        guitest::setPointer(x, y);
        Fl::e_keysym = FL_Button + 1;
        Fl::e_state = FL_BUTTON1;
        return Fl::handle_(FL_PUSH, &scene.top);
    }
    int drag(int x, int y) {
        guitest::setPointer(x, y);
        Fl::e_state = FL_BUTTON1;
        return Fl::handle_(FL_DRAG, &scene.top);
    }
    int release(int x, int y) {
        guitest::setPointer(x, y);
        Fl::e_keysym = FL_Button + 1;
        Fl::e_state = 0;
        return Fl::handle_(FL_RELEASE, &scene.top);
    }
    int key(int keysym, int state) {
        guitest::setKey(keysym, "", state);
        return Fl::handle_(FL_KEYBOARD, &scene.top);
    }
};

}  // namespace tabstest

// Helpers of the single tabs tests: a control that logs its hooks and
// answers them as told, tab buttons of an exact natural width, and a scene
// that holds the control in the test window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/menu_window.h"
#include "gui/single_tabs.h"
#include "gui/style_tab.h"
#include "harness/gui_window.h"
#include "window_test_util.h"

namespace singletabstest {

// Logs the hooks; each answers what the test sets.
class LoggingTabs : public gui::SingleTabs {
public:
    std::vector<std::string> log;
    int changingAnswer = 0;
    int changedAnswer = 0;
    int hintAnswer = 0;
    // Runs inside onTabChanging before it answers (may delete the control).
    std::function<void()> onChanging;

    int onTabChanging() override {
        log.push_back("changing");
        if (onChanging) {
            const int answer = changingAnswer;
            onChanging();  // may delete this control: touch nothing after
            return answer;
        }
        return changingAnswer;
    }
    int onTabChanged() override {
        log.push_back("changed");
        return changedAnswer;
    }
    int onTabHint() override {
        log.push_back("hint");
        return hintAnswer;
    }
    void notificationDone() override { log.push_back("done"); }
    std::string joined() const {
        std::string s;
        for (const std::string& l : log) s += (s.empty() ? "" : " ") + l;
        return s;
    }
};

// A header whose natural width is exactly width (empty label, the rest
// reserved as if for child widgets), with the style's paddings at 0.
class SizedTab : public gui::SingleTabButton {
public:
    explicit SizedTab(int width, const char* label = "") : gui::SingleTabButton(label), _inner(width - 4) {}
    int extraWidth() const override { return _inner; }

private:
    int _inner;
};

// The control at (0, 0) in the test window with a private style: no
// paddings, no margin, a page line of 1.
struct TabsScene {
    guitest::GlWindow& gl = guitest::GlWindow::instance();
    guitest::WindowScene scene;
    adt::SharedPtr<gui::PagesStyle> style{new gui::TabsStyle(gui::TabsStyle::instance())};
    LoggingTabs* tabs = new LoggingTabs();

    explicit TabsScene(int w = 300, int h = 200, uint16_t flags = gui::SingleTabs::TabsOnTop | gui::SingleTabs::Notify) {
        style->_paddingLeft = style->_paddingRight = style->_paddingTop = style->_paddingBottom = 0;
        style->_topMarginHeader = 0;
        style->_options = 0;
        tabs->_style = style;
        tabs->_flags = flags;
        if (flags & gui::SingleTabs::ScrollableLine) tabs->_line.createNaviButtons();
        if (flags & gui::SingleTabs::MenuButton) tabs->_line.createMenuButton();
        tabs->resize(0, 0, w, h);
        scene.top.add(tabs);
        scene.top.set_visible();
    }
    ~TabsScene() {
        if (tabs) tabs->_line._menu.window.reset();
    }
    // Appends a header of the natural width; not made current.
    SizedTab* add(int width, const char* label = "") {
        auto* b = new SizedTab(width, label);
        tabs->_line.add(b);
        tabs->relayoutNow();
        return b;
    }
    gui::SingleTabLine& line() { return tabs->_line; }
    void layout() { tabs->relayoutNow(); }
    // A left-button event through the dispatcher.
    int pointer(int event, int x, int y) {
        Fl::e_state = event == FL_RELEASE ? 0 : FL_BUTTON1;
        Fl::fingerEevent = 0;
        return scene.pointer(event, x, y);
    }
    int click(gui::SingleTabButton* b) {
        const int x = b->x() + 3, y = b->y() + b->h() / 2;
        const int used = pointer(FL_PUSH, x, y);
        pointer(FL_RELEASE, x, y);
        return used;
    }
};

}  // namespace singletabstest

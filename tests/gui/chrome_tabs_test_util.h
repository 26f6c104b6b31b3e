// Helpers of the tab strip tests: a main window that records what the strip
// asks of it, tab windows of each kind the strip tells apart, and a scene
// that holds a strip in the test window with pointer and key events.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "gui/chrome_tabs.h"
#include "gui/chrome_tabs_hooks.h"
#include "gui/fltk/Fl_platform_state.h"
#include "gui/fltk/Fl_sdl_queries.h"
#include "harness/gui_window.h"
#include "window_test_util.h"

namespace chrometabstest {

// The main window as the strip sees it; every change is logged.
class RecordingMainWindow : public gui::MainWindowServices {
public:
    bool statusBar = true;
    int leaveFullScreenCalls = 0;
    adt::LongString title = "Orvo";
    std::vector<std::string> log;

    bool statusBarVisible() const override { return statusBar; }
    void setStatusBarVisible(bool visible) override {
        if (visible == statusBar) return;
        statusBar = visible;
        log.push_back(visible ? "show status" : "hide status");
    }
    void leaveFullScreen() override { ++leaveFullScreenCalls; }
    adt::LongString applicationTitle() const override { return title; }
    Fl_Callback* tabCloseAction() const override { return closeTab; }

    // Closes the tab window given as data through its strip.
    static void closeTab(Fl_Widget*, void* data) {
        auto* window = static_cast<Fl_Widget*>(data);
        auto* strip = window ? dynamic_cast<gui::ChromeTabs*>(window->parent()) : nullptr;
        if (strip) strip->closeTabAt(strip->find(window) - 1);
    }
};

// Installs a main window and puts the previous one back.
class MainWindowScope {
public:
    explicit MainWindowScope(gui::MainWindowServices* main) : _previous(gui::setMainWindowServices(main)) {}
    MainWindowScope(const MainWindowScope&) = delete;
    MainWindowScope& operator=(const MainWindowScope&) = delete;
    ~MainWindowScope() { gui::setMainWindowServices(_previous); }

private:
    gui::MainWindowServices* _previous;
};

// The SDL window the strip titles and asks for full screen, with window
// flags the test chooses; both put back afterwards.
class SdlWindowScope {
public:
    static inline Uint32 flags = SDL_WINDOW_SHOWN;
    SdlWindowScope() {
        fl_platform().window = guitest::GlWindow::instance().window();
        flags = SDL_WINDOW_SHOWN;
        fl_sdl.window_flags = [](SDL_Window*) { return flags; };
    }
    SdlWindowScope(const SdlWindowScope&) = delete;
    SdlWindowScope& operator=(const SdlWindowScope&) = delete;
    ~SdlWindowScope() {
        fl_platform().window = _window;
        fl_sdl.window_flags = _flags;
    }

private:
    SDL_Window* _window = fl_platform().window;
    Uint32 (*_flags)(SDL_Window*) = fl_sdl.window_flags;
};

// A tab window that is neither a form tab nor the metadata tree.
class PlainTab : public gui::Group {};

// A form tab with the status bar wishes the test sets.
class FormTab : public gui::TabWindow {
public:
    bool inFullScreen = false;
    bool windowed = true;
    bool statusBarInFullScreen() const override { return inFullScreen; }
    bool statusBarWindowed() const override { return windowed; }
    void release() override {}
    bool matches(double) override { return false; }
    void close() override {}
};

// The metadata tree's tab as the strip sees it; remembers the node it was
// sent to.
class TreeTab : public gui::Group, public gui::MetadataTreeTab {
public:
    void gotoNode(double nodeId) override { wentTo = nodeId; }
    double wentTo = 0;
};

// The strip at (0, 0) in the test window with the recording main window.
struct StripScene {
    guitest::GlWindow& gl = guitest::GlWindow::instance();
    guitest::WindowScene scene;
    SdlWindowScope sdl;
    RecordingMainWindow main;
    MainWindowScope mainScope{&main};
    gui::ChromeTabs* tabs = new gui::ChromeTabs();

    explicit StripScene(int w = 800, int h = 300) {
        tabs->resize(0, 0, w, h);
        scene.top.add(tabs);
        scene.top.set_visible();
    }
    ~StripScene() { tabs->tabLine().contextMenu().window.reset(); }

    gui::ChromeTabLine& line() { return tabs->tabLine(); }
    // Opens a plain tab with the recording main window's close action.
    template <class Tab = PlainTab>
    Tab* add(const char* caption, int icon = 0) {
        auto* tab = new Tab();
        tabs->addTab(tab, caption, RecordingMainWindow::closeTab, icon);
        return tab;
    }
    gui::ChromeTabButton* button(int position) { return line().tabButtonAt(position + gui::ChromeTabLine::kFixedCount); }
    gui::ChromeTabButton* buttonOf(Fl_Widget* tab) { return button(tabs->find(tab) - 1); }
    void layout() {
        tabs->relayout(FL_LAYOUT_ALL);
        tabs->layout();
    }
    // Short captions of the tabs in line order, and the strip's window
    // order, which must agree.
    std::string order() {
        std::string s;
        for (int i = 0; i < tabs->tabCount(); ++i) {
            gui::ChromeTabButton* b = button(i);
            if (i > 0) s += " ";
            s += b->shortCaption().c_str();
            if (b->tabIndex() != i + 1) s += "!index";
        }
        return s;
    }
    std::string currentCaption() {
        Fl_Widget* current = tabs->shownTab();
        return current ? std::string(buttonOf(current)->shortCaption().c_str()) : std::string("none");
    }
    // A pointer event through the dispatcher with mouse button (1 left,
    // 2 middle, 3 right) held in the state.
    int pointer(int event, int x, int y, int mouseButton = 1) {
        guitest::setPointer(x, y);
        Fl::e_keysym = FL_Button + mouseButton;
        Fl::e_state = 0x800000 << mouseButton;
        Fl::e_clicks = 0;
        return Fl::handle_(event, &scene.top);
    }
    // Near the left edge: on a tab, away from its cross.
    int click(Fl_Widget* w, int mouseButton = 1) {
        const int x = w->x() + 3, y = w->y() + w->h() / 2;
        const int used = pointer(FL_PUSH, x, y, mouseButton);
        pointer(FL_RELEASE, x, y, mouseButton);
        return used;
    }
    // A key with modifiers to the strip, as its shortcut handling sees it.
    int key(int keysym, int state, bool focusInside = true) {
        if (focusInside) Fl::focus(tabs);
        guitest::setKey(keysym, "", state);
        return tabs->handle(FL_KEYBOARD);
    }
};

}  // namespace chrometabstest

// The start screen on the dialog tests' window: a private client folder
// whose launch file holds the given connections, a host that records what
// the screen asks of the shell, and mouse and key events sent through the
// toolkit's dispatch.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/core_tasks.h"
#include "dialog_test_util.h"
#include "gui/fltk/Fl_Tooltip.h"
#include "sandbox_util.h"
#include "syswin/launch_configuration.h"
#include "syswin/launch_panel.h"
#include "syswin/launch_panel_host.h"

namespace launchtest {

// One saved connection: title, agent, user.
struct Connection {
    const char* title;
    const char* agent;
    const char* user;
};

// Records the start screen's calls into the shell.
class RecordingHost : public gui::LaunchPanelHost {
public:
    RecordingHost() { gui::setLaunchPanelHost(this); }
    ~RecordingHost() override { gui::setLaunchPanelHost(nullptr); }

    bool connectionActive() override { return active; }
    void setCursor(int kind) override { cursors.push_back(kind); }
    void connect(gui::LaunchItemsPanel&, gui::LaunchConfigItemPanel& tile) override {
        calls.push_back("connect " + std::string(tile.launchItem().agent().c_str()));
    }
    void changeConnection(gui::LaunchItemsPanel&, gui::LaunchConfigItemPanel& tile) override {
        calls.push_back("change " + std::string(tile.launchItem().agent().c_str()));
    }
    void newConnection(gui::LaunchItemsPanel&) override { calls.push_back("new"); }
    bool connectWithStartupParameters(gui::LaunchItemsPanel&) override {
        calls.push_back("startup");
        return true;
    }
    bool hasStartupParameters() override { return startup; }
    void doSettingsPopup(gui::LaunchItemsPanel&, int x, int y) override {
        calls.push_back("settings " + std::to_string(x) + "," + std::to_string(y));
    }
    gui::Window* createDeleteQuestion(gui::LaunchItemsPanel&, gui::LaunchConfigItemPanel& tile) override {
        calls.push_back("ask delete " + std::string(tile.launchItem().agent().c_str()));
        return dialogs ? new gui::Window(adt::LongString("?"), gui::Window::CENTERED) : nullptr;
    }
    gui::Window* createTitleEditor(gui::LaunchItemsPanel&, gui::LaunchConfigItemPanel& tile) override {
        calls.push_back("title " + std::string(tile.launchItem().agent().c_str()));
        return dialogs ? new gui::Window(adt::LongString("?"), gui::Window::CENTERED) : nullptr;
    }
    adt::LongString titleEditorText(gui::Window&) override { return adt::LongString(editedTitle.c_str()); }

    bool active = false;
    bool startup = false;
    // The delete question and title editor are plain windows.
    bool dialogs = false;
    std::string editedTitle;
    std::vector<std::string> calls;
    std::vector<int> cursors;
};

// A client folder of its own with the connections in its launch file.
struct LaunchFolder {
    sandbox::TempDir dir;
    sandbox::EnvGuard config{"XDG_CONFIG_HOME", dir.path().c_str()};
    adt::LongString savedProfile = gui::launchProfile();

    explicit LaunchFolder(const std::vector<Connection>& connections) {
        gui::setLaunchProfile(adt::LongString("default"));
        core::clearDeferredErrors();
        gui::LaunchConfiguration configuration;
        for (const Connection& c : connections) {
            gui::LaunchItemPtr item(new gui::LaunchItem());
            item->setTitle(adt::LongString(c.title));
            item->setAgent(adt::LongString(c.agent));
            item->setUserName(adt::LongString(c.user));
            item->setServer(adt::LongString("srv"));
            configuration.add(item);
        }
        configuration.setChanged();
        configuration.setSaveOnDestroy();
    }
    ~LaunchFolder() {
        gui::setLaunchProfile(savedProfile);
        core::clearDeferredErrors();
    }
    // The agents of the launch file as it is now on disk.
    std::vector<std::string> agentsOnDisk() const {
        gui::LaunchConfiguration configuration;
        std::vector<std::string> agents;
        for (uint32_t i = 0; i < configuration.count(); ++i) agents.push_back(configuration[i]->agent().c_str());
        return agents;
    }
};

// The start screen filling a w x h top window.
struct LaunchScene {
    LaunchFolder folder;
    guitest::DialogScene scene;
    std::unique_ptr<gui::LaunchPanel> panel;

    LaunchScene(const std::vector<Connection>& connections, int w = 1280, int h = 720, int scale = 1)
        : folder(connections), scene(w, h, scale) {
        // The test window has the keyboard, as the program's window would.
        fl_xfocus = &scene.top;
        panel.reset(new gui::LaunchPanel());
        panel->resize(0, 0, w, h);
        scene.top.add(*panel);
        settle();
    }
    ~LaunchScene() {
        if (panel) close();
        Fl_Tooltip::reset();
    }
    // Takes the screen down (its configuration writes the file).
    void close() {
        scene.top.remove(*panel);
        panel.reset();
    }

    gui::LaunchItemsPanel& items() { return panel->itemsPanel(); }
    gui::LaunchItemPanel& tile(int index) { return *items().tileAt(index); }
    gui::LaunchConfigItemPanel& connection(int index) { return *items().connectionTileAt(index); }
    int selectedIndex() { return items().sourcePanel() ? items().find(items().sourcePanel()) : -1; }
    std::string selectedAgent() {
        auto* tile = dynamic_cast<gui::LaunchConfigItemPanel*>(items().sourcePanel());
        return tile ? tile->launchItem().agent().c_str() : (items().sourcePanel() ? "+" : "");
    }
    // The agents of the tiles in child order.
    std::vector<std::string> tileAgents() {
        std::vector<std::string> agents;
        for (int i = 1; i < items().children(); ++i) agents.push_back(connection(i).launchItem().agent().c_str());
        return agents;
    }

    // Lays out until nothing moves any more.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            scene.layout();
            guitest::DialogScene::nextFrame();
        }
    }

    int dispatch(int event) { return Fl::handle(event, &scene.top); }
    int key(int key, const char* text = "", int state = 0) {
        guitest::setKey(key, text, state);
        return dispatch(FL_KEYBOARD);
    }
    int keyUp(int key, int state = 0) {
        guitest::setKey(key, "", state);
        return dispatch(FL_KEYUP);
    }
    int move(int x, int y, int state = 0) {
        guitest::setPointer(x, y);
        Fl::e_state = state;
        return dispatch(FL_MOVE);
    }
    int push(int x, int y) {
        guitest::setPointer(x, y);
        Fl::e_state = FL_BUTTON1;
        Fl::e_keysym = FL_Button + 1;
        return dispatch(FL_PUSH);
    }
    int drag(int x, int y) {
        guitest::setPointer(x, y);
        Fl::e_state = FL_BUTTON1;
        return dispatch(FL_DRAG);
    }
    int release(int x, int y) {
        guitest::setPointer(x, y);
        Fl::e_state = FL_BUTTON1;
        Fl::e_keysym = FL_Button + 1;
        const int r = dispatch(FL_RELEASE);
        Fl::e_state = 0;
        return r;
    }
    int wheel(int dy) {
        Fl::e_dx = 0;
        Fl::e_dy = dy;
        return dispatch(FL_MOUSEWHEEL);
    }
    // The centre of a tile.
    int cx(int index) { return tile(index).x() + tile(index).w() / 2; }
    int cy(int index) { return tile(index).y() + tile(index).h() / 2; }
};

}  // namespace launchtest

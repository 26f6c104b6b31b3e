// Helpers of the menu tests: item arrays built from short descriptions, a
// receiver that logs chosen items, and a menu window shown as a popup in
// the window tests' work area.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/menu_window.h"
#include "gui/popup_menu.h"
#include "gui/run_state.h"
#include "harness/gui_window.h"
#include "toolkit_fixture.h"
#include "window_test_util.h"

namespace menutest {

// An item array that owns its records; "-" is a divider.
struct MenuItems {
    std::vector<gui::MenuItem> items;

    MenuItems() = default;
    MenuItems(std::initializer_list<const char*> captions) {
        int id = 1;
        for (const char* c : captions) add(c, id++);
    }
    gui::MenuItem& add(const char* caption, int id = 0, uint8_t flags = 0) {
        gui::MenuItem item;
        item.id = id;
        item.text = caption;
        item.flags = flags;
        if (std::string(caption) == "-") {
            item.text = "";
            item.flags |= gui::MenuItem::Divider;
            item.id = -1;
        }
        // The terminator stays last.
        if (!items.empty() && !items.back().text) items.pop_back();
        items.push_back(item);
        items.push_back(gui::MenuItem());
        return items[items.size() - 2];
    }
    gui::MenuItem* data() { return items.data(); }
    gui::MenuItem& operator[](size_t i) { return items[i]; }
};

// Logs the items a menu reports.
class MenuChoiceLog : public core::CallbackReceiver {
public:
    std::vector<gui::MenuItem*> chosen;
    static int onChosen(core::Callback* binding) {
        binding->receiverAs<MenuChoiceLog>()->chosen.push_back(reinterpret_cast<gui::MenuItem*>(binding->argument));
        return 0;
    }
    std::string lastText() const { return chosen.empty() ? std::string() : std::string(chosen.back()->text); }
};

// A root menu window shown as a popup at a point of a 1280 x 720 work area.
struct MenuScene {
    // Measuring needs the program's font table, started with the window.
    guitest::GlWindow& gl = guitest::GlWindow::instance();
    guitest::WindowScene scene;
    MenuChoiceLog log;
    std::unique_ptr<gui::DefaultMenuWindow> window;

    gui::DefaultMenuWindow& open(gui::MenuItem* items, int numbering = 0, int x = 100, int y = 100,
                                 bool largeIcons = false) {
        window = std::make_unique<gui::DefaultMenuWindow>(items, nullptr, nullptr, 0, largeIcons);
        window->bindItemChosen(&log, MenuChoiceLog::onChosen);
        group()._numbering = uint32_t(numbering);
        window->setAnchor(x, y, x, y);
        window->showModal(gui::Window::MODAL_POPUP, nullptr, nullptr, &scene.top);
        settle();
        return *window;
    }
    gui::MenuGroup& group() { return *window->menuGroup(); }
    // Lays out every window of the chain, as a frame would.
    void settle() {
        for (gui::MenuWindow* w = window.get(); w; w = w->child) w->layout();
    }
    // Centre of a row of a window's group.
    static void rowCentre(gui::MenuGroup& g, int row, int& x, int& y) {
        int rx, ry, rw, rh;
        g.itemRect(row, rx, ry, rw, rh);
        x = rx + rw / 2;
        y = ry + rh / 2;
    }
    // A key through the dispatcher to the focused widget and up.
    int key(int keysym, const char* text = "", int state = 0) {
        guitest::setKey(keysym, text, state);
        return Fl::handle_(FL_KEYBOARD, &scene.top);
    }
    // A pointer event through the dispatcher.
    int pointer(int event, int x, int y, int button = 1) {
        guitest::setPointer(x, y);
        Fl::e_keysym = FL_Button + button;
        Fl::e_state = event == FL_DRAG ? (button == 1 ? FL_BUTTON1 : FL_BUTTON3) : 0;
        return Fl::handle_(event, &scene.top);
    }
    // Runs the frame clock's timeouts for ms of frame time.
    static void runFor(int ms) {
        const uint32_t end = Fl::frame_time + uint32_t(ms);
        while (Fl::frame_time < end) {
            Fl::frame_time += 10;
            Fl::run_timeouts();
        }
    }
};

}  // namespace menutest

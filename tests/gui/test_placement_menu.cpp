// The placement menu of a window's placement button: the sides the window
// offers in their fixed order with a check on the current one, the chosen
// side handed to dockTo, nothing when closed without a choice, and one
// menu per window that goes with the window.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "gui/gui_window.h"
#include "gui/modal_chain.h"
#include "gui/placement_menu.h"
#include "gui/popup_menu.h"
#include "menu_test_util.h"

using gui::MenuItem;
using gui::Window;

namespace {

// A window that offers the given sides and logs the sides it is sent to.
class DockableWindow : public Window {
public:
    DockableWindow(uint8_t sides, uint8_t side)
        : Window(adt::LongString("Панель"), Window::CLOSE_BUTTON | Window::PLACEMENT_BUTTON), _sides(sides), _side(side) {
        resize(100, 100, 300, 200);
    }
    uint8_t dockSides() override { return _sides; }
    uint8_t dockSide() override { return _side; }
    void dockTo(int side) override { dockedTo.push_back(side); }

    std::vector<int> dockedTo;

private:
    uint8_t _sides, _side;
};

// The hook in place and the work area with one dockable window shown.
struct PlacementScene {
    guitest::GlWindow& gl = guitest::GlWindow::instance();
    guitest::WindowScene scene;
    decltype(Window::placementMenuHook) savedHook = Window::placementMenuHook;
    DockableWindow* window;

    PlacementScene(uint8_t sides, uint8_t side) : window(new DockableWindow(sides, side)) {
        gui::installPlacementMenu();
        scene.top.set_visible();
        window->showIn(&scene.top);
        window->layout();
    }
    ~PlacementScene() {
        while (gui::Window* top = gui::Modality::top()) top->closeModal();
        Window::placementMenuHook = savedHook;
    }
    // The placement button pressed: its callback opens the menu.
    gui::MenuWindow& press() {
        window->placementButton().do_callback();
        gui::PopupMenu* popup = gui::placementMenuOf(*window);
        REQUIRE(popup);
        REQUIRE(popup->window);
        return *popup->window;
    }
    // "Caption" or "Caption✓" for each item of the shared list.
    static std::vector<std::string> listed() {
        std::vector<std::string> out;
        for (MenuItem* item = gui::placementMenuItems(); !item->isTerminator(); ++item)
            out.push_back(std::string(item->text) + ((item->flags & MenuItem::Checked) ? "✓" : ""));
        return out;
    }
};

}  // namespace

TEST_CASE("The placement menu lists the offered sides in order with the current one checked", "[placement-menu]") {
    using S = std::vector<std::string>;
    struct Case {
        const char* name;
        uint8_t sides, side;
        S items;
        std::vector<int> ids;
    } cases[] = {
        {"default sides, floating", Window::DOCK_FLOATING | Window::DOCK_RIGHT, Window::DOCK_FLOATING,
         S{"Справа", "Плавающее✓"}, {16, 1}},
        {"all five, docked right", 31, Window::DOCK_RIGHT, S{"Слева", "Справа✓", "Сверху", "Снизу", "Плавающее"},
         {8, 16, 2, 4, 1}},
        {"top and bottom, docked at neither", Window::DOCK_TOP | Window::DOCK_BOTTOM, Window::DOCK_LEFT,
         S{"Сверху", "Снизу"}, {2, 4}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        PlacementScene s(c.sides, c.side);
        gui::MenuWindow& menu = s.press();
        CHECK(PlacementScene::listed() == c.items);
        std::vector<int> ids;
        for (MenuItem* item = gui::placementMenuItems(); !item->isTerminator(); ++item) ids.push_back(item->id);
        CHECK(ids == c.ids);
        // At the placement button.
        gui::BarButton& button = s.window->placementButton();
        CHECK(menu.anchorLeft() == button.x());
        CHECK(menu.anchorTop() == button.y());
        CHECK(menu.anchorRight() == button.x() + button.w());
        CHECK(menu.anchorBottom() == button.y() + button.h());
        CHECK(gui::Modality::top() == &menu);
    }
}

TEST_CASE("The chosen side reaches dockTo; closing without a choice moves nothing", "[placement-menu]") {
    PlacementScene s(31, Window::DOCK_FLOATING);
    gui::MenuWindow& menu = s.press();
    menu.layout();
    gui::MenuGroup& group = *menu.menuGroup();

    SECTION("choosing \"Снизу\"") {
        group.setHighlighted(3);
        guitest::setKey(FL_Enter);
        group.handle(FL_KEYBOARD);
        CHECK(s.window->dockedTo == std::vector<int>{Window::DOCK_BOTTOM});
        CHECK_FALSE(menu.visible());
    }
    SECTION("Escape") {
        guitest::WindowScene::keyTo(menu, FL_Escape);
        CHECK_FALSE(menu.visible());
        CHECK(s.window->dockedTo.empty());
    }
    SECTION("a click outside") {
        guitest::WindowScene::sendTo(menu, FL_PUSH, 1000, 650);
        CHECK_FALSE(menu.visible());
        CHECK(s.window->dockedTo.empty());
    }
}

TEST_CASE("Each window creates its placement menu on the first press and keeps it", "[placement-menu]") {
    PlacementScene s(Window::DOCK_FLOATING | Window::DOCK_RIGHT, Window::DOCK_RIGHT);
    CHECK(gui::placementMenuOf(*s.window) == nullptr);
    const int children = s.window->children();
    s.press();
    gui::PopupMenu* first = gui::placementMenuOf(*s.window);
    CHECK(s.window->children() == children + 1);
    gui::placementMenuOf(*s.window)->window->closeModal();
    s.press();
    CHECK(gui::placementMenuOf(*s.window) == first);
    CHECK(s.window->children() == children + 1);
    CHECK(PlacementScene::listed() == std::vector<std::string>{"Справа✓", "Плавающее"});

    SECTION("a second window has its own menu over the shared list") {
        auto* other = new DockableWindow(31, Window::DOCK_TOP);
        other->showIn(&s.scene.top);
        other->layout();
        other->placementButton().do_callback();
        gui::PopupMenu* second = gui::placementMenuOf(*other);
        REQUIRE(second);
        CHECK(second != first);
        CHECK(second->items == gui::placementMenuItems());
        CHECK(PlacementScene::listed().size() == 5);
    }
    // The window deletes the menu with its children (ASan reports a leak
    // otherwise).
}

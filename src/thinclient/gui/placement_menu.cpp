#include "gui/placement_menu.h"

#include "adt/adt_ptr.h"
#include "gui/gui_window.h"
#include "gui/popup_menu.h"

namespace gui {

namespace {

// The sides in menu order with their captions; an item's id is its side.
struct PlacementSide {
    uint8_t side;
    const char* caption;
};
constexpr PlacementSide kPlacementSides[] = {
    {Window::DOCK_LEFT, "Слева"},    {Window::DOCK_RIGHT, "Справа"},        {Window::DOCK_TOP, "Сверху"},
    {Window::DOCK_BOTTOM, "Снизу"}, {Window::DOCK_FLOATING, "Плавающее"},
};
constexpr int kPlacementSideCount = int(sizeof(kPlacementSides) / sizeof(kPlacementSides[0]));

MenuItem gPlacementItems[kPlacementSideCount + 1];

// Holds a window's placement menu as a hidden child, so that the menu goes
// when the window deletes its children.
class PlacementMenuHolder : public Fl_Widget {
public:
    PlacementMenuHolder() : Fl_Widget(0, 0, 0, 0) { clear_visible(); }
    void draw() override {}
    int handle(int) override { return 0; }

    adt::AutoPtr<PopupMenu> menu;
};

PlacementMenuHolder* placementHolderOf(Window& window) {
    for (int i = window.children() - 1; i >= 0; --i)
        if (auto* holder = dynamic_cast<PlacementMenuHolder*>(window.child(i))) return holder;
    return nullptr;
}

// The menu's item signal: the chosen side goes to the window.
int onPlacementChosen(core::Callback* binding) {
    auto* window = binding->receiverAs<Window>();
    auto* item = reinterpret_cast<MenuItem*>(binding->argument);
    if (window && item) window->dockTo(item->id);
    return 0;
}

void placementMenuHook(Window& window) {
    showPlacementMenu(window);
}

}  // namespace

void installPlacementMenu() {
    Window::placementMenuHook = placementMenuHook;
}

MenuItem* placementMenuItems() {
    return gPlacementItems;
}

PopupMenu* placementMenuOf(Window& window) {
    PlacementMenuHolder* holder = placementHolderOf(window);
    return holder ? holder->menu.get() : nullptr;
}

void showPlacementMenu(Window& window) {
    const uint8_t sides = window.dockSides();
    const uint8_t current = window.dockSide();
    int count = 0;
    for (const PlacementSide& s : kPlacementSides) {
        if (!(sides & s.side)) continue;
        MenuItem item;
        item.id = s.side;
        item.text = s.caption;
        if (current & s.side) item.flags = MenuItem::Checked;
        gPlacementItems[count++] = item;
    }
    gPlacementItems[count] = MenuItem();

    PlacementMenuHolder* holder = placementHolderOf(window);
    if (!holder) {
        // Not a child of whatever group happens to be open.
        Fl_Group* open = Fl_Group::current();
        Fl_Group::current(nullptr);
        holder = new PlacementMenuHolder();
        Fl_Group::current(open);
        window.insert(*holder, window.children());
        holder->menu = new PopupMenu(gPlacementItems);
        holder->menu->onItemSelected.bind(&window, onPlacementChosen);
    }
    BarButton& button = window.placementButton();
    holder->menu->popupAt(button.x(), button.y(), button.w(), button.h(), gPlacementItems);
}

}  // namespace gui

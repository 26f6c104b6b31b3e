// Popup menus: nothing for empty arrays, the request-then-show path, the
// chosen item through the signal or the item's handler, the focus handed
// back to the owner, the swallowed outside click, closing, and the form's
// menu style.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "gui/fltk/Fl_Box.h"
#include "gui/gui_window.h"
#include "gui/modal_chain.h"
#include "gui/popup_menu.h"
#include "gui/style_window.h"
#include "menu_test_util.h"

using namespace menutest;
using gui::MenuItem;
using gui::PopupMenu;

namespace {

// The owner of a popup: takes the focus, logs what the popup reports and
// how often its menu buttons were released.
class PopupOwnerBox : public Fl_Box, public core::CallbackReceiver, public gui::PopupMenuOwner {
public:
    PopupOwnerBox() : Fl_Box(10, 10, 40, 20) {}
    int handle(int event) override { return event == FL_FOCUS || event == FL_UNFOCUS ? 1 : 0; }
    void releaseMenuButtons() override { ++releases; }

    std::vector<std::string> selected, handled;
    int popups = 0, closes = 0, releases = 0;
    PopupMenu* popup = nullptr;
    MenuItem* buildOnPopup = nullptr;

    static int onSelected(core::Callback* b) {
        b->receiverAs<PopupOwnerBox>()->selected.push_back(reinterpret_cast<MenuItem*>(b->argument)->text);
        return 0;
    }
    static int onHandler(core::Callback* b) {
        b->receiverAs<PopupOwnerBox>()->handled.push_back(reinterpret_cast<MenuItem*>(b->argument)->text);
        return 0;
    }
    static int onClose(core::Callback* b) {
        ++b->receiverAs<PopupOwnerBox>()->closes;
        return 0;
    }
    // beforePopupMenuCallback: builds the items and shows them.
    static int onPopup(core::Callback* b) {
        auto* self = b->receiverAs<PopupOwnerBox>();
        ++self->popups;
        if (self->buildOnPopup) {
            self->popup->items = self->buildOnPopup;
            self->popup->showAtAnchor();
        }
        return 0;
    }
};

// A work area with the owner in it and a popup bound to the owner.
struct PopupScene {
    guitest::GlWindow& gl = guitest::GlWindow::instance();
    guitest::WindowScene scene;
    PopupOwnerBox* owner = new PopupOwnerBox();
    PopupMenu popup;

    PopupScene() {
        scene.top.add(owner);
        scene.top.set_visible();
        owner->popup = &popup;
        popup.onPopup.bind(owner, PopupOwnerBox::onPopup);
        popup.onItemSelected.bind(owner, PopupOwnerBox::onSelected);
        popup.onClose.bind(owner, PopupOwnerBox::onClose);
    }
    ~PopupScene() {
        popup.window.reset();
        while (gui::Window* top = gui::Modality::top()) top->closeModal();
    }
    gui::MenuGroup& group() { return *popup.window->menuGroup(); }
    // Chooses a row of the open menu as the keyboard does.
    void choose(int row) {
        popup.window->layout();
        group().setHighlighted(row);
        guitest::setKey(FL_Enter);
        group().handle(FL_KEYBOARD);
    }
};

}  // namespace

TEST_CASE("An empty or all-hidden array shows nothing", "[popup-menu]") {
    PopupScene p;
    MenuItems empty;
    empty.items.push_back(MenuItem());
    MenuItem hidden{1, "Скрыт", MenuItem::Hidden};
    gui::DynamicMenuItem rows[] = {{&hidden, nullptr}, {}};
    gui::DynamicMenuItems built(rows);
    built.build();
    struct Case {
        const char* name;
        MenuItem* items;
    } cases[] = {{"none", nullptr}, {"terminator only", empty.data()}, {"all hidden", built.data()}};
    for (const Case& c : cases) {
        CAPTURE(c.name);
        p.popup.items = nullptr;
        p.popup.popup(50, 60, c.items);
        CHECK(p.popup.window.get() == nullptr);
        CHECK(gui::Modality::top() == nullptr);
    }
    // onPopup still ran: the owner could have filled the items.
    CHECK(p.owner->popups == 3);
}

TEST_CASE("requestPopup with a handler that shows at the anchor shows once", "[popup-menu]") {
    PopupScene p;
    MenuItems items{"Первый", "Второй"};
    p.owner->buildOnPopup = items.data();
    p.popup.requestPopup(200, 150);
    CHECK(p.owner->popups == 1);
    REQUIRE(p.popup.window);
    gui::MenuWindow& w = *p.popup.window;
    CHECK(w.visible());
    CHECK(w.isPopup());
    CHECK(gui::Modality::top() == &w);
    CHECK(w.anchorLeft() == 200);
    CHECK(w.anchorTop() == 150);
    CHECK(w.anchorRight() == 200);
    CHECK(w.anchorBottom() == 150);
    w.layout();
    // Placed at the point: the menu's frame meets it.
    CHECK(w.y() + w.clientTop() >= 150);
    CHECK(w.y() + w.clientTop() <= 150 + 12);
}

TEST_CASE("Showing copies the options to the menu", "[popup-menu]") {
    PopupScene p;
    MenuItems items{"-", "Первый", "Второй"};
    items[0].flags |= MenuItem::Hidden;
    p.popup.numbering = 1;
    p.popup.options = PopupMenu::HighlightFirst | PopupMenu::IconsOnDemand | PopupMenu::LargeIcons |
                      PopupMenu::SwallowOutsideClick;
    p.popup.maxVisibleItems = 7;
    p.popup.searchEnabled = true;
    p.popup.popupRect(10, 20, 110, 40, items.data(), 1);
    REQUIRE(p.popup.window);
    gui::MenuWindow& w = *p.popup.window;
    gui::MenuGroup& g = p.group();
    w.layout();
    CHECK(g._numbering == 1);
    CHECK(g._iconsOnDemand);
    CHECK(g._largeIcons);
    CHECK(g._highlighted == 0);
    CHECK((w.state() & gui::Window::SWALLOW_OUTSIDE_CLICK));
    CHECK((w.windowFlags() & gui::Window::ANCHOR_RIGHT_ALIGNED));
    CHECK(w.maxVisibleItems == 7);
    CHECK(w.searchEnabled);
    CHECK(w.searchEdit->visible());
    CHECK(w.anchorRight() == 110);

    SECTION("the swallowed outside click closes the menu and reports closing") {
        CHECK(guitest::WindowScene::sendTo(w, FL_PUSH, 900, 600) == 1);
        CHECK_FALSE(w.visible());
        CHECK(p.owner->closes == 1);
        CHECK(p.owner->releases == 1);
        CHECK(Fl::focus() == p.owner);
    }
    SECTION("without the option the click passes on") {
        p.popup.options = 0;
        p.popup.popup(10, 20);
        CHECK(guitest::WindowScene::sendTo(*p.popup.window, FL_PUSH, 900, 600) == 0);
        CHECK(p.owner->closes == 1);
    }
    SECTION("showAtAnchor keeps the window's defaults") {
        p.popup.showAtAnchor();
        gui::MenuWindow& again = *p.popup.window;
        CHECK_FALSE(again.menuGroup()->_iconsOnDemand);
        CHECK(again.maxVisibleItems == 0);
        CHECK_FALSE(again.searchEnabled);
        CHECK(again.menuGroup()->_numbering == 1);
        CHECK(again.anchorLeft() == 10);
        CHECK_FALSE((again.windowFlags() & gui::Window::ANCHOR_RIGHT_ALIGNED));
        // One popup window at a time: the first one went.
        CHECK(gui::Modality::top() == &again);
    }
}

TEST_CASE("A choice runs the item's handler or the item signal", "[popup-menu]") {
    PopupScene p;
    PopupOwnerBox other;
    MenuItems items{"Сигнал", "Обработчик", "Чужой обработчик"};
    items[1].handler = PopupOwnerBox::onHandler;
    items[2].handler = PopupOwnerBox::onHandler;
    items[2].handlerReceiver = &other;
    struct Case {
        int row;
        std::vector<std::string> selected, handled, otherHandled;
    } cases[] = {
        {0, {"Сигнал"}, {}, {}},
        {1, {}, {"Обработчик"}, {}},
        {2, {}, {}, {"Чужой обработчик"}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.row);
        p.owner->selected.clear();
        p.owner->handled.clear();
        other.handled.clear();
        p.popup.popup(100, 100, items.data());
        p.popup.window->layout();
        p.choose(c.row);
        CHECK(p.owner->selected == c.selected);
        CHECK(p.owner->handled == c.handled);
        CHECK(other.handled == c.otherHandled);
        CHECK(p.popup.lastItem == &items[size_t(c.row)]);
        CHECK_FALSE(p.popup.window->visible());
        CHECK(gui::Modality::top() == nullptr);
    }
    CHECK(p.owner->closes == 3);
}

TEST_CASE("After a choice the focus returns to the owner", "[popup-menu]") {
    PopupScene p;
    auto* elsewhere = new PopupOwnerBox();
    p.scene.top.add(elsewhere);
    MenuItems items{"Обычный", "Без фокуса"};
    items[1].flags |= MenuItem::KeepFocus;

    SECTION("an ordinary item hands the focus back") {
        p.popup.popup(100, 100, items.data());
        REQUIRE(elsewhere->take_focus());
        p.choose(0);
        CHECK(Fl::focus() == p.owner);
        CHECK(p.owner->releases == 1);
    }
    SECTION("KeepFocus leaves it where it is") {
        p.popup.popup(100, 100, items.data());
        REQUIRE(elsewhere->take_focus());
        p.choose(1);
        CHECK(Fl::focus() == elsewhere);
        CHECK(p.owner->releases == 0);
    }
    SECTION("not into an owner outside an open modal window") {
        auto* dialog = new gui::Window("Диалог", gui::Window::DIALOG_LOOK);
        p.scene.top.add(*dialog);
        auto* inside = new PopupOwnerBox();
        dialog->add(inside);
        dialog->showModal(gui::Window::MODAL_DIALOG, nullptr, nullptr, &p.scene.top);
        p.popup.popup(100, 100, items.data());
        REQUIRE(inside->take_focus());
        p.choose(0);
        CHECK(Fl::focus() == inside);
        dialog->closeModal();
    }
}

TEST_CASE("Escape closes the menu, reports it and focuses the owner", "[popup-menu]") {
    PopupScene p;
    MenuItems items{"Первый"};
    p.popup.popup(100, 100, items.data());
    gui::MenuWindow& w = *p.popup.window;
    guitest::setKey(FL_Escape);
    CHECK(w.handle(FL_KEYBOARD) == 1);
    CHECK_FALSE(w.visible());
    CHECK(p.owner->closes == 1);
    CHECK(p.owner->releases == 1);
    CHECK(Fl::focus() == p.owner);
    CHECK(p.owner->selected.empty());
    CHECK(p.popup.lastItem == nullptr);
    // The window stays until the next show.
    CHECK(p.popup.window.get() == &w);
}

namespace {

Fl_Widget* lookedUpFor = nullptr;
adt::SharedPtr<gui::WindowStyle> popupFormStyle() {
    static adt::SharedPtr<gui::WindowStyle> style;
    if (!style) {
        style.reset(new gui::WindowStyle(gui::WindowStyle::instance()));
        style->_color = 0xFFF2CC00;
        style->_textColor = 0x33000000;
        style->_fontSize = 16;
    }
    return style;
}
adt::SharedPtr<gui::WindowStyle> lookupPopupFormStyle(Fl_Widget* owner) {
    lookedUpFor = owner;
    return popupFormStyle();
}

// Puts the lookup back.
struct MenuStyleLookupScope {
    gui::MenuStyleLookup saved = gui::menuStyleLookup();
    ~MenuStyleLookupScope() { gui::setMenuStyleLookup(saved); }
};

}  // namespace

TEST_CASE("The owning form's menu style switches the plain layout off", "[popup-menu]") {
    PopupScene p;
    MenuItems inner{"Внутри"};
    MenuItems items{"Первый", "Второй"};
    items[1].submenu = inner.data();
    items[0].shortcut = FL_CTRL | 'p';

    SECTION("without a lookup the menu stays plain") {
        p.popup.popup(100, 100, items.data());
        CHECK(p.group()._plainLayout);
        CHECK_FALSE(p.popup.windowStyle);
    }
    SECTION("a style found once is cached and applied") {
        MenuStyleLookupScope restore;
        gui::setMenuStyleLookup(lookupPopupFormStyle);
        p.popup.popup(100, 100, items.data());
        CHECK(lookedUpFor == p.owner);
        CHECK(p.popup.windowStyle.get() == popupFormStyle().get());
        gui::MenuGroup& g = p.group();
        CHECK_FALSE(g._plainLayout);
        CHECK(g.color() == 0xFFF2CC00);
        CHECK(g.labelcolor() == 0x33000000);
        CHECK(g.labelsize() == 16);
        p.popup.window->layout();
        // Styled menus keep a gap before the shortcuts and an arrow column
        // of twice the arrow.
        CHECK(g._shortcutWidth >= g._shortcutGap);
        CHECK(g._arrowColumn == 2 * g._arrowSize);
        // A submenu inherits the style and the layout.
        g.setHighlighted(1);
        p.popup.window->openSubmenu();
        REQUIRE(p.popup.window->child);
        CHECK_FALSE(p.popup.window->child->menuGroup()->_plainLayout);
        CHECK(p.popup.window->child->menuGroup()->color() == 0xFFF2CC00);
    }
}

TEST_CASE("A popup without a window asserts on configuring", "[popup-menu]") {
    adt::AutoPtr<gui::MenuWindow> none;
    CHECK_THROWS_WITH(none->menuGroup(), Catch::Contains("m_ptr"));
}

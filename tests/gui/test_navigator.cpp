// Navigator strips: button sizes from the style, the arrangement with its
// separator gaps, overflow hiding and the overflow menu that runs the
// hidden buttons' callbacks, the buttons' pointer states, and the state
// bits of buttons in an input group's strips.
#include <catch2/catch.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/modal_chain.h"
#include "gui/navigator.h"
#include "gui_test_util.h"
#include "input_test_util.h"
#include "menu_test_util.h"

using gui::Navigator;
using gui::NavigatorButton;

namespace {

constexpr int kNavIcon = 1120;

int gNavClicks = 0;
std::vector<std::string> gNavClicked;
void logNavClick(Fl_Widget* w, void*) {
    ++gNavClicks;
    gNavClicked.push_back(static_cast<NavigatorButton*>(w)->captionText());
}

// A strip at (0, 0) in the work area with a private style: no paddings,
// buttons 2 pixels apart.
struct NavScene {
    guitest::GlWindow& gl = guitest::GlWindow::instance();
    guitest::WindowScene scene;
    Navigator* nav = new Navigator();
    adt::SharedPtr<gui::NavigatorStyle> style{new gui::NavigatorStyle(gui::NavigatorStyle::instance())};

    explicit NavScene(int spacing = 2) {
        gNavClicks = 0;
        gNavClicked.clear();
        style->_paddingLeft = style->_paddingRight = style->_paddingTop = style->_paddingBottom = 0;
        style->_separatorOffset = spacing;
        nav->style = style;
        scene.top.add(nav);
        scene.top.set_visible();
    }
    ~NavScene() {
        nav->overflowMenu.window.reset();
        while (gui::Window* top = gui::Modality::top()) top->closeModal();
    }
    // An icon-only button with the caption for the menu and the log.
    NavigatorButton* add(const char* caption, uint32_t bits = 0) {
        auto* b = new NavigatorButton(caption, kNavIcon);
        b->state |= NavigatorButton::kIconOnly | bits;
        b->callback(logNavClick);
        nav->add(b);
        return b;
    }
    // The overflow button: an arrow, opening the overflow menu.
    NavigatorButton* addOverflow() {
        auto* b = new NavigatorButton("»");
        b->state |= NavigatorButton::kOverflowButton;
        b->arrowKind = 4;
        b->callback([](Fl_Widget* w, void*) { static_cast<Navigator*>(w->parent())->showOverflowMenu(); });
        nav->add(b);
        return b;
    }
    void drawStrip() {
        guitest::Recording rec;
        static_cast<Fl_Widget*>(nav)->draw();
    }
};

// An input group's stand-in: the strip's parent with its two strips' buttons.
class FakeInputHost : public Fl_Group, public gui::NavigatorInputHost {
public:
    FakeInputHost() : Fl_Group(0, 0, 200, 24) { end(); }
    adt::SharedPtr<gui::EditStyle> ownEditStyle() override { return nullptr; }
    bool inputLooksFocused() override { return focused; }
    bool inputMarkedInvalid() override { return invalid; }
    NavigatorButton& btn1() override { return *b1; }
    NavigatorButton& btn2() override { return *b2; }
    NavigatorButton& extBtn() override { return *ext; }
    bool extraStripShown() override { return extraShown; }

    bool focused = false, invalid = false, extraShown = false;
    NavigatorButton *b1 = nullptr, *b2 = nullptr, *ext = nullptr;
};

}  // namespace

TEST_CASE("Navigator buttons take their width from icon, caption, drop-down and arrows", "[navigator]") {
    NavScene s;
    s.nav->noStylePaddings = true;
    struct Case {
        const char* name;
        int32_t image;
        uint32_t bits;
        uint32_t arrowKind, trailingArrowKind;
        int32_t fixedWidth;
        int width;
    } cases[] = {
        {"icon only", kNavIcon, NavigatorButton::kIconOnly, 0, 0, 0, 22},
        {"icon with drop-down part", kNavIcon, NavigatorButton::kIconOnly | NavigatorButton::kDropDown, 0, 0, 0, 33},
        {"check box in the icon place", 0, NavigatorButton::kIconOnly | NavigatorButton::kCheckBox, 0, 0, 0, 22},
        {"arrow glyph", 0, 0, 4, 0, 0, 22},
        {"drop-down part alone: at least the icon size", 0, NavigatorButton::kIconOnly | NavigatorButton::kDropDown, 0, 0, 0, 16},
        {"icon with a trailing arrow of size 7", kNavIcon, NavigatorButton::kIconOnly, 0, 4, 0, 32},
        {"fixed width", kNavIcon, NavigatorButton::kIconOnly, 0, 0, 40, 40},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        auto* b = new NavigatorButton("Подпись", c.image);
        b->state |= c.bits;
        b->arrowKind = c.arrowKind;
        b->trailingArrowKind = c.trailingArrowKind;
        b->fixedWidth = c.fixedWidth;
        s.nav->add(b);
        int w = 0, h = 0;
        b->preferredSize(w, h);
        CHECK(w == c.width);
        fl_font(s.style->_font, s.style->_fontSize);
        CHECK(h == (b->hasIconPart() ? std::max(fl_height(), 16) : fl_height()) + 6);
    }

    SECTION("the style's paddings widen and heighten every button") {
        s.nav->noStylePaddings = false;
        s.style->_paddingLeft = 3;
        s.style->_paddingRight = 4;
        s.style->_paddingTop = 1;
        s.style->_paddingBottom = -5;  // not positive: none
        NavigatorButton* b = s.add("Кнопка");
        int w = 0, h = 0, plainH = 0;
        b->preferredSize(w, h);
        CHECK(w == 22 + 7);
        s.nav->noStylePaddings = true;
        b->preferredSize(w, plainH);
        CHECK(h == plainH + 1);
    }
    SECTION("a caption shown beside the icon adds its width and 3") {
        NavigatorButton* b = s.add("Подпись");
        int iconOnly = 0, withCaption = 0, h = 0;
        b->preferredSize(iconOnly, h);
        b->state |= NavigatorButton::kShowCaption;
        b->preferredSize(withCaption, h);
        // The icon part's 6 becomes 8 with a caption.
        CHECK(withCaption - iconOnly > 5);
        b->setCaption("");
        b->preferredSize(withCaption, h);
        CHECK(withCaption == iconOnly);
    }
    SECTION("a button outside a strip has no size") {
        NavigatorButton loose("Вне", kNavIcon);
        int w = 7, h = 7;
        loose.preferredSize(w, h);
        CHECK(w == 0);
        CHECK(h == 0);
    }
}

TEST_CASE("Navigator arranges buttons with separator gaps and one cross size", "[navigator]") {
    NavScene s(2);
    NavigatorButton* a = s.add("A", NavigatorButton::kSeparated);
    NavigatorButton* b = s.add("B");
    NavigatorButton* c = s.add("C", NavigatorButton::kSeparated);
    NavigatorButton* hidden = s.add("H");
    hidden->hide();
    NavigatorButton* d = s.add("D");
    d->state |= NavigatorButton::kShowCaption;
    int dw = 0, dh = 0;
    d->preferredSize(dw, dh);

    SECTION("in a row") {
        s.nav->arrangeButtons();
        // The first separated button gets no gap; a later one 2 x 2 + 6.
        CHECK(a->x() == 0);
        CHECK(b->x() == 24);
        CHECK(c->x() == 24 + 22 + 10);
        CHECK(d->x() == 56 + 22 + 2);
        CHECK(d->w() == dw);
        CHECK(s.nav->contentWidth == 80 + dw);
        CHECK(s.nav->w() == 80 + dw);
        for (NavigatorButton* x : {a, b, c, d}) CHECK(x->h() == s.nav->contentHeight);
        CHECK(s.nav->h() == s.nav->contentHeight);
    }
    SECTION("in a column, the widest button sets the common width") {
        s.nav->vertical = true;
        s.nav->arrangeButtons();
        const int bh = a->h();
        CHECK(a->y() == 0);
        CHECK(b->y() == bh + 2);
        CHECK(c->y() == 2 * bh + 2 + 10);
        CHECK(s.nav->contentWidth == dw);
        for (NavigatorButton* x : {a, b, c, d}) CHECK(x->w() == dw);
        CHECK(s.nav->h() == s.nav->contentHeight);
    }
    SECTION("without auto-size the strip keeps its size") {
        s.nav->autoSize = false;
        s.nav->resize(0, 0, 40, 30);
        s.nav->arrangeButtons();
        CHECK(s.nav->w() == 40);
        CHECK(s.nav->contentWidth == 80 + dw);
    }
}

TEST_CASE("Navigator hides what does not fit behind the overflow button", "[navigator]") {
    NavScene s(2);
    NavigatorButton* buttons[] = {s.add("Первая"), s.add("Вторая"), s.add("Третья"), s.add("Четвёртая")};
    NavigatorButton* more = s.addOverflow();
    s.nav->arrangeButtons();
    REQUIRE(s.nav->contentWidth == 4 * 22 + 3 * 2);
    CHECK(s.nav->overflowButtonWidth == 22);
    s.nav->autoSize = false;

    // Rows: strip width, then which buttons show, the overflow button's x
    // (-1: hidden) and the swallowed region.
    struct Case {
        int width;
        bool shown[4];
        int overflowX, start, end;
    } cases[] = {
        {94, {true, true, true, true}, -1, -1, -1},
        {93, {true, true, true, false}, 71, 72, 70},
        {80, {true, true, false, false}, 58, 48, 57},
        {22, {false, false, false, false}, 0, 0, -1},
        // Too short even for the overflow button: it stays hidden.
        {21, {false, false, false, false}, -1, 0, -1},
    };
    for (const Case& c : cases) {
        CAPTURE(c.width);
        s.nav->resize(0, 0, c.width, s.nav->h());
        s.drawStrip();
        for (int i = 0; i < 4; ++i) {
            CAPTURE(i);
            CHECK(buttons[i]->has(NavigatorButton::kOverflowHidden) == !c.shown[i]);
        }
        CHECK(more->visible() == (c.overflowX >= 0));
        if (c.overflowX >= 0) CHECK(more->x() == c.overflowX);
        CHECK(s.nav->overflowStart == c.start);
        CHECK(s.nav->overflowEnd == c.end);
    }

    SECTION("the region of hidden buttons swallows the pointer") {
        s.nav->resize(0, 0, 80, s.nav->h());
        s.drawStrip();
        CHECK(guitest::mouseEvent(*s.nav, FL_PUSH, 50, 5) == 1);
        CHECK_FALSE(buttons[2]->has(NavigatorButton::kPressed));
        CHECK(guitest::mouseEvent(*s.nav, FL_PUSH, 5, 5) == 1);
        CHECK(buttons[0]->has(NavigatorButton::kPressed));
        CHECK(s.nav->handle(FL_FOCUS) == 0);
    }
}

TEST_CASE("The overflow menu lists the hidden buttons and runs their callbacks", "[navigator]") {
    NavScene s(2);
    s.add("Первая");
    NavigatorButton* second = s.add("Вторая");
    NavigatorButton* third = s.add("Третья", NavigatorButton::kDown);
    NavigatorButton* fourth = s.add("", NavigatorButton::kSeparated);
    fourth->tooltip("Четвёртая");
    NavigatorButton* fifth = s.add("Пятая");
    fifth->setState(NavigatorButton::kEnabled, false);
    NavigatorButton* sixth = s.add("Шестая");
    sixth->hide();
    NavigatorButton* more = s.addOverflow();
    s.nav->arrangeButtons();
    s.nav->autoSize = false;
    s.nav->resize(0, 0, 60, s.nav->h());
    s.drawStrip();
    REQUIRE(second->has(NavigatorButton::kOverflowHidden));

    more->doCallback(false);
    REQUIRE(s.nav->overflowMenu.window);
    CHECK(more->has(NavigatorButton::kDown));
    gui::MenuWindow& w = *s.nav->overflowMenu.window;
    CHECK(gui::Modality::top() == &w);
    CHECK(w.anchorLeft() == more->x());
    CHECK(w.anchorTop() == more->y());
    CHECK(w.anchorRight() == more->x() + more->w());
    CHECK(w.anchorBottom() == more->y() + more->h());

    // Rows: id (the child index), text, flags.
    struct Row {
        int id;
        std::string text;
        uint8_t flags;
    } rows[] = {
        {1, "Вторая", 0},
        {2, "Третья", gui::MenuItem::Checked},
        {-1, "", gui::MenuItem::Divider},
        {3, "Четвёртая", 0},
        {4, "Пятая", gui::MenuItem::Disabled},
    };
    REQUIRE(s.nav->overflowItems.count() == 6);
    for (size_t i = 0; i < 5; ++i) {
        CAPTURE(i);
        const gui::MenuItem& item = s.nav->overflowItems[i];
        CHECK(item.id == rows[i].id);
        CHECK(std::string(item.text) == rows[i].text);
        CHECK(item.flags == rows[i].flags);
        if (rows[i].id >= 0) CHECK(item.image == kNavIcon);
    }
    CHECK(std::string(s.nav->overflowItems[3].hint) == "Четвёртая");
    CHECK(s.nav->overflowItems[5].isTerminator());

    SECTION("a choice runs the hidden button's callback and releases the overflow button") {
        w.layout();
        gui::MenuGroup& g = *w.menuGroup();
        g.setHighlighted(1);
        guitest::setKey(FL_Enter);
        g.handle(FL_KEYBOARD);
        CHECK(gNavClicked == std::vector<std::string>{"Третья"});
        CHECK_FALSE(more->has(NavigatorButton::kDown));
        // Clicking the button itself runs the same callback.
        third->doCallback(false);
        CHECK(gNavClicked == std::vector<std::string>{"Третья", "Третья"});
    }
    SECTION("closing without a choice runs nothing and releases the overflow button") {
        guitest::WindowScene::sendTo(w, FL_PUSH, 900, 600);
        CHECK_FALSE(w.visible());
        CHECK(gNavClicks == 0);
        CHECK_FALSE(more->has(NavigatorButton::kDown));
    }
}

TEST_CASE("Navigator buttons follow the pointer: press, release, right click, hover", "[navigator]") {
    NavScene s;
    NavigatorButton* b = s.add("Кнопка");
    s.nav->arrangeButtons();
    int rightClicks = 0;
    b->rightClickCallback = [](Fl_Widget*, void* data) { ++*static_cast<int*>(data); };
    b->rightClickData = &rightClicks;

    CHECK(b->visualState() == NavigatorButton::kLookNormal);
    guitest::mouseEvent(*b, FL_ENTER, 5, 5);
    CHECK(b->has(NavigatorButton::kHover));
    CHECK(b->visualState() == NavigatorButton::kLookHover);
    guitest::mouseEvent(*b, FL_PUSH, 5, 5);
    CHECK(b->visualState() == NavigatorButton::kLookPressed);
    guitest::mouseEvent(*b, FL_DRAG, 50, 5, FL_BUTTON1);
    CHECK_FALSE(b->has(NavigatorButton::kPressed));
    guitest::mouseEvent(*b, FL_DRAG, 5, 5, FL_BUTTON1);
    CHECK(b->has(NavigatorButton::kPressed));
    guitest::mouseEvent(*b, FL_RELEASE, 5, 5);
    CHECK(gNavClicks == 1);
    CHECK_FALSE(b->has(NavigatorButton::kPressed));

    guitest::mouseEvent(*b, FL_PUSH, 5, 5, FL_BUTTON3, 0, 1, 3);
    CHECK(b->has(NavigatorButton::kRightPressed));
    CHECK_FALSE(b->has(NavigatorButton::kPressed));
    guitest::mouseEvent(*b, FL_RELEASE, 5, 5, 0, 0, 1, 3);
    CHECK(rightClicks == 1);
    CHECK(gNavClicks == 1);

    guitest::mouseEvent(*b, FL_LEAVE, 50, 5);
    CHECK_FALSE(b->has(NavigatorButton::kHover));
    b->setState(NavigatorButton::kDown, true);
    CHECK(b->visualState() == NavigatorButton::kLookDown);

    SECTION("a disabled button neither presses nor hovers nor calls back") {
        b->setState(NavigatorButton::kEnabled, false);
        guitest::mouseEvent(*b, FL_ENTER, 5, 5);
        CHECK_FALSE(b->has(NavigatorButton::kHover));
        guitest::mouseEvent(*b, FL_PUSH, 5, 5);
        guitest::mouseEvent(*b, FL_RELEASE, 5, 5);
        CHECK_FALSE(b->has(NavigatorButton::kPressed));
        CHECK(gNavClicks == 1);
    }
    SECTION("in an inactive strip events are swallowed") {
        s.nav->deactivate();
        CHECK(guitest::mouseEvent(*b, FL_PUSH, 5, 5) == 1);
        CHECK_FALSE(b->has(NavigatorButton::kPressed));
    }
}

TEST_CASE("Drop-down zones are the rightmost 11 pixels of a wide enough button", "[navigator]") {
    NavScene s;
    NavigatorButton* b = s.add("Кнопка", NavigatorButton::kDropDown);
    s.nav->arrangeButtons();
    REQUIRE(b->w() == 33);
    CHECK(b->hitDropArrow(32, 5));
    CHECK(b->hitDropArrow(22, 5));
    CHECK_FALSE(b->hitDropArrow(21, 5));
    CHECK_FALSE(b->hitDropArrow(33, 5));
    b->state &= ~NavigatorButton::kDropDown;
    CHECK_FALSE(b->hitDropArrow(32, 5));
}

TEST_CASE("Strips in an input group take the edit's navigator style and its state bits", "[navigator]") {
    guitest::GlWindow::instance();
    guitest::ToolkitState state;
    FakeInputHost host;
    auto* main = new Navigator();
    auto* extra = new Navigator();
    host.add(main);
    host.add(extra);
    host.b1 = new NavigatorButton(nullptr);
    host.b2 = new NavigatorButton(nullptr);
    host.ext = new NavigatorButton(nullptr, kNavIcon);
    main->vertical = true;
    main->add(host.b1);
    main->add(host.b2);
    extra->add(host.ext);
    for (NavigatorButton* b : {host.b1, host.b2}) b->arrowKind = 4;
    main->arrangeButtons();
    extra->arrangeButtons();
    CHECK(dynamic_cast<gui::EditNavigatorStyle*>(&main->navigatorStyle()) != nullptr);
    CHECK(main->style.get() == gui::EditStyle::instance().navigatorStyle().get());

    using S = gui::EditNavigatorStyle;
    struct Case {
        const char* name;
        bool focused, invalid, extraShown, pairShown;
        NavigatorButton* FakeInputHost::*button;
        uint32_t bits;
    } cases[] = {
        {"upper half, extra strip hidden", false, false, false, true, &FakeInputHost::b1,
         0x10 | 0x40 | S::kSquare | S::kSpinUpper | S::kKeepRadius},
        {"lower half, focused", true, false, false, true, &FakeInputHost::b2,
         0x20 | 0x40 | S::kSquare | S::kEditFocused | S::kSpinLower | S::kKeepRadius},
        {"single main button beside a shown extra strip, invalid", false, true, true, false, &FakeInputHost::b1,
         0x30 | 0x40 | S::kSquare | S::kEditHovered},
        {"extra button keeps the corners", true, true, true, true, &FakeInputHost::ext,
         0x30 | S::kSquare | S::kEditFocused | S::kKeepRadius},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        host.focused = c.focused;
        host.invalid = c.invalid;
        host.extraShown = c.extraShown;
        c.pairShown ? host.b2->show() : host.b2->hide();
        CHECK((host.*c.button)->collectEditButtonState(host) == c.bits);
    }
    host.b2->show();
    host.b1->setState(NavigatorButton::kPressed, true);
    CHECK((host.b1->collectEditButtonState(host) & 0xF) == NavigatorButton::kLookPressed);
    host.b1->setState(NavigatorButton::kEnabled, false);
    CHECK(host.b1->collectEditButtonState(host) == (0x10 | 0x40 | S::kNavInactive));
}

// Docks and dockable windows: sharing a dock's length, passing a user's
// resize on, the sash (size, drag, floor, collapse), hiding when empty,
// docking a floating window by dragging, floating a docked one, the preview
// frame that reorders a dock, the dock side hit test, and golden pictures
// of a dock with its windows and a preview.
#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

#include "gui/dock.h"
#include "gui/dock_hit.h"
#include "gui/dock_window.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/gui_group.h"
#include "gui/theme_settings.h"
#include "gui_test_util.h"
#include "harness/golden.h"
#include "toolkit_fixture.h"
#include "window_test_util.h"

using namespace guitest;
using gui::Dock;
using gui::DockableWindow;
using gui::DockWindow;

namespace {

// Puts the theme back (the sash width comes from its splitter size).
class DockThemeScope {
public:
    DockThemeScope() : _theme(theme::settings()) {}
    DockThemeScope(const DockThemeScope&) = delete;
    DockThemeScope& operator=(const DockThemeScope&) = delete;
    ~DockThemeScope() { theme::settings() = _theme; }

private:
    theme::ThemeSettings _theme;
};

// A host with one dock per side, made on first use, whose hit test answers
// what the test scripts (or the form tabs' computation).
class DockTestHost : public gui::Group, public gui::DockHost {
public:
    Dock* docks[32] = {};
    std::vector<uint8_t> answers;
    bool useComputation = false;
    std::vector<gui::Dockable*> registered;

    Dock* dockForSide(int side) override {
        if (side < 0 || side >= 32) return nullptr;
        if (!docks[side]) {
            uint32_t align = 0;
            switch (side) {
                case 2: align = gui::WIDGET_ALIGN_TOP; break;
                case 4: align = gui::WIDGET_ALIGN_BOTTOM; break;
                case 8: align = gui::WIDGET_ALIGN_LEFT; break;
                case 16: align = gui::WIDGET_ALIGN_RIGHT; break;
                default: return nullptr;
            }
            docks[side] = new Dock(align);
            add(docks[side]);
        }
        return docks[side];
    }
    uint8_t hitTest(const gui::DockDragRecord& drag) override {
        if (useComputation)
            return gui::computeDockHit(drag, x(), y(), w(), h(), docks[2], docks[16], docks[8], docks[4]);
        if (answers.empty()) return 0;
        const uint8_t a = answers.front();
        if (answers.size() > 1) answers.erase(answers.begin());
        return a;
    }
    void registerDockable(gui::Dockable* d) override { registered.push_back(d); }
    void unregisterDockable(gui::Dockable* d) override {
        for (auto it = registered.begin(); it != registered.end(); ++it)
            if (*it == d) {
                registered.erase(it);
                break;
            }
    }
};

// A host 800 x 602 at the origin (a side dock's client area is 600 high)
// inside the work area, and dock windows the scene owns.
struct DockedWindowScene {
    GlWindow& gl = GlWindow::instance();
    DockThemeScope theme;
    WindowScene s;
    DockTestHost* host;
    std::vector<std::unique_ptr<DockWindow>> windows;

    DockedWindowScene() {
        theme::settings().splitter.size = 0;
        host = new DockTestHost;
        host->resize(0, 0, 800, 602);
        s.top.add(*host);
    }
    ~DockedWindowScene() {
        for (auto& w : windows)
            if (w->parent()) w->parent()->remove(*w);
    }
    DockWindow* window(const char* caption, int w, int h) {
        windows.push_back(std::make_unique<DockWindow>(host, caption, 1));
        DockWindow* win = windows.back().get();
        win->Fl_Group::resize(50, 50, w, h);
        return win;
    }
    Dock* dock(int side) { return host->dockForSide(side); }
    void settle() {
        for (int i = 0; i < 6; ++i) {
            host->relayout(FL_LAYOUT_ALL);
            host->layout();
            Fl::frame_time += 16;
            Fl::run_timeouts();
        }
    }
    // A caption drag step at the mouse position.
    void dragCaption(DockWindow* w, int mx, int my) {
        setPointer(mx, my);
        w->setState(gui::Window::ZONE_CAPTION);
        w->moveTo(mx, my);
    }
};

std::vector<int> dockHeights(Dock* dock) {
    std::vector<int> out;
    for (int i = 0; i < dock->children(); ++i) out.push_back(dock->child(i)->h());
    return out;
}

}  // namespace

TEST_CASE("The sash is the splitter size plus one, 11 without one", "[dock]") {
    DockThemeScope theme;
    for (auto [setting, expected] : {std::pair{0, 11}, std::pair{6, 7}}) {
        theme::settings().splitter.size = setting;
        Dock left(gui::WIDGET_ALIGN_LEFT), bottom(gui::WIDGET_ALIGN_BOTTOM);
        CHECK(left.splitterSize() == expected);
        CHECK_FALSE(left.visible());
        CHECK(left.margin(gui::EDGE_LEFT) == -32668);
        CHECK(bottom.margin(gui::EDGE_TOP) == 32667);
        // The sash lies on the inner side, outside the client area.
        left.resize(0, 0, 100, 200);
        bottom.resize(0, 300, 400, 50);
        int x, y, w, h;
        left.clientArea(x, y, w, h);
        CHECK((x == 0 && y == 1 && w == 100 - expected && h == 198));
        left.sashRect(x, y, w, h);
        CHECK((x == 100 - expected && w == expected && h == 198));
        bottom.clientArea(x, y, w, h);
        CHECK((y == 300 + expected && h == 50 - expected && w == 400));
        bottom.sashRect(x, y, w, h);
        CHECK((y == 300 && h == expected));
    }
}

TEST_CASE("A dock shares its length out and the last window takes the rest", "[dock]") {
    DockedWindowScene scene;
    auto* a = scene.window("a", 200, 400);
    auto* b = scene.window("b", 200, 400);
    a->dockTo(16);
    b->dockTo(16);
    Dock* dock = scene.dock(16);
    scene.settle();
    REQUIRE(dock->visible());
    CHECK(dock->w() == 200 + 11);
    CHECK(dockHeights(dock) == std::vector<int>{300, 300});
    CHECK(a->y() == dock->y() + 1);
    CHECK(b->y() == a->y() + 300);
    CHECK(a->w() == 200);
    CHECK(a->state() & DockableWindow::kDockedHeight);
    CHECK_FALSE(a->state() & DockableWindow::kDockedWidth);
    // The last window has both bits and refuses to be resized.
    CHECK((b->state() & (DockableWindow::kDockedHeight | DockableWindow::kDockedWidth)) ==
          (DockableWindow::kDockedHeight | DockableWindow::kDockedWidth));
    CHECK_FALSE(b->setBounds(b->x(), b->y() - 20, b->w(), b->h() + 20));
    CHECK(b->h() == 300);

    // A single window fills the whole dock.
    b->hide();
    scene.settle();
    CHECK(a->h() == 600);
}

TEST_CASE("Growing a docked window takes the room from the windows after it", "[dock]") {
    DockedWindowScene scene;
    auto* a = scene.window("a", 200, 200);
    auto* b = scene.window("b", 200, 100);
    auto* c = scene.window("c", 200, 300);
    for (auto* w : {a, b, c}) w->dockTo(16);
    scene.settle();
    REQUIRE(dockHeights(scene.dock(16)) == std::vector<int>{200, 100, 300});
    // b's minimum is its caption height: b gives what it can, c the rest.
    const int ch = b->captionHeight();
    CHECK(a->setBounds(a->x(), a->y(), a->w(), 350));
    scene.settle();
    CHECK(dockHeights(scene.dock(16)) == std::vector<int>{350, ch, 250 - ch});
    // Shrinking gives the room to the window right after it.
    a->setBounds(a->x(), a->y(), a->w(), 300);
    scene.settle();
    CHECK(dockHeights(scene.dock(16)) == std::vector<int>{300, ch + 50, 250 - ch});
}

TEST_CASE("Dragging the sash: a floor for the left dock, none for the top", "[dock]") {
    DockedWindowScene scene;
    auto* l = scene.window("l", 200, 300);
    auto* t = scene.window("t", 300, 150);
    l->dockTo(8);
    t->dockTo(2);
    Dock* left = scene.dock(8);
    Dock* top = scene.dock(2);
    left->setMinDockSize(120);
    top->setMinDockSize(120);
    scene.settle();
    REQUIRE(left->w() == 211);
    REQUIRE(top->h() == 161);

    int sx, sy, sw, sh;
    left->sashRect(sx, sy, sw, sh);
    Fl::e_state = FL_BUTTON1;
    Fl::e_keysym = FL_Button + 1;
    setPointer(sx + 5, sy + 100);
    CHECK(left->handle(FL_PUSH) == 1);
    // The drag starts where the first drag event finds the mouse.
    CHECK(left->handle(FL_DRAG) == 1);
    setPointer(sx - 150, sy + 100);
    CHECK(left->handle(FL_DRAG) == 1);
    CHECK(left->dragging());
    CHECK(left->handle(FL_RELEASE) == 1);
    CHECK_FALSE(left->dragging());
    CHECK(left->w() == 120);

    top->sashRect(sx, sy, sw, sh);
    setPointer(sx + 100, sy + 5);
    CHECK(top->handle(FL_PUSH) == 1);
    top->handle(FL_DRAG);
    setPointer(sx + 100, sy - 155);
    top->handle(FL_DRAG);
    top->handle(FL_RELEASE);
    CHECK(top->h() == 161 - 160);
    Fl::e_state = 0;
}

TEST_CASE("Clicking the sash collapses a dock and restores it", "[dock]") {
    for (int side : {16, 4, 8, 2}) {
        INFO("side " << side);
        DockedWindowScene scene;
        auto* w = scene.window("w", 250, 180);
        w->dockTo(side);
        Dock* dock = scene.dock(side);
        scene.settle();
        const int thickness = dock->thickness();
        int sx, sy, sw, sh;
        dock->sashRect(sx, sy, sw, sh);
        Fl::e_state = FL_BUTTON1;
        Fl::e_keysym = FL_Button + 1;
        setPointer(sx + sw / 2, sy + sh / 2);
        CHECK(dock->handle(FL_PUSH) == 1);
        dock->handle(FL_RELEASE);
        scene.settle();
        CHECK(dock->isCollapsed());
        CHECK(dock->thickness() == 11);
        CHECK_FALSE(w->visible());
        dock->sashRect(sx, sy, sw, sh);
        setPointer(sx + sw / 2, sy + sh / 2);
        dock->handle(FL_PUSH);
        dock->handle(FL_RELEASE);
        scene.settle();
        CHECK_FALSE(dock->isCollapsed());
        CHECK(dock->thickness() == thickness);
        CHECK(w->visible());
        Fl::e_state = 0;
    }
}

TEST_CASE("Inserting by reference, and an empty dock hides itself", "[dock]") {
    DockedWindowScene scene;
    auto* a = scene.window("a", 200, 100);
    auto* b = scene.window("b", 200, 100);
    auto* c = scene.window("c", 200, 100);
    a->dockTo(16);
    Dock* dock = scene.dock(16);
    dock->addWindow(b, Dock::kBefore, a);
    dock->addWindow(c, Dock::kAfter, b);
    REQUIRE(dock->children() == 3);
    CHECK(dock->child(0) == b);
    CHECK(dock->child(1) == c);
    CHECK(dock->child(2) == a);
    // A reference outside the dock gives an index past the end.
    auto* d = scene.window("d", 200, 100);
    auto* stranger = scene.window("stranger", 200, 100);
    dock->addWindow(d, Dock::kAfter, stranger);
    CHECK(dock->children() == 3);

    for (auto* w : {a, b, c}) dock->remove(*w);
    scene.settle();
    CHECK_FALSE(dock->visible());
}

TEST_CASE("A floating window docks where its host says, if it allows that side", "[dock][drag]") {
    DockedWindowScene scene;
    auto* w = scene.window("tool", 200, 150);
    w->dockTo(1);
    REQUIRE(w->parent() == &scene.s.top);
    REQUIRE(w->dockSide() == 1);
    // Over the left side (8) nothing happens: 17 allows floating and right.
    scene.host->answers = {8};
    scene.dragCaption(w, 120, 80);
    CHECK(w->dockSide() == 1);
    CHECK(w->parent() == &scene.s.top);
    scene.host->answers = {16};
    scene.dragCaption(w, 700, 80);
    CHECK(w->dockSide() == 16);
    CHECK(w->parent() == scene.dock(16));
    CHECK(scene.dock(16)->visible());
    CHECK(Fl::pushed() == w);
    CHECK(w->dragRecord().phase == 0);
}

TEST_CASE("A docked window dragged out floats at the mouse with its remembered size", "[dock][drag]") {
    DockedWindowScene scene;
    auto* w = scene.window("tool", 80, 90);
    w->dockTo(16);
    scene.settle();
    Dock* dock = scene.dock(16);
    w->rememberedWidth = 80;
    w->rememberedHeight = 90;
    scene.host->answers = {1, 1};
    scene.dragCaption(w, 300, 200);
    CHECK(w->dockSide() == 1);
    CHECK(w->parent() == &scene.s.top);
    CHECK(w->x() == 300 - w->captionHeight());
    CHECK(w->y() == 200 - w->captionHeight());
    // A remembered size of 100 or less floats at 300 x 300.
    CHECK(w->w() == 300);
    CHECK(w->h() == 300);
    CHECK(w->dragRecord().phase == 0);
    // The last window left: the dock is hidden.
    CHECK_FALSE(dock->visible());

    // A larger remembered size is kept.
    w->dockTo(16);
    scene.settle();
    w->rememberedWidth = 240;
    w->rememberedHeight = 180;
    scene.host->answers = {1, 1};
    scene.dragCaption(w, 320, 220);
    CHECK(w->dockSide() == 1);
    CHECK(w->w() == 240);
    CHECK(w->h() == 180);
}

TEST_CASE("Resizing a window of a top or bottom dock asks the dock to pass it on", "[dock]") {
    DockedWindowScene scene;
    auto* a = scene.window("a", 200, 100);
    auto* b = scene.window("b", 300, 100);
    a->dockTo(4);
    b->dockTo(4);
    scene.settle();
    Dock* dock = scene.dock(4);
    REQUIRE(a->w() == 200);
    REQUIRE(b->w() == 600);
    CHECK(a->setBounds(a->x(), a->y(), 250, a->h()));
    CHECK((dock->layout_damage() & FL_LAYOUT_ALL) != 0);
    dock->layout();
    CHECK(a->w() == 250);
    CHECK(b->w() == 550);
    CHECK(b->x() == a->x() + 250);
}

TEST_CASE("A docked window dragged over its own dock previews and reorders", "[dock][drag]") {
    DockedWindowScene scene;
    auto host = adt::SharedPtr<gui::OverFrameHost>(new gui::OverFrameHost);
    gui::GenericDockWindow::setOverFrameHost(host);
    auto* a = scene.window("a", 200, 200);
    auto* b = scene.window("b", 200, 200);
    auto* c = scene.window("c", 200, 200);
    for (auto* w : {a, b, c}) w->dockTo(16);
    scene.settle();
    Dock* dock = scene.dock(16);
    scene.host->answers = {16};
    // Over b: a takes b's place.
    scene.dragCaption(a, b->x() + 50, b->y() + 60);
    REQUIRE(a->preview() != nullptr);
    CHECK(host->frames.count() == 1);
    CHECK(a->preview()->x == b->x() + 50 - a->captionHeight());
    CHECK(a->preview()->w == 200);
    CHECK(a->dragRecord().phase == 1);
    CHECK(a->dragRecord().startSide == 16);
    CHECK(dock->child(0) == b);
    CHECK(dock->child(1) == a);
    scene.settle();
    CHECK(b->y() < a->y());
    // Over c on a later move.
    scene.dragCaption(a, c->x() + 50, c->y() + 60);
    CHECK(a->dragRecord().phase == 2);
    CHECK(dock->child(2) == a);
    // A move away from its own place ends the preview.
    scene.host->answers = {0};
    scene.dragCaption(a, 10, 10);
    CHECK(a->preview() == nullptr);
    CHECK(host->frames.count() == 0);
    gui::GenericDockWindow::setOverFrameHost(adt::SharedPtr<gui::OverFrameHost>());
}

TEST_CASE("Dock windows register with their host and start at the right edge", "[dock]") {
    DockedWindowScene scene;
    WorkAreaScope area(1000, 700);
    auto* w = scene.window("w", 200, 150);
    CHECK(scene.host->registered.size() == 1);
    auto extra = std::make_unique<DockWindow>(scene.host, "x", 16);
    CHECK(extra->y() == 40);
    CHECK(extra->x() == std::max(0, 1000 - extra->w() - 20));
    CHECK(extra->dockSide() == 16);
    CHECK(scene.host->registered.size() == 2);
    extra.reset();
    CHECK(scene.host->registered.size() == 1);
    (void)w;
}

TEST_CASE("The dock side under a drag", "[dock][hit]") {
    DockThemeScope theme;
    ToolkitState state;
    // Host (0, 0, 800, 600). Docks where a case shows them: top (0, 0, 800,
    // 100), right (600, 100, 200, 400), left (0, 100, 150, 400), bottom
    // (0, 500, 800, 100).
    Fl_Window top(0, 0, 800, 600);
    top.end();
    Dock topDock(gui::WIDGET_ALIGN_TOP), rightDock(gui::WIDGET_ALIGN_RIGHT), leftDock(gui::WIDGET_ALIGN_LEFT),
        bottomDock(gui::WIDGET_ALIGN_BOTTOM);
    topDock.resize(0, 0, 800, 100);
    rightDock.resize(600, 100, 200, 400);
    leftDock.resize(0, 100, 150, 400);
    bottomDock.resize(0, 500, 800, 100);
    struct Case {
        const char* what;
        const char* docks;  // T, R, L, B shown
        int left, top, right, bottom;
        int mx, my, sx, sy, startSide;
        int expected;
    };
    const Case cases[] = {
        {"right edge of the free area", "", 500, 200, 780, 400, 600, 250, 0, 0, 1, 16},
        {"left edge of the free area", "", 10, 200, 300, 400, 50, 250, 0, 0, 1, 8},
        {"bottom edge of the free area", "", 300, 400, 500, 590, 350, 420, 0, 0, 1, 4},
        {"top edge of the free area", "", 300, 10, 500, 200, 350, 20, 0, 0, 1, 2},
        {"middle floats", "", 300, 200, 500, 400, 350, 220, 0, 0, 1, 1},
        {"left start kept near its start", "TLB", 150, 150, 450, 450, 180, 200, 200, 200, 8, 8},
        {"left start lost far from it", "TLB", 300, 150, 600, 450, 330, 200, 200, 200, 8, 1},
        {"a visible top dock floats otherwise", "T", 300, 110, 500, 300, 350, 120, 0, 0, 1, 1},
        {"the top dock's outer band", "T", 300, 10, 500, 200, 350, 20, 0, 0, 1, 2},
        {"the right dock's outer band", "R", 560, 200, 790, 400, 600, 250, 0, 0, 1, 16},
        {"the left dock's outer band", "L", 10, 200, 300, 400, 50, 250, 0, 0, 1, 8},
        {"the bottom dock's outer band", "B", 300, 400, 500, 590, 350, 420, 0, 0, 1, 4},
        {"right start kept", "R", 400, 200, 700, 400, 420, 250, 400, 250, 16, 16},
        {"top start kept", "T", 300, 150, 500, 350, 350, 170, 350, 150, 2, 2},
        {"bottom start kept", "B", 300, 250, 500, 450, 350, 300, 350, 280, 4, 4},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        const std::string docks = c.docks;
        for (auto [letter, dock] : {std::pair{'T', &topDock}, std::pair{'R', &rightDock}, std::pair{'L', &leftDock},
                                    std::pair{'B', &bottomDock}}) {
            if (docks.find(letter) != std::string::npos)
                dock->set_visible();
            else
                dock->clear_visible();
        }
        gui::DockDragRecord r;
        r.left = c.left, r.top = c.top, r.right = c.right, r.bottom = c.bottom;
        r.mouseX = c.mx, r.mouseY = c.my, r.startX = c.sx, r.startY = c.sy;
        r.startSide = uint8_t(c.startSide);
        CHECK(int(gui::computeDockHit(r, 0, 0, 800, 600, &topDock, &rightDock, &leftDock, &bottomDock)) == c.expected);
    }
    // A host 64 pixels high or less never docks top or bottom from the free area.
    topDock.clear_visible();
    rightDock.clear_visible();
    leftDock.clear_visible();
    bottomDock.clear_visible();
    gui::DockDragRecord low;
    low.left = 300, low.right = 400, low.top = 0, low.bottom = 60;
    CHECK(int(gui::computeDockHit(low, 0, 0, 800, 64, &topDock, &rightDock, &leftDock, &bottomDock)) == 1);
    CHECK(int(gui::computeDockHit(low, 0, 0, 800, 64, nullptr, nullptr, nullptr, nullptr)) == 1);
}

TEST_CASE("Dock looks: docked windows, a hot sash and a preview", "[golden][dock]") {
    for (int scale : {1, 2}) {
        CAPTURE(scale);
        Frame frame(scale);
        DockedWindowScene scene;
        // The scene's work area is at scale 1; draw at the frame's scale.
        WorkAreaScope scaled(1280, 720, scale);
        scene.host->resize(0, 0, 420, 262);
        scene.host->box(FL_FLAT_BOX);
        scene.host->color(FL_WHITE);
        auto* a = scene.window("Свойства", 160, 120);
        auto* b = scene.window("Сообщения", 160, 120);
        auto* c = scene.window("Журнал", 160, 60);
        a->dockTo(16);
        b->dockTo(16);
        c->dockTo(4);
        scene.settle();
        Dock* right = scene.dock(16);
        int sx, sy, sw, sh;
        right->sashRect(sx, sy, sw, sh);
        setPointer(sx + sw / 2, sy + sh / 2);
        Fl::belowmouse(right);
        gui::GenericDockWindow::DockableOverFrame preview(a);
        preview.x = 40, preview.y = 30, preview.w = 150, preview.h = 90;
        scene.host->clear_damage(FL_DAMAGE_ALL);
        static_cast<Fl_Group*>(scene.host)->draw();
        preview.draw();
        const std::string png = frame.window.screenshot(0, 0, 420, 262);
        CHECK(compareGolden(goldenDir(), "dock_" + std::to_string(scale), png) == "");
        Fl::belowmouse(nullptr);
    }
}

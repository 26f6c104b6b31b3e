// Resize handles: placement on the target's compass points, the rubber band
// a drag makes (clamped at 8 x 8), what the host hears on press, release and
// Escape, the cursor each handle shows, and the handle's drawing.
#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Box.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/gui_group.h"
#include "gui/hotbox.h"
#include "gui_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

// A group that hosts hotboxes and logs what they tell it.
class HotboxLogHost : public gui::Group, public gui::HotboxHost {
public:
    std::vector<std::string> log;
    int appliedX = 0, appliedY = 0, appliedW = 0, appliedH = 0;
    Fl_Widget* appliedTarget = nullptr;

    void hotboxDragStarted(gui::Hotbox* h) override { log.push_back("started " + std::to_string(h->position())); }
    void hotboxApply(gui::Hotbox* h, Fl_Widget* target, int x, int y, int w, int hh) override {
        log.push_back("apply " + std::to_string(h->position()));
        appliedTarget = target;
        appliedX = x, appliedY = y, appliedW = w, appliedH = hh;
    }
    void hotboxDragEnded(gui::Hotbox* h) override { log.push_back("ended " + std::to_string(h->position())); }
};

// A window that remembers the cursors it is asked to show.
class HotboxCursorWindow : public Fl_Window {
public:
    HotboxCursorWindow() : Fl_Window(0, 0, 400, 300) { end(); }
    void cursor(int kind) override { cursors.push_back(kind); }
    std::vector<int> cursors;
};

void hotboxMouseAt(int x, int y) {
    Fl::e_x = Fl::e_x_root = x;
    Fl::e_y = Fl::e_y_root = y;
}

// A target at (100, 80) sized 120 x 60 with a handle at position.
struct HotboxScene {
    ToolkitState state;
    HotboxCursorWindow window;
    HotboxLogHost* host = nullptr;
    Fl_Box* target = nullptr;
    gui::Hotbox* hotbox = nullptr;

    explicit HotboxScene(int32_t position) {
        host = new HotboxLogHost;
        host->resize(0, 0, 400, 300);
        window.add(host);
        target = new Fl_Box(100, 80, 120, 60);
        Fl_Group::current(nullptr);
        host->add(target);
        hotbox = new gui::Hotbox(host, position, target);
    }

    void drag(int fromX, int fromY, int toX, int toY) {
        hotboxMouseAt(fromX, fromY);
        CHECK(hotbox->handle(FL_PUSH) == 1);
        hotboxMouseAt((fromX + toX) / 2, (fromY + toY) / 2);
        CHECK(hotbox->handle(FL_DRAG) == 1);
        hotboxMouseAt(toX, toY);
        CHECK(hotbox->handle(FL_DRAG) == 1);
        CHECK(hotbox->handle(FL_RELEASE) == 1);
    }
};

}  // namespace

TEST_CASE("A hotbox centres itself on its compass point of the target", "[hotbox]") {
    // Target (100, 80, 120, 60); the 6 x 6 handle's centre is 3 in and down.
    struct Case {
        int32_t position;
        int anchorX, anchorY;
    };
    const Case cases[] = {
        {0, 101, 81}, {1, 160, 81}, {2, 219, 81}, {3, 219, 110},
        {4, 219, 139}, {5, 160, 139}, {6, 101, 139}, {7, 101, 110},
    };
    for (const Case& c : cases) {
        HotboxScene scene(c.position);
        INFO("position " << c.position);
        CHECK(scene.hotbox->w() == 6);
        CHECK(scene.hotbox->h() == 6);
        scene.hotbox->reposition();
        CHECK(scene.hotbox->x() == c.anchorX - 3);
        CHECK(scene.hotbox->y() == c.anchorY - 3);
        CHECK(scene.hotbox->visible());
        CHECK(scene.hotbox->host() == scene.host);
    }
}

TEST_CASE("A hotbox hides with its target and shows again when the target does", "[hotbox]") {
    HotboxScene scene(4);
    scene.hotbox->layout();
    CHECK(scene.hotbox->visible());
    scene.target->hide();
    scene.hotbox->layout();
    CHECK_FALSE(scene.hotbox->visible());
    scene.target->show();
    scene.target->resize(10, 10, 50, 40);
    scene.hotbox->layout();
    CHECK(scene.hotbox->visible());
    CHECK(scene.hotbox->x() == 10 + 49 - 3);
    CHECK(scene.hotbox->y() == 10 + 39 - 3);
    CHECK(scene.hotbox->layout_damage() == 0);

    scene.hotbox->setTarget(nullptr);
    scene.hotbox->reposition();
    CHECK_FALSE(scene.hotbox->visible());
}

TEST_CASE("Dragging a hotbox moves the edges of its position and the host applies the band", "[hotbox]") {
    // Target (100, 80, 120, 60); every drag moves the mouse by (+30, +20)
    // or (-30, -20) from a press at the handle.
    struct Case {
        int32_t position;
        int dx, dy;
        int x, y, w, h;
    };
    const Case cases[] = {
        {0, 30, 20, 130, 100, 90, 40},   {0, -30, -20, 70, 60, 150, 80},
        {1, 30, 20, 100, 100, 120, 40},  {2, 30, 20, 100, 100, 150, 40},
        {3, 30, 20, 100, 80, 150, 60},   {4, 30, 20, 100, 80, 150, 80},
        {4, -30, -20, 100, 80, 90, 40},  {5, 30, 20, 100, 80, 120, 80},
        {6, 30, 20, 130, 80, 90, 80},    {7, -30, -20, 70, 80, 150, 60},
        // Past the opposite corner the band stops at 8 x 8 with its left and
        // top edges 8 before the target's right and bottom edges.
        {0, 500, 500, 212, 132, 8, 8},   {4, -500, -500, 100, 80, 8, 8},
        {2, -500, 500, 100, 132, 8, 8},  {6, 500, -500, 212, 80, 8, 8},
    };
    for (const Case& c : cases) {
        HotboxScene scene(c.position);
        INFO("position " << c.position << " by " << c.dx << ", " << c.dy);
        scene.hotbox->reposition();
        const int px = scene.hotbox->x() + 3, py = scene.hotbox->y() + 3;
        scene.drag(px, py, px + c.dx, py + c.dy);
        const std::string p = std::to_string(c.position);
        CHECK(scene.host->log == std::vector<std::string>{"started " + p, "apply " + p, "ended " + p});
        CHECK(scene.host->appliedTarget == scene.target);
        CHECK(scene.host->appliedX == c.x);
        CHECK(scene.host->appliedY == c.y);
        CHECK(scene.host->appliedW == c.w);
        CHECK(scene.host->appliedH == c.h);
        CHECK_FALSE(scene.hotbox->dragging());
        // The host decides: the target itself has not moved.
        CHECK(scene.target->x() == 100);
        CHECK(scene.target->w() == 120);
    }
}

TEST_CASE("The rubber band follows the drag and is drawn as an overlay only while dragging", "[hotbox]") {
    HotboxScene scene(4);
    scene.hotbox->reposition();
    CHECK_FALSE(scene.hotbox->overlay());
    hotboxMouseAt(219, 139);
    scene.hotbox->handle(FL_PUSH);
    CHECK(scene.hotbox->dragging());
    CHECK(scene.hotbox->overlay());
    hotboxMouseAt(239, 149);
    scene.hotbox->handle(FL_DRAG);
    int x, y, w, h;
    scene.hotbox->rubberBand(x, y, w, h);
    CHECK((std::vector<int>{x, y, w, h}) == std::vector<int>{100, 80, 140, 70});
    {
        Recording rec;
        scene.hotbox->draw_overlay();
        const auto frames = rec.painter.of("drawRect");
        REQUIRE(frames.size() == 1);
        CHECK(frames[0].ints == std::vector<int>{100, 80, 140, 70});
        CHECK(frames[0].a == 127);
        CHECK((frames[0].r | frames[0].g | frames[0].b) == 0);
    }
    scene.hotbox->handle(FL_RELEASE);
    CHECK_FALSE(scene.hotbox->overlay());
}

TEST_CASE("Escape ends a hotbox drag without applying; stray releases and pushes do nothing more", "[hotbox]") {
    SECTION("Escape while dragging: ended, no apply, the key is not taken") {
        HotboxScene scene(0);
        hotboxMouseAt(101, 81);
        scene.hotbox->handle(FL_PUSH);
        hotboxMouseAt(120, 90);
        scene.hotbox->handle(FL_DRAG);
        Fl::e_keysym = FL_Escape;
        CHECK(scene.hotbox->handle(FL_KEYDOWN) == 0);
        CHECK(scene.host->log == std::vector<std::string>{"started 0", "ended 0"});
        CHECK_FALSE(scene.hotbox->dragging());
        // The release that follows finds no drag.
        CHECK(scene.hotbox->handle(FL_RELEASE) == 1);
        CHECK(scene.host->log.size() == 2);
    }
    SECTION("Escape without a drag and other keys are ignored") {
        HotboxScene scene(0);
        Fl::e_keysym = FL_Escape;
        CHECK(scene.hotbox->handle(FL_KEYDOWN) == 0);
        hotboxMouseAt(101, 81);
        scene.hotbox->handle(FL_PUSH);
        Fl::e_keysym = 'a';
        CHECK(scene.hotbox->handle(FL_KEYDOWN) == 0);
        CHECK(scene.hotbox->dragging());
        CHECK(scene.host->log == std::vector<std::string>{"started 0"});
    }
    SECTION("a release without a press is taken and does nothing") {
        HotboxScene scene(3);
        hotboxMouseAt(50, 50);
        CHECK(scene.hotbox->handle(FL_RELEASE) == 1);
        CHECK(scene.host->log.empty());
    }
    SECTION("a press after the target went away ends the drag in progress") {
        HotboxScene scene(3);
        hotboxMouseAt(219, 110);
        scene.hotbox->handle(FL_PUSH);
        scene.hotbox->setTarget(nullptr);
        CHECK(scene.hotbox->handle(FL_PUSH) == 1);
        CHECK(scene.host->log == std::vector<std::string>{"started 3", "ended 3"});
        CHECK_FALSE(scene.hotbox->dragging());
    }
    SECTION("a position off the compass ends its drag at once") {
        HotboxScene scene(8);
        hotboxMouseAt(10, 10);
        CHECK(scene.hotbox->handle(FL_PUSH) == 1);
        CHECK(scene.hotbox->handle(FL_RELEASE) == 1);
        CHECK(scene.host->log == std::vector<std::string>{"started 8", "ended 8"});
    }
    SECTION("without a host the drag runs and applies nothing") {
        ToolkitState state;
        Fl_Box target(10, 10, 50, 50);
        Fl_Group::current(nullptr);
        gui::Hotbox hotbox(nullptr, 4, &target);
        CHECK(hotbox.host() == nullptr);
        hotboxMouseAt(58, 58);
        CHECK(hotbox.handle(FL_PUSH) == 1);
        hotboxMouseAt(70, 70);
        CHECK(hotbox.handle(FL_RELEASE) == 1);
        CHECK_FALSE(hotbox.dragging());
    }
}

TEST_CASE("Each hotbox position shows its resize cursor and leaving restores the arrow", "[hotbox]") {
    const int expected[] = {68, 70, 69, 36, 8, 9, 7, 49, 35};
    for (int32_t position = 0; position <= 8; ++position) {
        HotboxScene scene(position);
        INFO("position " << position);
        CHECK(scene.hotbox->handle(FL_ENTER) == 1);
        CHECK(scene.hotbox->handle(FL_LEAVE) == 1);
        CHECK(scene.window.cursors == std::vector<int>{expected[position], 35});
    }
}

TEST_CASE("A hotbox draws a border, an inner border and its fill in its alpha", "[hotbox]") {
    HotboxScene scene(0);
    scene.hotbox->resize(10, 20, 6, 6);
    Recording rec;
    scene.hotbox->draw();
    const auto frames = rec.painter.of("drawRect");
    const auto fills = rec.painter.of("fillRect");
    REQUIRE(frames.size() == 2);
    REQUIRE(fills.size() == 1);
    CHECK(frames[0].ints == std::vector<int>{10, 20, 6, 6});
    CHECK(frames[1].ints == std::vector<int>{11, 21, 4, 4});
    CHECK(fills[0].ints == std::vector<int>{12, 22, 2, 2});
    CHECK((std::vector<int>{frames[0].r, frames[0].g, frames[0].b}) == std::vector<int>{0, 0, 0});
    CHECK((std::vector<int>{frames[1].r, frames[1].g, frames[1].b}) == std::vector<int>{0xFF, 0xCC, 0});
    CHECK((std::vector<int>{fills[0].r, fills[0].g, fills[0].b}) == std::vector<int>{0x99, 0x66, 0x66});
    for (const auto& call : {frames[0], frames[1], fills[0]}) CHECK(call.a == 127);
}

// The offset group's sliding row: arrows shown only while the content is
// wider than the group, shifts by half the visible width within the ends,
// inactive arrows swallowing clicks, right-button drags; and the overlay
// frames' registration with their host and the cycles they break.
#include <catch2/catch.hpp>

#include <vector>

#include "gui/offset_group.h"
#include "gui/offset_group_overlay.h"
#include "input_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

// A 200 x 20 offset group at (0, 0) with five 100-pixel probes side by
// side from x = 0; the probes belong to the group.
struct OffsetScene {
    ToolkitState state;
    EventLog log;
    gui::OffsetGroup group;
    std::vector<Probe*> cells;

    explicit OffsetScene(int cellCount = 5) {
        group.resize(0, 0, 200, 20);
        for (int i = 0; i < cellCount; ++i) {
            auto* p = new Probe(log, "cell" + std::to_string(i), i * 100, 0, 100, 20);
            p->accepts = {FL_PUSH};
            cells.push_back(p);
            group.add(p);
        }
        relayout();
    }
    void relayout() {
        group.relayout(FL_LAYOUT_ALL);
        group.layout();
    }
    int firstX() const { return cells.front()->x(); }
    bool arrowsShown() { return group.scrollLeftButton().visible() && group.scrollRightButton().visible(); }
};

// A frame that counts its draws; nothing else.
class CountingFrame : public gui::OverFrame {
public:
    void draw() override { ++draws; }
    int draws = 0;
};

}  // namespace

TEST_CASE("Offset group: arrows 20 x 20 at the end only while the content is wider", "[offset_group]") {
    OffsetScene s;
    REQUIRE(s.arrowsShown());
    CHECK(s.group.contentLeft() == 0);
    CHECK(s.group.contentRight() == 500);
    gui::BarButton& left = s.group.scrollLeftButton();
    gui::BarButton& right = s.group.scrollRightButton();
    CHECK(left.glyph() == gui::BarButton::GlyphArrowLeft);
    CHECK(right.glyph() == gui::BarButton::GlyphArrowRight);
    CHECK(left.w() == 20);
    CHECK(right.w() == 20);
    CHECK(gui::widgetAlign(right) == gui::WIDGET_ALIGN_RIGHT);
    // The arrows lie on top: the last children, left before right.
    CHECK(s.group.child(s.group.children() - 1) == &right);
    CHECK(s.group.child(s.group.children() - 2) == &left);
    CHECK(right.x() + right.w() == 200);
    CHECK(left.x() + left.w() == right.x());
    // At the start only the way to the end is open.
    CHECK(right.active());
    CHECK_FALSE(left.active());

    SECTION("content that fits hides both and snaps back to the left edge") {
        s.group.shiftTowardsEnd();
        REQUIRE(s.firstX() < 0);
        s.group.resize(0, 0, 500, 20);
        s.group.layout();
        CHECK_FALSE(left.visible());
        CHECK_FALSE(right.visible());
        CHECK(s.firstX() == 0);
        CHECK(s.cells.back()->x() == 400);
    }
    SECTION("exactly as wide as the content: no arrows") {
        s.group.resize(0, 0, 500, 20);
        s.group.layout();
        CHECK_FALSE(right.visible());
        s.group.resize(0, 0, 499, 20);
        s.group.layout();
        CHECK(right.visible());
    }
}

TEST_CASE("Offset group: each arrow shifts by half the visible width, stopping at the ends", "[offset_group]") {
    OffsetScene s;
    // Rows: which arrow, then the first cell's x and both arrows' activity.
    struct Step {
        bool towardsEnd;
        int firstX;
        bool leftActive, rightActive;
    };
    const Step steps[] = {
        {true, -100, true, true},  {true, -200, true, true},  {true, -300, true, true},
        // The last shift stops with the content's end at the arrows.
        {true, -340, true, false}, {true, -340, true, false}, {false, -240, true, true},
        {false, -140, true, true}, {false, -40, true, true},
        // Back at the start, not past it.
        {false, 0, false, true},   {false, 0, false, true},
    };
    int n = 0;
    for (const Step& step : steps) {
        CAPTURE(n++);
        step.towardsEnd ? s.group.shiftTowardsEnd() : s.group.shiftTowardsStart();
        CHECK(s.firstX() == step.firstX);
        CHECK(s.group.contentLeft() == step.firstX);
        CHECK(s.group.scrollLeftButton().active() == step.leftActive);
        CHECK(s.group.scrollRightButton().active() == step.rightActive);
        // The arrows never move with the content.
        CHECK(s.group.scrollRightButton().x() == 180);
    }
}

TEST_CASE("Offset group: clicks on an inactive arrow are swallowed, active ones reach the arrow", "[offset_group]") {
    OffsetScene s;
    gui::BarButton& right = s.group.scrollRightButton();
    const int rx = right.x() + 10, ry = 10;

    SECTION("after sliding fully to the end") {
        for (int i = 0; i < 5; ++i) s.group.shiftTowardsEnd();
        REQUIRE_FALSE(right.active());
        const int before = s.firstX();
        for (int event : {FL_ENTER, FL_MOVE, FL_PUSH, FL_RELEASE, FL_LEAVE})
            CHECK(mouseEvent(s.group, event, rx, ry) == 1);
        // The cell under the arrow heard nothing, and nothing moved.
        CHECK(s.log.lines.empty());
        CHECK(s.firstX() == before);
    }
    SECTION("an active arrow takes the press and shifts on release") {
        CHECK(mouseEvent(s.group, FL_PUSH, rx, ry) == 1);
        CHECK(s.log.lines.empty());
        mouseEvent(right, FL_RELEASE, rx, ry);
        CHECK(s.firstX() == -100);
    }
}

TEST_CASE("Offset group: a right-button drag slides the row within its ends", "[offset_group]") {
    OffsetScene s;
    REQUIRE(mouseEvent(s.group, FL_PUSH, 100, 10, FL_BUTTON3, 0, 1, 3) == 1);
    CHECK(s.log.lines.empty());
    // Rows: pointer x of the drag step, then the first cell's x. A step
    // that cannot shift leaves the drag's reference point where it was.
    const int steps[][2] = {{70, -30}, {20, -80}, {-400, -340}, {-500, -340}, {-380, -320}, {300, 0}};
    for (const auto& step : steps) {
        CAPTURE(step[0]);
        CHECK(mouseEvent(s.group, FL_DRAG, step[0], 10, FL_BUTTON3) == 1);
        CHECK(s.firstX() == step[1]);
    }
    SECTION("a drag without the right button changes nothing") {
        CHECK(mouseEvent(s.group, FL_DRAG, 100, 10, FL_BUTTON1) == 1);
        CHECK(s.firstX() == 0);
    }
}

TEST_CASE("Offset group: content that fits takes no right-button drag", "[offset_group]") {
    OffsetScene s(1);
    CHECK_FALSE(s.group.scrollRightButton().visible());
    CHECK(mouseEvent(s.group, FL_PUSH, 50, 10, FL_BUTTON3, 0, 1, 3) == 1);
    // The push reached the cell: the group did not start a drag.
    CHECK(s.log.joined() == "cell0:PUSH");
    CHECK(mouseEvent(s.group, FL_DRAG, 10, 10, FL_BUTTON3) == 1);
    CHECK(s.firstX() == 0);
}

TEST_CASE("Overlay frames: registration once per host, detaching breaks both references", "[offset_group][overlay]") {
    adt::SharedPtr<gui::OverFrameHost> host(new gui::OverFrameHost);
    adt::SharedPtr<CountingFrame> frame(new CountingFrame);

    host->registerFrame(frame.get());
    host->registerFrame(frame.get());
    REQUIRE(host->frames.count() == 1);
    CHECK(frame->host.get() == host.get());
    CHECK(frame->refCount() == 2);
    CHECK(host->refCount() == 2);

    SECTION("detach leaves the list and releases the host") {
        frame->detach();
        CHECK(host->frames.isEmpty());
        CHECK(frame->host.get() == nullptr);
        CHECK(frame->refCount() == 1);
        CHECK(host->refCount() == 1);
        frame->detach();  // not registered: nothing
        CHECK(frame->refCount() == 1);
    }
    SECTION("a second host takes the frame from the first") {
        adt::SharedPtr<gui::OverFrameHost> other(new gui::OverFrameHost);
        other->registerFrame(frame.get());
        CHECK(host->frames.isEmpty());
        CHECK(other->frames.count() == 1);
        CHECK(frame->host.get() == other.get());
        other->detachAll();
    }
    SECTION("detachAll empties the host, releases every frame and refuses new ones") {
        adt::SharedPtr<CountingFrame> second(new CountingFrame);
        host->registerFrame(second.get());
        host->detachAll();
        CHECK_FALSE(host->active);
        CHECK(host->frames.isEmpty());
        CHECK(frame->host.get() == nullptr);
        CHECK(second->host.get() == nullptr);
        CHECK(host->refCount() == 1);
        CHECK(frame->refCount() == 1);
        host->registerFrame(frame.get());
        CHECK(host->frames.isEmpty());
        CHECK(frame->host.get() == nullptr);
    }
    SECTION("a frame only the host holds goes with detachAll, the host with its last owner") {
        // Under ASan a cycle left behind shows as a leak at exit.
        CountingFrame* loose = new CountingFrame;
        host->registerFrame(loose);
        CHECK(loose->refCount() == 1);
        host->detachAll();
        CHECK(host->frames.isEmpty());
    }
    host->detachAll();
}

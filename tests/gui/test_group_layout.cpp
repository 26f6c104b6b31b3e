// The group's layout pass: what damage re-arranges, docking order and
// margins, centring, anchors, layout objects and their retry timeout, the
// size range, the free area and arrow-key navigation.
#include <catch2/catch.hpp>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "gui/fltk/Fl_Layout_Switches.h"
#include "gui/gui_group.h"
#include "gui/gui_spacer.h"
#include "gui_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

using Rect = std::array<int, 4>;

Rect rectOf(const Fl_Widget& w) {
    return {w.x(), w.y(), w.w(), w.h()};
}

// A panel that counts its layout calls and may change its own size there,
// as a widget fitting its content does; it takes focus for navigation.
class LayoutPanel : public gui::Widget<Fl_Box> {
public:
    LayoutPanel(gui::Group* parent, int x, int y, int w, int h, uint32_t kind = gui::WIDGET_ALIGN_NONE)
        : gui::Widget<Fl_Box>(parent, 0) {
        resize(x, y, w, h);
        setWidgetAlign(kind);
    }
    void layout() override {
        ++layouts;
        if (onLayout) onLayout(*this);
        Fl_Box::layout();
    }
    int handle(int event) override { return event == FL_FOCUS ? 1 : Fl_Box::handle(event); }
    // Designed edge distances: left, top, right, bottom.
    void edges(int l, int t, int r, int b) {
        margin(gui::EDGE_LEFT, l);
        margin(gui::EDGE_TOP, t);
        margin(gui::EDGE_RIGHT, r);
        margin(gui::EDGE_BOTTOM, b);
    }

    int layouts = 0;
    std::function<void(LayoutPanel&)> onLayout;
};

// A form control keeps margins around itself when it is docked.
class MarginPanel : public LayoutPanel {
public:
    using LayoutPanel::LayoutPanel;
    void formMargins(int& l, int& t, int& r, int& b) const override {
        l = margins[0];
        t = margins[1];
        r = margins[2];
        b = margins[3];
    }
    std::array<int, 4> margins{};
};

// A layout object that counts its calls and stays unstable for a while.
class CountingLayout : public gui::Layout {
public:
    explicit CountingLayout(int* deaths = nullptr) : _deaths(deaths) {}
    ~CountingLayout() override {
        if (_deaths) ++*_deaths;
    }
    gui::LayoutKind kind() const override { return gui::LAYOUT_VERTICAL; }
    bool layout(gui::Group&) override {
        ++arranges;
        if (unstablePasses > 0) {
            --unstablePasses;
            return true;
        }
        return false;
    }
    void drawDebug(gui::Group&) override { ++debugDraws; }

    int arranges = 0;
    int unstablePasses = 0;
    int debugDraws = 0;

private:
    int* _deaths;
};

// A parentless library group at a place and size, laid out once.
std::unique_ptr<gui::Group> rootGroup(int x, int y, int w, int h) {
    auto g = std::make_unique<gui::Group>();
    g->resize(x, y, w, h);
    return g;
}

// Runs the zero-delay timeouts that are due: one pass moves new ones in,
// the next runs them.
void runZeroDelayTimeouts() {
    for (int i = 0; i < 2; ++i) {
        ++Fl::frame_time;
        Fl::run_timeouts();
    }
}

struct SwitchesGuard {
    ~SwitchesGuard() {
        Fl_Layout_Switches::relayout_all = false;
        Fl_Layout_Switches::debug = false;
    }
};

}  // namespace

TEST_CASE("Only a size change, a child's request or an invalid layout re-arranges", "[group-layout]") {
    ToolkitState state;
    struct Case {
        uchar bits;
        bool fixedRuns;   // without a layout object
        bool arranges;    // with one
    };
    const Case cases[] = {
        {FL_LAYOUT_X, false, false}, {FL_LAYOUT_Y, false, false}, {FL_LAYOUT_W, true, true},
        {FL_LAYOUT_H, true, true},   {FL_LAYOUT_CHILD, false, true}, {0x20, false, false},
        {0x40, false, false},        {FL_LAYOUT_ALL, true, true},
    };
    for (const Case& c : cases) {
        CAPTURE(int(c.bits));
        // Fixed layout: a right-anchored panel pulled out of place shows
        // whether the fixed layout ran.
        auto g = rootGroup(0, 0, 200, 100);
        auto* anchored = new LayoutPanel(g.get(), 150, 10, 30, 20);
        anchored->edges(150, 10, 20, 70);
        anchored->setAnchors(gui::ANCHOR_RIGHT | gui::ANCHOR_TOP);
        g->layout();
        REQUIRE(anchored->x() == 150);
        anchored->resize(5, 10, 30, 20);
        g->layout_damage(0);
        g->relayout(c.bits);
        g->layout();
        CHECK((anchored->x() == 150) == c.fixedRuns);
        CHECK(g->layout_damage() == 0);

        // Layout object.
        auto* layout = new CountingLayout;
        g->setLayout(layout);
        g->layout();
        REQUIRE(layout->arranges == 1);
        g->relayout(c.bits);
        g->layout();
        CHECK(layout->arranges == (c.arranges ? 2 : 1));
    }
}

TEST_CASE("Moving a group keeps its children's arrangement without laying out again", "[group-layout]") {
    ToolkitState state;
    auto g = rootGroup(0, 0, 200, 100);
    auto* layout = new CountingLayout;
    g->setLayout(layout);
    auto* child = new LayoutPanel(g.get(), 10, 10, 30, 30);
    g->layout();
    const int arranges = layout->arranges;
    g->resize(40, 25, 200, 100);
    // The child moved with the group; that is no reason to arrange.
    CHECK(rectOf(*child) == Rect{50, 35, 30, 30});
    CHECK((g->layout_damage() & FL_LAYOUT_ALL) == 0);
    g->layout();
    CHECK(layout->arranges == arranges);
    // A resize does.
    g->resize(40, 25, 210, 100);
    g->layout();
    CHECK(layout->arranges == arranges + 1);
}

TEST_CASE("Children that keep their designed place keep their geometry and get their layout", "[group-layout]") {
    ToolkitState state;
    auto g = rootGroup(0, 0, 300, 200);
    auto* a = new LayoutPanel(g.get(), 400, -20, 50, 60);
    auto* b = new LayoutPanel(g.get(), 10, 10, 0, 0);
    // Kind 7 counts as none.
    auto* c = new LayoutPanel(g.get(), 20, 30, 40, 50, 0xE0000000);
    auto* hidden = new LayoutPanel(g.get(), 20, 30, 40, 50, gui::WIDGET_ALIGN_CLIENT);
    hidden->hide();
    g->layout();
    const int before[] = {a->layouts, b->layouts, c->layouts};
    CHECK_FALSE(g->doFixedLayout());
    g->resize(0, 0, 100, 50);
    g->layout();
    CHECK(rectOf(*a) == Rect{400, -20, 50, 60});
    CHECK(rectOf(*b) == Rect{10, 10, 0, 0});
    CHECK(rectOf(*c) == Rect{20, 30, 40, 50});
    CHECK(a->layouts == before[0] + 2);
    CHECK(b->layouts == before[1] + 2);
    CHECK(c->layouts == before[2] + 2);
    // The invisible client child is left alone.
    CHECK(rectOf(*hidden) == Rect{20, 30, 40, 50});
    CHECK(hidden->layouts == 0);
    // No children: nothing to place.
    gui::Group empty;
    CHECK_FALSE(empty.doFixedLayout());
}

TEST_CASE("Docking: sides in order, each ordered by its edge distance, the rest to the client", "[group-layout]") {
    ToolkitState state;
    auto g = rootGroup(10, 20, 400, 300);
    g->box(FL_DOWN_BOX);
    g->setPadding(3, 4);
    const int cx = 10 + Fl::box_dx(FL_DOWN_BOX) + 3, cy = 20 + Fl::box_dy(FL_DOWN_BOX) + 4;
    const int cw = 400 - Fl::box_dw(FL_DOWN_BOX) - 6, ch = 300 - Fl::box_dh(FL_DOWN_BOX) - 8;
    // Child order differs from the docking order on purpose.
    auto* client = new LayoutPanel(g.get(), 0, 0, 5, 5, gui::WIDGET_ALIGN_CLIENT);
    auto* right = new LayoutPanel(g.get(), 0, 0, 30, 5, gui::WIDGET_ALIGN_RIGHT);
    auto* top2 = new LayoutPanel(g.get(), 0, 0, 5, 25, gui::WIDGET_ALIGN_TOP);
    top2->edges(0, 40, 0, 0);
    auto* top1 = new LayoutPanel(g.get(), 0, 0, 5, 20, gui::WIDGET_ALIGN_TOP);
    top1->edges(0, 0, 0, 0);
    auto* bottom = new LayoutPanel(g.get(), 0, 0, 5, 15, gui::WIDGET_ALIGN_BOTTOM);
    auto* left = new LayoutPanel(g.get(), 0, 0, 40, 5, gui::WIDGET_ALIGN_LEFT);
    auto* left0 = new LayoutPanel(g.get(), 0, 0, 12, 5, gui::WIDGET_ALIGN_LEFT);
    left0->edges(-3, 0, 0, 0);  // distances are signed
    g->layout();
    CHECK(rectOf(*top1) == Rect{cx, cy, cw, 20});
    CHECK(rectOf(*top2) == Rect{cx, cy + 20, cw, 25});
    CHECK(rectOf(*bottom) == Rect{cx, cy + ch - 15, cw, 15});
    const int midY = cy + 45, midH = ch - 45 - 15;
    CHECK(rectOf(*left0) == Rect{cx, midY, 12, midH});
    CHECK(rectOf(*left) == Rect{cx + 12, midY, 40, midH});
    CHECK(rectOf(*right) == Rect{cx + cw - 30, midY, 30, midH});
    CHECK(rectOf(*client) == Rect{cx + 52, midY, cw - 52 - 30, midH});
}

TEST_CASE("Docked children of equal distance: the later one stacks first", "[group-layout]") {
    ToolkitState state;
    auto g = rootGroup(0, 0, 100, 100);
    auto* first = new LayoutPanel(g.get(), 0, 0, 5, 10, gui::WIDGET_ALIGN_TOP);
    auto* second = new LayoutPanel(g.get(), 0, 0, 5, 20, gui::WIDGET_ALIGN_TOP);
    auto* leftA = new LayoutPanel(g.get(), 0, 0, 7, 5, gui::WIDGET_ALIGN_LEFT);
    auto* leftB = new LayoutPanel(g.get(), 0, 0, 9, 5, gui::WIDGET_ALIGN_LEFT);
    // A spacer keeps its place in the order like any other child.
    auto* spacer = new gui::Spacer(4);
    g->add(spacer);
    spacer->setWidgetAlign(gui::WIDGET_ALIGN_TOP);
    g->layout();
    CHECK(rectOf(*spacer) == Rect{0, 0, 100, 4});
    CHECK(rectOf(*second) == Rect{0, 4, 100, 20});
    CHECK(rectOf(*first) == Rect{0, 24, 100, 10});
    CHECK(rectOf(*leftB) == Rect{0, 34, 9, 66});
    CHECK(rectOf(*leftA) == Rect{9, 34, 7, 66});
}

TEST_CASE("A form control's margins are kept around it when docked", "[group-layout]") {
    ToolkitState state;
    auto g = rootGroup(0, 0, 200, 100);
    auto* top = new MarginPanel(g.get(), 0, 0, 5, 10, gui::WIDGET_ALIGN_TOP);
    top->margins = {1, 2, 3, 4};
    auto* bottom = new MarginPanel(g.get(), 0, 0, 5, 10, gui::WIDGET_ALIGN_BOTTOM);
    bottom->margins = {5, 6, 7, 8};
    auto* left = new MarginPanel(g.get(), 0, 0, 20, 5, gui::WIDGET_ALIGN_LEFT);
    left->margins = {2, 1, 3, 2};
    auto* right = new MarginPanel(g.get(), 0, 0, 20, 5, gui::WIDGET_ALIGN_RIGHT);
    right->margins = {4, 3, 2, 1};
    auto* client = new MarginPanel(g.get(), 0, 0, 5, 5, gui::WIDGET_ALIGN_CLIENT);
    client->margins = {1, 1, 1, 1};
    g->layout();
    CHECK(rectOf(*top) == Rect{1, 2, 196, 10});
    // Top took 2 + 10 + 4; bottom takes 8 + 10 below and 6 above.
    CHECK(rectOf(*bottom) == Rect{5, 100 - 8 - 10, 188, 10});
    const int y0 = 16, h0 = 100 - 16 - 8 - 10 - 6;
    CHECK(rectOf(*left) == Rect{2, y0 + 1, 20, h0 - 3});
    CHECK(rectOf(*right) == Rect{200 - 2 - 20, y0 + 3, 20, h0 - 4});
    const int x0 = 25, w0 = 200 - 25 - 2 - 20 - 4;
    CHECK(rectOf(*client) == Rect{x0 + 1, y0 + 1, w0 - 2, h0 - 2});
}

TEST_CASE("A docked child whose layout changes its size moves the rest, not itself", "[group-layout]") {
    ToolkitState state;
    auto g = rootGroup(0, 0, 200, 200);
    auto* top = new LayoutPanel(g.get(), 0, 0, 5, 20, gui::WIDGET_ALIGN_TOP);
    top->onLayout = [](LayoutPanel& p) {
        if (p.h() != 50) p.resize(p.x(), p.y(), p.w(), 50);
    };
    auto* bottom = new LayoutPanel(g.get(), 0, 0, 5, 20, gui::WIDGET_ALIGN_BOTTOM);
    bottom->onLayout = [](LayoutPanel& p) {
        if (p.h() != 30) p.resize(p.x(), p.y(), p.w(), 30);
    };
    auto* left = new LayoutPanel(g.get(), 0, 0, 10, 5, gui::WIDGET_ALIGN_LEFT);
    left->onLayout = [](LayoutPanel& p) {
        if (p.w() != 25) p.resize(p.x(), p.y(), 25, p.h());
    };
    auto* client = new LayoutPanel(g.get(), 0, 0, 5, 5, gui::WIDGET_ALIGN_CLIENT);
    g->layout();
    CHECK(rectOf(*top) == Rect{0, 0, 200, 50});
    // The bottom child was placed for its old height and keeps that place;
    // the rest shrinks by its new height.
    CHECK(rectOf(*bottom) == Rect{0, 180, 200, 30});
    CHECK(rectOf(*left) == Rect{0, 50, 25, 120});
    CHECK(rectOf(*client) == Rect{25, 50, 175, 120});
}

TEST_CASE("A centred child is centred in the whole client area", "[group-layout]") {
    ToolkitState state;
    auto g = rootGroup(0, 0, 201, 150);
    new LayoutPanel(g.get(), 0, 0, 5, 40, gui::WIDGET_ALIGN_TOP);
    new LayoutPanel(g.get(), 0, 0, 60, 5, gui::WIDGET_ALIGN_LEFT);
    auto* centred = new LayoutPanel(g.get(), 3, 3, 50, 31, gui::WIDGET_ALIGN_CENTER);
    // Larger than the group: centring rounds toward zero.
    auto* wide = new LayoutPanel(g.get(), 3, 3, 206, 155, gui::WIDGET_ALIGN_CENTER);
    g->layout();
    CHECK(rectOf(*centred) == Rect{75, 59, 50, 31});
    CHECK(rectOf(*wide) == Rect{-2, -2, 206, 155});
    CHECK(centred->layouts == 1);
}

TEST_CASE("Anchors: a far edge keeps its distance; both edges stretch, never below 0", "[group-layout]") {
    ToolkitState state;
    struct Case {
        uint32_t anchors;
        Rect after;
    };
    // Designed in a 200 x 100 group at (20, 10, 50, 30): distances 20, 10,
    // 130, 60. The group grows to 300 x 150, then shrinks to 40 x 20.
    const Case grow[] = {
        {gui::ANCHOR_RIGHT | gui::ANCHOR_TOP, {120, 10, 50, 30}},
        {gui::ANCHOR_LEFT | gui::ANCHOR_RIGHT | gui::ANCHOR_TOP, {20, 10, 150, 30}},
        {gui::ANCHOR_LEFT | gui::ANCHOR_BOTTOM, {20, 60, 50, 30}},
        {gui::ANCHOR_LEFT | gui::ANCHOR_TOP | gui::ANCHOR_BOTTOM, {20, 10, 50, 80}},
        {gui::ANCHOR_MASK, {20, 10, 150, 80}},
        {0, {20, 10, 50, 30}},
        {gui::ANCHOR_RIGHT, {120, 10, 50, 30}},
    };
    const Case shrink[] = {
        {gui::ANCHOR_RIGHT | gui::ANCHOR_TOP, {40 - 130 - 50, 10, 50, 30}},
        {gui::ANCHOR_LEFT | gui::ANCHOR_RIGHT | gui::ANCHOR_TOP, {20, 10, 0, 30}},
        {gui::ANCHOR_LEFT | gui::ANCHOR_TOP | gui::ANCHOR_BOTTOM, {20, 10, 50, 0}},
    };
    auto run = [](uint32_t anchors, int w, int h) {
        auto g = rootGroup(0, 0, 200, 100);
        auto* p = new LayoutPanel(g.get(), 20, 10, 50, 30);
        p->edges(20, 10, 130, 60);
        p->setAnchors(anchors);
        g->layout();
        const Rect designed = rectOf(*p);
        g->resize(0, 0, w, h);
        g->layout();
        const Rect r = rectOf(*p);
        // Back to the designed size: no drift from the passes before.
        g->resize(0, 0, 200, 100);
        g->layout();
        CHECK(rectOf(*p) == designed);
        CHECK(p->layouts == 3);
        return r;
    };
    for (const Case& c : grow) {
        CAPTURE(c.anchors);
        CHECK(run(c.anchors, 300, 150) == c.after);
    }
    for (const Case& c : shrink) {
        CAPTURE(c.anchors);
        CHECK(run(c.anchors, 40, 20) == c.after);
    }
}

TEST_CASE("Repeated passes over a mixed form give the same rectangles", "[group-layout]") {
    ToolkitState state;
    auto g = rootGroup(0, 0, 300, 200);
    auto* nested = new gui::Group;
    g->add(nested);
    nested->setWidgetAlign(gui::WIDGET_ALIGN_CLIENT);
    auto* keep = new LayoutPanel(nested, 7, 9, 20, 20);
    auto* stretch = new LayoutPanel(nested, 10, 40, 100, 20);
    stretch->edges(10, 40, 190, 0);
    stretch->setAnchors(gui::ANCHOR_LEFT | gui::ANCHOR_RIGHT | gui::ANCHOR_TOP);
    new LayoutPanel(g.get(), 0, 0, 5, 30, gui::WIDGET_ALIGN_TOP);
    g->layout();
    std::vector<Rect> first;
    for (Fl_Widget* w : {static_cast<Fl_Widget*>(nested), static_cast<Fl_Widget*>(keep),
                         static_cast<Fl_Widget*>(stretch)})
        first.push_back(rectOf(*w));
    for (int i = 0; i < 5; ++i) {
        g->resize(0, 0, 300 + 37 * (i % 2), 200 - 11 * (i % 3));
        g->layout();
        g->relayout(FL_LAYOUT_ALL);
        g->layout();
    }
    g->resize(0, 0, 300, 200);
    g->layout();
    CHECK(rectOf(*nested) == first[0]);
    CHECK(rectOf(*keep) == first[1]);
    CHECK(rectOf(*stretch) == first[2]);
}

TEST_CASE("An unstable layout object arranges again from a zero-delay timeout", "[group-layout]") {
    ToolkitState state;
    int deaths = 0;
    auto g = rootGroup(0, 0, 100, 100);
    auto* layout = new CountingLayout(&deaths);
    layout->unstablePasses = 2;
    g->setLayout(layout);
    g->layout();
    CHECK(layout->arranges == 1);
    CHECK(g->layout_damage() == 0);
    runZeroDelayTimeouts();
    CHECK((g->layout_damage() & FL_LAYOUT_ALL));
    g->layout();
    CHECK(layout->arranges == 2);
    runZeroDelayTimeouts();
    g->layout();
    CHECK(layout->arranges == 3);
    // Stable now: no more timeouts.
    runZeroDelayTimeouts();
    CHECK(g->layout_damage() == 0);

    // Replacing the layout deletes the old object and asks for a relayout.
    g->setLayout(new CountingLayout(&deaths));
    CHECK(deaths == 1);
    CHECK((g->layout_damage() & FL_LAYOUT_ALL));
    g.reset();
    CHECK(deaths == 2);
}

TEST_CASE("A destroyed group's relayout timeout is gone from both timeout tables", "[group-layout]") {
    ToolkitState state;
    // Another group's timeout must survive.
    auto survivor = rootGroup(0, 0, 10, 10);
    auto* survivorLayout = new CountingLayout;
    survivorLayout->unstablePasses = 1;
    survivor->setLayout(survivorLayout);
    survivor->layout();

    for (bool armed : {false, true}) {
        CAPTURE(armed);
        auto* g = new gui::Group;
        auto* layout = new CountingLayout;
        layout->unstablePasses = 1;
        g->setLayout(layout);
        g->layout();
        // One pass moves the new timeout from the pending table into the
        // active one; without it the timeout is still pending.
        if (armed) {
            ++Fl::frame_time;
            Fl::run_timeouts();
        }
        delete g;
        // Running them now would touch the dead group (the sanitizer sees it).
        runZeroDelayTimeouts();
    }
    CHECK((survivor->layout_damage() & FL_LAYOUT_ALL));
}

TEST_CASE("Layout objects: insets with margins, managed children, debug drawing", "[group-layout]") {
    ToolkitState state;
    SwitchesGuard switches;
    Recording rec;
    auto g = rootGroup(10, 10, 200, 100);
    g->setPadding(2, 3);
    auto* early = new LayoutPanel(g.get(), 0, 0, 5, 5);
    auto* layout = new CountingLayout;
    layout->marginLeft = 4;
    layout->marginRight = 5;
    layout->marginTop = 6;
    layout->marginBottom = 7;
    g->setLayout(layout);
    CHECK(g->layoutKind() == gui::LAYOUT_VERTICAL);
    CHECK(g->hasLayout());
    CHECK(g->clientLeft() == 2 + 4);
    CHECK(g->clientTop() == 3 + 6);
    CHECK(g->nonClientWidth() == 4 + 4 + 5);
    CHECK(g->nonClientHeight() == 6 + 6 + 7);
    int x, y, w, h;
    g->clientArea(x, y, w, h);
    CHECK((x == 16 && y == 19 && w == 187 && h == 81));

    // Children added afterwards are layout-managed; earlier ones are not.
    auto* late = new LayoutPanel(nullptr, 0, 0, 5, 5);
    g->add(late).add(new gui::Spacer(3));
    CHECK(late->parent() == g.get());
    CHECK((late->flags() & Fl_Widget::LAYOUT_MANAGED));
    CHECK_FALSE((early->flags() & Fl_Widget::LAYOUT_MANAGED));
    CHECK(g->children() == 3);

    g->clear_damage(FL_DAMAGE_ALL);
    static_cast<Fl_Widget&>(*g).draw();
    CHECK(layout->debugDraws == 0);
    Fl_Layout_Switches::debug = true;
    static_cast<Fl_Widget&>(*g).draw();
    CHECK(layout->debugDraws == 1);

    // Without a layout object the margins no longer count.
    g->setLayout(nullptr);
    CHECK_FALSE(g->hasLayout());
    CHECK(g->clientLeft() == 2);
    CHECK(g->nonClientHeight() == 6);
}

TEST_CASE("The relayout-all switch makes every group lay out as resized", "[group-layout]") {
    ToolkitState state;
    SwitchesGuard switches;
    auto g = rootGroup(0, 0, 100, 100);
    auto* client = new LayoutPanel(g.get(), 0, 0, 5, 5, gui::WIDGET_ALIGN_CLIENT);
    g->layout();
    client->resize(1, 1, 5, 5);
    g->layout_damage(0);
    g->layout();
    CHECK(rectOf(*client) == Rect{1, 1, 5, 5});
    g->relayout(FL_LAYOUT_CHILD);
    Fl_Layout_Switches::relayout_all = true;
    g->layout();
    CHECK(rectOf(*client) == Rect{0, 0, 100, 100});
}

TEST_CASE("Detaching children keeps them alive and forgets the saved focus", "[group-layout]") {
    ToolkitState state;
    std::vector<std::unique_ptr<LayoutPanel>> kept;
    {
        gui::Group g;
        for (int i = 0; i < 5; ++i) kept.emplace_back(new LayoutPanel(&g, 0, 0, 5, 5));
        Fl::focus(kept[2].get());
        Fl::focus(nullptr);  // the group saves its focused child
        REQUIRE(g.saved_focus() == kept[2].get());
        g.layout_damage(0);
        g.detachChildren();
        CHECK(g.children() == 0);
        CHECK(g.saved_focus() == nullptr);
        CHECK((g.layout_damage() & FL_LAYOUT_ALL));
    }
    for (auto& k : kept) CHECK(k->parent() == nullptr);
}

TEST_CASE("Size range by dock side", "[group-layout]") {
    ToolkitState state;
    auto g = rootGroup(0, 0, 400, 400);
    auto* top = new LayoutPanel(g.get(), 0, 0, 5, 30, gui::WIDGET_ALIGN_TOP);
    top->size_limits(50, 0, 0, 0);
    auto* bottom = new LayoutPanel(g.get(), 0, 0, 5, 20, gui::WIDGET_ALIGN_BOTTOM);
    bottom->size_limits(80, 0, 0, 0);
    auto* left = new LayoutPanel(g.get(), 0, 0, 40, 5, gui::WIDGET_ALIGN_LEFT);
    left->size_limits(0, 0, 100, 0);
    auto* right = new LayoutPanel(g.get(), 0, 0, 10, 5, gui::WIDGET_ALIGN_RIGHT);
    right->size_limits(0, 0, 10, 0);
    auto* client = new LayoutPanel(g.get(), 0, 0, 5, 5, gui::WIDGET_ALIGN_CLIENT);
    client->size_limits(15, 200, 25, 0);
    // Centred, designed-place and invisible children count for nothing.
    (new LayoutPanel(g.get(), 0, 0, 500, 500, gui::WIDGET_ALIGN_CENTER))->size_limits(999, 0, 999, 0);
    (new LayoutPanel(g.get(), 0, 0, 500, 500))->size_limits(999, 0, 999, 0);
    auto* hidden = new LayoutPanel(g.get(), 0, 0, 500, 500, gui::WIDGET_ALIGN_TOP);
    hidden->hide();

    int minW, maxW, minH, maxH;
    g->sizeRange(minW, maxW, minH, maxH);
    // Top then bottom: heights add up, widths take the larger minimum; left
    // and right: widths add up, heights take the larger minimum; the
    // client adds its minimums.
    CHECK(minW == 145);
    CHECK(minH == 125);
    CHECK(maxW == 0);  // the group sets no maximum
    CHECK(maxH == 0);

    struct Own {
        int minW, maxW, minH, maxH;
        std::array<int, 4> result;
    };
    const Own owns[] = {
        {100, 300, 0, 0, {145, 200, 125, 0}},     // the client's maximum is smaller
        {100, 120, 0, 50, {145, 145, 125, 125}},  // maxima below the minima are raised
        {160, 0, 130, 0, {160, 0, 130, 0}},       // own minima larger
    };
    for (const Own& o : owns) {
        g->size_limits(o.minW, o.maxW, o.minH, o.maxH);
        g->size_range(minW, maxW, minH, maxH);  // the toolkit's entry is the same
        CHECK(std::array<int, 4>{minW, maxW, minH, maxH} == o.result);
    }

    // A client-aligned group adds the minimums of every child it counts,
    // the centred one too; designed-place and invisible ones still count
    // for nothing.
    g->size_limits(0, 0, 0, 0);
    g->setWidgetAlign(gui::WIDGET_ALIGN_CLIENT);
    g->sizeRange(minW, maxW, minH, maxH);
    CHECK(minW == 50 + 80 + 15 + 999);
    CHECK(minH == 100 + 10 + 25 + 999);
    CHECK(maxW == 0);
}

TEST_CASE("Free area: the first visible client child after a pending layout", "[group-layout]") {
    ToolkitState state;
    auto g = rootGroup(0, 0, 200, 100);
    int x, y, w, h, minW, minH;
    g->freeArea(x, y, w, h, minW, minH);
    CHECK((x == 0 && y == 0 && w == 200 && h == 100 && minW == 0 && minH == 0));
    auto* hiddenClient = new LayoutPanel(g.get(), 0, 0, 5, 5, gui::WIDGET_ALIGN_CLIENT);
    hiddenClient->hide();
    new LayoutPanel(g.get(), 0, 0, 30, 5, gui::WIDGET_ALIGN_LEFT);
    auto* client = new LayoutPanel(g.get(), 0, 0, 5, 5, gui::WIDGET_ALIGN_CLIENT);
    client->size_limits(20, 0, 10, 0);
    g->freeArea(x, y, w, h, minW, minH);
    CHECK((x == 30 && y == 0 && w == 170 && h == 100 && minW == 20 && minH == 10));
    CHECK(g->layout_damage() == 0);
}

TEST_CASE("Arrow navigation: wrapping only at the top, Up and Down by overlap", "[group-layout]") {
    ToolkitState state;
    auto g = rootGroup(0, 0, 300, 300);
    //  a(0,0)   b(60,0)
    //  c(0,30)  d(60,30)
    auto* a = new LayoutPanel(g.get(), 0, 0, 50, 20);
    auto* b = new LayoutPanel(g.get(), 60, 0, 50, 20);
    auto* c = new LayoutPanel(g.get(), 0, 30, 50, 20);
    auto* d = new LayoutPanel(g.get(), 60, 30, 50, 20);
    setKey(FL_Right);
    auto focusAfter = [&](Fl_Widget* from, int key, int& result) {
        Fl::focus(from);
        result = g->navigation(key);
        return Fl::focus();
    };
    int r = 0;
    CHECK(focusAfter(a, FL_Right, r) == b);
    CHECK(r == 1);
    CHECK(focusAfter(d, FL_Right, r) == a);  // parentless: wraps
    CHECK(focusAfter(a, FL_Left, r) == d);
    CHECK(focusAfter(a, FL_Down, r) == c);   // b does not overlap a
    CHECK(focusAfter(b, FL_Down, r) == d);
    CHECK(focusAfter(d, FL_Up, r) == b);     // c is skipped
    CHECK(focusAfter(c, FL_Down, r) == a);   // wraps, skipping b and d
    CHECK(g->navigation(FL_Enter) == 0);

    g->setNoArrowNavigation(true);
    CHECK(focusAfter(a, FL_Right, r) == a);
    CHECK(r == 0);
    g->setNoArrowNavigation(false);

    // No child holds the focus.
    Fl::focus(nullptr);
    CHECK(g->navigation(FL_Right) == 0);

    // A nested group stops at its ends so its parent can go on.
    auto* nested = new gui::Group;
    g->add(nested);
    auto* n1 = new LayoutPanel(nested, 0, 60, 50, 20);
    auto* n2 = new LayoutPanel(nested, 60, 60, 50, 20);
    Fl::focus(n2);
    CHECK(nested->navigation(FL_Right) == 0);
    CHECK(Fl::focus() == n2);
    Fl::focus(n1);
    CHECK(nested->navigation(FL_Left) == 0);
    CHECK(nested->navigation(FL_Right) == 1);
    CHECK(Fl::focus() == n2);
    // One child only: nothing to move to.
    n2->hide();
    delete n2;
    Fl::focus(n1);
    CHECK(nested->navigation(FL_Right) == 0);
    Fl::focus(nullptr);
}

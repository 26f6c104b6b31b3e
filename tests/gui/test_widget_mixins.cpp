// The widget layer: default sizes by size kind, placement records, what
// construction and destruction do to the toolkit's tree and to callback
// bindings, client insets, preferred sizes and the spacer.
#include <catch2/catch.hpp>

#include <memory>

#include "core/core_callback.h"
#include "gui/gui_group.h"
#include "gui/gui_spacer.h"
#include "gui/gui_widget.h"
#include "gui_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

// The smallest concrete library widget over the abstract toolkit base.
class MixinProbe : public gui::Widget<Fl_Widget> {
public:
    explicit MixinProbe(int sizeKind = 0) : gui::Widget<Fl_Widget>(static_cast<Fl_Group*>(nullptr), sizeKind) {}
    explicit MixinProbe(Fl_Group* parent) : gui::Widget<Fl_Widget>(parent, 0) {}
    void draw() override {}
};

class TextProbe : public gui::TextWidget<Fl_Widget> {
public:
    explicit TextProbe(const char* text) : gui::TextWidget<Fl_Widget>(text) {}
    void draw() override {}
};

// A receiver whose handler counts calls.
int mixinCallbackCalls = 0;
int countMixinCall(core::Callback*) {
    return ++mixinCallbackCalls;
}

}  // namespace

TEST_CASE("Size kinds 0 to 10 give the default sizes", "[widget-layer]") {
    ToolkitState state;
    const int widths[] = {0, 10, 15, 15, 18, 120, 100, 120, 640, 320, 640};
    const int heights[] = {0, 10, 15, 17, 18, 20, 26, 30, 40, 240, 480};
    for (int kind = 0; kind <= 10; ++kind) {
        CAPTURE(kind);
        gui::Widget<Fl_Box> box("", kind);
        CHECK(box.x() == 0);
        CHECK(box.y() == 0);
        CHECK(box.w() == widths[kind]);
        CHECK(box.h() == heights[kind]);
    }
    CHECK_THROWS(gui::Widget<Fl_Box>("", 11));
    CHECK_THROWS(gui::Widget<Fl_Box>("", -1));
    // A library group is 320 x 240 unless asked otherwise.
    gui::Group group;
    CHECK((group.w() == 320 && group.h() == 240));
}

TEST_CASE("A new placement record has its defaults; replacing it frees the old one", "[widget-layer]") {
    ToolkitState state;
    MixinProbe w;
    CHECK(w.alignInfo() == nullptr);
    gui::AlignInfo* first = gui::Alignable::newAlignInfo(w);
    REQUIRE(w.alignInfo() == first);
    CHECK(first->colSpan == 0);
    CHECK(first->rowSpan == 0);
    CHECK(first->alignFlags == 0);
    CHECK(first->hSizing == 0);
    CHECK(first->vSizing == 0);
    CHECK(first->column == -1);
    CHECK(first->row == -1);
    CHECK(first->hAlign == 6);
    CHECK(first->vAlign == 6);
    first->column = 3;
    // The leak checker reports a record that replacement did not free;
    // handing back the record already held must keep it alive.
    CHECK(w.setAlignInfo(w.alignInfo()) == first);
    CHECK(first->column == 3);
    gui::AlignInfo* second = gui::Alignable::newAlignInfo(w);
    CHECK(w.alignInfo() == second);
    CHECK(second->column == -1);
    CHECK(w.setAlignInfo(nullptr) == nullptr);
    CHECK(w.alignInfo() == nullptr);
    gui::Alignable::newAlignInfo(w);  // freed with the widget
}

TEST_CASE("Construction leaves no implicit parent and resets the current group", "[widget-layer]") {
    ToolkitState state;
    Fl_Group open(0, 0, 200, 200);
    REQUIRE(Fl_Group::current() == &open);
    auto* implicit = new MixinProbe;
    CHECK(implicit->parent() == nullptr);
    CHECK(open.children() == 0);
    CHECK(Fl_Group::current() == nullptr);

    // A library group does not stay open for the widgets made after it.
    open.begin();
    auto* group = new gui::Group;
    CHECK(Fl_Group::current() == nullptr);
    CHECK(group->parent() == nullptr);
    CHECK(group->box() == FL_NO_BOX);
    CHECK(group->align() == FL_ALIGN_CENTER);

    // The parent form appends at the end.
    auto* a = new MixinProbe(group);
    auto* b = new MixinProbe(group);
    REQUIRE(group->children() == 2);
    CHECK(group->child(0) == a);
    CHECK(group->child(1) == b);
    CHECK(b->parent() == group);

    // New widgets: anchored left and top, no align kind, label centred.
    CHECK(a->flags() & gui::ANCHORS_DEFAULT);
    CHECK(gui::widgetAnchors(*a) == 0x6000000u);
    CHECK(gui::widgetAlign(*a) == gui::WIDGET_ALIGN_NONE);
    CHECK(a->align() == FL_ALIGN_CENTER);
    delete implicit;
    delete group;
}

TEST_CASE("Align kind and anchors replace only their own flag bits", "[widget-layer]") {
    ToolkitState state;
    MixinProbe w;
    const unsigned others = w.flags() & ~(uint32_t(gui::WIDGET_ALIGN_MASK) | gui::ANCHOR_MASK);
    w.setWidgetAlign(gui::WIDGET_ALIGN_BOTTOM | 0x1FFFFFFF);
    CHECK(gui::widgetAlign(w) == gui::WIDGET_ALIGN_BOTTOM);
    CHECK(gui::widgetAnchors(w) == gui::ANCHORS_DEFAULT);
    w.setAnchors(gui::ANCHOR_RIGHT | gui::ANCHOR_BOTTOM | 0xE1FFFFFF);
    CHECK(gui::widgetAnchors(w) == (gui::ANCHOR_RIGHT | gui::ANCHOR_BOTTOM));
    CHECK(gui::widgetAlign(w) == gui::WIDGET_ALIGN_BOTTOM);
    CHECK((w.flags() & ~(uint32_t(gui::WIDGET_ALIGN_MASK) | gui::ANCHOR_MASK)) == others);
    // The toolkit reads the same bits: kind 4 is dock bottom.
    CHECK(w.align_kind() == 4);

    // Kind 7 (0xE0000000) has no name and keeps the designed place like
    // kind none.
    w.setAnchors(gui::ANCHORS_DEFAULT);
    w.setWidgetAlign(0xE0000000);
    CHECK(gui::keepsDesignedPlace(w));
    w.setWidgetAlign(gui::WIDGET_ALIGN_NONE);
    CHECK(gui::keepsDesignedPlace(w));
    w.setAnchors(gui::ANCHOR_LEFT);
    CHECK_FALSE(gui::keepsDesignedPlace(w));
}

TEST_CASE("Destroying a widget zeroes every binding that names it", "[widget-layer]") {
    ToolkitState state;
    core::Callback click, change;
    auto* receiver = new MixinProbe;
    click.bind(receiver, countMixinCall);
    change.bind(receiver, countMixinCall);
    change.argument = 5;
    mixinCallbackCalls = 0;
    CHECK(click.fire(receiver) == 1);
    CHECK(receiver->bindingCount() == 2);
    delete receiver;
    CHECK_FALSE(click.isBound());
    CHECK_FALSE(change.isBound());
    CHECK(click.receiver == nullptr);
    CHECK(change.receiver == nullptr);
    CHECK(change.argument == 0);
    CHECK(click.fire(nullptr) == 0);
    CHECK(mixinCallbackCalls == 1);
}

TEST_CASE("Client area: box insets and paddings, plus a group's layout margins", "[widget-layer]") {
    ToolkitState state;
    MixinProbe w;
    w.resize(10, 20, 100, 50);
    int x, y, cw, ch;
    // No box and no padding: the client area is the rectangle.
    w.clientArea(x, y, cw, ch);
    CHECK((x == 10 && y == 20 && cw == 100 && ch == 50));

    w.box(FL_DOWN_BOX);
    w.setPadding(3, 5);
    const int dx = Fl::box_dx(FL_DOWN_BOX), dy = Fl::box_dy(FL_DOWN_BOX);
    const int dw = Fl::box_dw(FL_DOWN_BOX), dh = Fl::box_dh(FL_DOWN_BOX);
    REQUIRE(dw > 0);
    CHECK(w.clientLeft() == dx + 3);
    CHECK(w.clientTop() == dy + 5);
    CHECK(w.nonClientWidth() == dw + 6);
    CHECK(w.nonClientHeight() == dh + 10);
    w.clientArea(x, y, cw, ch);
    CHECK((x == 10 + dx + 3 && y == 20 + dy + 5 && cw == 100 - dw - 6 && ch == 50 - dh - 10));

    // setClientSize keeps the position and grows by the insets.
    w.setClientSize(40, 30);
    CHECK((w.x() == 10 && w.y() == 20 && w.w() == 40 + dw + 6 && w.h() == 30 + dh + 10));

    // A plain widget's free area is its rectangle, with no minimum.
    int mw = -1, mh = -1;
    w.freeArea(x, y, cw, ch, mw, mh);
    CHECK((x == w.x() && y == w.y() && cw == w.w() && ch == w.h() && mw == 0 && mh == 0));

    // Plain widgets keep no margins for docking.
    int l = 9, t = 9, r = 9, b = 9;
    w.formMargins(l, t, r, b);
    CHECK((l == 0 && t == 0 && r == 0 && b == 0));
}

TEST_CASE("Preferred size: the current size by default, the label text for text widgets", "[widget-layer]") {
    ToolkitState state;
    Recording rec;
    MixinProbe plain(5);
    plain.resize(3, 4, 70, 25);
    int w = 999, h = 999;
    plain.calcSize(w, h);
    CHECK((w == 70 && h == 25));
    plain.applyCalcSize();
    CHECK((plain.x() == 3 && plain.y() == 4 && plain.w() == 70 && plain.h() == 25));

    // Text widgets are padded by 2 on each side and start 0 x 0 with a
    // private copy of their text.
    char text[] = "Наименование";
    TextProbe label(text);
    text[0] = 'X';
    CHECK(std::string(label.label()) == "Наименование");
    CHECK((label.w() == 0 && label.h() == 0));
    CHECK(label.horizontalPadding() == 2);
    CHECK(label.verticalPadding() == 2);
    CHECK(label.nonClientWidth() == 4);
    label.labelfont(1);
    label.labelsize(14);
    fl_font(1, 14);
    const int textWidth = int(fl_width("Наименование"));
    fl_font(2, 9);
    CHECK(label.calcWidth() == textWidth + 4);
    // Measuring leaves the current font alone.
    CHECK((fl_font() == 2 && fl_size() == 9));
    CHECK(label.calcHeight() == fl_height(1, 14) + 4);
    label.applyCalcSize();
    CHECK((label.w() == textWidth + 4 && label.h() == fl_height(1, 14) + 4));

    // An empty label prefers just the insets.
    TextProbe empty(nullptr);
    empty.box(FL_DOWN_BOX);
    CHECK(empty.calcWidth() == empty.nonClientWidth());
    CHECK(empty.nonClientWidth() == Fl::box_dw(FL_DOWN_BOX) + 4);

    // Over a concrete class the label is stored as given, at the size kind.
    static const char caption[] = "caption";
    gui::TextWidget<Fl_Box> box(caption, 5);
    CHECK(box.label() == caption);
    CHECK((box.w() == 120 && box.h() == 20));
    CHECK(box.horizontalPadding() == 2);
}

TEST_CASE("Under the mouse means the widget itself, not one of its children", "[widget-layer]") {
    ToolkitState state;
    gui::Group group;
    auto* child = new MixinProbe(&group);
    Fl::belowmouse_ = child;
    CHECK(child->isUnderMouse());
    CHECK_FALSE(group.isUnderMouse());
    CHECK(child->parentGroup() == &group);
    Fl::belowmouse_ = &group;
    CHECK(group.isUnderMouse());
    CHECK_FALSE(child->isUnderMouse());
    Fl::belowmouse_ = nullptr;
}

TEST_CASE("A spacer takes room and nothing else", "[widget-layer][spacer]") {
    ToolkitState state;
    Recording rec;
    gui::Spacer none(0);
    CHECK((none.w() == 0 && none.h() == 0));
    gui::Spacer spacer(12);
    spacer.resize(5, 6, spacer.w(), spacer.h());
    CHECK((spacer.w() == 12 && spacer.h() == 12));
    CHECK(spacer.parent() == nullptr);
    for (int event = 0; event <= FL_CHORD; ++event) {
        CAPTURE(event);
        CHECK(static_cast<Fl_Widget&>(spacer).handle(event) == 0);
    }
    spacer.box(FL_FLAT_BOX);
    spacer.label("text");
    static_cast<Fl_Widget&>(spacer).draw();
    CHECK(rec.painter.calls.empty());
}

TEST_CASE("Black from its channels is the palette's black", "[widget-layer]") {
    CHECK(fl_rgb_color(0, 0, 0) == FL_BLACK);
    CHECK(fl_rgb_color(0, 0, 1) == 0x00000100u);
    CHECK(fl_rgb_color(0x12, 0x34, 0x56) == 0x12345600u);
}

TEST_CASE("A label measures as its text in its own font; no text measures nothing", "[widget-layer]") {
    ToolkitState state;
    Recording rec;
    MixinProbe w;
    int lw = -1, lh = -1;
    w.measure_label(lw, lh);
    CHECK((lw == 0 && lh == 0));
    w.label("");
    w.measure_label(lw, lh);
    CHECK((lw == 0 && lh == 0));

    w.label("Итого\nвсего");
    w.labelfont(1);
    w.labelsize(14);
    fl_font(1, 14);
    int tw = 0, th = 0;
    fl_measure("Итого\nвсего", tw, th);
    REQUIRE(tw > 0);
    fl_font(2, 9);
    w.measure_label(lw, lh);
    CHECK((lw == tw && lh == th));
    CHECK(lh == 2 * fl_height(1, 14));
    CHECK((fl_font() == 2 && fl_size() == 9));

    w.labeltype(FL_NO_LABEL);
    w.measure_label(lw, lh);
    CHECK((lw == 0 && lh == 0));
}

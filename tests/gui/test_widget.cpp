// The widget base: defaults, size limits and layout marks, showing and
// hiding, labels, callbacks, focus rules, watched pointers and the
// saved-focus list.
#include <catch2/catch.hpp>

#include <cstring>

#include "gui/fltk/Fl_Box.h"
#include "gui/fltk/gui_align_info.h"
#include "toolkit_fixture.h"

using namespace guitest;

TEST_CASE("A new widget has the toolkit's defaults", "[fltk][widget]") {
    ToolkitState state;
    PlainWidget w(1, 2, 3, 4, "x");
    CHECK(w.flags() == 0x06800200u);
    CHECK(w.color() == FL_BACKGROUND_COLOR);
    CHECK(w.selection_color() == FL_BACKGROUND_COLOR);
    CHECK(w.when() == FL_WHEN_RELEASE);
    CHECK(w.layout_damage() == FL_LAYOUT_ALL);
    CHECK(w.labelsize() == FL_NORMAL_SIZE);
    CHECK(w.align() == FL_ALIGN_CENTER);
    CHECK(w.box() == FL_NO_BOX);
    CHECK(w.grid_column() == -1);
    CHECK(w.grid_row() == -1);
    CHECK(w.anchors() == 0x06000000u);
    CHECK(w.align_kind() == 0);
    CHECK(w.callback() == Fl_Widget::default_callback);
    Fl_Group g(0, 0, 10, 10);
    g.end();
    CHECK(g.align() == FL_ALIGN_TOP);
}

TEST_CASE("Constructed widgets go into the open group", "[fltk][widget]") {
    ToolkitState state;
    Fl_Group outer(0, 0, 100, 100);
    PlainWidget a(0, 0, 1, 1);
    Fl_Group inner(0, 0, 50, 50);
    PlainWidget b(0, 0, 1, 1);
    inner.end();
    PlainWidget c(0, 0, 1, 1);
    outer.end();
    REQUIRE(outer.children() == 3);
    CHECK(outer.child(0) == &a);
    CHECK(outer.child(1) == &inner);
    CHECK(outer.child(2) == &c);
    CHECK(b.parent() == &inner);
    CHECK(Fl_Group::current() == nullptr);
    // Members die in reverse order, each leaving its group before it goes.
}

TEST_CASE("Resize clamps to the size limits; a minimum above the maximum wins", "[fltk][widget]") {
    ToolkitState state;
    struct Case {
        int minW, maxW, asked, expected;
    } cases[] = {
        {0, 100, 120, 100}, {150, 0, 120, 150}, {150, 100, 120, 150}, {0, 0, 120, 120}, {-5, -5, 7, 7}, {50, 100, 70, 70},
    };
    for (const Case& c : cases) {
        PlainWidget w(0, 0, 10, 10);
        w.size_limits(c.minW, c.maxW, c.minW, c.maxW);
        w.resize(0, 0, c.asked, c.asked);
        INFO("min " << c.minW << " max " << c.maxW << " asked " << c.asked);
        CHECK(w.w() == c.expected);
        CHECK(w.h() == c.expected);
        int a, b, d, e;
        w.size_range(a, b, d, e);
        CHECK(a == c.minW);
        CHECK(b == c.maxW);
    }
}

TEST_CASE("Resize marks the layout damage of a change", "[fltk][widget]") {
    ToolkitState state;
    Fl_Group top(0, 0, 300, 300);
    Fl_Group mid(0, 0, 200, 200);
    PlainWidget* child = new PlainWidget(10, 10, 20, 20);
    mid.end();
    top.end();
    auto reset = [&] {
        top.layout_damage(0);
        mid.layout_damage(0);
        child->layout_damage(0);
        Fl::damage_ = 0;
    };

    SECTION("the same rectangle marks nothing") {
        reset();
        child->resize(10, 10, 20, 20);
        CHECK(child->layout_damage() == 0);
        CHECK(mid.layout_damage() == 0);
        CHECK(Fl::damage() == 0);
    }
    SECTION("a move marks the child, its parent 0x90 and higher ancestors 0x10") {
        reset();
        child->resize(11, 12, 20, 20);
        CHECK(child->layout_damage() == 0x03);
        CHECK(mid.layout_damage() == 0x90);
        CHECK(top.layout_damage() == 0x10);
        CHECK(Fl::damage() != 0);
    }
    SECTION("a size change marks width and height") {
        reset();
        child->resize(10, 10, 21, 22);
        CHECK(child->layout_damage() == 0x0C);
    }
    SECTION("a widget without parent marks only itself") {
        reset();
        top.resize(0, 0, 301, 300);
        CHECK(top.layout_damage() == 0x04);
        CHECK(mid.layout_damage() == 0);
    }
    SECTION("layout turns geometry damage into a redraw and clears the byte") {
        reset();
        child->resize(11, 10, 20, 20);
        child->clear_damage();
        child->layout();
        CHECK(child->layout_damage() == 0);
        CHECK(child->damage() == FL_DAMAGE_ALL);
    }
    SECTION("a detached resize does not tell the parent and lays out at once") {
        reset();
        Fl_Widget::resize_detached({child, 1, 2, 3, 4});
        CHECK(child->x() == 1);
        CHECK(child->h() == 4);
        CHECK(child->layout_damage() == 0);
        CHECK(mid.layout_damage() == 0);
        CHECK(child->parent() == &mid);
    }
}

TEST_CASE("Showing and hiding mark layout damage and send their events", "[fltk][widget]") {
    ToolkitState state;
    EventLog log;
    Fl_Group top(0, 0, 300, 300);
    Fl_Group hidden(0, 0, 100, 100);
    Probe* inner = new Probe(log, "inner", 0, 0, 10, 10);
    hidden.end();
    Probe* outer = new Probe(log, "outer", 0, 0, 10, 10);
    top.end();

    SECTION("show inside a hidden group clears the flag only") {
        hidden.clear_visible();
        inner->clear_visible();
        inner->clear_damage();
        inner->show();
        CHECK(inner->visible());
        CHECK(inner->damage() == 0);
        CHECK(log.joined().empty());
    }
    SECTION("show of a visible chain sends FL_SHOW and sets the parent's byte to 0x80") {
        outer->hide();
        log.clear();
        top.layout_damage(0x13);
        outer->show();
        CHECK(log.joined() == "outer:SHOW");
        CHECK(top.layout_damage() == 0x80);
        CHECK((outer->layout_damage() & 0x80) != 0);
    }
    SECTION("hide sends FL_HIDE, sets the parent's byte and throws the focus away") {
        outer->accepts = {FL_FOCUS};
        REQUIRE(outer->take_focus());
        REQUIRE(Fl::focus() == outer);
        log.clear();
        top.layout_damage(0x01);
        outer->hide();
        CHECK(log.joined() == "outer:HIDE");
        CHECK(top.layout_damage() == 0x80);
        CHECK(Fl::focus() == nullptr);
    }
    SECTION("hiding an already hidden widget sends nothing") {
        hidden.clear_visible();
        inner->hide();
        CHECK(log.joined().empty());
        CHECK(!inner->visible());
    }
}

TEST_CASE("Labels: pointers, private copies and their freeing", "[fltk][widget]") {
    ToolkitState state;
    PlainWidget w(0, 0, 10, 10);
    static const char text[] = "static";
    w.label(text);
    CHECK(w.label() == text);
    CHECK(!(w.flags() & Fl_Widget::COPIED_LABEL));

    w.copy_label("copy");
    const char* copy = w.label();
    CHECK(std::strcmp(copy, "copy") == 0);
    CHECK((w.flags() & Fl_Widget::COPIED_LABEL));
    // Its own private copy given again is kept as it is.
    w.copy_label(copy);
    CHECK(w.label() == copy);
    CHECK(std::strcmp(w.label(), "copy") == 0);
    w.label(copy);
    CHECK(w.label() == copy);
    CHECK((w.flags() & Fl_Widget::COPIED_LABEL));

    w.label(text);
    CHECK(w.label() == text);
    CHECK(!(w.flags() & Fl_Widget::COPIED_LABEL));
    w.copy_label("again");
    w.copy_label(nullptr);
    CHECK(w.label() == nullptr);
    CHECK(!(w.flags() & Fl_Widget::COPIED_LABEL));
}

TEST_CASE("Callbacks clear the changed flag unless they are the default", "[fltk][widget]") {
    ToolkitState state;
    PlainWidget w(0, 0, 10, 10);
    w.set_changed();
    w.do_callback();
    CHECK(w.changed());

    int calls = 0;
    w.callback([](Fl_Widget*, void* p) { ++*static_cast<int*>(p); }, &calls);
    w.do_callback();
    CHECK(calls == 1);
    CHECK(!w.changed());

    w.callback(nullptr);
    w.set_changed();
    w.do_callback();
    CHECK(w.changed());
}

TEST_CASE("Focus rules: tab stops, output widgets, refusals", "[fltk][widget]") {
    ToolkitState state;
    EventLog log;
    Fl_Group top(0, 0, 100, 100);
    Probe* a = new Probe(log, "a", 0, 0, 10, 10);
    top.end();
    a->accepts = {FL_FOCUS};

    SECTION("Tab does not focus a widget without the tab-stop flag; a click may") {
        a->set_tab_stop(false);
        setKey(FL_Tab);
        CHECK(a->take_focus() == 0);
        CHECK(Fl::focus() == nullptr);
        setKey(FL_Button + 1);
        CHECK(a->take_focus() == 1);
        CHECK(Fl::focus() == a);
    }
    SECTION("output-only, inactive, invisible and no-visible-focus widgets refuse") {
        for (unsigned flag : {unsigned(Fl_Widget::OUTPUT), unsigned(Fl_Widget::INACTIVE),
                              unsigned(Fl_Widget::INVISIBLE)}) {
            a->set_flag(flag);
            CHECK(a->take_focus() == 0);
            a->clear_flag(flag);
        }
        a->clear_visible_focus();
        CHECK(a->take_focus() == 0);
        CHECK(log.joined().empty());
    }
    SECTION("a widget that refuses FL_FOCUS does not get it") {
        a->accepts.clear();
        CHECK(a->take_focus() == 0);
        CHECK(log.joined() == "a:FOCUS");
        CHECK(Fl::focus() == nullptr);
    }
    SECTION("Fl::focus ignores a widget without visible focus") {
        a->clear_visible_focus();
        Fl::focus(a);
        CHECK(Fl::focus() == nullptr);
    }
}

TEST_CASE("Moving the focus tells the old chain, innermost first", "[fltk][widget]") {
    ToolkitState state;
    EventLog log;
    ProbeGroup top(log, "top", 0, 0, 100, 100);
    top.type(FL_WINDOW);
    ProbeGroup mid(log, "mid", 0, 0, 50, 50);
    Probe* a = new Probe(log, "a", 0, 0, 10, 10);
    mid.end();
    Probe* b = new Probe(log, "b", 60, 0, 10, 10);
    top.end();
    Fl::focus(a);
    CHECK(fl_xfocus == &top);
    log.clear();
    Fl::focus(b);
    CHECK(log.joined() == "a:UNFOCUS mid:UNFOCUS top:UNFOCUS");
    CHECK(fl_oldfocus == &top);
    // mid remembered a; top remembered mid.
    CHECK(mid.saved_focus() == a);
    CHECK(top.saved_focus() == &mid);
}

TEST_CASE("The saved-focus list never leaves a group pointing at a dead child", "[fltk][widget]") {
    ToolkitState state;
    Fl_Group top(0, 0, 100, 100);
    top.type(FL_WINDOW);
    PlainWidget* a = new PlainWidget(0, 0, 10, 10);
    PlainWidget* b = new PlainWidget(0, 20, 10, 10);
    top.end();
    Fl::focus(a);
    Fl::focus(b);
    REQUIRE(top.saved_focus() == a);
    delete a;
    CHECK(top.saved_focus() == nullptr);

    Fl::focus(nullptr);
    REQUIRE(top.saved_focus() == b);
    top.remove(*b);
    CHECK(top.saved_focus() == nullptr);
    delete b;

    REQUIRE_THROWS_WITH(Fl_Widget::add_saved_focus_list(nullptr, &top), Catch::Contains("owner"));
}

TEST_CASE("Watched pointers are cleared by the widget's destructor", "[fltk][widget]") {
    ToolkitState state;
    auto* w = new PlainWidget(0, 0, 1, 1);
    Fl_Widget* p1 = w;
    Fl_Widget* p2 = w;
    Fl::watch_widget_pointer(p1);
    Fl::watch_widget_pointer(p1);  // once is enough
    Fl::watch_widget_pointer(p2);
    Fl::release_widget_pointer(p2);
    delete w;
    CHECK(p1 == nullptr);
    CHECK(p2 != nullptr);
    Fl::release_widget_pointer(p1);
    {
        auto* x = new PlainWidget(0, 0, 1, 1);
        Fl_Widget_Tracker t(x);
        CHECK(t.exists());
        delete x;
        CHECK(t.deleted());
    }
}

TEST_CASE("Activation sends its events and drops the focus", "[fltk][widget]") {
    ToolkitState state;
    EventLog log;
    Fl_Group top(0, 0, 100, 100);
    Probe* a = new Probe(log, "a", 0, 0, 10, 10);
    top.end();
    a->accepts = {FL_FOCUS};
    REQUIRE(a->take_focus());
    log.clear();
    a->deactivate();
    CHECK(log.joined() == "a:DEACTIVATE");
    CHECK(Fl::focus() == nullptr);
    CHECK(!a->active_r());
    a->activate();
    CHECK(log.joined() == "a:DEACTIVATE a:ACTIVATE");
    top.deactivate();
    log.clear();
    a->deactivate();
    a->activate();
    // Inside an inactive group neither change reaches the widget.
    CHECK(log.joined().empty());
}

TEST_CASE("The placement record is made with its defaults and handed over", "[fltk][widget]") {
    struct Holder : gui::Alignable {
        gui::AlignInfo* info = nullptr;
        ~Holder() override { delete info; }
        void setWidgetAlign(uint32_t) override {}
        void setAnchors(uint32_t) override {}
        gui::AlignInfo* setAlignInfo(gui::AlignInfo* i) override {
            delete info;
            return info = i;
        }
        gui::AlignInfo* alignInfo() override { return info; }
    } holder;
    gui::AlignInfo* info = gui::Alignable::newAlignInfo(holder);
    REQUIRE(info == holder.alignInfo());
    CHECK(info->colSpan == 0);
    CHECK(info->rowSpan == 0);
    CHECK(info->alignFlags == 0);
    CHECK(info->hSizing == 0);
    CHECK(info->column == -1);
    CHECK(info->row == -1);
    CHECK(info->hAlign == 6);
    CHECK(info->vAlign == 6);
}

TEST_CASE("Layout fields of the widget library are stored", "[fltk][widget]") {
    ToolkitState state;
    PlainWidget w(0, 0, 1, 1);
    w.align_kind(5);
    w.anchors(0x1E000000);
    w.margin(2, -7);
    w.grid_cell(3, 4);
    CHECK(w.align_kind() == 5);
    CHECK(w.anchors() == 0x1E000000u);
    CHECK((w.flags() & 0x00FFFFFF) == 0x00800200u);
    CHECK(w.margin(2) == -7);
    CHECK(w.grid_column() == 3);
    CHECK(w.grid_row() == 4);
}

TEST_CASE("An Fl_Box takes enter and leave and nothing else", "[fltk][widget]") {
    ToolkitState state;
    Fl_Box b(FL_UP_BOX, 0, 0, 10, 10, "b");
    CHECK(b.box() == FL_UP_BOX);
    for (int e = 1; e <= 23; ++e) CHECK(static_cast<Fl_Widget&>(b).handle(e) == (e == FL_ENTER || e == FL_LEAVE ? 1 : 0));
}

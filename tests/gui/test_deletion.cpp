// Deleting widgets while an event is being delivered to them: each case
// deletes something from inside a handler or callback, and delivery must
// stop without touching the dead (the sanitizer reports any use after free)
// and leave no global pointer into what was deleted.
#include <catch2/catch.hpp>

#include <functional>
#include <set>

#include "toolkit_fixture.h"

using namespace guitest;

namespace {

// A heap window W holding group G (a, b) and c, so that any of them can go.
struct HeapScene {
    EventLog log;
    ProbeGroup* window;
    ProbeGroup* group;
    Probe* a;
    Probe* b;
    Probe* c;
    std::set<const void*> dead;

    HeapScene() {
        window = new ProbeGroup(log, "W", 0, 0, 400, 300);
        window->type(FL_WINDOW);
        group = new ProbeGroup(log, "G", 0, 0, 200, 100);
        a = new Probe(log, "a", 10, 10, 50, 50);
        b = new Probe(log, "b", 100, 10, 50, 50);
        group->end();
        c = new Probe(log, "c", 250, 10, 50, 50);
        window->end();
        for (Probe* p : {a, b, c}) p->accepts = {FL_FOCUS, FL_PUSH, FL_ENTER};
    }
    ~HeapScene() {
        if (!dead.count(window)) delete window;
    }
    // Deletes w and remembers it and everything inside it as dead.
    void kill(Fl_Widget* w) {
        mark(w);
        delete w;
    }
    void mark(Fl_Widget* w) {
        dead.insert(w);
        if (Fl_Group* g = w->as_group())
            for (int i = 0; i < g->children(); ++i) mark(g->child(i));
    }
    bool alive(const void* w) const { return !dead.count(w); }
};

struct Case {
    const char* name;
    // Arranges who deletes what, then delivers the event.
    std::function<void(HeapScene&)> run;
};

void focusOn(HeapScene&, Fl_Widget* w) {
    Fl::focus(w);
}

}  // namespace

TEST_CASE("Deleting widgets during delivery stops it safely", "[fltk][deletion]") {
    static Fl_Widget* tooltipWidget = nullptr;
    const Case cases[] = {
        {"a widget deletes itself in its press handler",
         [](HeapScene& s) {
             s.a->onEvent = [&s](int e) {
                 if (e == FL_PUSH) s.kill(s.a);
             };
             setPointer(20, 20);
             Fl::handle(FL_PUSH, s.window);
         }},
        {"a widget deletes its group in its press handler",
         [](HeapScene& s) {
             s.a->onEvent = [&s](int e) {
                 if (e == FL_PUSH) s.kill(s.group);
             };
             setPointer(20, 20);
             Fl::handle(FL_PUSH, s.window);
         }},
        {"a widget deletes the window in its press handler",
         [](HeapScene& s) {
             s.a->onEvent = [&s](int e) {
                 if (e == FL_PUSH) s.kill(s.window);
             };
             setPointer(20, 20);
             Fl::handle(FL_PUSH, s.window);
         }},
        {"the pushed widget deletes itself when told to cancel its drag",
         [](HeapScene& s) {
             setPointer(20, 20);
             Fl::handle(FL_PUSH, s.window);
             REQUIRE(Fl::pushed() == s.a);
             s.a->onCancel = [&s] { s.kill(s.a); };
             Fl::handle(FL_PUSH, s.window);
         }},
        {"a widget deletes itself in its callback on release",
         [](HeapScene& s) {
             s.a->accepts.push_back(FL_RELEASE);
             s.a->callback([](Fl_Widget* w, void* p) { static_cast<HeapScene*>(p)->kill(w); }, &s);
             s.a->set_changed();
             s.a->onEvent = [&s](int e) {
                 if (e == FL_RELEASE) s.a->do_callback();
             };
             setPointer(20, 20);
             Fl::handle(FL_PUSH, s.window);
             Fl::handle(FL_RELEASE, s.window);
         }},
        {"a dragged widget deletes itself",
         [](HeapScene& s) {
             setPointer(20, 20);
             Fl::handle(FL_PUSH, s.window);
             s.a->onEvent = [&s](int e) {
                 if (e == FL_DRAG) s.kill(s.a);
             };
             setPointer(30, 30);
             Fl::handle(FL_MOVE, s.window);
             Fl::handle(FL_RELEASE, s.window);
         }},
        {"the focus widget deletes itself on a key",
         [](HeapScene& s) {
             focusOn(s, s.a);
             s.a->onEvent = [&s](int e) {
                 if (e == FL_KEYBOARD) s.kill(s.a);
             };
             setKey('x', "x");
             Fl::handle(FL_KEYBOARD, s.window);
         }},
        {"the focus widget deletes its group on a key",
         [](HeapScene& s) {
             focusOn(s, s.a);
             s.a->onEvent = [&s](int e) {
                 if (e == FL_KEYBOARD) s.kill(s.group);
             };
             setKey('x', "x");
             Fl::handle(FL_KEYBOARD, s.window);
         }},
        {"Escape runs a window callback that deletes the window",
         [](HeapScene& s) {
             s.window->callback([](Fl_Widget* w, void* p) { static_cast<HeapScene*>(p)->kill(w); }, &s);
             setKey(FL_Escape, "\x1b");
             Fl::handle(FL_KEYBOARD, s.window);
         }},
        {"a shortcut handler deletes a sibling still to be asked",
         [](HeapScene& s) {
             setPointer(120, 20);
             Fl::belowmouse_ = s.b;
             s.b->onEvent = [&s](int e) {
                 if (e == FL_SHORTCUT && s.alive(s.a)) s.kill(s.a);
             };
             setKey('q', "q");
             Fl::handle(FL_SHORTCUT, s.window);
         }},
        {"the old focus deletes itself when told it lost the focus",
         [](HeapScene& s) {
             focusOn(s, s.a);
             s.a->onEvent = [&s](int e) {
                 if (e == FL_UNFOCUS) s.kill(s.a);
             };
             Fl::focus(s.c);
         }},
        {"the old focus deletes its group when told it lost the focus",
         [](HeapScene& s) {
             focusOn(s, s.a);
             s.a->onEvent = [&s](int e) {
                 if (e == FL_UNFOCUS) s.kill(s.group);
             };
             Fl::focus(s.c);
         }},
        {"the widget the pointer leaves deletes itself",
         [](HeapScene& s) {
             setPointer(20, 20);
             Fl::handle(FL_ENTER, s.window);
             REQUIRE(Fl::belowmouse() == s.a);
             s.a->onEvent = [&s](int e) {
                 if (e == FL_LEAVE) s.kill(s.a);
             };
             setPointer(260, 20);
             Fl::handle(FL_MOVE, s.window);
         }},
        {"the widget the pointer leaves deletes its group",
         [](HeapScene& s) {
             setPointer(20, 20);
             Fl::handle(FL_ENTER, s.window);
             s.a->onEvent = [&s](int e) {
                 if (e == FL_LEAVE && s.alive(s.group)) s.kill(s.group);
             };
             setPointer(260, 20);
             Fl::handle(FL_MOVE, s.window);
         }},
        {"a widget deletes itself when offered the focus by navigation",
         [](HeapScene& s) {
             focusOn(s, s.a);
             s.b->onEvent = [&s](int e) {
                 if (e == FL_FOCUS) s.kill(s.b);
             };
             setKey(FL_Tab, "\t");
             Fl::handle(FL_KEYBOARD, s.window);
         }},
        {"a widget deletes itself when its group is hidden",
         [](HeapScene& s) {
             s.a->onEvent = [&s](int e) {
                 if (e == FL_HIDE) s.kill(s.a);
             };
             s.group->hide();
         }},
        {"a widget deletes itself when shown",
         [](HeapScene& s) {
             s.a->hide();
             s.a->onEvent = [&s](int e) {
                 if (e == FL_SHOW) s.kill(s.a);
             };
             s.a->show();
         }},
        {"a group deletes itself in its own handler",
         [](HeapScene& s) {
             s.group->onEvent = [&s](int e) {
                 if (e == FL_PUSH) s.kill(s.group);
             };
             setPointer(20, 20);
             Fl::handle(FL_PUSH, s.window);
         }},
        {"deleting a group forgets focus, pushed, pointer and tooltip widgets inside it",
         [](HeapScene& s) {
             setPointer(20, 20);
             Fl::handle(FL_ENTER, s.window);
             Fl::handle(FL_PUSH, s.window);
             focusOn(s, s.b);
             tooltipWidget = s.a;
             REQUIRE(Fl::pushed() == s.a);
             REQUIRE(Fl::belowmouse() == s.a);
             s.kill(s.group);
             CHECK(tooltipWidget == nullptr);
         }},
        {"deleting the window forgets the focused and pointer windows",
         [](HeapScene& s) {
             setPointer(20, 20);
             Fl::handle(FL_ENTER, s.window);
             Fl::handle(FL_FOCUS, s.window);
             REQUIRE(fl_xfocus == s.window);
             REQUIRE(fl_xmousewin == s.window);
             s.kill(s.window);
             CHECK(fl_xfocus == nullptr);
             CHECK(fl_xmousewin == nullptr);
         }},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        ToolkitState state;
        // Tooltip hooks that hold a widget, as the tooltips do.
        tooltipWidget = nullptr;
        Fl_Tooltip_Hooks::enter = [](Fl_Widget* w) { tooltipWidget = w; };
        Fl_Tooltip_Hooks::is_current = [](Fl_Widget* w) { return w == tooltipWidget; };
        Fl_Tooltip_Hooks::exit = [](Fl_Widget* w) {
            if (!w || (tooltipWidget && w->contains(tooltipWidget))) tooltipWidget = nullptr;
        };
        Fl_Tooltip_Hooks::current = [](Fl_Widget* w) { tooltipWidget = w; };
        {
            HeapScene s;
            c.run(s);
            CHECK(!s.dead.empty());
            for (Fl_Widget* g : {Fl::focus(), Fl::belowmouse(), Fl::pushed(), fl_xfocus, fl_xmousewin, fl_oldfocus,
                                 tooltipWidget})
                CHECK(s.alive(g));
            // Nothing that survives is left unusable.
            if (s.alive(s.window)) {
                setPointer(20, 20);
                Fl::handle(FL_PUSH, s.window);
                Fl::handle(FL_RELEASE, s.window);
                setKey(FL_Tab, "\t");
                Fl::handle(FL_KEYBOARD, s.window);
            }
            for (Probe* p : {s.a, s.b, s.c})
                if (s.alive(p)) p->onEvent = nullptr;
            if (s.alive(s.group)) s.group->onEvent = nullptr;
            if (s.alive(s.window)) {
                s.window->onEvent = nullptr;
                s.window->callback(nullptr, nullptr);
            }
        }
    }
}

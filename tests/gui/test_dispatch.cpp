// The dispatcher: presses, releases, keys and shortcuts, pointer tracking,
// focus fixing and the dispatch hook, driven through Fl::handle with the
// positions and keys each case sets.
#include <catch2/catch.hpp>

#include "toolkit_fixture.h"

using namespace guitest;

namespace {

// A bare group of window type stands for the window, with a row of probes.
struct Scene {
    EventLog log;
    ProbeGroup window{log, "W", 0, 0, 400, 300};
    ProbeGroup* group;
    Probe* a;
    Probe* b;
    Probe* c;

    Scene() {
        window.type(FL_WINDOW);
        group = new ProbeGroup(log, "G", 0, 0, 200, 100);
        a = new Probe(log, "a", 10, 10, 50, 50);
        b = new Probe(log, "b", 100, 10, 50, 50);
        group->end();
        c = new Probe(log, "c", 250, 10, 50, 50);
        window.end();
    }
};

}  // namespace

TEST_CASE("A new press cancels the drag of the widget still pushed", "[fltk][dispatch]") {
    ToolkitState state;
    Scene s;
    s.a->accepts = {FL_PUSH};
    setPointer(20, 20);
    CHECK(Fl::handle(FL_PUSH, &s.window) == 1);
    REQUIRE(Fl::pushed() == s.a);
    s.log.clear();
    // The second press of a double click, before any release.
    CHECK(Fl::handle(FL_PUSH, &s.window) == 1);
    CHECK(s.a->cancelDrags == 1);
    CHECK(s.a->lastCancelReason == 1);
    CHECK(s.log.joined() == "a:CANCEL W:PUSH G:PUSH a:PUSH");
}

TEST_CASE("Releases and drags go to the pushed widget, wherever the pointer is", "[fltk][dispatch]") {
    ToolkitState state;
    Scene s;
    s.a->accepts = {FL_PUSH, FL_RELEASE};
    setPointer(20, 20);
    Fl::handle(FL_PUSH, &s.window);
    s.log.clear();
    setPointer(390, 290);
    Fl::handle(FL_MOVE, &s.window);
    CHECK(s.log.joined() == "a:DRAG");
    CHECK(Fl::e_number == FL_DRAG);
    CHECK(s.a->lastX == 390);
    s.log.clear();
    CHECK(Fl::handle(FL_RELEASE, &s.window) == 1);
    CHECK(Fl::pushed() == nullptr);
    CHECK(s.log.lines.front() == "a:RELEASE");

    SECTION("a release with nothing pushed goes to the window") {
        s.log.clear();
        setPointer(390, 290);
        CHECK(Fl::handle(FL_RELEASE, &s.window) == 0);
        CHECK(s.log.lines.front() == "W:RELEASE");
    }
}

TEST_CASE("A press nobody takes shows the window again", "[fltk][dispatch]") {
    ToolkitState state;
    Scene s;
    setPointer(390, 290);
    s.window.layout_damage(0);
    s.window.clear_visible();
    CHECK(Fl::handle(FL_PUSH, &s.window) == 1);
    CHECK(s.window.visible());
    CHECK(s.window.layout_damage() & FL_LAYOUT_ALL);
}

TEST_CASE("Keys: focus chain, shortcuts and the swapped-case retry", "[fltk][dispatch]") {
    ToolkitState state;
    Scene s;
    s.a->accepts = {FL_FOCUS};
    Fl::focus(s.a);
    setPointer(120, 20);
    Fl::belowmouse(s.b);

    SECTION("the focus chain, then shortcuts from the widget below the mouse") {
        s.log.clear();
        setKey('q', "q");
        CHECK(Fl::handle(FL_KEYBOARD, &s.window) == 0);
        // Upwards from the widget below the mouse; each group offers the
        // shortcut to its children, those under the pointer first.
        const std::string round =
            "b:SHORTCUT G:SHORTCUT b:SHORTCUT a:SHORTCUT W:SHORTCUT G:SHORTCUT b:SHORTCUT a:SHORTCUT c:SHORTCUT";
        CHECK(s.log.joined() == "a:KEYBOARD G:KEYBOARD W:KEYBOARD " + round + " " + round);
        // The letter came back with its case swapped.
        CHECK(Fl::e_text[0] == 'Q');
    }
    SECTION("an upper-case letter is retried in lower case") {
        std::vector<char> seen;
        s.c->onEvent = [&](int e) {
            if (e == FL_SHORTCUT) seen.push_back(Fl::e_text[0]);
        };
        setKey('A', "A");
        Fl::handle(FL_KEYBOARD, &s.window);
        s.c->onEvent = nullptr;
        CHECK(seen == std::vector<char>{'A', 'a'});
    }
    SECTION("a digit is not retried") {
        int shortcuts = 0;
        s.c->onEvent = [&](int e) { shortcuts += e == FL_SHORTCUT; };
        setKey('1', "1");
        CHECK(Fl::handle(FL_KEYBOARD, &s.window) == 0);
        s.c->onEvent = nullptr;
        CHECK(shortcuts == 1);
    }
    SECTION("Escape that no one takes runs the window's callback") {
        int calls = 0;
        s.window.callback([](Fl_Widget*, void* p) { ++*static_cast<int*>(p); }, &calls);
        setKey(FL_Escape, "\x1b");
        CHECK(Fl::handle(FL_KEYBOARD, &s.window) == 1);
        CHECK(calls == 1);
        s.window.callback(nullptr, nullptr);
    }
    SECTION("an inactive or invisible chain sends keys straight to shortcuts") {
        for (int k = 0; k < 2; ++k) {
            k == 0 ? s.group->deactivate() : s.group->clear_visible();
            // deactivation threw the focus away: put it back by hand.
            Fl::focus_ = s.a;
            s.log.clear();
            setKey(FL_F + 1);
            Fl::handle(FL_KEYBOARD, &s.window);
            CHECK(s.log.lines.front() != "a:KEYBOARD");
            CHECK(s.log.joined().find("KEYBOARD") == std::string::npos);
            s.group->activate();
            s.group->set_visible();
        }
    }
    SECTION("a widget whose keys stop at itself keeps the arrows from its group") {
        s.a->option_bits(Fl_Widget::OPTION_KEYS_STOP_HERE);
        s.log.clear();
        setKey(FL_Right);
        CHECK(Fl::handle(FL_KEYBOARD, &s.window) == 0);
        CHECK(s.log.lines.front() == "a:KEYBOARD");
        CHECK(s.log.joined().find("G:KEYBOARD") == std::string::npos);
        CHECK(Fl::focus() == s.a);
        // Without the stop the group navigates.
        s.a->option_bits(0);
        s.b->accepts = {FL_FOCUS};
        Fl::handle(FL_KEYBOARD, &s.window);
        CHECK(Fl::focus() == s.b);
    }
    SECTION("key releases climb the focus chain") {
        s.group->onEvent = [](int) {};
        s.log.clear();
        setKey('x', "");
        Fl::handle(FL_KEYUP, &s.window);
        // Each group also offers it to its children, the focus child first.
        CHECK(s.log.joined() == "a:KEYUP G:KEYUP a:KEYUP b:KEYUP W:KEYUP G:KEYUP a:KEYUP b:KEYUP c:KEYUP");
    }
}

TEST_CASE("Shortcuts start above an inactive widget under the mouse", "[fltk][dispatch]") {
    ToolkitState state;
    Scene s;
    s.group->deactivate();
    // Deactivation forgot the widget below the mouse; the pointer is still there.
    Fl::belowmouse_ = s.a;
    s.log.clear();
    setKey('z', "z");
    Fl::handle(FL_SHORTCUT, &s.window);
    CHECK(s.log.lines.front() == "W:SHORTCUT");
}

TEST_CASE("fl_fix_focus keeps the focus in the focused window and hides key codes", "[fltk][dispatch]") {
    ToolkitState state;
    int seenKey = -1;
    Scene s;
    s.a->accepts = {FL_FOCUS};
    s.a->onEvent = [&](int e) {
        if (e == FL_FOCUS) seenKey = Fl::event_key();
    };
    for (int key : {int('k'), FL_Tab, FL_Button + 1, FL_Button + 3}) {
        Fl::focus(nullptr);
        setKey(key);
        Fl::handle(FL_FOCUS, &s.window);
        INFO("key " << key);
        CHECK(Fl::focus() == s.a);
        CHECK(seenKey == (key >= FL_Button + 1 && key <= FL_Button + 3 ? key : 0));
        CHECK(Fl::event_key() == key);
    }
    Fl::handle(FL_UNFOCUS, &s.window);
    CHECK(Fl::focus() == nullptr);
    CHECK(fl_xfocus == nullptr);
}

TEST_CASE("Pointer tracking: enter, move and leave", "[fltk][dispatch]") {
    ToolkitState state;
    std::vector<Fl_Widget*> tips;
    Scene s;
    s.a->accepts = {FL_ENTER};
    s.c->accepts = {FL_ENTER};
    Fl_Tooltip_Hooks::enter = nullptr;
    static std::vector<Fl_Widget*>* tipLog;
    tipLog = &tips;
    Fl_Tooltip_Hooks::enter = [](Fl_Widget* w) { tipLog->push_back(w); };

    setPointer(20, 20);
    CHECK(Fl::handle(FL_ENTER, &s.window) == 1);
    CHECK(fl_xmousewin == &s.window);
    CHECK(Fl::belowmouse() == s.a);
    CHECK(tips.back() == s.a);
    s.log.clear();
    setPointer(260, 20);
    Fl::handle(FL_MOVE, &s.window);
    CHECK(Fl::belowmouse() == s.c);
    // The leave stops at the first ancestor that holds the new widget (a
    // group passes its leave on to its children as any other event).
    CHECK(s.log.joined() == "W:MOVE a:LEAVE G:LEAVE a:LEAVE b:LEAVE c:ENTER");
    CHECK(tips.back() == s.c);
    s.log.clear();
    Fl::handle(FL_LEAVE, &s.window);
    CHECK(Fl::belowmouse() == nullptr);
    CHECK(fl_xmousewin == nullptr);
    CHECK(tips.back() == nullptr);
    CHECK(s.log.joined() == "c:LEAVE W:LEAVE G:LEAVE a:LEAVE b:LEAVE c:LEAVE");
}

TEST_CASE("The leave walk stops at the first ancestor holding the new widget", "[fltk][dispatch]") {
    ToolkitState state;
    Scene s;
    Fl::belowmouse(s.a);
    s.log.clear();
    Fl::belowmouse(s.b);
    CHECK(s.log.joined() == "a:LEAVE");
    s.log.clear();
    Fl::dnd_flag = 1;
    Fl::belowmouse(s.c);
    Fl::dnd_flag = 0;
    CHECK(s.log.joined() == "b:DND_LEAVE G:DND_LEAVE a:DND_LEAVE b:DND_LEAVE");
}

TEST_CASE("Wheel, drag-and-drop and own events", "[fltk][dispatch]") {
    ToolkitState state;
    Scene s;
    setPointer(20, 20);
    SECTION("a refused wheel event is offered to the window once more") {
        CHECK(Fl::handle(FL_MOUSEWHEEL, &s.window) == 0);
        CHECK(fl_xfocus == &s.window);
        CHECK(s.log.joined() == "W:WHEEL G:WHEEL a:WHEEL b:WHEEL c:WHEEL W:WHEEL G:WHEEL a:WHEEL b:WHEEL c:WHEEL");
    }
    SECTION("a drop enter marks the drag-and-drop until it is answered") {
        s.a->accepts = {FL_DND_ENTER};
        CHECK(Fl::handle(FL_DND_ENTER, &s.window) == 1);
        CHECK(Fl::dnd_flag == 0);
        CHECK(Fl::belowmouse() == s.a);
        s.log.clear();
        CHECK(Fl::handle(FL_DND_LEAVE, &s.window) == 1);
        CHECK(s.log.lines.front() == "a:DND_LEAVE");
        CHECK(s.log.lines.size() == 9);
        CHECK(Fl::dnd_flag == 0);
    }
    SECTION("the drop goes to the widget below the mouse") {
        Fl::belowmouse(s.b);
        s.log.clear();
        Fl::handle(FL_DND_RELEASE, &s.window);
        CHECK(s.log.joined() == "b:DND_RELEASE");
    }
    SECTION("close runs the window's callback; show and hide are the base ones") {
        int calls = 0;
        s.window.callback([](Fl_Widget*, void* p) { ++*static_cast<int*>(p); }, &calls);
        CHECK(Fl::handle(FL_CLOSE, &s.window) == 1);
        CHECK(calls == 1);
        s.window.callback(nullptr, nullptr);
        Fl::handle(FL_HIDE, &s.window);
        CHECK(!s.window.visible());
        Fl::handle(FL_SHOW, &s.window);
        CHECK(s.window.visible());
    }
    SECTION("own events go to the window, then its children from the first") {
        CHECK(Fl::handle(FL_CHORD, &s.window) == 0);
        CHECK(s.log.joined() == "W:CHORD G:CHORD a:CHORD b:CHORD c:CHORD");
    }
}

TEST_CASE("The dispatch hook sees every event first", "[fltk][dispatch]") {
    ToolkitState state;
    Scene s;
    static std::vector<int> seen;
    seen.clear();
    Fl::event_dispatch([](int e, Fl_Widget* w) {
        seen.push_back(e);
        return e == FL_PUSH ? 7 : Fl::handle_(e, w);
    });
    setPointer(20, 20);
    CHECK(Fl::handle(FL_PUSH, &s.window) == 7);
    CHECK(s.log.lines.empty());
    Fl::handle(FL_MOVE, &s.window);
    CHECK(seen == std::vector<int>{FL_PUSH, FL_MOVE});
    CHECK(!s.log.lines.empty());
}

TEST_CASE("send_event moves the position into the widget's window", "[fltk][dispatch]") {
    ToolkitState state;
    EventLog log;
    ProbeGroup top(log, "top", 0, 0, 400, 300);
    top.type(FL_WINDOW);
    ProbeGroup* sub = new ProbeGroup(log, "sub", 100, 50, 100, 100);
    sub->type(FL_WINDOW);
    Probe* p = new Probe(log, "p", 10, 10, 10, 10);
    sub->end();
    top.end();
    setPointer(115, 65);
    Fl::send_event(FL_MOVE, p, &top);
    CHECK(p->lastX == 15);
    CHECK(p->lastY == 15);
    CHECK(Fl::e_x == 115);
    // A group hands a window child the event in its own coordinates too.
    p->accepts = {FL_PUSH};
    top.handle(FL_PUSH);
    CHECK(p->lastX == 15);
}

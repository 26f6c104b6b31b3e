// The edit field's events: key scripts through the key table, number
// typing, focus by key, Enter, mouse placement and clicks, text drag and
// the clipboard keys.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "gui_test_util.h"
#include "input_field_util.h"
#include "input_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

// One key of a script and the state it leaves.
struct KeyStep {
    int key;
    int state;
    const char* text;
    std::string after;
    int position, mark;
};

void runKeyScript(FieldProbe& f, const std::vector<KeyStep>& steps) {
    int n = 0;
    for (const KeyStep& s : steps) {
        CAPTURE(++n, s.key, s.text);
        pressKey(f, s.key, s.state, s.text);
        CHECK(f.text() == s.after);
        CHECK(f.position() == s.position);
        CHECK(f.mark() == s.mark);
    }
}

int eventCallbacks = 0;
void countEventCallback(Fl_Widget*, void*) {
    ++eventCallbacks;
}

}  // namespace

TEST_CASE("Key scripts: typing, moves, words and undo", "[input-field][keys]") {
    ToolkitState guard;
    Recording rec;
    InputEventFields fields;
    FieldProbe f;
    Fl::focus(&f);
    SECTION("typing, Ctrl+word moves over Cyrillic and #%-@_~, Ctrl+BackSpace") {
        runKeyScript(f, {
                            {'a', 0, "a", "a", 1, 1},
                            {' ', 0, " ", "a ", 2, 2},
                            {0x44f, 0, "я", "a я", 4, 4},
                            {0x451, 0, "ё", "a яё", 6, 6},
                            {'#', 0, "#", "a яё#", 7, 7},
                            {FL_Left, FL_CTRL, "", "a яё#", 2, 2},
                            {FL_Left, FL_CTRL, "", "a яё#", 0, 0},
                            {FL_Right, FL_CTRL | FL_SHIFT, "", "a яё#", 2, 0},
                            {FL_End, 0, "", "a яё#", 7, 7},
                            {FL_BackSpace, FL_CTRL, "", "a ", 2, 2},
                            // Deleting typed text shrinks the typing's record.
                            {'z', FL_CTRL, "", "", 0, 0},
                            {'z', FL_CTRL, "", "a ", 2, 2},
                        });
        f.set("a яё#", 7);
        runKeyScript(f, {
                            {FL_BackSpace, FL_CTRL, "", "a ", 2, 2},
                            {'z', FL_CTRL, "", "a яё#", 7, 7},
                            {'z', FL_CTRL | FL_SHIFT, "", "a ", 2, 2},
                            {'z', FL_CTRL, "", "a яё#", 7, 7},
                            {FL_Home, FL_SHIFT, "", "a яё#", 0, 7},
                            {FL_Right, FL_CTRL | FL_SHIFT, "", "a яё#", 2, 7},
                            {FL_Delete, 0, "", "a ", 2, 2},
                        });
        f.set("яё# x", 0);
        runKeyScript(f, {
                            {FL_Delete, FL_CTRL, "", "x", 0, 0},
                            {'a', FL_CTRL, "", "x", 0, 1},
                            {FL_Right, 0, "", "x", 1, 1},
                        });
    }
    SECTION("a read-only field takes the keys but changes nothing") {
        f.type(gui::Input::KindText | gui::Input::TypeReadOnly);
        f.set("ro", 2);
        runKeyScript(f, {
                            {'x', 0, "x", "ro", 2, 2},
                            {FL_BackSpace, 0, "", "ro", 2, 2},
                            {FL_Home, 0, "", "ro", 0, 0},
                        });
    }
    SECTION("Enter, Tab and control characters in a multi-line field") {
        f.type(gui::Input::KindMultiline);
        f._tabNav = 0;
        runKeyScript(f, {
                            {'a', 0, "a", "a", 1, 1},
                            {FL_Enter, 0, "", "a\n", 2, 2},
                            {FL_Tab, 0, "\t", "a\n\t", 3, 3},
                            // The tab's column is past the end of "a".
                            {FL_Up, 0, "", "a\n\t", 1, 1},
                        });
        // Tab over the whole text collapses the selection to its end.
        f.setPosition(0, f.size());
        CHECK(f.handle(FL_KEYBOARD) == 1);
        pressKey(f, FL_Tab, 0, "\t");
        CHECK((f.position() == 3 && f.mark() == 3));
    }
    SECTION("Tab in a single-line field is not used") {
        CHECK(pressKey(f, FL_Tab, 0, "\t") == 0);
        CHECK(pressKey(f, FL_F + 2, 0, "") == 0);
    }
    Fl::focus(nullptr);
}

TEST_CASE("Number fields filter typing", "[input-field][keys]") {
    ToolkitState guard;
    InputEventFields fields;
    FieldProbe f;
    SECTION("integers") {
        f.type(gui::Input::KindInteger);
        runKeyScript(f, {
                            {'x', 0, "x", "", 0, 0},
                            {'-', 0, "-", "-", 1, 1},
                            {'-', 0, "-", "-", 1, 1},
                            {'1', 0, "1", "-1", 2, 2},
                            {'.', 0, ".", "-1", 2, 2},
                            {0x44e, 0, "ю", "-1", 2, 2},
                        });
        f.set("0", 1);
        runKeyScript(f, {
                            {'x', 0, "x", "0x", 2, 2},
                            {'f', 0, "f", "0xf", 3, 3},
                            {'g', 0, "g", "0xf", 3, 3},
                        });
        f.set("10", 2);
        runKeyScript(f, {{'x', 0, "x", "10", 2, 2}, {'a', 0, "a", "10", 2, 2}});
    }
    SECTION("decimals: the Russian layout's point keys and one point only") {
        f.type(gui::Input::KindDecimal);
        runKeyScript(f, {
                            {'1', 0, "1", "1", 1, 1},
                            {0x44e, 0, "ю", "1.", 2, 2},
                            {0x42e, 0, "Ю", "1.", 2, 2},
                            {'5', 0, "5", "1.5", 3, 3},
                            {',', 0, ",", "1.5", 3, 3},
                            {'e', 0, "e", "1.5", 3, 3},
                            {'-', 0, "-", "1.5-", 4, 4},
                            {'z', 0, "z", "1.5-", 4, 4},
                        });
        for (const char* key : {",", "/", "б", "Б", "."}) {
            CAPTURE(key);
            f.set("2", 1);
            pressKey(f, ' ', 0, key);
            CHECK(f.text() == "2.");
        }
    }
    SECTION("allowed characters") {
        f.setAllowedChars("abв");
        runKeyScript(f, {{'a', 0, "a", "a", 1, 1}, {'c', 0, "c", "a", 1, 1}, {'v', 0, "в", "aв", 3, 3}});
    }
}

TEST_CASE("Focus by key places the cursor", "[input-field][keys]") {
    ToolkitState guard;
    Recording rec;
    InputEventFields fields;
    RecordingOwner owner;
    FieldProbe f;
    f.setOwner(&owner);
    struct Case {
        int key;
        int position, mark;
    };
    const Case cases[] = {{FL_Tab, 6, 0}, {FL_Right, 0, 0}, {FL_Left, 6, 6}, {'q', 2, 4}};
    for (const Case& c : cases) {
        CAPTURE(c.key);
        f.set("abcdef", 2, 4);
        f._pendingText = "pending";
        Fl::e_keysym = c.key;
        CHECK(f.handle(FL_FOCUS) == 1);
        CHECK(f.position() == c.position);
        CHECK(f.mark() == c.mark);
        CHECK(f.pendingText().Length() == 0);
    }
    CHECK(owner.calls.size() == 4);
    SECTION("Up and Down reach the last and the first line") {
        f.type(gui::Input::KindMultiline);
        f.set("one\ntwo\nthree", 0);
        Fl::e_keysym = FL_Up;
        f.handle(FL_FOCUS);
        CHECK(f.position() == 8);
        Fl::e_keysym = FL_Down;
        f.set("one\ntwo", 7);
        f.handle(FL_FOCUS);
        CHECK(f.position() == 3);  // the end of "two" is the end of "one"
    }
    SECTION("select-all on focus") {
        f._selectAllOnFocus = 1;
        f.set("abc", 1);
        Fl::e_keysym = 'q';
        f.handle(FL_FOCUS);
        CHECK((f.position() == 3 && f.mark() == 0));
    }
    SECTION("losing focus runs the unfocus callback and hook") {
        int unfocused = 0;
        f.setUnfocusCallback([](Fl_Widget*, void* d) { ++*static_cast<int*>(d); }, &unfocused);
        owner.calls.clear();
        f.handle(FL_UNFOCUS);
        CHECK(unfocused == 1);
        CHECK(owner.calls == std::vector<std::string>{"unfocus"});
        f.setUnfocusCallback(nullptr, nullptr);
    }
}

TEST_CASE("Enter with the enter-key flag selects all and calls back only on a change", "[input-field][keys]") {
    ToolkitState guard;
    InputEventFields fields;
    FieldProbe f;
    f.when(FL_WHEN_ENTER_KEY);
    f.callback(countEventCallback, nullptr);
    eventCallbacks = 0;
    f.set("abc", 3);
    CHECK(pressKey(f, FL_Enter) == 1);
    CHECK((f.position() == 3 && f.mark() == 0));
    CHECK(eventCallbacks == 0);
    pressKey(f, 'd', 0, "d");
    CHECK(pressKey(f, FL_KP_Enter) == 1);
    CHECK(eventCallbacks == 1);
    CHECK(pressKey(f, FL_Enter) == 1);
    CHECK(eventCallbacks == 1);
    // Without the flag a single-line field does not use Enter.
    f.when(FL_WHEN_CHANGED);
    CHECK(pressKey(f, FL_Enter) == 0);
}

TEST_CASE("The clipboard keys", "[input-field][keys][clipboard]") {
    ToolkitState guard;
    InputEventFields fields;
    FakeInputClipboard clipboard;
    FieldProbe f;
    Fl::focus(&f);
    f.set("копия", 0, 4);
    pressKey(f, 'c', FL_CTRL);
    CHECK(clipboard.text == "ко");
    pressKey(f, FL_Insert, FL_CTRL);
    CHECK(clipboard.puts == 2);
    pressKey(f, 'x', FL_CTRL);
    CHECK(f.text() == "пия");
    clipboard.text = "ВСТ";
    pressKey(f, 'v', FL_CTRL);
    CHECK(f.text() == "ВСТпия");
    CHECK(f._pastePending == 1);
    f.setPosition(0, 0);
    pressKey(f, FL_Insert, FL_SHIFT);
    CHECK(f.text() == "ВСТВСТпия");
    f.setPosition(0, 6);
    pressKey(f, FL_Delete, FL_SHIFT);
    CHECK(f.text() == "ВСТпия");
    CHECK(clipboard.text == "ВСТ");
    // Nothing to read: the paste runs only the change report.
    clipboard.text.clear();
    pressKey(f, 'v', FL_CTRL);
    CHECK(f.text() == "ВСТпия");
    Fl::focus(nullptr);
}

TEST_CASE("Mouse: clicks place the cursor, double and triple clicks select", "[input-field][mouse]") {
    ToolkitState guard;
    Recording rec;
    InputEventFields fields;
    FieldOptionScope dnd(OPTION_DND_TEXT, true);
    FieldProbe f;
    f._textFont = 0;
    f._textSize = 14;
    f.set("alpha beta\ngamma", 0);
    int X, Y, W, H;
    f.eventTextArea(X, Y, W, H);
    fl_font(0, 14);
    // Just left of the end of "beta": the nearer boundary is after it.
    const int afterBeta = X + int(fl_width("alpha beta")) - 1;
    SECTION("a single-line text with a line feed: a click lands where it is drawn") {
        const int x = X + int(fl_width("alpha betaga"));
        mouseEvent(f, FL_PUSH, x, Y + 2);
        CHECK(Fl::focus() == &f);
        CHECK(f.position() == 13);
        mouseEvent(f, FL_RELEASE, x, Y + 2);
    }
    SECTION("double click selects the word, triple click the line") {
        mouseEvent(f, FL_PUSH, X + int(fl_width("alpha b")), Y + 2, 0, 1);
        CHECK((f.mark() == 6 && f.position() == 10));
        mouseEvent(f, FL_RELEASE, X + 2, Y + 2, 0, 1);
        Fl::focus(nullptr);
        mouseEvent(f, FL_PUSH, X + 2, Y + 2, 0, 2);
        CHECK((f.mark() == 0 && f.position() == f.size()));
    }
    SECTION("a press inside the selection and a release without moving places the cursor") {
        Fl::focus(&f);
        f.setPosition(0, 10);
        const int x = X + int(fl_width("alp"));
        mouseEvent(f, FL_PUSH, x, Y + 2);
        CHECK((f.position() == 0 && f.mark() == 10));  // the selection stays while pressed
        mouseEvent(f, FL_RELEASE, x, Y + 2, 0, 0, 1);
        CHECK((f.position() == 3 && f.mark() == 3));
    }
    SECTION("pressing in the selection and moving drags the text") {
        Fl::focus(&f);
        f.setPosition(0, 6);
        mouseEvent(f, FL_PUSH, X + int(fl_width("al")), Y + 2);
        mouseEvent(f, FL_DRAG, afterBeta, Y + 2, FL_BUTTON1, 0, 0);
        f.handle(FL_DND_ENTER);
        CHECK(f.position() == 10);
        f.handle(FL_DND_RELEASE);
        // The dragged "alpha " is gone; the drop point moved back over it.
        CHECK(f.text() == "beta\ngamma");
        CHECK(f.position() == 4);
    }
    SECTION("Shift+click extends the selection") {
        Fl::focus(&f);
        f.setPosition(2, 2);
        mouseEvent(f, FL_PUSH, afterBeta, Y + 2, FL_SHIFT);
        CHECK((f.position() == 10 && f.mark() == 2));
    }
    SECTION("a right click goes to the owner") {
        RecordingOwner owner;
        f.setOwner(&owner);
        mouseEvent(f, FL_PUSH, X + 2, Y + 2, FL_BUTTON3, 0, 1, 3);
        mouseEvent(f, FL_RELEASE, X + 2, Y + 2, FL_BUTTON3, 0, 1, 3);
        CHECK(owner.calls.back() == "right " + std::to_string(X + 2) + " " + std::to_string(Y + 2));
        f.setOwner(nullptr);
    }
    SECTION("the pending look goes with a press") {
        f._pendingText = "x";
        mouseEvent(f, FL_PUSH, X + 2, Y + 2);
        CHECK(f.pendingText().Length() == 0);
    }
    Fl::remove_timeout(nullptr, &f);
    Fl::focus(nullptr);
}

TEST_CASE("A secret field gives nothing to a drag", "[input-field][mouse]") {
    ToolkitState guard;
    Recording rec;
    InputEventFields fields;
    FieldOptionScope dnd(OPTION_DND_TEXT, true);
    FieldProbe f;
    f.type(gui::Input::KindSecret);
    f.set("secret", 0, 6);
    Fl::focus(&f);
    int X, Y, W, H;
    f.eventTextArea(X, Y, W, H);
    mouseEvent(f, FL_PUSH, X + 3, Y + 2);
    // Not a drag start: the press placed the cursor.
    CHECK(f.position() == f.mark());
    Fl::remove_timeout(nullptr, &f);
    Fl::focus(nullptr);
}

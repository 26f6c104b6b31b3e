// The text input's keys and events: word motion, number kinds, Enter and
// Tab, arrow focus, the context request, boxes, dragging text, outputs and
// the callback at key release.
#include <catch2/catch.hpp>

#include <string>

#include "gui/fltk/Fl_Input.h"
#include "gui_test_util.h"
#include "input_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

std::string textOf(const Fl_Input_& in) {
    return std::string(in.value(), size_t(in.size()));
}

// Counts the callbacks of an input.
void countInputCallback(Fl_Widget*, void* data) {
    ++*static_cast<int*>(data);
}

// Sets a toolkit option for a scope.
class OptionScope {
public:
    OptionScope(Fl_Option option, bool on) : _option(option), _saved(Fl::option(option)) {
        Fl::option(option, on);
    }
    OptionScope(const OptionScope&) = delete;
    OptionScope& operator=(const OptionScope&) = delete;
    ~OptionScope() { Fl::option(_option, _saved); }

private:
    Fl_Option _option;
    bool _saved;
};

}  // namespace

TEST_CASE("Word motion and deletion with Ctrl", "[input][keys]") {
    ToolkitState guard;
    Recording rec;
    InputEventFields fields;
    ProbeInput in(0, 0, 200, 24);
    Fl::focus(&in);
    in.copy_value("one two", 7);
    in.position(0);
    pressKey(in, FL_Right, FL_CTRL);
    CHECK(in.position() == 4);
    in.position(7);
    pressKey(in, FL_Left, FL_CTRL);
    CHECK(in.position() == 4);
    in.position(7);
    pressKey(in, FL_BackSpace, FL_CTRL);
    CHECK(textOf(in) == "one ");
    in.copy_value("one two", 7);
    in.position(0);
    pressKey(in, FL_Delete, FL_CTRL);
    CHECK(textOf(in) == "two");
    // Shift extends the selection.
    in.position(0);
    pressKey(in, FL_Right, FL_CTRL | FL_SHIFT);
    CHECK(in.mark() == 0);
    CHECK(in.position() == 3);
}

TEST_CASE("Integer inputs take signs, digits and hex; others are refused", "[input][keys]") {
    ToolkitState guard;
    Recording rec;
    InputEventFields fields;
    ProbeInput in(0, 0, 200, 24);
    in.type(FL_INT_INPUT);
    Fl::focus(&in);
    typeText(in, "-12");
    CHECK(textOf(in) == "-12");
    in.value("");
    typeText(in, "0x1F");
    CHECK(textOf(in) == "0x1F");
    in.value("12");
    in.position(2);
    CHECK(pressKey(in, 'x', 0, "x") == 1);  // used, refused
    CHECK(textOf(in) == "12");
    in.type(FL_FLOAT_INPUT);
    in.value("");
    typeText(in, "1.5e-3");
    CHECK(textOf(in) == "1.5e-3");
    typeText(in, "z");
    CHECK(textOf(in) == "1.5e-3");
}

TEST_CASE("Enter with the Enter-key condition selects all and calls back", "[input][keys]") {
    ToolkitState guard;
    Recording rec;
    InputEventFields fields;
    ProbeInput in(0, 0, 200, 60);
    Fl::focus(&in);
    int calls = 0;
    in.callback(countInputCallback, &calls);
    in.copy_value("abc", 3);
    in.when(FL_WHEN_ENTER_KEY | FL_WHEN_NOT_CHANGED);
    CHECK(pressKey(in, FL_Enter, 0, "\r") == 1);
    CHECK(in.position() == 3);
    CHECK(in.mark() == 0);
    CHECK(calls == 1);
    in.when(FL_WHEN_RELEASE);
    CHECK(pressKey(in, FL_Enter, 0, "\r") == 0);  // single line: not used
    in.type(FL_MULTILINE_INPUT);
    in.position(3);
    CHECK(pressKey(in, FL_Enter, 0, "\r") == 1);
    CHECK(textOf(in) == "abc\n");
    in.type(FL_MULTILINE_OUTPUT);
    CHECK(pressKey(in, FL_Enter, 0, "\r") == 0);
}

TEST_CASE("Tab in a multi-line input: collapses a full selection, else inserts", "[input][keys]") {
    ToolkitState guard;
    Recording rec;
    InputEventFields fields;
    ProbeInput in(0, 0, 200, 60);
    in.type(FL_MULTILINE_INPUT);
    Fl::focus(&in);
    in.tab_nav(0);
    in.copy_value("ab", 2);
    in.position(0, 2);
    CHECK(pressKey(in, FL_Tab, 0, "\t") == 1);
    CHECK(in.position() == 2);
    CHECK(in.mark() == 2);
    CHECK(textOf(in) == "ab");
    CHECK(pressKey(in, FL_Tab, 0, "\t") == 1);
    CHECK(textOf(in) == "ab\t");
    in.tab_nav(1);
    CHECK(pressKey(in, FL_Tab, 0, "\t") == 0);
}

TEST_CASE("Arrow focus leaves an unmoving Left unused", "[input][keys]") {
    ToolkitState guard;
    Recording rec;
    InputEventFields fields;
    ProbeInput in(0, 0, 200, 24);
    Fl::focus(&in);
    in.copy_value("ab", 2);
    in.position(0);
    {
        OptionScope arrows(OPTION_ARROW_FOCUS, true);
        CHECK(pressKey(in, FL_Left) == 0);
        CHECK(pressKey(in, FL_Right) == 1);
    }
    in.position(0);
    OptionScope arrows(OPTION_ARROW_FOCUS, false);
    CHECK(pressKey(in, FL_Left) == 1);
}

TEST_CASE("Insert, copy, cut and paste keys", "[input][keys][clipboard]") {
    ToolkitState guard;
    Recording rec;
    InputEventFields fields;
    FakeInputClipboard clipboard;
    ProbeInput in(0, 0, 200, 24);
    Fl::focus(&in);
    in.copy_value("hello", 5);
    in.position(0, 5);
    CHECK(pressKey(in, FL_Insert) == 1);
    CHECK(clipboard.puts == 0);
    CHECK(pressKey(in, FL_Insert, FL_CTRL) == 1);
    CHECK(clipboard.text == "hello");
    in.position(0, 1);
    pressKey(in, 'x', FL_CTRL);
    CHECK(clipboard.text == "h");
    CHECK(textOf(in) == "ello");
    in.position(4);
    pressKey(in, FL_Insert, FL_SHIFT);
    CHECK(textOf(in) == "elloh");
    pressKey(in, 'a', FL_CTRL);
    CHECK(in.position() == 0);
    CHECK(in.mark() == 5);
}

TEST_CASE("The right button asks for the context menu, not after a drag", "[input][keys]") {
    ToolkitState guard;
    Recording rec;
    InputEventFields fields;
    ProbeInput in(10, 10, 200, 24);
    in.copy_value("some text", 9);
    mouseEvent(in, FL_PUSH, 20, 20, FL_BUTTON3, 0, 1, 3);
    mouseEvent(in, FL_RELEASE, 20, 20, FL_BUTTON3, 0, 1, 3);
    REQUIRE(in.contexts.size() == 1);
    CHECK(in.contexts[0] == std::make_pair(20, 20));
    mouseEvent(in, FL_PUSH, 20, 20, FL_BUTTON3, 0, 1, 3);
    mouseEvent(in, FL_DRAG, 60, 20, FL_BUTTON3, 0, 0, 3);
    mouseEvent(in, FL_RELEASE, 60, 20, FL_BUTTON3, 0, 0, 3);
    CHECK(in.contexts.size() == 1);
}

TEST_CASE("Dragging selected text inside an input moves it", "[input][keys]") {
    ToolkitState guard;
    InputEventFields fields;
    Recording rec;
    FakeInputClipboard clipboard;
    ProbeInput in(0, 0, 300, 24);
    in.textfont(1);
    in.textsize(14);
    in.copy_value("abc def", 7);
    Fl::focus(&in);
    in.position(0, 3);  // "abc" selected
    fl_font(1, 14);
    const int inside = 1 + int(fl_width("a"));
    const int end = 1 + int(fl_width("abc def")) + 2;
    CHECK(mouseEvent(in, FL_PUSH, inside, 10) == 1);
    mouseEvent(in, FL_DRAG, inside + 30, 10, FL_BUTTON1, 0, 0);
    // The drop lands at the end of the same input.
    Fl::e_x = end;
    in.handle(FL_DND_ENTER);
    in.handle(FL_DND_DRAG);
    CHECK(in.position() == 7);
    in.handle(FL_DND_RELEASE);
    // The dragged range is gone and the drop point moved back over it.
    CHECK(textOf(in) == " def");
    CHECK(in.position() == 4);
    CHECK(Fl::focus() == &in);
    // The dropped text then arrives as a paste.
    clipboard.text = "abc";
    in.handle(FL_PASTE);
    CHECK(textOf(in) == " defabc");
}

TEST_CASE("Boxes 0, 1, 6, 7, 64 and 65 are kept; an output keeps any box", "[input][keys]") {
    ToolkitState guard;
    Recording rec;
    for (Fl_Boxtype b : {0, 1, 6, 7, 64, 65, int(FL_DOWN_BOX), int(FL_UP_BOX)}) {
        ProbeInput in(0, 0, 100, 24);
        in.box(b);
        in.draw();
        const bool kept = b == 0 || b == 1 || b == 6 || b == 7 || b == 64 || b == 65;
        INFO(b);
        CHECK(in.box() == (kept ? b : Fl_Input::kThemedBox));
        Fl_Output out(0, 0, 100, 24);
        out.box(b);
        out.draw();
        CHECK(out.box() == b);
    }
}

TEST_CASE("An output takes no edits", "[input][keys]") {
    ToolkitState guard;
    Recording rec;
    InputEventFields fields;
    Fl_Output out(0, 0, 100, 24);
    Fl::focus(&out);
    out.value("fixed");
    CHECK(out.position() == 0);
    CHECK(pressKey(out, 'a', 0, "a") == 1);
    CHECK(pressKey(out, FL_BackSpace, 0, "\b") == 1);
    CHECK(pressKey(out, FL_Delete) == 1);
    CHECK(pressKey(out, 'x', FL_CTRL) == 1);
    CHECK(pressKey(out, 'z', FL_CTRL) == 1);
    CHECK(std::string(out.value()) == "fixed");
}

TEST_CASE("One callback per changed keystroke, at key release", "[input][keys]") {
    ToolkitState guard;
    Recording rec;
    InputEventFields fields;
    ProbeInput in(0, 0, 200, 24);
    Fl::focus(&in);
    int calls = 0;
    in.callback(countInputCallback, &calls);
    pressKey(in, 'a', 0, "a");
    CHECK(calls == 0);
    releaseKey(in, 'a');
    CHECK(calls == 1);
    pressKey(in, FL_Left);
    releaseKey(in, FL_Left);
    CHECK(calls == 1);
    typeText(in, "bc");
    CHECK(calls == 3);
}

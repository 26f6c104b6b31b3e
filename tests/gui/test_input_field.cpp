// The edit field's text model: editing steps as tables of (text, cursor,
// mark, operation -> text, cursor, mark), the shared undo record, the
// character limit, words and lines, number pastes and the clipboard.
#include <catch2/catch.hpp>

#include <functional>
#include <random>
#include <string>

#include "gui/fltk/fl_draw.h"
#include "gui_test_util.h"
#include "input_field_util.h"
#include "input_test_util.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

// One editing step and what it must leave.
struct EditStep {
    const char* name;
    std::string text;
    int position, mark;
    std::function<int(FieldProbe&)> action;
    int result;
    std::string after;
    int afterPosition, afterMark;
};

int changeCount = 0;
void countFieldChange(Fl_Widget*, void*) {
    ++changeCount;
}

}  // namespace

TEST_CASE("Editing steps on UTF-8 text", "[input-field]") {
    ToolkitState guard;
    Recording rec;
    InputEventFields fields;
    Fl::e_state = 0;
    // "аб" is four bytes, "ё" two.
    const EditStep steps[] = {
        {"insert at the end", "abc", 3, 3, [](FieldProbe& f) { return f.replace(3, 3, "d", 0); }, 1, "abcd", 4, 4},
        {"replace the selection", "abcdef", 1, 4, [](FieldProbe& f) { return f.replace(1, 4, "XY", 2); }, 1, "aXYef", 3,
         3},
        {"an end inside a character widens to it", "аб", 0, 0, [](FieldProbe& f) { return f.replace(0, 3, "x", 1); }, 1,
         "x", 1, 1},
        {"a start inside a character moves back", "аб", 0, 0, [](FieldProbe& f) { return f.replace(3, 4, nullptr, 0); },
         1, "а", 2, 2},
        {"empty range, empty text: nothing", "abc", 1, 1, [](FieldProbe& f) { return f.replace(2, 2, "", 0); }, 0, "abc",
         1, 1},
        {"BackSpace removes a whole character", "ёж", 4, 4, [](FieldProbe& f) { return f.deleteCharLeft(); }, 1, "ё", 2,
         2},
        {"Delete removes a whole character", "ёж", 0, 0, [](FieldProbe& f) { return f.deleteCharRight(); }, 1, "ж", 0, 0},
        {"BackSpace takes the selection", "abcdef", 4, 1, [](FieldProbe& f) { return f.deleteCharLeft(); }, 1, "aef", 1,
         1},
        {"BackSpace at the start", "abc", 0, 0, [](FieldProbe& f) { return f.deleteCharLeft(); }, 0, "abc", 0, 0},
        {"a cursor inside a character moving left goes to its start", "аб", 4, 4,
         [](FieldProbe& f) { return f.setPosition(3); }, 1, "аб", 2, 2},
        {"a cursor inside a character moving right goes past it", "аб", 0, 0,
         [](FieldProbe& f) { return f.setPosition(1); }, 1, "аб", 2, 2},
        {"positions are clamped to the text", "abc", 1, 1, [](FieldProbe& f) { return f.setPosition(99, -5); }, 1, "abc",
         3, 0},
        {"Left over a two-byte character", "жж", 4, 4, [](FieldProbe& f) { return f.moveLeft(); }, 1, "жж", 2, 2},
        {"Right over a two-byte character", "жж", 0, 0, [](FieldProbe& f) { return f.moveRight(); }, 1, "жж", 2, 2},
        {"Left without Shift drops the selection", "abcd", 3, 1, [](FieldProbe& f) { return f.moveLeft(); }, 1, "abcd",
         2, 2},
        {"Shift+Left extends", "abcd", 3, 1,
         [](FieldProbe& f) {
             Fl::e_state = FL_SHIFT;
             const int r = f.moveLeft();
             Fl::e_state = 0;
             return r;
         },
         1, "abcd", 2, 1},
        {"a stray continuation byte counts as a character", "a\x80z", 3, 3,
         [](FieldProbe& f) { return f.deleteCharLeft(); }, 1, "a\x80", 2, 2},
    };
    for (const EditStep& step : steps) {
        CAPTURE(step.name);
        FieldProbe f;
        f.set(step.text, step.position, step.mark);
        CHECK(step.action(f) == step.result);
        CHECK(f.text() == step.after);
        CHECK(f.position() == step.afterPosition);
        CHECK(f.mark() == step.afterMark);
        CHECK(f.value()[f.size()] == 0);
    }
}

TEST_CASE("Setting the value: change report, cursor, buffer", "[input-field]") {
    ToolkitState guard;
    FieldProbe f;
    const std::string outside = "внешний";
    CHECK(f.setValue(outside.data(), int(outside.size())) == 1);
    CHECK(f.value() == outside.data());  // shown, not copied
    CHECK(f.position() == int(outside.size()));
    CHECK(f.setValue(outside.data(), int(outside.size())) == 0);
    const std::string same = outside;
    CHECK(f.setValue(same.data(), int(same.size())) == 0);
    f.putInBuffer(f.size());
    CHECK(f.value() != outside.data());
    CHECK(f.text() == outside);
    // A read-only field puts the cursor at the start.
    f.type(gui::Input::KindText | gui::Input::TypeReadOnly);
    CHECK(f.setValue("xyz", 3) == 1);
    CHECK((f.position() == 0 && f.mark() == 0));
    CHECK(f.setValue("", 0) == 1);
    CHECK(f.setValue("", 0) == 0);
    // Asking for a buffer shorter than the text still holds the text.
    FieldProbe g;
    g.setValue(outside.data(), int(outside.size()));
    g.putInBuffer(2);
    CHECK(g.text() == outside);
    CHECK(g.value()[g.size()] == 0);
}

TEST_CASE("Undo: one shared record, undo of undo redoes", "[input-field][undo]") {
    ToolkitState guard;
    InputEventFields fields;
    FieldProbe f, other;
    SECTION("typed characters are one record") {
        f.set("", 0);
        for (const char* c : {"a", "b", "в"}) f.replace(f.position(), f.mark(), c, 0);
        CHECK(f.text() == "abв");
        CHECK(f.undo() == 1);
        CHECK(f.text() == "");
        CHECK(f.undo() == 1);
        CHECK(f.text() == "abв");
        CHECK(f.position() == 4);
    }
    SECTION("BackSpaces are one record") {
        f.set("hello", 5);
        f.deleteCharLeft();
        f.deleteCharLeft();
        CHECK(f.text() == "hel");
        f.undo();
        CHECK(f.text() == "hello");
        CHECK(f.position() == 5);
    }
    SECTION("typing over a selection brings the selection back") {
        f.set("hello world", 11, 6);
        f.replace(f.position(), f.mark(), "X", 1);
        f.replace(f.position(), f.mark(), "Y", 1);
        CHECK(f.text() == "hello XY");
        f.undo();
        CHECK(f.text() == "hello world");
        f.undo();
        CHECK(f.text() == "hello XY");
    }
    SECTION("replacing an empty range with nothing keeps the record") {
        f.set("abc", 3);
        f.replace(3, 3, "d", 1);
        CHECK(f.replace(1, 1, nullptr, 0) == 0);
        f.undo();
        CHECK(f.text() == "abc");
    }
    SECTION("only the field that made the change undoes it") {
        f.set("abc", 3);
        f.replace(3, 3, "d", 1);
        other.set("x", 1);
        CHECK(other.undo() == 0);
        other.replace(1, 1, "y", 1);
        CHECK(f.undo() == 0);
        CHECK(f.text() == "abcd");
    }
    SECTION("setting the value ends the record") {
        f.set("abc", 3);
        f.replace(3, 3, "d", 1);
        f.copyValue("new", 3);
        CHECK(f.undo() == 0);
    }
    SECTION("a secret field's bytes never reach the record") {
        f.type(gui::Input::KindSecret);
        f.set("secret", 6);
        f.replace(0, 6, "pw", 2);
        CHECK(gui::Input::undoOwner() == nullptr);
        CHECK(f.undo() == 0);
        CHECK(f.text() == "pw");
    }
    SECTION("a destroyed owner leaves no record behind") {
        auto temp = std::make_unique<FieldProbe>();
        temp->set("abc", 3);
        temp->replace(0, 1, nullptr, 0);
        CHECK(gui::Input::undoOwner() == temp.get());
        temp.reset();
        CHECK(gui::Input::undoOwner() == nullptr);
    }
}

TEST_CASE("The character limit cuts input silently", "[input-field]") {
    ToolkitState guard;
    FieldProbe f;
    SECTION("32767 characters take no more") {
        std::string full;
        for (int i = 0; i < gui::Input::kDefaultMaximumSize; ++i) full += (i % 2) ? "ж" : "a";
        f.set(full, int(full.size()));
        CHECK(f.replace(f.position(), f.mark(), "я", 0) == 0);
        CHECK(f.size() == int(full.size()));
        // Replacing a character by one still works.
        CHECK(f.replace(0, 1, "я", 0) == 1);
        CHECK(gui::Input::charCount(f.value(), f.size()) == gui::Input::kDefaultMaximumSize);
    }
    SECTION("a paste one short of the limit inserts its first character") {
        f.setMaximumSize(5);
        f.set("абвг", 8);
        f.pasteText("xyz", 3);
        CHECK(f.text() == "абвгx");
    }
}

TEST_CASE("Words: Cyrillic letters and #%-@_~ make words", "[input-field]") {
    ToolkitState guard;
    FieldProbe f;
    struct Case {
        const char* text;
        int from;
        int (gui::Input::*op)(int) const;
        int expected;
    };
    // "слово" is 10 bytes, "Ёж" 4, "ёлка" 8.
    const Case cases[] = {
        {"слово next", 0, &gui::Input::wordRight, 11},
        {"слово next", 15, &gui::Input::wordLeft, 11},
        {"слово next", 11, &gui::Input::wordLeft, 0},
        {"a#%-@_~b c", 0, &gui::Input::wordRight, 9},
        {"a#%-@_~b c", 10, &gui::Input::wordLeft, 9},
        {"x.y", 0, &gui::Input::wordRight, 2},
        {"Ёж,ёлка", 0, &gui::Input::wordEnd, 4},
        {"Ёж,ёлка", 13, &gui::Input::wordStart, 5},
        {"Ёж,ёлка", 7, &gui::Input::wordStart, 5},
        {"a€b", 0, &gui::Input::wordRight, 4},  // other multi-byte characters separate
        {"ab\xD0", 0, &gui::Input::wordEnd, 2},   // a cut-off letter is no letter
    };
    for (const Case& c : cases) {
        CAPTURE(c.text, c.from);
        f.set(c.text, 0);
        CHECK((f.*c.op)(c.from) == c.expected);
    }
    f.type(gui::Input::KindSecret);
    f.set("two words", 4);
    CHECK(f.wordRight(0) == 9);
    CHECK(f.wordLeft(9) == 0);
    CHECK(f.wordStart(4) == 0);
    CHECK(f.wordEnd(4) == 9);
}

TEST_CASE("Lines, Up and Down keep the pixel column; arrow focus reports the ends", "[input-field]") {
    ToolkitState guard;
    Recording rec;
    InputEventFields fields;
    Fl::e_state = 0;
    FieldProbe f;
    f.type(gui::Input::KindMultiline);
    f._textFont = 0;
    f._textSize = 14;
    f.resize(0, 0, 300, 100);
    //           0       8  11
    f.set("abcdefg\nab\nabcdefg", 5);
    CHECK(f.lineStart(9) == 8);
    CHECK(f.lineEnd(9) == 10);
    CHECK(f.moveDown(1) == 1);
    CHECK(f.position() == 10);  // the short line's end
    CHECK(f.moveDown(1) == 1);
    CHECK(f.position() == 16);  // back in the first column
    CHECK(f.moveUp(2) == 1);
    CHECK(f.position() == 5);
    {
        FieldOptionScope arrows(OPTION_ARROW_FOCUS, true);
        CHECK(f.moveUp(1) == 0);
        f.setPosition(0);
        CHECK(f.moveLeft() == 0);
        f.setPosition(f.size());
        CHECK(f.moveDown(1) == 0);
        CHECK(f.moveRight() == 0);
    }
    CHECK(f.moveUp(1) == 1);
    // Single-line fields have one line.
    FieldProbe single;
    single.set("a\nb", 0);
    CHECK(single.lineEnd(0) == 3);
    CHECK(single.linesPerPage() == 1);
}

TEST_CASE("Pasting numbers and text", "[input-field][clipboard]") {
    ToolkitState guard;
    FieldProbe f;
    f.callback(countFieldChange, nullptr);
    struct Case {
        uchar kind;
        std::string before;
        std::string pasted;
        std::string after;
        int callbacks;
    };
    const Case cases[] = {
        {gui::Input::KindInteger, "5", " -12 ", "-12", 0},
        {gui::Input::KindInteger, "5", "12a", "5", 0},
        {gui::Input::KindInteger, "5", "0x1F", "0x1F", 0},
        {gui::Input::KindInteger, "5", "0X1F", "5", 0},
        {gui::Input::KindInteger, "5", "-", "-", 0},
        {gui::Input::KindDecimal, "5", "1,5e-3", "1,5e-3", 1},
        {gui::Input::KindDecimal, "5", "  +1 000.25 ", "+1 000.25", 1},
        {gui::Input::KindDecimal, "5", "1e5", "5", 0},
        {gui::Input::KindDecimal, "5", "1.2.3", "5", 0},
        {gui::Input::KindText, "ab", "  x y \t\n", "ab  x y", 0},
        {gui::Input::KindText, "ab", " \n ", "ab", 0},
    };
    for (const Case& c : cases) {
        CAPTURE(int(c.kind), c.pasted);
        f.type(c.kind);
        f.set(c.before, int(c.before.size()));
        changeCount = 0;
        f.pasteText(c.pasted.data(), int(c.pasted.size()));
        CHECK(f.text() == c.after);
        CHECK(changeCount == c.callbacks);
    }
    f.type(gui::Input::KindMultiline);
    f.set("", 0);
    f.pasteText("a\n", 2);
    CHECK(f.text() == "a\n");
    f.type(gui::Input::KindText | gui::Input::TypeReadOnly);
    f.set("ro", 0);
    f.pasteText("x", 1);
    CHECK(f.text() == "ro");
}

TEST_CASE("Clipboard: copy, cut, late paste; secret fields give nothing", "[input-field][clipboard]") {
    ToolkitState guard;
    FakeInputClipboard clipboard;
    RecordingOwner owner;
    FieldProbe f;
    f.setOwner(&owner);
    f.callback(countFieldChange, nullptr);
    SECTION("copy and cut") {
        f.set("текст", 0, 4);
        CHECK(f.copy(false) == 1);
        CHECK(clipboard.puts == 0);
        CHECK(f.copy(true) == 1);
        CHECK(clipboard.text == "те");
        f.cut();
        CHECK(f.text() == "кст");
        f.setPosition(1);
        CHECK(f.copy(true) == 0);
    }
    SECTION("secret fields") {
        f.type(gui::Input::KindSecret);
        f.set("pass", 0, 4);
        CHECK(f.has_selection());
        CHECK(f.selected_text().empty());
        f.copy_selection();
        CHECK(clipboard.puts == 1);
        CHECK(clipboard.text.empty());
    }
    SECTION("text that arrives late pastes from a retry") {
        f.set("ab", 2);
        clipboard.text = "cd";
        clipboard.answers = {2, 1};
        changeCount = 0;
        f.pasteFromClipboard(false);
        CHECK(f.text() == "ab");
        CHECK(clipboard.clears == 1);
        for (int pass = 0; pass < 2 && f.text() == "ab"; ++pass) {
            Fl::frame_time += 1;
            Fl::run_timeouts();
        }
        CHECK(f.text() == "abcd");
        CHECK(clipboard.clears == 1);
        CHECK(owner.calls == std::vector<std::string>{"notify 1"});
        CHECK(changeCount == 1);
    }
    SECTION("a busy clipboard takes no paste") {
        clipboard.state = 1;
        clipboard.text = "x";
        f.pasteFromClipboard(false);
        CHECK(clipboard.loads == 0);
        CHECK(f.text().empty());
    }
    SECTION("a destroyed field leaves no retry behind") {
        auto temp = std::make_unique<FieldProbe>();
        clipboard.answers = {2};
        temp->pasteFromClipboard(false);
        CHECK(clipboard.loads == 1);
        temp.reset();
        // The retry would reach freed memory (the sanitizer's finding).
        for (int pass = 0; pass < 2; ++pass) {
            Fl::frame_time += 1;
            Fl::run_timeouts();
        }
        CHECK(clipboard.loads == 1);
    }
    Fl::remove_timeout(nullptr, &f);
}

TEST_CASE("Callbacks: change reports follow the when-flags", "[input-field]") {
    ToolkitState guard;
    FieldProbe f;
    f.callback(countFieldChange, nullptr);
    changeCount = 0;
    f.replace(0, 0, "a", 1, true);
    CHECK(changeCount == 1);
    CHECK(!f.changed());  // the callback cleared it
    f.replace(1, 1, "b", 1, false);
    CHECK(changeCount == 1);
    CHECK(f.changed());
    f.maybeDoCallback();
    CHECK(changeCount == 2);
    f.maybeDoCallback();
    CHECK(changeCount == 2);
    f.when(FL_WHEN_NOT_CHANGED);
    f.maybeDoCallback();
    CHECK(changeCount == 3);
    f.replace(0, 0, "c", 1, true);
    CHECK(changeCount == 3);
}

TEST_CASE("Resize resets the scroll of the changed side and takes the style's colour", "[input-field]") {
    ToolkitState guard;
    adt::SharedPtr<gui::EditStyle> style(new gui::EditStyle(gui::EditStyle::instance()));
    style->_color = 0x11223300;
    FieldProbe f;
    f.setStyle(style);
    f._xScroll = 7;
    f._yScroll = 5;
    f.resize(0, 0, 200, 40);
    CHECK(f._xScroll == 7);
    CHECK(f._yScroll == 0);
    f.resize(0, 0, 210, 40);
    CHECK(f._xScroll == 0);
    CHECK(f.color() == 0x11223300u);
}

TEST_CASE("Counting characters and their bytes", "[input-field]") {
    const std::string text = "aж€😀";
    CHECK(gui::Input::charCount(text.data(), int(text.size())) == 4);
    CHECK(gui::Input::charBytes(text.data(), int(text.size()), 2, 1) == 5);
    CHECK(gui::Input::charBytes(text.data(), int(text.size()), 4, 1) == 0);
    CHECK(gui::Input::charCount("\xF0\x9F", 2) == 1);  // cut off at the end
}

TEST_CASE("Random bytes and edits keep cursor and mark on character starts", "[input-field]") {
    ToolkitState guard;
    Recording rec;
    InputEventFields fields;
    std::mt19937 rng(7);
    FieldProbe f;
    f.setMaximumSize(300);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const int n = int(rng() % 6);
        for (int i = 0; i < n; ++i) bytes += char(rng() % 256);
        const int a = int(rng() % 40) - 5, b = int(rng() % 40) - 5;
        Fl::e_state = (rng() % 2) ? FL_SHIFT : 0;
        switch (rng() % 9) {
        case 0: f.replace(a, b, bytes.data(), int(bytes.size())); break;
        case 1: f.setPosition(a, b); break;
        case 2: f.deleteCharLeft(); break;
        case 3: f.deleteCharRight(); break;
        case 4: f.undo(); break;
        case 5: f.moveLeft(); break;
        case 6: f.moveRight(); break;
        case 7: f.setPosition(f.wordRight(a), f.wordLeft(b)); break;
        default: f.pasteText(bytes.data(), int(bytes.size())); break;
        }
        REQUIRE(f.position() >= 0);
        REQUIRE(f.position() <= f.size());
        REQUIRE(f.mark() >= 0);
        REQUIRE(f.mark() <= f.size());
        REQUIRE(f.value()[f.size()] == 0);
        for (int p : {f.position(), f.mark()}) {
            if (p > 0 && p < f.size()) REQUIRE((static_cast<unsigned char>(f.value()[p]) & 0xC0) != 0x80);
        }
        REQUIRE(gui::Input::charCount(f.value(), f.size()) <= 300 + 6);
    }
}

TEST_CASE("Edits near the limit keep a valid text within it", "[input-field]") {
    ToolkitState guard;
    std::mt19937 rng(3);
    FieldProbe f;
    f.setMaximumSize(40);
    f.set("", 0);
    const char* const pieces[] = {"ж", "ab", "ёлка", "x", "", "€€"};
    for (int round = 0; round < 4000; ++round) {
        const int a = int(rng() % unsigned(f.size() + 1)), b = int(rng() % unsigned(f.size() + 1));
        if (rng() % 5 == 0) {
            f.undo();
        } else {
            f.replace(a, b, pieces[rng() % 6], 0);
        }
        REQUIRE(gui::Input::charCount(f.value(), f.size()) <= 40);
    }
    // Filled to the limit, one more character is refused and a replacement
    // of one by one is not.
    std::string full;
    for (int i = 0; i < 40; ++i) full += "ё";
    f.set(full, 0);
    CHECK(f.replace(0, 0, "a", 1) == 0);
    CHECK(f.replace(0, 2, "a", 1) == 1);
    CHECK(f.replace(0, 0, "bc", 2) == 0);
    // Deleting one makes room for the first of two.
    CHECK(f.deleteCharRight() == 1);
    CHECK(f.replace(0, 0, "bc", 2) == 1);
    CHECK(f.text().substr(0, 2) == "ba");
    CHECK(gui::Input::charCount(f.value(), f.size()) == 40);
}

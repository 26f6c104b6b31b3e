// Shortcuts: matching against the key event, printable labels and the '&'
// mark of widget labels.
#include <catch2/catch.hpp>

#include <cstring>
#include <string>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Widget.h"
#include "gui/fltk/fl_shortcut.h"

namespace {

// A key event for the length of a scope; the toolkit's event fields come
// back as they were.
class KeyEventScope {
public:
    KeyEventScope(int state, int key, const char* text)
        : _state(Fl::e_state), _key(Fl::e_keysym), _text(Fl::e_text), _length(Fl::e_length) {
        std::memcpy(_buffer, Fl::e_text_buffer, sizeof _buffer);
        Fl::e_state = state;
        Fl::e_keysym = key;
        std::strncpy(Fl::e_text_buffer, text, sizeof Fl::e_text_buffer - 1);
        Fl::e_text = Fl::e_text_buffer;
        Fl::e_length = int(std::strlen(Fl::e_text_buffer));
    }
    KeyEventScope(const KeyEventScope&) = delete;
    KeyEventScope& operator=(const KeyEventScope&) = delete;
    ~KeyEventScope() {
        std::memcpy(Fl::e_text_buffer, _buffer, sizeof _buffer);
        Fl::e_state = _state;
        Fl::e_keysym = _key;
        Fl::e_text = _text;
        Fl::e_length = _length;
    }

private:
    int _state, _key;
    char* _text;
    int _length;
    char _buffer[sizeof Fl::e_text_buffer];
};

// The modifier names for a scope.
class ModifierNamesScope {
public:
    ModifierNamesScope() : _names{fl_local_ctrl, fl_local_alt, fl_local_shift, fl_local_meta} {}
    ModifierNamesScope(const ModifierNamesScope&) = delete;
    ModifierNamesScope& operator=(const ModifierNamesScope&) = delete;
    ~ModifierNamesScope() {
        fl_local_ctrl = _names[0];
        fl_local_alt = _names[1];
        fl_local_shift = _names[2];
        fl_local_meta = _names[3];
    }

private:
    const char* _names[4];
};

}  // namespace

TEST_CASE("Shortcut labels: modifiers in order, function, table and keypad keys", "[shortcut]") {
    struct Case {
        unsigned shortcut;
        const char* label;
    };
    const Case cases[] = {
        {0, ""},
        {FL_CTRL | FL_SHIFT | 0xFFC2, "Ctrl+Shift+F5"},
        {FL_CTRL | 'a', "Ctrl+A"},
        {FL_ALT | FL_Delete, "Alt+Delete"},
        {FL_Delete, "Delete"},
        {0xFFB5, "KP_5"},
        {FL_META | FL_SHIFT | FL_ALT | FL_CTRL | 'x', "Ctrl+Alt+Shift+Meta+X"},
        {FL_F + 12, "F12"},
        {FL_SHIFT | ' ', "Shift+Space"},
        {FL_KP_Enter, "KP_Enter"},
        {0x44F, "\xD0\xAF"},  // я shows as Я
        {FL_CTRL | FL_CAPS_LOCK | FL_Home, "Ctrl+Home"},
    };
    for (const Case& c : cases) {
        INFO(std::hex << c.shortcut);
        CHECK(std::string(fl_shortcut_label(c.shortcut)) == c.label);
    }
    // A key of the table alone is the table's own text.
    const char* a = fl_shortcut_label(FL_Delete);
    const char* b = fl_shortcut_label(FL_Delete);
    CHECK(a == b);
    CHECK(std::string(a) == "Delete");
}

TEST_CASE("Shortcut labels: long modifier names stop at byte 60 with an ellipsis", "[shortcut]") {
    ModifierNamesScope names;
    SECTION("a name that would pass byte 60 becomes \"...\"") {
        static const std::string longName(70, 'C');
        fl_local_ctrl = longName.c_str();
        CHECK(std::string(fl_shortcut_label(FL_CTRL | FL_ALT | 'q')) == "...Q");
    }
    SECTION("a name that fits is kept; the next is dropped when no four bytes remain") {
        static const std::string name58(58, 'C');
        fl_local_ctrl = name58.c_str();
        CHECK(std::string(fl_shortcut_label(FL_CTRL | FL_ALT | FL_F + 1)) == name58 + "+F1");
    }
    SECTION("a name ending in a backslash or a plus gets no '+'") {
        fl_local_ctrl = "^\\";
        fl_local_shift = "Umschalt+";
        CHECK(std::string(fl_shortcut_label(FL_CTRL | FL_SHIFT | 'k')) == "^Umschalt+K");
    }
}

TEST_CASE("Matching a shortcut against the key event", "[shortcut]") {
    struct Case {
        unsigned shortcut;
        int state;
        int key;
        const char* text;
        int matches;
    };
    const Case cases[] = {
        {FL_CTRL | 'a', FL_CTRL, 'a', "\x01", 1},
        {FL_CTRL | 'a', FL_CTRL | FL_SHIFT, 'a', "\x01", 0},  // Shift not asked for
        {FL_CTRL | 'a', 0, 'a', "a", 0},
        {FL_CTRL | 'A', FL_CTRL, 'a', "\x01", 0},  // upper case needs Shift
        {FL_CTRL | 'A', FL_CTRL | FL_SHIFT, 'a', "\x01", 1},
        {FL_CTRL | '_', FL_CTRL, '-', "\x1F", 1},  // the control character
        {FL_CTRL | '?', FL_CTRL, '/', "\x7F", 1},
        {'a', 0, 'a', "a", 1},
        {'a', FL_ALT, 'a', "a", 0},
        {'+', FL_SHIFT, '=', "+", 1},              // by the typed character
        {'+', FL_SHIFT | FL_CAPS_LOCK, '=', "+", 0},
        {0x44F, 0, 'z', "\xD1\x8F", 1},                // я typed on a Cyrillic layout
        {FL_F + 5, 0, FL_F + 5, "", 1},
        {FL_F + 5, FL_META, FL_F + 5, "", 0},
        {0, 0, 0, "", 0},
    };
    for (const Case& c : cases) {
        INFO(std::hex << c.shortcut << " state " << c.state << " key " << c.key);
        KeyEventScope event(c.state, c.key, c.text);
        CHECK(Fl::test_shortcut(c.shortcut) == c.matches);
    }
}

TEST_CASE("The '&' mark of a label", "[shortcut]") {
    CHECK(Fl_Widget::label_shortcut("Save &As") == 'A');
    CHECK(Fl_Widget::label_shortcut("a && b") == 0);
    CHECK(Fl_Widget::label_shortcut("&&&x") == 'x');
    CHECK(Fl_Widget::label_shortcut("end&") == 0);
    CHECK(Fl_Widget::label_shortcut(nullptr) == 0);
    CHECK(Fl_Widget::label_shortcut("&Файл") == 0x424);
    {
        KeyEventScope typed(0, 'a', "a");
        CHECK(Fl_Widget::test_shortcut("Save &As") == 0);  // exact: 'a' is not 'A'
        CHECK(Fl_Widget::test_shortcut("&about") == 1);
        CHECK(Fl_Widget::test_shortcut(nullptr) == 0);
    }
    {
        KeyEventScope typed(FL_SHIFT, 'a', "A");
        CHECK(Fl_Widget::test_shortcut("Save &As") == 1);
    }
    {
        KeyEventScope none(0, FL_F + 1, "");
        CHECK(Fl_Widget::test_shortcut("no mark") == 0);
    }
}

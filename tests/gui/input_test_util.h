// Helpers of the text input tests: key and mouse events delivered to an
// input with the toolkit's event fields put back afterwards, a clipboard
// of the tests' own, and an input that shows its protected parts.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Input.h"
#include "gui/fltk/fl_input_clipboard.h"

namespace guitest {

// Saves the event fields the input reads and restores them.
class InputEventFields {
public:
    InputEventFields()
        : _state(Fl::e_state), _key(Fl::e_keysym), _text(Fl::e_text), _length(Fl::e_length), _x(Fl::e_x),
          _y(Fl::e_y), _clicks(Fl::e_clicks), _isClick(Fl::e_is_click), _number(Fl::e_number) {
        std::memcpy(_buffer, Fl::e_text_buffer, sizeof _buffer);
    }
    InputEventFields(const InputEventFields&) = delete;
    InputEventFields& operator=(const InputEventFields&) = delete;
    ~InputEventFields() {
        std::memcpy(Fl::e_text_buffer, _buffer, sizeof _buffer);
        Fl::e_state = _state;
        Fl::e_keysym = _key;
        Fl::e_text = _text;
        Fl::e_length = _length;
        Fl::e_x = _x;
        Fl::e_y = _y;
        Fl::e_clicks = _clicks;
        Fl::e_is_click = _isClick;
        Fl::e_number = _number;
    }

private:
    int _state, _key;
    char* _text;
    int _length, _x, _y, _clicks, _isClick, _number;
    char _buffer[sizeof Fl::e_text_buffer];
};

// A key press with its typed text; returns what the input answered.
inline int pressKey(Fl_Widget& w, int key, int state = 0, const char* text = "") {
    Fl::e_keysym = key;
    Fl::e_state = state;
    std::strncpy(Fl::e_text_buffer, text, sizeof Fl::e_text_buffer - 1);
    Fl::e_text_buffer[sizeof Fl::e_text_buffer - 1] = 0;
    Fl::e_text = Fl::e_text_buffer;
    Fl::e_length = int(std::strlen(Fl::e_text_buffer));
    Fl::e_number = FL_KEYBOARD;
    return w.handle(FL_KEYBOARD);
}
inline int releaseKey(Fl_Widget& w, int key) {
    Fl::e_keysym = key;
    Fl::e_length = 0;
    Fl::e_number = FL_KEYUP;
    return w.handle(FL_KEYUP);
}
// Types text as one key press per character, with its release.
inline void typeText(Fl_Widget& w, const std::string& text) {
    for (char c : text) {
        const char s[2] = {c, 0};
        pressKey(w, static_cast<unsigned char>(c), 0, s);
        releaseKey(w, static_cast<unsigned char>(c));
    }
}

// A mouse event at a place.
inline int mouseEvent(Fl_Widget& w, int event, int x, int y, int state = 0, int clicks = 0, int isClick = 1,
                      int button = 1) {
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_state = state;
    Fl::e_clicks = clicks;
    Fl::e_is_click = isClick;
    Fl::e_keysym = FL_Button + button;
    Fl::e_number = event;
    return w.handle(event);
}

// The clipboard the inputs see while it lives: a text, a load state and
// the answers of the next loads.
class FakeInputClipboard {
public:
    FakeInputClipboard() : _saved(fl_input_clipboard()) {
        current() = this;
        Fl_Input_Clipboard hooks;
        hooks.state = [] { return current()->state; };
        hooks.clear = [] { ++current()->clears; };
        hooks.load_text = [](std::string& text) {
            FakeInputClipboard* c = current();
            ++c->loads;
            int answer = 1;
            if (!c->answers.empty()) {
                answer = c->answers.front();
                c->answers.erase(c->answers.begin());
            }
            if (answer == 1) text = c->text;
            return answer;
        };
        hooks.put_text = [](const char* text, int length) {
            current()->text.assign(text, size_t(length));
            ++current()->puts;
        };
        hooks.has_text = [] { return !current()->text.empty(); };
        fl_input_clipboard() = hooks;
    }
    FakeInputClipboard(const FakeInputClipboard&) = delete;
    FakeInputClipboard& operator=(const FakeInputClipboard&) = delete;
    ~FakeInputClipboard() {
        fl_input_clipboard() = _saved;
        current() = nullptr;
    }

    std::string text;
    int state = 0;
    std::vector<int> answers;  // 1 text, 0 none, 2 not yet; 1 when empty
    int loads = 0, puts = 0, clears = 0;

private:
    static FakeInputClipboard*& current() {
        static FakeInputClipboard* c = nullptr;
        return c;
    }
    Fl_Input_Clipboard _saved;
};

// An input whose protected parts the tests read.
class ProbeInput : public Fl_Input {
public:
    using Fl_Input::Fl_Input;
    using Fl_Input_::expand;
    using Fl_Input_::handle_mouse;
    using Fl_Input_::minimal_update;
    using Fl_Input_::drawtext;

    std::string expanded(int from = 0, int skip_cr = 0, int* end = nullptr) {
        char buf[kLineBuffer];
        const char* e = expand(value() + from, buf, skip_cr);
        if (end) *end = int(e - value());
        return buf;
    }
    void context_request(int x, int y) override { contexts.push_back({x, y}); }
    std::vector<std::pair<int, int>> contexts;
};

}  // namespace guitest

// The edit field and the clipboard: copy, cut, paste with the number
// fields' filters, and late clipboard data.
#include <cctype>
#include <string>

#include "gui/fltk/fl_input_clipboard.h"
#include "input_field.h"

namespace gui {

namespace {

bool isPasteSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool isPasteDigit(char c) {
    return c >= '0' && c <= '9';
}

// Leading spaces, a sign, then "0x" and hexadecimal digits or decimal
// digits; a lone sign and a bare "0x" pass.
bool isPastedInteger(const char* p, const char* e) {
    while (p < e && isPasteSpace(*p)) ++p;
    if (p < e && (*p == '+' || *p == '-')) ++p;
    if (e - p >= 2 && p[0] == '0' && p[1] == 'x') {
        for (p += 2; p < e; ++p)
            if (!std::isxdigit(static_cast<unsigned char>(*p))) return false;
        return true;
    }
    for (; p < e; ++p)
        if (!isPasteDigit(*p)) return false;
    return true;
}

// Leading spaces, a sign, digits and spaces, then "." or "," with digits,
// then an exponent, which needs the point.
bool isPastedDecimal(const char* p, const char* e) {
    while (p < e && isPasteSpace(*p)) ++p;
    if (p < e && (*p == '+' || *p == '-')) ++p;
    while (p < e && (isPasteDigit(*p) || *p == ' ')) ++p;
    bool point = false;
    if (p < e && (*p == '.' || *p == ',')) {
        point = true;
        ++p;
        while (p < e && isPasteDigit(*p)) ++p;
    }
    if (p < e && (*p == 'e' || *p == 'E')) {
        if (!point) return false;
        ++p;
        if (p < e && (*p == '+' || *p == '-')) ++p;
        while (p < e && isPasteDigit(*p)) ++p;
    }
    return p == e;
}

}  // namespace

int Input::copy(bool toClipboard) {
    if (_position == _mark) return 0;
    if (toClipboard) {
        const std::string text = selected_text();
        Fl_Input_Clipboard& hooks = fl_input_clipboard();
        if (hooks.put_text) hooks.put_text(text.data(), int(text.size()));
    }
    return 1;
}

void Input::cut() {
    if (!editable()) return;
    copy(true);
    replace(_position, _mark, nullptr, 0, true);
}

void Input::paste() {
    if (!editable()) return;
    Fl_Input_Clipboard& hooks = fl_input_clipboard();
    const int state = hooks.state ? hooks.state() : -1;
    const bool readable = state == 0 || state == 2 || state == 3;
    if (readable && hooks.has_text && hooks.has_text()) {
        handle(FL_PASTE);
        return;
    }
    normaliseTemplate();
    doChangeCallback();
}

void Input::pasteRetry(void* field) {
    static_cast<Input*>(field)->pasteFromClipboard(true);
}

void Input::pasteFromClipboard(bool retry) {
    Fl_Input_Clipboard& hooks = fl_input_clipboard();
    if (!hooks.state || !hooks.load_text) return;
    const int state = hooks.state();
    if (state != 0 && state != 2 && state != 3) return;
    if (!retry && state == 0 && hooks.clear) hooks.clear();
    std::string text;
    const int answer = hooks.load_text(text);
    if (answer == 2) {
        Fl::add_timeout(0.0, pasteRetry, this);
        return;
    }
    if (answer != 1) return;
    pasteText(text.data(), int(text.size()));
    notifyOwner(1);
    normaliseTemplate();
    doChangeCallback();
}

void Input::pasteText(const char* text, int len) {
    if (!editable() || !text || len <= 0) return;
    const char* b = text;
    const char* e = text + len;
    if (!multiline())
        while (e > b && isPasteSpace(e[-1])) --e;
    if (e == b) return;
    if (kind() == KindInteger || kind() == KindDecimal) {
        const bool decimal = kind() == KindDecimal;
        if (!(decimal ? isPastedDecimal(b, e) : isPastedInteger(b, e))) return;
        while (b < e && isPasteSpace(*b)) ++b;
        const std::string number(b, e);
        replace(0, _size, number.data(), int(number.size()), decimal);
        return;
    }
    replace(_position, _mark, b, int(e - b), false, true);
}

}  // namespace gui

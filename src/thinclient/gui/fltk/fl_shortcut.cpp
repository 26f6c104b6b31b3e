// Shortcut matching against the current key event, shortcut labels and the
// '&' mark of widget labels.
#include "gui/fltk/fl_shortcut.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Widget.h"
#include "gui/fltk/fl_case.h"
#include "gui/fltk/fl_utf8.h"

namespace {

struct KeyName {
    unsigned short key;
    const char* name;
};

// Sorted by key code: searched by bisection.
const KeyName kKeyNames[] = {
    {0x20, "Space"},        {0xFF08, "Backspace"}, {0xFF09, "Tab"},        {0xFF0B, "Clear"},
    {0xFF0D, "Enter"},      {0xFF13, "Pause"},     {0xFF14, "Scroll_Lock"}, {0xFF1B, "Escape"},
    {0xFF50, "Home"},       {0xFF51, "Left"},      {0xFF52, "Up"},          {0xFF53, "Right"},
    {0xFF54, "Down"},       {0xFF55, "PageUp"},    {0xFF56, "PageDown"},    {0xFF57, "End"},
    {0xFF61, "Print"},      {0xFF63, "Insert"},    {0xFF67, "Menu"},        {0xFF7F, "Num_Lock"},
    {0xFF8D, "KP_Enter"},   {0xFFE1, "Shift_L"},   {0xFFE2, "Shift_R"},     {0xFFE3, "Control_L"},
    {0xFFE4, "Control_R"},  {0xFFE5, "Caps_Lock"}, {0xFFE7, "Meta_L"},      {0xFFE8, "Meta_R"},
    {0xFFE9, "Alt_L"},      {0xFFEA, "Alt_R"},     {0xFFFF, "Delete"},
};

// The shared label buffer; modifier names stop at kModifierLimit so the
// key name always has the last bytes.
const int kShortcutBuffer = 80;
const int kModifierLimit = 60;
char shortcutText[kShortcutBuffer];

const char* keyNameOf(unsigned key) {
    const KeyName* end = kKeyNames + sizeof kKeyNames / sizeof kKeyNames[0];
    const KeyName* found =
        std::lower_bound(kKeyNames, end, key, [](const KeyName& k, unsigned v) { return k.key < v; });
    return found != end && found->key == key ? found->name : nullptr;
}

// The first character of the event text, 0 when there is none.
unsigned eventCharacter() {
    if (Fl::e_length <= 0 || !Fl::e_text) return 0;
    int l = 1;
    return fl_utf8decode(Fl::e_text, Fl::e_text + Fl::e_length, &l);
}

}  // namespace

int Fl::test_shortcut(unsigned int shortcut) {
    if (!shortcut) return 0;
    const unsigned v = shortcut & 0xFFFF;
    // An upper-case letter is typed with Shift.
    if (fl_tolower(v) != v) shortcut |= FL_SHIFT;
    const unsigned state = unsigned(e_state);
    if ((shortcut & state) != (shortcut & 0x7FFF0000u)) return 0;
    const unsigned mismatch = (shortcut ^ state) & unsigned(FL_CTRL | FL_ALT | FL_META);
    if (mismatch) return 0;
    if (!((shortcut ^ state) & FL_SHIFT) && v == unsigned(e_keysym)) return 1;
    const unsigned c = eventCharacter();
    if (!(state & FL_CAPS_LOCK) && v == c) return 1;
    // Ctrl with one of '?' ... '_' types the matching control character.
    if ((state & FL_CTRL) && v >= 0x3F && v <= 0x5F && c == (v ^ 0x40)) return 1;
    return 0;
}

const char* fl_shortcut_label(unsigned int shortcut) {
    char* p = shortcutText;
    *p = 0;
    if (!shortcut) return shortcutText;
    char* const limit = shortcutText + kModifierLimit;
    bool cut = false;
    const auto addModifier = [&](const char* name) {
        if (cut) return;
        const size_t len = std::strlen(name);
        const bool backslash = len && name[len - 1] == '\\';
        const bool plus = len && name[len - 1] == '+';
        const size_t shown = backslash ? len - 1 : len;
        const size_t need = shown + (backslash || plus ? 0 : 1);
        if (p + need > limit) {
            // Too long: an ellipsis where it fits, and no further names.
            if (limit - p >= 4) {
                std::memcpy(p, "...", 3);
                p += 3;
            }
            cut = true;
            return;
        }
        std::memcpy(p, name, shown);
        p += shown;
        if (!backslash && !plus) *p++ = '+';
    };
    if (shortcut & FL_CTRL) addModifier(fl_local_ctrl);
    if (shortcut & FL_ALT) addModifier(fl_local_alt);
    if (shortcut & FL_SHIFT) addModifier(fl_local_shift);
    if (shortcut & FL_META) addModifier(fl_local_meta);
    char* const end = shortcutText + kShortcutBuffer - 1;
    const unsigned key = shortcut & 0xFFFF;
    if (key >= unsigned(FL_F) && key <= unsigned(FL_F_Last)) {
        std::snprintf(p, size_t(end - p) + 1, "F%u", key - unsigned(FL_F));
        return shortcutText;
    }
    if (const char* name = keyNameOf(key)) {
        if (p == shortcutText) return name;
        std::snprintf(p, size_t(end - p) + 1, "%s", name);
        return shortcutText;
    }
    if (key >= unsigned(FL_KP) && key < unsigned(FL_KP_Last)) {
        std::snprintf(p, size_t(end - p) + 1, "KP_%c", char(key & 0x7F));
        return shortcutText;
    }
    p += fl_utf8encode(fl_toupper(key), p);
    *p = 0;
    return shortcutText;
}

unsigned int Fl_Widget::label_shortcut(const char* t) {
    if (!t) return 0;
    for (;;) {
        if (!*t) return 0;
        if (*t == '&') {
            if (t[1] == '&') {
                t += 2;
                continue;
            }
            if (!t[1]) return 0;
            int l = 1;
            return fl_utf8decode(t + 1, nullptr, &l);
        }
        ++t;
    }
}

int Fl_Widget::test_shortcut(const char* t) {
    if (!t) return 0;
    const unsigned c = eventCharacter();
    if (!c) return 0;
    return c == label_shortcut(t) ? 1 : 0;
}

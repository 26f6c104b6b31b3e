// Toolkit-wide types and constants: colours, alignment bits, fonts, events,
// key codes and state bits, callback conditions, box and label types.
#pragma once

#include <cstdint>

typedef unsigned char uchar;

// A value below 256 is an index into the colour map; any other value is
// 0xRRGGBB00 (the low byte is not used).
typedef unsigned int Fl_Color;
typedef int Fl_Font;
typedef int Fl_Fontsize;
typedef unsigned Fl_Align;

const Fl_Color FL_FOREGROUND_COLOR = 0;
const Fl_Color FL_BACKGROUND2_COLOR = 7;
const Fl_Color FL_INACTIVE_COLOR = 8;
const Fl_Color FL_SELECTION_COLOR = 15;
const Fl_Color FL_GRAY0 = 32;
const Fl_Color FL_DARK3 = 39;
const Fl_Color FL_DARK2 = 45;
const Fl_Color FL_DARK1 = 47;
const Fl_Color FL_BACKGROUND_COLOR = 49;
const Fl_Color FL_LIGHT1 = 50;
const Fl_Color FL_LIGHT2 = 52;
const Fl_Color FL_LIGHT3 = 54;
const Fl_Color FL_BLACK = 56;
const Fl_Color FL_RED = 88;
const Fl_Color FL_GREEN = 63;
const Fl_Color FL_YELLOW = 95;
const Fl_Color FL_BLUE = 216;
const Fl_Color FL_MAGENTA = 248;
const Fl_Color FL_CYAN = 223;
const Fl_Color FL_DARK_RED = 72;
const Fl_Color FL_DARK_GREEN = 60;
const Fl_Color FL_DARK_YELLOW = 76;
const Fl_Color FL_DARK_BLUE = 136;
const Fl_Color FL_DARK_MAGENTA = 152;
const Fl_Color FL_DARK_CYAN = 140;
const Fl_Color FL_WHITE = 255;

inline Fl_Color fl_rgb_color(uchar r, uchar g, uchar b) {
    if (!r && !g && !b) return FL_BLACK;
    return (Fl_Color(r) << 24) | (Fl_Color(g) << 16) | (Fl_Color(b) << 8);
}

// Alignment bits: none of top/bottom centres vertically, none of
// left/right horizontally.
const Fl_Align FL_ALIGN_CENTER = 0;
const Fl_Align FL_ALIGN_TOP = 1;
const Fl_Align FL_ALIGN_BOTTOM = 2;
const Fl_Align FL_ALIGN_LEFT = 4;
const Fl_Align FL_ALIGN_RIGHT = 8;
const Fl_Align FL_ALIGN_INSIDE = 16;
const Fl_Align FL_ALIGN_CLIP = 64;
const Fl_Align FL_ALIGN_WRAP = 128;
const Fl_Align FL_ALIGN_TOP_LEFT = FL_ALIGN_TOP | FL_ALIGN_LEFT;                       // 5
const Fl_Align FL_ALIGN_BOTTOM_LEFT = FL_ALIGN_BOTTOM | FL_ALIGN_LEFT;                 // 6
const Fl_Align FL_ALIGN_TOP_RIGHT = FL_ALIGN_TOP | FL_ALIGN_RIGHT;                     // 9
const Fl_Align FL_ALIGN_BOTTOM_RIGHT = FL_ALIGN_BOTTOM | FL_ALIGN_RIGHT;               // 10
// Outside labels beside the widget, at its top or bottom end.
const Fl_Align FL_ALIGN_LEFT_TOP = 0x0007;
const Fl_Align FL_ALIGN_RIGHT_TOP = 0x000B;
const Fl_Align FL_ALIGN_LEFT_BOTTOM = 0x000D;
const Fl_Align FL_ALIGN_RIGHT_BOTTOM = 0x000E;
const Fl_Align FL_ALIGN_POSITION_MASK = 0x000F;

const Fl_Font FL_HELVETICA = 0;
// Label size of new widgets; the font configuration may change it.
inline Fl_Fontsize FL_NORMAL_SIZE = 10;

// Events ----------------------------------------------------------------

enum Fl_Event : int {
    FL_NO_EVENT = 0,
    FL_PUSH = 1,
    FL_RELEASE = 2,
    FL_ENTER = 3,
    FL_LEAVE = 4,
    FL_DRAG = 5,
    FL_FOCUS = 6,
    FL_UNFOCUS = 7,
    FL_KEYBOARD = 8,
    FL_KEYDOWN = 8,
    FL_KEYUP = 9,
    FL_CLOSE = 10,
    FL_MOVE = 11,
    FL_SHORTCUT = 12,
    FL_DEACTIVATE = 13,
    FL_ACTIVATE = 14,
    FL_HIDE = 15,
    FL_SHOW = 16,
    FL_PASTE = 17,
    FL_MOUSEWHEEL = 19,
    FL_DND_ENTER = 20,
    FL_DND_DRAG = 21,
    FL_DND_LEAVE = 22,
    FL_DND_RELEASE = 23,
    // The system's own events start at 100; groups hand them to their
    // children from the first one.
    FL_TAB_BAR_TIMER = 100,  // repeat step of a tab bar's scroll buttons
    FL_CHORD = 101,          // second key of a two-key chord
};
const int FL_FIRST_OWN_EVENT = 100;

// Key codes ---------------------------------------------------------------

// Mouse buttons are key codes FL_Button + 1..3.
const int FL_Button = 0xFEE8;
const int FL_BackSpace = 0xFF08;
const int FL_Tab = 0xFF09;
const int FL_Enter = 0xFF0D;
const int FL_Pause = 0xFF13;
const int FL_Scroll_Lock = 0xFF14;
const int FL_Escape = 0xFF1B;
const int FL_Home = 0xFF50;
const int FL_Left = 0xFF51;
const int FL_Up = 0xFF52;
const int FL_Right = 0xFF53;
const int FL_Down = 0xFF54;
const int FL_Page_Up = 0xFF55;
const int FL_Page_Down = 0xFF56;
const int FL_End = 0xFF57;
const int FL_Print = 0xFF61;
const int FL_Insert = 0xFF63;
const int FL_Menu = 0xFF67;
const int FL_Help = 0xFF68;
const int FL_Num_Lock = 0xFF7F;
// Keypad keys are FL_KP + the character they carry.
const int FL_KP = 0xFF80;
const int FL_KP_Enter = 0xFF8D;
const int FL_KP_Last = 0xFFBD;
// Function keys are FL_F + 1..12.
const int FL_F = 0xFFBD;
const int FL_F_Last = 0xFFE0;
const int FL_Shift_L = 0xFFE1;
const int FL_Shift_R = 0xFFE2;
const int FL_Control_L = 0xFFE3;
const int FL_Control_R = 0xFFE4;
const int FL_Caps_Lock = 0xFFE5;
const int FL_Meta_L = 0xFFE7;
const int FL_Meta_R = 0xFFE8;
const int FL_Alt_L = 0xFFE9;
const int FL_Alt_R = 0xFFEA;
const int FL_Delete = 0xFFFF;
// The "back" key of touch keyboards.
const int FL_AC_Back = 0xEF26;

// Event state bits: modifiers and held mouse buttons.
const int FL_SHIFT = 0x00010000;
const int FL_CAPS_LOCK = 0x00020000;
const int FL_CTRL = 0x00040000;
const int FL_ALT = 0x00080000;
const int FL_NUM_LOCK = 0x00100000;
const int FL_META = 0x00400000;
const int FL_BUTTON1 = 0x01000000;
const int FL_BUTTON2 = 0x02000000;
const int FL_BUTTON3 = 0x04000000;
const int FL_BUTTONS = 0x7F000000;
// Modifiers that keep a key from navigating: Ctrl, Alt and Meta.
const int FL_COMMAND_KEYS = FL_CTRL | FL_ALT | FL_META;

// Callback conditions (the "when" bits) ------------------------------------

const uchar FL_WHEN_NEVER = 0;
const uchar FL_WHEN_CHANGED = 1;
const uchar FL_WHEN_NOT_CHANGED = 2;
const uchar FL_WHEN_RELEASE = 4;
const uchar FL_WHEN_ENTER_KEY = 8;

// Damage bits ---------------------------------------------------------------

const uchar FL_DAMAGE_CHILD = 0x01;
const uchar FL_DAMAGE_EXPOSE = 0x02;
const uchar FL_DAMAGE_ALL = 0x80;

// Layout-damage bits: geometry changes, a descendant needing layout, a full
// layout.
const uchar FL_LAYOUT_X = 0x01;
const uchar FL_LAYOUT_Y = 0x02;
const uchar FL_LAYOUT_W = 0x04;
const uchar FL_LAYOUT_H = 0x08;
const uchar FL_LAYOUT_GEOMETRY = 0x0F;
const uchar FL_LAYOUT_CHILD = 0x10;
const uchar FL_LAYOUT_ALL = 0x80;

// Widget types: windows are 0xF0 and above.
const uchar FL_WINDOW = 0xF0;

// Box types -------------------------------------------------------------------

// An index into the box table; the named ones are the table's default
// contents, the scheme sets register their own ranges.
typedef int Fl_Boxtype;
enum : int {
    FL_NO_BOX = 0,
    FL_FLAT_BOX = 1,
    FL_UP_BOX = 2,
    FL_DOWN_BOX = 3,
    FL_UP_FRAME = 4,
    FL_DOWN_FRAME = 5,
    FL_THIN_UP_BOX = 6,
    FL_THIN_DOWN_BOX = 7,
    FL_THIN_UP_FRAME = 8,
    FL_THIN_DOWN_FRAME = 9,
    FL_ENGRAVED_BOX = 10,
    FL_EMBOSSED_BOX = 11,
    FL_ENGRAVED_FRAME = 12,
    FL_EMBOSSED_FRAME = 13,
    FL_BORDER_BOX = 14,
    FL_SHADOW_BOX = 15,
    FL_BORDER_FRAME = 16,
    FL_SHADOW_FRAME = 17,
    FL_ROUNDED_BOX = 18,
    FL_RSHADOW_BOX = 19,
    FL_ROUNDED_FRAME = 20,
    FL_RFLAT_BOX = 21,
    FL_ROUND_UP_BOX = 22,
    FL_ROUND_DOWN_BOX = 23,
    FL_DIAMOND_UP_BOX = 24,
    FL_DIAMOND_DOWN_BOX = 25,
    FL_OVAL_BOX = 26,
    FL_OSHADOW_BOX = 27,
    FL_OVAL_FRAME = 28,
    FL_OFLAT_BOX = 29,
    // First type of the "gleam" and "orvo_theme" sets.
    FL_GLEAM_BOXES = 52,
    FL_ORVO_BOXES = 60,
    // Scroll groups: room for a vertical bar, a horizontal one, or both.
    FL_SCROLL_V_BOX = 72,
    FL_SCROLL_H_BOX = 73,
    FL_SCROLL_VH_BOX = 74,
    FL_MAX_BOXTYPE = 255,
};

// Label types: 0 the normal text label, 1 no label.
typedef int Fl_Labeltype;
const Fl_Labeltype FL_NORMAL_LABEL = 0;
const Fl_Labeltype FL_NO_LABEL = 1;

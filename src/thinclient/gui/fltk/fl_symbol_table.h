// The table of symbols that labels can show ("@" and a name).
#pragma once

#include "gui/fltk/Enumerations.h"

typedef void (*Fl_Symbol_Drawer)(Fl_Color);

// Kinds: drawn scaled to its square and rotated; the return arrow, which
// the label drawing draws itself.
enum { FL_SYMBOL_SCALED = 1, FL_SYMBOL_RETURN_ARROW = 3 };

struct Fl_Symbol {
    const char* name = nullptr;  // not copied
    Fl_Symbol_Drawer drawit = nullptr;
    uchar kind = 0;
    uchar used = 0;
};

// Adds or replaces a symbol; 0 once the table is full.
int fl_add_symbol(const char* name, Fl_Symbol_Drawer drawit, int kind);
// The symbol of that name, or null.
const Fl_Symbol* fl_find_symbol(const char* name);

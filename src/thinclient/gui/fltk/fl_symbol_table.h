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

const int FL_SYMBOL_SLOTS = 211;

// Adds or replaces a symbol (the name is kept, not copied); 0 once the
// table holds 106 entries. Every addition counts, a replacement too. The
// standard symbols are registered first, once.
int fl_add_symbol(const char* name, Fl_Symbol_Drawer drawit, int kind);
// The symbol of that name, or null.
const Fl_Symbol* fl_find_symbol(const char* name);
// Registers the 38 standard symbols (fl_symbols.cpp).
void fl_register_standard_symbols();

// The slot a name's probe ends at: its own or the first free one.
int fl_symbol_slot(const char* name);

// The whole table, for tests that fill it and must leave it as it was.
struct Fl_Symbol_Table_State {
    Fl_Symbol slots[FL_SYMBOL_SLOTS];
    int entries = 0;
    bool standard = false;
};
Fl_Symbol_Table_State fl_symbol_table_state();
void fl_symbol_table_restore(const Fl_Symbol_Table_State& state);

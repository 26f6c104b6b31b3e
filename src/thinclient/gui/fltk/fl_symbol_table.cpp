// Symbol table: 211 slots (a prime) probed by a name hash with a step of
// its own, at most 106 entries.
#include "gui/fltk/fl_symbol_table.h"

#include <cstring>

namespace {

const int kSlots = FL_SYMBOL_SLOTS;
const int kMaxEntries = 106;

Fl_Symbol table[kSlots];
int entries = 0;
bool standardRegistered = false;

void ensureStandardSymbols() {
    if (standardRegistered) return;
    standardRegistered = true;
    fl_register_standard_symbols();
}

int slotFor(const char* name) {
    const int len = int(std::strlen(name));
    const signed char* s = reinterpret_cast<const signed char*>(name);
    int h;
    if (len == 0)
        h = 0;
    else if (len == 1)
        h = s[0];
    else if (len == 2)
        h = 31 * s[0] + s[1];
    else
        h = 71 * s[0] + 31 * s[1] + s[2];
    h = ((h % kSlots) + kSlots) % kSlots;
    int d = len == 0 ? 1 : ((((len >= 2 ? 17 * s[0] + s[1] : s[0]) * 3) % kSlots) + kSlots) % kSlots;
    if (d == 0) d = 1;
    for (int tries = 0; tries < kSlots; ++tries) {
        if (!table[h].used || std::strcmp(table[h].name, name) == 0) return h;
        h = (h + d) % kSlots;
    }
    return -1;
}

}  // namespace

int fl_add_symbol(const char* name, Fl_Symbol_Drawer drawit, int kind) {
    ensureStandardSymbols();
    if (!name || entries >= kMaxEntries) return 0;
    const int slot = slotFor(name);
    if (slot < 0) return 0;
    table[slot] = {name, drawit, uchar(kind), 1};
    ++entries;
    return 1;
}

const Fl_Symbol* fl_find_symbol(const char* name) {
    if (!name) return nullptr;
    ensureStandardSymbols();
    const int slot = slotFor(name);
    return slot >= 0 && table[slot].used ? &table[slot] : nullptr;
}

int fl_symbol_slot(const char* name) {
    return name ? slotFor(name) : -1;
}

Fl_Symbol_Table_State fl_symbol_table_state() {
    Fl_Symbol_Table_State state;
    for (int i = 0; i < kSlots; ++i) state.slots[i] = table[i];
    state.entries = entries;
    state.standard = standardRegistered;
    return state;
}

void fl_symbol_table_restore(const Fl_Symbol_Table_State& state) {
    for (int i = 0; i < kSlots; ++i) table[i] = state.slots[i];
    entries = state.entries;
    standardRegistered = state.standard;
}

#include "gui/fltk/fl_case.h"

unsigned fl_tolower(unsigned c) {
    for (const fl_case::Range& r : fl_case::ranges) {
        if (c < r.first) return c;
        if (c <= r.last) {
            const unsigned lower = r.lower[c - r.first];
            return lower ? lower : c;
        }
    }
    return c;
}

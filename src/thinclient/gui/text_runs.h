// Text runs: one line of UTF-8 laid out glyph after glyph on a scaled face.
// The measuring and fitting operations are AggFont's (agg_font.h); the
// drawing ones are the software painter's. Here: the shared line buffer's
// size and the helpers that shorten strings with three dots.
#pragma once

#include "adt/adt_strings.h"

namespace gui {

// The line buffer of text drawing that ellipsis fitting writes into.
constexpr int kTextLineBufferSize = 4096;

// Keeps characters 0 through count (count + 1 characters) and appends
// "..." unless the string has no more than those; returns count.
int truncateUtf8(adt::LongString& text, int count);
// The longest prefix that fits maxWidth in the toolkit's current font; a
// string cut to 4 characters or more ends in "..." instead of its last
// three.
void fitTextToWidth(const adt::LongString& text, adt::LongString& out, double maxWidth);

}  // namespace gui

// Converts binary HVIF icons into Qumo icon descriptions, the text that
// QumoRenderer reads.
#pragma once

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"

// True when the whole icon was read; text then holds the description. On
// false text keeps its old value.
bool hvifToQumo(const adt::MemoryBuffer& data, adt::LongString& text);
inline bool hvifToQumoText(const adt::MemoryBuffer& data, adt::LongString& text) {
    return hvifToQumo(data, text);
}

// Values inside a binary HVIF icon and the text forms the icon converter
// prints for them.
#pragma once

#include <cstdint>

#include "adt/adt_stream.h"
#include "adt/adt_strings.h"

struct IconColor {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;  // 255 is opaque
};

// Each reader is false when the stream ended early; the value may then be
// partly filled.
bool readIconColor(IconColor& color, adt::InputStream& stream, bool withAlpha, bool grey);
bool readIconFloat24(adt::InputStream& stream, float& value);
bool readIconCoord(adt::InputStream& stream, float& value);

// "0x" and R, G, B, A as upper-case hexadecimal pairs.
void writeIconColorText(const IconColor& color, adt::StringBuffer& text);
// "%f" without trailing zeros (and without a bare trailing ".").
void writeIconFloatText(float value, adt::StringBuffer& text);
// "[a, b, c, d, e, f]" from six 24-bit floats; false on a short read, with
// the text written so far left in place.
bool writeIconMatrixText(adt::InputStream& stream, adt::StringBuffer& text);

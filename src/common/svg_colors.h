// Colour and paint values: the CSS colour keywords, #rgb forms, rgb() and
// rgba(), paints that name a gradient with their fallback, and opacities.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "common/svg_syntax.h"

namespace svg {

enum class PaintKind : uint8_t { None, Color, Url, CurrentColor };

struct PaintRef {
    PaintKind kind = PaintKind::None;
    uint32_t color = 0x000000FF;
    adt::LongString url;
    // What a url paint falls back to when its target is missing.
    PaintKind fallbackKind = PaintKind::None;
    uint32_t fallbackColor = 0;
};

// 0xRRGGBBAA of a colour value; false for text that is none.
bool parseColor(StringView value, uint32_t& out);

enum class PaintSyntax : uint8_t { Valid, Invalid, ChainedReference };
// A url paint takes a plain paint (none, currentColor or a colour) as its
// fallback; a fallback that is a reference again would chain them without
// end (a hostile text repeats it tens of thousands of times), so it is an
// error of the text: ChainedReference. out is changed only when Valid.
PaintSyntax parsePaint(StringView value, PaintRef& out);

// A number or a percentage, clamped to 0..1.
bool parseOpacity(StringView value, double& out);

}  // namespace svg

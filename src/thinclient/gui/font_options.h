// The render options of a font description: how its glyphs are rasterised,
// sized and spaced. One block per description; the glyph renderer copies
// the whole block into every scaled face it builds. The configuration files
// set the options by key through the one table in font_options.cpp.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

// Rasterisation, size and spacing of one font description.
struct FontRenderOptions {
    // Turns point sizes into pixels; kept only when at least 72.
    int32_t dpi = 96;
    double glyphVertScale = 1.0;
    // The raster path of the font table checks it.
    double glyphHorzScale = 1.0;
    double gamma = 1.0;
    // Curve flattening of glyph outlines; no configuration key changes it.
    double curveApproximationScale = 4.0;
    // Emboldening (negative thins).
    double weight = 0.0;
    // Slant of synthetic italics.
    double skewing = 0.0;
    double textXScale = 1.0;
    bool autoKerning = true;
    // Multiplies the pixel size of every font of the description.
    double textYScale = 1.0;
    // Extra spacing per glyph, hundredths of a pixel.
    double extraInterval = 0.0;
    // Non-zero: outlines are flipped vertically when they become paths.
    int32_t flipY = 1;
    // 0 normal hinting, 1 light, 2 none.
    int32_t hinting = 1;
    // Glyphs kept as outlines (true) or as ready coverage (false).
    bool outline = true;
    // Line spacing: height x leadingM + leadingA.
    double leadingA = 0.0;
    double leadingM = 1.0;
    // Carried with the options; the built-in tuning clears bit 0x0100.
    uint16_t optionMask = 0xFFFF;
};

// The options that a configuration section may set, one bit each.
enum FontOptionBit : uint32_t {
    OptionDpi = 1u << 0,
    OptionGlyphVertScale = 1u << 1,
    OptionGlyphHorzScale = 1u << 2,
    OptionGamma = 1u << 3,
    OptionWeight = 1u << 4,
    OptionSkewing = 1u << 5,
    OptionTextXScale = 1u << 6,
    OptionAutoKerning = 1u << 7,
    OptionTextYScale = 1u << 8,
    OptionExtraInterval = 1u << 9,
    OptionHinting = 1u << 10,
    OptionOutline = 1u << 11,
    OptionLeadingA = 1u << 12,
    OptionLeadingM = 1u << 13,
};

// A block of options with the bits of those a section has set.
struct FontOptionSet {
    FontRenderOptions options;
    uint32_t setBits = 0;

    // Applies key = value when key is an option key: a value inside the
    // option's bounds is stored and its bit raised; a hinting outside 0..2
    // drops an earlier hinting of the same section. False for other keys.
    bool readKey(const adt::LongString& key, const adt::LongString& value);
    // Writes every set option into target.
    void applyTo(FontRenderOptions& target) const;
};

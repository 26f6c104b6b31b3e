// Font descriptions: every family and style the program can draw, the font
// file that supplies its glyphs, where that file comes from and its render
// options. Descriptions are registered in a fixed order during a run (the
// built-in families, the local "font.ini", the server's "fonts.ini", the
// fonts installed in the system) and are never removed. A request for a
// family and style resolves to a description, synthesizing bold and italic
// from the regular style and noting what was not found.
//
// Style bits: 0x01 bold, 0x02 italic, 0x04 underline, 0x08 strike-through;
// lookups ignore the last two (style AND 0xF3).
//
// Everything here belongs to the UI thread; nothing is locked.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "gui/font_options.h"

namespace FontFileType {

enum StyleBits : uint8_t { Bold = 0x01, Italic = 0x02, Underline = 0x04, StrikeOut = 0x08 };
// The bits a description lookup compares.
constexpr uint8_t kLookupStyleMask = 0xF3;

// One family and style on one font file.
struct Desc {
    uint16_t id = 0;
    // Lower case; with style the lookup key.
    adt::LongString name;
    // As shown to users; set only for system fonts.
    adt::LongString displayName;
    // A bare file name (built-in, local and server fonts) or a full path
    // (system fonts).
    adt::LongString file;
    // From the server's configuration or the system.
    bool external = false;
    uint8_t style = 0;
    FontRenderOptions options;
    // Offered in the font name list (system fonts only).
    bool listed = false;
    // Made from the regular style by resolution.
    bool synthesized = false;
};

// A bitmap font that replaces a family at one exact pixel size.
struct RasterDesc {
    adt::LongString name;
    adt::LongString file;
    uint8_t style = 0;
    double pixelSize = 0;
    int32_t size = 0;
    int32_t index = 0;
    double ascender = 0;
    double descender = 0;
    double leading = 0;
};

// A request that resolution did not satisfy exactly.
struct MissingFont {
    adt::LongString name;  // lower case
    uint8_t style = 0;     // AND 0xF3
};

// The registry: descriptions in registration order, found by {name, style}.
class FontDescriptors {
public:
    // The id the next description gets: the current count, which must
    // still fit 16 bits.
    static uint16_t newId();
    // Copies record into a new description unless {name, style} is taken;
    // null when it is.
    static Desc* add(const Desc& record);
};

// Description 0 once the built-in ones are registered.
extern Desc* defaultFondDesc;

// Lower-cases the name and looks up {name, style AND 0xF3}, then {name, style}.
Desc* findDesc(const adt::LongString& name, uint8_t style);
// Never fails: the exact description, a synthesized variant of the regular
// style, or the built-in family's description of the style.
Desc* resolveDesc(const adt::LongString& name, uint8_t style);
// The first of the leading non-external descriptions whose style equals
// style AND 0xF3; description 0 when there is none.
Desc* defaultDescForStyle(uint8_t style);
// Exact name, style and pixel size.
const RasterDesc* findRasterDesc(const adt::LongString& name, uint8_t style, double pixelSize);
void addRasterDesc(const RasterDesc& desc);

int descCount();
Desc* descAt(int index);
int rasterDescCount();
const RasterDesc& rasterDescAt(int index);

const adt::Array<MissingFont>& missingFonts();
// Lower-cases the name, keeps style AND 0xF3, never twice.
void noteMissing(const adt::LongString& name, uint8_t style);

// The process's current default options: the compiled defaults until a
// default section changes them.
FontRenderOptions& currentDefaults();

// The UTF-8 name lowered letter by letter, whatever the alphabet.
adt::LongString lowerName(const adt::LongString& name);

// Pixel size of a point size: trunc(round(size x dpi / 72) x textYScale x
// pixelScale), with the rounding done in thousandths as integers.
double pixelSizeFor(int64_t size, int32_t dpi, double textYScale, int pixelScale);

// Forgets every description, raster description, missing font and the
// current defaults (tests only: a run never removes descriptions).
void resetForTesting();

}  // namespace FontFileType

// The font table: the toolkit and every widget name a font by its index in
// this one table. An entry stands for a family name, point size and style
// at the current pixel scale; it keeps a copy of its resolved description,
// its metrics and the font file it draws with. A font whose server file is
// still on its way draws with the built-in family and checks again every
// 0.2 seconds until the file has arrived or failed.
//
// A change of the pixel scale rebuilds the table: every index keeps naming
// the same family, size and style. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "gui/font_descriptors.h"
#include "gui/paint/paint_font.h"

class FontFile;

// The key of a table font.
struct FontHandle {
    // As requested.
    adt::LongString name;
    // Point size; 0 for a font of an explicit pixel size.
    int32_t size = 0;
    uint8_t style = 0;
    double pixelSize = 0;

    // Names compare ignoring letter case.
    bool operator==(const FontHandle& other) const;
    uint32_t hash() const;
};

// One entry of the font table.
class TableFont final : public Font {
public:
    // Resolves the description and finds the file; throws the glyph
    // renderer's error when no face can be made.
    explicit TableFont(const FontHandle& handle);
    ~TableFont() override;

    static uint32_t keyHash(const FontHandle& handle) { return handle.hash(); }
    bool hasKey(const FontHandle& handle) const { return _handle == handle; }
    uint32_t hashCode() const override { return _handle.hash(); }

    SDL_Surface* renderText(const char* text, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int mode, double scale,
                            bool preferScalable, int limit, int flags) override;
    int textWidth(const char* text, int length, double factor) override;
    double textWidthShaped(const char* text, int length) override;

    // Finds the file again while it is missing or a substitute.
    void check();
    void computeMetrics();
    // The font cannot show some character of the text.
    bool hasMissingGlyphs(const char* text, int length);
    // Width of a piece of a longer text; the pen (hundredths on scalable
    // faces) goes on from piece to piece unless restart.
    double advanceText(const char* text, int length, double& end, double& pen, bool restart);

    const FontHandle& handle() const { return _handle; }
    const FontFileType::Desc& desc() const { return _desc; }
    FontFile* file() const { return _file; }
    bool loading() const { return _loading; }

    // The table ---------------------------------------------------------------

    // The index of the font for name, point size and style; loading tells
    // that it draws with a substitute for now. Throws when no face can be
    // made (nothing is added then).
    static int obtain(const adt::LongString& name, int size, int style, bool& loading);
    static int obtainIndex(const adt::LongString& name, int size, int style);
    // The font of a complete handle (an explicit pixel size: size 0).
    static TableFont* obtainHandle(const FontHandle& handle);
    // The font at the pixel size of a point size.
    static TableFont* obtainScaled(const adt::LongString& name, int size, int style);
    // The font at index (past the end: font 0), checked.
    static TableFont* fromIndex(int index);
    // The index of another size and style of the font at index.
    static int variant(int index, int size, int style, bool& loading);
    // Makes the font current through the toolkit's font operation.
    static void select(int index);
    static int selectVariant(int index, int size, int style, bool* loading = nullptr);
    // true: every font is made again at the current pixel scale, in table
    // order (indices are kept); false: every font finds its file again.
    static void rebuildTable(bool rebuild);
    static int count();
    // The timeout that re-checks a loading font.
    static void recheck(void* font);

    // Empties the table (tests only).
    static void clearForTesting();

private:
    FontHandle _handle;
    FontFileType::Desc _desc;
    FontFile* _file = nullptr;
    bool _loading = false;
};

namespace gui {

// The toolkit's start: the font base folder (the folder that holds
// "settings"), the font configuration, the table installed as the
// toolkit's, and "system" at the normal size made current.
void startFonts(const adt::LongString& baseFolder);
// The font subsystem's part of the GUI start: the toolkit's font start
// loads the configuration from baseFolder and installs the table
// (startFonts), and a change of the pixel scale rebuilds every font at the
// new scale (FontFileCache::resetForScale).
void installFonts(const adt::LongString& baseFolder);
// The table the toolkit draws with once startFonts has run.
FontTable* fontTable();
// A new pixel scale: the fonts are rebuilt at it and the current font is
// selected again.
void changePixelScale(int scale);
// Errors of fonts met while painting are shown once each, not every frame.
void resetDeferredFontErrors();

}  // namespace gui

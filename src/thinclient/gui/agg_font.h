// The glyph renderer: outline font files (anything FreeType reads) opened
// once per process, each with its scaled faces, one per pixel size, style
// and font description, and each scaled face with the glyphs it has
// prepared, once for unscaled text and once per extra text scale. Nothing
// is evicted; everything lives until the program ends.
//
// Every face is sized at its nominal height but at 100 times its nominal
// width: the hinter then works vertically only, advances come out in
// hundredths of a pixel, and outlines are scaled back by 1/100 when they
// are rasterised. Text runs keep their pen in the same hundredths.
//
// All scaled faces of a file share one FreeType face, so every operation
// sets its size first (applySize). UI thread only.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_hash.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/font_options.h"

namespace gui {

class AggFontFile;

// One prepared glyph. Boxes and advances are those of the face at scale 1:
// x in hundredths of a pixel, y in pixels with y up.
class GlyphCache : public adt::HashListItem {
public:
    explicit GlyphCache(uint16_t code) : code(code) {}

    static uint32_t keyHash(uint16_t c) { return c; }
    bool hasKey(uint16_t c) const { return code == c; }
    uint32_t hashCode() const override { return code; }
    bool isCoverage() const { return coverage; }

    uint16_t code;
    // 0: the face's missing-character glyph.
    int32_t glyphIndex = 0;
    // Outline form: points (int32 x, y); coverage form: AGG's serialized
    // anti-aliased scanlines. Empty when the glyph failed to prepare.
    adt::MemoryBuffer data;
    bool coverage = false;
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    double advance = 0;
    // The face's ascender minus y2.
    double topOffset = 0;
    // Outline form: 1 fills clockwise (TrueType), 2 counter-clockwise
    // (PostScript), 0 unknown.
    int32_t orientation = 0;

    // Outline form drawn straight: the outline rasterised once per
    // sub-pixel phase of its position (1/16 pixel steps in x and y) and
    // kept as serialized coverage, so that text drawn again blends spans
    // instead of rasterising. Decorations are not part of it.
    struct PhaseCoverage {
        uint16_t phase = 0;  // x phase + 16 * y phase
        adt::MemoryBuffer data;
    };
    mutable adt::Array<PhaseCoverage> phases;
};

using GlyphList = adt::HashList<GlyphCache>;

// The glyphs of one scaled face at one text scale other than 1.
class ScalableGlyphEntry : public adt::RcObject {
public:
    explicit ScalableGlyphEntry(double scale) : scale(scale), glyphs(new GlyphList) {}
    double scale;
    adt::UniquePtr<GlyphList> glyphs;
};

struct ScalableGlyphEntryTraits {
    using ItemType = adt::OwnedPtr<ScalableGlyphEntry>;
    using KeyType = double;
    static uint32_t Hash(double scale) { return adt::HashDouble(scale); }
    static double GetKey(const ItemType& entry) { return entry->scale; }
    // Bit for bit.
    static bool Equal(double a, double b);
};

// The key of a scaled face.
struct AggFontSize {
    double height = 0;
    // Equal to the height when the caller gives 0.
    double width = 0;
    int16_t style = 0;
    int16_t id = 0;

    bool operator==(const AggFontSize& o) const {
        return id == o.id && height == o.height && width == o.width && style == o.style;
    }
    // The file-name hash over the four fields' bytes (little-endian) and
    // four zero bytes.
    uint32_t hash() const;
};

// A face of one file at one size, style and description.
class AggFont : public adt::HashListItem {
public:
    AggFont(AggFontFile& file, const FontRenderOptions& options, const AggFontSize& key);
    ~AggFont() override;

    static uint32_t keyHash(const AggFontSize& k) { return k.hash(); }
    bool hasKey(const AggFontSize& k) const { return key == k; }
    uint32_t hashCode() const override { return key.hash(); }

    // Sets the shared face to this face's size.
    void applySize();
    // The prepared glyph for code at a text scale, made now when missing;
    // the kerning pair moves on to it.
    GlyphCache* glyph(double scale, uint16_t code);
    // Forgets the scale-1 glyphs (the pixel scale changed).
    void resetGlyphs();
    // Some character of the run maps to no glyph.
    bool hasMissingGlyphs(const char* text, int length);
    void clearKerningPair() { previousGlyph = lastGlyph = nullptr; }
    bool isFixedWidth() const { return face && FT_IS_FIXED_WIDTH(face); }
    AggFontFile& file() const { return *_file; }

    // Text runs (text_runs.cpp) -------------------------------------------------

    // Width and height in pixels; mode 1 starts at the first glyph's ink.
    void measureText(const char* text, int length, int mode, double scale, double& width, double& height);
    void measureTextRounded(const char* text, int length, int mode, double scale, int& width, int& height);
    // Measures a piece of a longer text, continuing the pen (hundredths)
    // unless restart; returns the piece's width in pixels.
    double advanceText(const char* text, int length, double& total, double& pen, bool restart);
    // Cuts the line in buffer (kTextLineBufferSize bytes) to fit maxWidth
    // pixels, ending it with "…"; true when it cut.
    bool fitWithEllipsis(char* buffer, int& length, double maxWidth);
    // Kerning of the current pair added to the pen and vertical offset.
    void addKerning(double& pen, double& dy);
    // Extra width of slanted text, hundredths.
    double overhang() const;

    FontRenderOptions options;
    // The file's face; not owned.
    FT_Face face = nullptr;
    AggFontSize key;
    // 26.6 units.
    double requestedHeight = 0;
    double requestedWidth = 0;
    adt::AutoPtr<GlyphList> glyphs;
    adt::HashTable<ScalableGlyphEntryTraits, 4> scaledGlyphs{31, 83};
    GlyphCache* previousGlyph = nullptr;
    GlyphCache* lastGlyph = nullptr;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t height = 0;
    double lineHeight = 0;
    double ascender = 0;
    double descender = 0;
    double adjustedLineHeight = 0;
    double internalLeading = 0;
    double lineGap = 0;
    double underlinePosition = 0;
    double underlineThickness = 0;
    double extraBoldAdvance = 0;
    double boldWidthFactor = 1.0;
    FT_Int32 loadFlags = FT_LOAD_DEFAULT;
    uint32_t style = 0;
    uint32_t descId = 0;

private:
    // A bold style on a face that is not bold itself.
    bool synthesizedBold() const;
    void computeMetrics();
    void prepare(GlyphCache& glyph, double scale);

    AggFontFile* _file;
};

// One font file: its FreeType face and its scaled faces.
class AggFontFile : public adt::HashListItem {
public:
    // Reads the file from disk when content is null; otherwise FreeType
    // reads content, which must outlive the file. Throws "Error loading font
    // file:" and the name when the bytes cannot be had or FreeType rejects
    // them.
    AggFontFile(const adt::LongString& name, const adt::MemoryBuffer* content);
    ~AggFontFile() override;

    static uint32_t keyHash(const adt::StringView& name);
    bool hasKey(const adt::StringView& other) const { return adt::StringView(name) == other; }
    uint32_t hashCode() const override { return keyHash(name); }

    FT_Face face = nullptr;
    adt::MemoryBuffer bytes;
    adt::LongString name;
    adt::HashList<AggFont> scaledFaces;
    // The scaled face whose size the FreeType face has now.
    AggFont* sizedFor = nullptr;
};

// The process's font files by name.
class AggFontFileList {
public:
    // The list, made at start-up (first use) and freed at exit.
    static AggFontFileList& instance();

    // The scaled face of file name at height x width (width 0: the height),
    // style and description id; file and face are made when missing.
    AggFont* getFont(const FontRenderOptions& options, const adt::LongString& name,
                     const adt::MemoryBuffer* content, int id, int style, double height, double width);
    // Every scaled face of every file.
    template <class F>
    void forEachFont(F&& f) {
        _files.forEach([&](AggFontFile* file) { file->scaledFaces.forEach(f); });
    }
    int fileCount() const { return _files.Count(); }
    // Forgets the files whose bytes belong to their callers, with their
    // faces (tests only: those bytes go with the loaders a test drops).
    void dropBorrowedFilesForTesting();

private:
    adt::HashList<AggFontFile> _files;
};

// FreeType, started on first use and kept for the process.
FT_Library freeTypeLibrary();

}  // namespace gui

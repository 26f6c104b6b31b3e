// Raster fonts: bitmap fonts (Windows ".fon" and ".fnt" files, read by
// FreeType) that a configuration puts in place of a family's scalable face
// at one exact pixel size, at pixel scale 1 only. Text is converted from
// UTF-8 to Windows-1251 bytes before glyphs are looked up; a character
// outside that code page is a question mark. UI thread only.
#pragma once

#include <SDL2/SDL.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

#include "adt/adt_hash.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"

namespace gui {

// The key of a raster font in its file: style and point size (low byte).
struct RasterFontSize {
    uint8_t style = 0;
    uint8_t size = 0;
    bool operator==(const RasterFontSize& o) const { return style == o.style && size == o.size; }
    // h = (h rotated left by 3) XOR byte, over style then size.
    uint32_t hash() const;
};

// One style of a raster font file.
class RasterFont : public adt::HashListItem {
public:
    RasterFont(FT_Face face, int style, int size, double ascender, double descender, double leading);

    static uint32_t keyHash(const RasterFontSize& k) { return k.hash(); }
    bool hasKey(const RasterFontSize& k) const { return key == k; }
    uint32_t hashCode() const override { return key.hash(); }

    // Adds the text's width and height in pixels.
    void measure(const char* text, int length, int& width, int& height);
    // Cuts the UTF-8 line in buffer (kTextLineBufferSize bytes, length
    // bytes used) to fit maxWidth, ending it with "…"; true when it cut.
    bool fitEllipsis(char* buffer, int& length, double maxWidth);
    // Draws the text with the top-left corner of its first cell at (x, y).
    void draw(SDL_Surface* target, double x, double y, const char* text, int length, uint8_t r, uint8_t g,
              uint8_t b, uint8_t a);
    // Blends one glyph bitmap in the colour with its top-left corner at
    // (x, y); bold smears set pixels one to the right.
    static void blitGlyph(const FT_Bitmap& bitmap, bool bold, SDL_Color colour, SDL_Surface* target, int x, int y);

    // Whether the face can map characters at all: a character map is
    // selected, or one of its maps could be.
    bool hasCharacterMap() const;

    // The file's face; not owned.
    FT_Face face;
    // 0x01 bold, 0x04 underline and 0x08 strike-through are honoured.
    int32_t style;
    int32_t size;
    RasterFontSize key;
    double cellHeight = 0;
    // One larger for bold.
    double cellWidth = 0;
    double ascender;
    double descender;
    double leading;

private:
    // The glyph of a Windows-1251 byte loaded and rendered in the face's
    // slot; false when the byte maps to no usable glyph.
    bool loadGlyph(unsigned char c);
    // Advance in whole pixels of the glyph in the slot, bold included.
    int advanceOfLoaded() const;
};

// One raster font file opened for one point size.
class RasterFontFile : public adt::HashListItem {
public:
    // Throws "Error loading raster font file:" and the name when FreeType
    // does not open the bytes.
    RasterFontFile(const adt::LongString& name, const adt::MemoryBuffer& content, int size, int faceIndex);
    ~RasterFontFile() override;

    static uint32_t keyHash(const adt::StringView& name);
    bool hasKey(const adt::StringView& other) const { return adt::StringView(name) == other; }
    uint32_t hashCode() const override { return keyHash(name); }

    // The font of this style, made when missing.
    RasterFont* font(int style, double ascender, double descender, double leading);

    FT_Face face = nullptr;
    adt::LongString name;
    int32_t size;
    adt::HashList<RasterFont> fonts;

private:
    // FreeType reads the face from here for as long as it lives.
    adt::MemoryBuffer _bytes;
};

// The process's raster font files.
class RasterFontFileList {
public:
    static RasterFontFileList& instance();
    // The file of that name when the first one found has this point size;
    // otherwise a new one.
    RasterFontFile* load(const adt::LongString& name, const adt::MemoryBuffer& content, int size, int faceIndex);
    int fileCount() const { return _files.Count(); }

private:
    adt::HashList<RasterFontFile> _files;
};

}  // namespace gui

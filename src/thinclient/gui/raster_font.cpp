#include "gui/raster_font.h"

#include <cmath>
#include <cstring>

#include FT_BITMAP_H

#include "adt/adt_conv.h"
#include "adt/adt_exception.h"
#include "adt/adt_ptr.h"
#include "gui/agg_font.h"
#include "gui/text_runs.h"

namespace gui {

namespace {

uint32_t rotl3(uint32_t h) {
    return (h << 3) | (h >> 29);
}

// Selects the first character map with entries when none is selected.
void selectCharacterMap(FT_Face face) {
    if (face->charmap) return;
    for (int i = 0; i < face->num_charmaps; ++i) {
        if (face->charmaps[i] && FT_Set_Charmap(face, face->charmaps[i]) == 0) return;
    }
}

adt::LongString toAnsi(const char* text, int length) {
    if (!text || length <= 0) return adt::LongString();
    return adt::Utf8ToAnsiLongString(adt::StringView(text, length));
}

// Bytes of a UTF-8 character by its lead byte, the old six-byte forms
// included; a stray continuation byte is one byte.
int leadLength(uint8_t b) {
    if (b < 0xC0) return 1;
    if (b < 0xE0) return 2;
    if (b < 0xF0) return 3;
    if (b < 0xF8) return 4;
    if (b < 0xFC) return 5;
    return 6;
}

}  // namespace

uint32_t RasterFontSize::hash() const {
    uint32_t h = 0;
    h = rotl3(h) ^ style;
    h = rotl3(h) ^ size;
    return h;
}

// RasterFont ---------------------------------------------------------------------

RasterFont::RasterFont(FT_Face face, int style, int size, double ascender, double descender, double leading)
    : face(face), style(style), size(size), ascender(ascender), descender(descender), leading(leading) {
    key.style = uint8_t(style);
    key.size = uint8_t(size);
    if (face->num_fixed_sizes > 0) {
        cellHeight = face->available_sizes[0].height;
        cellWidth = face->available_sizes[0].width;
    }
    if (style & 0x01) cellWidth += 1;
}

bool RasterFont::hasCharacterMap() const {
    if (face->charmap) return true;
    for (int i = 0; i < face->num_charmaps; ++i)
        if (face->charmaps[i]) return true;
    return false;
}

bool RasterFont::loadGlyph(unsigned char c) {
    selectCharacterMap(face);
    const FT_UInt index = FT_Get_Char_Index(face, c);
    if (index == 0 || FT_Long(index) >= face->num_glyphs) return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
    return FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
}

int RasterFont::advanceOfLoaded() const {
    const FT_Pos x = face->glyph->advance.x;
    return int(x >> 6) + ((style & 0x01) && x >= 64 ? 1 : 0);
}

void RasterFont::measure(const char* text, int length, int& width, int& height) {
    const adt::LongString ansi = toAnsi(text, length);
    bool haveHeight = false;
    for (int i = 0; i < ansi.Length(); ++i) {
        if (!loadGlyph(static_cast<unsigned char>(ansi.c_str()[i]))) continue;
        width += advanceOfLoaded();
        if (!haveHeight && face->glyph->bitmap.rows > 0) {
            height += int(face->glyph->bitmap.rows);
            haveHeight = true;
        }
    }
}

bool RasterFont::fitEllipsis(char* buffer, int& length, double maxWidth) {
    auto* start = reinterpret_cast<uint8_t*>(buffer);
    uint8_t* p = start;
    uint8_t* lastFit = nullptr;
    int remaining = length;
    double width = 0;
    while (remaining > 0 && *p != 0) {
        const bool stray = (*p & 0xC0) == 0x80;
        // A lead byte never carries the walk past the text's length.
        int n = leadLength(*p);
        if (n > remaining) n = remaining;
        if (!stray) {
            char c = '?';
            adt::DecodeUtf8ToAnsi(reinterpret_cast<const char*>(p), n, &c, 1);
            const int advance = loadGlyph(static_cast<unsigned char>(c)) ? advanceOfLoaded() : 0;
            width += advance;
            if (width > maxWidth) {
                if (!lastFit || lastFit == start || (lastFit - start) + 3 > kTextLineBufferSize) return false;
                std::memcpy(lastFit, "\xE2\x80\xA6", 3);
                length = int(lastFit - start) + 3;
                return true;
            }
            if (advance > 0) lastFit = p;
        }
        p += n;
        remaining -= n;
    }
    return false;
}

void RasterFont::draw(SDL_Surface* target, double x, double y, const char* text, int length, uint8_t r,
                      uint8_t g, uint8_t b, uint8_t a) {
    const adt::LongString ansi = toAnsi(text, length);
    int penX = int(x), penY = int(y);
    const bool bold = (style & 0x01) != 0;
    const SDL_Color colour = {r, g, b, a};
    for (int i = 0; i < ansi.Length(); ++i) {
        if (!loadGlyph(static_cast<unsigned char>(ansi.c_str()[i]))) continue;
        blitGlyph(face->glyph->bitmap, bold, colour, target, penX, penY);
        penX += advanceOfLoaded();
        penY += int(face->glyph->advance.y >> 6);
    }
    const Uint32 pixel = SDL_MapRGBA(target->format, r, g, b, a);
    auto line = [&](double top) {
        SDL_Rect rect = {int(std::lround(x)), int(std::lround(top)), int(std::lround(penX - x)), 1};
        SDL_FillRect(target, &rect, pixel);
    };
    if (style & 0x04) line(y + leading - 1);
    if (style & 0x08) line(leading * 0.5 + y);
}

void RasterFont::blitGlyph(const FT_Bitmap& bitmap, bool bold, SDL_Color colour, SDL_Surface* target, int x,
                           int y) {
    FT_Bitmap gray;
    FT_Bitmap_Init(&gray);
    if (FT_Bitmap_Convert(freeTypeLibrary(), &bitmap, &gray, 1) != 0) return;
    const int extra = bold ? 1 : 0;
    const int w = int(gray.width) + extra, h = int(gray.rows);
    if (w > 0 && h > 0) {
        adt::MemoryBuffer pixels;
        pixels.SetSize(uint32_t(w) * uint32_t(h) * 4);
        pixels.ZeroFill();
        for (int row = 0; row < h; ++row) {
            const uint8_t* src = gray.buffer + size_t(row) * size_t(gray.pitch < 0 ? -gray.pitch : gray.pitch);
            uint8_t* dst = pixels.Data() + size_t(row) * size_t(w) * 4;
            for (int i = 0; i < int(gray.width); ++i) {
                uint8_t* px = dst + size_t(i + extra) * 4;
                if (src[i]) {
                    px[0] = colour.r, px[1] = colour.g, px[2] = colour.b, px[3] = colour.a;
                    if (extra && i > 0) {
                        uint8_t* left = dst + size_t(i) * 4;
                        left[0] = colour.r, left[1] = colour.g, left[2] = colour.b, left[3] = colour.a;
                    }
                } else if (px[3] == 0) {
                    px[0] = colour.r, px[1] = colour.g, px[2] = colour.b;
                }
            }
        }
        if (SDL_Surface* glyph = SDL_CreateRGBSurfaceFrom(pixels.Data(), w, h, 32, w * 4, 0x000000FF, 0x0000FF00,
                                                           0x00FF0000, 0xFF000000)) {
            SDL_SetSurfaceBlendMode(glyph, SDL_BLENDMODE_BLEND);
            SDL_Rect at = {x, y, w, h};
            SDL_BlitSurface(glyph, nullptr, target, &at);
            SDL_FreeSurface(glyph);
        }
    }
    FT_Bitmap_Done(freeTypeLibrary(), &gray);
}

// RasterFontFile -----------------------------------------------------------------

uint32_t RasterFontFile::keyHash(const adt::StringView& name) {
    uint32_t h = 0;
    for (int i = 0; i < name.Length(); ++i) h = static_cast<unsigned char>(name[i]) ^ rotl3(h);
    return h;
}

RasterFontFile::RasterFontFile(const adt::LongString& name, const adt::MemoryBuffer& content, int size,
                               int faceIndex)
    : name(name), size(size) {
    _bytes.Assign(content.Data(), content.Size());
    if (_bytes.Size() == 0 ||
        FT_New_Memory_Face(freeTypeLibrary(), _bytes.Data(), FT_Long(_bytes.Size()), faceIndex, &face) != 0) {
        face = nullptr;
        adt::StringBuffer text;
        text.Append("Error loading raster font file:").Append(name);
        throw adt::Exception(text.c_str());
    }
}

RasterFontFile::~RasterFontFile() {
    fonts.DeleteItems();
    if (face) FT_Done_Face(face);
}

RasterFont* RasterFontFile::font(int style, double ascender, double descender, double leading) {
    RasterFontSize key;
    key.style = uint8_t(style);
    key.size = uint8_t(size);
    RasterFont* f = fonts.FindKey(key);
    if (!f) {
        f = new RasterFont(face, style, size, ascender, descender, leading);
        fonts.Add(f);
    }
    return f;
}

// RasterFontFileList ---------------------------------------------------------------

RasterFontFileList& RasterFontFileList::instance() {
    freeTypeLibrary();  // made first, so that it outlives the list
    static adt::AutoPtr<RasterFontFileList> list(new RasterFontFileList);
    ADT_ASSERT_TEXT(list.get(), "m_ptr");
    return *list.get();
}

RasterFontFile* RasterFontFileList::load(const adt::LongString& name, const adt::MemoryBuffer& content, int size,
                                         int faceIndex) {
    RasterFontFile* file = _files.FindKey(adt::StringView(name));
    if (file && file->size == size) return file;
    file = new RasterFontFile(name, content, size, faceIndex);
    _files.Add(file);
    return file;
}

}  // namespace gui

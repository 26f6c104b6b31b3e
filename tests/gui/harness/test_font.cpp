#include "harness/test_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <strings.h>

#include "gui/fltk/Fl.h"

namespace guitest {

namespace {

const char kRegularFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kBoldFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l)) throw std::runtime_error("FreeType does not start");
        return l;
    }();
    return lib;
}

// One UTF-8 character; a bad byte stands for itself.
uint32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    uint32_t c = *p++;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c < 0x80 || !extra || end - p < extra) return c;
    uint32_t v = c & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) return c;
        v = (v << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return v;
}

}  // namespace

struct TestFont::Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

TestFont::TestFont(int index, const char* name, int size, double pixelSize, int style, bool placeholder)
    : _face(std::make_unique<Face>()), _nameCopy(name), _explicitPixels(pixelSize > 0) {
    _index = index;
    _name = _nameCopy.c_str();
    _size = size;
    _pixelSize = pixelSize;
    _style = style;
    _systemPlaceholder = placeholder;
    if (FT_New_Face(library(), style & FontStyleBold ? kBoldFile : kRegularFile, 0, &_face->face))
        throw std::runtime_error("DejaVu Sans is missing (fonts-dejavu-core)");
    rescale();
}

TestFont::~TestFont() = default;

void TestFont::rescale() {
    if (!_explicitPixels) _pixelSize = double(_size * Fl::pixel_scale);
    FT_Set_Pixel_Sizes(_face->face, 0, FT_UInt(std::lround(_pixelSize)));
    const FT_Size_Metrics& m = _face->face->size->metrics;
    _ascent = int(m.ascender >> 6);
    _descent = int(std::lround(-m.descender / 64.0));
    _height = int(m.height >> 6);
    if (_ascent + _descent > _height) _height = _ascent + _descent;
}

int TestFont::textWidth(const char* text, int length, double factor) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + length;
    long advance = 0;
    while (p < end) {
        uint32_t c = nextCodePoint(p, end);
        if (FT_Load_Char(_face->face, c, FT_LOAD_DEFAULT) == 0) advance += _face->face->glyph->advance.x;
    }
    return int(std::lround(advance * factor / 64.0));
}

double TestFont::textWidthShaped(const char* text, int length) {
    return textWidth(text, length, 1.0);
}

SDL_Surface* TestFont::renderText(const char* text, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int, double scale,
                                  bool, int, int) {
    ++_renders;
    const int length = int(std::strlen(text));
    const int width = std::max(1, textWidth(text, length, 1.0));
    const int height = std::max(1, _ascent + _descent);
    SDL_Surface* s = SDL_CreateRGBSurface(0, width, height, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, 0);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + length;
    long pen = 0;
    while (p < end) {
        uint32_t c = nextCodePoint(p, end);
        if (FT_Load_Char(_face->face, c, FT_LOAD_RENDER)) continue;
        FT_GlyphSlot glyph = _face->face->glyph;
        const FT_Bitmap& bm = glyph->bitmap;
        const int ox = int(pen >> 6) + glyph->bitmap_left, oy = _ascent - glyph->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            const int y = oy + int(row);
            if (y < 0 || y >= height) continue;
            auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch));
            for (unsigned col = 0; col < bm.width; ++col) {
                const int x = ox + int(col);
                if (x < 0 || x >= width) continue;
                const uint32_t coverage = bm.buffer[row * unsigned(bm.pitch) + col];
                const uint32_t alpha = coverage * a / 255;
                if (alpha > (line[x] >> 24))
                    line[x] = (alpha << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
            }
        }
        pen += glyph->advance.x;
    }
    (void)scale;
    return s;
}

TestFontTable& TestFontTable::instance() {
    static TestFontTable table;
    return table;
}

TestFontTable::TestFontTable() {
    _fonts.push_back(std::make_unique<TestFont>(0, "system", 14, 0, 0, true));
    _fonts.push_back(std::make_unique<TestFont>(1, "DejaVu Sans", 14, 0, 0, false));
    _fonts.push_back(std::make_unique<TestFont>(2, "DejaVu Sans", 14, 0, FontStyleBold, false));
}

Font* TestFontTable::fromIndex(int index) {
    return index >= 0 && index < int(_fonts.size()) ? _fonts[size_t(index)].get() : _fonts[0].get();
}

Font* TestFontTable::find(const char* name, int size, double pixelSize, int style, bool explicitPixels) {
    // "system" is DejaVu Sans here.
    const char* family = strcasecmp(name, "system") == 0 ? "DejaVu Sans" : name;
    for (auto& f : _fonts) {
        if (f->isSystemPlaceholder() || strcasecmp(f->name(), family) != 0 || f->style() != style) continue;
        if (explicitPixels ? f->pixelSize() == pixelSize : f->size() == size) return f.get();
    }
    _fonts.push_back(
        std::make_unique<TestFont>(int(_fonts.size()), family, size, explicitPixels ? pixelSize : 0, style, false));
    return _fonts.back().get();
}

Font* TestFontTable::obtain(const char* name, int size, int style) {
    return find(name, size, 0, style, false);
}

Font* TestFontTable::obtainPixels(const char* name, double pixelSize, int style) {
    return find(name, int(pixelSize), pixelSize, style, true);
}

void TestFontTable::rescaleAll() {
    for (auto& f : _fonts) f->rescale();
}

}  // namespace guitest

// The font the toolkit draws text with: one entry of the font table, its
// metrics and its text services. The font subsystem implements it and
// installs its table; the toolkit only calls through this interface.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

#include "adt/adt_assert.h"
#include "adt/adt_hash.h"

class FontTable;

// Style bits of a font description.
enum FontStyle : int { FontStyleBold = 1, FontStyleItalic = 2 };

// One font of the font table: a family at one size and style at the current
// pixel scale. Its address is its identity (text caches key on it).
class Font : public adt::HashListItem {
public:
    ~Font() override = default;

    int index() const { return _index; }
    // Family name as requested ("system" for the system font).
    const char* name() const { return _name; }
    // Point size as requested; pixelSize() is what it is drawn at.
    int size() const { return _size; }
    double pixelSize() const { return _pixelSize; }
    int style() const { return _style; }
    // Metrics in device pixels.
    int ascent() const { return _ascent; }
    int descent() const { return _descent; }
    int height() const { return _height; }
    // The table entry stands for "the system font": callers resolve it
    // through obtain("system", ...).
    bool isSystemPlaceholder() const { return _systemPlaceholder; }

    // The run rendered into a new 32-bit surface (masks R 0x00FF0000,
    // G 0x0000FF00, B 0x000000FF, A 0xFF000000) that the caller owns, or null.
    // mode and scale go to the face's measuring and drawing; preferScalable
    // picks the scalable face over a raster one; limit caps the surface at
    // limit times the largest display dimension; flags go to the drawing.
    virtual SDL_Surface* renderText(const char* text, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int mode,
                                    double scale, bool preferScalable, int limit, int flags) = 0;
    // Width in pixels of length bytes at the size factor.
    virtual int textWidth(const char* text, int length, double factor) = 0;
    // Width in pixels through the face's shaper where it has one.
    virtual double textWidthShaped(const char* text, int length) = 0;

    // The table entry at index (loaded on demand; past the end: entry 0).
    static Font* fromIndex(int index);
    // The font for a description (point size), another size or style of a
    // face included.
    static Font* obtain(const char* name, int size, int style);
    // The font of a face at an explicit size in device pixels.
    static Font* obtainPixels(const char* name, double pixelSize, int style);

    // The table the three calls above go to.
    static FontTable* table() { return _table; }
    static void installTable(FontTable* table) { _table = table; }

protected:
    int _index = 0;
    const char* _name = "";
    int _size = 0;
    double _pixelSize = 0;
    int _style = 0;
    int _ascent = 0;
    int _descent = 0;
    int _height = 0;
    bool _systemPlaceholder = false;

private:
    static inline FontTable* _table = nullptr;
};

// The font table as the toolkit sees it; the font subsystem installs one.
class FontTable {
public:
    virtual ~FontTable() = default;
    virtual Font* fromIndex(int index) = 0;
    virtual Font* obtain(const char* name, int size, int style) = 0;
    virtual Font* obtainPixels(const char* name, double pixelSize, int style) = 0;
};

inline Font* Font::fromIndex(int index) {
    ADT_ASSERT_TEXT(_table, "font table installed");
    return _table->fromIndex(index);
}
inline Font* Font::obtain(const char* name, int size, int style) {
    ADT_ASSERT_TEXT(_table, "font table installed");
    return _table->obtain(name, size, style);
}
inline Font* Font::obtainPixels(const char* name, double pixelSize, int style) {
    ADT_ASSERT_TEXT(_table, "font table installed");
    return _table->obtainPixels(name, pixelSize, style);
}

// The key of a rendered text run: its bytes, its font and its colour.
#pragma once

#include <cstdint>
#include <cstring>

#include "adt/adt_hash.h"
#include "adt/adt_strings.h"

class Font;

// A text run as the text caches find it again. Fonts compare by identity.
class FontCacheItem : public adt::HashListItem {
public:
    FontCacheItem() = default;
    FontCacheItem(adt::LongString text, Font* font, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
        : _text(static_cast<adt::LongString&&>(text)), _font(font) {
        const uint8_t bytes[4] = {r, g, b, a};
        std::memcpy(&_colour, bytes, sizeof _colour);
    }
    FontCacheItem(const FontCacheItem& other)
        : adt::HashListItem(), _text(other._text), _font(other._font), _colour(other._colour) {}
    FontCacheItem& operator=(const FontCacheItem&) = delete;

    const adt::LongString& text() const { return _text; }
    Font* font() const { return _font; }
    // R, G, B, A in memory order.
    uint32_t colour() const { return _colour; }
    uint8_t channel(int i) const { return reinterpret_cast<const uint8_t*>(&_colour)[i]; }

    static uint32_t rotl3(uint32_t v) { return (v << 3) | (v >> 29); }
    // Text, colour and font folded by three-bit rotations.
    uint32_t baseHash() const {
        uint32_t t = 0;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(_text.c_str());
        for (int i = 0, n = _text.Length(); i < n; ++i) t = rotl3(t) ^ p[i];
        t = rotl3(t);
        uint32_t h = t ^ _colour;
        auto font = reinterpret_cast<uintptr_t>(_font);
        return rotl3(h) ^ static_cast<uint32_t>(font ^ (font >> 32));
    }
    uint32_t hashCode() const override { return baseHash(); }
    bool sameRun(const FontCacheItem& other) const {
        return _font == other._font && _colour == other._colour && _text.Length() == other._text.Length() &&
               std::memcmp(_text.c_str(), other._text.c_str(), size_t(_text.Length())) == 0;
    }

private:
    adt::LongString _text;
    Font* _font = nullptr;
    uint32_t _colour = 0;
};

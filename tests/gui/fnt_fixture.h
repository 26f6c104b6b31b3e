// A tiny Windows raster font (FNT version 2.0) written byte by byte, for
// FreeType's Windows font driver: characters 0x20 to 0xFF of Windows-1251,
// 8 pixels high. Every glyph is a box of its width; '?' is 3 pixels wide,
// "Ж" (0xC6) 8, and everything else 5.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fonttest {

constexpr int kFntHeight = 8;
constexpr int kFntAscent = 7;
constexpr uint8_t kFntFirst = 0x20;
constexpr uint8_t kFntLast = 0xFF;

inline int fntWidthOf(uint8_t c) {
    return c == '?' ? 3 : c == 0xC6 ? 8 : 5;
}

inline std::vector<uint8_t> makeFnt(int points = 8) {
    std::vector<uint8_t> f;
    auto u8 = [&](unsigned v) { f.push_back(uint8_t(v)); };
    auto u16 = [&](unsigned v) {
        u8(v & 0xFF);
        u8(v >> 8);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const int count = kFntLast - kFntFirst + 1;
    const size_t headerSize = 118;
    const size_t tableSize = size_t(count + 1) * 4;  // one entry past the last character
    const size_t bitsOffset = headerSize + tableSize;
    // Glyph bits: column strips of 8 pixels, each strip kFntHeight bytes.
    std::vector<uint8_t> bits;
    std::vector<uint16_t> offsets;
    for (int c = kFntFirst; c <= kFntLast + 1; ++c) {
        offsets.push_back(uint16_t(bitsOffset + bits.size()));
        const int w = fntWidthOf(uint8_t(c <= kFntLast ? c : '?'));
        for (int strip = 0; strip < (w + 7) / 8; ++strip) {
            for (int row = 0; row < kFntHeight; ++row) {
                uint8_t b = 0;
                for (int x = 0; x < 8; ++x) {
                    const int col = strip * 8 + x;
                    const bool edge = row == 0 || row == kFntHeight - 1 || col == 0 || col == w - 1;
                    if (col < w && edge) b |= uint8_t(0x80 >> x);
                }
                bits.push_back(b);
            }
        }
    }
    const std::string face = "Test Raster";
    const size_t faceOffset = bitsOffset + bits.size();
    const size_t total = faceOffset + face.size() + 1;

    u16(0x0200);                       // version
    u32(uint32_t(total));              // file size
    std::string copyright = "orvo-re test font";
    copyright.resize(60, '\0');
    f.insert(f.end(), copyright.begin(), copyright.end());
    u16(0);                            // type: raster
    u16(unsigned(points));             // points
    u16(96);                           // vertical resolution
    u16(96);                           // horizontal resolution
    u16(kFntAscent);                   // ascent
    u16(0);                            // internal leading
    u16(0);                            // external leading
    u8(0);                             // italic
    u8(0);                             // underline
    u8(0);                             // strike-out
    u16(400);                          // weight
    u8(204);                           // character set: Russian (Windows-1251)
    u16(0);                            // pixel width: variable
    u16(kFntHeight);                   // pixel height
    u8(0x20);                          // pitch and family
    u16(5);                            // average width
    u16(8);                            // maximum width
    u8(kFntFirst);
    u8(kFntLast);
    u8('?' - kFntFirst);               // default character
    u8(' ' - kFntFirst);               // break character
    u16(0);                            // width bytes
    u32(0);                            // device
    u32(uint32_t(faceOffset));         // face name
    u32(0);                            // bits pointer
    u32(uint32_t(bitsOffset));         // bits offset
    u8(0);                             // reserved
    for (int i = 0; i <= count; ++i) {
        const int c = kFntFirst + i;
        u16(unsigned(fntWidthOf(uint8_t(c <= kFntLast ? c : '?'))));
        u16(offsets[size_t(i)]);
    }
    f.insert(f.end(), bits.begin(), bits.end());
    f.insert(f.end(), face.begin(), face.end());
    f.push_back(0);
    return f;
}

}  // namespace fonttest

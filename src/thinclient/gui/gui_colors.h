// Colour codes of form descriptions, styles and scripts and their
// conversion to and from the toolkit's colours.
//
// A colour code is 0x00BBGGRR (red in the low byte), 0x1FFFFFFF none,
// 0x20000000 default, 0xFF0000nn a fixed system colour, 0xFFFFFFFF black;
// anything else above 0x00FFFFFF is bad. A toolkit colour is 0xRRGGBB00 or
// a colour-map index below 256; 0xFFFFFF1F is its none marker.
#pragma once

#include <cstdint>

namespace Colors {

constexpr unsigned clNone = 0x1FFFFFFF;
constexpr unsigned clDefault = 0x20000000;
constexpr unsigned clSystemBase = 0xFF000000;
constexpr unsigned clCodeBlack = 0xFFFFFFFF;
// Toolkit colour 0: colour-map entry 0, black.
constexpr unsigned clBlack = 0;
// The toolkit's none marker (-225 as a signed value).
constexpr unsigned flNone = 0xFFFFFF1F;
// What the default code becomes.
constexpr unsigned flDefault = 0x01010000;

// One fixed system colour: its index nn in 0xFF0000nn, the name the
// scripts' colour constants know it by, and its toolkit colour. The values
// are fixed; they do not follow the desktop's settings.
struct SystemColour {
    uint8_t index;
    const char* name;
    unsigned fl;
};
// Indexes 0x00..0x1C without the two unused ones (0x19, 0x1A).
extern const SystemColour kSystemColours[27];
// The scripts' name of the default code.
constexpr const char* kDefaultName = "SysDefault";

// The toolkit colour of a code. special is set for a known code above
// 0x00FFFFFF (none, default, a system colour, black), bad for a bad code,
// whose bytes still come back rearranged as an RGB code's would.
unsigned toFl(unsigned code, bool* special = nullptr, bool* bad = nullptr);
// As toFl; a bad code prints "Error: bad color=%X, return Colors::clBlack\n"
// to the standard output and gives clBlack.
unsigned toFlOrBlack(unsigned code);
// The toolkit colour of code, reusing refFl, already computed for refCode,
// when both codes come to the same colour.
unsigned toFlCached(unsigned code, unsigned refCode, unsigned refFl);
// The code of a toolkit colour; a colour-map index is looked up first.
unsigned fromFl(unsigned fl);

}  // namespace Colors

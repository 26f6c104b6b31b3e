#include "gui/gui_colors.h"

#include <cstdio>

#include "gui/fltk/fl_draw.h"

namespace Colors {

const SystemColour kSystemColours[27] = {
    {0x00, "SysScrollBar", 0xC8C8C800},
    {0x01, "SysBackground", 0x01010100},
    {0x02, "SysActiveCaption", 0x99B4D100},
    {0x03, "SysInactiveCaption", 0xBFCDDB00},
    {0x04, "SysMenu", 0xF0F0F000},
    {0x05, "SysWindow", 0xFFFFFF00},
    {0x06, "SysWindowFrame", 0x64646400},
    {0x07, "SysMenuText", 0x00010100},
    {0x08, "SysWindowText", 0},
    {0x09, "SysCaptionText", 0x00000100},
    {0x0A, "SysActiveBorder", 0xB4B4B400},
    {0x0B, "SysInactiveBorder", 0xF4F7FC00},
    {0x0C, "SysAppWorkSpace", 0xABABAB00},
    {0x0D, "SysHighlight", 0x3399FF00},
    {0x0E, "SysHighlightText", 0xFEFFFF00},
    {0x0F, "SysBtnFace", 0xEFEFEF00},
    {0x10, "SysBtnShadow", 0xA0A0A000},
    {0x11, "SysGrayText", 0x6D6D6D00},
    {0x12, "SysBtnText", 0x00010000},
    {0x13, "SysInactiveCaptionText", 0x434E5400},
    {0x14, "SysBtnHighlight", 0xFFFEFF00},
    {0x15, "Sys3DDkShadow", 0x69696900},
    {0x16, "Sys3DLight", 0xE3E3E300},
    {0x17, "SysInfoText", 0x01000000},
    {0x18, "SysInfoBk", 0xFFFFE100},
    {0x1B, "SysGradientActiveCaption", 0xB9D1EA00},
    {0x1C, "SysGradientInactiveCaption", 0xD7E4F200},
};

namespace {

constexpr unsigned kLastSystemIndex = 0x1C;

// 0x00BBGGRR -> 0xRRGGBB00; the high byte is dropped.
constexpr unsigned swapRgb(unsigned code) {
    return ((code & 0xFF) << 24) | (((code >> 8) & 0xFF) << 16) | (((code >> 16) & 0xFF) << 8);
}

const SystemColour* systemColour(unsigned index) {
    if (index > kLastSystemIndex) return nullptr;
    for (const SystemColour& c : kSystemColours)
        if (c.index == index) return &c;
    return nullptr;
}

unsigned orBlack(unsigned code, unsigned fl, bool bad) {
    if (!bad) return fl;
    std::printf("Error: bad color=%X, return Colors::clBlack\n", code);
    std::fflush(stdout);
    return clBlack;
}

}  // namespace

unsigned toFl(unsigned code, bool* special, bool* bad) {
    bool isSpecial = false, isBad = false;
    unsigned fl;
    if (code <= 0x00FFFFFF) {
        fl = swapRgb(code);
    } else if (code == clNone) {
        isSpecial = true;
        fl = flNone;
    } else if (code == clDefault) {
        isSpecial = true;
        fl = flDefault;
    } else if (code == clCodeBlack) {
        isSpecial = true;
        fl = clBlack;
    } else if ((code & 0xFFFFFF00) == clSystemBase && systemColour(code & 0xFF)) {
        isSpecial = true;
        fl = systemColour(code & 0xFF)->fl;
    } else {
        isBad = true;
        fl = swapRgb(code);
    }
    if (special) *special = isSpecial;
    if (bad) *bad = isBad;
    return fl;
}

unsigned toFlOrBlack(unsigned code) {
    bool bad = false;
    const unsigned fl = toFl(code, nullptr, &bad);
    return orBlack(code, fl, bad);
}

unsigned toFlCached(unsigned code, unsigned refCode, unsigned refFl) {
    if (refCode == clNone || refFl == flNone) return toFlOrBlack(code);
    if (code == refCode) return refFl;
    const unsigned fl = toFlOrBlack(code);
    const unsigned ref = toFlOrBlack(refCode);
    return fl == ref ? refFl : fl;
}

unsigned fromFl(unsigned fl) {
    if (fl < 256) fl = fl_cmap[fl];
    if (fl == flNone) return clNone;
    return ((fl >> 24) & 0xFF) | (((fl >> 16) & 0xFF) << 8) | (((fl >> 8) & 0xFF) << 16);
}

}  // namespace Colors

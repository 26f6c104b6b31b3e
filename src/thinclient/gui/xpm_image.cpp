#include "gui/xpm_image.h"

#include <SDL2/SDL_image.h>

#include <cstdio>
#include <string>
#include <vector>

#include "adt/adt_log.h"

namespace gui {

namespace {

// Larger pictures are no tile or icon the program makes from lines.
constexpr int kXpmLargestSide = 4096;
constexpr int kXpmMostColours = 65536;

// How many lines the header says follow it (colours, then rows); 0 when
// the header is not one of a picture this reader takes.
int xpmLineCount(const char* header) {
    int w = 0, h = 0, colours = 0, charsPerPixel = 0;
    if (!header || std::sscanf(header, "%d %d %d %d", &w, &h, &colours, &charsPerPixel) != 4) return 0;
    if (w <= 0 || h <= 0 || w > kXpmLargestSide || h > kXpmLargestSide) return 0;
    if (colours <= 0 || colours > kXpmMostColours || charsPerPixel <= 0 || charsPerPixel > 4) return 0;
    return 1 + colours + h;
}

}  // namespace

XpmImage* XpmImage::fromLines(const char* const* xpm) {
    const int count = xpm ? xpmLineCount(xpm[0]) : 0;
    if (count == 0) return nullptr;
    // The image library reads a null-terminated list of lines.
    std::vector<char*> lines;
    lines.reserve(size_t(count) + 1);
    for (int i = 0; i < count; ++i) {
        if (!xpm[i]) return nullptr;
        lines.push_back(const_cast<char*>(xpm[i]));
    }
    lines.push_back(nullptr);
    SDL_Surface* pixels = IMG_ReadXPMFromArrayToRGB888(lines.data());
    if (!pixels) {
        adt::WriteLog(adt::LogWarning, (std::string("XPM picture not read: ") + IMG_GetError()).c_str());
        return nullptr;
    }
    auto* image = new XpmImage(pixels->w, pixels->h);
    image->_surface.setSdlSurface(SdlSurface::wrap(pixels));
    return image;
}

Fl_Image* makeXpmImage(const char* const* xpm) {
    return XpmImage::fromLines(xpm);
}

void releaseXpmImage(Fl_Image* image) {
    delete image;
}

}  // namespace gui

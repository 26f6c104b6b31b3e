#include "tools/colour_adjust.h"

#include <SDL2/SDL_image.h>

#include <cmath>

namespace tools {

namespace {

uint8_t clampChannel(double v) {
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    return static_cast<uint8_t>(v);
}

}  // namespace

uint8_t brightnessChannel(uint8_t value, double brightness) {
    double m = brightness / 50;
    return clampChannel((255 - value) * (m - 1) + value * m);
}

uint8_t contrastChannel(uint8_t value, double contrast, double base) {
    double x = value / 255.0;
    if (x > 1) x = 1;
    double k = contrast / base;
    if (k > 1) k = 100 - contrast > 0 ? base / (100 - contrast) : 1e9;
    return clampChannel(((x - 0.5) * k + 0.5) * 255);
}

uint8_t gammaChannel(uint8_t value, double gamma) {
    double g = gamma == 0 ? kMaxGamma : gamma;
    double v = std::pow(value / 255.0, 1 / g) * 255;
    return clampChannel(v);
}

void BrightnessAdjuster::apply(uint8_t& r, uint8_t& g, uint8_t& b) const {
    r = brightnessChannel(r, factor * 50);
    g = brightnessChannel(g, factor * 50);
    b = brightnessChannel(b, factor * 50);
}

void ContrastAdjuster::apply(uint8_t& r, uint8_t& g, uint8_t& b) const {
    r = contrastChannel(r, contrast, base);
    g = contrastChannel(g, contrast, base);
    b = contrastChannel(b, contrast, base);
}

void GammaAdjuster::apply(uint8_t& r, uint8_t& g, uint8_t& b) const {
    r = gammaChannel(r, gamma);
    g = gammaChannel(g, gamma);
    b = gammaChannel(b, gamma);
}

bool colourAdjustmentIsNeutral(double brightness, double contrast, double gamma) {
    return brightness == kNeutralBrightness && contrast == kNeutralContrast && gamma == kNeutralGamma;
}

bool adjustPaletteColours(SDL_RWops* dst, SDL_Surface* surface, double brightnessBase, double brightness,
                          double contrastBase, double contrast, double gammaBase, double gamma) {
    SDL_Palette* palette = surface && surface->format ? surface->format->palette : nullptr;
    if (!palette) {
        if (dst) SDL_RWclose(dst);
        return false;
    }
    const bool mustLock = SDL_MUSTLOCK(surface);
    if (mustLock && SDL_LockSurface(surface) != 0) {
        if (dst) SDL_RWclose(dst);
        return false;
    }
    const BrightnessAdjuster light{brightness / 50};
    const ContrastAdjuster contrastAdjuster{contrast, contrastBase};
    const GammaAdjuster gammaAdjuster{gamma};
    for (int i = 0; i < palette->ncolors; ++i) {
        SDL_Color& c = palette->colors[i];
        if (brightness != brightnessBase) light.apply(c.r, c.g, c.b);
        if (contrast != contrastBase) contrastAdjuster.apply(c.r, c.g, c.b);
        if (gamma != gammaBase) gammaAdjuster.apply(c.r, c.g, c.b);
    }
    ++palette->version;
    if (mustLock) SDL_UnlockSurface(surface);
    if (!dst) return false;
    // Closed here: SDL2_image leaves the stream open on some failure paths
    // even when asked to close it.
    const bool written = IMG_SavePNG_RW(surface, dst, 0) == 0;
    SDL_RWclose(dst);
    return written;
}

SDL_Surface* adjustedPixelCopy(SDL_Surface* surface, double brightness, double contrast, double gamma) {
    if (!surface) return nullptr;
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!copy || colourAdjustmentIsNeutral(brightness, contrast, gamma)) return copy;
    const BrightnessAdjuster light{brightness / 50};
    const ContrastAdjuster contrastAdjuster{contrast, kNeutralContrast};
    const GammaAdjuster gammaAdjuster{gamma};
    SDL_LockSurface(copy);
    for (int y = 0; y < copy->h; ++y) {
        // ABGR8888 lies in memory as red, green, blue, alpha.
        uint8_t* p = static_cast<uint8_t*>(copy->pixels) + size_t(y) * copy->pitch;
        for (int x = 0; x < copy->w; ++x, p += 4) {
            if (brightness != kNeutralBrightness) light.apply(p[0], p[1], p[2]);
            if (contrast != kNeutralContrast) contrastAdjuster.apply(p[0], p[1], p[2]);
            if (gamma != kNeutralGamma) gammaAdjuster.apply(p[0], p[1], p[2]);
        }
    }
    SDL_UnlockSurface(copy);
    return copy;
}

}  // namespace tools

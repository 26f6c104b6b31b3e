// Brightness, contrast and gamma corrections of pictures, as image shapes
// keep them: brightness and contrast from 0 to 100 with 50 neutral, gamma
// from 0 to 9.7 with 1 neutral. A channel is a byte 0..255.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

namespace tools {

constexpr double kNeutralBrightness = 50;
constexpr double kNeutralContrast = 50;
constexpr double kNeutralGamma = 1;
constexpr double kMaxGamma = 9.7;

// clamp(v + 255 (m - 1)) with m = brightness / 50.
uint8_t brightnessChannel(uint8_t value, double brightness);
// x = v / 255; k = c / base up to 1, else base / (100 - c); clamp(((x - 0.5)
// k + 0.5) 255).
uint8_t contrastChannel(uint8_t value, double contrast, double base);
// (v / 255) ^ (1 / g) 255, truncated; g = 0 counts as 9.7.
uint8_t gammaChannel(uint8_t value, double gamma);

// The per-pixel adjusters for pictures without a palette; each corrects the
// red, green and blue bytes of one pixel and leaves alpha alone.
struct BrightnessAdjuster {
    double factor = 1;  // brightness / 50
    void apply(uint8_t& r, uint8_t& g, uint8_t& b) const;
};
struct ContrastAdjuster {
    double contrast = kNeutralContrast;
    double base = kNeutralContrast;
    void apply(uint8_t& r, uint8_t& g, uint8_t& b) const;
};
struct GammaAdjuster {
    double gamma = kNeutralGamma;
    void apply(uint8_t& r, uint8_t& g, uint8_t& b) const;
};

// All three at their neutral values: nothing to correct.
bool colourAdjustmentIsNeutral(double brightness, double contrast, double gamma);

// Corrects every palette colour (brightness, then contrast, then gamma,
// each only when it differs from its base) and writes the surface as PNG
// into dst. The stream is closed on every path. A surface without a
// palette is left alone and nothing is written; false then and when the
// surface cannot be locked or written.
bool adjustPaletteColours(SDL_RWops* dst, SDL_Surface* surface, double brightnessBase, double brightness,
                          double contrastBase, double contrast, double gammaBase, double gamma);

// The picture as 32-bit pixels with the three adjusters applied to every
// pixel (the form image shapes use for pictures other than GIF); a new
// surface the caller frees, or null when it cannot be made.
SDL_Surface* adjustedPixelCopy(SDL_Surface* surface, double brightness, double contrast, double gamma);

}  // namespace tools

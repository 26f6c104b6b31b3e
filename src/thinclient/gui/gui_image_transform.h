// Resampling one SDL surface into another through the software painter's
// machinery: a whole image scaled onto a background, and an image turned
// and scaled into a 32-bit surface.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

namespace gui {

// Scales a 24-bit (B, G, R) source by scale into a 24-bit destination the
// caller made of the source's size times scale (truncated): the background
// first, then a bicubic sample (radius 2) at every destination pixel, taps
// outside the source reading black. Nothing for a missing surface, another
// depth, or scale 0.
void scaleImageOnBackground(SDL_Surface* source, SDL_Surface* destination, double scale, uint8_t r, uint8_t g,
                            uint8_t b);

// Draws the source turned by angle (radians) and scaled into the 32-bit
// (B, G, R, A) destination. Destination pixel centres map to the source by
// a translation by (-(dw / 2) + offsetX, -(dh / 2) + offsetY), the rotation,
// the scaling and a translation by (sw / 2, sh / 2), halves in integers;
// the rasterizer clips to (0, 0, clipWidth, clipHeight). With background
// the destination is first filled with the opaque background and sampled
// nearest; without, sampled bilinearly and blended over what it holds.
// Samples outside the source are transparent black. Nothing for a missing
// surface, a destination of another depth or a scale below 1e-12.
void transformImage(SDL_Surface* source, SDL_Surface* destination, double scaleX, double scaleY, double angle,
                    uint8_t r, uint8_t g, uint8_t b, double offsetX, double offsetY, int clipWidth,
                    int clipHeight, bool withBackground);

}  // namespace gui

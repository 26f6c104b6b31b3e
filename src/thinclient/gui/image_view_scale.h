// The bilinear stretch behind gui::surface::scaleSurface.
#pragma once

#include <SDL2/SDL.h>

namespace gui::surface {

// Stretches the whole 32-bit source into the whole 32-bit destination of
// the same format, bilinearly. Both surfaces must be unlocked or need no
// lock.
void stretchBilinear32(const SDL_Surface* source, SDL_Surface* destination);
// The destination exactly half the source's width and height: each pixel
// the rounded mean of its 2 x 2 source block, which is what bilinear
// sampling at the block's centre gives, in one pass.
void halve32(const SDL_Surface* source, SDL_Surface* destination);

}  // namespace gui::surface

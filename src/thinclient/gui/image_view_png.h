// The PNG writer behind gui::surface::encodePng.
#pragma once

#include <SDL2/SDL.h>

namespace gui::surface {

// Writes the surface as a PNG file to sink; false with a static error text
// when the surface cannot be converted or the writer fails.
bool writeSurfacePng(SDL_Surface* surface, SDL_RWops* sink, const char** error);

}  // namespace gui::surface

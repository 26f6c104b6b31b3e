// A reference-counted SDL surface: images and rendered text runs are shared
// between caches, painters and textures through it.
#pragma once

#include <SDL2/SDL.h>

#include <utility>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"

namespace gui {

// Owns one SDL surface and frees it with the last reference.
class SdlSurface : public adt::RcObject {
public:
    explicit SdlSurface(SDL_Surface* surface) : _surface(surface) {}
    SdlSurface(const SdlSurface&) = delete;
    SdlSurface& operator=(const SdlSurface&) = delete;
    ~SdlSurface() override {
        if (_surface) SDL_FreeSurface(_surface);
    }

    // A new shared wrapper that takes the surface over; null stays null.
    static adt::SharedPtr<SdlSurface> wrap(SDL_Surface* surface) {
        if (!surface) return nullptr;
        return adt::SharedPtr<SdlSurface>(new SdlSurface(surface));
    }

    SDL_Surface* surface() const { return _surface; }
    int width() const { return _surface ? _surface->w : 0; }
    int height() const { return _surface ? _surface->h : 0; }

    // Takes over the memory the SDL surface was made over
    // (SDL_CreateRGBSurfaceFrom): it goes after the surface, with the last
    // reference, so every holder of the image can still draw it.
    void adoptPixels(adt::MemoryBuffer& block) { _pixels.MoveFrom(block); }
    bool ownsPixels() const { return _pixels.IsOwned(); }

private:
    // Freed after the destructor body has freed the surface.
    adt::MemoryBuffer _pixels;
    SDL_Surface* _surface = nullptr;
};

}  // namespace gui

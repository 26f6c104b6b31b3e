#include "app/window_icon.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "syswin/launch_pictures_data.h"

namespace app {

SDL_Surface* programWindowIcon(bool, int pixels) {
    if (pixels <= 0) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(gui::launch_art::kLogoPng, int(gui::launch_art::kLogoPngSize));
    if (!rw) return nullptr;
    SDL_Surface* picture = IMG_Load_RW(rw, 1);
    if (!picture) return nullptr;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, pixels, pixels, 32, SDL_PIXELFORMAT_ARGB8888);
    if (icon) {
        // Scaled without blending, so that the edges keep their alpha.
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
        if (SDL_BlitScaled(picture, nullptr, icon, nullptr) != 0) {
            SDL_FreeSurface(icon);
            icon = nullptr;
        }
    }
    SDL_FreeSurface(picture);
    return icon;
}

}  // namespace app

// The off-screen painter's images and text runs: SDL blits into its
// surface, quarter turns by pixel copies, runs from the text caches or
// rendered straight into the surface.
#include <cmath>

#include "adt/adt_strings.h"
#include "gui/agg_font.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_text_caches.h"
#include "gui/fltk/gles2_render.h"
#include "gui/font_file_cache.h"
#include "gui/font_table.h"
#include "gui/offscreen_painter.h"
#include "gui/raster_font.h"

namespace paint {

namespace {

// The image turned clockwise by a quarter, half or three-quarter turn into
// a new 32-bit surface; null when a surface cannot be made.
SDL_Surface* turnedOffscreenImage(SDL_Surface* image, int angle) {
    SDL_Surface* source = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!source) return nullptr;
    const int tw = source->w, th = source->h;
    const bool sideways = angle != 180;
    SDL_Surface* turned = SDL_CreateRGBSurface(0, sideways ? th : tw, sideways ? tw : th, 32, OffScreen::kRedMask,
                                               OffScreen::kGreenMask, OffScreen::kBlueMask, OffScreen::kAlphaMask);
    if (turned) {
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetSurfaceBlendMode(image, &mode);
        SDL_SetSurfaceBlendMode(turned, mode);
        for (int j = 0; j < th; ++j) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(source->pixels) +
                                                                size_t(j) * size_t(source->pitch));
            for (int i = 0; i < tw; ++i) {
                int x, y;
                if (angle == 90) {
                    x = th - 1 - j;
                    y = i;
                } else if (angle == 180) {
                    x = tw - 1 - i;
                    y = th - 1 - j;
                } else {
                    x = j;
                    y = tw - 1 - i;
                }
                auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(turned->pixels) +
                                                        size_t(y) * size_t(turned->pitch));
                out[x] = row[i];
            }
        }
    }
    SDL_FreeSurface(source);
    return turned;
}

// Limits the surface's blits to a rectangle while it lives, when asked to.
class OffscreenBlitClip {
public:
    OffscreenBlitClip(SDL_Surface* target, bool active, const SDL_Rect& rect) : _target(active ? target : nullptr) {
        if (_target) SDL_SetClipRect(_target, &rect);
    }
    OffscreenBlitClip(const OffscreenBlitClip&) = delete;
    OffscreenBlitClip& operator=(const OffscreenBlitClip&) = delete;
    ~OffscreenBlitClip() {
        if (_target) SDL_SetClipRect(_target, nullptr);
    }

private:
    SDL_Surface* _target;
};

}  // namespace

void OffScreen::blit(SDL_Surface* image, const SDL_Rect* source, int x, int y, int w, int h, bool scaled) {
    SDL_Rect target{x, y, w, h};
    if (scaled)
        SDL_BlitScaled(image, source, _surface->surface(), &target);
    else
        SDL_BlitSurface(image, source, _surface->surface(), &target);
}

void OffScreen::drawImagePart(Image image, int x, int y, int sx, int sy, int w, int h) {
    const Image held = static_cast<Image&&>(image);
    if (!hasSurface() || !held || !held->surface()) return;
    const int s = _pixelScale;
    const SDL_Rect source{sx, sy, w, h};
    blit(held->surface(), &source, (x - _originX) * s, (y - _originY) * s, w * s, h * s, s != 1);
}

void OffScreen::drawImageScaled(Image image, int x, int y, int w, int h) {
    Image held = static_cast<Image&&>(image);
    if (!hasSurface() || !held || !held->surface()) return;
    if (held->width() == w) {
        drawImageRotated(static_cast<Image&&>(held), x, y, 0);
        return;
    }
    const int s = _pixelScale;
    blit(held->surface(), nullptr, (x - _originX) * s, (y - _originY) * s, w * s, h * s, true);
}

void OffScreen::drawImageRotated(Image image, int x, int y, int angle) {
    const Image held = static_cast<Image&&>(image);
    if (!hasSurface() || !held || !held->surface()) return;
    angle = angle >= 0 ? angle % 360 : 360 - (-angle % 360);
    SDL_Surface* picture = held->surface();
    SDL_Surface* turned = nullptr;
    if (angle == 90 || angle == 180 || angle == 270) {
        turned = turnedOffscreenImage(picture, angle);
        if (!turned) return;
        picture = turned;
    }
    const int s = _pixelScale;
    blit(picture, nullptr, (x - _originX) * s, (y - _originY) * s, picture->w * s, picture->h * s, s != 1);
    if (turned) SDL_FreeSurface(turned);
}

void OffScreen::drawImage(Image image, int x, int y) {
    const int s = _pixelScale;
    const int deviceX = _originX + (x - _originX) * s, deviceY = _originY + (y - _originY) * s;
    // The image lands at the device point of (x, y), one image pixel per
    // device pixel.
    const adt::ValueRestorer<int> unitScale(_pixelScale, 1);
    drawImageRotated(static_cast<Image&&>(image), deviceX, deviceY, 0);
}

void OffScreen::drawTextRotated(int angle, const char* text, int length, int x, int y) {
    if (!hasSurface() || !text || length <= 0) return;
    Font* font = fl_current_font();
    if (!font) return;
    const FontCacheItem key(adt::LongString(text, length), font, gles2_current_color.r, gles2_current_color.g,
                            gles2_current_color.b, gles2_current_color.a);
    const int s = _pixelScale;
    const int deviceX = (x - _originX) * s;
    int deviceY;
    // The same test of zoom 1 as the GL painter's, so both place the run alike.
    if (std::fabs(Fl::text_zoom - 1.0) < 1e-12)
        deviceY = (y - _originY) * s - font->ascent();
    else
        deviceY = int(double((y - _originY) * s) - font->ascent() * Fl::text_zoom);
    adt::UniquePtr<FontTexture> transient;
    FontTexture* entry = currentZoomTextRun(key, transient);
    if (!entry || !entry->surface()) return;
    const OffscreenBlitClip clip(_surface->surface(), _clipOn, _blitClip);
    const adt::ValueRestorer<int> unitScale(_pixelScale, 1);
    drawImageRotated(entry->surface(), _originX + deviceX, _originY + deviceY, angle);
}

void OffScreen::drawText(const char* text, int length, int x, int y) {
    if (!directText) {
        drawTextRotated(0, text, length, x, y);
        return;
    }
    if (!hasSurface() || !text || length <= 0) return;
    auto* font = dynamic_cast<TableFont*>(fl_current_font());
    if (!font || !font->file()) return;
    const int s = _pixelScale;
    const double deviceX = (x - _originX) * s;
    const double deviceY = (y - _originY) * s - font->ascent();
    const Gles2Color c = gles2_current_color;
    FontFile* file = font->file();
    if (!file->raster) {
        if (file->vector)
            _painter->drawText(*file->vector, text, length, deviceX, deviceY, 1, Fl::text_zoom, c.r, c.g, c.b, c.a,
                               0);
        return;
    }
    const OffscreenBlitClip clip(_surface->surface(), _clipOn, _blitClip);
    file->raster->draw(_surface->surface(), deviceX, deviceY, text, length, c.r, c.g, c.b, c.a);
}

}  // namespace paint

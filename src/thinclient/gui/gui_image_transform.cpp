#include "gui/gui_image_transform.h"

#include <agg_image_accessors.h>
#include <agg_image_filters.h>
#include <agg_pixfmt_rgb.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_image_filter_rgb.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#include <cmath>

#include "gui/gui_pixel_format.h"

namespace gui {

namespace {

// Holds a surface locked for direct access while it lives.
class SurfaceLock {
public:
    explicit SurfaceLock(SDL_Surface* s) : _surface(s), _locked(SDL_LockSurface(s) == 0) {}
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;
    ~SurfaceLock() {
        if (_locked) SDL_UnlockSurface(_surface);
    }
    bool locked() const { return _locked; }

private:
    SDL_Surface* _surface;
    bool _locked;
};

agg::rendering_buffer bufferOf(SDL_Surface* s) {
    return agg::rendering_buffer(static_cast<agg::int8u*>(s->pixels), unsigned(s->w), unsigned(s->h),
                                 s->pitch);
}

template <class Rasterizer>
void addRectangle(Rasterizer& rasterizer, double w, double h) {
    rasterizer.move_to_d(0, 0);
    rasterizer.line_to_d(w, 0);
    rasterizer.line_to_d(w, h);
    rasterizer.line_to_d(0, h);
    rasterizer.close_polygon();
}

}  // namespace

void scaleImageOnBackground(SDL_Surface* source, SDL_Surface* destination, double scale, uint8_t r, uint8_t g,
                            uint8_t b) {
    if (!source || !destination || scale == 0) return;
    if (source->format->BytesPerPixel != 3 || destination->format->BytesPerPixel != 3) return;
    SurfaceLock sourceLock(source), destinationLock(destination);
    if (!sourceLock.locked() || !destinationLock.locked()) return;

    agg::rendering_buffer sourceBuffer = bufferOf(source), destinationBuffer = bufferOf(destination);
    agg::pixfmt_bgr24 sourcePixels(sourceBuffer), destinationPixels(destinationBuffer);
    agg::renderer_base<agg::pixfmt_bgr24> renderer(destinationPixels);
    renderer.clear(agg::rgba8(r, g, b));

    // Destination pixel centres to source positions.
    agg::trans_affine toSource = agg::trans_affine_scaling(1.0 / scale);
    agg::span_interpolator_linear<> interpolator(toSource);
    agg::image_filter_lut filter(agg::image_filter_bicubic(), true);
    using Accessor = agg::image_accessor_clip<agg::pixfmt_bgr24>;
    Accessor accessor(sourcePixels, agg::rgba8(0, 0, 0));
    agg::span_image_filter_rgb<Accessor, agg::span_interpolator_linear<>> samples(accessor, interpolator,
                                                                                  filter);
    agg::span_allocator<agg::rgba8> spans;

    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_u8 scanline;
    addRectangle(rasterizer, destination->w, destination->h);
    agg::render_scanlines_aa(rasterizer, scanline, renderer, spans, samples);
}

void transformImage(SDL_Surface* source, SDL_Surface* destination, double scaleX, double scaleY, double angle,
                    uint8_t r, uint8_t g, uint8_t b, double offsetX, double offsetY, int clipWidth,
                    int clipHeight, bool withBackground) {
    if (!source || !destination) return;
    if (std::fabs(scaleX) < 1e-12 || std::fabs(scaleY) < 1e-12) return;
    if (destination->format->BytesPerPixel != 4) return;
    // Samples are read as B, G, R, A; another source format is read from a
    // converted copy.
    SDL_Surface* converted = nullptr;
    if (source->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!converted) return;
        source = converted;
    }
    {
        SurfaceLock sourceLock(source), destinationLock(destination);
        if (sourceLock.locked() && destinationLock.locked()) {
            agg::rendering_buffer sourceBuffer = bufferOf(source), destinationBuffer = bufferOf(destination);
            agg::pixfmt_bgra32 sourcePixels(sourceBuffer);
            PixelFormat destinationPixels(destinationBuffer);
            agg::renderer_base<PixelFormat> renderer(destinationPixels);

            agg::trans_affine toSource = agg::trans_affine_translation(-(destination->w / 2) + offsetX,
                                                                       -(destination->h / 2) + offsetY);
            toSource *= agg::trans_affine_rotation(angle);
            toSource *= agg::trans_affine_scaling(scaleX, scaleY);
            toSource *= agg::trans_affine_translation(source->w / 2, source->h / 2);
            agg::span_interpolator_linear<> interpolator(toSource);
            using Accessor = agg::image_accessor_clip<agg::pixfmt_bgra32>;
            Accessor accessor(sourcePixels, agg::rgba8(0, 0, 0, 0));
            agg::span_allocator<agg::rgba8> spans;

            agg::rasterizer_scanline_aa<> rasterizer;
            agg::scanline_u8 scanline;
            rasterizer.clip_box(0, 0, clipWidth, clipHeight);
            addRectangle(rasterizer, destination->w, destination->h);
            if (withBackground) {
                renderer.clear(agg::rgba8(r, g, b, 255));
                agg::span_image_filter_rgba_nn<Accessor, agg::span_interpolator_linear<>> samples(
                    accessor, interpolator);
                agg::render_scanlines_aa(rasterizer, scanline, renderer, spans, samples);
            } else {
                agg::span_image_filter_rgba_bilinear<Accessor, agg::span_interpolator_linear<>> samples(
                    accessor, interpolator);
                agg::render_scanlines_aa(rasterizer, scanline, renderer, spans, samples);
            }
        }
    }
    if (converted) SDL_FreeSurface(converted);
}

}  // namespace gui

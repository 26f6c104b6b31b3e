// Whole-image operations of the scrollable image view and the scheme image
// shapes: conversion to 32-bit ARGB, bilinear scaling, crops by pixel
// rectangle or by margins, and PNG encoding into memory. Every operation
// takes and returns shared SDL surfaces and leaves its source untouched.
// UI thread or any one thread per surface.
#pragma once

#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "gui/paint/gui_sdl_surface.h"

namespace gui {

// A zoom factor per axis; both must be greater than 0.
struct ImageScale {
    double horizontalScale = 1.0;
    double verticalScale = 1.0;
};

// A rectangle of an image as fractions of its width and height cut off on
// each side.
struct ImageMargins {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

namespace surface {

using SurfacePtr = adt::SharedPtr<SdlSurface>;

// A copy in SDL_PIXELFORMAT_ARGB8888; null for a null source or when SDL
// fails.
SurfacePtr toArgb(const SurfacePtr& source);
// The whole source stretched bilinearly to trunc(w * horizontalScale) x
// trunc(h * verticalScale), in the source's format (a source of another
// depth than 32 bits is converted to ARGB first). Asserts both scales are
// positive; null when the result would have no pixels or SDL fails.
SurfacePtr scaleSurface(const SurfacePtr& source, const ImageScale& imageScale);
// The rectangle (x, y, w, h) of the source as a new surface in its format
// (ARGB for sources not of 32 bits); parts outside the source stay
// transparent black. Null for a null source or a rectangle without pixels.
SurfacePtr cropSurface(const SurfacePtr& source, int x, int y, int w, int h);
// The rectangle as margins of the image; all 0 when the image has no size.
ImageMargins rectToMargins(const SurfacePtr& source, int x, int y, int w, int h);
// The crop the margins describe; null when the image has no width or
// height.
SurfacePtr cropByMargins(const SurfacePtr& source, const ImageMargins& margins);
// The surface as a PNG file. The buffer starts at row pitch x height + 54
// bytes and grows while the encoder writes, so an image that does not
// compress is never cut short. Throws adt::Exception "SDL_RWFromMem has
// returned nullptr" when the memory stream cannot be opened, and another
// adt::Exception when there is no surface or the encoder fails.
adt::MemoryBuffer encodePng(const SurfacePtr& source);

}  // namespace surface
}  // namespace gui

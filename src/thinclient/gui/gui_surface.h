// The program's one holder of a decoded raster image. The pixels live in an
// SDL surface shared through gui::SdlSurface, so a surface, a texture cache
// entry and a painter call in flight can hold the same pixel block; every
// picture the client shows is decoded into a gui::Surface and drawn through
// the active painter. UI thread only.
#pragma once

#include <SDL2/SDL.h>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "gui/paint/gui_sdl_surface.h"

namespace gui {

// A decoded image and, for ICO images, the pixel memory its SDL surface
// was made over. Coordinates of the draws are logical pixels.
class Surface {
public:
    Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    virtual ~Surface();

    // Lets the image go. Pixel memory an image still held elsewhere was
    // made over moves to that image and goes with its last reference.
    void clear();
    // Takes a reference to image (one without an SDL surface included); a
    // null pointer keeps the current image.
    void setSdlSurface(adt::SharedPtr<SdlSurface> image);
    const adt::SharedPtr<SdlSurface>& sdlSurface() const { return _image; }
    SDL_Surface* sdl() const { return _image ? _image->surface() : nullptr; }
    bool isEmpty() const { return sdl() == nullptr; }
    int width() const { return isEmpty() ? 0 : sdl()->w; }
    int height() const { return isEmpty() ? 0 : sdl()->h; }

    // Decodes BMP, ICO (its tallest image), GIF, JPEG, PNG, TIFF and what
    // SDL2_image recognises by itself; empty when decoding failed. With
    // colorKey an 8- or 16-bit BMP takes its top-left pixel as transparent.
    // A decoded TIFF leaves PNG bytes in data; nothing else changes data.
    void loadFromMemory(adt::MemoryBuffer& data, bool colorKey);
    // Builds the image from tightly packed rows of w pixels, bottom row
    // first with flipRows. Masks default as the raw formats of the server
    // give them. Throws adt::Exception when pixels is null or SDL fails.
    void setImageEx(unsigned char* pixels, int w, int h, int bytesPerPixel, const unsigned* rMask,
                    const unsigned* gMask, const unsigned* bMask, const unsigned* aMask, bool flipRows);

    // The whole image stretched to (x, y, w, h).
    void draw(int x, int y, int w, int h) const;
    // The image at its own pixel size.
    void drawAt(int x, int y) const;
    // The source rectangle (sx, sy, sw, sh) at (x, y), sw x sh units.
    void drawPart(int x, int y, int sx, int sy, int sw, int sh) const;
    // Replaces the image by a copy scaled to w x h: 0, 1 when empty, or the
    // SDL error code of the blit (the old image kept).
    int scale(int w, int h);

    // The memory ICO images are decoded into.
    adt::MemoryBuffer& pixelStore() { return _pixels; }

private:
    adt::MemoryBuffer _pixels;
    adt::SharedPtr<SdlSurface> _image;
};

// Closes and clears an owned SDL read stream when the scope ends.
class closeRWops {
public:
    explicit closeRWops(SDL_RWops*& rw) : _rw(rw) {}
    closeRWops(const closeRWops&) = delete;
    closeRWops& operator=(const closeRWops&) = delete;
    ~closeRWops() {
        if (_rw) SDL_RWclose(_rw);
        _rw = nullptr;
    }

private:
    SDL_RWops*& _rw;
};

// Installs the TIFF library's log handlers, once per process.
void bindTiffLibrary();

}  // namespace gui

// A GL texture made from an SDL surface that can draw itself. Owned by its
// creator (painter image caches, text caches); the GL names go with it.
#pragma once

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <cstdint>

#include "adt/adt_ptr.h"
#include "gui/paint/gui_sdl_surface.h"

class Gl_Texture {
public:
    // Flags: the colour or the alpha modulation differs from neutral.
    enum { COLOR_MODULATED = 1, ALPHA_MODULATED = 2 };

    Gl_Texture() = default;
    Gl_Texture(const Gl_Texture&) = delete;
    Gl_Texture& operator=(const Gl_Texture&) = delete;
    virtual ~Gl_Texture();

    // Uploads the surface (ARGB8888 when it needs alpha, else RGB888),
    // capped at the largest texture size; the reference is let go on return.
    virtual bool create_from_surface(adt::SharedPtr<gui::SdlSurface> surface);
    // Source rectangle (sx, sy, sw, sh) into the device rectangle (x, y, w, h).
    virtual void draw_part(int x, int y, int w, int h, int sx, int sy, int sw, int sh);
    virtual void draw_scaled(int x, int y, int w, int h);
    // At its own size; 90 turns it clockwise about (x, y), -90 the other
    // way; every other angle draws unrotated.
    virtual void draw_rotated(int x, int y, int angle);

    // Creates the GL textures for a pixel format of this size.
    bool create_gl_textures(uint32_t format, int w, int h);

    uint32_t flags = 0;
    int blend_mode = 0;
    uint32_t format = 0;
    int w = 0;
    int h = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    GLuint texture = 0;
    GLenum texture_type = GL_TEXTURE_2D;
    GLenum pixel_format = 0;
    GLenum pixel_type = 0;
    bool yuv = false;
    bool nv12 = false;
    GLuint texture_v = 0;
    GLuint texture_u = 0;
};

// GL_MAX_TEXTURE_SIZE, less one when it is a multiple of 16; read on first
// use. Also caps the largest display dimension.
int gles2_max_texture_size();
// Test seam: pretends GL reported this maximum (0 reads GL again).
void gles2_set_reported_max_texture_size(int size);

// Copies rows into a packed buffer when the pitch has padding, then
// glTexSubImage2D at (0, 0). 0 or -1.
int gles2_upload(GLenum target, int width, int height, GLenum format, GLenum type, const void* pixels, int pitch,
                 int bpp);

// GL textures from SDL surfaces and their quads.
#include "gui/fltk/Gl_Texture.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "gui/fltk/gles2_programs.h"

namespace {

int maxTextureSize = 0;
int reportedMaxTextureSize = 0;

// Candidate texture formats for surfaces, in order of preference; the
// YUV formats are listed for completeness and passed over.
const uint32_t kTextureFormats[] = {
    SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888,
    SDL_PIXELFORMAT_YV12,     SDL_PIXELFORMAT_IYUV,     SDL_PIXELFORMAT_NV12,   SDL_PIXELFORMAT_NV21,
};

bool isYuv(uint32_t format) {
    return format == SDL_PIXELFORMAT_YV12 || format == SDL_PIXELFORMAT_IYUV || format == SDL_PIXELFORMAT_NV12 ||
           format == SDL_PIXELFORMAT_NV21;
}

void drawQuad(const GLfloat* vertices) {
    static const GLfloat kTexCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    glVertexAttribPointer(GLES2_ATTRIBUTE_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(GLES2_ATTRIBUTE_TEXCOORD, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace

int gles2_max_texture_size() {
    if (maxTextureSize == 0) {
        GLint size = reportedMaxTextureSize;
        if (size == 0) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        // A size that is a multiple of 16 is taken one less, as the
        // renderer always has.
        maxTextureSize = size % 16 == 0 ? size - 1 : size;
    }
    return maxTextureSize;
}

void gles2_set_reported_max_texture_size(int size) {
    reportedMaxTextureSize = size;
    maxTextureSize = 0;
}

int gles2_upload(GLenum target, int width, int height, GLenum format, GLenum type, const void* pixels, int pitch,
                 int bpp) {
    const size_t row = size_t(width) * size_t(bpp);
    std::vector<uint8_t> packed;
    const void* source = pixels;
    if (size_t(pitch) != row) {
        try {
            packed.resize(row * size_t(height));
        } catch (const std::bad_alloc&) {
            SDL_OutOfMemory();
            return -1;
        }
        for (int y = 0; y < height; ++y)
            std::memcpy(packed.data() + row * size_t(y), static_cast<const uint8_t*>(pixels) + size_t(pitch) * y,
                        row);
        source = packed.data();
    }
    glTexSubImage2D(target, 0, 0, 0, width, height, format, type, source);
    return 0;
}

Gl_Texture::~Gl_Texture() {
    if (texture) glDeleteTextures(1, &texture);
    if (texture_v) glDeleteTextures(1, &texture_v);
    if (texture_u) glDeleteTextures(1, &texture_u);
}

bool Gl_Texture::create_gl_textures(uint32_t pixelFormat, int width, int height) {
    format = pixelFormat;
    w = width;
    h = height;
    switch (pixelFormat) {
        case SDL_PIXELFORMAT_ARGB8888:
        case SDL_PIXELFORMAT_ABGR8888:
        case SDL_PIXELFORMAT_RGB888:
        case SDL_PIXELFORMAT_BGR888:
            pixel_format = GL_RGBA;
            pixel_type = GL_UNSIGNED_BYTE;
            break;
        case SDL_PIXELFORMAT_YV12:
        case SDL_PIXELFORMAT_IYUV:
        case SDL_PIXELFORMAT_NV12:
        case SDL_PIXELFORMAT_NV21:
            pixel_format = GL_LUMINANCE;
            pixel_type = GL_UNSIGNED_BYTE;
            break;
        default:
            SDL_SetError("Texture format not supported");
            return false;
    }
    yuv = pixelFormat == SDL_PIXELFORMAT_YV12 || pixelFormat == SDL_PIXELFORMAT_IYUV;
    nv12 = pixelFormat == SDL_PIXELFORMAT_NV12 || pixelFormat == SDL_PIXELFORMAT_NV21;
    texture_type = GL_TEXTURE_2D;

    glGetError();
    auto makeTexture = [&](GLuint& name, GLenum unit, GLenum glFormat, int tw, int th) {
        glGenTextures(1, &name);
        if (glGetError() != GL_NO_ERROR) return false;
        glActiveTexture(unit);
        glBindTexture(texture_type, name);
        glTexParameteri(texture_type, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(texture_type, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(texture_type, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(texture_type, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(texture_type, 0, GLint(glFormat), tw, th, 0, glFormat, pixel_type, nullptr);
        return glGetError() == GL_NO_ERROR;
    };
    bool ok = true;
    if (yuv) {
        ok = makeTexture(texture_v, GL_TEXTURE2, pixel_format, (w + 1) / 2, (h + 1) / 2) &&
             makeTexture(texture_u, GL_TEXTURE1, pixel_format, (w + 1) / 2, (h + 1) / 2);
    } else if (nv12) {
        ok = makeTexture(texture_u, GL_TEXTURE1, GL_LUMINANCE_ALPHA, (w + 1) / 2, (h + 1) / 2);
    }
    ok = ok && makeTexture(texture, GL_TEXTURE0, pixel_format, w, h);
    glActiveTexture(GL_TEXTURE0);
    if (!ok) SDL_SetError("Texture creation failed");
    return ok;
}

bool Gl_Texture::create_from_surface(adt::SharedPtr<gui::SdlSurface> shared) {
    SDL_Surface* surface = shared ? shared->surface() : nullptr;
    if (!surface) {
        SDL_SetError("Parameter 'surface' is invalid");
        return false;
    }
    const int limit = gles2_max_texture_size();
    const bool hasColorKey = SDL_HasColorKey(surface) == SDL_TRUE;
    const bool needAlpha = surface->format->Amask != 0 || hasColorKey;
    uint32_t chosen = SDL_PIXELFORMAT_RGB888;
    for (uint32_t candidate : kTextureFormats) {
        if (isYuv(candidate)) continue;
        if (bool(SDL_ISPIXELFORMAT_ALPHA(candidate)) == needAlpha) {
            chosen = candidate;
            break;
        }
    }
    const int tw = surface->w < limit ? surface->w : limit;
    const int th = surface->h < limit ? surface->h : limit;
    r = g = b = a = 255;
    if (!create_gl_textures(chosen, tw, th)) return false;

    const int bpp = int(SDL_BYTESPERPIXEL(chosen));
    glBindTexture(texture_type, texture);
    if (surface->format->format == chosen) {
        SDL_LockSurface(surface);
        gles2_upload(texture_type, tw, th, pixel_format, pixel_type, surface->pixels, surface->pitch, bpp);
        SDL_UnlockSurface(surface);
    } else if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, chosen, 0)) {
        SDL_LockSurface(converted);
        gles2_upload(texture_type, tw, th, pixel_format, pixel_type, converted->pixels, converted->pitch, bpp);
        SDL_UnlockSurface(converted);
        SDL_FreeSurface(converted);
    }

    SDL_GetSurfaceColorMod(surface, &r, &g, &b);
    SDL_GetSurfaceAlphaMod(surface, &a);
    flags = 0;
    if (r != 255 || g != 255 || b != 255) flags |= COLOR_MODULATED;
    if (a != 255) flags |= ALPHA_MODULATED;
    if (hasColorKey) {
        blend_mode = 1;
    } else {
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        SDL_GetSurfaceBlendMode(surface, &mode);
        blend_mode = int(mode);
    }
    return true;
}

void Gl_Texture::draw_scaled(int x, int y, int dw, int dh) {
    if (gles2_setup_texture(this) < 0) return;
    const GLfloat v[8] = {GLfloat(x), GLfloat(y), GLfloat(x + dw), GLfloat(y), GLfloat(x), GLfloat(y + dh),
                          GLfloat(x + dw), GLfloat(y + dh)};
    drawQuad(v);
}

void Gl_Texture::draw_rotated(int x, int y, int angle) {
    if (gles2_setup_texture(this) < 0) return;
    const GLfloat X = GLfloat(x), Y = GLfloat(y), tw = GLfloat(w), th = GLfloat(h);
    GLfloat v[8];
    if (angle > 0 && angle % 360 == 90) {
        const GLfloat q[8] = {X, Y, X, Y + tw, X - th, Y, X - th, Y + tw};
        std::memcpy(v, q, sizeof v);
    } else if (angle < 0 && (-angle) % 360 == 90) {
        const GLfloat q[8] = {X, Y, X, Y - tw, X + th, Y, X + th, Y - tw};
        std::memcpy(v, q, sizeof v);
    } else {
        const GLfloat q[8] = {X, Y, X + tw, Y, X, Y + th, X + tw, Y + th};
        std::memcpy(v, q, sizeof v);
    }
    drawQuad(v);
}

void Gl_Texture::draw_part(int x, int y, int dw, int dh, int sx, int sy, int sw, int sh) {
    if (sx < 0) {
        sw += sx;
        sx = 0;
    }
    if (sy < 0) {
        sh += sy;
        sy = 0;
    }
    if (sx + sw > w) sw = w - sx;
    if (sy + sh > h) sh = h - sy;
    if (sw <= 0 || sh <= 0) return;
    if (gles2_setup_texture(this) < 0) return;
    const GLfloat u0 = GLfloat(sx) / w, v0 = GLfloat(sy) / h;
    const GLfloat u1 = GLfloat(sx + sw) / w, v1 = GLfloat(sy + sh) / h;
    const GLfloat tex[8] = {u0, v0, u1, v0, u0, v1, u1, v1};
    const GLfloat pos[8] = {GLfloat(x), GLfloat(y), GLfloat(x + dw), GLfloat(y), GLfloat(x), GLfloat(y + dh),
                            GLfloat(x + dw), GLfloat(y + dh)};
    glVertexAttribPointer(GLES2_ATTRIBUTE_POSITION, 2, GL_FLOAT, GL_FALSE, 0, pos);
    glVertexAttribPointer(GLES2_ATTRIBUTE_TEXCOORD, 2, GL_FLOAT, GL_FALSE, 0, tex);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

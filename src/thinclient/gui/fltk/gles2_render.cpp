// GL start-up, projection, blending and the solid-colour drawing routines.
#include "gui/fltk/gles2_render.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "adt/adt_array.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/gles2_programs.h"

Gles2Color gles2_current_color;
int gles2_blend_mode = GLES2_BLEND_NONE;
int gles2_drawable_w = 0;
int gles2_drawable_h = 0;
bool gles2_log_info_at_init = false;

namespace {

int currentAlpha = 255;
// The mode last applied to GL; -1 matches none.
int appliedBlendMode = -1;
adt::Array<float> vertexBuffer;

// Empties the shared buffer, releasing its storage after a very large draw.
float* vertexSpace(size_t floats) {
    if (vertexBuffer.allocCount() > kGles2VertexBufferKeep) vertexBuffer.clear();
    vertexBuffer.setCount(0);
    vertexBuffer.setCount(floats);
    return vertexBuffer.data();
}

// Toolkit units to a pixel centre.
inline float pixelCentre(double v) {
    return float(v * Fl::pixel_scale + 0.5);
}

float* toPixelCentres(const int* points, int n, int dx = 0, int dy = 0) {
    float* v = vertexSpace(size_t(n) * 2);
    for (int i = 0; i < n; ++i) {
        v[2 * i] = pixelCentre(points[2 * i] + dx);
        v[2 * i + 1] = pixelCentre(points[2 * i + 1] + dy);
    }
    return v;
}

// The call's blend mode, put back when the call ends however it ends.
class BlendForCall {
public:
    explicit BlendForCall(int mode) : _saved(gles2_blend_mode) { gles2_blend_mode = mode; }
    BlendForCall(const BlendForCall&) = delete;
    BlendForCall& operator=(const BlendForCall&) = delete;
    ~BlendForCall() { gles2_blend_mode = _saved; }
    static int forCurrentAlpha() { return gles2_current_color.a != 255 ? GLES2_BLEND_ALPHA : GLES2_BLEND_NONE; }

private:
    int _saved;
};

// A growing in-memory stream for SDL_image's PNG writer.
struct PngSink {
    std::string bytes;
    size_t position = 0;

    SDL_RWops* open() {
        SDL_RWops* rw = SDL_AllocRW();
        if (!rw) return nullptr;
        rw->size = [](SDL_RWops* rw) -> Sint64 { return Sint64(self(rw)->bytes.size()); };
        rw->seek = [](SDL_RWops* rw, Sint64 offset, int whence) -> Sint64 {
            PngSink* s = self(rw);
            Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_END ? Sint64(s->bytes.size()) : Sint64(s->position);
            if (base + offset < 0) return SDL_SetError("seek before the start");
            s->position = size_t(base + offset);
            return Sint64(s->position);
        };
        rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
        rw->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
            PngSink* s = self(rw);
            size_t n = size * count;
            if (s->bytes.size() < s->position + n) s->bytes.resize(s->position + n);
            std::memcpy(s->bytes.data() + s->position, data, n);
            s->position += n;
            return count;
        };
        rw->close = [](SDL_RWops* rw) -> int {
            SDL_FreeRW(rw);
            return 0;
        };
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = this;
        return rw;
    }
    static PngSink* self(SDL_RWops* rw) { return static_cast<PngSink*>(rw->hidden.unknown.data1); }
};

void drawBuffer(GLenum mode, int first, int count) {
    glVertexAttribPointer(GLES2_ATTRIBUTE_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertexBuffer.data());
    glDrawArrays(mode, first, count);
}

}  // namespace

void fl_set_alpha(int alpha) {
    currentAlpha = alpha;
}

int fl_get_alpha() {
    return currentAlpha;
}

void fl_color_with_alpha(Fl_Color c, int alpha) {
    if (c < 256) c = fl_cmap[c];
    gles2_current_color.r = uchar(c >> 24);
    gles2_current_color.g = uchar(c >> 16);
    gles2_current_color.b = uchar(c >> 8);
    gles2_current_color.a = uchar(currentAlpha == 255 ? alpha : alpha * currentAlpha / 255);
}

void gles2_log_info() {
    using GetString = const GLubyte* (*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) {
        adt::WriteLog(adt::LogErrorLevel, "GLError proc glGetString is null");
        return;
    }
    auto text = [&](GLenum name) {
        const GLubyte* s = getString(name);
        return s ? reinterpret_cast<const char*>(s) : "";
    };
    adt::StringBuffer b;
    b.Append("GL version: ").Append(text(GL_VERSION)).Append("\n");
    b.Append("GL vendor: ").Append(text(GL_VENDOR)).Append("\n");
    b.Append("GL renderer: ").Append(text(GL_RENDERER)).Append("\n");
    b.Append("GL shading lang: ").Append(text(GL_SHADING_LANGUAGE_VERSION));
    adt::WriteLog(adt::LogInfo, b.c_str());
}

bool gles2_init() {
    if (gles2_log_info_at_init) gles2_log_info();
    // The program entry points are linked directly; a GL without them
    // (a stub library) reports them missing through SDL.
    if (!SDL_GL_GetProcAddress("glCreateProgram") || !SDL_GL_GetProcAddress("glLinkProgram") ||
        !SDL_GL_GetProcAddress("glGetUniformLocation")) {
        adt::WriteLog(adt::LogErrorLevel, "GLError unable init OpenGL glCreateProgram");
        return false;
    }
    gles2_init_shader_formats();
    gles2_update_projection(true);
    appliedBlendMode = -1;
    gles2_texcoord_enabled = false;
    glActiveTexture(GL_TEXTURE0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnableVertexAttribArray(GLES2_ATTRIBUTE_POSITION);
    glDisableVertexAttribArray(GLES2_ATTRIBUTE_TEXCOORD);
    return true;
}

void gles2_update_projection(bool force) {
    GLES2_ProgramCacheEntry* program = gles2_current_program();
    if (!program || gles2_drawable_w == 0 || gles2_drawable_h == 0) return;
    GLfloat projection[4][4] = {};
    projection[0][0] = 2.0f / float(gles2_drawable_w);
    projection[1][1] = -2.0f / float(gles2_drawable_h);
    projection[3][0] = -1.0f;
    projection[3][1] = 1.0f;
    projection[3][3] = 1.0f;
    if (!force && std::memcmp(program->projection, projection, sizeof projection) == 0) return;
    GLint loc = program->uniform_locations[GLES2_UNIFORM_PROJECTION];
    if (loc != -1) glUniformMatrix4fv(loc, 1, GL_FALSE, &projection[0][0]);
    std::memcpy(program->projection, projection, sizeof projection);
}

void gles2_set_blend_mode(int mode) {
    if (mode == appliedBlendMode) return;
    switch (mode) {
        case GLES2_BLEND_ALPHA:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case GLES2_BLEND_ADD:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case GLES2_BLEND_MOD:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_ONE);
            break;
        default:
            glDisable(GL_BLEND);
            break;
    }
    appliedBlendMode = mode;
}

int gles2_setup_fill(int program) {
    gles2_set_blend_mode(gles2_blend_mode);
    if (gles2_texcoord_enabled) {
        glDisableVertexAttribArray(GLES2_ATTRIBUTE_TEXCOORD);
        gles2_texcoord_enabled = false;
    }
    if (gles2_select_program(program, gles2_blend_mode) < 0) return -1;
    GLES2_ProgramCacheEntry* entry = gles2_current_program();
    const uint8_t colour[4] = {gles2_current_color.r, gles2_current_color.g, gles2_current_color.b,
                               gles2_current_color.a};
    if (std::memcmp(entry->color, colour, 4) != 0) {
        GLint loc = entry->uniform_locations[GLES2_UNIFORM_COLOR];
        if (loc != -1)
            glUniform4f(loc, colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, colour[3] / 255.0f);
        std::memcpy(entry->color, colour, 4);
    }
    return 0;
}

void gles2_start_frame() {
    glViewport(0, 0, gles2_drawable_w, gles2_drawable_h);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    gles2_update_projection(true);
}

void gles2_draw_polyline(const int* points, int n) {
    if (!points || n < 2) return;
    BlendForCall blend(BlendForCall::forCurrentAlpha());
    if (gles2_setup_fill(GLES2_PROGRAM_SOLID) < 0) return;
    toPixelCentres(points, n);
    drawBuffer(GL_LINE_STRIP, 0, n);
}

void gles2_draw_line_pairs(const int* points, int n) {
    if (!points || n < 2 || n % 2) return;
    BlendForCall blend(BlendForCall::forCurrentAlpha());
    if (gles2_setup_fill(GLES2_PROGRAM_SOLID) < 0) return;
    toPixelCentres(points, n);
    glVertexAttribPointer(GLES2_ATTRIBUTE_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertexBuffer.data());
    // The point after each segment lights its end pixel, which GL leaves out.
    for (int i = 0; i < n; i += 2) {
        glDrawArrays(GL_LINE_STRIP, i, 2);
        glDrawArrays(GL_POINTS, i + 1, 1);
    }
}

void gles2_draw_loop(const int* points, int n) {
    if (!points || n < 2) return;
    BlendForCall blend(BlendForCall::forCurrentAlpha());
    if (gles2_setup_fill(GLES2_PROGRAM_SOLID) < 0) return;
    toPixelCentres(points, n);
    drawBuffer(GL_LINE_LOOP, 0, n);
}

void gles2_draw_point(int x, int y) {
    BlendForCall blend(BlendForCall::forCurrentAlpha());
    if (gles2_setup_fill(GLES2_PROGRAM_SOLID) < 0) return;
    const int point[2] = {x, y};
    toPixelCentres(point, 1);
    drawBuffer(GL_POINTS, 0, 1);
}

void gles2_draw_vertices(int mode, const int* points, int n, int dx, int dy) {
    if (!points || n <= 0 || mode < 0 || mode > 6) return;
    BlendForCall blend(BlendForCall::forCurrentAlpha());
    if (gles2_setup_fill(GLES2_PROGRAM_SOLID) < 0) return;
    toPixelCentres(points, n, dx, dy);
    drawBuffer(GLenum(mode), 0, n);
}

void gles2_draw_arc(int x, int y, int w, int h, bool pie, double start, double sweep) {
    BlendForCall blend(GLES2_BLEND_ALPHA);
    if (gles2_setup_fill(GLES2_PROGRAM_SOLID) < 0) return;
    const int rx = w / 2, ry = h / 2;
    const double cx = x + rx, cy = y + ry;
    const double a1 = start * M_PI / 180.0;
    double ox = std::cos(a1) * rx, oy = -std::sin(a1) * ry;

    const Fl_Graphics_Driver::matrix& m = fl_graphics_driver->current_matrix();
    const double rho1 = std::sqrt((m.d * ry) * (m.d * ry) + (m.c * rx) * (m.c * rx));
    const double rho2 = std::sqrt((m.b * ry) * (m.b * ry) + (m.a * rx) * (m.a * rx));
    const double rho = std::min(rho1, rho2);
    const double alpha = std::acos(1.0 - 0.125 / std::max(2.0, rho));
    const double sweepRad = sweep * M_PI / 180.0;
    const int steps = int(std::ceil(std::fabs(sweepRad) / (2 * alpha)));

    size_t floats = pie ? size_t(steps) * 6 : size_t(steps + 1) * 2;
    float* v = vertexSpace(floats);
    size_t k = 0;
    // An arc is a line through pixel centres; a pie is a fill and runs
    // along pixel edges like the rectangles it meets in rounded boxes
    // (on centres it left a seam a pixel high below their lower corners).
    const double s = Fl::pixel_scale, offset = pie ? 0.0 : 0.5;
    auto put = [&](double px, double py) {
        v[k++] = float(px * s + offset);
        v[k++] = float(py * s + offset);
    };
    if (!pie) put(cx + ox, cy + oy);
    if (steps > 0) {
        const double step = sweepRad / steps;
        const double c = std::cos(step), s = std::sin(step);
        for (int i = 0; i < steps; ++i) {
            const double nx = c * ox + s * oy;
            const double ny = c * oy - s * ox;
            if (pie) {
                put(cx, cy);
                put(cx + ox, cy + oy);
                put(cx + nx, cy + ny);
            } else {
                put(cx + nx, cy + ny);
            }
            ox = nx;
            oy = ny;
        }
    }
    drawBuffer(pie ? GL_TRIANGLE_FAN : GL_LINE_STRIP, 0, int(k / 2));
}

void gles2_draw_gradient_triangle(Fl_Color c1, int a1, Fl_Color c2, int a2, Fl_Color c3, int a3, int x1, int y1,
                                  int x2, int y2, int x3, int y3) {
    BlendForCall blend(a1 == 255 && a2 == 255 && a3 == 255 ? GLES2_BLEND_NONE : GLES2_BLEND_ALPHA);
    gles2_set_blend_mode(gles2_blend_mode);
    if (gles2_texcoord_enabled) {
        glDisableVertexAttribArray(GLES2_ATTRIBUTE_TEXCOORD);
        gles2_texcoord_enabled = false;
    }
    if (gles2_select_program(GLES2_PROGRAM_VERTEX_COLOR, gles2_blend_mode) < 0) return;
    const int points[6] = {x1, y1, x2, y2, x3, y3};
    toPixelCentres(points, 3);
    const Fl_Color colours[3] = {c1, c2, c3};
    const int alphas[3] = {a1, a2, a3};
    float rgba[12];
    for (int i = 0; i < 3; ++i) {
        fl_color_with_alpha(colours[i], alphas[i]);
        rgba[4 * i] = gles2_current_color.r / 255.0f;
        rgba[4 * i + 1] = gles2_current_color.g / 255.0f;
        rgba[4 * i + 2] = gles2_current_color.b / 255.0f;
        rgba[4 * i + 3] = gles2_current_color.a / 255.0f;
    }
    glEnableVertexAttribArray(GLES2_ATTRIBUTE_COLOR);
    glVertexAttribPointer(GLES2_ATTRIBUTE_COLOR, 4, GL_FLOAT, GL_FALSE, 0, rgba);
    drawBuffer(GL_TRIANGLES, 0, 3);
    glDisableVertexAttribArray(GLES2_ATTRIBUTE_COLOR);
}

void gles2_draw_device(int mode, const float* xy, int n) {
    if (!xy || n <= 0 || mode < 0 || mode > 6) return;
    BlendForCall blend(BlendForCall::forCurrentAlpha());
    if (gles2_setup_fill(GLES2_PROGRAM_SOLID) < 0) return;
    std::memcpy(vertexSpace(size_t(n) * 2), xy, sizeof(float) * 2 * size_t(n));
    drawBuffer(GLenum(mode), 0, n);
}

void gles2_fill_gradient_rect(float x0, float y0, float x1, float y1, float span) {
    if (y1 <= y0 || span <= 0) return;
    BlendForCall blend(BlendForCall::forCurrentAlpha());
    if (gles2_setup_fill(GLES2_PROGRAM_GRADIENT) < 0) return;
    GLint loc = gles2_current_program()->uniform_locations[GLES2_UNIFORM_SG];
    if (loc != -1) glUniform3f(loc, float(gles2_drawable_h) - y0, (27.0f / 255) / span, (19.0f / 255) / span);
    float* v = vertexSpace(8);
    const float q[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
    std::memcpy(v, q, sizeof q);
    drawBuffer(GL_TRIANGLE_STRIP, 0, 4);
}

std::string gles2_read_pixels_png(int x, int y, int w, int h) {
    const int s = Fl::pixel_scale;
    if (w <= 0 || h <= 0) return std::string();
    // The block is read in device pixels: a logical rectangle scaled as a
    // whole, its rows counted from the bottom of the drawable.
    const int dw = w * s, dh = h * s;
    std::vector<uint8_t> pixels(size_t(dw) * size_t(dh) * 4);
    glReadPixels(x * s, gles2_drawable_h - s * (y + h), dw, dh, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (pixels.empty()) throw adt::Exception("The pixel data is empty! ");
    SDL_Surface* surface =
        SDL_CreateRGBSurface(0, dw, dh, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (!surface) {
        adt::StringBuffer text;
        text.Append("The surface isn't created: ").Append(SDL_GetError());
        throw adt::Exception(text.c_str());
    }
    for (int row = 0; row < dh; ++row)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + size_t(row) * surface->pitch,
                    pixels.data() + size_t(dh - 1 - row) * dw * 4, size_t(dw) * 4);
    PngSink sink;
    SDL_RWops* rw = sink.open();
    if (!rw) {
        SDL_FreeSurface(surface);
        throw adt::Exception("The surface isn't created: out of memory");
    }
    IMG_SavePNG_RW(surface, rw, 1);
    SDL_FreeSurface(surface);
    return std::move(sink.bytes);
}

uint32_t gles2_vertex_buffer_capacity() {
    return vertexBuffer.allocCount();
}

uint32_t gles2_vertex_buffer_count() {
    return vertexBuffer.count();
}

// One frame of 2,000 cached 32-pixel images drawn from their textures on
// llvmpipe (the frame's sweep included), beside a bare GLES2 loop that
// binds the same textures and draws the same quads (the floor). Each frame
// ends with glFinish, so both sides pay for the rasterising too.
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#include "bench_util.h"
#include "gui/fltk/gles2_render.h"
#include "gui/gui_cached_image.h"
#include "gui/paint/paint_frame_hooks.h"
#include "harness/gui_window.h"

namespace {

const int kImages = 2000;
const int kEdge = 32;

// A 32 x 32 picture of its own for image i, a quarter of it translucent.
SDL_Surface* picture(int i) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kEdge, kEdge, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < kEdge; ++y)
        for (int x = 0; x < kEdge; ++x) {
            const uint32_t a = x >= 16 && y >= 16 ? 0x80 : 0xFF;
            static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
                a << 24 | uint32_t((i * 37 + x * 8) & 255) << 16 | uint32_t((i * 11 + y * 8) & 255) << 8 |
                uint32_t(i & 255);
        }
    return s;
}

struct Scene {
    std::vector<SDL_Point> places;
    std::vector<std::unique_ptr<gui::CachedImage>> images;

    Scene() {
        uint32_t seed = 777;
        auto next = [&](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % uint32_t(n));
        };
        for (int i = 0; i < kImages; ++i) {
            places.push_back({next(1024 - kEdge), next(768 - kEdge)});
            auto image = std::make_unique<gui::CachedImage>(kEdge, kEdge);
            image->surface.setSdlSurface(gui::SdlSurface::wrap(picture(i)));
            images.push_back(std::move(image));
        }
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void startFrame() {
    guitest::GlWindow::instance().beginFrame(1);
}

void drawOurs() {
    Scene& s = scene();
    for (int i = 0; i < kImages; ++i) s.images[size_t(i)]->draw(s.places[size_t(i)].x, s.places[size_t(i)].y);
}

// The floor: a texture program of its own, the textures uploaded once,
// every quad's corners computed before the loop.
class BareImages {
public:
    BareImages() {
        _program = program(
            "uniform mat4 u_projection; attribute vec2 a_position; attribute vec2 a_texCoord; varying vec2 v;"
            "void main() { v = a_texCoord; gl_Position = u_projection * vec4(a_position, 0.0, 1.0); }",
            "precision mediump float; uniform sampler2D u_texture; varying vec2 v;"
            "void main() { vec4 c = texture2D(u_texture, v); gl_FragColor = vec4(c.b, c.g, c.r, c.a); }");
        _projection = glGetUniformLocation(_program, "u_projection");
        glUseProgram(_program);
        glUniform1i(glGetUniformLocation(_program, "u_texture"), 0);
        const Scene& s = scene();
        for (int i = 0; i < kImages; ++i) {
            SDL_Surface* p = picture(i);
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kEdge, kEdge, 0, GL_RGBA, GL_UNSIGNED_BYTE, p->pixels);
            SDL_FreeSurface(p);
            _textures.push_back(texture);
            const float x0 = float(s.places[size_t(i)].x), y0 = float(s.places[size_t(i)].y);
            const float x1 = x0 + kEdge, y1 = y0 + kEdge;
            _quads.insert(_quads.end(), {x0, y0, x1, y0, x0, y1, x1, y1});
        }
    }
    ~BareImages() {
        glDeleteTextures(GLsizei(_textures.size()), _textures.data());
        glDeleteProgram(_program);
    }

    void draw() {
        const GLfloat projection[16] = {2.0f / float(gles2_drawable_w),
                                        0,
                                        0,
                                        0,
                                        0,
                                        -2.0f / float(gles2_drawable_h),
                                        0,
                                        0,
                                        0,
                                        0,
                                        0,
                                        0,
                                        -1,
                                        1,
                                        0,
                                        1};
        glUseProgram(_program);
        glUniformMatrix4fv(_projection, 1, GL_FALSE, projection);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        static const GLfloat kTexCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords);
        for (size_t i = 0; i < _textures.size(); ++i) {
            glBindTexture(GL_TEXTURE_2D, _textures[i]);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, &_quads[i * 8]);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glDisableVertexAttribArray(1);
        glDisable(GL_BLEND);
    }

private:
    static GLuint shader(GLenum type, const char* source) {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &source, nullptr);
        glCompileShader(s);
        return s;
    }
    static GLuint program(const char* vertex, const char* fragment) {
        GLuint p = glCreateProgram();
        glAttachShader(p, shader(GL_VERTEX_SHADER, vertex));
        glAttachShader(p, shader(GL_FRAGMENT_SHADER, fragment));
        glBindAttribLocation(p, 0, "a_position");
        glBindAttribLocation(p, 1, "a_texCoord");
        glLinkProgram(p);
        return p;
    }

    GLuint _program = 0;
    GLint _projection = -1;
    std::vector<GLuint> _textures;
    std::vector<float> _quads;
};

void CachedImagesOurs(benchmark::State& state) {
    startFrame();
    drawOurs();  // the textures are made here, once
    glFinish();
    paint::runAfterSwap();
    for (auto _ : state) {
        startFrame();
        drawOurs();
        glFinish();
        paint::runAfterSwap();
    }
    if (gui::StandardImageCache::liveTextureCount() != kImages) state.SkipWithError("textures were not kept");
    state.SetItemsProcessed(int64_t(state.iterations()) * kImages);
}

void CachedImagesPeer(benchmark::State& state) {
    startFrame();
    BareImages bare;
    bare.draw();
    glFinish();
    for (auto _ : state) {
        startFrame();
        bare.draw();
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kImages);
}

}  // namespace

BENCHMARK(CachedImagesOurs)->Name("CachedImages2000/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CachedImagesPeer)->Name("CachedImages2000/peer")->Unit(benchmark::kMillisecond)->UseRealTime();

ORVO_BENCH_MAIN();

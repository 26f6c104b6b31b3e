// One frame of toolkit drawing on llvmpipe: 2,000 filled rectangles, 2,000
// lines, 200 arcs and 500 cached text runs through the graphics driver, the
// GL painter and the GLES2 layer, beside a bare GLES2 loop that issues the
// same draws from vertex data built beforehand (the floor): rectangles,
// lines and arcs from buffer objects, text quads from client arrays as the
// toolkit draws them. Each frame ends with glFinish, so both sides pay for
// the rasterising too.
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_util.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_text_caches.h"
#include "gui/fltk/gles2_render.h"
#include "gui/paint/paint_font.h"
#include "harness/gui_window.h"

namespace {

const int kRects = 2000;
const int kLines = 2000;
const int kArcs = 200;
const int kTexts = 500;
const Fl_Color kColours[8] = {FL_RED, FL_GREEN, FL_BLUE, FL_DARK_CYAN, FL_BLACK, FL_MAGENTA, FL_DARK_YELLOW, 0x30609000};

struct Scene {
    struct Box {
        int x, y, w, h;
        Fl_Color colour;
    };
    struct Segment {
        int x1, y1, x2, y2;
        Fl_Color colour;
    };
    struct Arc {
        int x, y, w, h;
        double start, sweep;
    };
    struct Run {
        std::string text;
        int x, y;
    };
    std::vector<Box> boxes;
    std::vector<Segment> lines;
    std::vector<Arc> arcs;
    std::vector<Run> runs;

    Scene() {
        uint32_t seed = 12345;
        auto next = [&](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % uint32_t(n));
        };
        for (int i = 0; i < kRects; ++i)
            boxes.push_back({next(900), next(650), 4 + next(60), 4 + next(40), kColours[i / 50 % 8]});
        for (int i = 0; i < kLines; ++i) {
            const int x = next(1000), y = next(740);
            // Half horizontal or vertical, as toolkit frames are.
            if (i % 2)
                lines.push_back({x, y, x + next(20), y, kColours[i / 100 % 8]});
            else
                lines.push_back({x, y, x, y + next(20), kColours[i / 100 % 8]});
        }
        for (int i = 0; i < kArcs; ++i) arcs.push_back({next(950), next(700), 8 + next(50), 8 + next(50), 0, 360});
        for (int i = 0; i < kTexts; ++i)
            runs.push_back({"Label " + std::to_string(i), next(900), 14 + next(740)});
    }
};

const Scene& scene() {
    static const Scene s;
    return s;
}

void startFrame() {
    guitest::GlWindow::instance().beginFrame(1);
}

void drawOurs() {
    const Scene& s = scene();
    for (const auto& b : s.boxes) fl_rectf(b.x, b.y, b.w, b.h, b.colour);
    for (const auto& l : s.lines) {
        fl_color(l.colour);
        fl_line(l.x1, l.y1, l.x2, l.y2);
    }
    fl_color(FL_DARK_BLUE);
    for (const auto& a : s.arcs) fl_arc(a.x, a.y, a.w, a.h, a.start, a.sweep);
    fl_font(1, 12);
    fl_color(FL_BLACK);
    for (const auto& r : s.runs) fl_draw(r.text.c_str(), int(r.text.size()), r.x, r.y);
}

// The floor: one solid program and one texture program of its own, all
// vertices in device pixels computed before the loop.
class BareFrame {
public:
    BareFrame() {
        const Scene& s = scene();
        _solid = program(
            "uniform mat4 u_projection; attribute vec2 a_position;"
            "void main() { gl_Position = u_projection * vec4(a_position, 0.0, 1.0); gl_PointSize = 1.0; }",
            "precision mediump float; uniform vec4 u_color; void main() { gl_FragColor = u_color; }");
        _textured = program(
            "uniform mat4 u_projection; attribute vec2 a_position; attribute vec2 a_texCoord; varying vec2 v;"
            "void main() { v = a_texCoord; gl_Position = u_projection * vec4(a_position, 0.0, 1.0);"
            " gl_PointSize = 1.0; }",
            "precision mediump float; uniform sampler2D u_texture; varying vec2 v;"
            "void main() { vec4 c = texture2D(u_texture, v); gl_FragColor = vec4(c.b, c.g, c.r, c.a); }");
        for (const auto& b : s.boxes) {
            const float x0 = float(b.x), y0 = float(b.y), x1 = float(b.x + b.w), y1 = float(b.y + b.h);
            _rects.insert(_rects.end(), {x0, y0, x1, y0, x0, y1, x1, y1});
            _rectColours.push_back(b.colour);
        }
        for (const auto& l : s.lines) {
            int x2 = l.x2, y2 = l.y2;
            if (l.y1 == y2)
                x2 += l.x1 < x2 ? 1 : -1;
            else
                y2 += l.y1 < y2 ? 1 : -1;
            _lines.insert(_lines.end(), {l.x1 + 0.5f, l.y1 + 0.5f, x2 + 0.5f, y2 + 0.5f});
            _lineColours.push_back(l.colour);
        }
        for (const auto& a : s.arcs) {
            _arcStarts.push_back(int(_arcs.size() / 2));
            const int rx = a.w / 2, ry = a.h / 2;
            const double rho = std::min(rx, ry);
            const int n = int(std::ceil(2 * M_PI / (2 * std::acos(1 - 0.125 / std::max(2.0, rho)))));
            for (int i = 0; i <= n; ++i) {
                const double t = 2 * M_PI * i / n;
                _arcs.push_back(float(a.x + rx + std::cos(t) * rx + 0.5));
                _arcs.push_back(float(a.y + ry - std::sin(t) * rx + 0.5));
            }
        }
        _arcStarts.push_back(int(_arcs.size() / 2));
        Font* font = Font::obtain("system", 12, 0);
        for (const auto& r : s.runs) {
            SDL_Surface* surface = font->renderText(r.text.c_str(), 0, 0, 0, 255, 1, 1.0, false, 4, 0);
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface->w, surface->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, surface->w, surface->h, GL_RGBA, GL_UNSIGNED_BYTE,
                            surface->pixels);
            _textures.push_back(texture);
            const float x0 = float(r.x), y0 = float(r.y - font->ascent());
            const float x1 = x0 + float(surface->w), y1 = y0 + float(surface->h);
            _quads.insert(_quads.end(), {x0, y0, x1, y0, x0, y1, x1, y1});
            SDL_FreeSurface(surface);
        }
        _solidProjection = glGetUniformLocation(_solid, "u_projection");
        _solidColour = glGetUniformLocation(_solid, "u_color");
        _texturedProjection = glGetUniformLocation(_textured, "u_projection");
        glUseProgram(_textured);
        glUniform1i(glGetUniformLocation(_textured, "u_texture"), 0);
        // Every vertex lives in buffer objects made once: the draws below
        // upload nothing.
        _rectBuffer = upload(_rects);
        _lineBuffer = upload(_lines);
        _arcBuffer = upload(_arcs);
        _quadBuffer = upload(_quads);
        std::vector<float> texCoords;
        for (size_t i = 0; i < _textures.size(); ++i) texCoords.insert(texCoords.end(), {0, 0, 1, 0, 0, 1, 1, 1});
        _texCoordBuffer = upload(texCoords);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    void draw() {
        const GLfloat projection[16] = {2.0f / float(gles2_drawable_w), 0, 0, 0, 0, -2.0f / float(gles2_drawable_h),
                                        0, 0, 0, 0, 0, 0, -1, 1, 0, 1};
        glUseProgram(_solid);
        glUniformMatrix4fv(_solidProjection, 1, GL_FALSE, projection);
        const GLint colour = _solidColour;
        glDisable(GL_BLEND);
        glEnableVertexAttribArray(0);
        Fl_Color last = 1;
        auto setColour = [&](Fl_Color c) {
            if (c == last) return;
            last = c;
            const unsigned v = c < 256 ? fl_cmap[c] : c;
            glUniform4f(colour, (v >> 24) / 255.0f, (v >> 16 & 255) / 255.0f, (v >> 8 & 255) / 255.0f, 1);
        };
        glBindBuffer(GL_ARRAY_BUFFER, _rectBuffer);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        for (size_t i = 0; i < _rectColours.size(); ++i) {
            setColour(_rectColours[i]);
            glDrawArrays(GL_TRIANGLE_STRIP, GLint(i * 4), 4);
        }
        glBindBuffer(GL_ARRAY_BUFFER, _lineBuffer);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        for (size_t i = 0; i < _lineColours.size(); ++i) {
            setColour(_lineColours[i]);
            glDrawArrays(GL_LINE_STRIP, GLint(i * 2), 2);
        }
        setColour(FL_DARK_BLUE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, _arcBuffer);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        for (size_t i = 0; i + 1 < _arcStarts.size(); ++i)
            glDrawArrays(GL_LINE_STRIP, _arcStarts[i], _arcStarts[i + 1] - _arcStarts[i]);

        glUseProgram(_textured);
        glUniformMatrix4fv(_texturedProjection, 1, GL_FALSE, projection);
        glEnableVertexAttribArray(1);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        static const GLfloat kTexCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        for (size_t i = 0; i < _textures.size(); ++i) {
            glBindTexture(GL_TEXTURE_2D, _textures[i]);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, &_quads[i * 8]);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, kTexCoords);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glDisableVertexAttribArray(1);
        glDisable(GL_BLEND);
    }

private:
    static GLuint upload(const std::vector<float>& data) {
        GLuint buffer = 0;
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        return buffer;
    }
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

    GLuint _solid = 0, _textured = 0;
    GLint _solidProjection = -1, _solidColour = -1, _texturedProjection = -1;
    GLuint _rectBuffer = 0, _lineBuffer = 0, _arcBuffer = 0, _quadBuffer = 0, _texCoordBuffer = 0;
    std::vector<float> _rects, _lines, _arcs, _quads;
    std::vector<Fl_Color> _rectColours, _lineColours;
    std::vector<int> _arcStarts;
    std::vector<GLuint> _textures;
};

void FrameOurs(benchmark::State& state) {
    startFrame();
    drawOurs();  // the text runs are rendered and uploaded once, here
    glFinish();
    for (auto _ : state) {
        startFrame();
        drawOurs();
        glFinish();
    }
    if (textTextureCount() < kTexts) state.SkipWithError("text runs were not cached");
    state.SetItemsProcessed(int64_t(state.iterations()) * (kRects + kLines + kArcs + kTexts));
}

void FramePeer(benchmark::State& state) {
    startFrame();
    BareFrame bare;
    bare.draw();
    glFinish();
    for (auto _ : state) {
        startFrame();
        bare.draw();
        glFinish();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kRects + kLines + kArcs + kTexts));
}

}  // namespace

BENCHMARK(FrameOurs)->Name("GlFrame/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FramePeer)->Name("GlFrame/peer")->Unit(benchmark::kMillisecond)->UseRealTime();

ORVO_BENCH_MAIN();

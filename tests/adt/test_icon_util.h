// Helpers of the icon tests: fixture files, PNG pictures through
// SDL2_image, and pixel comparisons.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace icontest {

inline std::string fixturePath(const std::string& name) {
    return std::string(ORVO_TEST_DATA) + "/" + name;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool updatingGoldens() {
    const char* v = std::getenv("ORVO_UPDATE_GOLDEN");
    return v && *v == '1';
}

// Straight (not premultiplied) R, G, B, A rows, 4 * width bytes each.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    uint8_t* pixel(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

inline bool loadPng(const std::string& path, Picture& out) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return false;
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(size_t(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch, size_t(s->w) * 4,
                    out.rgba.begin() + ptrdiff_t(y) * s->w * 4);
    SDL_FreeSurface(s);
    return true;
}

inline bool savePng(const std::string& path, const Picture& p) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(p.rgba.data()), p.width,
                                                        p.height, 32, p.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return rc == 0;
}

// From premultiplied B, G, R, A rows (the icon renderer's output).
inline Picture fromPremultipliedBgra(const uint8_t* pixels, int width, int height, int stride) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.resize(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* s = pixels + ptrdiff_t(y) * stride + x * 4;
            uint8_t* d = p.pixel(x, y);
            int a = s[3];
            auto straight = [a](int c) { return a == 0 ? 0 : std::min(255, (c * 255 + a / 2) / a); };
            d[0] = uint8_t(straight(s[2]));
            d[1] = uint8_t(straight(s[1]));
            d[2] = uint8_t(straight(s[0]));
            d[3] = uint8_t(a);
        }
    }
    return p;
}

// Premultiplied copy, for comparisons that must not weigh colours of
// nearly transparent pixels.
inline Picture premultiplied(const Picture& p) {
    Picture q = p;
    for (size_t i = 0; i < q.rgba.size(); i += 4) {
        int a = q.rgba[i + 3];
        for (int c = 0; c < 3; ++c) q.rgba[i + c] = uint8_t((q.rgba[i + c] * a + 127) / 255);
    }
    return q;
}

struct Difference {
    int pixels = 0;   // pixels with a channel differing by more than the tolerance
    int largest = 0;  // largest channel difference
    double mean = 0;  // mean absolute channel difference
};

inline Difference compare(const Picture& a, const Picture& b, int tolerance) {
    Difference d;
    if (a.width != b.width || a.height != b.height) {
        d.pixels = -1;
        return d;
    }
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 4; ++c) {
            int v = std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            worst = std::max(worst, v);
            sum += v;
        }
        d.largest = std::max(d.largest, worst);
        if (worst > tolerance) ++d.pixels;
    }
    d.mean = a.rgba.empty() ? 0 : sum / double(a.rgba.size());
    return d;
}

}  // namespace icontest

#include "harness/golden.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace guitest {

namespace {

bool fromSurface(SDL_Surface* loaded, Picture& out) {
    if (!loaded) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return false;
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(size_t(s->w) * size_t(s->h) * 4);
    for (int y = 0; y < s->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch), size_t(s->w) * 4,
                    out.rgba.begin() + ptrdiff_t(y) * s->w * 4);
    SDL_FreeSurface(s);
    return true;
}

bool updating() {
    const char* v = std::getenv("ORVO_UPDATE_GOLDEN");
    return v && *v == '1';
}

}  // namespace

std::string goldenOutputDir() {
    const char* dir = std::getenv("ORVO_GOLDEN_OUT");
    return dir && *dir ? dir : ORVO_GOLDEN_OUT;
}

bool decodePng(const std::string& png, Picture& out) {
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), int(png.size()));
    return rw && fromSurface(IMG_Load_RW(rw, 1), out);
}

bool loadPng(const std::string& path, Picture& out) {
    return fromSurface(IMG_Load(path.c_str()), out);
}

bool savePng(const std::string& path, const Picture& p) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(p.rgba.data()), p.width, p.height, 32,
                                                        p.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return rc == 0;
}

std::string compareGolden(const std::string& goldenDir, const std::string& name, const std::string& png) {
    Picture actual;
    if (!decodePng(png, actual)) return "the screenshot of " + name + " is not a PNG";
    const std::string goldenPath = goldenDir + "/" + name + ".png";
    if (updating()) {
        std::filesystem::create_directories(goldenDir);
        return savePng(goldenPath, actual) ? std::string() : "cannot write " + goldenPath;
    }
    const std::string outDir = goldenOutputDir();
    std::filesystem::create_directories(outDir);
    const std::string actualPath = outDir + "/" + name + ".actual.png";
    Picture golden;
    if (!loadPng(goldenPath, golden)) {
        savePng(actualPath, actual);
        return "no golden " + goldenPath + "; the screenshot is " + actualPath;
    }
    if (golden.width == actual.width && golden.height == actual.height && golden.rgba == actual.rgba)
        return std::string();
    savePng(actualPath, actual);
    std::string message = name + " differs from its golden; screenshot " + actualPath;
    if (golden.width != actual.width || golden.height != actual.height)
        return message + " (size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + " against " +
               std::to_string(golden.width) + "x" + std::to_string(golden.height) + ")";
    Picture diff = actual;
    int differing = 0;
    for (size_t i = 0; i < diff.rgba.size(); i += 4) {
        const bool same = std::equal(&golden.rgba[i], &golden.rgba[i] + 4, &actual.rgba[i]);
        if (same) {
            for (int c = 0; c < 3; ++c) diff.rgba[i + size_t(c)] = uint8_t(255 - (255 - actual.rgba[i + size_t(c)]) / 4);
        } else {
            ++differing;
            diff.rgba[i] = 255;
            diff.rgba[i + 1] = 0;
            diff.rgba[i + 2] = 0;
        }
        diff.rgba[i + 3] = 255;
    }
    const std::string diffPath = outDir + "/" + name + ".diff.png";
    savePng(diffPath, diff);
    return message + ", diff " + diffPath + " (" + std::to_string(differing) + " pixels)";
}

}  // namespace guitest

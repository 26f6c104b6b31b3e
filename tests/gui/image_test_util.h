// Helpers of the image decoding tests: fixture files, a surface's pixels as
// straight R, G, B, A bytes, and a painter that keeps the images it is given.
#pragma once

#include <SDL2/SDL.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adt/adt_memorybuffer.h"
#include "harness/recording_painter.h"

namespace guitest {

inline std::string imageFixture(const std::string& name) {
    return std::string(ORVO_TEST_DATA) + "/images/" + name;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline adt::MemoryBuffer bufferOf(const std::string& bytes) {
    adt::MemoryBuffer b;
    b.Assign(bytes.data(), uint32_t(bytes.size()));
    return b;
}

inline adt::MemoryBuffer readFixture(const std::string& name) {
    return bufferOf(readFile(imageFixture(name)));
}

inline std::string bytesOf(const adt::MemoryBuffer& b) {
    return std::string(b.Chars(), b.Size());
}

// R, G, B, A rows top-down (colour keys applied); a fully transparent pixel
// is written as four zero bytes, as the Pillow peer writes it.
inline std::vector<uint8_t> rgbaOf(SDL_Surface* s) {
    std::vector<uint8_t> out;
    if (!s) return out;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!c) return out;
    for (int y = 0; y < c->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(c->pixels) + y * c->pitch;
        for (int x = 0; x < c->w; ++x) {
            const uint8_t* p = row + 4 * x;
            if (p[3] == 0)
                out.insert(out.end(), 4, 0);
            else
                out.insert(out.end(), p, p + 4);
        }
    }
    SDL_FreeSurface(c);
    return out;
}

// Records the slots like RecordingPainter and keeps every image it gets.
class ImageRecordingPainter : public RecordingPainter {
public:
    void drawImagePart(paint::Image image, int x, int y, int sx, int sy, int w, int h) override {
        images.push_back(image);
        RecordingPainter::drawImagePart(image, x, y, sx, sy, w, h);
    }
    void drawImageScaled(paint::Image image, int x, int y, int w, int h) override {
        images.push_back(image);
        RecordingPainter::drawImageScaled(image, x, y, w, h);
    }
    void drawImageRotated(paint::Image image, int x, int y, int angle) override {
        images.push_back(image);
        RecordingPainter::drawImageRotated(image, x, y, angle);
    }
    std::vector<paint::Image> images;
};

}  // namespace guitest

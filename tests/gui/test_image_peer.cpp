// Decoded pictures against Pillow's reading of the same files (BMP, ICO,
// GIF, PNG, TIFF: all lossless, so pixel for pixel).
#include <catch2/catch.hpp>

#include <sstream>

#include "gui/global_image_list.h"
#include "gui/gui_surface.h"
#include "image_test_util.h"
#include "peer_util.h"

using namespace guitest;

namespace {

std::string hexOf(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

}  // namespace

TEST_CASE("Decoded images match Pillow's", "[surface][ico][peer]") {
    struct Fixture {
        const char* file;
        int icoHeight;  // 0: through gui::Surface; else that ICO image
    };
    const Fixture fixtures[] = {
        {"bmp8.bmp", 0},          {"bmp24.bmp", 0},       {"image.gif", 0},       {"image.png", 0},
        {"image_rgb.tif", 0},     {"image_lzw.tif", 0},   {"ico_multi.ico", 0},   {"ico_multi.ico", 16},
        {"ico_multi.ico", 24},    {"ico_1bit_16.ico", 0}, {"ico_1bit_24.ico", 0}, {"ico_4bit_odd.ico", 0},
        {"ico_24bit_odd.ico", 0}, {"ico_8bit_48.ico", 0}, {"ico_png256.ico", 0},  {"ico_noise.ico", 0},
    };
    std::string command = systemPython() + " '" + std::string(ORVO_TEST_DATA) + "/image_peer.py'";
    for (const Fixture& f : fixtures) {
        command += " '" + imageFixture(f.file);
        if (f.icoHeight) command += "@" + std::to_string(f.icoHeight);
        command += "'";
    }
    int status = 0;
    const std::string answer = runCommand(command, &status);
    if (answer.rfind("skip", 0) == 0 || status != 0) {
        if (runningInCi()) FAIL("Pillow (python3-pil) is not available: " << answer);
        WARN("Pillow is not available; image comparison skipped");
        return;
    }
    std::istringstream lines(answer);
    for (const Fixture& f : fixtures) {
        int width = 0, height = 0;
        std::string theirs;
        REQUIRE(lines >> width >> height >> theirs);
        INFO(f.file << (f.icoHeight ? " @" + std::to_string(f.icoHeight) : std::string()));
        adt::MemoryBuffer data = readFixture(f.file);
        std::vector<uint8_t> ours;
        int ourWidth = 0, ourHeight = 0;
        if (f.icoHeight) {
            adt::MemoryBuffer pixels;
            SDL_Surface* s = nullptr;
            ImageList::icoToSurface(s, data.Data(), data.Size(), pixels, f.icoHeight);
            REQUIRE(s);
            ourWidth = s->w;
            ourHeight = s->h;
            ours = rgbaOf(s);
            SDL_FreeSurface(s);
        } else {
            gui::Surface surface;
            surface.loadFromMemory(data, false);
            REQUIRE_FALSE(surface.isEmpty());
            ourWidth = surface.width();
            ourHeight = surface.height();
            ours = rgbaOf(surface.sdl());
        }
        CHECK(ourWidth == width);
        CHECK(ourHeight == height);
        CHECK(hexOf(ours) == theirs);
    }
}

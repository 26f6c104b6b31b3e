// XPM lines made into a picture by the image library: the size and the
// colours of the lines, and lines that are no picture giving none.
#include <catch2/catch.hpp>

#include <SDL2/SDL.h>

#include <cstring>
#include <memory>

#include "gui/xpm_image.h"

namespace {

// The colour of one pixel as 0xRRGGBB.
uint32_t xpmPixel(const gui::XpmImage& image, int x, int y) {
    SDL_Surface* s = image.surface().sdl();
    SDL_LockSurface(s);
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    uint32_t value = 0;
    std::memcpy(&value, row + x * s->format->BytesPerPixel, sizeof value);
    SDL_UnlockSurface(s);
    uint8_t r, g, b;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

}  // namespace

TEST_CASE("XPM lines become a picture of their size and colours", "[xpm_image]") {
    const char* const lines[] = {"3 2 2 1", "a c #102030", "b c #FFEEDD", "aba", "bba"};
    std::unique_ptr<gui::XpmImage> image(gui::XpmImage::fromLines(lines));
    REQUIRE(image);
    CHECK(image->w() == 3);
    CHECK(image->h() == 2);
    CHECK(image->d() == 4);
    REQUIRE(image->surface().width() == 3);
    REQUIRE(image->surface().height() == 2);
    CHECK(image->surface().sdl()->format->BytesPerPixel == 4);
    const uint32_t a = 0x102030, b = 0xFFEEDD;
    CHECK(xpmPixel(*image, 0, 0) == a);
    CHECK(xpmPixel(*image, 1, 0) == b);
    CHECK(xpmPixel(*image, 2, 0) == a);
    CHECK(xpmPixel(*image, 0, 1) == b);
    CHECK(xpmPixel(*image, 1, 1) == b);
    CHECK(xpmPixel(*image, 2, 1) == a);
}

TEST_CASE("Lines that are no picture make no image", "[xpm_image]") {
    const char* const noHeader[] = {"three by two", "a c #102030", "aaa"};
    const char* const noWidth[] = {"0 1 1 1", "a c #102030", "a"};
    const char* const huge[] = {"100000 1 1 1", "a c #102030", "a"};
    const char* const noColours[] = {"1 1 0 1", "a"};
    const char* const rowMissing[] = {"1 2 1 1", "a c #102030", "a", nullptr};
    const char* const* cases[] = {nullptr, noHeader, noWidth, huge, noColours, rowMissing};
    for (const char* const* lines : cases) {
        CAPTURE(lines ? lines[0] : "null");
        std::unique_ptr<gui::XpmImage> image(gui::XpmImage::fromLines(lines));
        CHECK_FALSE(image);
    }
}

// The plastic look's background tile as the program's start-up arranges it:
// made by the image library from the pattern lines in the background
// colour's three shades, shown by the windows, and let go when the look
// changes.
#include <catch2/catch.hpp>

#include <SDL2/SDL.h>

#include <cstring>
#include <string>

#include "app/program_install.h"
#include "dialog_test_util.h"
#include "gui/fltk/fl_boxtype.h"
#include "gui/xpm_image.h"

namespace {

Fl_Image* g_releasedTile = nullptr;
void (*g_installedRelease)(Fl_Image*) = nullptr;

// Notes which tile the toolkit lets go, and lets the program's hook free it.
void noteReleasedTile(Fl_Image* image) {
    g_releasedTile = image;
    g_installedRelease(image);
}

uint32_t tilePixel(const gui::XpmImage& tile, int x, int y) {
    SDL_Surface* s = tile.surface().sdl();
    SDL_LockSurface(s);
    uint32_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                sizeof value);
    SDL_UnlockSurface(s);
    uint8_t r, g, b;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

}  // namespace

TEST_CASE("The plastic tile is made in the background's shades and let go", "[plastic_tile]") {
    app::installProgramHooks();
    guitest::DialogScene scene;
    const std::string savedScheme = Fl::scheme() ? Fl::scheme() : "";
    const unsigned savedBackground = Fl::get_color(FL_BACKGROUND_COLOR);
    REQUIRE(fl_plastic_tile_hooks.make);
    REQUIRE(fl_plastic_tile_hooks.release);
    g_installedRelease = fl_plastic_tile_hooks.release;
    fl_plastic_tile_hooks.release = &noteReleasedTile;
    g_releasedTile = nullptr;

    Fl::set_color(FL_BACKGROUND_COLOR, 0xB0C0D000);
    Fl::scheme("plastic");
    auto* tile = dynamic_cast<gui::XpmImage*>(scene.top.image());
    REQUIRE(tile);
    CHECK(tile->w() == 8);
    CHECK(tile->h() == 8);
    // The channels times 255, 248 and 244, over 232: 'O', 'o' and '.'.
    const uint32_t O = 0xC1D3E4, o = 0xBCCDDE, dot = 0xB9C9DA;
    const uint32_t rows[8] = {O, o, dot, o, O, o, o, dot};
    for (int y = 0; y < 8; ++y) {
        CAPTURE(y);
        CHECK(tilePixel(*tile, 0, y) == rows[y]);
        CHECK(tilePixel(*tile, 7, y) == rows[y]);
    }

    Fl::scheme("orvo_theme");
    CHECK(g_releasedTile == tile);
    CHECK(scene.top.image() == nullptr);

    fl_plastic_tile_hooks.release = g_installedRelease;
    Fl::set_color(FL_BACKGROUND_COLOR, savedBackground);
    Fl::scheme(savedScheme.empty() ? nullptr : savedScheme.c_str());
}

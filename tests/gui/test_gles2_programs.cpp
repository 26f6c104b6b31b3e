// Shader and program caches, and textures made from surfaces.
#include <catch2/catch.hpp>

#include <SDL2/SDL.h>

#include "gui/fltk/Gl_Texture.h"
#include "gui/fltk/gles2_programs.h"
#include "gui_test_util.h"

using namespace guitest;

namespace {

bool cachedFragment(int kind) {
    for (const GLES2_ProgramCacheEntry& e : gles2_program_cache())
        if (e.fragment_shader->kind == kind) return true;
    return false;
}

// A 32-bit surface whose pixel (x, y) has red x * 10 and green y * 10.
adt::SharedPtr<gui::SdlSurface> rampSurface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
                0xFF000000u | (uint32_t(x * 10) << 16) | (uint32_t(y * 10) << 8);
    return gui::SdlSurface::wrap(s);
}

}  // namespace

TEST_CASE("Every program compiles and links on this GL", "[gles2][programs]") {
    Frame frame;
    gles2_release_programs();
    for (int p = 0; p < GLES2_PROGRAM_COUNT; ++p) {
        INFO("program " << p << ": " << SDL_GetError());
        CHECK(gles2_select_program(p, GLES2_BLEND_NONE) == 0);
        CHECK(gles2_current_program() != nullptr);
    }
    CHECK(gles2_program_count() == 8);
}

TEST_CASE("The ninth program evicts the least recently used one and its unshared shader", "[gles2][programs]") {
    Frame frame;
    gles2_release_programs();
    for (int p = 0; p < 8; ++p) REQUIRE(gles2_select_program(p, GLES2_BLEND_NONE) == 0);
    CHECK(gles2_program_count() == 8);
    CHECK(gles2_shader_count() == 9);
    // The same program in another blend mode is the same entry.
    REQUIRE(gles2_select_program(GLES2_PROGRAM_TEXTURE_ABGR, GLES2_BLEND_ALPHA) == 0);
    CHECK(gles2_program_count() == 8);
    CHECK(gles2_shader_count() == 9);

    REQUIRE(gles2_select_program(GLES2_PROGRAM_GRADIENT, GLES2_BLEND_NONE) == 0);
    CHECK(gles2_program_count() == 8);
    CHECK_FALSE(cachedFragment(GLES2_SHADER_FRAGMENT_SOLID));
    CHECK(cachedFragment(GLES2_SHADER_FRAGMENT_TEXTURE_ABGR));
    // Program 0's fragment shader went with it; the vertex shader is shared.
    CHECK(gles2_shader_count() == 9);
    // Drawing brings the solid program back.
    fl_rectf(0, 0, 5, 5, FL_BLACK);
    CHECK(cachedFragment(GLES2_SHADER_FRAGMENT_SOLID));
}

TEST_CASE("A blend mode without a shader fails and leaves no program current", "[gles2][programs]") {
    Frame frame;
    REQUIRE(gles2_select_program(GLES2_PROGRAM_SOLID, GLES2_BLEND_NONE) == 0);
    SDL_ClearError();
    CHECK(gles2_select_program(GLES2_PROGRAM_TEXTURE_ABGR, 3) == -1);
    CHECK(std::string(SDL_GetError()) == "No shader matching the requested characteristics was found");
    CHECK(gles2_current_program() == nullptr);
    // The gradient and vertex-colour shaders take any mode.
    CHECK(gles2_select_program(GLES2_PROGRAM_GRADIENT, 3) == 0);
}

TEST_CASE("Textures from surfaces: format, size limit, blend mode", "[gles2][texture]") {
    Frame frame;
    SECTION("a size limit that is a multiple of 16 is taken one less") {
        gles2_set_reported_max_texture_size(4096);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4096, 10, 32, SDL_PIXELFORMAT_ARGB8888);
        Gl_Texture texture;
        CHECK(texture.create_from_surface(gui::SdlSurface::wrap(s)));
        CHECK(texture.w == 4095);
        CHECK(texture.h == 10);
        gles2_set_reported_max_texture_size(0);
    }
    SECTION("alpha or a colour key gives ARGB, anything else RGB") {
        SDL_Surface* opaque = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24);
        Gl_Texture a;
        CHECK(a.create_from_surface(gui::SdlSurface::wrap(opaque)));
        CHECK(a.format == SDL_PIXELFORMAT_RGB888);
        CHECK(a.blend_mode == 0);

        SDL_Surface* keyed = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24);
        SDL_SetColorKey(keyed, SDL_TRUE, 0);
        SDL_SetSurfaceBlendMode(keyed, SDL_BLENDMODE_NONE);
        Gl_Texture b;
        CHECK(b.create_from_surface(gui::SdlSurface::wrap(keyed)));
        CHECK(b.format == SDL_PIXELFORMAT_ARGB8888);
        CHECK(b.blend_mode == 1);

        SDL_Surface* modulated = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_SetSurfaceAlphaMod(modulated, 100);
        Gl_Texture c;
        CHECK(c.create_from_surface(gui::SdlSurface::wrap(modulated)));
        CHECK(c.flags == Gl_Texture::ALPHA_MODULATED);
        CHECK(int(c.a) == 100);
    }
    SECTION("a null surface fails") {
        Gl_Texture t;
        CHECK_FALSE(t.create_from_surface(nullptr));
    }
}

TEST_CASE("Textures draw rotated only by a quarter turn either way", "[gles2][texture]") {
    Frame frame;
    Gl_Texture texture;
    REQUIRE(texture.create_from_surface(rampSurface(20, 10)));
    SECTION("270 draws unrotated") {
        texture.draw_rotated(100, 100, 270);
        CHECK_FALSE(isWhite(devicePixel(118, 108)));
        CHECK(isWhite(devicePixel(95, 105)));
        CHECK(isWhite(devicePixel(105, 95)));
    }
    SECTION("90 turns clockwise about the anchor, -90 the other way") {
        texture.draw_rotated(100, 100, 90);
        CHECK_FALSE(isWhite(devicePixel(95, 118)));
        CHECK(isWhite(devicePixel(105, 105)));
        texture.draw_rotated(200, 100, -90);
        CHECK_FALSE(isWhite(devicePixel(205, 82)));
        CHECK(isWhite(devicePixel(195, 95)));
        CHECK(isWhite(devicePixel(205, 105)));
    }
    SECTION("draw_part cuts a negative source x and stretches the rest over the destination") {
        texture.draw_part(10, 10, 40, 10, -5, 0, 15, 10);
        // Source columns 0 to 9 over 40 pixels: red runs from about 0 to 90.
        CHECK(devicePixel(10, 12)[0] < 15);
        CHECK(devicePixel(49, 12)[0] > 75);
        CHECK(devicePixel(49, 12)[0] < 100);
        CHECK(isWhite(devicePixel(50, 12)));
        texture.draw_part(10, 40, 40, 10, 25, 0, 15, 10);
        CHECK(isWhite(devicePixel(20, 42)));
    }
}

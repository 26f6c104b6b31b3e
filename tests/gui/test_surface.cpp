// Surfaces: decoding by kind, raw pixel rows, sharing, drawing and scaling.
#include <SDL2/SDL_image.h>
#include <catch2/catch.hpp>

#include <cstring>

#include "adt/adt_exception.h"
#include "core/id_generator.h"
#include "gui/gui_surface.h"
#include "gui/paint/paint_painter.h"
#include "image_test_util.h"
#include "log_capture.h"
#include "tools/sdl_allocation_limit.h"

using namespace guitest;

TEST_CASE("BMP colour keys come from the top-left pixel of 8-bit images only", "[surface]") {
    adt::MemoryBuffer bmp8 = readFixture("bmp8.bmp");
    adt::MemoryBuffer bmp24 = readFixture("bmp24.bmp");
    gui::Surface s;
    Uint32 key = 0;

    s.loadFromMemory(bmp8, true);
    REQUIRE(s.width() == 5);
    REQUIRE(s.sdl()->format->BytesPerPixel == 1);
    REQUIRE(SDL_GetColorKey(s.sdl(), &key) == 0);
    CHECK(key == 9);
    // The keyed pixel is transparent once drawn; only that one of twenty.
    const std::vector<uint8_t> rgba = rgbaOf(s.sdl());
    int transparent = 0;
    for (size_t i = 3; i < rgba.size(); i += 4) transparent += rgba[i] == 0;
    CHECK(transparent == 1);
    CHECK(rgba[3] == 0);

    s.loadFromMemory(bmp8, false);
    CHECK(SDL_GetColorKey(s.sdl(), &key) != 0);

    s.loadFromMemory(bmp24, true);
    REQUIRE(s.width() == 5);
    CHECK(s.height() == 3);
    CHECK(SDL_GetColorKey(s.sdl(), &key) != 0);

    adt::MemoryBuffer damaged = readFixture("bmp_damaged.bmp");
    s.loadFromMemory(damaged, true);
    CHECK(s.isEmpty());
    CHECK(s.width() == 0);
}

TEST_CASE("Decoding by kind", "[surface]") {
    struct Case {
        const char* file;
        int width, height;  // 0 for an empty surface
    };
    const Case cases[] = {
        {"ico_multi.ico", 32, 32},  // the tallest image
        {"ico_png256.ico", 256, 256}, {"image.gif", 7, 5},
        {"image.png", 6, 4},          {"image.wmf", 0, 0},  // no metafile decoder
        {"image.emf", 0, 0},
    };
    for (const Case& c : cases) {
        adt::MemoryBuffer data = readFixture(c.file);
        const std::string before = bytesOf(data);
        gui::Surface s;
        s.loadFromMemory(data, false);
        INFO(c.file);
        CHECK(s.width() == c.width);
        CHECK(s.height() == c.height);
        CHECK(s.isEmpty() == (c.width == 0));
        CHECK(bytesOf(data) == before);
    }
    // Unknown bytes and SVG go to SDL2_image without a type.
    adt::MemoryBuffer svg = bufferOf(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"7\"><rect width=\"9\" height=\"7\" "
        "fill=\"red\"/></svg>");
    gui::Surface s;
    s.loadFromMemory(svg, false);
    CHECK(s.width() == 9);
    adt::MemoryBuffer junk = bufferOf("not a picture at all");
    s.loadFromMemory(junk, false);
    CHECK(s.isEmpty());
    adt::MemoryBuffer empty;
    s.loadFromMemory(empty, false);
    CHECK(s.isEmpty());
}

TEST_CASE("A TIFF leaves PNG bytes in the caller's buffer", "[surface][tiff]") {
    for (const char* file : {"image_rgb.tif", "image_lzw.tif", "image_noise.tif"}) {
        INFO(file);
        adt::MemoryBuffer data = readFixture(file);
        gui::Surface tiff;
        tiff.loadFromMemory(data, false);
        REQUIRE_FALSE(tiff.isEmpty());
        CHECK(tools::detectImageType(data) == tools::ImagePng);
        // Loading the buffer again decodes PNG, the same pixels.
        gui::Surface again;
        again.loadFromMemory(data, false);
        CHECK(rgbaOf(again.sdl()) == rgbaOf(tiff.sdl()));
    }
}

TEST_CASE("A noise TIFF whose PNG outgrows its raw pixels still converts", "[surface][tiff]") {
    // The PNG of 48 x 48 noise pixels is larger than pitch x height + 54
    // bytes, the buffer the conversion once wrote into.
    adt::MemoryBuffer data = readFixture("image_noise.tif");
    gui::Surface s;
    s.loadFromMemory(data, false);
    REQUIRE_FALSE(s.isEmpty());
    CHECK(data.Size() > uint32_t(48 * 4 * 48 + 54));
}

TEST_CASE("A TIFF that does not decode keeps its bytes and logs", "[surface][tiff]") {
    adt::MemoryBuffer data = readFixture("image_bad.tif");
    const std::string before = bytesOf(data);
    LogCapture log;
    gui::Surface s;
    s.loadFromMemory(data, false);
    CHECK(s.isEmpty());
    CHECK(bytesOf(data) == before);
    CHECK(log.count("Ошибка загрузки Tiff") == 1);
    // The TIFF library's own complaint went to the log through our handler.
    CHECK(log.count("ERR") >= 2);
}

TEST_CASE("An ICO image shared into a second surface outlives the first", "[surface]") {
    adt::MemoryBuffer ico = readFixture("ico_multi.ico");
    gui::Surface second;
    std::vector<uint8_t> pixels;
    {
        gui::Surface first;
        first.loadFromMemory(ico, false);
        REQUIRE(first.width() == 32);
        REQUIRE(first.sdl()->pixels == first.pixelStore().Data());
        pixels = rgbaOf(first.sdl());
        second.setSdlSurface(first.sdlSurface());
        SECTION("the first is cleared") {
            first.clear();
        }
        SECTION("the first is destroyed") {}
        SECTION("the first loads another picture") {
            adt::MemoryBuffer png = readFixture("image.png");
            first.loadFromMemory(png, false);
            CHECK(first.width() == 6);
        }
    }
    // The pixel block went with the image; it is still there to draw.
    REQUIRE(second.width() == 32);
    CHECK(second.sdlSurface()->ownsPixels());
    CHECK(rgbaOf(second.sdl()) == pixels);
}

TEST_CASE("setSdlSurface takes a reference; null keeps the image", "[surface]") {
    gui::Surface s;
    adt::MemoryBuffer png = readFixture("image.png");
    s.loadFromMemory(png, false);
    const adt::SharedPtr<gui::SdlSurface> image = s.sdlSurface();
    CHECK(image->refCount() == 2);
    s.setSdlSurface(nullptr);
    CHECK(s.sdlSurface() == image);
    // A wrapper without an SDL surface is taken too; the surface is empty.
    s.setSdlSurface(adt::SharedPtr<gui::SdlSurface>(new gui::SdlSurface(nullptr)));
    CHECK(s.isEmpty());
    CHECK(image->refCount() == 1);
}

TEST_CASE("setImageEx builds the image from raw rows", "[surface]") {
    gui::Surface s;
    SECTION("null pixels") {
        CHECK_THROWS_WITH(s.setImageEx(nullptr, 2, 2, 4, nullptr, nullptr, nullptr, nullptr, false),
                          "The pixel data is empty! ");
    }
    SECTION("3 pixels of 3 bytes: each row padded with 3 zero bytes, rows flipped on request") {
        unsigned char rows[2 * 9];
        for (int i = 0; i < 18; ++i) rows[i] = uint8_t(i + 1);
        s.setImageEx(rows, 3, 2, 3, nullptr, nullptr, nullptr, nullptr, true);
        SDL_Surface* sdl = s.sdl();
        REQUIRE(sdl);
        CHECK(sdl->pitch == 12);
        CHECK(sdl->format->Rmask == 0x000000FF);
        CHECK(sdl->format->Bmask == 0x00FF0000);
        CHECK(sdl->format->Amask == 0);
        const uint8_t* p = static_cast<const uint8_t*>(sdl->pixels);
        CHECK(std::memcmp(p, rows + 9, 9) == 0);
        CHECK(std::memcmp(p + 12, rows, 9) == 0);
        CHECK((p[9] | p[10] | p[11] | p[21] | p[22] | p[23]) == 0);
    }
    SECTION("32-bit rows need no padding; the default masks") {
        unsigned char rows[4 * 4 * 2];
        for (int i = 0; i < 32; ++i) rows[i] = uint8_t(100 + i);
        s.setImageEx(rows, 4, 2, 4, nullptr, nullptr, nullptr, nullptr, false);
        SDL_Surface* sdl = s.sdl();
        CHECK(sdl->pitch == 16);
        CHECK(sdl->format->Rmask == 0x0000FF00);
        CHECK(sdl->format->Gmask == 0x00FF0000);
        CHECK(sdl->format->Bmask == 0xFF000000);
        CHECK(sdl->format->Amask == 0x000000FF);
        CHECK(std::memcmp(sdl->pixels, rows, 32) == 0);
    }
    SECTION("given masks") {
        unsigned char rows[2 * 2] = {1, 2, 3, 4};
        const unsigned r = 0xF800, g = 0x07E0, b = 0x001F, a = 0;
        s.setImageEx(rows, 1, 2, 2, &r, &g, &b, &a, false);
        CHECK(s.sdl()->format->format == SDL_PIXELFORMAT_RGB565);
        CHECK(s.sdl()->pitch == 4);
    }
    SECTION("a surface SDL cannot make") {
        unsigned char rows[4] = {};
        CHECK_THROWS_AS(s.setImageEx(rows, -1, 1, 4, nullptr, nullptr, nullptr, nullptr, false),
                        adt::Exception);
        try {
            s.setImageEx(rows, -1, 1, 4, nullptr, nullptr, nullptr, nullptr, false);
        } catch (const adt::Exception& e) {
            CHECK(std::string(e.what()).rfind("The surface isn't created: ", 0) == 0);
        }
    }
}

TEST_CASE("Surfaces draw through the active painter", "[surface]") {
    ImageRecordingPainter painter;
    paint::ActivePainterScope scope(&painter);
    gui::Surface empty;
    empty.draw(1, 2, 3, 4);
    empty.drawAt(1, 2);
    empty.drawPart(1, 2, 0, 0, 2, 2);
    CHECK(painter.calls.empty());

    gui::Surface s;
    adt::MemoryBuffer png = readFixture("image.png");
    s.loadFromMemory(png, false);
    s.draw(10, 20, 30, 40);
    s.drawAt(5, 6);
    s.drawPart(7, 8, 2, 1, 3, 2);
    REQUIRE(painter.calls.size() == 3);
    CHECK(painter.calls[0].describe().rfind("drawImageScaled(10,20,30,40", 0) == 0);
    CHECK(painter.calls[1].describe().rfind("drawImageRotated(5,6,0", 0) == 0);
    CHECK(painter.calls[2].describe().rfind("drawImageScaled(7,8,3,2", 0) == 0);
    CHECK(painter.images[0] == s.sdlSurface());
    CHECK(painter.images[1] == s.sdlSurface());
    // The part is a 32-bit copy of the source rectangle.
    SDL_Surface* part = painter.images[2]->surface();
    REQUIRE(part->w == 3);
    CHECK(part->h == 2);
    CHECK(part->format->format == SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* whole = SDL_ConvertSurfaceFormat(s.sdl(), SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Rect from{2, 1, 3, 2};
    SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(whole, &from, expected, nullptr);
    CHECK(rgbaOf(part).size() == rgbaOf(expected).size());
    SDL_FreeSurface(whole);
    SDL_FreeSurface(expected);
}

TEST_CASE("Scaling a surface", "[surface]") {
    gui::Surface s;
    CHECK(s.scale(4, 4) == 1);

    SECTION("a palette image becomes 32-bit") {
        adt::MemoryBuffer gif = readFixture("image.gif");
        s.loadFromMemory(gif, false);
        REQUIRE(s.sdl()->format->BitsPerPixel == 8);
        CHECK(s.scale(14, 10) == 0);
        CHECK(s.width() == 14);
        CHECK(s.height() == 10);
        CHECK(s.sdl()->format->BitsPerPixel == 32);
    }
    SECTION("a deep image keeps its format and blend mode") {
        adt::MemoryBuffer png = readFixture("image.png");
        s.loadFromMemory(png, false);
        const Uint32 format = s.sdl()->format->format;
        SDL_SetSurfaceBlendMode(s.sdl(), SDL_BLENDMODE_ADD);
        CHECK(s.scale(3, 2) == 0);
        CHECK(s.width() == 3);
        CHECK(s.sdl()->format->format == format);
        SDL_BlendMode mode;
        SDL_GetSurfaceBlendMode(s.sdl(), &mode);
        CHECK(mode == SDL_BLENDMODE_ADD);
    }
}

TEST_CASE("A picture whose header claims gigabytes decodes to nothing without taking them", "[surface]") {
    // 5 pixels by 822,083,587 rows of 24 bits: the reader would allocate
    // and clear 13 GB before finding the rows missing.
    std::string bmp(55, '\0');
    const uint8_t header[] = {'B', 'M', 0x66, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0,    0x28,
                              0,   0,   0,    5, 0, 0, 0, 3, 0, 0, 0x31, 1, 0, 0x18, 0};
    std::memcpy(bmp.data(), header, sizeof header);
    adt::MemoryBuffer data = bufferOf(bmp);
    const unsigned long before = tools::SdlAllocationLimit::refusals();
    gui::Surface s;
    s.loadFromMemory(data, true);
    CHECK(s.isEmpty());
    CHECK(tools::SdlAllocationLimit::refusals() > before);
}

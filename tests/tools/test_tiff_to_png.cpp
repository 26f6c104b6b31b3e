// TIFF to PNG in memory, and the TIFF library's log handlers.
#include <SDL2/SDL_image.h>
#include <catch2/catch.hpp>

#include <cstdarg>
#include <fstream>
#include <iterator>
#include <string>

#include "log_capture.h"
#include "tools/tiff_to_png.h"

namespace {

adt::MemoryBuffer fixture(const char* name) {
    std::ifstream in(std::string(ORVO_SOURCE_DIR) + "/tests/gui/images/" + name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    adt::MemoryBuffer b;
    b.Assign(bytes.data(), uint32_t(bytes.size()));
    return b;
}

void warn(const char* module, const char* format, ...) {
    va_list args;
    va_start(args, format);
    tools::tiffWarning(module, format, args);
    va_end(args);
}

void error(const char* module, const char* format, ...) {
    va_list args;
    va_start(args, format);
    tools::tiffError(module, format, args);
    va_end(args);
}

}  // namespace

TEST_CASE("A TIFF becomes PNG bytes and a surface decoded from them", "[tiff]") {
    for (const char* name : {"image_rgb.tif", "image_lzw.tif", "image_noise.tif"}) {
        INFO(name);
        adt::MemoryBuffer data = fixture(name);
        REQUIRE(data.Size() > 8);
        adt::SharedPtr<gui::SdlSurface> out;
        REQUIRE(tools::convertTiffToPng(data, out));
        REQUIRE(out);
        CHECK(std::string(data.Chars(), 4) == "\x89PNG");
        SDL_RWops* rw = SDL_RWFromConstMem(data.Data(), int(data.Size()));
        SDL_Surface* png = IMG_LoadTyped_RW(rw, 1, "PNG");
        REQUIRE(png);
        CHECK(png->w == out->width());
        CHECK(png->h == out->height());
        SDL_FreeSurface(png);
    }
}

TEST_CASE("A TIFF that does not convert keeps its bytes and the surface", "[tiff]") {
    const adt::SharedPtr<gui::SdlSurface> previous =
        gui::SdlSurface::wrap(SDL_CreateRGBSurface(0, 1, 1, 32, 0, 0, 0, 0));
    adt::MemoryBuffer truncated = fixture("image_rgb.tif");
    truncated.SetSize(truncated.Size() / 2);
    for (adt::MemoryBuffer data : {fixture("image_bad.tif"), truncated}) {
        const adt::MemoryBuffer before = data;
        adt::SharedPtr<gui::SdlSurface> out = previous;
        CHECK_FALSE(tools::convertTiffToPng(data, out));
        CHECK(data == before);
        CHECK(out == previous);
    }
    adt::MemoryBuffer empty;
    adt::SharedPtr<gui::SdlSurface> out;
    CHECK_FALSE(tools::convertTiffToPng(empty, out));
}

TEST_CASE("TIFF messages are logged with their module, cut to 49 characters", "[tiff]") {
    LogCapture log;
    warn("TIFFReadDirectory", "Unknown field with tag %d (0x%x) encountered", 33432, 33432);
    error(nullptr, "%s", "an error without a module");
    const std::string longText(80, 'x');
    warn("Mod", "%s", longText.c_str());
    const auto lines = log.lines();
    REQUIRE(lines.size() == 3);
    CHECK(lines[0].find("WARN") != std::string::npos);
    CHECK(lines[0].find("TIFFReadDirectory: Unknown field with tag 33432 (0x8298) encountered") !=
          std::string::npos);
    CHECK(lines[1].find("ERR") != std::string::npos);
    CHECK(lines[1].find(" : an error without a module") != std::string::npos);
    CHECK(lines[2].find("Mod: " + std::string(49, 'x') + "\r\n") != std::string::npos);
}

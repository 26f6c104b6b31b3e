// Raster fonts on a Windows FNT font written by the test: widths, bold,
// characters outside Windows-1251, ellipsis fitting and drawing.
#include <catch2/catch.hpp>

#include <cstring>
#include <string>

#include "fnt_fixture.h"
#include "gui/raster_font.h"
#include "gui/text_runs.h"

using gui::RasterFont;
using gui::RasterFontFile;
using gui::RasterFontFileList;

namespace {

adt::MemoryBuffer fntBytes(int points = 8) {
    const std::vector<uint8_t> fnt = fonttest::makeFnt(points);
    adt::MemoryBuffer b;
    b.Append(fnt.data(), uint32_t(fnt.size()));
    return b;
}

RasterFont* rasterFont(int style, int points = 8) {
    RasterFontFile* file = RasterFontFileList::instance().load("test.fnt", fntBytes(points), points, 0);
    return file->font(style, 7, -1, 9);
}

int widthOf(RasterFont* f, const std::string& text) {
    int w = 0, h = 0;
    f->measure(text.data(), int(text.size()), w, h);
    return w;
}

}  // namespace

TEST_CASE("Raster files are reused by name and size; fonts by style", "[fonts][raster]") {
    RasterFontFile* file = RasterFontFileList::instance().load("test.fnt", fntBytes(), 8, 0);
    CHECK(RasterFontFileList::instance().load("test.fnt", fntBytes(), 8, 0) == file);
    RasterFontFile* other = RasterFontFileList::instance().load("test.fnt", fntBytes(10), 10, 0);
    CHECK(other != file);
    RasterFont* regular = file->font(0, 7, -1, 9);
    CHECK(file->font(0, 1, 1, 1) == regular);
    CHECK(file->font(1, 7, -1, 9) != regular);
    CHECK(regular->cellHeight == fonttest::kFntHeight);
    CHECK(file->font(1, 7, -1, 9)->cellWidth == regular->cellWidth + 1);
    CHECK(regular->hasCharacterMap());

    adt::MemoryBuffer garbage;
    garbage.Append("MZ not a font", 13);
    CHECK_THROWS_WITH(RasterFontFileList::instance().load("bad.fon", garbage, 8, 0),
                      "Error loading raster font file:bad.fon");
}

TEST_CASE("Raster widths: glyph advances, bold one wider, outside the code page a question mark",
          "[fonts][raster]") {
    RasterFont* f = rasterFont(0);
    int w = 0, h = 0;
    f->measure("ab", 2, w, h);
    CHECK(w == 10);
    CHECK(h == fonttest::kFntHeight);
    f->measure("a", 1, w, h);  // adds
    CHECK(w == 15);
    CHECK(h == 2 * fonttest::kFntHeight);
    CHECK(widthOf(f, "Ж") == 8);
    CHECK(widthOf(f, "★★") == widthOf(f, "??"));
    CHECK(widthOf(f, "★★") == 6);
    CHECK(widthOf(rasterFont(1), "abc") == 18);
    CHECK(widthOf(f, "") == 0);
}

TEST_CASE("Raster ellipsis: the last fitting character gives way to the ellipsis", "[fonts][raster]") {
    RasterFont* f = rasterFont(0);
    char buffer[gui::kTextLineBufferSize] = {};
    auto fit = [&](const std::string& text, int length, double max, std::string& out) {
        std::memset(buffer, 0, sizeof buffer);
        std::memcpy(buffer, text.data(), text.size());
        int n = length;
        const bool cut = f->fitEllipsis(buffer, n, max);
        out.assign(buffer, size_t(n));
        return cut;
    };
    std::string out;
    CHECK(fit("abcdef", 6, 15, out));
    CHECK(out == "ab\xE2\x80\xA6");
    CHECK_FALSE(fit("abcdef", 6, 4, out));  // the first character does not fit
    CHECK(out == "abcdef");
    CHECK_FALSE(fit("abcdef", 6, 9, out));  // only the first fits
    CHECK_FALSE(fit("abcdef", 6, 30, out));
    CHECK(fit("ЖЖЖЖ", 8, 17, out));
    CHECK(out == "Ж\xE2\x80\xA6");
    // Stray continuation bytes have no width and never fit.
    CHECK(fit("a\x80\x80" "bc", 5, 11, out));
    CHECK(out == "a\x80\x80\xE2\x80\xA6");
    // A lead byte at the end of the text does not reach past it: "\xD0" alone
    // is a question mark (3), not the "Ж" (8) the bytes after it would make.
    CHECK_FALSE(fit("ab\xD0\x96", 3, 13, out));
    CHECK(out == "ab\xD0");
}

TEST_CASE("Raster drawing blends glyph boxes, bold smears them, lines decorate", "[fonts][raster]") {
    SDL_Surface* s = SDL_CreateRGBSurface(0, 40, 12, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    REQUIRE(s != nullptr);
    auto alphaAt = [&](int x, int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x] >> 24;
    };
    auto rowOf = [&](int y) {
        std::string row;
        for (int x = 0; x < 14; ++x) row += alphaAt(x, y) ? '#' : '.';
        return row;
    };
    SECTION("regular") {
        SDL_FillRect(s, nullptr, 0);
        rasterFont(0)->draw(s, 1.7, 2, "ab", 2, 255, 0, 0, 255);
        CHECK(rowOf(2) == ".##########...");
        CHECK(rowOf(4) == ".#...##...#...");
        CHECK(alphaAt(1, 10) == 0);
    }
    SECTION("bold") {
        SDL_FillRect(s, nullptr, 0);
        rasterFont(1)->draw(s, 0, 0, "a", 1, 255, 0, 0, 255);
        CHECK(rowOf(0) == ".#####........");
        CHECK(rowOf(3) == ".#..##........");
    }
    SECTION("underline and strike-through") {
        SDL_FillRect(s, nullptr, 0);
        rasterFont(0x0C)->draw(s, 0, 0, "ab", 2, 0, 0, 255, 255);
        CHECK(rowOf(8) == "##########....");  // leading 9: y + 9 - 1
        CHECK(rowOf(5) == "##########....");  // 9 * 0.5 rounded
    }
    SDL_FreeSurface(s);
}

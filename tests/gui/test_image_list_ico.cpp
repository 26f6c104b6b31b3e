// ICO decoding: validation, every bit depth with its row padding, the
// colour key, entry choice, PNG entries and damaged data.
#include <SDL2/SDL_image.h>
#include <catch2/catch.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "gui/global_image_list.h"
#include "gui/gui_surface.h"
#include "image_test_util.h"

using namespace guitest;

namespace {

void put16(std::string& s, size_t at, uint16_t v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char(v >> 8);
}
void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// A header and one directory entry per {width, height, bits, size, offset}.
struct Entry {
    int width, height, bits;
    uint32_t size, offset;
};
std::string icoHeader(const std::vector<Entry>& entries) {
    std::string s(6 + 16 * entries.size(), '\0');
    put16(s, 2, 1);
    put16(s, 4, uint16_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t at = 6 + 16 * i;
        s[at] = char(entries[i].width);
        s[at + 1] = char(entries[i].height);
        put16(s, at + 4, 1);
        put16(s, at + 6, uint16_t(entries[i].bits));
        put32(s, at + 8, entries[i].size);
        put32(s, at + 12, entries[i].offset);
    }
    return s;
}

// A 2 x 2 DIB of the bit depth: 40-byte header, table, rows bottom-up.
std::string dib2x2(int bits, const std::vector<uint8_t>& table,
                   const std::vector<std::string>& rowsBottomUp) {
    std::string s(40, '\0');
    put32(s, 0, 40);
    put32(s, 4, 2);
    put32(s, 8, 4);
    put16(s, 12, 1);
    put16(s, 14, uint16_t(bits));
    s.append(table.begin(), table.end());
    for (const std::string& row : rowsBottomUp) s += row;
    return s;
}

std::string icoOf(int width, int height, int bits, const std::string& image) {
    std::string s = icoHeader({{width, height, bits, uint32_t(image.size()), 22}});
    return s + image;
}

SDL_Surface* decodeIco(const std::string& bytes, adt::MemoryBuffer& pixels, int wanted = -1) {
    SDL_Surface* out = nullptr;
    ImageList::icoToSurface(out, bytes.data(), uint32_t(bytes.size()), pixels, wanted);
    return out;
}

uint32_t word(const adt::MemoryBuffer& pixels, int index) {
    uint32_t v;
    std::memcpy(&v, pixels.Data() + 4 * index, 4);
    return v;
}

}  // namespace

TEST_CASE("validateIco", "[ico]") {
    struct Case {
        const char* what;
        std::string bytes;
        bool valid;
    };
    const std::string one = icoHeader({{16, 16, 32, 0, 22}});
    std::string reserved = one;
    reserved[0] = 1;
    std::string type2 = one;
    type2[2] = 2;
    std::string huge = icoHeader({});
    put16(huge, 4, 60000);
    huge.resize(40, '\0');
    const Case cases[] = {
        {"22 bytes, one entry of size 0", one, true},
        {"21 bytes", one.substr(0, 21), false},
        {"reserved field set", reserved, false},
        {"type 2 (a cursor)", type2, false},
        {"image sizes beyond the data", icoHeader({{16, 16, 32, 100, 22}}) + std::string(99, 'x'), false},
        {"image sizes within the data", icoHeader({{16, 16, 32, 100, 22}}) + std::string(100, 'x'), true},
        {"a directory longer than the data", huge, false},
        // Offsets are not validated here; the decoder bounds its reads.
        {"offset far outside", icoHeader({{16, 16, 32, 0, 0xFFFFFFF0}}), true},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        CHECK(ImageList::validateIco(c.bytes.data(), uint32_t(c.bytes.size())) == c.valid);
    }
    CHECK_FALSE(ImageList::validateIco(nullptr, 100));
}

TEST_CASE("validateIco describes entries of a non-standard size", "[ico]") {
    const std::string ico =
        icoHeader({{16, 16, 32, 0, 0}, {20, 20, 32, 0, 0}, {0, 0, 32, 0, 0}, {32, 16, 32, 0, 0}});
    adt::LongString text;
    CHECK(ImageList::validateIco(ico.data(), uint32_t(ico.size()), &text));
    CHECK(std::string(text.c_str()) ==
          "Нестандартный размер (20x20) иконки, Нестандартный размер (32x16) иконки");
}

TEST_CASE("ICO images of every bit depth decode to top-down 0xAARRGGBB words", "[ico]") {
    // Table colours are B, G, R, reserved; rows are bottom-up and padded to
    // 4 bytes. Bottom-left is the first pixel of the data.
    const std::vector<uint8_t> table2 = {0, 0, 255, 0, 255, 0, 0, 0};  // red, blue
    struct Case {
        const char* what;
        int bits;
        std::vector<uint8_t> table;
        std::vector<std::string> rows;  // bottom-up, padded
        uint32_t topLeft, topRight, bottomLeft, bottomRight;
    };
    std::vector<uint8_t> table16(64, 0), table256(1024, 0);
    table16[4 * 3 + 1] = 200;  // index 3: green 200
    table16[4 * 5 + 2] = 100;  // index 5: red 100
    table256[4 * 7 + 0] = 50;  // index 7: blue 50
    table256[4 * 9 + 2] = 60;  // index 9: red 60
    // clang-format off
    const Case cases[] = {
        // 1-bit: MSB first, every pixel opaque, no key.
        {"1-bit", 1, table2, {std::string("\x40\0\0\0", 4), std::string("\x80\0\0\0", 4)},
         0xFF0000FF, 0xFFFF0000, 0xFFFF0000, 0xFF0000FF},
        // 4-bit: high nibble first; the bottom-left colour is keyed.
        {"4-bit", 4, table16, {std::string("\x35\0\0\0", 4), std::string("\x53\0\0\0", 4)},
         0xFF640000, 0, 0, 0xFF640000},
        {"8-bit", 8, table256, {std::string("\x09\x07\0\0", 4), std::string("\x07\x09\0\0", 4)},
         0xFF000032, 0, 0, 0xFF000032},
        {"24-bit", 24, {}, {std::string("\1\2\3\4\5\6\0\0", 8), std::string("\4\5\6\1\2\3\0\0", 8)},
         0xFF060504, 0, 0, 0xFF060504},
        {"32-bit", 32, {}, {std::string("\1\2\3\4\5\6\7\x08", 8), std::string("\x11\x12\x13\x14\x15\x16\x17\x18", 8)},
         0x14131211, 0x18171615, 0x04030201, 0x08070605},
    };
    // clang-format on
    for (const Case& c : cases) {
        INFO(c.what);
        const std::string ico = icoOf(2, 2, c.bits, dib2x2(c.bits, c.table, c.rows));
        adt::MemoryBuffer pixels;
        SDL_Surface* s = decodeIco(ico, pixels);
        REQUIRE(s);
        CHECK(s->w == 2);
        CHECK(s->format->format == SDL_PIXELFORMAT_ARGB8888);
        CHECK(s->pixels == pixels.Data());
        CHECK(word(pixels, 0) == c.topLeft);
        CHECK(word(pixels, 1) == c.topRight);
        CHECK(word(pixels, 2) == c.bottomLeft);
        CHECK(word(pixels, 3) == c.bottomRight);
        SDL_FreeSurface(s);
    }
}

TEST_CASE("1-bit rows of 16 pixels are read with their padding", "[ico]") {
    // Two bytes of pixels and two of padding per row: read packed, every
    // second row would start in the padding.
    std::string rows;
    for (int y = 0; y < 16; ++y)
        rows += y % 2 ? std::string("\xFF\xFF\0\0", 4) : std::string("\0\0\xFF\xFF", 4);
    std::string image(40, '\0');
    put32(image, 0, 40);
    put16(image, 14, 1);
    const std::string table = std::string("\0\0\0\0\xFF\xFF\xFF\0", 8);
    const std::string ico = icoOf(16, 16, 1, image + table + rows);
    adt::MemoryBuffer pixels;
    SDL_Surface* s = decodeIco(ico, pixels);
    REQUIRE(s);
    // Bottom-up even rows are black, odd rows white; top-down row 0 is
    // bottom-up row 15 (white).
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            INFO(x << "," << y);
            REQUIRE(word(pixels, y * 16 + x) == ((15 - y) % 2 ? 0xFFFFFFFFu : 0xFF000000u));
        }
    SDL_FreeSurface(s);
}

TEST_CASE("Which ICO image is taken", "[ico]") {
    adt::MemoryBuffer ico = readFixture("ico_multi.ico");  // 16, 32, 24
    adt::MemoryBuffer pixels;
    const std::string bytes = bytesOf(ico);
    SDL_Surface* s = decodeIco(bytes, pixels, -1);
    REQUIRE(s);
    CHECK(s->h == 32);
    SDL_FreeSurface(s);
    for (int wanted : {16, 24, 32}) {
        adt::MemoryBuffer p;
        s = decodeIco(bytes, p, wanted);
        REQUIRE(s);
        CHECK(s->h == wanted);
        SDL_FreeSurface(s);
    }
    CHECK(ImageList::findIcoEntry(ico.Data(), ico.Size(), 24) == 2);
    CHECK(ImageList::findIcoEntry(ico.Data(), ico.Size(), 48) == -1);

    // Of equal heights the later entry is the tallest.
    const std::string red = dib2x2(32, {}, {std::string(8, '\x10'), std::string(8, '\x10')});
    const std::string blue = dib2x2(32, {}, {std::string(8, '\x20'), std::string(8, '\x20')});
    const std::string two = icoHeader({{2, 2, 32, uint32_t(red.size()), 38},
                                       {2, 2, 32, uint32_t(blue.size()), uint32_t(38 + red.size())}}) +
                            red + blue;
    adt::MemoryBuffer p2;
    s = decodeIco(two, p2);
    REQUIRE(s);
    CHECK(word(p2, 0) == 0x20202020);
    SDL_FreeSurface(s);

    // A 256-pixel PNG image is decoded by SDL2_image.
    adt::MemoryBuffer png256 = readFixture("ico_png256.ico");
    adt::MemoryBuffer p3;
    s = decodeIco(bytesOf(png256), p3);
    REQUIRE(s);
    CHECK(s->w == 256);
    CHECK(p3.IsEmpty());
    SDL_FreeSurface(s);
}

TEST_CASE("Damaged ICO data gives no image", "[ico]") {
    const std::string good = dib2x2(32, {}, {std::string(8, '\x10'), std::string(8, '\x10')});
    std::string pngTagged = good;
    std::memcpy(pngTagged.data(), "\x89PNG", 4);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string farOffset = icoHeader({{2, 2, 32, 56, 0xFFFFFF00}}) + good;
    std::string shortRows = icoOf(2, 2, 32, good.substr(0, good.size() - 1));
    std::string shortTable = icoOf(2, 2, 8, dib2x2(8, std::vector<uint8_t>(600, 1), {}));
    std::string shortHeader = icoOf(2, 2, 32, good.substr(0, 30));
    std::string wrapping = icoHeader({{2, 2, 32, 0xFFFFFFF0, 0x20}}) + good;
    const Case cases[] = {
        {"image offset outside the data", farOffset},
        {"rows end past the image", shortRows},
        {"colour table past the image", shortTable},
        {"no room for the DIB header", shortHeader},
        {"size and offset wrap around", wrapping},
        {"a small PNG image", icoOf(2, 2, 32, pngTagged)},
        {"no entries", icoHeader({}) + std::string(20, '\0')},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        adt::MemoryBuffer pixels;
        SDL_Surface* s = decodeIco(c.bytes, pixels);
        CHECK(s == nullptr);
        // The surface decoder reaches the same end.
        adt::MemoryBuffer data = bufferOf(c.bytes);
        gui::Surface surface;
        surface.loadFromMemory(data, false);
        CHECK(surface.isEmpty());
    }
}

TEST_CASE("decodeIcoImage leaves a destination that holds pixels", "[ico]") {
    adt::MemoryBuffer ico = readFixture("ico_multi.ico");
    adt::MemoryBuffer destination = bufferOf("kept");
    CHECK(ImageList::decodeIcoImage(ico.Data(), ico.Size(), 0, destination));
    CHECK(bytesOf(destination) == "kept");
    adt::MemoryBuffer fresh;
    CHECK(ImageList::decodeIcoImage(ico.Data(), ico.Size(), 0, fresh));
    CHECK(fresh.Size() == 16 * 16 * 4);
    CHECK_FALSE(ImageList::decodeIcoImage(ico.Data(), ico.Size(), 3, fresh = adt::MemoryBuffer()));
}

TEST_CASE("icoToPng writes the tallest image as PNG", "[ico]") {
    for (const char* file : {"ico_multi.ico", "ico_noise.ico", "ico_png256.ico"}) {
        INFO(file);
        adt::MemoryBuffer ico = readFixture(file);
        adt::MemoryBuffer out = bufferOf("prefix");
        REQUIRE(ImageList::icoToPng(ico.Data(), ico.Size(), out));
        CHECK(bytesOf(out).substr(0, 6) == "prefix");
        SDL_RWops* rw = SDL_RWFromConstMem(out.Data() + 6, int(out.Size() - 6));
        SDL_Surface* png = IMG_LoadTyped_RW(rw, 1, "PNG");
        REQUIRE(png);
        adt::MemoryBuffer pixels;
        SDL_Surface* direct = decodeIco(bytesOf(ico), pixels, 256);
        REQUIRE(direct);
        CHECK(rgbaOf(png) == rgbaOf(direct));
        if (std::string(file) == "ico_noise.ico") {
            // Noise needs more than pitch x height + 54 bytes as PNG.
            CHECK(out.Size() - 6 > uint32_t(direct->pitch * direct->h + 54));
        }
        SDL_FreeSurface(png);
        SDL_FreeSurface(direct);
    }
    adt::MemoryBuffer out;
    const std::string broken = icoHeader({{2, 2, 32, 5, 22}}) + "12345";
    CHECK_FALSE(ImageList::icoToPng(broken.data(), uint32_t(broken.size()), out));
    CHECK(out.IsEmpty());
}

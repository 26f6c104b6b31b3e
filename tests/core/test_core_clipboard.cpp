// Clipboard formats against a clipboard of the tests' own: registration,
// the system ids, the system forms of file lists and HTML, bitmaps to BMP
// files, and the retry on the next main-loop pass.
#include <catch2/catch.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "clipboard_fake.h"
#include "core/core_clipboard.h"
#include "core/core_tasks.h"
#include "core/html_clipboard_text.h"
#include "core/uri_list.h"
#include "core/zero_delay_timeout.h"
#include "test_helpers.h"

namespace {

using namespace core;

std::string bufferText(const adt::MemoryBuffer& b) {
    return std::string(b.Chars(), b.Size());
}

void putLe32At(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

uint32_t le32At(const adt::MemoryBuffer& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.Data() + at, 4);
    return v;
}

// A bitmap header of size h for width x height at bits, compression c,
// image size s and colours used n.
std::vector<uint8_t> bitmapHeader(uint32_t h, int32_t width, int32_t height, uint16_t bits, uint32_t c,
                                  uint32_t s, uint32_t n) {
    std::vector<uint8_t> b(h, 0);
    putLe32At(b, 0, h);
    putLe32At(b, 4, uint32_t(width));
    putLe32At(b, 8, uint32_t(height));
    b[12] = 1;
    b[14] = uint8_t(bits);
    putLe32At(b, 16, c);
    putLe32At(b, 20, s);
    putLe32At(b, 32, n);
    return b;
}

}  // namespace

TEST_CASE("Formats are registered once under their X11 names", "[clipboard]") {
    FakeClipboard fake;
    fake.refusedNames = {"Web Custom Format", "orvo/scheme"};
    Clipboard::registerFormats();
    const int registered = fake.registrations;
    CHECK(registered > 0);
    const uint32_t mask = Clipboard::supportedFormatMask();
    Clipboard::registerFormats();
    CHECK(fake.registrations == registered);
    CHECK(Clipboard::supportedFormatMask() == mask);

    const uint32_t expected = Clipboard::kBaseFormatMask | Clipboard::Html | Clipboard::Png | Clipboard::Rtf |
                              Clipboard::Records | Clipboard::Column | Clipboard::MetaNode | Clipboard::Directory |
                              Clipboard::DirectoryColumn | Clipboard::DocData | Clipboard::Groups |
                              Clipboard::Designer;
    CHECK(mask == expected);
    CHECK(Clipboard::systemFormatId(Clipboard::Text) == fake.id("UTF8_STRING"));
    CHECK(Clipboard::systemFormatId(Clipboard::Records) == fake.id("orvo/records"));
    CHECK(Clipboard::systemFormatId(Clipboard::DocData) == fake.id("orvo/docdata"));
    CHECK(Clipboard::systemFormatId(Clipboard::Drawing) ==
          fake.id("application/x-openoffice-drawing;windows_formatname=\"Drawing Format\""));
    // A bitmap travels as image/png; Dif, the metafiles and the map stay inside.
    CHECK(Clipboard::systemFormatId(Clipboard::Dib) == fake.id("image/png"));
    CHECK(Clipboard::systemFormatId(Clipboard::Png) == fake.id("image/png"));
    for (Clipboard::Format f : {Clipboard::Dif, Clipboard::MetafilePict, Clipboard::EnhMetafile,
                                Clipboard::WebCustomFormatMap, Clipboard::Scheme, Clipboard::Format(0x40000000)})
        CHECK(Clipboard::systemFormatId(f) == 0);
    CHECK(Clipboard::registerWebCustomFormat(0) == 0);

    SECTION("another clipboard is registered anew") {
        FakeClipboard other;
        CHECK(Clipboard::systemFormatId(Clipboard::Scheme) == other.id("orvo/scheme"));
        CHECK(Clipboard::registerWebCustomFormat(3) == other.id("Web Custom Format3"));
    }
}

TEST_CASE("Placing formats in their system forms", "[clipboard]") {
    FakeClipboard fake;
    const std::string paths = "/tmp/a b.txt\r\n\n/home/ю/#1%.txt";
    CHECK(Clipboard::putFormatBytes(Clipboard::FileList, paths.data(), uint32_t(paths.size()), 0));
    CHECK(fake.placed["text/uri-list"] ==
          "file:///tmp/a%20b.txt\r\nfile:///home/%D1%8E/%231%25.txt\r\n");

    adt::StringBuffer html;
    clipboardTextOfHtml("<b>x</b>", 8, html);
    CHECK(Clipboard::putFormatBytes(Clipboard::Html, html.c_str(), uint32_t(html.Length()), 0));
    CHECK(fake.placed["text/html"] == "<html>\r\n<body>\r\n<!--StartFragment--><b>x</b><!--EndFragment-->\r\n</body>\r\n</html>");

    CHECK(Clipboard::putFormatBytes(Clipboard::Records, "\x01\x00\x02", 3, fake.id("extra")));
    CHECK(fake.placed["orvo/records"] == std::string("\x01\x00\x02", 3));
    CHECK(fake.placed["extra"] == std::string("\x01\x00\x02", 3));
    CHECK_FALSE(Clipboard::putFormatBytes(Clipboard::Dif, "x", 1, 0));

    CHECK(Clipboard::putUnicodeText("Привет", Clipboard::systemFormatId(Clipboard::Text), false));
    CHECK(fake.placed["UTF8_STRING"] == "Привет");

    SECTION("a clipboard that cannot be used") {
        fake.usable = false;
        fake.placed.clear();
        CHECK(Clipboard::putUnicodeText("x", Clipboard::systemFormatId(Clipboard::Text), false));
        CHECK_FALSE(Clipboard::putFormatBytes(Clipboard::Records, "x", 1, 0));
        CHECK(fake.placed.empty());
    }
    SECTION("locks nest: the outermost opens and closes") {
        const int opens = fake.opens, closes = fake.closes;
        {
            ClipboardLock outer;
            CHECK(outer.opened);
            Clipboard::putFormatBytes(Clipboard::Records, "y", 1, 0);
            Clipboard::putFormatBytes(Clipboard::Column, "z", 1, 0);
            CHECK(Clipboard::liveLockCount() == 1);
        }
        CHECK(fake.opens == opens + 1);
        CHECK(fake.closes == closes + 1);
        CHECK(Clipboard::liveLockCount() == 0);
    }
}

TEST_CASE("Reading formats from their system forms", "[clipboard]") {
    FakeClipboard fake;
    adt::LongString text;
    CHECK_FALSE(Clipboard::loadTextFormat(Clipboard::Text, text));
    fake.offered["UTF8_STRING"] = std::string("Ёлка\0junk", 9);
    REQUIRE(Clipboard::loadTextFormat(Clipboard::Text, text));
    CHECK(str(text) == "Ёлка");

    fake.offered["text/uri-list"] =
        "# a comment\r\nfile:///tmp/x%20y\r\nhttp://example.org/z\r\nfile://otherhost/w\r\n"
        "file://localhost/etc/%D1%8E\nfile:/k\r\nfile:///bad%0Aline\r\n/plain\n";
    adt::Array<adt::LongString> paths;
    REQUIRE(Clipboard::loadFileList(paths));
    std::vector<std::string> got;
    for (const adt::LongString& p : paths) got.push_back(str(p));
    CHECK(got == std::vector<std::string>{"/tmp/x y", "/etc/ю", "/k", "/plain"});

    fake.offered["text/html"] = "<p>Дом</p>";
    adt::MemoryBuffer bytes;
    REQUIRE(Clipboard::loadFormatBytes(Clipboard::Html, bytes));
    CHECK(str(adt::LongString(htmlOfClipboardText(bytes.Chars(), bytes.Size()))) ==
          "<html>\r\n<body>\r\n<!--StartFragment--><p>Дом</p><!--EndFragment-->\r\n</body>\r\n</html>");
    const std::string whole = bufferText(bytes);
    const size_t fragment = whole.find("<p>");
    CHECK(whole.find("StartFragment:" + std::string(10 - std::to_string(fragment).size(), '0') +
                     std::to_string(fragment)) != std::string::npos);

    // HTML in UTF-16 with a byte-order mark, a surrogate pair included.
    const uint8_t utf16[] = {0xFF, 0xFE, 'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 0x16, 0x04};
    fake.offered["text/html"] = std::string(reinterpret_cast<const char*>(utf16), sizeof utf16);
    REQUIRE(Clipboard::loadFormatBytes(Clipboard::Html, bytes));
    CHECK(str(adt::LongString(htmlOfClipboardText(bytes.Chars(), bytes.Size()))).find("a😀Ж") !=
          std::string::npos);

    CHECK_FALSE(Clipboard::loadFormatBytes(Clipboard::Records, bytes));
    SECTION("a format not offered is found among the web custom formats") {
        adt::Array<Clipboard::WebCustomFormat> web;
        Clipboard::WebCustomFormat& w = web.add(Clipboard::WebCustomFormat());
        w.format = Clipboard::Records;
        w.id = fake.id("Web Custom Format0");
        fake.offered["Web Custom Format0"] = "rows";
        REQUIRE(Clipboard::loadFormatBytes(Clipboard::Records, bytes, &web));
        CHECK(bufferText(bytes) == "rows");
    }
    SECTION("an offered format that cannot be read gives empty data") {
        fake.offered["orvo/records"] = "x";
        fake.unreadable["orvo/records"] = true;
        CHECK(Clipboard::loadFormatBytes(Clipboard::Records, bytes));
        CHECK(bytes.Size() == 0);
    }
}

TEST_CASE("HTML Format texts give their HTML", "[clipboard]") {
    struct Case {
        std::string text;
        std::string html;
    };
    const Case cases[] = {
        {"<i>plain</i>", "<i>plain</i>"},
        {"Version:0.9\r\nStartHTML:41\r\nEndHTML:45\r\n..abcdefgh", "abcd"},
        {"Version:0.9\r\nStartHTML:-1\r\nEndHTML:-1\r\nStartFragment:74\r\nEndFragment:76\r\n.xyz", "xy"},
        {"Version:0.9\r\nStartHTML:30\r\nEndHTML:900\r\n", "Version:0.9\r\nStartHTML:30\r\nEndHTML:900\r\n"},
        {"Version:0.9\r\nStartHTML:\r\n", "Version:0.9\r\nStartHTML:\r\n"},
    };
    for (const Case& c : cases) {
        INFO(c.text);
        adt::StringView v = htmlOfClipboardText(c.text.data(), uint32_t(c.text.size()));
        CHECK(std::string(v.data(), size_t(v.Length())) == c.html);
    }
}

TEST_CASE("Bitmaps with version 3 and version 5 headers become BMP files", "[clipboard]") {
    SECTION("a 24-bit 2 x 2 bitmap with image size 0: the size is worked out") {
        std::vector<uint8_t> dib = bitmapHeader(40, 2, 2, 24, 0, 0, 0);
        for (int i = 0; i < 16; ++i) dib.push_back(uint8_t(i + 1));  // rows of 6 bytes padded to 8
        adt::MemoryBuffer bmp;
        REQUIRE(Clipboard::dibToBmp(dib.data(), uint32_t(dib.size()), bmp));
        REQUIRE(bmp.Size() == 14 + 40 + 16);
        CHECK(bmp.Data()[0] == 'B');
        CHECK(bmp.Data()[1] == 'M');
        CHECK(le32At(bmp, 2) == 70);
        CHECK(le32At(bmp, 6) == 0);
        CHECK(le32At(bmp, 10) == 54);
        CHECK(std::memcmp(bmp.Data() + 14, dib.data(), dib.size()) == 0);
        dib.pop_back();
        CHECK_FALSE(Clipboard::dibToBmp(dib.data(), uint32_t(dib.size()), bmp));
    }
    SECTION("a colour table travels with the header") {
        std::vector<uint8_t> dib = bitmapHeader(40, 1, 1, 8, 0, 4, 2);
        for (int i = 0; i < 12; ++i) dib.push_back(uint8_t(0xA0 + i));
        adt::MemoryBuffer bmp;
        REQUIRE(Clipboard::dibToBmp(dib.data(), uint32_t(dib.size()), bmp));
        CHECK(le32At(bmp, 2) == 14 + 40 + 8 + 4);
        CHECK(le32At(bmp, 10) == 14 + 40 + 8);
        CHECK(bmp.Size() == 14 + 40 + 8 + 4);
    }
    SECTION("a version 5 header with bit fields: the pixels start 12 bytes on") {
        std::vector<uint8_t> dib = bitmapHeader(124, 1, -1, 32, 3, 0, 0);
        std::vector<uint8_t> masks(12, 0xEE), pixel{1, 2, 3, 4};
        dib.insert(dib.end(), masks.begin(), masks.end());
        dib.insert(dib.end(), pixel.begin(), pixel.end());
        adt::MemoryBuffer bmp;
        // Bit fields are not plain pixels: without an image size nothing converts.
        CHECK_FALSE(Clipboard::dibV5ToBmp(dib.data(), uint32_t(dib.size()), bmp));
        putLe32At(dib, 20, 4);
        REQUIRE(Clipboard::dibV5ToBmp(dib.data(), uint32_t(dib.size()), bmp));
        CHECK(le32At(bmp, 2) == 4 + 124 + 14);
        CHECK(le32At(bmp, 10) == 124 + 14);
        REQUIRE(bmp.Size() == 14 + 124 + 4);
        CHECK(std::memcmp(bmp.Data() + 14 + 124, pixel.data(), 4) == 0);
    }
    SECTION("an uncompressed version 5 bitmap with image size 0") {
        std::vector<uint8_t> dib = bitmapHeader(124, 3, 1, 8, 0, 0, 0);
        std::vector<uint8_t> row{9, 8, 7, 0};
        dib.insert(dib.end(), row.begin(), row.end());
        adt::MemoryBuffer bmp;
        REQUIRE(Clipboard::dibV5ToBmp(dib.data(), uint32_t(dib.size()), bmp));
        CHECK(le32At(bmp, 2) == 4 + 124 + 14);
        CHECK(std::memcmp(bmp.Data() + 14 + 124, row.data(), 4) == 0);
    }
    SECTION("headers that claim more than there is") {
        adt::MemoryBuffer bmp;
        std::vector<uint8_t> huge = bitmapHeader(40, 100000, 100000, 32, 0, 0, 0);
        CHECK_FALSE(Clipboard::dibToBmp(huge.data(), uint32_t(huge.size()), bmp));
        std::vector<uint8_t> table = bitmapHeader(40, 1, 1, 8, 0, 4, 0x40000000);
        CHECK_FALSE(Clipboard::dibToBmp(table.data(), uint32_t(table.size()), bmp));
        std::vector<uint8_t> header = bitmapHeader(40, 1, 1, 8, 0, 4, 0);
        putLe32At(header, 0, 500);
        CHECK_FALSE(Clipboard::dibV5ToBmp(header.data(), uint32_t(header.size()), bmp));
        CHECK_FALSE(Clipboard::dibV5ToBmp(header.data(), 39, bmp));
    }
}

TEST_CASE("The clipboard image as a BMP file", "[clipboard]") {
    FakeClipboard fake;
    adt::MemoryBuffer bmp;
    CHECK_FALSE(Clipboard::loadImageAsBmp(bmp));
    fake.offered["image/bmp"] = "BM-a whole file";
    REQUIRE(Clipboard::loadImageAsBmp(bmp));
    CHECK(bufferText(bmp) == "BM-a whole file");
    std::vector<uint8_t> dib = bitmapHeader(40, 1, 1, 32, 0, 0, 0);
    dib.insert(dib.end(), {1, 2, 3, 4});
    fake.offered["image/bmp"] = std::string(dib.begin(), dib.end());
    REQUIRE(Clipboard::loadImageAsBmp(bmp));
    CHECK(bmp.Size() == 14 + 44);
}

TEST_CASE("A retry runs on the next main-loop pass", "[clipboard][zero_delay]") {
    struct Counter {
        int runs = 0;
    };
    Counter a, b;
    auto plain = +[](void* data) { ++static_cast<Counter*>(data)->runs; };
    core::addZeroDelayTimeout(plain, &a);
    core::addZeroDelayTimeout(plain, &a);  // re-arms the same entry
    core::addZeroDelayTimeout(plain, &b);
    CHECK(core::zeroDelayTimeoutCount() == 2);
    CHECK(a.runs == 0);
    core::runAsyncTasks();
    CHECK(a.runs == 1);
    CHECK(b.runs == 1);
    core::runAsyncTasks();
    CHECK(a.runs == 1);

    // A callback that adds itself again runs once per pass, not in a loop.
    static int selfRuns = 0;
    selfRuns = 0;
    static core::ZeroDelayCallback self = nullptr;
    self = +[](void*) {
        ++selfRuns;
        core::addZeroDelayTimeout(self, nullptr);
    };
    core::addZeroDelayTimeout(self, nullptr);
    core::runAsyncTasks();
    CHECK(selfRuns == 1);
    core::runAsyncTasks();
    CHECK(selfRuns == 2);
    CHECK(core::removeZeroDelayTimeout(self, nullptr));
    core::runAsyncTasks();
    CHECK(selfRuns == 2);
    CHECK(core::asyncTaskCount() == 0);
}

// The proxy clipboard: its walks against a clipboard of the tests' own
// (order of placing, the web custom format map, loads and their answers),
// its items, and the whole path through the X11 selection with xclip.
#include <catch2/catch.hpp>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "clipboard_fake.h"
#include "core/core_tasks.h"
#include "core/system_clipboard.h"
#include "log_capture.h"
#include "test_helpers.h"
#include "tools/image_convert.h"
#include "tools/proxy_clipboard.h"
#include "tools/web_custom_format_map.h"
#include "x11_clipboard_peer.h"

namespace {

using core::Clipboard::Format;
namespace cb = core::Clipboard;

// A fresh proxy for each test, so the process-wide one stays untouched.
struct ProxyUnderTest {
    core::ProxyClipboard proxy;
};

adt::Array<Format> formats(std::initializer_list<Format> list) {
    adt::Array<Format> a;
    for (Format f : list) a.add(f);
    return a;
}

std::string itemText(const core::ProxyClipboard& proxy, Format f) {
    const adt::MemoryBuffer& b = proxy.read(f);
    return std::string(b.Chars(), b.Size());
}

// A small BMP file of w x h 24-bit pixels made with SDL.
adt::MemoryBuffer makeBmp(int w, int h, uint32_t seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
    auto* p = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x) {
            seed = seed * 1103515245u + 12345u;
            p[y * s->pitch + x] = uint8_t(seed >> 16);
        }
    std::vector<uint8_t> out(size_t(w) * h * 4 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    SDL_SaveBMP_RW(s, rw, 0);
    adt::MemoryBuffer bmp;
    bmp.Assign(out.data(), uint32_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return bmp;
}

}  // namespace

TEST_CASE("The store walk places the program's formats first and Text last", "[proxy_clipboard]") {
    FakeClipboard fake;
    ProxyUnderTest t;
    t.proxy.write(Format::Records, "rows", 4);
    t.proxy.write(Format::Html, "<b>", 3);
    t.proxy.write("Текст", uint32_t(strlen("Текст")));
    t.proxy.write(Format::FileList, "/a\n/b", 5);
    t.proxy.storeToClipboard();
    CHECK(fake.calls == std::vector<std::string>{"empty", "put orvo/records", "put Web Custom Format0",
                                                 "put text/uri-list", "put text/html", "put UTF8_STRING",
                                                 "put Web Custom Format Map"});
    CHECK(fake.placed["orvo/records"] == "rows");
    CHECK(fake.placed["Web Custom Format0"] == "rows");
    CHECK(fake.placed["UTF8_STRING"] == "Текст");
    CHECK(fake.placed["text/uri-list"] == "file:///a\r\nfile:///b\r\n");
    CHECK(fake.placed["Web Custom Format Map"] == "{\"application/x.orvo.records\":\"Web Custom Format0\"}");
    REQUIRE(t.proxy.webCustomFormats().count() == 1);
    CHECK(t.proxy.webCustomFormats()[0].format == Format::Records);
    CHECK(t.proxy.state() == core::ProxyClipboard::State::Idle);

    SECTION("two own formats: two web custom formats in the map") {
        fake.calls.clear();
        t.proxy.write(Format::Scheme, "s", 1);
        t.proxy.storeToClipboard();
        CHECK(fake.placed["Web Custom Format0"] == "s");
        CHECK(fake.placed["Web Custom Format1"] == "rows");
        CHECK(fake.placed["Web Custom Format Map"] ==
              "{\"application/x.orvo.scheme\":\"Web Custom Format0\",\"application/x.orvo.records\":\"Web Custom "
              "Format1\"}");
    }
    SECTION("with no items the clipboard is emptied and no map written") {
        fake.calls.clear();
        t.proxy.clear();
        t.proxy.storeToClipboard();
        CHECK(fake.calls == std::vector<std::string>{"empty"});
    }
    SECTION("where the map stays inside, only the formats are placed") {
        FakeClipboard x11like;
        x11like.refusedNames = {"Web Custom Format"};
        t.proxy.storeToClipboard();
        CHECK(x11like.calls == std::vector<std::string>{"empty", "put orvo/records", "put text/uri-list",
                                                         "put text/html", "put UTF8_STRING"});
    }
}

TEST_CASE("An image is placed once, as PNG", "[proxy_clipboard]") {
    FakeClipboard fake;
    ProxyUnderTest t;
    adt::MemoryBuffer pixels;
    const uint8_t bgra[16] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    pixels.Assign(bgra, sizeof bgra);
    t.proxy.writeImage(pixels, 2, 2, 4);
    REQUIRE(t.proxy.hasItem(Format::Dib));
    REQUIRE(t.proxy.hasItem(Format::Png));
    CHECK(t.proxy.read(Format::Dib).Size() == 56);
    t.proxy.storeToClipboard();
    CHECK(fake.calls == std::vector<std::string>{"empty", "put image/png"});
    CHECK(fake.placed["image/png"] == itemText(t.proxy, Format::Png));

    SECTION("a Dib alone is converted on the way out") {
        fake.calls.clear();
        t.proxy.stashTextAndImage(false);
        CHECK_FALSE(t.proxy.hasItem(Format::Png));
        REQUIRE(t.proxy.stashed(Format::Png));
        t.proxy.storeToClipboard();
        CHECK(fake.calls == std::vector<std::string>{"empty", "put image/png"});
        adt::MemoryBuffer dib;
        const std::string& png = fake.placed["image/png"];
        REQUIRE(tools::convertPictureToDib(png.data(), uint32_t(png.size()), dib));
        CHECK(dib.Size() == 40 + 16);
    }
}

TEST_CASE("Loads answer True with the first format found, or 0", "[proxy_clipboard]") {
    FakeClipboard fake;
    ProxyUnderTest t;
    uint32_t found = 99;
    uint32_t mask = 0;
    // FileList always counts as offered: an empty clipboard still loads.
    CHECK(t.proxy.updateAvailableFormats(mask) == core::AsyncBool::True);
    CHECK(mask == Format::FileList);
    CHECK(t.proxy.loadFromClipboard(formats({Format::FileList, Format::Text}), found) == core::AsyncBool::True);
    CHECK(found == 0);
    found = 99;
    CHECK(t.proxy.loadFromClipboard(formats({Format::Records}), found) == core::AsyncBool::True);
    CHECK(found == 0);
    CHECK(t.proxy.hasText() == core::AsyncBool::False);

    fake.offered["UTF8_STRING"] = "Ёж";
    CHECK(t.proxy.hasText() == core::AsyncBool::True);
    CHECK(t.proxy.loadFromClipboard(formats({Format::FileList, Format::Text}), found) == core::AsyncBool::True);
    CHECK(found == Format::Text);
    CHECK(itemText(t.proxy, Format::Text) == "Ёж");

    fake.offered["text/uri-list"] = "file:///x/%D1%91\r\n";
    adt::MemoryBuffer buffer;
    CHECK(t.proxy.loadFormatData(formats({Format::FileList, Format::Text}), buffer) == core::AsyncBool::True);
    CHECK(buffer.Size() == 0);  // a file list is read with readFileList
    CHECK(itemText(t.proxy, Format::FileList) == "/x/ё");

    fake.offered["orvo/records"] = "rows";
    CHECK(t.proxy.loadRecordsData(buffer) == core::AsyncBool::True);
    CHECK(std::string(buffer.Chars(), buffer.Size()) == "rows");

    SECTION("an own format carried as a web custom format") {
        fake.offered.erase("orvo/records");
        fake.offered["Web Custom Format Map"] = "{\"application/x.orvo.column\":\"Web Custom Format4\"}";
        fake.offered["Web Custom Format4"] = "col";
        CHECK(t.proxy.loadFromClipboard(formats({Format::Column, Format::Text}), found) == core::AsyncBool::True);
        CHECK(found == Format::Column);
        CHECK(itemText(t.proxy, Format::Column) == "col");
    }
    SECTION("a pasted PNG becomes a Dib") {
        adt::MemoryBuffer png;
        REQUIRE(tools::convertBmpToPng(makeBmp(3, 2, 7), png));
        fake.offered["image/png"] = std::string(png.Chars(), png.Size());
        buffer.Clear();  // the bitmap is appended
        CHECK(t.proxy.loadFormatData(formats({Format::Dib, Format::Text}), buffer) == core::AsyncBool::True);
        REQUIRE(t.proxy.read(Format::Dib).Size() == 40 + 3 * 2 * 4);
        CHECK(buffer.Size() == 14 + 40 + 24);
        CHECK(buffer.Data()[0] == 'B');
    }
    SECTION("an offered format that cannot be read gives way to the next") {
        fake.offered["orvo/records"] = "rows";
        fake.offered["text/html"] = "<i>";
        fake.unreadable["text/html"] = true;
        // Html fails to read: loadFormatBytes answers true with empty data.
        CHECK(t.proxy.loadFromClipboard(formats({Format::Html, Format::Records}), found) == core::AsyncBool::True);
        CHECK(found == Format::Html);
        fake.offered.erase("text/html");
        CHECK(t.proxy.loadFromClipboard(formats({Format::Html, Format::Records}), found) == core::AsyncBool::True);
        CHECK(found == Format::Records);
    }
}

namespace {

// A clipboard whose placing of a format tries what a paste would do in the
// middle of a store walk.
class ReentrantClipboard : public FakeClipboard {
public:
    bool put(uint32_t id, const void* data, uint32_t size) override {
        if (proxy && !tried) {
            tried = true;
            uint32_t found = 7;
            loadAnswer = proxy->loadFromClipboard(formats({Format::Text}), found);
            canLoad = proxy->canLoad();
            core::Clipboard::putData("other", 5);
        }
        return FakeClipboard::put(id, data, size);
    }
    core::ProxyClipboard* proxy = nullptr;
    bool tried = false;
    bool canLoad = true;
    core::AsyncBool loadAnswer = core::AsyncBool::True;
};

}  // namespace

TEST_CASE("During a store walk loads answer False and putData changes nothing", "[proxy_clipboard]") {
    ReentrantClipboard fake;
    core::ProxyClipboard& proxy = core::ProxyClipboard::instance();
    fake.proxy = &proxy;
    LogCapture log;
    core::Clipboard::putData("mine", 4);
    CHECK(fake.tried);
    CHECK(fake.loadAnswer == core::AsyncBool::False);
    CHECK_FALSE(fake.canLoad);
    CHECK(log.count("DBG") >= 1);
    CHECK(log.count("ProxyClipboard::loadFromClipboard AsyncBool::False") == 1);
    CHECK(itemText(proxy, Format::Text) == "mine");
    CHECK(fake.placed["UTF8_STRING"] == "mine");
    CHECK(proxy.canLoad());
    proxy.clear();
}

TEST_CASE("Items: file lists, bitmaps, the stash", "[proxy_clipboard]") {
    ProxyUnderTest t;
    t.proxy.write(Format::FileList, "a\r\n\r\nb", 6);
    adt::Array<adt::LongString> paths;
    t.proxy.readFileList(paths);
    REQUIRE(paths.count() == 2);
    CHECK(str(paths[0]) == "a");
    CHECK(str(paths[1]) == "b");

    // A 24-bit 2 x 2 DIB with image size 0: 12 pixel bytes convert, 16 not.
    std::vector<uint8_t> dib(40, 0);
    dib[0] = 40;
    dib[4] = 2;
    dib[8] = 2;
    dib[12] = 1;
    dib[14] = 24;
    for (int i = 0; i < 12; ++i) dib.push_back(uint8_t(i));
    t.proxy.write(Format::Dib, dib.data(), uint32_t(dib.size()));
    adt::MemoryBuffer bmp;
    t.proxy.readDibAsBmp(bmp);
    REQUIRE(bmp.Size() == 14 + 40 + 12);
    uint32_t fileSize, offset, imageSize;
    std::memcpy(&fileSize, bmp.Data() + 2, 4);
    std::memcpy(&offset, bmp.Data() + 10, 4);
    std::memcpy(&imageSize, bmp.Data() + 14 + 20, 4);
    CHECK(fileSize == 66);
    CHECK(offset == 54);
    CHECK(imageSize == 12);
    dib.insert(dib.end(), {0, 0, 0, 0});
    t.proxy.write(Format::Dib, dib.data(), uint32_t(dib.size()));
    adt::MemoryBuffer none;
    t.proxy.readDibAsBmp(none);
    CHECK(none.Size() == 0);

    t.proxy.write("t", 1);
    t.proxy.write(Format::Png, "p", 1);
    t.proxy.write(Format::Records, "r", 1);
    t.proxy.stashTextAndImage(true);
    CHECK(t.proxy.hasItem(Format::Text));
    CHECK(t.proxy.hasItem(Format::Png));
    CHECK_FALSE(t.proxy.hasItem(Format::Records));
    CHECK_FALSE(t.proxy.hasItem(Format::Dib));
    t.proxy.stashTextAndImage(false);
    CHECK_FALSE(t.proxy.hasItem(Format::Text));
    REQUIRE(t.proxy.stashed(Format::Text));
    CHECK(std::string(t.proxy.stashed(Format::Text)->bytes.Chars(), 1) == "t");
    adt::MemoryBuffer untouched;
    untouched.Assign("keep", 4);
    t.proxy.readBuffer(Format::Text, untouched);
    CHECK(std::string(untouched.Chars(), untouched.Size()) == "keep");
}

TEST_CASE("Web custom format maps are read by the rules", "[proxy_clipboard][web_map]") {
    FakeClipboard fake;
    ProxyUnderTest t;
    struct Case {
        const char* text;
        bool ok;
        std::vector<std::pair<std::string, uint32_t>> members;  // MIME type, number
    };
    const Case cases[] = {
        {"{\"application/x.orvo.records\":\"Web Custom Format0\"}", true, {{"application/x.orvo.records", 0}}},
        {"{\"a\":\"Web Custom Format0\",\"application/x.orvo.scheme\":\"Web Custom Format1\"}", true,
         {{"a", 0}, {"application/x.orvo.scheme", 1}}},
        {"{\"x\\\"y\":\"Web Custom Format12\"}", true, {{"x\"y", 12}}},
        {"{ \"k\" : \"Web Custom Format\" ", true, {{"k", 0}}},
        {"{", true, {}},
        {"{}", true, {}},
        {"{\"k\":\"Web Custom Format0\"} ", false, {}},
        {"{\"k\":\"Web Custom Format0\"}}", false, {}},
        {"{\"k\",\"v\"}", false, {}},
        {"{\"k\"}", false, {}},
        {"{:\"k\":\"v\"}", false, {}},
        {"{\"k\":\"v\"::}", false, {}},
        {"{\"k\":\"v\":}", false, {}},
        {"{\"a:b\":\"v\"}", false, {}},
        {"{\"k\":{\"v\"}}", false, {}},
        {"[\"k\":\"v\"]", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        INFO(c.text);
        adt::Array<core::WebCustomFormatMember> members;
        REQUIRE(core::parseWebCustomFormatMapText(c.text, uint32_t(strlen(c.text)), members) == c.ok);
        if (!c.ok) continue;
        REQUIRE(members.count() == c.members.size());
        for (size_t i = 0; i < c.members.size(); ++i) {
            CHECK(str(members[i].mimeType) == c.members[i].first);
            CHECK(members[i].number == c.members[i].second);
        }
    }

    const char* map = "{\"application/x.orvo.records\":\"Web Custom Format0\",\"text/x-unknown\":\"Web Custom Format1\"}";
    REQUIRE(t.proxy.parseWebCustomFormatMap(map, uint32_t(strlen(map))));
    REQUIRE(t.proxy.webCustomFormats().count() == 2);
    CHECK(t.proxy.webCustomFormats()[0].format == Format::Records);
    CHECK(t.proxy.webCustomFormats()[0].id == fake.id("Web Custom Format0"));
    CHECK(t.proxy.webCustomFormats()[1].format == 0);
    CHECK(t.proxy.webCustomFormats()[1].id == fake.id("Web Custom Format1"));
    // An unreadable map keeps the old list.
    CHECK_FALSE(t.proxy.parseWebCustomFormatMap("{\"a\"}", 5));
    CHECK(t.proxy.webCustomFormats().count() == 2);
    // The unknown member adds nothing to the offered formats.
    fake.offered["Web Custom Format Map"] = map;
    uint32_t mask = 0;
    t.proxy.updateAvailableFormats(mask);
    CHECK(mask == (Format::FileList | Format::Records));
}

// ------------------------------------------------------------ through X11

namespace {

// The X11 clipboard in use for the test, and the proxy emptied after it.
struct X11ClipboardInUse {
    X11ClipboardInUse() {
        core::setSystemClipboard(nullptr);
        opened = core::openX11Clipboard(nullptr);
        selection = core::x11ClipboardSelection();
        if (selection) selection->setTimeoutMs(platform::X11Selection::kDefaultTimeoutMs);
    }
    ~X11ClipboardInUse() {
        if (selection) selection->disown();
        core::ProxyClipboard::instance().clear();
        core::runAsyncTasks();
    }
    bool opened = false;
    platform::X11Selection* selection = nullptr;
};

}  // namespace

TEST_CASE("Copy and paste with other programs through the X11 clipboard", "[proxy_clipboard][x11]") {
    if (!x11PeersPresent()) return;
    X11ClipboardInUse x11;
    REQUIRE(x11.opened);
    core::ProxyClipboard& proxy = core::ProxyClipboard::instance();

    SECTION("our formats reach xclip") {
        const std::string records("\x00\x01\x02\xFF rows", 8);
        proxy.clear();
        proxy.write(Format::Records, records.data(), uint32_t(records.size()));
        proxy.write("Ёлка", uint32_t(strlen("Ёлка")));
        proxy.storeToClipboard();
        // The main loop serves the selection through an async task.
        CHECK(core::asyncTaskCount() >= 1);
        Xclip out({"-o", "-selection", "clipboard", "-t", "orvo/records"});
        REQUIRE(out.run(x11.selection) == 0);
        CHECK(out.output == records);
        Xclip text({"-o", "-selection", "clipboard"});
        REQUIRE(text.run(x11.selection) == 0);
        CHECK(text.output == "Ёлка");
        Xclip targets({"-o", "-selection", "clipboard", "-t", "TARGETS"});
        REQUIRE(targets.run(x11.selection) == 0);
        CHECK(targets.output.find("orvo/records\n") != std::string::npos);
        CHECK(targets.output.find("UTF8_STRING\n") != std::string::npos);
        CHECK(targets.output.find("Web Custom") == std::string::npos);
        // Pasting our own copy needs no round trip through the server.
        uint32_t found = 0;
        CHECK(proxy.loadFromClipboard(formats({Format::Records, Format::Text}), found) == core::AsyncBool::True);
        CHECK(found == Format::Records);
    }
    SECTION("a uri-list pastes as a file list") {
        XclipOwner owner(*x11.selection, "text/uri-list", "file:///tmp/a%20b\r\nfile:///tmp/%D0%B4\r\n");
        REQUIRE(owner.ready);
        uint32_t found = 0;
        CHECK(proxy.loadFromClipboard(formats({Format::FileList, Format::Text}), found) == core::AsyncBool::True);
        CHECK(found == Format::FileList);
        CHECK(itemText(proxy, Format::FileList) == "/tmp/a b\n/tmp/д");
    }
    SECTION("a PNG pastes as a bitmap") {
        adt::MemoryBuffer png;
        REQUIRE(tools::convertBmpToPng(makeBmp(5, 4, 3), png));
        XclipOwner owner(*x11.selection, "image/png", std::string(png.Chars(), png.Size()));
        REQUIRE(owner.ready);
        uint32_t found = 0;
        CHECK(proxy.loadFromClipboard(formats({Format::Dib, Format::Text}), found) == core::AsyncBool::True);
        CHECK(found == Format::Dib);
        CHECK(proxy.read(Format::Dib).Size() == 40 + 5 * 4 * 4);
    }
    SECTION("an owner that never answers: found 0 within the time-out, the loop goes on") {
        SilentOwner hung;
        REQUIRE(hung.ready());
        x11.selection->setTimeoutMs(300);
        struct Tick : core::AsyncTask {
            explicit Tick(int* n) : n(n) {}
            bool step() override { return ++*n >= 2; }
            int* n;
        };
        int ticks = 0;
        core::addAsyncTask(new Tick(&ticks));
        LogCapture log;
        auto start = std::chrono::steady_clock::now();
        uint32_t found = 99;
        CHECK(proxy.loadFromClipboard(formats({Format::Records, Format::Text, Format::FileList}), found) ==
              core::AsyncBool::True);
        CHECK(found == 0);
        CHECK(std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1500));
        adt::MemoryBuffer bytes;
        CHECK_FALSE(core::Clipboard::loadFormatBytes(Format::Records, bytes));
        CHECK(proxy.hasText() == core::AsyncBool::False);
        CHECK(log.count("Couldn't get clipboard data") == 3);
        core::runAsyncTasks();
        core::runAsyncTasks();
        CHECK(ticks == 2);
    }
}

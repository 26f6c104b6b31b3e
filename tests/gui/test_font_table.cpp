// The font table: indices by family, size and style; the rebuild after a
// change of the pixel scale; server fonts that draw with the built-in
// family until their file arrives; system fonts that cannot be read; the
// errors met while painting; runs rendered into surfaces.
#include <catch2/catch.hpp>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "adt/adt_tagged.h"
#include "core/core_tasks.h"
#include "core/test_metadata_util.h"
#include "fnt_fixture.h"
#include "font_test_util.h"
#include "gui/agg_font.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/font_loaders.h"
#include "test_helpers.h"

using fonttest::builtInFile;
using fonttest::FakeInstalledFonts;
using fonttest::FontWorld;
using fonttest::programFolder;

namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A fonts request's reply: tag 3 the bytes, or tag 1 an error text.
adt::MemoryBuffer fontReply(int tag, const std::string& data) {
    adt::MemoryBuffer out;
    adt::TaggedBufferWriter w(out);
    w.PutRaw(uint8_t(tag), data.data(), uint32_t(data.size()));
    w.Flush();
    return out;
}

// The name a fonts request asks for.
std::string requestedName(const core::RequestTask* r) {
    adt::TaggedBufferReader reader(r->params, r->paramsSize);
    while (uint8_t tag = reader.NextTag()) {
        adt::LongString raw;
        reader.GetRawString(raw);
        if (tag == 2) return str(raw);
    }
    return "";
}

// Moves the frame clock on and runs what is due.
void advanceFrameClock(uint32_t milliseconds) {
    Fl::frame_time += milliseconds;
    Fl::run_timeouts();
}

// Faces made from a server file stay in the process's file list under the
// file's name, so every test serves files under names of its own.
struct ServerWorld {
    FontWorld fonts;
    metatest::SeamEnv seam;
    uint32_t savedFrameTime = Fl::frame_time;
    ~ServerWorld() { Fl::frame_time = savedFrameTime; }

    // Sends the server configuration and answers it with text.
    void settleConf(const std::string& text) {
        FontFileCache::requestServerConf();
        core::RequestTask* r = seam.seam.pending();
        REQUIRE(r != nullptr);
        REQUIRE(requestedName(r) == "fonts.ini");
        seam.seam.complete(r, fontReply(3, text));
        REQUIRE(FontFileCache::instance().serverConfSettled);
    }
};

}  // namespace

TEST_CASE("One index per family, size and style, in any letter case", "[fonts][table]") {
    FontWorld world;
    gui::startFonts(programFolder().c_str());
    const int lato = TableFont::obtainIndex("Lato", 10, 0);
    CHECK(TableFont::obtainIndex("LATO", 10, 0) == lato);
    CHECK(TableFont::obtainIndex("lato", 10, 0) == lato);
    CHECK(TableFont::obtainIndex("lato", 10, 1) != lato);
    TableFont* f = TableFont::fromIndex(lato);
    CHECK(f->index() == lato);
    CHECK(f->pixelSize() == 13);
    // The system face is tuned 1.05 taller: 13.65 drops to 13; size 11 is 15.
    CHECK(TableFont::fromIndex(TableFont::obtainIndex("system", 10, 0))->pixelSize() == 13);
    CHECK(TableFont::fromIndex(TableFont::obtainIndex("system", 11, 0))->pixelSize() == 15);
    // Past the end: font 0, the system font started with the table.
    CHECK(TableFont::fromIndex(TableFont::count() + 5) == TableFont::fromIndex(0));
    CHECK(std::string(TableFont::fromIndex(0)->name()) == "system");

    bool loading = true;
    CHECK(TableFont::variant(lato, 10, 0, loading) == lato);
    CHECK_FALSE(loading);
    const int bold = TableFont::variant(lato, 12, FontStyleBold, loading);
    CHECK(bold != lato);
    CHECK(TableFont::fromIndex(bold)->size() == 12);
    CHECK(std::string(TableFont::fromIndex(bold)->name()) == "Lato");
    // Metrics come from the scaled face.
    CHECK(f->ascent() == f->file()->vector->ascent);
    CHECK(f->height() >= f->ascent() + f->descent());
    CHECK(f->textWidth("Съешь", 10, 1) > 20);
}

TEST_CASE("A new pixel scale rebuilds every entry under its old index", "[fonts][table]") {
    FontWorld world;
    gui::startFonts(programFolder().c_str());
    const int lato = TableFont::obtainIndex("lato", 10, 0);
    FontHandle explicitSize;
    explicitSize.name = "system";
    explicitSize.style = FontStyleBold;
    explicitSize.pixelSize = 17;
    const int pixels = TableFont::obtainHandle(explicitSize)->index();
    // The same family at the pixel size that size 10 gives: a different
    // entry that a rebuild must not merge with it.
    explicitSize.style = 0;
    explicitSize.pixelSize = 13;
    const int pixels13 = TableFont::obtainHandle(explicitSize)->index();
    const int italic = TableFont::obtainIndex("system", 10, FontStyleItalic);
    const int before = TableFont::count();

    gui::changePixelScale(2);
    CHECK(TableFont::count() == before);
    CHECK(TableFont::fromIndex(lato)->pixelSize() == 26);
    CHECK(std::string(TableFont::fromIndex(lato)->name()) == "lato");
    CHECK(TableFont::fromIndex(pixels)->pixelSize() == 34);
    CHECK(TableFont::fromIndex(pixels)->style() == FontStyleBold);
    CHECK(TableFont::fromIndex(pixels13)->pixelSize() == 26);
    CHECK(TableFont::fromIndex(pixels13)->size() == 0);
    CHECK(TableFont::fromIndex(italic)->style() == FontStyleItalic);
    CHECK(TableFont::fromIndex(italic)->pixelSize() == 26);
    CHECK(TableFont::obtainIndex("lato", 10, 0) == lato);

    gui::changePixelScale(1);
    CHECK(TableFont::count() == before);
    CHECK(TableFont::fromIndex(lato)->pixelSize() == 13);
    CHECK(TableFont::fromIndex(pixels)->pixelSize() == 17);
}

TEST_CASE("A server font draws with the built-in family until its file arrives", "[fonts][table]") {
    ServerWorld w;
    FontFileCache::loadSystemConf();
    const int early = TableFont::obtainIndex("corp", 11, 0);
    w.settleConf("[corp.ttf]\nname=Corp\n[broken.ttf]\nname=Broken\n");

    // Asked for before the configuration came: the built-in family until
    // the table is rebuilt.
    CHECK(str(TableFont::fromIndex(early)->desc().file) == "PTS55E.ttf");
    CHECK(TableFont::obtainIndex("CORP", 11, 0) == early);

    bool loading = false;
    const int corp = TableFont::obtain("Corp", 10, 0, loading);
    CHECK(loading);
    TableFont* font = TableFont::fromIndex(corp);
    CHECK(str(font->desc().file) == "corp.ttf");
    TableFont* system = TableFont::fromIndex(TableFont::obtainIndex("system", 10, 0));
    CHECK(font->file()->vector->file().name == system->file()->vector->file().name);
    CHECK(font->ascent() == system->ascent());
    CHECK(Fl::has_timeout(&TableFont::recheck, font));
    // Another font of the same file asks nothing more of the server.
    TableFont::obtainIndex("Corp", 12, 0);
    CHECK(w.seam.seam.running() == 1);
    core::RequestTask* r = w.seam.seam.pending();
    REQUIRE(r != nullptr);
    CHECK(requestedName(r) == "corp.ttf");

    // Polling before the file is there changes nothing.
    advanceFrameClock(200);
    CHECK(font->loading());
    w.seam.seam.complete(r, fontReply(3, fileBytes(builtInFile("lato-regular.ttf"))));
    CHECK(font->loading());
    // The next check, at most 0.2 s later, takes the file.
    advanceFrameClock(200);
    CHECK_FALSE(font->loading());
    CHECK_FALSE(Fl::has_timeout(&TableFont::recheck, font));
    REQUIRE(font->file()->vector != nullptr);
    CHECK(str(font->file()->vector->file().name) == "corp.ttf");
    CHECK(font->textWidth("Corp", 4, 1) != system->textWidth("Corp", 4, 1));

    // A file the server cannot give: the built-in family for good.
    const int broken = TableFont::obtain("Broken", 10, 0, loading);
    CHECK(loading);
    core::RequestTask* b = w.seam.seam.pending();
    REQUIRE(b != nullptr);
    CHECK(requestedName(b) == "broken.ttf");
    w.seam.seam.complete(b, fontReply(1, "no such file"));
    advanceFrameClock(200);
    TableFont* brokenFont = TableFont::fromIndex(broken);
    CHECK_FALSE(brokenFont->loading());
    CHECK(brokenFont->file()->vector->file().name == system->file()->vector->file().name);
    REQUIRE(FontFileType::findLoader("broken.ttf") != nullptr);
    CHECK(str(FontFileType::findLoader("broken.ttf")->error) == "no such file");
}

TEST_CASE("A system font that cannot be read fails, and painting shows that once", "[fonts][table]") {
    FontWorld world;
    FakeInstalledFonts installed;
    installed.machine = {{"Ghost (TrueType)", "ghost.ttf", "Ghost"}};
    installed.families = {"Ghost"};
    gui::startFonts(programFolder().c_str());
    FontFileCache::instance().serverConfSettled = true;
    FontFileCache::loadSystemFonts();
    const int before = TableFont::count();
    for (int attempt = 0; attempt < 2; ++attempt)
        CHECK_THROWS_WITH(TableFont::obtainIndex("Ghost", 10, 0), "Error loading font file:ghost.ttf");
    CHECK(TableFont::count() == before);

    // The toolkit's side: the system font draws instead and the error is
    // shown once, not on every frame.
    core::clearDeferredErrors();
    for (int frame = 0; frame < 3; ++frame) {
        Font* f = Font::obtain("Ghost", 10, 0);
        REQUIRE(f != nullptr);
        CHECK(f->index() == 0);
    }
    REQUIRE(core::deferredErrorCount() == 1);
    CHECK(str(core::deferredErrorAt(0).message) == "Error loading font file:ghost.ttf");
    core::clearDeferredErrors();
}

TEST_CASE("Runs render into 32-bit surfaces as wide as they measure", "[fonts][table]") {
    FontWorld world;
    gui::startFonts(programFolder().c_str());
    TableFont* f = TableFont::fromIndex(TableFont::obtainIndex("lato", 10, 0));
    const char* text = "Съешь же";
    SDL_Surface* s = f->renderText(text, 10, 20, 30, 255, 1, 1, false, 4, 0);
    REQUIRE(s != nullptr);
    CHECK(s->format->BitsPerPixel == 32);
    CHECK(s->format->Rmask == 0x00FF0000);
    CHECK(s->format->Amask == 0xFF000000);
    int w = 0, h = 0;
    f->file()->vector->measureTextRounded(text, int(std::strlen(text)), 1, 1, w, h);
    CHECK(s->w == w);
    CHECK(s->h == h + 1);
    // Some ink in the colour.
    bool ink = false;
    for (int y = 0; y < s->h && !ink; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) == 255) {
                CHECK((row[x] & 0xFFFFFF) == 0x0A141E);
                ink = true;
                break;
            }
    }
    CHECK(ink);
    SDL_FreeSurface(s);
    // A run at scale 2 is twice as tall.
    SDL_Surface* big = f->renderText(text, 0, 0, 0, 255, 1, 2, false, 4, 0);
    REQUIRE(big != nullptr);
    CHECK(big->h == int(f->file()->vector->adjustedLineHeight * 2 + 0.5) + 1);
    SDL_FreeSurface(big);
}

TEST_CASE("A raster font replaces its family at one pixel size, at pixel scale 1 only", "[fonts][table][raster]") {
    ServerWorld w;
    FontFileCache::loadSystemConf();
    w.settleConf(
        "[rcorp.ttf]\nname=RCorp\nglyphHorzScale=1.5\n"
        "[rcorp8.fon]\nname=RCorp\nsize=10\nascender=7\ndescender=1\nleading=9\n");
    bool loading = false;
    const int corp = TableFont::obtain("RCorp", 10, 0, loading);
    CHECK(loading);
    // One request for the raster file, one for the outline file.
    CHECK(w.seam.seam.running() == 2);
    for (int i = 0; i < 2; ++i) {
        core::RequestTask* r = w.seam.seam.pending();
        REQUIRE(r != nullptr);
        const std::string name = requestedName(r);
        if (name == "rcorp8.fon") {
            const std::vector<uint8_t> fnt = fonttest::makeFnt();
            w.seam.seam.complete(r, fontReply(3, std::string(fnt.begin(), fnt.end())));
        } else {
            CHECK(name == "rcorp.ttf");
            w.seam.seam.complete(r, fontReply(3, fileBytes(builtInFile("lato-regular.ttf"))));
        }
    }
    advanceFrameClock(200);
    TableFont* font = TableFont::fromIndex(corp);
    CHECK_FALSE(font->loading());
    REQUIRE(font->file()->raster != nullptr);
    REQUIRE(font->file()->vector != nullptr);
    // Widths are the raster font's, 5 pixels a glyph; the metrics stay the
    // scalable face's.
    CHECK(font->textWidth("abc", 3, 1) == 15);
    CHECK(font->ascent() == font->file()->vector->ascent);

    // The raster font renders unless the caller prefers the scalable face,
    // whose horizontal glyph scale is not 1.
    SDL_Surface* raster = font->renderText("abc", 0, 0, 0, 255, 1, 1, false, 4, 0);
    REQUIRE(raster != nullptr);
    CHECK(raster->w == 15);
    SDL_FreeSurface(raster);
    SDL_Surface* scalable = font->renderText("abc", 0, 0, 0, 255, 1, 1, true, 4, 0);
    REQUIRE(scalable != nullptr);
    int w2 = 0, h2 = 0;
    font->file()->vector->measureTextRounded("abc", 3, 1, 1, w2, h2);
    CHECK(scalable->w == w2);
    CHECK(scalable->w != 15);
    SDL_FreeSurface(scalable);

    // At pixel scale 2 the scalable face alone draws.
    gui::changePixelScale(2);
    TableFont* scaled = TableFont::fromIndex(corp);
    CHECK(scaled->file()->raster == nullptr);
    REQUIRE(scaled->file()->vector != nullptr);
    CHECK(scaled->pixelSize() == 26);
    gui::changePixelScale(1);
    CHECK(TableFont::fromIndex(corp)->file()->raster != nullptr);
}

TEST_CASE("The toolkit starts the fonts and rebuilds them at a new scale through its hooks", "[fonts][table]") {
    FontWorld world;
    struct HookGuard {
        decltype(Fl_Gui_Hooks::load_font_config) load = Fl_Gui_Hooks::load_font_config;
        decltype(Fl_Gui_Hooks::pixel_scale_changed) scale = Fl_Gui_Hooks::pixel_scale_changed;
        ~HookGuard() {
            Fl_Gui_Hooks::load_font_config = load;
            Fl_Gui_Hooks::pixel_scale_changed = scale;
        }
    } hooks;
    gui::installFonts(programFolder().c_str());
    Fl::init_fonts("");
    REQUIRE(Font::table() == gui::fontTable());
    REQUIRE(fl_current_font() != nullptr);
    CHECK(std::string(fl_current_font()->name()) == "system");
    const int lato = TableFont::obtainIndex("lato", 10, 0);
    const int count = TableFont::count();

    Fl::pixel_scale = 2;
    Fl_Gui_Hooks::pixel_scale_changed();
    CHECK(TableFont::count() == count);
    CHECK(TableFont::fromIndex(lato)->pixelSize() == 26);
    Fl::pixel_scale = 1;
    Fl_Gui_Hooks::pixel_scale_changed();
    CHECK(TableFont::fromIndex(lato)->pixelSize() == 13);
}

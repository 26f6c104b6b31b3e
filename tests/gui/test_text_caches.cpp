// Rendered text runs: keys, least-recently-used order, trimming, zoom
// caches, the pixel-scale reset, the painters' cached text and runs drawn
// without being kept.
#include <catch2/catch.hpp>

#include <cstring>

#include "adt/adt_exception.h"
#include "adt/adt_memory.h"
#include "gui/fltk/fl_text_caches.h"
#include "gui/paint/paint_font.h"
#include "gui/paint/paint_scanline.h"
#include "gui_test_util.h"

using namespace guitest;

namespace {

// Fonts at null render nothing: keys for bulk runs that cost no rendering.
FontCacheItem bulkKey(int i) {
    const std::string text = "run " + std::to_string(i);
    return FontCacheItem(adt::LongString(text.c_str()), nullptr, 0, 0, 0, 255);
}

// A scanline painter that lays a run out as a box of 5 x 10 per byte.
class BoxScanlinePainter : public paint::ScanlinePainter {
public:
    void attach(uint8_t* pixels, int width, int height, int pitch) override {
        _pixels = pixels;
        _w = width;
        _h = height;
        _pitch = pitch;
    }
    void clear(uint8_t, uint8_t, uint8_t, uint8_t) override {
        for (int y = 0; y < _h; ++y) std::memset(_pixels + y * _pitch, 0, size_t(_w) * 4);
    }
    paint::OutlineBox layoutText(Font*, const char*, int length, double, int) override {
        _length = length;
        if (length == 0) return {};
        return {3, -8, 3 + 5 * length, 2};
    }
    void drawLayout(double, double, uint8_t, uint8_t, uint8_t, uint8_t) override { ++draws; }
    int draws = 0;

private:
    uint8_t* _pixels = nullptr;
    int _w = 0, _h = 0, _pitch = 0, _length = 0;
};

struct CacheReset {
    CacheReset() { clearTextCaches(); }
    ~CacheReset() {
        clearTextCaches();
        Fl::text_zoom = 1.0;
    }
};

}  // namespace

TEST_CASE("A run in two colours is two entries; the same run again moves to the newest end", "[text]") {
    Frame frame;
    CacheReset reset;
    fl_font(1, 14);
    FontTextureCache& cache = globalFontTextureCache();
    fl_color(FL_RED);
    fl_draw("Hello", 10, 30);
    fl_color(FL_BLUE);
    fl_draw("Hello", 10, 50);
    CHECK(cache.count() == 2);
    CHECK(textTextureCount() == 2);
    FontTexture* blue = cache.newest();
    fl_color(FL_RED);
    fl_draw("Hello", 10, 70);
    CHECK(cache.count() == 2);
    CHECK(textTextureCount() == 2);
    CHECK(cache.oldest() == blue);
    CHECK(cache.newest() != blue);
    CHECK(int(cache.newest()->channel(0)) == 255);
    // The text is on screen, its top row at the baseline less the ascent.
    CHECK_FALSE(isWhite(devicePixel(12, 66)));
}

TEST_CASE("A run drawn twice is rendered and uploaded once", "[text]") {
    Frame frame;
    CacheReset reset;
    fl_font(1, 14);
    fl_color(FL_BLACK);
    fl_draw("twice", 0, 20);
    const FontTexture* first = globalFontTextureCache().newest();
    REQUIRE(first != nullptr);
    fl_draw("twice", 0, 40);
    CHECK(globalFontTextureCache().count() == 1);
    CHECK(globalFontTextureCache().newest() == first);
    CHECK(textTextureCount() == 1);
}

TEST_CASE("The trim drops the least recently used runs past 8000", "[text]") {
    CacheReset reset;
    FontTextureCache& cache = globalFontTextureCache();
    for (int i = 0; i <= kTextTextureEntries; ++i) FontTextureCache::get(cache, 1.0, bulkKey(i));
    CHECK(cache.count() == 8001);
    trimTextCaches();
    CHECK(cache.count() == 8000);
    CHECK(cache.find(bulkKey(0)) == nullptr);
    CHECK(cache.find(bulkKey(1)) != nullptr);
    CHECK(cache.find(bulkKey(8000)) != nullptr);
}

TEST_CASE("Runs of a zoom other than 1 go to that zoom's cache and are never trimmed", "[text]") {
    CacheReset reset;
    Fl::text_zoom = 1.5;
    FontTexture* first = getScalableFontTexture(bulkKey(0));
    CHECK(first->scale() == 1.5);
    for (int i = 1; i <= kTextTextureEntries + 10; ++i) getScalableFontTexture(bulkKey(i));
    CHECK(globalFontTextureCache().count() == 0);
    trimTextCaches();
    CHECK(getScalableFontTexture(bulkKey(0)) == first);
    Fl::text_zoom = 2.0;
    CHECK(getScalableFontTexture(bulkKey(0)) != first);
    CHECK(getScalableFontTexture(bulkKey(0))->scale() == 2.0);
}

TEST_CASE("Transient runs look like cached ones and leave neither runs nor heap blocks behind", "[text]") {
    const double zoom = GENERATE(1.0, 2.0);
    CAPTURE(zoom);
    Frame frame;
    CacheReset reset;
    Fl::text_zoom = zoom;
    fl_font(1, 14);
    fl_color(FL_BLACK);
    const char* figure = "mem: 1 234 Kb/567";
    // The font keeps its glyphs at the positions they were drawn at: the
    // run once through the cache, then the cache emptied again.
    fl_draw(figure, 10, 120);
    clearTextCaches();
    const int32_t blocks = MemoryManager::blockCount();
    const uint64_t bytes = MemoryManager::bytesUsed();
    {
        const TransientTextRuns transient;
        fl_draw(figure, 10, 30);
    }
    CHECK(globalFontTextureCache().count() == 0);
    CHECK(textTextureCount() == 0);
    CHECK(MemoryManager::blockCount() == blocks);
    CHECK(MemoryManager::bytesUsed() == bytes);
    // The same pixels as the run drawn through the cache.
    fl_draw(figure, 10, 70);
    CHECK(globalFontTextureCache().count() == (zoom == 1.0 ? 1 : 0));
    CHECK(frame.window.screenshot(0, 10, 240, 30) == frame.window.screenshot(0, 50, 240, 30));
    CHECK(frame.window.screenshot(0, 10, 240, 30) != frame.window.screenshot(0, 150, 240, 30));
}

TEST_CASE("Under transient runs a run already cached is drawn from the cache", "[text]") {
    Frame frame;
    CacheReset reset;
    fl_font(1, 14);
    fl_color(FL_BLACK);
    fl_draw("kept", 0, 20);
    fl_draw("other", 0, 40);
    const FontTexture* kept = globalFontTextureCache().oldest();
    REQUIRE(kept != nullptr);
    {
        const TransientTextRuns transient;
        fl_draw("kept", 0, 60);
    }
    CHECK(globalFontTextureCache().count() == 2);
    CHECK(globalFontTextureCache().newest() == kept);
    // Scopes that are off change nothing.
    {
        const TransientTextRuns off(false);
        CHECK_FALSE(TransientTextRuns::active());
        fl_draw("new", 0, 80);
    }
    CHECK(globalFontTextureCache().count() == 3);
}

TEST_CASE("The texture trim keeps the textures of the most recently drawn runs", "[text]") {
    Frame frame;
    CacheReset reset;
    fl_font(1, 10);
    fl_color(FL_BLACK);
    const int runs = kTextGlTextures + 100;
    for (int i = 0; i < runs; ++i) fl_draw(std::to_string(i).c_str(), i % 50 * 20, i / 50 * 12 + 12);
    CHECK(textTextureCount() == runs);
    trimTextCaches();
    CHECK(textTextureCount() == kTextGlTextures);
    int position = 0, strippedOld = 0, keptNew = 0;
    for (const auto& ref : globalFontTextureCache().order()) {
        if (position < 100 && !ref.item->texture()) ++strippedOld;
        if (position >= 100 && ref.item->texture()) ++keptNew;
        ++position;
    }
    CHECK(strippedOld == 100);
    CHECK(keptNew == kTextGlTextures);
}

TEST_CASE("A pixel-scale change empties every text cache", "[text]") {
    CacheReset reset;
    BoxScanlinePainter scanline;
    paint::sharedScanlinePainter = &scanline;
    {
        Frame frame;
        fl_font(1, 14);
        fl_color(FL_BLACK);
        fl_draw("scaled", 0, 20);
        const FontCacheItem run(adt::LongString("diagram"), fl_current_font(), 0, 0, 0, 255);
        SchemeFontCache::get(globalSchemeFontCache(), SchemeFontKey(run, 1.0, 1.0, 0));
        ScanlineFontCache::get(ScanlineFontKey(run, 14.0, 30));
        CHECK(globalFontTextureCache().count() == 1);
        CHECK(textTextureCount() == 1);
        CHECK(globalSchemeFontCache().count() == 1);
        CHECK(globalScanlineFontCache().count() == 1);
    }
    {
        Frame frame(2);
        CHECK(globalFontTextureCache().count() == 0);
        CHECK(textTextureCount() == 0);
        CHECK(globalSchemeFontCache().count() == 0);
        CHECK(globalScanlineFontCache().count() == 0);
    }
    paint::sharedScanlinePainter = nullptr;
}

TEST_CASE("Scanline runs: a box with its origin, none for an empty run", "[text]") {
    CacheReset reset;
    BoxScanlinePainter scanline;
    paint::sharedScanlinePainter = &scanline;
    const FontCacheItem empty(adt::LongString(""), Font::fromIndex(1), 0, 0, 0, 255);
    ScanlineFontItem* none = ScanlineFontCache::get(ScanlineFontKey(empty, 14.0, 0));
    CHECK(none->width() == -1);
    CHECK_FALSE(none->surface());
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 50, 50, 32, SDL_PIXELFORMAT_ARGB8888);
    none->blit(target, 0, 0);

    const FontCacheItem run(adt::LongString("abc"), Font::fromIndex(1), 0, 0, 0, 255);
    ScanlineFontItem* item = ScanlineFontCache::get(ScanlineFontKey(run, 14.0, 0));
    CHECK(item->width() == 15 + 2);
    CHECK(item->height() == 10 + 2);
    CHECK(item->surface()->height() == 13);
    CHECK(item->x0() == 3);
    CHECK(item->y0() == -8);
    CHECK(scanline.draws == 1);
    CHECK(ScanlineFontCache::get(ScanlineFontKey(run, 14.0, 0)) == item);
    CHECK(ScanlineFontCache::get(ScanlineFontKey(run, 14.0, 90)) != item);
    SDL_FreeSurface(target);
    paint::sharedScanlinePainter = nullptr;
}

TEST_CASE("Diagram runs at a zoom must match the current zoom", "[text]") {
    CacheReset reset;
    const SchemeFontKey key(bulkKey(1), 1.0, 1.5, 0);
    Fl::text_zoom = 1.5;
    SchemeFontItem* item = gui::getScalableSchemeTexture(key, 1.5);
    CHECK(item == gui::getScalableSchemeTexture(key, 1.5));
    CHECK(globalSchemeFontCache().count() == 0);
    CHECK_THROWS_WITH(gui::getScalableSchemeTexture(key, 2.0), Catch::Contains("abs(key.scale() - scale) < 1e-12"));
    // Keys differ by stretch and mode as well.
    CHECK_FALSE(key.sameKey(SchemeFontKey(bulkKey(1), 2.0, 1.5, 0)));
    CHECK_FALSE(key.sameKey(SchemeFontKey(bulkKey(1), 1.0, 1.5, 1)));
}

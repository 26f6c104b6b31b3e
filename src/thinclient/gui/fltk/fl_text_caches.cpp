// The text run caches, their trimming and the painters' cached text.
#include "gui/fltk/fl_text_caches.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "adt/adt_assert.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/gles2_render.h"
#include "gui/paint/paint_font.h"
#include "gui/paint/paint_scanline.h"

namespace {

uint32_t doubleWord(double v) {
    return adt::HashDouble(v);
}

// Arguments of the fonts' rendering for cached runs.
const int kRenderMode = 1;
const int kRenderLimit = 4;

adt::UniquePtr<FontTextureCache> fontTextures;
adt::UniquePtr<SchemeFontCache> schemeTexts;
adt::UniquePtr<ScanlineFontCache> scanlineTexts;

// The caches of one text zoom other than 1.
class ScalableFontTextureEntry : public adt::RcObject {
public:
    explicit ScalableFontTextureEntry(double zoom) : zoom(zoom) {}
    double zoom;
    adt::UniquePtr<FontTextureCache> textures;
    adt::UniquePtr<SchemeFontCache> schemeTexts;
};

struct ScalableFontTextureTraits {
    using ItemType = adt::OwnedPtr<ScalableFontTextureEntry>;
    using KeyType = double;
    static uint32_t Hash(double zoom) { return adt::HashDouble(zoom); }
    static double GetKey(const ItemType& item) { return item->zoom; }
    static bool Equal(double a, double b) { return a == b; }
};

using ScalableEntries = adt::HashTable<ScalableFontTextureTraits, 4>;
adt::UniquePtr<ScalableEntries> scalableTable;

ScalableEntries& scalableEntries() {
    if (!scalableTable) scalableTable = new ScalableEntries(31);
    return *scalableTable;
}

ScalableFontTextureEntry& scalableEntry(double zoom) {
    auto& table = scalableEntries();
    if (auto* found = table.FindKey(zoom)) return **found;
    table.InsertNew(adt::OwnedPtr<ScalableFontTextureEntry>(new ScalableFontTextureEntry(zoom)));
    return **table.FindKey(zoom);
}

bool isUnitZoom(double zoom) {
    return std::fabs(zoom - 1.0) < 1e-12;
}

SDL_Surface* renderRun(const FontCacheItem& run, double scale, bool preferScalable, int mode) {
    Font* font = run.font();
    if (!font) return nullptr;
    return font->renderText(run.text().c_str(), run.channel(0), run.channel(1), run.channel(2), run.channel(3),
                            kRenderMode, scale, preferScalable, kRenderLimit, mode);
}

}  // namespace

// The largest width or height over the displays and the window, capped at
// the largest texture size.
int largestDisplayDimension() {
    int largest = std::max(gles2_drawable_w, gles2_drawable_h);
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0) largest = std::max(largest, std::max(bounds.w, bounds.h));
    }
    if (SDL_GL_GetCurrentContext()) largest = std::min(largest, gles2_max_texture_size());
    return largest;
}

// Items -----------------------------------------------------------------

FontTexture::FontTexture(const FontCacheItem& key, double scale, FontTextureCache* cache)
    : FontCacheItem(key), _cache(cache), _scale(scale) {
    _surface = gui::SdlSurface::wrap(renderRun(*this, scale, false, 0));
    _width = _surface ? _surface->width() : 0;
    _height = _surface ? _surface->height() : 0;
}

FontTexture::~FontTexture() {
    dropTexture();
}

void FontTexture::setTexture(Gl_Texture* texture) {
    dropTexture();
    _texture.reset(texture);
    if (texture && _cache) ++_cache->_textures;
}

void FontTexture::dropTexture() {
    if (!_texture) return;
    _texture.reset();
    if (_cache) --_cache->_textures;
}

uint32_t SchemeFontKey::hashCode() const {
    uint32_t h = FontCacheItem::rotl3(baseHash()) ^ doubleWord(_stretch);
    return FontCacheItem::rotl3(h) ^ uint32_t(_mode);
}

SchemeFontItem::SchemeFontItem(const SchemeFontKey& key) : SchemeFontKey(key) {
    _surface = gui::SdlSurface::wrap(renderRun(*this, scale(), true, mode()));
    _width = _surface ? _surface->width() : 0;
    _height = _surface ? _surface->height() : 0;
}

uint32_t ScanlineFontKey::hashCode() const {
    uint32_t h = FontCacheItem::rotl3(baseHash()) ^ doubleWord(_value);
    return FontCacheItem::rotl3(h) ^ uint32_t(_angle);
}

ScanlineFontItem::ScanlineFontItem(const ScanlineFontKey& key) : ScanlineFontKey(key) {
    paint::ScanlinePainter* painter = paint::sharedScanlinePainter;
    if (!painter || !font()) return;
    const paint::OutlineBox box = painter->layoutText(font(), text().c_str(), text().Length(), value(), angle());
    if (box.x1 < box.x0 || box.y1 < box.y0) return;
    // Before any display is known there is nothing to cap by.
    const int largest = largestDisplayDimension();
    const int cap = largest > 0 ? 4 * largest : INT32_MAX;
    _x0 = box.x0;
    _y0 = box.y0;
    _width = std::min(box.x1 - box.x0 + 2, cap);
    _height = std::min(box.y1 - box.y0 + 2, cap);
    SDL_Surface* s =
        SDL_CreateRGBSurface(0, _width, _height + 1, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    if (!s) {
        _width = _height = -1;
        return;
    }
    _surface = gui::SdlSurface::wrap(s);
    painter->attach(static_cast<uint8_t*>(s->pixels), s->w, s->h, s->pitch);
    painter->clear(0, 0, 0, 0);
    painter->drawLayout(-_x0, -_y0, channel(0), channel(1), channel(2), channel(3));
}

void ScanlineFontItem::blit(SDL_Surface* target, int x, int y) const {
    if (_width < 0 || !_surface) return;
    SDL_Rect source{0, 0, _width, _height};
    SDL_Rect dest{x + _x0, y + _y0, _width, _height};
    SDL_BlitSurface(_surface->surface(), &source, target, &dest);
}

// Caches ----------------------------------------------------------------

FontTexture* FontTextureCache::get(FontTextureCache& cache, double scale, const FontCacheItem& key) {
    return cache.TextRunCache::get(key, [&] { return new FontTexture(key, scale, &cache); });
}

SchemeFontItem* SchemeFontCache::get(SchemeFontCache& cache, const SchemeFontKey& key) {
    return cache.TextRunCache::get(key, [&] { return new SchemeFontItem(key); });
}

ScanlineFontItem* ScanlineFontCache::get(const ScanlineFontKey& key) {
    ScanlineFontCache& cache = globalScanlineFontCache();
    return cache.TextRunCache::get(key, [&] { return new ScanlineFontItem(key); });
}

FontTextureCache& globalFontTextureCache() {
    if (!fontTextures) fontTextures = new FontTextureCache;
    return *fontTextures;
}

SchemeFontCache& globalSchemeFontCache() {
    if (!schemeTexts) schemeTexts = new SchemeFontCache;
    return *schemeTexts;
}

ScanlineFontCache& globalScanlineFontCache() {
    if (!scanlineTexts) scanlineTexts = new ScanlineFontCache;
    return *scanlineTexts;
}

FontTexture* getScalableFontTexture(const FontCacheItem& key) {
    ScalableFontTextureEntry& entry = scalableEntry(Fl::text_zoom);
    if (!entry.textures) entry.textures = new FontTextureCache;
    return FontTextureCache::get(*entry.textures, entry.zoom, key);
}

int TransientTextRuns::_depth = 0;

FontTexture* currentZoomTextRun(const FontCacheItem& key, adt::UniquePtr<FontTexture>& transient) {
    FontTextureCache* cache;
    double scale;
    if (isUnitZoom(Fl::text_zoom)) {
        cache = &globalFontTextureCache();
        scale = 1.0;
    } else {
        ScalableFontTextureEntry& entry = scalableEntry(Fl::text_zoom);
        if (!entry.textures) entry.textures = new FontTextureCache;
        cache = entry.textures.get();
        scale = entry.zoom;
    }
    if (TransientTextRuns::active() && !cache->find(key)) {
        transient = new FontTexture(key, scale, nullptr);
        return transient.get();
    }
    return FontTextureCache::get(*cache, scale, key);
}

SchemeFontItem* gui::getScalableSchemeTexture(const SchemeFontKey& key, double scale) {
    ADT_ASSERT_TEXT(std::fabs(key.scale() - scale) < 1e-12 && std::fabs(Fl::text_zoom - scale) < 1e-12,
                    "abs(key.scale() - scale) < 1e-12");
    ScalableFontTextureEntry& entry = scalableEntry(Fl::text_zoom);
    if (!entry.schemeTexts) entry.schemeTexts = new SchemeFontCache;
    return SchemeFontCache::get(*entry.schemeTexts, key);
}

int textTextureCount() {
    return fontTextures ? fontTextures->textureCount() : 0;
}

void trimTextCaches() {
    if (fontTextures) {
        FontTextureCache& cache = *fontTextures;
        while (cache.count() > kTextTextureEntries) cache.dropOldest();
        // Textures are let go from the least recently used end, so the runs
        // drawn most recently keep theirs and the next frame uploads nothing.
        for (auto it = cache.order().begin(); it && cache.textureCount() > kTextGlTextures; ++it)
            it->item->dropTexture();
    }
    if (schemeTexts)
        while (schemeTexts->count() > kSchemeTextEntries) schemeTexts->dropOldest();
    if (scanlineTexts)
        while (scanlineTexts->count() > kScanlineTextEntries) scanlineTexts->dropOldest();
}

void clearTextCaches() {
    if (fontTextures) fontTextures->clear();
    if (schemeTexts) schemeTexts->clear();
    if (scanlineTexts) scanlineTexts->clear();
    // Runs of the per-zoom caches were rendered at the old scale and key on
    // fonts that are being replaced; a new font at a reused address would
    // find them again, so they go too.
    if (scalableTable)
        for (auto& entry : *scalableTable) {
            if (entry->textures) entry->textures->clear();
            if (entry->schemeTexts) entry->schemeTexts->clear();
        }
}

void fl_draw_cached_text(int angle, const char* text, int length, int x, int y) {
    Font* font = fl_current_font();
    if (!font) return;
    ADT_ASSERT(text || length <= 0);
    const FontCacheItem key(length > 0 ? adt::LongString(text, length) : adt::LongString(), font,
                            gles2_current_color.r, gles2_current_color.g, gles2_current_color.b,
                            gles2_current_color.a);
    const int s = Fl::pixel_scale;
    adt::UniquePtr<FontTexture> transient;
    FontTexture* entry = currentZoomTextRun(key, transient);
    const int top =
        isUnitZoom(Fl::text_zoom) ? y * s - font->ascent() : y * s - int(font->ascent() * Fl::text_zoom);
    if (entry->surface() && !entry->texture()) {
        auto* texture = new Gl_Texture;
        if (texture->create_from_surface(entry->surface()))
            entry->setTexture(texture);
        else
            delete texture;
    }
    if (Gl_Texture* texture = entry->texture()) texture->draw_rotated(x * s, top, angle);
}

// Caches of rendered text runs. A run (one string in one font, colour and,
// where it applies, zoom) is rendered once into a surface by its font, kept
// here, turned into a GL texture on its first on-screen use and then drawn
// as one textured quad.
//
// Each cache pairs a hash list of its items with a list in least recently
// used order (head: least recent). The frame trims the global caches once
// after the buffer swap; the per-zoom caches are never trimmed. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_hash.h"
#include "adt/adt_list.h"
#include "adt/adt_ptr.h"
#include "gui/fltk/Gl_Texture.h"
#include "gui/paint/gui_sdl_surface.h"
#include "gui/paint/paint_font_cache_item.h"

class FontTextureCache;

// A run rendered for the painters at a scale.
class FontTexture : public FontCacheItem {
public:
    // Renders the run; a font that cannot render leaves no surface.
    using Key = FontCacheItem;
    FontTexture(const FontCacheItem& key, double scale, FontTextureCache* cache);
    ~FontTexture() override;

    static uint32_t keyHash(const FontCacheItem& key) { return key.hashCode(); }
    bool hasKey(const FontCacheItem& key) const { return sameRun(key); }

    const adt::SharedPtr<gui::SdlSurface>& surface() const { return _surface; }
    Gl_Texture* texture() const { return _texture.get(); }
    // Takes the texture over; the cache counts it.
    void setTexture(Gl_Texture* texture);
    void dropTexture();
    double scale() const { return _scale; }
    int width() const { return _width; }
    int height() const { return _height; }

    adt::ListItem* listItem = nullptr;

private:
    FontTextureCache* _cache;
    adt::SharedPtr<gui::SdlSurface> _surface;
    adt::UniquePtr<Gl_Texture> _texture;
    double _scale;
    int _width = 0;
    int _height = 0;
};

// The key of a diagram text run: the run plus stretch, zoom and mode.
class SchemeFontKey : public FontCacheItem {
public:
    SchemeFontKey(const FontCacheItem& run, double stretch, double zoom, int mode)
        : FontCacheItem(run), _stretch(stretch), _zoom(zoom), _mode(mode) {}

    double stretch() const { return _stretch; }
    double scale() const { return _zoom; }
    int mode() const { return _mode; }
    uint32_t hashCode() const override;
    bool sameKey(const SchemeFontKey& other) const {
        return sameRun(other) && _stretch == other._stretch && _zoom == other._zoom && _mode == other._mode;
    }

private:
    double _stretch;
    double _zoom;
    int _mode;
};

// A diagram text run rendered at its zoom.
class SchemeFontItem : public SchemeFontKey {
public:
    using Key = SchemeFontKey;
    explicit SchemeFontItem(const SchemeFontKey& key);

    static uint32_t keyHash(const SchemeFontKey& key) { return key.hashCode(); }
    bool hasKey(const SchemeFontKey& key) const { return sameKey(key); }

    const adt::SharedPtr<gui::SdlSurface>& surface() const { return _surface; }
    int width() const { return _width; }
    int height() const { return _height; }

    adt::ListItem* listItem = nullptr;

private:
    adt::SharedPtr<gui::SdlSurface> _surface;
    int _width = 0;
    int _height = 0;
};

// The key of a run rasterised by the shared scanline painter: the run plus
// a size value and an angle.
class ScanlineFontKey : public FontCacheItem {
public:
    ScanlineFontKey(const FontCacheItem& run, double value, int angle)
        : FontCacheItem(run), _value(value), _angle(angle) {}

    double value() const { return _value; }
    int angle() const { return _angle; }
    uint32_t hashCode() const override;
    bool sameKey(const ScanlineFontKey& other) const {
        return sameRun(other) && _value == other._value && _angle == other._angle;
    }

private:
    double _value;
    int _angle;
};

// A rotated or stretched diagram run; width and height are -1 when nothing
// was rendered (an empty run, or no scanline painter installed).
class ScanlineFontItem : public ScanlineFontKey {
public:
    using Key = ScanlineFontKey;
    explicit ScanlineFontItem(const ScanlineFontKey& key);

    static uint32_t keyHash(const ScanlineFontKey& key) { return key.hashCode(); }
    bool hasKey(const ScanlineFontKey& key) const { return sameKey(key); }

    // Copies the rendered box to the target with its origin offsets.
    void blit(SDL_Surface* target, int x, int y) const;
    const adt::SharedPtr<gui::SdlSurface>& surface() const { return _surface; }
    int width() const { return _width; }
    int height() const { return _height; }
    int x0() const { return _x0; }
    int y0() const { return _y0; }

    adt::ListItem* listItem = nullptr;

private:
    adt::SharedPtr<gui::SdlSurface> _surface;
    int _width = -1;
    int _height = -1;
    int _x0 = 0;
    int _y0 = 0;
};

// A hash list of rendered runs with their least-recently-used order.
template <class Item>
class TextRunCache {
public:
    // A list entry referring to one cached item.
    class Ref : public adt::ListItem {
    public:
        explicit Ref(Item* item) : item(item) {}
        Item* item;
    };

    TextRunCache() = default;
    TextRunCache(const TextRunCache&) = delete;
    TextRunCache& operator=(const TextRunCache&) = delete;
    ~TextRunCache() { clear(); }

    int count() const { return _items.Count(); }
    // Least recently used first.
    Item* oldest() const { return _order.IsEmpty() ? nullptr : static_cast<Ref*>(_order.Head())->item; }
    Item* newest() const { return _order.IsEmpty() ? nullptr : static_cast<Ref*>(_order.Tail())->item; }
    const adt::LinkedList<Ref>& order() const { return _order; }

    // The cached item for key, now the most recent; made by make() when missing.
    template <class Key, class Make>
    Item* get(const Key& key, Make&& make) {
        if (Item* hit = _items.FindKey(key)) {
            _order.MoveToBack(hit->listItem);
            return hit;
        }
        Item* item = make();
        _items.Add(item);
        auto* ref = new Ref(item);
        item->listItem = ref;
        _order.PushBack(ref);
        return item;
    }
    template <class Key>
    Item* find(const Key& key) {
        return _items.FindKey(key);
    }
    // Destroys the least recently used item.
    void dropOldest() {
        Ref* ref = static_cast<Ref*>(_order.Head());
        if (!ref) return;
        Item* item = ref->item;
        _order.DeleteItem(ref);
        _items.UnlinkKey(static_cast<const typename Item::Key&>(*item));
    }
    void clear() {
        _order.DeleteItems();
        _items.DeleteItems();
    }

private:
    adt::HashList<Item> _items;
    adt::LinkedList<Ref> _order;
};

// Runs for the painters; counts the GL textures its items hold.
class FontTextureCache : public TextRunCache<FontTexture> {
public:
    // The entry for key rendered at scale, now the most recent.
    static FontTexture* get(FontTextureCache& cache, double scale, const FontCacheItem& key);
    int textureCount() const { return _textures; }

private:
    friend class FontTexture;
    int _textures = 0;
};

class SchemeFontCache : public TextRunCache<SchemeFontItem> {
public:
    static SchemeFontItem* get(SchemeFontCache& cache, const SchemeFontKey& key);
};

class ScanlineFontCache : public TextRunCache<ScanlineFontItem> {
public:
    // The entry in the global scanline cache.
    static ScanlineFontItem* get(const ScanlineFontKey& key);
};

// Limits of the global caches.
constexpr int kTextTextureEntries = 8000;
constexpr int kTextGlTextures = 800;
constexpr int kSchemeTextEntries = 8000;
constexpr int kScanlineTextEntries = 4000;

// The global caches (zoom 1.0), created on first use.
// The largest width or height over the displays and the window, capped at
// the largest texture size; 0 before any is known. Rendered runs are
// limited to a multiple of it.
int largestDisplayDimension();

FontTextureCache& globalFontTextureCache();
SchemeFontCache& globalSchemeFontCache();
ScanlineFontCache& globalScanlineFontCache();

// The run at the current text zoom from that zoom's cache.
FontTexture* getScalableFontTexture(const FontCacheItem& key);
namespace gui {
// A diagram run at a zoom other than 1; scale must equal the key's zoom
// and the current text zoom.
SchemeFontItem* getScalableSchemeTexture(const SchemeFontKey& key, double scale);
}  // namespace gui

// A scope whose text runs are drawn without being added to the caches.
// While one is alive, a run that no cache holds yet is rendered for the
// one draw and let go; runs already cached are still drawn from the cache.
// For live figures whose every value is new (the status row's memory use):
// kept, each drawn value would grow the heap the next value reports, and
// the figure would never settle. UI thread only.
class TransientTextRuns {
public:
    explicit TransientTextRuns(bool on = true) : _on(on) {
        if (_on) ++_depth;
    }
    ~TransientTextRuns() {
        if (_on) --_depth;
    }
    TransientTextRuns(const TransientTextRuns&) = delete;
    TransientTextRuns& operator=(const TransientTextRuns&) = delete;
    static bool active() { return _depth > 0; }

private:
    static int _depth;
    bool _on;
};

// The run at the current text zoom from that zoom's cache; while transient
// runs are on and no cache holds it, rendered into transient (which owns it
// and the texture it is given) instead.
FontTexture* currentZoomTextRun(const FontCacheItem& key, adt::UniquePtr<FontTexture>& transient);

// GL textures held by the global text cache's runs.
int textTextureCount();
// Once per frame after the swap: the global caches back within their limits.
void trimTextCaches();
// Empties every text cache (the pixel scale changed, or shut-down).
void clearTextCaches();

// The painters' text: the run in the current font and colour from the
// caches, its texture made on first use, drawn with its top row at the
// baseline less the ascent. Coordinates are toolkit units.
void fl_draw_cached_text(int angle, const char* text, int length, int x, int y);

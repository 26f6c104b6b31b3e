#include "gui/gui_cached_image.h"

#include "gui/fltk/Fl.h"
#include "gui/paint/paint_frame_hooks.h"
#include "gui/paint/paint_painter.h"

namespace gui {

// Cached images ----------------------------------------------------------

CachedImage::~CachedImage() {
    // An image that goes while it owns a texture takes its list entry with
    // it: the next sweep would otherwise read the image through the entry.
    if (_listEntry) {
        StandardImageCache::_textureList.DeleteItem(_listEntry);
        _listEntry = nullptr;
    }
    texture.reset();
}

void CachedImage::prepareTexture() {
    if (texture || surface.isEmpty()) return;
    auto* made = new Gl_Texture;
    texture = made;
    made->create_from_surface(surface.sdlSurface());
    // An image whose texture was dropped since the last sweep is still listed.
    if (!_listEntry) {
        _listEntry = new StandardImageCache::CacheItem(this);
        StandardImageCache::_textureList.PushBack(_listEntry);
    }
}

void CachedImage::draw(int x, int y) {
    const int X = x + offset, Y = y + offset;
    paint::Painter* painter = paint::activePainter;
    if (!painter) return;
    if (painter->usesGl) {
        prepareTexture();
        if (!texture) return;
        ++drawCount;
        const int s = Fl::pixel_scale;
        texture->draw_scaled(X * s, Y * s, width, height);
    } else if (!surface.isEmpty()) {
        painter->drawImage(surface.sdlSurface(), X, Y);
    }
}

// The texture list -------------------------------------------------------

void StandardImageCache::sweep() {
    _liveTextures = 0;
    for (auto it = _textureList.begin(); it;) {
        CacheItem* entry = it.get();
        ++it;
        CachedImage* image = entry->image;
        if (image->drawCount != 0)
            image->drawCount = 0;
        else
            image->texture.reset();
        if (image->texture) {
            ++_liveTextures;
        } else {
            image->_listEntry = nullptr;
            _textureList.DeleteItem(entry);
        }
    }
}

void StandardImageCache::dropTextures() {
    _liveTextures = 0;
    while (CacheItem* entry = _textureList.PopFront()) {
        entry->image->texture.reset();
        entry->image->_listEntry = nullptr;
        delete entry;
    }
}

void StandardImageCache::clear() {
    dropTextures();
    standardImageCache().DeleteItems();
    if (paint::frameHooks.redrawAll) paint::frameHooks.redrawAll();
}

void dropImageTextures() {
    StandardImageCache::dropTextures();
}

// The standard image cache ------------------------------------------------

bool StandardImageKey::operator==(const StandardImageKey& other) const {
    for (int i = 0; i < SvgParameters::kSlotCount; ++i)
        if (parameters.colors[i] != other.parameters.colors[i]) return false;
    return iconId == other.iconId && pixelSize == other.pixelSize && disabled == other.disabled &&
           parameters.setMask == other.parameters.setMask && parameters.state == other.parameters.state;
}

uint32_t StandardImageKey::hash() const {
    auto mix = [](uint32_t h, uint32_t v) { return ((h << 5) | (h >> 27)) ^ v; };
    uint32_t h = mix(uint32_t(iconId), uint32_t(pixelSize));
    h = mix(h, disabled ? 1u : 0u);
    for (uint32_t c : parameters.colors) h = mix(h, c);
    return mix(h, uint32_t(parameters.setMask) << 8 | uint32_t(parameters.state));
}

StandardImageCacheItem::StandardImageCacheItem(const StandardImageKey& key, adt::SharedPtr<SdlSurface> pixels,
                                               int width, int height, int offset)
    : CachedImage(width, height), _key(key) {
    this->offset = offset;
    surface.setSdlSurface(static_cast<adt::SharedPtr<SdlSurface>&&>(pixels));
}

adt::HashList<StandardImageCacheItem>& standardImageCache() {
    // Made on first use, so it goes at exit before the texture list its
    // items may still be listed in.
    static adt::HashList<StandardImageCacheItem> cache;
    return cache;
}

}  // namespace gui

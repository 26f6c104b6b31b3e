// Small images drawn again and again (icons at a size and state, marks,
// pre-rendered glyphs). On the GL painter a cached image draws from a
// texture made on its first draw and dropped by the frame sweep after the
// first frame it was not drawn in; on other painters it draws its surface.
// The standard image cache keeps the rendered icons of the image list.
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_hash.h"
#include "adt/adt_list.h"
#include "adt/adt_ptr.h"
#include "common/svg_icon.h"
#include "gui/fltk/Gl_Texture.h"
#include "gui/gui_surface.h"

namespace gui {

class CachedImage;

// The process-wide texture list of cached images, the frame sweep over it
// and the standard image cache.
class StandardImageCache {
public:
    // One entry of the texture list: an image that owns a texture.
    class CacheItem : public adt::ListItem {
    public:
        explicit CacheItem(CachedImage* image) : image(image) {}
        ~CacheItem() override = default;
        CachedImage* image;
    };

    // The frame step after the buffer swap: images drawn since the last
    // sweep keep their textures (their count starts again), the others lose
    // theirs and leave the list.
    static void sweep();
    // Frees every cached image's texture and empties the list.
    static void dropTextures();
    // Frees every texture, empties the list, deletes every cached icon and
    // asks for a redraw of everything.
    static void clear();

    // Entries that still held a texture after the last sweep.
    static int liveTextureCount() { return _liveTextures; }
    static const adt::LinkedList<CacheItem>& textureList() { return _textureList; }

private:
    friend class CachedImage;
    static inline adt::LinkedList<CacheItem> _textureList;
    static inline int _liveTextures = 0;
};

// An image kept ready for drawing, as a surface and, while it is drawn every
// frame on the GL painter, as a texture. Width and height are the device
// pixels the texture is drawn at; offset moves every draw down and right.
class CachedImage {
public:
    CachedImage(int width, int height) : width(width), height(height) {}
    CachedImage(const CachedImage&) = delete;
    CachedImage& operator=(const CachedImage&) = delete;
    // Deletes the texture (the image leaves the texture list), then the surface.
    ~CachedImage();

    // Makes the texture from the surface and lists the image, when it has
    // none and the surface is not empty.
    void prepareTexture();
    // At (x + offset, y + offset): from the texture on the GL painter, else
    // the surface through the active painter's drawImage.
    void draw(int x, int y);
    // Deletes the texture; the list entry goes at the next sweep.
    void dropTexture() { texture.reset(); }

    int offset = 0;
    // GL draws since the end of the last frame.
    int drawCount = 0;
    int width = 0;
    int height = 0;
    Surface surface;
    adt::AutoPtr<Gl_Texture> texture;

private:
    friend class StandardImageCache;
    StandardImageCache::CacheItem* _listEntry = nullptr;
};

// The key of a rendered icon: id, edge in device pixels, look and SVG colours.
struct StandardImageKey {
    int iconId = 0;
    int pixelSize = 0;
    bool disabled = false;
    SvgParameters parameters;

    bool operator==(const StandardImageKey& other) const;
    uint32_t hash() const;
};

// One rendered icon of the standard image cache.
class StandardImageCacheItem : public CachedImage, public adt::HashListItem {
public:
    StandardImageCacheItem(const StandardImageKey& key, adt::SharedPtr<SdlSurface> pixels, int width,
                           int height, int offset);
    ~StandardImageCacheItem() override = default;

    uint32_t hashCode() const override { return _key.hash(); }
    static uint32_t keyHash(const StandardImageKey& key) { return key.hash(); }
    bool hasKey(const StandardImageKey& key) const { return _key == key; }
    const StandardImageKey& key() const { return _key; }

private:
    StandardImageKey _key;
};

// The standard image cache: filled by the image list, emptied by
// StandardImageCache::clear. A hit moves to the front of its bucket chain.
adt::HashList<StandardImageCacheItem>& standardImageCache();

// Every cached image's texture freed, so images are drawn anew.
void dropImageTextures();

}  // namespace gui

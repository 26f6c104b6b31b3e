// The global image list: icons by id from the server's collection, the
// built-in table and local files, rendered once per id, pixel size, look
// and SVG colours into the standard image cache and drawn from there.
//
// Sources in order: the server's collection (theme::CollectionIcons, also
// holding the local files and the icons the icon request brought), then
// the built-in table. Ids no source knows are asked for with one icon
// request (code 563) per frame at most, one at a time, each id once per
// process. UI thread only: replies come through the main loop's tasks.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <set>

#include "adt/adt_hash.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "common/svg_icon.h"
#include "core/request_task.h"

namespace gui {
class StandardImageCacheItem;
}

// One icon of a set: its ICO data (any number of square images) and/or its
// SVG text; null and 0 for a part it lacks.
struct IconDef {
    int32_t id = 0;
    const uint8_t* ico = nullptr;
    uint32_t icoSize = 0;
    const char* svg = nullptr;
    uint32_t svgLength = 0;
};

// One directory entry of an ICO file, as stored (16 bytes, little-endian).
struct IcoEntry {
    uint8_t width = 0;   // 0 means 256
    uint8_t height = 0;  // 0 means 256
    uint8_t colorCount = 0;
    uint8_t reserved = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t imageSize = 0;
    uint32_t imageOffset = 0;

    int pixelWidth() const { return width ? width : 256; }
    int pixelHeight() const { return height ? height : 256; }
};

// The (id, pixel size) of a built-in icon item.
struct IconSizeKey {
    int id = 0;
    int size = 0;
};

// The key of a built-in icon item.
class ImageListKey : public adt::HashListItem {
public:
    ImageListKey(int id, int size) : id(id), size(size) {}
    uint32_t hashCode() const override { return keyHash({id, size}); }
    static uint32_t keyHash(const IconSizeKey& key) {
        const auto u = uint32_t(key.id);
        return ((u << 3) | (u >> 29)) ^ uint32_t(key.size);
    }
    bool hasKey(const IconSizeKey& key) const { return id == key.id && size == key.size; }

    int id;
    int size;
};

// One icon of the built-in table at one pixel size; its SVG is parsed on
// first use.
class ImageListItem : public ImageListKey {
public:
    ImageListItem(int id, int size, const IconDef* definition) : ImageListKey(id, size), definition(definition) {}

    adt::UniquePtr<SvgIcon> svgIcon;
    const IconDef* definition;
    bool svgPending = true;
};

// The process-wide list of icons by id; its ICO decoding also serves the
// surfaces and the shape libraries.
class ImageList : public core::RequestCallback {
public:
    static constexpr uint32_t kIconsRequest = 563;
    // The standard pixel sizes, smallest first.
    static constexpr int kStandardSizes[] = {16, 24, 32, 48, 64, 128, 256};

    static ImageList& instance();
    ~ImageList() override;

    // Cached widget renderings compare it to notice new icons: it grows at
    // every reply and every error of the icon request.
    static int replyCounter() { return _replyCounter; }

    // The rendered icon (id, pixel size, look, colours; null: the default
    // colours), rendered on first request; null while the icon has no
    // picture, which makes the id pending for the icon request.
    gui::StandardImageCacheItem* getIconImage(int id, int pixelSize, bool disabled,
                                              const SvgParameters* parameters);
    // Sends the icon request for the pending ids; the main loop calls it
    // once per drawn frame.
    void requestMissing();
    // With a folder: "icons" under it becomes the local icon folder when it
    // exists. Without one, local files are off.
    void setLocalFolder(const char* folder);
    // Appends the icon's SVG text, else its whole ICO data when that has an
    // image of the size class (or a smaller standard one).
    void iconSource(int id, int sizeClass, adt::MemoryBuffer& out);
    // Message-box icon 1..5 at (x, y), w x h (below 1: the image's size),
    // from its 24-pixel image when small, else the 48-pixel one.
    void drawBuiltinIcon(int index, int x, int y, int w, int h, bool small);

    // The built-in table's items at the pixel sizes of pixel scales 1 and
    // 2; once per process.
    void registerBuiltins();
    // True when the definition has an image of this edge: an ICO entry of
    // exactly that size, or SVG text (which serves every size).
    static bool hasImage(const IconDef& definition, int size);
    bool hasSize(int id, int size);
    // chosen (set to wanted by the caller) becomes the largest standard
    // size not above wanted the icon has, when it lacks wanted; the answer
    // is whether chosen differs from wanted.
    bool findBestSize(int id, int wanted, int& chosen);
    // The icon's pixels, size x size, into destination (left alone when it
    // already holds pixels): the SVG rendered (R, G, B, A bytes) or the ICO
    // image of that size decoded (0xAARRGGBB words), greyed when asked.
    static bool iconDefToPixelsUnchecked(const IconDef& definition, const SvgIcon* svg, int size,
                                         adt::MemoryBuffer& destination, const SvgParameters& parameters,
                                         bool grey);

    void requestComplete(core::RequestCallbackTask* task) override;
    void requestError(core::RequestCallbackTask* task) override;

    // Toolkit hooks: the buttons' icon drawer and the cursors' icon images.
    static void installHooks();

    const std::set<int>& pendingIds() const { return _pendingIds; }
    bool requestInFlight() const { return _requestInFlight; }
    const adt::HashList<ImageListItem>& items() const { return _items; }
    // Tests: forgets every item, id set, local folder and rendered icon.
    void resetForTesting();

    // The ICO format -------------------------------------------------------

    // ICO data is the 6-byte header (reserved 0, type 1, count) and count
    // 16-byte directory entries, each image a DIB (40-byte header, colour
    // table, rows bottom-up) or a PNG file.
    static constexpr uint32_t kIcoHeaderSize = 6;
    static constexpr uint32_t kIcoEntrySize = 16;

    // Whether data is ICO: longer than 21 bytes, reserved 0, type 1, and at
    // least as long as header, directory and the images' sizes together.
    // With diagnostics, entries of a non-standard size are described there.
    // The entries' offsets are not checked here: every read of an image is.
    static bool validateIco(const void* data, uint32_t size, adt::LongString* diagnostics = nullptr);
    // Makes the image kind detector recognise ICO data by validateIco.
    static void installIconFileCheck();
    // Entry count of data that passed validateIco.
    static int icoEntryCount(const void* data, uint32_t size);
    // Entry index of valid data (0 when out of range: check the count).
    static IcoEntry icoEntry(const void* data, int index);
    // The first entry whose width and height are edge; -1 when there is none.
    static int findIcoEntry(const void* data, uint32_t size, int edge);

    // Decodes the DIB of an entry into 32-bit words 0xAARRGGBB, rows
    // top-down, appended to destination. A destination that already holds
    // pixels is left alone (true). False for a PNG image, an image whose
    // bytes lie outside data, or rows that would be read past its end.
    static bool decodeIcoImage(const void* data, uint32_t size, int index, adt::MemoryBuffer& destination);
    // The image of height wantedHeight (0 read as 256), else the tallest
    // (of equal heights the later): a 256-pixel PNG image decoded by
    // SDL2_image, a DIB decoded into pixels and a 32-bit surface made over
    // them, so pixels must outlive out. out is null for invalid data or an
    // image that does not decode.
    static void icoToSurface(SDL_Surface*& out, const void* data, uint32_t size, adt::MemoryBuffer& pixels,
                             int wantedHeight);
    // The tallest image as a PNG file appended to out; false (out unchanged)
    // when there is none or it does not encode.
    static bool icoToPng(const void* data, uint32_t size, adt::MemoryBuffer& out);

private:
    ImageList() = default;
    void registerBuiltin(const IconDef& record, int size);
    void loadLocalIcon(int id);
    gui::StandardImageCacheItem* renderIcon(int id, int pixelSize, bool disabled, const SvgParameters& parameters);

    static inline int _replyCounter = 0;
    bool _builtinsRegistered = false;
    adt::HashList<ImageListItem> _items;
    // Ordered, so that a request lists its ids the same way every time.
    std::set<int> _pendingIds;
    std::set<int> _askedIds;
    std::set<int> _requestedIds;
    bool _requestInFlight = false;
    adt::LongString _localFolder;
    bool _localOn = false;
    std::set<int> _localLookedUp;
};

namespace gui {

// Icon size classes (core::iconSizePixels gives their edges).
enum ImageDimension : int {
    ImageSize16 = 0,
    ImageSize24 = 1,
    ImageSize32 = 2,
    ImageSize48 = 3,
    ImageSize64 = 4,
    ImageSize128 = 5,
    ImageSize256 = 6,
};

// Draws icon id at the size class (times the pixel scale) at (x, y),
// greyed when disabled, with the SVG colours (null: none); nothing while
// the icon has no picture.
void drawImageListIcon(int id, int sizeClass, int x, int y, bool disabled = false,
                       const SvgParameters* parameters = nullptr);

}  // namespace gui

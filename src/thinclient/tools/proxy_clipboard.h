// The program's own copy of the clipboard: one item of bytes per format.
// A copy command clears it, writes the formats it offers and publishes them
// (storeToClipboard); a paste command loads the first available of the
// formats it wants from the system clipboard and reads that item.
//
// Bitmaps: the program keeps a Dib; on the system clipboard here images
// travel as image/png, so a Dib is published as PNG (the Png item itself
// when there is one) and a pasted image/png becomes a Dib. File lists are
// UTF-8 paths, here as on the system clipboard (no code page to convert).
//
// One instance per process (instance()). UI thread only; the store and
// load walks finish before they return, so AsyncBool answers are False or
// True, never Wait.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_hash.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/core_clipboard.h"
#include "core/core_tasks.h"

namespace core {

class ProxyClipboard {
public:
    enum class State : int32_t { Idle = 0, StoreToClipboard = 1 };

    // The bytes kept for one format.
    struct AtomItem : adt::RcObject {
        uint32_t format = 0;
        adt::MemoryBuffer bytes;
    };

    ProxyClipboard();
    virtual ~ProxyClipboard();
    ProxyClipboard(const ProxyClipboard&) = delete;
    ProxyClipboard& operator=(const ProxyClipboard&) = delete;

    static ProxyClipboard& instance();

    // Items ----------------------------------------------------------------
    void write(Clipboard::Format format, const void* bytes, uint32_t size);
    void write(const char* text, uint32_t size);
    // The item's bytes, valid until the item changes; empty without one.
    const adt::MemoryBuffer& read(Clipboard::Format format) const;
    const adt::MemoryBuffer& readText() const { return read(Clipboard::Text); }
    // Copies the item into buffer; buffer untouched without an item.
    void readBuffer(Clipboard::Format format, adt::MemoryBuffer& buffer) const;
    void readTextString(adt::LongString& text) const;
    // Appends the FileList item's paths: a line feed ends a path, carriage
    // returns are dropped, empty paths are skipped.
    void readFileList(adt::Array<adt::LongString>& paths) const;
    // Appends the Dib item as a BMP file (nothing for an item of 40 bytes or
    // fewer, or one whose sizes do not add up).
    void readDibAsBmp(adt::MemoryBuffer& buffer) const;
    // Writes a Dib item (40-byte header and the pixels) and, when the image
    // converts, a Png item.
    void writeImage(const adt::MemoryBuffer& pixels, int32_t width, int32_t height, int32_t bytesPerPixel);
    void clear();
    bool hasItem(Clipboard::Format format) const { return findItem(format) != nullptr; }

    // The system clipboard ---------------------------------------------------
    // Publishes the items (store walk): the program's own formats first,
    // Text last, then the web custom format map. Ignored during a walk.
    void storeToClipboard();
    // Sets mask to the formats the system clipboard offers; FileList always
    // counts. True when the mask is not 0.
    AsyncBool updateAvailableFormats(uint32_t& mask);
    AsyncBool hasText();
    bool canLoad() const { return _state != State::StoreToClipboard; }
    // Loads the first available wanted format into its item (load walk);
    // found gets it, or 0 when none could be read.
    AsyncBool loadFromClipboard(const adt::Array<Clipboard::Format>& wanted, uint32_t& found);
    AsyncBool loadFormatData(const adt::Array<Clipboard::Format>& wanted, adt::MemoryBuffer& buffer);
    AsyncBool loadRecordsData(adt::MemoryBuffer& buffer);
    AsyncBool loadText(uint32_t& found);
    // Moves Text and Png aside (into the stash), or drops every other
    // stored format.
    void stashTextAndImage(bool dropOthers);
    // Data is always placed with its format: nothing is rendered later.
    bool renderDelayedFormat(uint32_t) { return false; }

    // Web custom formats -----------------------------------------------------
    uint32_t addCustomWebFormat(Clipboard::Format format);
    void storeWebCustomFormatMap();
    bool parseWebCustomFormatMap(const char* text, uint32_t length);
    const adt::Array<Clipboard::WebCustomFormat>& webCustomFormats() const { return _webFormats; }

    State state() const { return _state; }
    uint32_t availableMask() const { return _availableMask; }
    const AtomItem* stashed(Clipboard::Format format) const;

    // The order of the store walk.
    static const Clipboard::Format kStoreOrder[15];

private:
    struct AtomItem_HashTraits {
        using ItemType = adt::OwnedPtr<AtomItem>;
        using KeyType = uint32_t;
        static uint32_t Hash(uint32_t format) { return format; }
        static uint32_t GetKey(const ItemType& item) { return item->format; }
        static bool Equal(uint32_t a, uint32_t b) { return a == b; }
    };
    using ItemTable = adt::HashTable<AtomItem_HashTraits, 4>;

    AtomItem* findItem(uint32_t format) const;
    bool storeItem(Clipboard::Format format);
    bool loadOne(Clipboard::Format format);

    adt::Array<Clipboard::WebCustomFormat> _webFormats;
    uint32_t _webMapId = 0;
    ItemTable _items{31};
    ItemTable _stash{31};
    State _state = State::Idle;
    adt::Array<Clipboard::Format> _storeList;
    uint32_t _availableMask = 0;
    adt::Array<Clipboard::Format> _loadList;
};

namespace Clipboard {
// Replaces the proxy's whole content by one Text item and publishes it;
// nothing while a store walk runs.
void putData(const void* bytes, uint32_t size);
}  // namespace Clipboard

}  // namespace core

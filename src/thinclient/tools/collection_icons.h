// The icons that applications define on the server in icon-collection
// nodes (type 58) under node 12, by number: read once after login through
// the node caches, and asked for by the image list before it looks
// anywhere else. The image list adds icons it reads itself.
//
// The children reply (code 5) is read for two tags:
//   1  8 bytes: a child node id (double), appended to the pending ids
//   7  8 bytes: a node id that replaces the last appended one
// A collection's content is a tagged stream whose tag-8 items are records;
// in a record a tag-4 item right after a tag-3 item is the icon list:
//   2  begins an icon (one begun and not committed is dropped)
//   8  the icon's id, 4 bytes
//   7  the icon's ICO file
//   5  commits the icon: id 1 or more, data that the image detection takes
//      for an ICO file; the first icon of an id is the one found later
// Other items are skipped everywhere; items of tags 1, 7 and 8 of another
// size throw the tagged reader's size error.
//
// UI thread only: replies come through the main loop's task list and
// passes run on the next main-loop pass.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_hash.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "common/svg_icon.h"
#include "core/request_task.h"

namespace theme {

// The process-wide registry of collection icons.
class CollectionIcons : public core::RequestCallback {
public:
    static constexpr double kCollectionsParentId = 12;
    static constexpr int32_t kIconCollectionNodeType = 58;
    // The kinds of the requests whose replies come here.
    enum TaskKind : int { ChildrenTask = 1, CollectionTask = 2 };

    // One icon: its ICO file and, when the image list gave one, its SVG text.
    struct IconItem : adt::RcObject {
        int32_t id = 0;
        adt::MemoryBuffer data;
        adt::LongString svg;
        // Parsed from svg on first request; stays once made, readable or not.
        adt::UniquePtr<SvgIcon> svgIcon;
    };
    struct IconItem_HashTraits {
        using ItemType = adt::OwnedPtr<IconItem>;
        using KeyType = int32_t;
        static uint32_t Hash(int32_t id) { return uint32_t(id); }
        static int32_t GetKey(const ItemType& item) { return item->id; }
        static bool Equal(int32_t a, int32_t b) { return a == b; }
    };

    static CollectionIcons& instance();

    CollectionIcons() = default;
    ~CollectionIcons() override;

    // Starts loading once (the connection calls it after login): asks for
    // the children of node 12. Before the connection works it tries again
    // on the next pass and answers true.
    bool load();
    // The icon's bytes and SVG text (null and 0 for a part it lacks); false
    // when there is no icon of this id.
    bool getIconData(int32_t id, const uint8_t*& data, uint32_t& size, const char*& svg, uint32_t& svgLength);
    // The same, and the icon's SvgIcon, parsed on first request from an SVG
    // text that has "<svg" in its first 32 bytes; a text without it, or one
    // that does not parse, is cleared (svg then empty). icon is null when
    // there is no SvgIcon.
    bool getSvgIcon(int32_t id, const uint8_t*& data, uint32_t& size, const char*& svg, uint32_t& svgLength,
                    SvgIcon*& icon);
    // Adds an icon unless one of this id is there.
    void addIcon(int32_t id, const adt::MemoryBuffer& data, const adt::LongString& svg);
    // Gives the icon of this id its SVG text: set on an icon without one,
    // else the icon is replaced by one holding only the text.
    void setIconSvg(int32_t id, const adt::LongString& svg);

    void requestComplete(core::RequestCallbackTask* task) override;
    void requestError(core::RequestCallbackTask* task) override;

    // The readers of the two streams above. readChildren appends to the
    // pending ids; readCollection adds the committed icons.
    void readChildren(adt::TaggedReader& reader);
    void readCollection(adt::TaggedReader& reader);
    // One pass over the pending ids: a collection whose node and content
    // are ready is read, one still loading stays, anything else is dropped;
    // another pass follows on the next main-loop pass while ids remain.
    void processPending();

    bool started() const { return _started; }
    bool loaded() const { return _loaded; }
    const adt::Array<double>& pending() const { return _pending; }
    int32_t iconCount() const { return _icons.Count(); }

    // Tests: forgets icons, pending ids, marks, requests and retries.
    void resetForTesting();

private:
    static void retryLoad(void* self);
    static void passOnTimeout(void* self);

    IconItem* find(int32_t id);
    void visitPending();
    void readIconList(adt::TaggedReader& list);
    void commitIcon(int32_t id, adt::MemoryBuffer& data);
    void dropFirstPending();

    adt::Array<double> _pending;
    adt::HashTable<IconItem_HashTraits, 4> _icons{31, 83};
    bool _started = false;
    bool _loaded = false;
};

}  // namespace theme

// The node content caches: the bytes that define a form, a table, a script,
// a document, an icon collection and so on, kept in memory and in the
// user's content files, handed out at once (ready, pending, failed),
// revalidated with requests that send the content only when it changed,
// and, with servers new enough, asked for in one batched request that the
// main loop sends at its next content step.
//
// Three process-wide caches, one per content kind in use: binContentCache
// (kind 0), trnContentCache (kind 1, batching) and runContentCache (kind
// 3, batching). Every batched entry, of either batching cache, is answered
// through the run-content cache. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_hash.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/core_request_tasks.h"
#include "core/node_cache_callback.h"
#include "core/node_info.h"
#include "core/node_info_cache.h"
#include "core/request_task.h"

namespace core {

class GetMultipleNodeContentsCallbackTask;

class NodeContentCache : public RequestCallback {
public:
    // A content is handed out without asking the server again for this long.
    static constexpr uint32_t kFreshMs = 60000;
    // Batching needs a server newer than 5.2.546.
    static constexpr uint32_t kBatchingAfterVersion = 0x05020222;

    struct Item : adt::RcObject {
        double id = 0;
        adt::MemoryBuffer content;
        int32_t state = CachePending;
        uint8_t stale = 0;      // must be confirmed by the server before use
        uint32_t checksum = 0;  // Adler-32 of the content; 0 until content came
        adt::LongString errorMessage;
        adt::LongString errorDetails;
        adt::Array<adt::SharedPtr<NodeCacheCallback>> receivers;
        int64_t stamp = 0;  // the server's 8 bytes sent with the content
        uint32_t time = 0;  // last content, confirmation or error; 0 when loaded from a file
        uint32_t waitingOn = 0;  // the serial of the batch the item waits for
    };

    NodeContentCache(NodeContentKind kind, bool batching);
    ~NodeContentCache() override;

    // The table's item, or one loaded from the content file (ready, stale,
    // to be confirmed); null when neither.
    Item* findOrLoad(double id);
    // Ready: out gets the content. An unknown, stale or old item is asked
    // for and answers pending.
    int32_t getContent(double id, adt::MemoryBuffer& out, int64_t* stamp = nullptr);
    bool getItemTexts(double id, adt::LongString& message, adt::LongString& details);
    // Tells the receiver when its node's content is there (at once when it
    // is fresh).
    void requestWithCallback(const adt::SharedPtr<NodeCacheCallback>& receiver);
    void prefetch(double id);
    // The state of the table's item; an unknown id is prefetched (pending).
    int32_t runContentState(double id);
    // Adds a node description to the pending batch when batching is
    // possible.
    void addInfoRequest(double id);

    // The server says a node, or everything, changed: read contents must be
    // confirmed again, in every content cache.
    static void markNodeStale(double id);
    static void markAllStale();
    // Any content cache is waiting for a reply (never with older servers).
    static bool anyRequestPending();
    // Sends the pending batch; false when there is none or batching is not
    // possible.
    static bool flushBatchRequest(double formId);
    static bool batchingPossible();

    void requestComplete(RequestCallbackTask* task) override;
    void requestError(RequestCallbackTask* task) override;
    bool requestChunk(RequestCallbackTask* task, const void* data, uint32_t size) override;

    NodeContentKind kind() const { return _kind; }
    const char* extension() const { return _extension; }
    bool diskEnabled() const { return _disk; }
    int32_t itemCount() const { return _table.Count(); }
    Item* find(double id);

    // Tests: forgets every item, the pending batch and the content folder,
    // and uses files again.
    static void resetAllForTesting();

private:
    struct NodeContent_HashTraits {
        using ItemType = adt::OwnedPtr<Item>;
        using KeyType = double;
        static uint32_t Hash(double id) { return nodeIdBitsHash(id); }
        static double GetKey(const ItemType& item) { return item->id; }
        static bool Equal(double a, double b) { return a == b; }
    };

    Item& insertNew(double id);
    int32_t createAndRequest(const adt::SharedPtr<NodeCacheCallback>* receiver, double id);
    void requestItem(Item& item);
    bool fresh(const Item& item) const;
    void notifyItem(Item& item);
    void failItem(Item& item, const adt::LongString& message, const adt::LongString& details);
    void setContent(Item& item, const void* data, uint32_t size);
    void writeFile(Item& item);
    bool filePath(double id, bool createFolders, adt::LongString& path);
    void readStamp(RequestCallbackTask& task, Item& item);
    void readBatchPiece(const uint8_t* data, uint32_t size);
    void failBatchEntries(uint32_t batchSerial, const adt::LongString& message, const adt::LongString& details);
    static GetMultipleNodeContentsCallbackTask& pendingBatch();

    NodeContentKind _kind;
    bool _batching;
    const char* _extension;
    bool _disk = true;
    adt::HashTable<NodeContent_HashTraits, 4> _table{31, 83};
};

// The main loop's content step: sends the pending batch, if any.
inline bool flushBatchRequest(double formId = 0) {
    return NodeContentCache::flushBatchRequest(formId);
}

NodeContentCache& binContentCache();
NodeContentCache& trnContentCache();
NodeContentCache& runContentCache();

// The file extension of a content kind: ".node.bin", ".node.trn",
// ".node.cfg", ".node.run", ".node.dsl", ".nod" beyond the list.
const char* contentFileExtension(int32_t kind);
// zlib's Adler-32 (initial value 1).
uint32_t contentChecksum(const void* data, uint32_t size);

}  // namespace core

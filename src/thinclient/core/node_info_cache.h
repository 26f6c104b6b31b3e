// The caches of node descriptions. Most of the program knows a node only by
// its id and needs its description (name, type, icon, times, access data);
// these caches answer at once with ready, pending or failed, send one
// description request on a miss, and are the receivers of those requests.
// Callers poll again later. Descriptions that pass through metadata nodes
// and batched content replies are stored in the plain cache as well.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_hash.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "core/node_cache_callback.h"
#include "core/node_info.h"
#include "core/request_task.h"

namespace core {

// Answers of the node caches.
enum NodeCacheState : int32_t { CacheReady = 0, CachePending = 1, CacheFailed = 2 };

// Descriptions by node id. An entry never expires: a ready one is replaced
// only when a newer description of the node is stored. Also the base of the
// cache of user details of the user property windows.
class NodeInfoCache : public RequestCallback {
public:
    struct Item : adt::RcObject {
        NodeInfo info;
        double id = 0;
        int32_t state = CachePending;
        adt::LongString errorMessage;
        adt::LongString errorDetails;
        adt::Array<adt::SharedPtr<NodeCacheCallback>> receivers;
    };

    NodeInfoCache() = default;
    ~NodeInfoCache() override;

    // Ready: out gets the description. Pending: out untouched. Failed: out
    // is reset to the id alone. An unknown id is asked for (one request per
    // miss; none while there is no connection) and answers pending.
    int32_t getNodeInfo(double id, NodeInfo& out);
    // The texts of a failed entry.
    bool getErrorTexts(double id, adt::LongString& message, adt::LongString& details);
    // Stores every description of a run; entries waiting for their own
    // reply and the root's id are left alone; receivers are not told.
    void absorb(adt::TaggedReader& reader);
    // Stores one description as the id's entry and tells its receivers.
    void store(double id, adt::TaggedReader& reader);

    void requestComplete(RequestCallbackTask* task) override;
    void requestError(RequestCallbackTask* task) override;

    // Adds the id to the pending batched content request when the
    // process-wide cache lacks it (the request inspector's look-ahead).
    static void prefetchNodeInfo(double id);

    int32_t itemCount() const { return _table.Count(); }
    // Forgets every entry (tests and the end of a session's caches).
    void clear();

    // The options of every description request this cache sends.
    int32_t options = 0;

protected:
    Item* find(double id);
    Item& findOrCreate(double id);
    void fail(Item& item, const adt::LongString& message, const adt::LongString& details);

private:
    struct NodeInfo_HashTraits {
        using ItemType = adt::OwnedPtr<Item>;
        using KeyType = double;
        static uint32_t Hash(double id) { return nodeIdBitsHash(id); }
        static double GetKey(const ItemType& item) { return item->id; }
        static bool Equal(double a, double b) { return a == b; }
    };
    adt::HashTable<NodeInfo_HashTraits, 4> _table{31, 83};
};

// Descriptions by node id and request options (always 512 here), fetched
// again when read more than 1000 ms after the first read since their reply.
class NodeInfoCacheWithOptions : public RequestCallback {
public:
    static constexpr int32_t kOptions = 512;
    static constexpr uint32_t kRefreshAfterMs = 1000;

    struct CacheKey {
        double id = 0;
        int32_t options = 0;
    };
    struct Item : adt::RcObject {
        NodeInfo info;
        CacheKey key;
        int32_t state = CachePending;
        uint32_t lastRead = 0;  // 0: not read since the last reply
        adt::LongString errorMessage;
        adt::LongString errorDetails;
    };

    ~NodeInfoCacheWithOptions() override;

    int32_t getNodeInfo(double id, NodeInfo& out);
    void requestComplete(RequestCallbackTask* task) override;
    void requestError(RequestCallbackTask* task) override;

    uint32_t itemCount() const { return _table.count(); }
    void clear();

    // FNV-1a of the id's bytes (-0.0 as +0.0) XOR twice that of the options.
    static uint32_t keyHash(const CacheKey& key);

private:
    struct Item_HashTraits {
        using ValueType = adt::OwnedPtr<Item>;
        using KeyType = CacheKey;
        static uint32_t hash(const CacheKey& key) { return keyHash(key); }
        static const CacheKey& key(const ValueType& item) { return item->key; }
        static bool equal(const CacheKey& a, const CacheKey& b) { return a.id == b.id && a.options == b.options; }
    };
    Item* find(const CacheKey& key);
    void send(double id);

    adt::HashTab<Item_HashTraits> _table;
};

// The process-wide instances.
NodeInfoCache& nodeInfoCache();
NodeInfoCacheWithOptions& nodeInfoCacheWithOptions();

}  // namespace core

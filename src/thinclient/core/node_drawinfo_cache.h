// The draw-info cache: what grids, reports and analytics need to show a
// node id as an icon and a name (type, icon, name, nested name), kept per
// id, answered at once and fetched on a miss with a description request
// (options 768). The main loop sweeps it once per pass so that it stays
// bounded and idle entries are refreshed on their next use. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_hash.h"
#include "adt/adt_ptr.h"
#include "core/node_info.h"
#include "core/request_task.h"

namespace core {

struct NodeDrawInfoItem : adt::RcObject {
    NodeDrawInfo record;       // id, type, imageId (-1 at creation), names
    uint8_t valid = 0;         // a reply (or an error) has been applied
    uint8_t refreshWanted = 0; // ask the server again at the next use
    uint32_t created = 0;
    uint32_t lastAccess = 0;
};

class NodeDrawInfoCache : public RequestCallback {
public:
    static constexpr int32_t kOptions = 768;
    // The sweep runs at most once per this interval unless the table holds
    // more than kSweepAlwaysAbove items.
    static constexpr uint32_t kSweepIntervalMs = 60000;
    static constexpr int32_t kSweepAlwaysAbove = 16384;
    // Items unused this long are dropped (oldest first) while more than
    // kKeepAfterSweep items remain; the others are refreshed on next use.
    static constexpr uint32_t kIdleMs = 600000;
    static constexpr int32_t kKeepAfterSweep = 10240;

    ~NodeDrawInfoCache() override;

    // True with out filled when the item is valid. A new id is asked for and
    // answers false (out untouched); so does an item due for a refresh,
    // which then asks again (out holds what the cache had).
    bool getDrawInfo(double id, NodeDrawInfo& out);
    // True when a request was sent.
    bool refreshDrawInfo(double id);
    void sweepDrawInfo();

    void requestComplete(RequestCallbackTask* task) override;
    void requestError(RequestCallbackTask* task) override;

    int32_t itemCount() const { return _table.Count(); }
    NodeDrawInfoItem* find(double id);
    // Tests: forgets every item and the sweep time.
    void clear();

private:
    struct NodeDrawInfo_HashTraits {
        using ItemType = adt::OwnedPtr<NodeDrawInfoItem>;
        using KeyType = double;
        static uint32_t Hash(double id) { return nodeIdBitsHash(id); }
        static double GetKey(const ItemType& item) { return item->record.id; }
        static bool Equal(double a, double b) { return a == b; }
    };

    NodeDrawInfoItem& insertNew(double id, uint32_t now);
    // False when there is no connection to ask.
    bool send(double id);

    adt::HashTable<NodeDrawInfo_HashTraits, 4> _table{31, 83};
    uint32_t _sweepTime = 0;
};

NodeDrawInfoCache& nodeDrawInfoCache();
// The main loop's pass: sweeps the process-wide cache.
void sweepDrawInfo();

}  // namespace core

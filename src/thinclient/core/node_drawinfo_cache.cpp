#include "core/node_drawinfo_cache.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "adt/adt_log.h"
#include "core/connection_seam.h"
#include "core/node_tasks.h"
#include "core/request.h"

namespace core {

NodeDrawInfoCache::~NodeDrawInfoCache() = default;

NodeDrawInfoItem* NodeDrawInfoCache::find(double id) {
    adt::OwnedPtr<NodeDrawInfoItem>* found = _table.FindKey(id);
    return found ? found->get() : nullptr;
}

NodeDrawInfoItem& NodeDrawInfoCache::insertNew(double id, uint32_t now) {
    auto* item = new NodeDrawInfoItem;
    item->record.id = id;
    item->created = now;
    item->lastAccess = now;
    _table.InsertNew(adt::OwnedPtr<NodeDrawInfoItem>(item));
    return *item;
}

bool NodeDrawInfoCache::send(double id) {
    if (!connectionExists()) return false;
    return submitTask(new GetNodeInfoTask(this, id, kOptions));
}

bool NodeDrawInfoCache::getDrawInfo(double id, NodeDrawInfo& out) {
    uint32_t now = currentTicks();
    if (NodeDrawInfoItem* item = find(id)) {
        out.id = item->record.id;
        out.type = item->record.type;
        out.imageId = item->record.imageId;
        out.name = item->record.name;
        out.nestedName = item->record.nestedName;
        item->lastAccess = now;
        if (item->refreshWanted && item->valid && connectionExists()) {
            item->refreshWanted = 0;
            item->valid = 0;
            send(id);
        }
        return item->valid != 0;
    }
    // Without a connection nothing is kept, so the next look asks again.
    if (!connectionExists()) return false;
    insertNew(id, now);
    send(id);
    return false;
}

bool NodeDrawInfoCache::refreshDrawInfo(double id) {
    uint32_t now = currentTicks();
    if (NodeDrawInfoItem* item = find(id)) {
        item->lastAccess = now;
        if (!item->refreshWanted || !item->valid || !connectionExists()) return false;
        item->refreshWanted = 0;
        item->valid = 0;
        return send(id);
    }
    if (!connectionExists()) return false;
    insertNew(id, now);
    return send(id);
}

void NodeDrawInfoCache::requestComplete(RequestCallbackTask* task) {
    uint32_t now = currentTicks();
    NodeDrawInfoItem* item = find(task->nodeId);
    if (!item) item = &insertNew(task->nodeId, now);
    // A reply replaces the record whole: an icon or name the node no longer
    // has must not survive a refresh.
    NodeDrawInfo record;
    record.id = task->nodeId;
    try {
        adt::TaggedBufferReader reader(task->result.Data(), task->result.Size());
        readNodeDrawInfo(reader, record);
    } catch (const std::exception& e) {
        adt::StringBuffer line;
        line.Append("NodeDrawInfoCache: ").Append(e.what());
        adt::WriteLog(adt::LogErrorLevel, line.c_str());
        record = NodeDrawInfo();
        record.id = task->nodeId;
    }
    item->record = record;
    item->valid = 1;
    detachRequest(task);
}

void NodeDrawInfoCache::requestError(RequestCallbackTask* task) {
    NodeDrawInfoItem* item = find(task->nodeId);
    if (!item) item = &insertNew(task->nodeId, currentTicks());
    item->valid = 1;
    detachRequest(task);
}

void NodeDrawInfoCache::sweepDrawInfo() {
    uint32_t now = currentTicks();
    int32_t count = _table.Count();
    if (!(count > kSweepAlwaysAbove || now < _sweepTime || now - _sweepTime > kSweepIntervalMs)) return;
    _sweepTime = now;
    struct Candidate {
        uint32_t idle;
        NodeDrawInfoItem* item;
    };
    std::vector<Candidate> candidates;
    for (adt::OwnedPtr<NodeDrawInfoItem>& item : _table) {
        if (!item->valid) continue;
        uint32_t idle = now - item->lastAccess;
        if (idle >= kIdleMs) candidates.push_back({idle, item.get()});
    }
    // Least recently used first.
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.idle > b.idle; });
    std::vector<NodeDrawInfoItem*> dropped;
    int32_t remaining = count;
    for (const Candidate& c : candidates) {
        if (remaining > kKeepAfterSweep) {
            dropped.push_back(c.item);
            --remaining;
        } else {
            c.item->refreshWanted = 1;
        }
    }
    for (NodeDrawInfoItem* item : dropped) {
        // The table keeps a deleted slot's value until an insertion reuses
        // it; its texts are let go now.
        item->record.name = adt::LongString();
        item->record.nestedName = adt::LongString();
        _table.DeleteKey(item->record.id);
    }
}

void NodeDrawInfoCache::clear() {
    _table.RemoveAll();
    _sweepTime = 0;
}

NodeDrawInfoCache& nodeDrawInfoCache() {
    static NodeDrawInfoCache cache;
    return cache;
}

void sweepDrawInfo() {
    nodeDrawInfoCache().sweepDrawInfo();
}

}  // namespace core

#include "core/node_info_cache.h"

#include <cstring>
#include <exception>
#include <utility>

#include "adt/adt_log.h"
#include "core/connection_seam.h"
#include "core/node_content_cache.h"
#include "core/node_tasks.h"
#include "core/request.h"

namespace core {

namespace {

void logNodeInfoReadError(const char* where, const std::exception& e) {
    adt::StringBuffer line;
    line.Append(where).Append(": ").Append(e.what());
    adt::WriteLog(adt::LogErrorLevel, line.c_str());
}

// "now" for the read stamps, never 0 (0 means "not read").
uint32_t readStamp() {
    uint32_t now = currentTicks();
    return now ? now : 1;
}

}  // namespace

// NodeInfoCache ----------------------------------------------------------------------

NodeInfoCache::~NodeInfoCache() = default;

NodeInfoCache::Item* NodeInfoCache::find(double id) {
    adt::OwnedPtr<Item>* found = _table.FindKey(id);
    return found ? found->get() : nullptr;
}

NodeInfoCache::Item& NodeInfoCache::findOrCreate(double id) {
    if (Item* item = find(id)) return *item;
    auto* item = new Item;
    item->id = id;
    _table.InsertNew(adt::OwnedPtr<Item>(item));
    return *item;
}

void NodeInfoCache::fail(Item& item, const adt::LongString& message, const adt::LongString& details) {
    item.state = CacheFailed;
    item.errorMessage = message;
    item.errorDetails = details;
    adt::Array<adt::SharedPtr<NodeCacheCallback>> receivers(std::move(item.receivers));
    for (auto& r : receivers) r->contentReady();
}

int32_t NodeInfoCache::getNodeInfo(double id, NodeInfo& out) {
    if (Item* item = find(id)) {
        switch (item->state) {
            case CacheReady:
                out = item->info;
                break;
            case CacheFailed:
                out.clear();
                out.id = id;
                break;
            default:
                break;
        }
        return item->state;
    }
    // Without a connection nothing is kept, so the next look asks again.
    if (!connectionExists()) return CachePending;
    Item& item = findOrCreate(id);
    item.state = CachePending;
    submitTask(new GetNodeInfoTask(this, id, options));
    return CachePending;
}

bool NodeInfoCache::getErrorTexts(double id, adt::LongString& message, adt::LongString& details) {
    Item* item = find(id);
    if (!item || item->state != CacheFailed) return false;
    message = item->errorMessage;
    details = item->errorDetails;
    return true;
}

void NodeInfoCache::absorb(adt::TaggedReader& reader) {
    NodeInfo record;
    while (GetNodeInfoTask::extractInfo(reader, record)) {
        if (record.id != 0) {
            Item* item = find(record.id);
            if (!item || item->state != CachePending) {
                Item& target = item ? *item : findOrCreate(record.id);
                target.info = record;
                target.state = CacheReady;
            }
        }
        // Each description stands alone: nothing of one record carries over
        // into the next.
        record.clear();
    }
}

void NodeInfoCache::store(double id, adt::TaggedReader& reader) {
    Item& item = findOrCreate(id);
    try {
        item.state = CacheReady;
        GetNodeInfoTask::extractInfo(reader, item.info);
    } catch (const std::exception& e) {
        logNodeInfoReadError("NodeInfoCache", e);
        fail(item, adt::LongString(e.what()), adt::LongString());
        return;
    }
    adt::Array<adt::SharedPtr<NodeCacheCallback>> receivers(std::move(item.receivers));
    for (auto& r : receivers) r->contentReady();
}

void NodeInfoCache::requestComplete(RequestCallbackTask* task) {
    adt::TaggedBufferReader reader(task->result.Data(), task->result.Size());
    store(task->nodeId, reader);
    detachRequest(task);
}

void NodeInfoCache::requestError(RequestCallbackTask* task) {
    if (Item* item = find(task->nodeId)) fail(*item, task->message, task->details);
    detachRequest(task);
}

void NodeInfoCache::prefetchNodeInfo(double id) {
    if (id == 0 || nodeInfoCache().find(id)) return;
    runContentCache().addInfoRequest(id);
}

void NodeInfoCache::clear() {
    _table.RemoveAll();
}

// NodeInfoCacheWithOptions ------------------------------------------------------------------

NodeInfoCacheWithOptions::~NodeInfoCacheWithOptions() = default;

namespace {

uint32_t fnv1a(const uint8_t* bytes, size_t n) {
    uint32_t h = 0x811C9DC5u;
    for (size_t i = 0; i < n; ++i) {
        h ^= bytes[i];
        h *= 16777619u;
    }
    return h;
}

}  // namespace

uint32_t NodeInfoCacheWithOptions::keyHash(const CacheKey& key) {
    double id = key.id == 0 ? 0.0 : key.id;
    uint8_t idBytes[8];
    std::memcpy(idBytes, &id, 8);
    uint8_t optionBytes[4];
    std::memcpy(optionBytes, &key.options, 4);
    return fnv1a(idBytes, 8) ^ (2u * fnv1a(optionBytes, 4));
}

NodeInfoCacheWithOptions::Item* NodeInfoCacheWithOptions::find(const CacheKey& key) {
    adt::OwnedPtr<Item>* found = _table.find(key);
    return found ? found->get() : nullptr;
}

void NodeInfoCacheWithOptions::send(double id) {
    submitTask(new GetNodeInfoTask(this, id, kOptions));
}

int32_t NodeInfoCacheWithOptions::getNodeInfo(double id, NodeInfo& out) {
    CacheKey key{id, kOptions};
    Item* item = find(key);
    if (!item) {
        if (!connectionExists()) return CachePending;
        auto* fresh = new Item;
        fresh->key = key;
        _table.insert(adt::OwnedPtr<Item>(fresh));
        send(id);
        return CachePending;
    }
    if (item->state == CachePending) return CachePending;
    if (item->state == CacheFailed) {
        out.clear();
        out.id = id;
    } else {
        out = item->info;
    }
    uint32_t now = readStamp();
    if (item->lastRead != 0 && now - item->lastRead > kRefreshAfterMs && connectionExists()) {
        item->state = CachePending;
        send(id);
        return CachePending;
    }
    // The window runs from the first read after a reply.
    if (item->lastRead == 0) item->lastRead = now;
    return item->state;
}

void NodeInfoCacheWithOptions::requestComplete(RequestCallbackTask* task) {
    auto* infoTask = dynamic_cast<GetNodeInfoTask*>(task);
    CacheKey key{task->nodeId, infoTask ? infoTask->options() : 0};
    Item* item = find(key);
    if (!item) {
        item = new Item;
        item->key = key;
        _table.insert(adt::OwnedPtr<Item>(item));
    }
    item->state = CacheReady;
    item->lastRead = 0;
    try {
        adt::TaggedBufferReader reader(task->result.Data(), task->result.Size());
        GetNodeInfoTask::extractInfo(reader, item->info);
    } catch (const std::exception& e) {
        logNodeInfoReadError("NodeInfoCacheWithOptions", e);
        item->state = CacheFailed;
        item->errorMessage = adt::LongString(e.what());
        item->errorDetails = adt::LongString();
    }
    detachRequest(task);
}

void NodeInfoCacheWithOptions::requestError(RequestCallbackTask* task) {
    auto* infoTask = dynamic_cast<GetNodeInfoTask*>(task);
    if (Item* item = find(CacheKey{task->nodeId, infoTask ? infoTask->options() : 0})) {
        item->state = CacheFailed;
        item->errorMessage = task->message;
        item->errorDetails = task->details;
    }
    detachRequest(task);
}

void NodeInfoCacheWithOptions::clear() {
    _table.clear();
}

// Process-wide instances ----------------------------------------------------------------

NodeInfoCache& nodeInfoCache() {
    static NodeInfoCache cache;
    return cache;
}

NodeInfoCacheWithOptions& nodeInfoCacheWithOptions() {
    static NodeInfoCacheWithOptions cache;
    return cache;
}

}  // namespace core

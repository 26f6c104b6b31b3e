#include "core/node_content_cache.h"

#include <zlib.h>

#include <exception>
#include <utility>

#include "adt/adt_assert.h"
#include "adt/adt_log.h"
#include "core/connection_seam.h"
#include "core/core_tasks.h"
#include "core/node_content_files.h"
#include "core/node_tasks.h"
#include "core/request.h"
#include "core/request_codes.h"

namespace core {

namespace {

const char* const kExtensions[] = {".node.bin", ".node.trn", ".node.cfg", ".node.run", ".node.dsl", ""};
const char* const kNoConnection = "Подключение к серверу невозможно";

adt::Array<NodeContentCache*>& allCaches() {
    static adt::Array<NodeContentCache*> caches;
    return caches;
}

// The batch being filled between two content steps of the main loop; owned
// here until it is submitted.
adt::UniquePtr<GetMultipleNodeContentsCallbackTask>& batchSlot() {
    static adt::UniquePtr<GetMultipleNodeContentsCallbackTask> batch;
    return batch;
}

void logException(const char* where, const std::exception& e) {
    adt::StringBuffer line;
    line.Append(where).Append(": ").Append(e.what());
    adt::StringBuffer stack;
    appendExceptionStack(e, stack);
    if (!stack.IsEmpty()) line.Append('\n').Append(stack);
    adt::WriteLog(adt::LogErrorLevel, line.c_str());
}

bool isWholeContentCode(RequestCode code) {
    return code == rqGetNodeContent || code == rqGetTranslatedNodeContent || code == rqGetNodeContentKind4 ||
           code == rqGetNodeContentKind3;
}

}  // namespace

const char* contentFileExtension(int32_t kind) {
    // The list ends at its first empty entry.
    for (int32_t i = 0; i < 255 && kExtensions[i][0]; ++i) {
        if (i == kind) return kExtensions[i];
    }
    return ".nod";
}

uint32_t contentChecksum(const void* data, uint32_t size) {
    return uint32_t(adler32(1, static_cast<const Bytef*>(data), size));
}

// Construction, look-up ---------------------------------------------------------------

NodeContentCache::NodeContentCache(NodeContentKind kind, bool batching)
    : _kind(kind), _batching(batching), _extension(contentFileExtension(kind)) {
    allCaches().add(this);
}

NodeContentCache::~NodeContentCache() {
    adt::Array<NodeContentCache*>& caches = allCaches();
    ptrdiff_t i = caches.indexOf(this);
    if (i >= 0) caches.deleteAt(size_t(i));
}

NodeContentCache::Item* NodeContentCache::find(double id) {
    adt::OwnedPtr<Item>* found = _table.FindKey(id);
    return found ? found->get() : nullptr;
}

NodeContentCache::Item& NodeContentCache::insertNew(double id) {
    auto* item = new Item;
    item->id = id;
    _table.InsertNew(adt::OwnedPtr<Item>(item));
    return *item;
}

bool NodeContentCache::batchingPossible() {
    return serverVersionWord() > kBatchingAfterVersion;
}

GetMultipleNodeContentsCallbackTask& NodeContentCache::pendingBatch() {
    adt::UniquePtr<GetMultipleNodeContentsCallbackTask>& slot = batchSlot();
    if (!slot) slot = new GetMultipleNodeContentsCallbackTask();
    return *slot;
}

bool NodeContentCache::fresh(const Item& item) const {
    return !item.stale && currentTicks() - item.time <= kFreshMs;
}

NodeContentCache::Item* NodeContentCache::findOrLoad(double id) {
    if (Item* item = find(id)) return item;
    if (!_disk) return nullptr;
    adt::LongString path;
    if (!filePath(id, false, path)) return nullptr;
    adt::MemoryBuffer data;
    switch (readContentFile(path.c_str(), data)) {
        case ContentFileRead::Missing:
            return nullptr;
        case ContentFileRead::Short:
            _disk = false;
            return nullptr;
        case ContentFileRead::Read:
            break;
    }
    Item& item = insertNew(id);
    item.content = std::move(data);
    item.state = CacheReady;
    item.stale = 1;
    item.time = 0;
    item.checksum = contentChecksum(item.content.Data(), item.content.Size());
    return &item;
}

// Callers ---------------------------------------------------------------------------------

int32_t NodeContentCache::getContent(double id, adt::MemoryBuffer& out, int64_t* stamp) {
    Item* item = findOrLoad(id);
    if (!item) return createAndRequest(nullptr, id);
    if (item->state == CachePending) return CachePending;
    if (fresh(*item)) {
        out.Assign(item->content.Data(), item->content.Size());
    } else {
        requestItem(*item);
        // Without a connection the cache hands out what it has.
        if (item->state != CachePending) out.Assign(item->content.Data(), item->content.Size());
    }
    if (stamp) *stamp = item->stamp;
    return item->state;
}

bool NodeContentCache::getItemTexts(double id, adt::LongString& message, adt::LongString& details) {
    Item* item = find(id);
    if (!item || item->state != CacheFailed) return false;
    message = item->errorMessage;
    details = item->errorDetails;
    return true;
}

void NodeContentCache::requestWithCallback(const adt::SharedPtr<NodeCacheCallback>& receiver) {
    double id = receiver->nodeId();
    Item* item = findOrLoad(id);
    if (!item) {
        createAndRequest(&receiver, id);
        return;
    }
    if (item->state == CachePending) {
        item->receivers.add(receiver);
        return;
    }
    if (fresh(*item)) {
        receiver->contentReady();
        return;
    }
    requestItem(*item);
    if (item->state == CachePending) item->receivers.add(receiver);
    else receiver->contentReady();
}

void NodeContentCache::prefetch(double id) {
    Item* item = findOrLoad(id);
    if (!item) {
        createAndRequest(nullptr, id);
        return;
    }
    if (item->state == CachePending || fresh(*item)) return;
    if (item->time == 0) addInfoRequest(id);
    requestItem(*item);
}

int32_t NodeContentCache::runContentState(double id) {
    if (Item* item = find(id)) return item->state;
    prefetch(id);
    return CachePending;
}

void NodeContentCache::addInfoRequest(double id) {
    if (_batching && batchingPossible()) pendingBatch().addPlainEntry(id);
}

void NodeContentCache::markNodeStale(double id) {
    for (NodeContentCache* cache : allCaches()) {
        if (Item* item = cache->find(id)) item->stale = 1;
    }
}

void NodeContentCache::markAllStale() {
    for (NodeContentCache* cache : allCaches()) {
        for (adt::OwnedPtr<Item>& item : cache->_table) item->stale = 1;
    }
}

bool NodeContentCache::anyRequestPending() {
    if (!batchingPossible()) return false;
    for (NodeContentCache* cache : allCaches()) {
        if (cache->requestCount() > 0) return true;
    }
    return false;
}

bool NodeContentCache::flushBatchRequest(double formId) {
    adt::UniquePtr<GetMultipleNodeContentsCallbackTask>& slot = batchSlot();
    if (!batchingPossible() || !slot) return false;
    GetMultipleNodeContentsCallbackTask* batch = slot.release();
    NodeContentCache& run = runContentCache();
    if (batch->callback() != &run) {
        if (RequestCallback* old = batch->callback()) old->detachRequest(batch);
        batch->bindCallback(&run);
    }
    if (formId != 0 && batch->formId == 0) batch->formId = formId;
    uint32_t serial = batch->no;
    if (!submitTask(batch)) run.failBatchEntries(serial, kNoConnection, adt::LongString());
    return true;
}

// Requests ------------------------------------------------------------------------------

int32_t NodeContentCache::createAndRequest(const adt::SharedPtr<NodeCacheCallback>* receiver, double id) {
    bool batch = _batching && batchingPossible();
    // Without a connection nothing is kept: the next look asks again.
    if (!batch && !connectionExists()) return CachePending;
    Item& item = insertNew(id);
    item.state = CachePending;
    item.stale = 0;
    if (receiver) item.receivers.add(*receiver);
    if (batch) {
        GetMultipleNodeContentsCallbackTask& pending = pendingBatch();
        if (pending.formId == 0 && receiver) pending.formId = (*receiver)->formId();
        pending.addContentEntry(id, _kind == NodeContentTrn);
        item.waitingOn = pending.no;
    } else {
        submitTask(new GetNodeContentCallbackTask(id, this, _kind));
    }
    return item.state;
}

void NodeContentCache::requestItem(Item& item) {
    bool batch = _batching && batchingPossible();
    if (!batch && !connectionExists()) return;
    int32_t old = item.state;
    item.state = CachePending;
    item.stale = 0;
    if (batch) {
        GetMultipleNodeContentsCallbackTask& pending = pendingBatch();
        if (old == CacheFailed) {
            pending.addContentEntry(item.id, _kind == NodeContentTrn);
        } else {
            pending.addIfModifiedEntry(item.id, _kind == NodeContentTrn, item.content.Size(), item.checksum);
        }
        item.waitingOn = pending.no;
        return;
    }
    submitTask(new GetNodeContentIfModifiesCallbackTask(this, _kind, item.checksum, item.content.Size(), item.id));
}

// Replies -------------------------------------------------------------------------------

void NodeContentCache::notifyItem(Item& item) {
    uint8_t stale = item.stale;
    item.stale = 0;
    adt::Array<adt::SharedPtr<NodeCacheCallback>> receivers(std::move(item.receivers));
    for (auto& r : receivers) r->contentReady();
    item.stale = stale;
}

void NodeContentCache::failItem(Item& item, const adt::LongString& message, const adt::LongString& details) {
    item.state = CacheFailed;
    item.time = currentTicks();
    item.content.Clear();
    item.errorMessage = message;
    item.errorDetails = details;
    adt::Array<adt::SharedPtr<NodeCacheCallback>> receivers(std::move(item.receivers));
    for (auto& r : receivers) r->contentReady();
}

void NodeContentCache::failBatchEntries(uint32_t serial, const adt::LongString& message,
                                        const adt::LongString& details) {
    for (NodeContentCache* cache : allCaches()) {
        // Collected first: receivers may add items while they are told.
        adt::Array<Item*> waiting;
        for (adt::OwnedPtr<Item>& item : cache->_table) {
            if (item->state == CachePending && item->waitingOn == serial) waiting.add(item.get());
        }
        for (Item* item : waiting) cache->failItem(*item, message, details);
    }
}

void NodeContentCache::setContent(Item& item, const void* data, uint32_t size) {
    item.content.Assign(data, size);
    item.checksum = contentChecksum(item.content.Data(), item.content.Size());
}

void NodeContentCache::readStamp(RequestCallbackTask& task, Item& item) {
    item.stamp = 0;
    adt::TaggedBufferReader reader(task.extraBlock.Data(), task.extraBlock.Size());
    while (uint8_t tag = reader.NextTag()) {
        if (tag == 3) item.stamp = reader.GetInt64();
    }
}

void NodeContentCache::requestComplete(RequestCallbackTask* task) {
    if (task->rq == rqGetMultipleNodeContents) {
        // Its entries were answered piece by piece; it has no node of its own.
        detachRequest(task);
        return;
    }
    Item* found = find(task->nodeId);
    Item& item = found ? *found : insertNew(task->nodeId);
    item.state = CacheReady;
    item.time = currentTicks();
    try {
        if (isWholeContentCode(task->rq)) {
            setContent(item, task->result.Data(), task->result.Size());
            readStamp(*task, item);
            writeFile(item);
        } else if (task->rq == rqGetNodeContentIfModified) {
            adt::TaggedBufferReader reader(task->result.Data(), task->result.Size());
            while (uint8_t tag = reader.NextTag()) {
                if (tag != 2) continue;
                adt::MemoryBuffer data;
                reader.GetBuffer(data);
                item.content = std::move(data);
                item.checksum = contentChecksum(item.content.Data(), item.content.Size());
                writeFile(item);
            }
            readStamp(*task, item);
        }
    } catch (const std::exception& e) {
        logException("NodeContentCache", e);
        detachRequest(task);
        failItem(item, adt::LongString(e.what()), adt::LongString());
        return;
    }
    detachRequest(task);
    notifyItem(item);
}

void NodeContentCache::requestError(RequestCallbackTask* task) {
    if (task->rq == rqGetMultipleNodeContents) {
        failBatchEntries(task->no, task->message, task->details);
    } else if (Item* item = find(task->nodeId)) {
        failItem(*item, task->message, task->details);
    }
    detachRequest(task);
}

bool NodeContentCache::requestChunk(RequestCallbackTask* task, const void* data, uint32_t size) {
    if (task->rq != rqGetMultipleNodeContents) return false;
    readBatchPiece(static_cast<const uint8_t*>(data), size);
    return true;
}

void NodeContentCache::readBatchPiece(const uint8_t* data, uint32_t size) {
    adt::TaggedBufferReader reader(data, size);
    Item* item = nullptr;
    NodeContentCache* selected = nullptr;
    bool createdHere = false;
    while (uint8_t tag = reader.NextTag()) {
        switch (tag) {
            case 1:
            case 9: {
                double id = reader.GetDouble();
                selected = tag == 1 ? &runContentCache() : &trnContentCache();
                item = selected->find(id);
                createdHere = item == nullptr;
                if (!item) item = &selected->insertNew(id);
                break;
            }
            case 2:
                ADT_ASSERT_TEXT(item, "item");
                item->time = currentTicks();
                if (!createdHere) {
                    item->state = CacheReady;
                    selected->notifyItem(*item);
                } else {
                    // The client had nothing to confirm: the whole content
                    // comes with the next batch.
                    item->state = CacheFailed;
                    item->stale = 1;
                    selected->requestItem(*item);
                }
                break;
            case 3: {
                ADT_ASSERT_TEXT(item, "item");
                adt::MemoryBuffer content;
                reader.GetBuffer(content);
                item->content = std::move(content);
                item->checksum = contentChecksum(item->content.Data(), item->content.Size());
                item->state = CacheReady;
                item->time = currentTicks();
                selected->notifyItem(*item);
                selected->writeFile(*item);
                break;
            }
            case 4:
                ADT_ASSERT_TEXT(item, "item");
                item->stamp = reader.GetInt64();
                break;
            case 5: {
                double id = reader.GetDouble();
                uint8_t next = reader.NextTag();
                if (next != 6) adt::TaggedReader::RaiseInvalidTag(6, next);
                adt::MemoryTaggedReader description;
                reader.GetTagged(description);
                nodeInfoCache().store(id, description);
                break;
            }
            case 7:
                ADT_ASSERT_TEXT(item, "item");
                reader.GetString(item->errorMessage);
                break;
            case 8:
                ADT_ASSERT_TEXT(item, "item");
                item->state = CacheFailed;
                item->time = currentTicks();
                reader.GetString(item->errorDetails);
                selected->notifyItem(*item);
                break;
            default:
                break;
        }
    }
}

// Files -----------------------------------------------------------------------------------

bool NodeContentCache::filePath(double id, bool createFolders, adt::LongString& path) {
    if (!_disk) return false;
    const adt::LongString& folder = contentFolder();
    if (folder.IsEmpty()) {
        _disk = false;
        return false;
    }
    if (createFolders) {
        adt::LongString subfolder = contentSubfolderPath(folder, id);
        if (!makePrivateFolder(folder.c_str()) || !makePrivateFolder(subfolder.c_str())) {
            _disk = false;
            return false;
        }
    }
    path = contentFilePath(folder, id, _extension);
    return true;
}

void NodeContentCache::writeFile(Item& item) {
    if (!_disk || item.content.Size() < kContentFileMinSize) return;
    try {
        adt::LongString path;
        if (!filePath(item.id, true, path)) return;
        writeContentFile(path.c_str(), item.content.Data(), item.content.Size());
    } catch (const std::exception& e) {
        _disk = false;
        logException("NodeContentCache::writeFile", e);
    }
}

// Process-wide ------------------------------------------------------------------------------

NodeContentCache& binContentCache() {
    static NodeContentCache cache(NodeContentBin, false);
    return cache;
}

NodeContentCache& trnContentCache() {
    static NodeContentCache cache(NodeContentTrn, true);
    return cache;
}

NodeContentCache& runContentCache() {
    static NodeContentCache cache(NodeContentRun, true);
    return cache;
}

void NodeContentCache::resetAllForTesting() {
    batchSlot().reset();
    resetContentFolderForTesting();
    for (NodeContentCache* cache : {&binContentCache(), &trnContentCache(), &runContentCache()}) {
        cache->detachAllRequests();
        cache->_table.RemoveAll();
        cache->_disk = true;
    }
}

}  // namespace core

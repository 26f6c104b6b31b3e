#include "core/conf_cache.h"

#include <zlib.h>

#include <cstring>

#include <utility>

#include "adt/adt_hash.h"
#include "adt/adt_tagged.h"
#include "core/local_clock.h"
#include "core/node_info.h"
#include "core/settings_request_tasks.h"

namespace core {

namespace {

constexpr uint8_t kKeyItem = 1;
constexpr uint8_t kDataItem = 2;
constexpr uint8_t kNodeItem = 3;
constexpr uint8_t kLastUsedItem = 4;

// The cache table ----------------------------------------------------------------

struct CacheEntry : adt::HashListItem {
    double id = 0;
    ConfCache* cache = nullptr;  // not owned: the cache leaves when it dies
    uint32_t hashCode() const override { return nodeIdBitsHash(id); }
    static uint32_t keyHash(double key) { return nodeIdBitsHash(key); }
    bool hasKey(double key) const { return id == key; }
};

adt::HashList<CacheEntry>& cacheTable() {
    static adt::HashList<CacheEntry>* table = new adt::HashList<CacheEntry>;
    return *table;
}

// The name table -----------------------------------------------------------------

struct ConfName : adt::HashListItem {
    adt::LongString name;
    double id = 0;
    uint32_t hashCode() const override { return adt::HashText(name); }
    static uint32_t keyHash(const adt::LongString& key) { return adt::HashText(key); }
    // Byte for byte, the whole length (a name may hold a zero byte).
    bool hasKey(const adt::LongString& key) const {
        return name.Length() == key.Length() && std::memcmp(name.c_str(), key.c_str(), size_t(key.Length())) == 0;
    }
};

adt::HashList<ConfName>& nameTable() {
    static adt::HashList<ConfName>* table = new adt::HashList<ConfName>;
    return *table;
}

ConfCache::Topic* cloneTopic(const ConfCache::Topic& topic) {
    auto* copy = new ConfCache::Topic;
    try {
        copy->nodeId = topic.nodeId;
        copy->key = topic.key;
        copy->data = topic.data;
        copy->lastUsed = topic.lastUsed;
        copy->checksum = topic.checksum;
        if (topic.folder) copy->folder = new ConfFolder(*topic.folder);
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

bool sameKey(const adt::LongString& a, const adt::LongString& b) {
    return a.Length() == b.Length() && std::memcmp(a.c_str(), b.c_str(), size_t(a.Length())) == 0;
}

// Stores a blob in a topic: parsed into its folder when it has one (the raw
// blob then stays empty), else as the topic's data.
void storeBlob(ConfCache::Topic& topic, const adt::MemoryBuffer& data) {
    if (topic.folder) {
        topic.folder->load(data.Data(), data.Size());
        topic.data.Clear();
    } else {
        topic.data = data;
    }
}

}  // namespace

uint32_t confChecksum(const adt::MemoryBuffer& bytes) {
    return uint32_t(adler32(1, bytes.Data(), bytes.Size()));
}

// Topics -------------------------------------------------------------------------

void ConfCache::Topic::currentBytes(adt::MemoryBuffer& out) const {
    if (folder) folder->serialise(out);
    else out = data;
}

ConfCache::~ConfCache() {
    if (_registered) cacheTable().UnlinkKey(_id);
    deleteAll(_topics);
}

void ConfCache::deleteAll(TopicList& topics) {
    for (Topic* t : topics) delete t;
    topics.clear();
}

int32_t ConfCache::findIn(TopicList& topics, double nodeId, const adt::LongString& key) {
    for (size_t i = topics.count(); i-- > 0;) {
        Topic* t = topics[i];
        if (t->nodeId != nodeId || !sameKey(t->key, key)) continue;
        if (i != 0) {
            topics.deleteAt(i);
            topics.insert(0, t);
        }
        return 0;
    }
    return -1;
}

ConfCache::Topic& ConfCache::insertFront(double nodeId, const adt::LongString& key) {
    auto* topic = new Topic;
    topic->nodeId = nodeId;
    topic->key = key;
    try {
        _topics.insert(0, topic);
    } catch (...) {
        delete topic;
        throw;
    }
    return *topic;
}

void ConfCache::get(double nodeId, const adt::LongString& key, adt::MemoryBuffer& out) {
    if (findIn(_topics, nodeId, key) < 0) {
        out.Clear();
        return;
    }
    _topics[0]->currentBytes(out);
}

void ConfCache::put(double nodeId, const adt::LongString& key, const adt::MemoryBuffer& data) {
    if (findIn(_topics, nodeId, key) >= 0) {
        Topic& topic = *_topics[0];
        storeBlob(topic, data);
        topic.lastUsed = localNow();
        return;
    }
    if (_topics.count() < uint32_t(kMaxTopics)) {
        Topic& topic = insertFront(nodeId, key);
        topic.data = data;
        topic.lastUsed = localNow();
        topic.checksum = 1;
        return;
    }
    // Full: the least recently used topic (the first of equals) becomes the
    // new one.
    size_t oldest = 0;
    for (size_t i = 1; i < _topics.count(); ++i) {
        if (double(_topics[i]->lastUsed) < double(_topics[oldest]->lastUsed)) oldest = i;
    }
    Topic* topic = _topics[oldest];
    storeBlob(*topic, data);
    topic->nodeId = nodeId;
    topic->key = key;
    topic->lastUsed = localNow();
    topic->checksum = 1;
    if (oldest != 0) {
        _topics.deleteAt(oldest);
        _topics.insert(0, topic);
    }
}

ConfFolder* ConfCache::folder(double nodeId, const adt::LongString& key) {
    Topic* topic = findIn(_topics, nodeId, key) >= 0 ? _topics[0] : &insertFront(nodeId, key);
    if (!topic->folder) {
        adt::UniquePtr<ConfFolder> made(new ConfFolder(ConfFolder::kMaxNodes));
        if (!topic->data.IsEmpty()) made->load(topic->data.Data(), topic->data.Size());
        topic->folder = made.release();
        topic->data.Clear();
    }
    return topic->folder.get();
}

void ConfCache::load(const void* data, uint32_t size) {
    // The stream goes into copies of the topics, which replace the real
    // ones only once the whole stream has been read.
    TopicList scratch;
    try {
        for (const Topic* t : _topics) scratch.add(cloneTopic(*t));
        for (Topic* t : scratch) {
            t->data.Clear();
            if (t->folder) t->folder->clearData();
        }
        adt::TaggedBufferReader reader(data, size);
        double pendingNode = 0;
        adt::LongString pendingKey;
        Topic* filled = nullptr;
        while (uint8_t tag = reader.NextTag()) {
            switch (tag) {
                case kKeyItem:
                    reader.GetString(pendingKey);
                    break;
                case kNodeItem:
                    pendingNode = reader.GetDouble();
                    break;
                case kDataItem: {
                    Topic* topic;
                    if (findIn(scratch, pendingNode, pendingKey) >= 0) {
                        topic = scratch[0];
                    } else {
                        topic = new Topic;
                        topic->nodeId = pendingNode;
                        topic->key = pendingKey;
                        try {
                            scratch.insert(0, topic);
                        } catch (...) {
                            delete topic;
                            throw;
                        }
                    }
                    reader.GetBuffer(topic->data);
                    topic->checksum = confChecksum(topic->data);
                    if (topic->folder) {
                        topic->folder->load(topic->data.Data(), topic->data.Size());
                        topic->data.Clear();
                    }
                    filled = topic;
                    pendingNode = 0;
                    pendingKey = adt::LongString();
                    break;
                }
                case kLastUsedItem:
                    if (filled) filled->lastUsed = reader.GetDouble();
                    else reader.SkipTag();
                    break;
                default:
                    reader.SkipTag();
                    break;
            }
        }
    } catch (...) {
        deleteAll(scratch);
        throw;
    }
    std::swap(_topics, scratch);
    deleteAll(scratch);
}

void ConfCache::writeContent(adt::MemoryBuffer& out, bool& changed) const {
    out.Clear();
    adt::TaggedBufferWriter writer(out);
    adt::MemoryBuffer bytes;
    int32_t handled = 0;
    for (const Topic* topic : _topics) {
        if (handled++ >= kMaxTopics) break;
        topic->currentBytes(bytes);
        if (!changed && confChecksum(bytes) != topic->checksum) changed = true;
        if (bytes.IsEmpty()) continue;
        if (topic->nodeId != 0) writer.PutDouble(kNodeItem, topic->nodeId);
        writer.PutAnsiString(kKeyItem, topic->key);
        writer.PutBuffer(kDataItem, bytes);
        writer.PutDouble(kLastUsedItem, topic->lastUsed);
    }
}

void ConfCache::flush(ConnectionSeam* const* connection, bool force) {
    if (!connectionExistsIn(connection)) return;
    adt::MemoryBuffer content;
    bool changed = false;
    writeContent(content, changed);
    // The checksums stay as downloaded: nothing confirms that the server
    // stored the content, so a changed topic keeps the content going out.
    if (changed || force) (*connection)->submitTask(new SetConfContentTask(_id, content));
}

ConfCache* ConfCache::findCache(double id) {
    CacheEntry* e = cacheTable().FindKey(id);
    return e ? e->cache : nullptr;
}

void ConfCache::registerCache() {
    ADT_ASSERT_TEXT(!_registered && findCache(_id) == nullptr, "!cacheTable.find(_id)");
    auto* e = new CacheEntry;
    e->id = _id;
    e->cache = this;
    cacheTable().Add(e);
    _registered = true;
}

// Names --------------------------------------------------------------------------------

bool findConfName(const adt::LongString& name, double& id) {
    ConfName* e = nameTable().FindKey(name);
    if (!e) return false;
    id = e->id;
    return true;
}

void addConfName(const adt::LongString& name, double id) {
    if (ConfName* e = nameTable().FindKey(name)) {
        e->id = id;
        return;
    }
    auto* e = new ConfName;
    e->name = name;
    e->id = id;
    nameTable().Add(e);
}

int32_t confNameCount() {
    return nameTable().Count();
}

void clearConfNames() {
    nameTable().DeleteItems();
}

}  // namespace core

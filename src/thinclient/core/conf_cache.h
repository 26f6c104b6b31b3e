// The downloaded content of a named user configuration: small blobs
// (topics) keyed by a node id and a text key, most recently used first, and
// the two process-wide tables that let every Configuration of one node
// share one cache and find its node without asking the server again.
//
// Content stream (the configuration node's content), per topic in order:
// item 3 the node id (8 bytes, only when not 0), item 1 the key in
// Windows-1251 without a marker, item 2 the blob, item 4 lastUsed (8 bytes).
//
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_datetime.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/conf_folder.h"
#include "core/connection_seam.h"

namespace core {

// What a Configuration asks of its cache.
class ConfCacheIntf : public adt::RcObject {
public:
    virtual bool isEmpty() const = 0;
    // Sends the content when a topic differs from what was downloaded (or
    // always, with force); nothing without a connection.
    virtual void flush(ConnectionSeam* const* connection, bool force) = 0;
    // A copy of the topic's blob (its folder's serialised form when it has
    // a folder); out is cleared for an unknown topic.
    virtual void get(double nodeId, const adt::LongString& key, adt::MemoryBuffer& out) = 0;
    virtual void put(double nodeId, const adt::LongString& key, const adt::MemoryBuffer& data) = 0;
    // The topic's folder, made (and filled from the topic's blob) on first
    // use; the topic owns it.
    virtual ConfFolder* folder(double nodeId, const adt::LongString& key) = 0;
};

// The cache of one configuration node, shared by every Configuration of it
// and registered in the cache table while one of them holds it.
class ConfCache : public ConfCacheIntf {
public:
    static constexpr int32_t kMaxTopics = 4000;

    struct Topic {
        double nodeId = 0;  // 0: not tied to a node
        adt::LongString key;
        adt::MemoryBuffer data;  // empty while a folder holds the content
        adt::DateTime lastUsed;
        adt::UniquePtr<ConfFolder> folder;
        // Adler-32 of the blob as it came from the server; 1 for topics
        // made here.
        uint32_t checksum = 1;

        // The blob as it would be stored now.
        void currentBytes(adt::MemoryBuffer& out) const;
    };

    explicit ConfCache(double id) : _id(id) {}
    ~ConfCache() override;

    double id() const { return _id; }

    bool isEmpty() const override { return _topics.isEmpty(); }
    void flush(ConnectionSeam* const* connection, bool force) override;
    void get(double nodeId, const adt::LongString& key, adt::MemoryBuffer& out) override;
    void put(double nodeId, const adt::LongString& key, const adt::MemoryBuffer& data) override;
    ConfFolder* folder(double nodeId, const adt::LongString& key) override;

    // Fills the cache from a content stream: every blob is cleared first
    // (topics and folders stay), then each topic of the stream is stored.
    // A damaged stream raises the reader's error and leaves the cache as it
    // was.
    void load(const void* data, uint32_t size);
    // The content stream of the first 4000 topics; changed tells whether a
    // blob differs from its downloaded checksum.
    void writeContent(adt::MemoryBuffer& out, bool& changed) const;

    int32_t topicCount() const { return int32_t(_topics.count()); }
    const Topic& topicAt(int32_t index) const { return *_topics[size_t(index)]; }

    // The cache table: the registered cache of a node, or null.
    static ConfCache* findCache(double id);
    // Enters the cache in the table; it leaves when it is destroyed.
    void registerCache();

private:
    using TopicList = adt::Array<Topic*>;  // owned

    static int32_t findIn(TopicList& topics, double nodeId, const adt::LongString& key);
    static void deleteAll(TopicList& topics);
    Topic& insertFront(double nodeId, const adt::LongString& key);

    double _id;
    TopicList _topics;
    bool _registered = false;
};

// The name table: configuration node names under the user's node and
// their ids, learnt from children lists and creations; never shrinks.
bool findConfName(const adt::LongString& name, double& id);
// A name already known takes the new id.
void addConfName(const adt::LongString& name, double id);
int32_t confNameCount();
// Forgets every known name (tests; a new user's session).
void clearConfNames();

// Adler-32 as the topics keep it (1 for no bytes).
uint32_t confChecksum(const adt::MemoryBuffer& bytes);

}  // namespace core

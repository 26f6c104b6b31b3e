// The configuration storage: small settings blobs (window layouts, editor
// options, scheme editor settings) addressed by a configuration type and a
// node id or a text key. The storage does not look inside a blob. There is
// one storage per process, made at start-up: the server backend, or local
// files when the local-configuration setting is on.
//
// Results always reach a receiver (Configurable): the file backend calls it
// from inside the load, the server backend from the request's answer on the
// UI thread, or at once when the blob is already cached.
//
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_hash.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/configuration_types.h"
#include "core/node_info.h"
#include "core/request_task.h"

namespace core {

class Configurable;

class ConfigurationStorage {
public:
    ConfigurationStorage() = default;
    ConfigurationStorage(const ConfigurationStorage&) = delete;
    ConfigurationStorage& operator=(const ConfigurationStorage&) = delete;
    virtual ~ConfigurationStorage() = default;

    virtual void loadByKey(int32_t type, const adt::LongString& key, Configurable* receiver) = 0;
    virtual void loadByNode(int32_t type, double nodeId, Configurable* receiver) = 0;
    virtual void saveByKey(int32_t type, const adt::LongString& key, const adt::MemoryBuffer& data) = 0;
    virtual void saveByNode(int32_t type, double nodeId, const adt::MemoryBuffer& data) = 0;
    // Forgets every pending load of the receiver.
    virtual void detachReceiver(Configurable* receiver) = 0;
};

// The receiver of loaded blobs; base of many settings holders. A receiver
// that dies with loads pending takes itself off the storage's list, so it is
// never called dead.
class Configurable {
public:
    Configurable() = default;
    Configurable(const Configurable&) = delete;
    Configurable& operator=(const Configurable&) = delete;
    virtual ~Configurable();

    // The blob of (type, node id) or (type, key); empty when nothing is
    // stored. The data is the storage's: copy what you keep.
    virtual void configurationLoaded(int32_t type, double nodeId, const adt::LongString& key,
                                     const adt::MemoryBuffer& data) = 0;

    // Pending loads of the server backend that name this receiver.
    int32_t registrationCount = 0;
};

// The process-wide storage; empty until start-up sets it. Dereferencing it
// while empty fails the check "_ptr".
adt::UniquePtr<ConfigurationStorage>& configurationStorage();
// Start-up: the file backend when localFiles is set, else the server
// backend; logs "[verbose]configuration initialized" in verbose mode.
void createConfigurationStorage(bool localFiles, bool verbose);

// The server backend: blobs by (type, node id) through requests 137 and 138,
// kept for the rest of the process once known.
class ServerConfigurationStorage : public ConfigurationStorage, public RequestCallback {
public:
    ServerConfigurationStorage() = default;
    ~ServerConfigurationStorage() override;

    // Text keys have no place on the server: both throw.
    void loadByKey(int32_t type, const adt::LongString& key, Configurable* receiver) override;
    void saveByKey(int32_t type, const adt::LongString& key, const adt::MemoryBuffer& data) override;
    // A receiver is registered once per blob; a blob known from an earlier
    // answer or save is delivered at once, otherwise a request goes out.
    void loadByNode(int32_t type, double nodeId, Configurable* receiver) override;
    // Sends the blob and takes it as known at once, without waiting for
    // the server.
    void saveByNode(int32_t type, double nodeId, const adt::MemoryBuffer& data) override;
    void detachReceiver(Configurable* receiver) override;

    void requestComplete(RequestCallbackTask* task) override;
    void requestError(RequestCallbackTask* task) override;

    // A pending load.
    struct ConfigurableItem {
        int32_t type = 0;
        double nodeId = 0;
        Configurable* receiver = nullptr;  // not owned
        // Order of registration: a delivery serves only the loads that were
        // pending when it began.
        uint64_t serial = 0;
    };
    int32_t pendingCount() const { return int32_t(_pending.count()); }
    // The cached blob of (type, node id), or null; loaded tells whether its
    // data is known yet.
    const adt::MemoryBuffer* cachedBlob(int32_t type, double nodeId, bool* loaded = nullptr) const;

private:
    struct ConfigurationContent : adt::HashListItem {
        adt::MemoryBuffer data;
        double nodeId = 0;
        bool loaded = false;
        uint32_t hashCode() const override { return nodeIdBitsHash(nodeId); }
        static uint32_t keyHash(double key) { return nodeIdBitsHash(key); }
        bool hasKey(double key) const { return nodeId == key; }
    };
    using ContentTable = adt::HashList<ConfigurationContent>;

    ContentTable& tableOf(int32_t type);
    // Hands the blob to every receiver pending for (type, node id).
    void deliver(int32_t type, double nodeId, const adt::MemoryBuffer& data);
    // Delivers, then keeps the blob as known.
    void store(int32_t type, double nodeId, const adt::MemoryBuffer& data);

    adt::Array<ConfigurableItem> _pending;
    uint64_t _nextSerial = 1;
    adt::UniquePtr<ContentTable> _tables[kConfigurationTypeCount];
};

// The text-key errors of the server backend.
extern const char* const kServerLoadByKeyText;
extern const char* const kServerSaveByKeyText;

}  // namespace core

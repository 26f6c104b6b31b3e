// A named user configuration: the saved state of one tool (the metadata
// tree, the query editor, the parameter dialog ...) kept in a node under the
// signed-in user's node. Loading finds the node among the user's children
// (or creates it, taking over the content of a node of the type's older
// name), downloads its content once per process into a shared cache, and
// tells the waiter; the tool then reads and writes topics and asks to save.
//
// UI thread only; request answers come through the main loop.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/conf_cache.h"
#include "core/configuration_types.h"
#include "core/connection_seam.h"
#include "core/core_waiter.h"
#include "core/request_task.h"

namespace core {

class Configuration : public CompleteNotifier, public RequestCallback {
public:
    // The marks by which the answers are told apart.
    enum RequestTag : int {
        ChildrenRequest = 2,  // the user's children (code 5)
        CreateRequest = 3,    // the new configuration node (code 2)
        ContentRequest = 5,   // the node's content (code 10)
    };

    // connection: the place that holds the current connection, read at
    // every send.
    explicit Configuration(ConnectionSeam* const* connection = connectionSeamSlot()) : _connection(connection) {}
    ~Configuration() override;

    // Starts loading the type's configuration; the waiter hears of the
    // outcome (completed or failed). A type without a node name fails the
    // name check. Without a connection a load that needs the server stops
    // and the waiter hears nothing. The last argument is not used.
    void load(int32_t type, CompleteWaiter* waiter, int32_t reserved = 0);

    // The topic's blob (out cleared before the configuration is loaded).
    void get(double nodeId, const adt::LongString& key, adt::MemoryBuffer& out);
    // Nothing before the configuration is loaded.
    void put(double nodeId, const adt::LongString& key, const adt::MemoryBuffer& data);
    // The folder of the node's "Params" topic; before loading, a folder of
    // this object's own.
    ConfFolder* folder(double nodeId);
    // Sends the content when it changed.
    void save();

    bool isLoaded() const { return _cache != nullptr; }
    double configurationId() const { return _configurationId; }
    const ConfigurationDescriptor* descriptor() const { return _descriptor; }
    ConfCache* cache() const { return _cache.get(); }
    const adt::LongString& errorText() const { return _errorText; }
    const adt::LongString& errorDetails() const { return _errorDetails; }

    void requestComplete(RequestCallbackTask* task) override;
    void requestError(RequestCallbackTask* task) override;

private:
    bool connected() const { return connectionExistsIn(_connection); }
    void send(RequestCallbackTask* task, int tag);
    void childrenArrived(const adt::MemoryBuffer& answer);
    void nodeCreated(const adt::MemoryBuffer& answer);
    void contentArrived(const adt::MemoryBuffer& answer);
    // Stage 4: a shared cache, the content, or an empty cache.
    void attachCache();
    void complete(ConfCache* cache);
    void fail(const adt::LongString& message, const adt::LongString& details);

    double _configurationId = 0;
    double _contentId = 0;  // the node whose content is still to come
    adt::SharedPtr<ConfCache> _cache;
    const ConfigurationDescriptor* _descriptor = nullptr;
    adt::LongString _errorText;
    adt::LongString _errorDetails;
    adt::UniquePtr<ConfFolder> _localFolder;
    ConnectionSeam* const* _connection;
};

}  // namespace core

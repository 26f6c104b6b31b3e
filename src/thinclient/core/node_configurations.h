// Per-node settings of forms, frames and root datasources: column widths,
// splitter positions, chosen tabs, whatever each component writes. They are
// stored on the server per (configuration type, node id) with requests 137
// and 138:
//  - a ConfigurationManager per type caches the last known blob of every
//    node and sends a blob only when it changed (two live for the whole
//    process: type 51 for forms, 111 for root datasources);
//  - a ComponentConfigurations holds the settings of one opened form, one
//    item per component;
//  - a FrameConfigurations is a plain set of node blobs that a form launcher
//    or frame carries and writes into its own stream.
//
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_datetime.h"
#include "adt/adt_hash.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_tagged.h"
#include "core/configuration_types.h"
#include "core/node_info.h"
#include "core/request_task.h"

namespace core {

// The blob of one node.
struct NodeConfItem : adt::HashListItem {
    double nodeId = 0;
    adt::DateTime stamp;  // when setData last changed it; 0 for new items
    adt::MemoryBuffer data;

    // Copies the data and stamps the item with the current time.
    void setData(const adt::MemoryBuffer& bytes);

    uint32_t hashCode() const override { return nodeIdBitsHash(nodeId); }
    static uint32_t keyHash(double key) { return nodeIdBitsHash(key); }
    bool hasKey(double key) const { return nodeId == key; }
};

// The last known blob of every node of one configuration type.
class ConfigurationManager : public adt::RcObject {
public:
    explicit ConfigurationManager(int32_t type) : _type(type) {}

    // Keeps the blob and sends it (code 138), unless it equals the one
    // already known byte for byte. The item's stamp is left alone.
    void store(double nodeId, const adt::MemoryBuffer& data);
    NodeConfItem* find(double nodeId) { return _items.FindKey(nodeId); }
    NodeConfItem& findOrCreate(double nodeId);

    int32_t type() const { return _type; }
    int32_t count() const { return _items.Count(); }
    // Forgets every blob (tests).
    void clear() { _items.DeleteItems(); }

private:
    int32_t _type;
    adt::HashList<NodeConfItem> _items;
};

// The two process-wide managers.
adt::SharedPtr<ConfigurationManager> formConfigurationManager();        // type 51
adt::SharedPtr<ConfigurationManager> datasourceConfigurationManager();  // type 111

// Node blobs written into a launcher's or frame's own stream: per item 3
// (node id), 5 (stamp) and 4 (blob).
class FrameConfigurations : public adt::HashList<NodeConfItem> {
public:
    void store(adt::TaggedWriter& writer);
    // Replaces the items by the stream's. An item 3 starts an item (one
    // still without a blob is dropped), 5 stamps it, 4 gives it its blob
    // and keeps it. A damaged stream raises the reader's error and leaves
    // the items as they were.
    void load(adt::TaggedReader& reader);
};

// The settings of one component of a form; nodeId is a second key the form
// supplies (0 when it has none).
struct ComponentConfItem : adt::HashListItem {
    struct Key {
        int32_t componentId;
        double nodeId;
    };

    adt::MemoryBuffer data;
    int32_t componentId = 0;
    double nodeId = 0;

    static uint32_t keyHash(const Key& key);
    uint32_t hashCode() const override { return keyHash({componentId, nodeId}); }
    bool hasKey(const Key& key) const { return componentId == key.componentId && nodeId == key.nodeId; }
};

// The component settings of one opened form, loaded from the manager or the
// server and stored back through the manager.
class ComponentConfigurations : public adt::HashList<ComponentConfItem>, public RequestCallback {
public:
    ComponentConfigurations(adt::SharedPtr<ConfigurationManager> manager, int32_t type)
        : _manager(static_cast<adt::SharedPtr<ConfigurationManager>&&>(manager)), _type(type) {}
    ~ComponentConfigurations() override;

    // The node's settings: from the manager when it knows the node, else
    // from the server when it keeps per-node settings (the answer comes
    // later), else none.
    void load(double nodeId);
    // Settings the caller already has.
    void loadFromBuffer(double nodeId, const adt::MemoryBuffer& data);

    // Writes every item: 1 (component id) for node id 0, else 6 (component
    // id) and 7 (node id); then 2 (the blob).
    void store(adt::TaggedWriter& writer);

    // The component's item, or null.
    ComponentConfItem* item(int32_t componentId, double nodeId) {
        return FindKey(ComponentConfItem::Key{componentId, nodeId});
    }
    // Sets the component's blob; an empty one removes the item.
    void set(int32_t componentId, double nodeId, const adt::MemoryBuffer& data);
    // Hands every item to the manager as the form's blob; nothing when no
    // item is left.
    void save();

    bool isLoaded() const { return _loaded; }
    bool isLoading() const { return !_loaded && requestCount() != 0; }
    double nodeId() const { return _nodeId; }
    ConfigurationManager* manager() const { return _manager.get(); }

    void requestComplete(RequestCallbackTask* task) override;
    void requestError(RequestCallbackTask* task) override;

private:
    // Adds the items of a blob to the set (an item of the same key takes
    // the new blob). A damaged blob raises the reader's error and adds
    // nothing.
    void read(const adt::MemoryBuffer& data);

    adt::SharedPtr<ConfigurationManager> _manager;
    int32_t _type;
    bool _reserved = false;
    bool _loaded = false;
    double _nodeId = 0;
};

// The server capability that tells whether per-node settings are kept.
bool serverKeepsNodeConfigurations();

}  // namespace core

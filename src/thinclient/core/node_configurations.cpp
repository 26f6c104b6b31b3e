#include "core/node_configurations.h"

#include <cstring>
#include <exception>

#include "adt/adt_array.h"
#include "adt/adt_log.h"
#include "core/connection_seam.h"
#include "core/core_request_tasks.h"
#include "core/local_clock.h"

namespace core {

namespace {

// FrameConfigurations items.
constexpr uint8_t kFrameNodeItem = 3;
constexpr uint8_t kFrameBlobItem = 4;
constexpr uint8_t kFrameStampItem = 5;

// ComponentConfigurations items.
constexpr uint8_t kComponentItem = 1;
constexpr uint8_t kComponentBlobItem = 2;
constexpr uint8_t kComponentOfNodeItem = 6;
constexpr uint8_t kComponentNodeItem = 7;

}  // namespace

bool serverKeepsNodeConfigurations() {
    return serverCapability(CapabilityA);
}

// NodeConfItem, ConfigurationManager ---------------------------------------------------

void NodeConfItem::setData(const adt::MemoryBuffer& bytes) {
    data = bytes;
    stamp = localNow();
}

NodeConfItem& ConfigurationManager::findOrCreate(double nodeId) {
    if (NodeConfItem* item = _items.FindKey(nodeId)) return *item;
    auto* item = new NodeConfItem;
    item->nodeId = nodeId;
    _items.Add(item);
    return *item;
}

void ConfigurationManager::store(double nodeId, const adt::MemoryBuffer& data) {
    NodeConfItem& item = findOrCreate(nodeId);
    if (item.data == data) return;
    item.data = data;
    submitTask(new SetConfigurationTask(nodeId, _type, data));
}

adt::SharedPtr<ConfigurationManager> formConfigurationManager() {
    static adt::SharedPtr<ConfigurationManager>* manager =
        new adt::SharedPtr<ConfigurationManager>(new ConfigurationManager(ConfigurationFormNodes));
    return *manager;
}

adt::SharedPtr<ConfigurationManager> datasourceConfigurationManager() {
    static adt::SharedPtr<ConfigurationManager>* manager =
        new adt::SharedPtr<ConfigurationManager>(new ConfigurationManager(ConfigurationRootDatasourceNodes));
    return *manager;
}

// FrameConfigurations ------------------------------------------------------------

void FrameConfigurations::store(adt::TaggedWriter& writer) {
    forEach([&](NodeConfItem* item) {
        writer.PutDouble(kFrameNodeItem, item->nodeId);
        writer.PutDouble(kFrameStampItem, item->stamp);
        writer.PutBuffer(kFrameBlobItem, item->data);
    });
}

void FrameConfigurations::load(adt::TaggedReader& reader) {
    struct Read {
        double nodeId = 0;
        adt::DateTime stamp;
        adt::MemoryBuffer data;
    };
    adt::Array<Read> read;
    bool pending = false;
    Read current;
    while (uint8_t tag = reader.NextTag()) {
        switch (tag) {
            case kFrameNodeItem:
                current = Read();
                current.nodeId = reader.GetDouble();
                pending = true;
                break;
            case kFrameStampItem:
                if (pending) current.stamp = reader.GetDouble();
                else reader.SkipTag();
                break;
            case kFrameBlobItem:
                if (!pending) {
                    reader.SkipTag();
                    break;
                }
                reader.GetBuffer(current.data);
                read.add(static_cast<Read&&>(current));
                current = Read();
                pending = false;
                break;
            default:
                reader.SkipTag();
                break;
        }
    }
    DeleteItems();
    for (Read& r : read) {
        // A node named twice keeps its later blob.
        NodeConfItem* item = FindKey(r.nodeId);
        if (!item) {
            item = new NodeConfItem;
            item->nodeId = r.nodeId;
            Add(item);
        }
        item->stamp = r.stamp;
        item->data = static_cast<adt::MemoryBuffer&&>(r.data);
    }
}

// ComponentConfigurations --------------------------------------------------------

uint32_t ComponentConfItem::keyHash(const Key& key) {
    uint32_t id = uint32_t(key.componentId);
    return ((id << 3) | (id >> 29)) ^ nodeIdBitsHash(key.nodeId);
}

ComponentConfigurations::~ComponentConfigurations() = default;

void ComponentConfigurations::read(const adt::MemoryBuffer& data) {
    struct Read {
        int32_t componentId = 0;
        double nodeId = 0;
        adt::MemoryBuffer data;
    };
    adt::Array<Read> read;
    bool pending = false;
    Read current;
    adt::TaggedBufferReader reader(data);
    while (uint8_t tag = reader.NextTag()) {
        switch (tag) {
            case kComponentItem:
                current = Read();
                current.componentId = reader.GetInt32();
                pending = true;
                break;
            case kComponentOfNodeItem: {
                current = Read();
                current.componentId = reader.GetInt32();
                uint8_t next = reader.NextTag();
                if (next != kComponentNodeItem) adt::TaggedReader::RaiseInvalidTag(kComponentNodeItem, next);
                current.nodeId = reader.GetDouble();
                pending = true;
                break;
            }
            case kComponentBlobItem:
                if (!pending) {
                    reader.SkipTag();
                    break;
                }
                reader.GetBuffer(current.data);
                read.add(static_cast<Read&&>(current));
                current = Read();
                pending = false;
                break;
            default:
                reader.SkipTag();
                break;
        }
    }
    for (Read& r : read) {
        ComponentConfItem::Key key{r.componentId, r.nodeId};
        ComponentConfItem* item = FindKey(key);
        if (!item) {
            item = new ComponentConfItem;
            item->componentId = r.componentId;
            item->nodeId = r.nodeId;
            Add(item);
        }
        item->data = static_cast<adt::MemoryBuffer&&>(r.data);
    }
}

void ComponentConfigurations::set(int32_t componentId, double nodeId, const adt::MemoryBuffer& data) {
    ComponentConfItem::Key key{componentId, nodeId};
    if (data.IsEmpty()) {
        UnlinkKey(key);
        return;
    }
    ComponentConfItem* found = FindKey(key);
    if (!found) {
        found = new ComponentConfItem;
        found->componentId = componentId;
        found->nodeId = nodeId;
        Add(found);
    }
    found->data = data;
}

void ComponentConfigurations::load(double nodeId) {
    _reserved = false;
    _nodeId = nodeId;
    if (NodeConfItem* known = _manager ? _manager->find(nodeId) : nullptr) {
        adt::MemoryBuffer data = known->data;
        _loaded = true;
        read(data);
        return;
    }
    if (serverKeepsNodeConfigurations()) {
        submitTask(new GetConfigurationTask(nodeId, this, _type));
        return;
    }
    _loaded = true;
}

void ComponentConfigurations::loadFromBuffer(double nodeId, const adt::MemoryBuffer& data) {
    _nodeId = nodeId;
    _reserved = false;
    _loaded = true;
    read(data);
}

void ComponentConfigurations::store(adt::TaggedWriter& writer) {
    forEach([&](ComponentConfItem* item) {
        if (item->nodeId == 0) {
            writer.PutInt32(kComponentItem, item->componentId);
        } else {
            writer.PutInt32(kComponentOfNodeItem, item->componentId);
            writer.PutDouble(kComponentNodeItem, item->nodeId);
        }
        writer.PutBuffer(kComponentBlobItem, item->data);
    });
}

void ComponentConfigurations::save() {
    if (Count() == 0 || !_manager) return;
    adt::MemoryBuffer blob;
    {
        adt::TaggedBufferWriter writer(blob);
        store(writer);
    }
    _manager->store(_nodeId, blob);
}

void ComponentConfigurations::requestComplete(RequestCallbackTask* task) {
    adt::MemoryBuffer data = task->result;
    auto* request = dynamic_cast<GetConfigurationTask*>(task);
    double nodeId = request ? request->configurationNodeId() : _nodeId;
    RequestCallback::requestComplete(task);
    _loaded = true;
    read(data);
    // The next form of the node loads without a request.
    if (_manager) _manager->findOrCreate(nodeId).data = static_cast<adt::MemoryBuffer&&>(data);
}

void ComponentConfigurations::requestError(RequestCallbackTask* task) {
    _loaded = true;
    adt::WriteLog(adt::LogErrorLevel, task->message);
    adt::WriteLog(adt::LogErrorLevel, task->details);
    RequestCallback::requestError(task);
}

}  // namespace core

#include "core/configuration_storage.h"

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "core/connection_seam.h"
#include "core/core_consts.h"
#include "core/core_request_tasks.h"
#include "core/file_configuration_storage.h"

namespace core {

const char* const kServerLoadByKeyText =
    "Ошибка получения конфигурации: не применим строковый ключ конфигурации";
const char* const kServerSaveByKeyText =
    "Ошибка сохранения конфигурации: не применим строковый ключ конфигурации";

namespace {

void checkType(int32_t type) {
    ADT_ASSERT_TEXT(type >= 0 && type < kConfigurationTypeCount, "type >= 0 && type < kConfigurationTypeCount");
}

}  // namespace

// The process-wide storage --------------------------------------------------------

adt::UniquePtr<ConfigurationStorage>& configurationStorage() {
    static adt::UniquePtr<ConfigurationStorage> storage;
    return storage;
}

void createConfigurationStorage(bool localFiles, bool verbose) {
    adt::UniquePtr<ConfigurationStorage>& storage = configurationStorage();
    storage.reset();
    if (localFiles) storage = new FileConfigurationStorage();
    else storage = new ServerConfigurationStorage();
    if (verbose) adt::WriteLog(adt::LogInfo, "[verbose]configuration initialized");
}

Configurable::~Configurable() {
    if (registrationCount != 0) {
        if (ConfigurationStorage* storage = configurationStorage().get()) storage->detachReceiver(this);
    }
}

// The server backend ----------------------------------------------------------------

ServerConfigurationStorage::~ServerConfigurationStorage() {
    // Receivers still registered are not called, nor touched: they may be
    // gone already when this storage is not the process-wide one.
    _pending.clear();
}

void ServerConfigurationStorage::loadByKey(int32_t, const adt::LongString&, Configurable*) {
    throw adt::Exception(kServerLoadByKeyText);
}

void ServerConfigurationStorage::saveByKey(int32_t, const adt::LongString&, const adt::MemoryBuffer&) {
    throw adt::Exception(kServerSaveByKeyText);
}

ServerConfigurationStorage::ContentTable& ServerConfigurationStorage::tableOf(int32_t type) {
    checkType(type);
    if (!_tables[type]) _tables[type] = new ContentTable;
    return *_tables[type];
}

const adt::MemoryBuffer* ServerConfigurationStorage::cachedBlob(int32_t type, double nodeId, bool* loaded) const {
    if (type < 0 || type >= kConfigurationTypeCount || !_tables[type]) return nullptr;
    const ConfigurationContent* entry = _tables[type]->FindKey(nodeId);
    if (!entry) return nullptr;
    if (loaded) *loaded = entry->loaded;
    return &entry->data;
}

void ServerConfigurationStorage::deliver(int32_t type, double nodeId, const adt::MemoryBuffer& data) {
    // Each round looks the list up afresh, from its end: a receiver may
    // detach others (or itself load again) from inside its call. Only the
    // loads pending when the delivery began are served.
    const uint64_t limit = _nextSerial;
    for (;;) {
        size_t index = _pending.count();
        bool found = false;
        while (index-- > 0) {
            const ConfigurableItem& item = _pending[index];
            if (item.type == type && item.nodeId == nodeId && item.serial < limit) {
                found = true;
                break;
            }
        }
        if (!found) return;
        Configurable* receiver = _pending[index].receiver;
        _pending.deleteAt(index);
        --receiver->registrationCount;
        receiver->configurationLoaded(type, nodeId, getString(String::Empty), data);
    }
}

void ServerConfigurationStorage::store(int32_t type, double nodeId, const adt::MemoryBuffer& data) {
    deliver(type, nodeId, data);
    ContentTable& table = tableOf(type);
    ConfigurationContent* entry = table.FindKey(nodeId);
    if (!entry) {
        entry = new ConfigurationContent;
        entry->nodeId = nodeId;
        table.Add(entry);
    }
    entry->data = data;
    entry->loaded = true;
}

void ServerConfigurationStorage::loadByNode(int32_t type, double nodeId, Configurable* receiver) {
    checkType(type);
    ADT_ASSERT(receiver != nullptr);
    for (const ConfigurableItem& item : _pending) {
        if (item.type == type && item.nodeId == nodeId && item.receiver == receiver) return;
    }
    ConfigurableItem& item = _pending.add();
    item.type = type;
    item.nodeId = nodeId;
    item.receiver = receiver;
    item.serial = _nextSerial++;
    ++receiver->registrationCount;

    ContentTable& table = tableOf(type);
    ConfigurationContent* entry = table.FindKey(nodeId);
    if (entry && entry->loaded) {
        // A copy: a receiver that saves the same blob replaces the entry's.
        adt::MemoryBuffer data = entry->data;
        deliver(type, nodeId, data);
        return;
    }
    if (!entry) {
        entry = new ConfigurationContent;
        entry->nodeId = nodeId;
        table.Add(entry);
    }
    submitTask(new GetConfigurationTask(nodeId, this, type));
}

void ServerConfigurationStorage::saveByNode(int32_t type, double nodeId, const adt::MemoryBuffer& data) {
    checkType(type);
    adt::MemoryBuffer copy = data;
    submitTask(new SetConfigurationTask(nodeId, type, copy));
    store(type, nodeId, copy);
}

void ServerConfigurationStorage::detachReceiver(Configurable* receiver) {
    for (size_t i = _pending.count(); i-- > 0;) {
        if (_pending[i].receiver != receiver) continue;
        _pending.deleteAt(i);
        --receiver->registrationCount;
    }
}

void ServerConfigurationStorage::requestComplete(RequestCallbackTask* task) {
    auto* request = dynamic_cast<GetConfigurationTask*>(task);
    if (!request) {
        RequestCallback::requestComplete(task);
        return;
    }
    adt::MemoryBuffer data = task->result;
    const int32_t type = request->number();
    const double nodeId = request->configurationNodeId();
    RequestCallback::requestComplete(task);
    store(type, nodeId, data);
}

void ServerConfigurationStorage::requestError(RequestCallbackTask* task) {
    auto* request = dynamic_cast<GetConfigurationTask*>(task);
    if (!request) {
        RequestCallback::requestError(task);
        return;
    }
    const int32_t type = request->number();
    const double nodeId = request->configurationNodeId();
    // The entry goes, so that the next load asks again; the waiting
    // receivers get an empty blob. Nothing is shown.
    if (type >= 0 && type < kConfigurationTypeCount && _tables[type]) _tables[type]->UnlinkKey(nodeId);
    deliver(type, nodeId, adt::MemoryBuffer());
    RequestCallback::requestError(task);
}

}  // namespace core

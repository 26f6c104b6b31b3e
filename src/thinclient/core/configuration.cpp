#include "core/configuration.h"

#include <cstring>
#include <exception>

#include "adt/adt_assert.h"
#include "adt/adt_tagged.h"
#include "core/core_error.h"
#include "core/core_request_tasks.h"
#include "core/node_tasks.h"

namespace core {

namespace {

// The items of a children list that name a configuration node.
constexpr uint8_t kChildIdItem = 1;
constexpr uint8_t kChildNameItem = 4;

// The topic that holds a configuration's folders.
const char* const kFolderKey = "Params";

bool sameBytes(const adt::LongString& text, const char* name) {
    size_t n = std::strlen(name);
    return size_t(text.Length()) == n && std::memcmp(text.c_str(), name, n) == 0;
}

}  // namespace

Configuration::~Configuration() = default;

void Configuration::load(int32_t type, CompleteWaiter* waiter, int32_t) {
    const ConfigurationDescriptor* descriptor = findConfigurationDescriptor(type);
    ADT_ASSERT_TEXT(descriptor && descriptor->configName && descriptor->configName[0],
                    kMissingConfigurationNameText);
    _descriptor = descriptor;
    _errorText = adt::LongString();
    _errorDetails = adt::LongString();
    setWaiter(waiter);

    double id = 0;
    if (findConfName(adt::LongString(descriptor->configName), id)) {
        _configurationId = _contentId = id;
        attachCache();
        return;
    }
    if (!connected()) return;
    send(new GetNodeChildrenInfoTask(this, (*_connection)->loginUserId(),
                                     GetNodeChildrenInfoTask::ForUserConfigurations()),
         ChildrenRequest);
}

void Configuration::send(RequestCallbackTask* task, int tag) {
    task->kind = tag;
    (*_connection)->submitTask(task);
}

void Configuration::requestComplete(RequestCallbackTask* task) {
    const int tag = task->kind;
    adt::MemoryBuffer answer = task->result;
    RequestCallback::requestComplete(task);
    try {
        switch (tag) {
            case ChildrenRequest:
                childrenArrived(answer);
                break;
            case CreateRequest:
                nodeCreated(answer);
                break;
            case ContentRequest:
                contentArrived(answer);
                break;
            default:
                break;
        }
    } catch (const std::exception& e) {
        // The waiter hears of a damaged answer too; the reader's error then
        // goes on to whoever runs the request.
        Error error;
        error.fromException(e);
        fail(error.message, error.details);
        throw;
    }
}

void Configuration::requestError(RequestCallbackTask* task) {
    adt::LongString message = task->message;
    adt::LongString details = task->details;
    RequestCallback::requestError(task);
    fail(message, details);
}

void Configuration::childrenArrived(const adt::MemoryBuffer& answer) {
    // Every pair is read before any is kept: a list that breaks off
    // half-way teaches the name table nothing.
    struct Child {
        double id;
        adt::LongString name;
    };
    adt::Array<Child> children;
    adt::TaggedBufferReader reader(answer);
    double id = 0;
    bool haveId = false;
    while (uint8_t tag = reader.NextTag()) {
        if (tag == kChildIdItem) {
            id = reader.GetDouble();
            haveId = true;
        } else if (tag == kChildNameItem && haveId) {
            Child& child = children.add();
            child.id = id;
            reader.GetString(child.name);
            haveId = false;
        } else {
            reader.SkipTag();
        }
    }
    for (const Child& child : children) {
        addConfName(child.name, child.id);
        if (sameBytes(child.name, _descriptor->configName)) _configurationId = _contentId = child.id;
    }
    if (_configurationId != 0) {
        attachCache();
        return;
    }
    if (!connected()) return;
    send(new AddUserConf(this, (*_connection)->loginUserId(), adt::LongString(_descriptor->configName)),
         CreateRequest);
}

void Configuration::nodeCreated(const adt::MemoryBuffer& answer) {
    adt::TaggedBufferReader reader(answer);
    reader.NextTag();
    double id = reader.GetDouble();
    _configurationId = id;
    _contentId = 0;
    addConfName(adt::LongString(_descriptor->configName), id);
    double oldId = 0;
    if (_descriptor->oldName && findConfName(adt::LongString(_descriptor->oldName), oldId)) _contentId = oldId;
    attachCache();
}

void Configuration::attachCache() {
    if (ConfCache* shared = ConfCache::findCache(_configurationId)) {
        complete(shared);
        return;
    }
    if (_contentId != 0) {
        double from = _contentId;
        _contentId = 0;
        if (connected()) send(new GetUserConfContent(from, this), ContentRequest);
        return;
    }
    adt::SharedPtr<ConfCache> empty(new ConfCache(_configurationId));
    empty->registerCache();
    complete(empty.get());
}

void Configuration::contentArrived(const adt::MemoryBuffer& answer) {
    // Another configuration of the node may have been served meanwhile.
    if (ConfCache* shared = ConfCache::findCache(_configurationId)) {
        complete(shared);
        return;
    }
    // Kept under the configuration's id, not the id the content came from:
    // content of an older node is written to the new one at the next save.
    adt::SharedPtr<ConfCache> loaded(new ConfCache(_configurationId));
    loaded->load(answer.Data(), answer.Size());
    loaded->registerCache();
    complete(loaded.get());
}

void Configuration::complete(ConfCache* cache) {
    _cache = cache;
    notifyComplete();
}

void Configuration::fail(const adt::LongString& message, const adt::LongString& details) {
    _errorText = message;
    _errorDetails = details;
    notifyFailed();
}

void Configuration::get(double nodeId, const adt::LongString& key, adt::MemoryBuffer& out) {
    if (_cache) _cache->get(nodeId, key, out);
    else out.Clear();
}

void Configuration::put(double nodeId, const adt::LongString& key, const adt::MemoryBuffer& data) {
    if (_cache) _cache->put(nodeId, key, data);
}

ConfFolder* Configuration::folder(double nodeId) {
    if (_cache) return _cache->folder(nodeId, adt::LongString(kFolderKey));
    if (!_localFolder) _localFolder = new ConfFolder(ConfFolder::kMaxNodes);
    return _localFolder.get();
}

void Configuration::save() {
    if (_cache) _cache->flush(_connection, false);
}

}  // namespace core

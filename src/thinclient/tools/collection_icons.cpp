#include "tools/collection_icons.h"

#include <cstring>

#include "adt/adt_log.h"
#include "core/connection_seam.h"
#include "core/id_generator.h"
#include "core/node_content_cache.h"
#include "core/node_info_cache.h"
#include "core/node_tasks.h"
#include "core/zero_delay_timeout.h"
#include "tools/theme_hooks.h"

namespace theme {

namespace {

// The connection's logged-in working state.
constexpr int32_t kIconsConnectionWorkingState = 5;

// Icon-list tags.
constexpr uint8_t kIconBeginTag = 2;
constexpr uint8_t kIconIdTag = 8;
constexpr uint8_t kIconDataTag = 7;
constexpr uint8_t kIconCommitTag = 5;

// An SVG text must name its root element this early.
constexpr int kSvgHeadBytes = 32;

bool svgHeadFound(const adt::LongString& text) {
    const int n = text.Length() < kSvgHeadBytes ? text.Length() : kSvgHeadBytes;
    for (int i = 0; i + 4 <= n; ++i)
        if (std::memcmp(text.c_str() + i, "<svg", 4) == 0) return true;
    return false;
}

// Drops the task from the registry however the reply handling ends.
class IconTaskDetach {
public:
    IconTaskDetach(core::RequestCallback& owner, core::RequestCallbackTask* task) : _owner(owner), _task(task) {}
    ~IconTaskDetach() { _owner.core::RequestCallback::detachRequest(_task); }
    IconTaskDetach(const IconTaskDetach&) = delete;
    IconTaskDetach& operator=(const IconTaskDetach&) = delete;

private:
    core::RequestCallback& _owner;
    core::RequestCallbackTask* _task;
};

}  // namespace

CollectionIcons& CollectionIcons::instance() {
    static CollectionIcons icons;
    return icons;
}

CollectionIcons::~CollectionIcons() {
    core::removeZeroDelayTimeout(&CollectionIcons::retryLoad, this);
    core::removeZeroDelayTimeout(&CollectionIcons::passOnTimeout, this);
}

bool CollectionIcons::load() {
    if (_started) return false;
    if (core::connectionState() != kIconsConnectionWorkingState) {
        core::addZeroDelayTimeout(&CollectionIcons::retryLoad, this);
        return true;
    }
    _started = true;
    auto* task = new core::GetNodeChildrenInfoTask(this, kCollectionsParentId);
    task->kind = ChildrenTask;
    core::submitTask(task);
    return false;
}

void CollectionIcons::retryLoad(void* self) {
    static_cast<CollectionIcons*>(self)->load();
}

void CollectionIcons::passOnTimeout(void* self) {
    static_cast<CollectionIcons*>(self)->processPending();
}

CollectionIcons::IconItem* CollectionIcons::find(int32_t id) {
    adt::OwnedPtr<IconItem>* item = _icons.FindKey(id);
    return item ? item->get() : nullptr;
}

bool CollectionIcons::getIconData(int32_t id, const uint8_t*& data, uint32_t& size, const char*& svg,
                                  uint32_t& svgLength) {
    IconItem* item = find(id);
    if (!item) return false;
    data = item->data.Size() ? item->data.Data() : nullptr;
    size = item->data.Size();
    svg = item->svg.IsEmpty() ? nullptr : item->svg.c_str();
    svgLength = uint32_t(item->svg.Length());
    return true;
}

bool CollectionIcons::getSvgIcon(int32_t id, const uint8_t*& data, uint32_t& size, const char*& svg,
                                 uint32_t& svgLength, SvgIcon*& icon) {
    IconItem* item = find(id);
    if (!item) return false;
    if (!item->svgIcon && !item->svg.IsEmpty()) {
        if (!svgHeadFound(item->svg)) {
            item->svg.Clear();
        } else {
            item->svgIcon.reset(new SvgIcon());
            if (!item->svgIcon->parse(item->svg)) item->svg.Clear();
        }
    }
    getIconData(id, data, size, svg, svgLength);
    icon = item->svgIcon.get();
    return true;
}

void CollectionIcons::addIcon(int32_t id, const adt::MemoryBuffer& data, const adt::LongString& svg) {
    if (find(id)) return;
    adt::OwnedPtr<IconItem> item(new IconItem());
    item->id = id;
    item->data.Assign(data.Data(), data.Size());
    item->svg = svg;
    _icons.InsertNew(std::move(item));
}

void CollectionIcons::setIconSvg(int32_t id, const adt::LongString& svg) {
    IconItem* item = find(id);
    if (!item) {
        addIcon(id, adt::MemoryBuffer(), svg);
        return;
    }
    if (!item->svg.IsEmpty()) item->data.SetSize(0);
    item->svg = svg;
    // Parsed again from the new text on the next request.
    item->svgIcon.reset();
}

void CollectionIcons::readChildren(adt::TaggedReader& reader) {
    while (uint8_t tag = reader.NextTag()) {
        if (tag == 1) {
            _pending.add(reader.GetDouble());
        } else if (tag == 7) {
            const double target = reader.GetDouble();
            if (!_pending.isEmpty()) _pending[_pending.count() - 1] = target;
        } else {
            reader.SkipTag();
        }
    }
}

void CollectionIcons::readCollection(adt::TaggedReader& reader) {
    while (uint8_t tag = reader.NextTag()) {
        if (tag != 8) {
            reader.SkipTag();
            continue;
        }
        adt::MemoryTaggedReader record;
        reader.GetTagged(record);
        bool afterTag3 = false;
        while (uint8_t inner = record.NextTag()) {
            if (inner == 4 && afterTag3) {
                adt::MemoryTaggedReader list;
                record.GetTagged(list);
                readIconList(list);
            } else {
                record.SkipTag();
            }
            afterTag3 = inner == 3;
        }
    }
}

void CollectionIcons::readIconList(adt::TaggedReader& list) {
    bool begun = false;
    int32_t id = 0;
    adt::MemoryBuffer data;
    while (uint8_t tag = list.NextTag()) {
        switch (tag) {
            case kIconBeginTag:
                list.SkipTag();
                begun = true;
                id = 0;
                data.SetSize(0);
                break;
            case kIconIdTag: {
                const int32_t value = list.GetInt32();
                if (begun) id = value;
                break;
            }
            case kIconDataTag:
                if (begun) list.GetBuffer(data);
                else list.SkipTag();
                break;
            case kIconCommitTag:
                list.SkipTag();
                if (begun) commitIcon(id, data);
                begun = false;
                id = 0;
                data.SetSize(0);
                break;
            default:
                list.SkipTag();
                break;
        }
    }
}

void CollectionIcons::commitIcon(int32_t id, adt::MemoryBuffer& data) {
    if (id < 1 || data.IsEmpty()) return;
    adt::LongString remarks;
    const tools::ImageType type = tools::detectImageType(data.Data(), data.Size(), &remarks);
    if (!remarks.IsEmpty()) {
        adt::StringBuffer line;
        line.Append(remarks).Append(" [ID=").Append(int(id)).Append("]");
        adt::WriteLog(adt::LogWarning, line.c_str());
    }
    if (type != tools::ImageIco) return;
    adt::OwnedPtr<IconItem> item(new IconItem());
    item->id = id;
    item->data = std::move(data);
    data = adt::MemoryBuffer();
    // Another icon of this id may be there: the earlier one keeps answering.
    _icons.InsertNew(std::move(item));
}

void CollectionIcons::visitPending() {
    for (size_t i = _pending.count(); i-- > 0;) {
        const double id = _pending[i];
        core::NodeInfo info;
        const int32_t infoState = core::nodeInfoCache().getNodeInfo(id, info);
        if (infoState == core::CachePending) continue;
        if (infoState != core::CacheReady || info.type != kIconCollectionNodeType) {
            _pending.deleteAt(i);
            continue;
        }
        core::NodeContentCache& contents = core::binContentCache();
        int32_t contentState = contents.runContentState(id);
        adt::MemoryBuffer content;
        if (contentState == core::CacheReady) contentState = contents.getContent(id, content);
        if (contentState == core::CachePending) continue;
        _pending.deleteAt(i);
        if (contentState != core::CacheReady) continue;
        try {
            adt::TaggedBufferReader reader(content);
            readCollection(reader);
        } catch (const adt::Exception& e) {
            // The other collections go on.
            adt::StringBuffer line;
            line.Append("CollectionIcons: collection ").Append(static_cast<long long>(id)).Append(": ");
            adt::AppendLogSafe(line, e.what());
            adt::WriteLog(adt::LogErrorLevel, line.c_str());
        }
    }
}

void CollectionIcons::processPending() {
    if (_pending.isEmpty()) {
        _loaded = true;
        return;
    }
    visitPending();
    // The pass that takes the last id ends the loading too.
    if (_pending.isEmpty()) _loaded = true;
    else core::addZeroDelayTimeout(&CollectionIcons::passOnTimeout, this);
}

void CollectionIcons::dropFirstPending() {
    if (!_pending.isEmpty()) _pending.deleteAt(0);
}

void CollectionIcons::requestComplete(core::RequestCallbackTask* task) {
    IconTaskDetach detach(*this, task);
    const int kind = task->kind;
    try {
        adt::TaggedBufferReader reader(task->result);
        switch (kind) {
            case ChildrenTask:
                _pending.clear();
                readChildren(reader);
                processPending();
                break;
            case CollectionTask:
                readCollection(reader);
                if (const auto drop = themeHooks().dropImageTextures) drop();
                dropFirstPending();
                processPending();
                break;
            default: {
                adt::StringBuffer line;
                line.Append(" CollectionIcons requestComplete : unknown task - ").Append(kind);
                adt::WriteLog(adt::LogDebug, line.c_str());
                break;
            }
        }
    } catch (...) {
        dropFirstPending();
        processPending();
        throw;
    }
}

void CollectionIcons::requestError(core::RequestCallbackTask* task) {
    const int kind = task->kind;
    adt::StringBuffer line;
    line.Append("CollectionIcons: task - ").Append(kind).Append(", error: ");
    adt::AppendLogSafe(line, adt::StringView(task->message.c_str(), task->message.Length()));
    line.Append(", detail: ");
    adt::AppendLogSafe(line, adt::StringView(task->details.c_str(), task->details.Length()));
    adt::WriteLog(adt::LogErrorLevel, line.c_str());
    core::RequestCallback::detachRequest(task);
    if (kind == CollectionTask && !_pending.isEmpty()) {
        dropFirstPending();
        processPending();
    }
}

void CollectionIcons::resetForTesting() {
    detachAllRequests();
    core::removeZeroDelayTimeout(&CollectionIcons::retryLoad, this);
    core::removeZeroDelayTimeout(&CollectionIcons::passOnTimeout, this);
    _pending.clear();
    _icons.RemoveAll();
    _started = false;
    _loaded = false;
}

}  // namespace theme

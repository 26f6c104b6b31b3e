#include "core/node_tasks.h"

#include <cstring>

#include "adt/adt_assert.h"
#include "core/node_types.h"
#include "core/request_codes.h"

namespace core {

namespace {

// A plain image that the draw-info reader gives a marked node.
constexpr int32_t kMarkedNodeImage = 601;

// Small items go straight into the array; larger ones are read through a
// buffer first, so that a size the input cannot hold fails before anything
// that large is allocated.
constexpr uint32_t kDirectReadLimit = 4096;

template <class T>
void readArrayItem(adt::TaggedReader& reader, adt::Array<T>& items) {
    uint32_t size = reader.GetSize();
    uint32_t count = size / uint32_t(sizeof(T));
    uint32_t whole = count * uint32_t(sizeof(T));
    if (whole == size && size <= kDirectReadLimit) {
        items.setCount(count);
        if (count) reader.GetRaw(items.data(), whole);
        return;
    }
    // Bytes beyond the last whole entry are dropped.
    adt::MemoryBuffer data;
    reader.GetBuffer(data);
    items.setCount(count);
    if (count) std::memcpy(items.data(), data.Data(), whole);
}

}  // namespace

// GetNodeInfoTask ------------------------------------------------------------

GetNodeInfoTask::GetNodeInfoTask(RequestCallback* callback, double node, int32_t options)
    : ParamCallbackTask(callback), _options(options) {
    rq = rqGetNodeInfo;
    nodeId = node;
    int32_t sent = options & ~int32_t(4);
    if (sent != 0) {
        adt::TaggedBufferWriter w(_params);
        w.PutInt32(22, sent);
    }
    attachParams();
}

bool GetNodeInfoTask::extractInfo(adt::TaggedReader& reader, NodeInfo& info) {
    for (;;) {
        uint8_t tag = reader.NextTag();
        if (tag == 0) return false;
        if (tag == 1) break;
    }
    info.id = reader.GetDouble();
    info.imageId = info.id == 0 ? 1 : -1;
    info.isSymLink = false;
    info.aclEntrys.clear();
    info.marked = false;
    info.flag52 = false;
    for (;;) {
        uint8_t tag = reader.NextTag();
        switch (tag) {
            case 0:
                return true;
            case 1:
                reader.TagBack();
                return true;
            case 2:
                info.type = reader.GetInt32();
                break;
            case 3:
                info.parentId = reader.GetDouble();
                break;
            case 4:
                reader.GetString(info.name);
                break;
            case 5:
            case 17:
                readArrayItem(reader, info.aclEntrys);
                break;
            case 6:
                info.size = reader.GetInt32();
                break;
            case 7:
                info.symlinkTargetId = reader.GetDouble();
                info.isSymLink = true;
                break;
            case 8:
                info.fontAttributes = reader.GetInt32();
                break;
            case 9:
                info.imageId = reader.GetInt32();
                break;
            case 12:
                reader.GetString(info.description);
                break;
            case 13:
                reader.GetString(info.identifier);
                break;
            case 14:
                reader.GetString(info.extraText);
                break;
            case 15: {
                uint32_t size = reader.GetSize();
                ADT_ASSERT_TEXT(size % sizeof(double) == 0, "tagInfo.tag_size % sizeof(NodeID) == 0");
                readArrayItem(reader, info.linkedIds);
                break;
            }
            case 16:
                info.actionId = reader.GetInt32();
                break;
            case 18:
                info.accessMask = reader.GetInt32();
                break;
            case 27:
                info.value27 = reader.GetInt32();
                break;
            case 46:
                info.createTime = reader.GetDouble();
                break;
            case 47:
                info.modifyTime = reader.GetDouble();
                break;
            case 48:
                info.attrModifyTime = reader.GetDouble();
                break;
            case 49:
                info.accessTime = reader.GetDouble();
                break;
            case 52: {
                bool set = reader.GetByte() != 0;
                info.flag52 = set;
                if (set) info.marked = true;
                break;
            }
            case 54:
                info.modifyUserId = reader.GetDouble();
                break;
            case 56:
                info.flag56 = reader.GetByte() != 0;
                break;
            case 57:
                info.value57 = reader.GetInt32();
                break;
            case 66:
                info.marked = true;
                break;
            case 70:
                info.flag70 = true;
                break;
            default:
                // Unread data is skipped by the next NextTag.
                break;
        }
    }
}

// Draw-info record ------------------------------------------------------------

void readNodeDrawInfo(adt::TaggedReader& reader, NodeDrawInfo& record) {
    adt::MemoryTaggedReader nested;
    bool hasNested = false;
    while (uint8_t tag = reader.NextTag()) {
        switch (tag) {
            case 2:
                record.type = reader.GetInt32();
                break;
            case 4:
                reader.GetString(record.name);
                break;
            case 9: {
                int32_t image = reader.GetInt32();
                if (record.imageId <= 0) record.imageId = image;
                break;
            }
            case 52:
                if (reader.GetByte() != 0) record.imageId = kMarkedNodeImage;
                break;
            case 42:
                reader.GetTagged(nested);
                hasNested = true;
                break;
            default:
                break;
        }
    }
    if (record.imageId <= 0) record.imageId = defaultNodeImage(record.type, record.imageId);
    if (hasNested) {
        while (uint8_t tag = nested.NextTag()) {
            if (tag == 1) {
                nested.GetString(record.nestedName);
                break;
            }
        }
    }
}

// Children, users, modifications ---------------------------------------------------

GetNodeChildrenInfoTask::GetNodeChildrenInfoTask(RequestCallback* callback, double parent)
    : ParamCallbackTask(callback) {
    rq = rqGetNodeChildrenInfo;
    nodeId = parent;
}

GetNodeChildrenInfoTask::GetNodeChildrenInfoTask(RequestCallback* callback, double parent, ForIteration)
    : GetNodeChildrenInfoTask(callback, parent) {
    adt::TaggedBufferWriter w(_params);
    w.PutInt32(22, 1);
    attachParams();
}

GetNodeChildrenInfoTask::GetNodeChildrenInfoTask(RequestCallback* callback, double parent, ForUserConfigurations)
    : GetNodeChildrenInfoTask(callback, parent) {
    adt::TaggedBufferWriter w(_params);
    w.PutTag(6);
    attachParams();
}

GetNodeChildrenInfoTask::GetNodeChildrenInfoTask(RequestCallback* callback, double parent,
                                                 const adt::Array<int32_t>& typeFilter)
    : GetNodeChildrenInfoTask(callback, parent) {
    if (typeFilter.isEmpty()) return;
    adt::TaggedBufferWriter w(_params);
    w.PutRaw(3, typeFilter.data(), typeFilter.count() * uint32_t(sizeof(int32_t)));
    attachParams();
}

GetUserGroupsRequestTask::GetUserGroupsRequestTask(RequestCallback* callback, double user, int32_t kind)
    : ParamCallbackTask(callback) {
    rq = rqGetUserGroups;
    nodeId = user;
    adt::TaggedBufferWriter w(_params);
    w.PutInt32(1, kind);
    attachParams();
}

GetUserHasPasswordRequestTask::GetUserHasPasswordRequestTask(RequestCallback* callback, double user)
    : ParamCallbackTask(callback) {
    rq = rqGetUserGroups;
    nodeId = user;
    adt::TaggedBufferWriter w(_params);
    w.PutInt32(1, kHasPassword);
    attachParams();
}

namespace {

using Mod = NodeModification;

// The server reads the items in this order; each is written only when its
// bit is set.
struct ModificationItem {
    uint32_t bit;
    uint8_t tag;
    void (*write)(adt::TaggedWriter& w, uint8_t tag, const NodeModification& m);
};

void putUtf8(adt::TaggedWriter& w, uint8_t tag, const adt::LongString& text) {
    w.PutRaw(tag, text.c_str(), uint32_t(text.Length()));
}

const ModificationItem kModificationItems[] = {
    {Mod::Identifier, 13, [](adt::TaggedWriter& w, uint8_t t, const Mod& m) { putUtf8(w, t, m.identifier); }},
    {Mod::Parent, 3, [](adt::TaggedWriter& w, uint8_t t, const Mod& m) { w.PutDouble(t, m.parentId); }},
    {Mod::Zero21, 21, [](adt::TaggedWriter& w, uint8_t t, const Mod&) { w.PutInt64(t, 0); }},
    {Mod::Name, 4, [](adt::TaggedWriter& w, uint8_t t, const Mod& m) { putUtf8(w, t, m.name); }},
    {Mod::SymlinkTarget, 7, [](adt::TaggedWriter& w, uint8_t t, const Mod& m) { w.PutDouble(t, m.symlinkTargetId); }},
    {Mod::Image, 9, [](adt::TaggedWriter& w, uint8_t t, const Mod& m) { w.PutInt32(t, m.imageId); }},
    {Mod::Description, 12, [](adt::TaggedWriter& w, uint8_t t, const Mod& m) { putUtf8(w, t, m.description); }},
    {Mod::Action, 16, [](adt::TaggedWriter& w, uint8_t t, const Mod& m) { w.PutInt32(t, m.actionId); }},
    {Mod::FontAttributes, 8, [](adt::TaggedWriter& w, uint8_t t, const Mod& m) { w.PutInt32(t, m.fontAttributes); }},
    {Mod::Empty25, 25, [](adt::TaggedWriter& w, uint8_t t, const Mod&) { w.PutTag(t); }},
    {Mod::Text33, 33,
     [](adt::TaggedWriter& w, uint8_t t, const Mod& m) {
         putUtf8(w, t, m.text33);
         if (!m.ids34.isEmpty()) w.PutRaw(34, m.ids34.data(), m.ids34.count() * uint32_t(sizeof(double)));
     }},
    {Mod::Byte52, 52, [](adt::TaggedWriter& w, uint8_t t, const Mod& m) { w.PutByte(t, m.byte52); }},
    {Mod::Byte82, 82, [](adt::TaggedWriter& w, uint8_t t, const Mod& m) { w.PutByte(t, m.byte82); }},
};

}  // namespace

void writeNodeModification(adt::TaggedWriter& writer, const NodeModification& modification) {
    for (const ModificationItem& item : kModificationItems) {
        if (modification.mask & item.bit) item.write(writer, item.tag, modification);
    }
}

ModifyNodeTask::ModifyNodeTask(RequestCallback* callback, double node, const NodeModification& modification)
    : ParamCallbackTask(callback) {
    rq = rqModifyNode;
    nodeId = node;
    if (modification.mask != 0) {
        adt::TaggedBufferWriter w(_params);
        writeNodeModification(w, modification);
    }
    attachParams();
}

AddUserConf::AddUserConf(RequestCallback* callback, double parent, const adt::LongString& name)
    : ParamCallbackTask(callback) {
    rq = rqAddNode;
    adt::TaggedBufferWriter w(_params);
    w.PutDouble(3, parent);
    w.PutInt32(2, kConfigNodeType);
    w.PutAnsiString(4, name);
    attachParams();
}

// Batched contents ---------------------------------------------------------------

GetMultipleNodeContentsCallbackTask::GetMultipleNodeContentsCallbackTask() : ParamCallbackTask(nullptr) {
    rq = rqGetMultipleNodeContents;
}

void GetMultipleNodeContentsCallbackTask::addPlainEntry(double node) {
    _writer.PutInt32(1, PlainEntry);
    _writer.PutDouble(5, node);
    ++_entries;
}

void GetMultipleNodeContentsCallbackTask::addContentEntry(double node, bool flag) {
    _writer.PutInt32(1, ContentEntry);
    if (flag) _writer.PutTag(2);
    _writer.PutDouble(5, node);
    ++_entries;
}

void GetMultipleNodeContentsCallbackTask::addIfModifiedEntry(double node, bool flag, uint32_t value4,
                                                             uint32_t value3) {
    _writer.PutInt32(1, IfModifiedEntry);
    if (flag) _writer.PutTag(2);
    _writer.PutUInt32(4, value4);
    _writer.PutUInt32(3, value3);
    _writer.PutDouble(5, node);
    ++_entries;
}

void GetMultipleNodeContentsCallbackTask::bindCallback(RequestCallback* callback) {
    ADT_ASSERT(_callback == nullptr);
    if (!callback) return;
    _callback = callback;
    callback->registerRequest(this);
}

bool GetMultipleNodeContentsCallbackTask::start() {
    _writer.Flush();
    attachParams();
    changeState(SENDING);
    return true;
}

}  // namespace core

#include "core/metadata_node.h"

#include <cstring>
#include <exception>

#include "adt/adt_assert.h"
#include "adt/adt_log.h"
#include "core/node_info_cache.h"
#include "core/node_tasks.h"
#include "core/node_types.h"
#include "core/user_ui_settings.h"

namespace core {

namespace {

void logReadError(const char* where, const std::exception& e) {
    adt::StringBuffer line;
    line.Append("MetadataNode::").Append(where).Append(": ").Append(e.what());
    adt::WriteLog(adt::LogErrorLevel, line.c_str());
}

// The first item of a tag in a nested record.
template <class Read>
void firstNestedItem(adt::TaggedReader& reader, uint8_t wanted, Read read) {
    adt::MemoryTaggedReader nested;
    reader.GetTagged(nested);
    while (uint8_t tag = nested.NextTag()) {
        if (tag == wanted) {
            read(nested);
            return;
        }
    }
}

}  // namespace

MetadataNode::MetadataNode(ConnectionSeam* const* connectionRef) : connectionRef(connectionRef) {}

MetadataNode::~MetadataNode() {
    for (MetadataNode* c : *this) delete c;
    clear();
}

void MetadataNode::bump() {
    int n = 0;
    for (MetadataNode* node = this; node && n < kBumpLimit; node = node->parent, ++n) ++node->changeCount;
}

void MetadataNode::readAclItem(adt::TaggedReader& reader, adt::Array<AclEntry>& entries) {
    uint32_t size = reader.GetSize();
    ADT_ASSERT_TEXT(size % sizeof(AclEntry) == 0, "reader.CurrentTagSize() % sizeof(AclEntry) == 0");
    // Read before the array grows: a size the input cannot hold fails here.
    adt::MemoryBuffer data;
    reader.GetBuffer(data);
    entries.setCount(size / sizeof(AclEntry));
    ADT_ASSERT_TEXT(entries.count() * sizeof(AclEntry) == size,
                    "aclEntrys.count()*sizeof(AclEntry) == reader.CurrentTagSize()");
    if (size) std::memcpy(entries.data(), data.Data(), size);
}

void MetadataNode::update(adt::TaggedReader& reader) {
    imageId = id == 0 ? 1 : -1;
    isSymLink = 0;
    aclEntrys.clear();
    value29 = -1;
    marked = 0;
    bool childrenStale = false;
    for (;;) {
        uint8_t tag = reader.NextTag();
        if (tag == 0 || tag == 1) {
            reader.TagBack();
            break;
        }
        switch (tag) {
            case 2:
                type = reader.GetInt32();
                if (imageId == -1) imageId = defaultNodeImage(type, imageId);
                break;
            case 4:
                reader.GetString(name);
                break;
            case 12:
                reader.GetString(description);
                break;
            case 13:
                reader.GetString(identifier);
                break;
            case 5:
                readAclItem(reader, aclEntrys);
                break;
            case 17:
                readAclItem(reader, aclEntrys);
                ownAclEntrys = aclEntrys;
                break;
            case 6:
                size = reader.GetInt32();
                break;
            case 7:
                symlinkTargetId = reader.GetDouble();
                isSymLink = 1;
                break;
            case 8:
                fontAttributes = reader.GetInt32();
                break;
            case 9:
                imageId = reader.GetInt32();
                break;
            case 10:
                childrenStale = true;
                break;
            case 16:
                actionId = reader.GetInt32();
                break;
            case 18:
                accessMask = reader.GetInt32();
                break;
            case 19:
                flag19 = reader.GetByte() != 0;
                break;
            case 20:
                flag20 = reader.GetByte() != 0;
                break;
            case 28:
                firstNestedItem(reader, 2, [&](adt::TaggedReader& r) { value28 = r.GetInt32(); });
                break;
            case 29:
                value29 = reader.GetDouble();
                break;
            case 42:
                firstNestedItem(reader, 1, [&](adt::TaggedReader& r) { r.GetString(nestedName); });
                break;
            case 46:
                createTime = reader.GetDouble();
                break;
            case 47:
                modifyTime = reader.GetDouble();
                break;
            case 48:
                attrModifyTime = reader.GetDouble();
                break;
            case 49:
                accessTime = reader.GetDouble();
                break;
            case 52:
                flag52 = reader.GetByte() != 0;
                marked = marked || flag52;
                break;
            case 53:
                value53 = uint64_t(reader.GetInt64());
                break;
            case 54:
                modifyUserId = reader.GetDouble();
                break;
            case 56:
                flag56 = reader.GetByte() != 0;
                break;
            case 57:
                value57 = reader.GetInt32();
                break;
            case 64:
                readAclItem(reader, childrenAclEntrys);
                break;
            case 65:
                flag65 = reader.GetByte() != 0;
                break;
            case 66:
                marked = 1;
                break;
            case 70:
                flag70 = 1;
                break;
            default:
                break;
        }
    }
    if (childrenStale) flags &= ~childrenValid;
    else flags |= childrenValid;
    setExpanded(isExpanded());
    flags &= ~expandPending;
    bump();
}

void MetadataNode::updateFromInfo(adt::TaggedReader& reader) {
    for (;;) {
        uint8_t tag = reader.NextTag();
        if (tag == 0) return;
        if (tag == 1) break;
    }
    reader.SkipTag();
    update(reader);
}

void MetadataNode::updateChildren(adt::TaggedReader& reader) {
    for (MetadataNode* c : *this) c->flags |= staleChild;
    int64_t p = -1;
    MetadataNode* last = nullptr;
    while (reader.NextTag() != 0) {
        double childId = reader.GetDouble();
        ++p;
        // The children placed by this reply come first; a later search among
        // them finds an id the reply lists twice, which is updated in place.
        int64_t found = -1;
        for (uint32_t i = uint32_t(p); i < count() && found < 0; ++i) {
            if ((*this)[i]->id == childId) found = i;
        }
        for (uint32_t i = 0; i < uint32_t(p) && found < 0; ++i) {
            if ((*this)[i]->id == childId) found = i;
        }
        MetadataNode* node;
        if (found >= 0) {
            node = (*this)[size_t(found)];
            node->captionCache = adt::LongString();
            node->flags &= ~staleChild;
            if (found < p) {
                --p;
            } else if (found != p) {
                moveItem(size_t(p), size_t(found));
            }
        } else {
            node = new MetadataNode(connectionRef);
            node->parent = this;
            insert(size_t(p), node);
            node->loopImageId = loopImageId;
            node->typeFilter = typeFilter;
            node->id = childId;
        }
        last = node;
        node->update(reader);
    }
    if (last) last->flags |= lastChild;
    for (size_t i = count(); i-- > 0;) {
        MetadataNode* c = (*this)[i];
        if (c->flags & staleChild) {
            deleteAt(i);
            delete c;
        } else if ((flags & expanded) && (c->flags & (expanded | expandPending)) &&
                   !(c->flags & childrenRequested)) {
            c->flags &= ~childrenValid;
            c->requestChildren();
        }
    }
    if (flags & expandPending) {
        flags &= ~expandPending;
        if (count() > 0) flags |= expanded;
    }
    flags &= ~childrenRequested;
    flags |= childrenValid;
    bump();
}

void MetadataNode::requestInfo() {
    if (flags & infoRequested) return;
    if (connected()) {
        auto* task = new GetNodeInfoTask(this, id, kInfoOptions);
        task->kind = InfoRequest;
        (*connectionRef)->submitTask(task);
    }
    flags |= infoRequested;
}

void MetadataNode::requestChildren() {
    if (flags & (childrenValid | childrenRequested)) return;
    if (connected()) {
        auto* task = typeFilter.isEmpty() ? new GetNodeChildrenInfoTask(this, id)
                                          : new GetNodeChildrenInfoTask(this, id, typeFilter);
        task->kind = ChildrenRequest;
        (*connectionRef)->submitTask(task);
    }
    flags |= childrenRequested | infoRequested;
}

void MetadataNode::refreshChildren() {
    if (flags & childrenRequested) return;
    flags &= ~childrenValid;
    requestChildren();
}

bool MetadataNode::linksToAncestor() const {
    for (const MetadataNode* a = parent; a; a = a->parent) {
        if (a->id == id) return true;
    }
    return false;
}

void MetadataNode::setExpanded(bool expand) {
    if (!expand && !parent) return;
    if (isSymLink && parent && linksToAncestor()) return;
    bool current = isExpanded();
    if (current == expand && (flags & childrenValid)) return;
    if (expand) requestChildren();
    if (flags & (childrenRequested | infoRequested)) {
        if (expand) flags |= expandPending;
        else flags &= ~(expanded | expandPending);
        return;
    }
    flags &= ~expandPending;
    if (expand && count() > 0) flags |= expanded;
    else flags &= ~expanded;
    bump();
}

bool MetadataNode::isExpanded() const {
    return (flags & (expanded | expandPending)) != 0 || parent == nullptr;
}

bool MetadataNode::canExpand() const {
    if (type == NODE_USER && userUiSettings.accessLevel != 1) return false;
    if ((flags & childrenValid) && count() == 0) return false;
    return true;
}

const adt::LongString& MetadataNode::caption() {
    if (!captionCache.IsEmpty()) return captionCache;
    if (nestedName.IsEmpty()) {
        captionCache = name;
    } else {
        adt::StringBuffer text;
        text.Append(name).Append(" (").Append(nestedName).Append(')');
        captionCache = text;
    }
    return captionCache;
}

void MetadataNode::collectVisible(adt::Array<MetadataNode*>& list, int32_t parentDepth) {
    depth = parentDepth + 1;
    list.add(this);
    if (!isExpanded()) return;
    for (MetadataNode* c : *this) c->collectVisible(list, depth);
}

void MetadataNode::requestComplete(RequestCallbackTask* task) {
    try {
        adt::TaggedBufferReader reader(task->result.Data(), task->result.Size());
        if (task->kind == InfoRequest || task->kind == ChildrenRequest) {
            if (task->kind == InfoRequest) updateFromInfo(reader);
            else updateChildren(reader);
            reader.Reset(task->result.Data(), task->result.Size());
            nodeInfoCache().absorb(reader);
        }
    } catch (const std::exception& e) {
        // What was read stays applied; the node no longer waits for it.
        logReadError("requestComplete", e);
    }
    detachRequest(task);
}

void MetadataNode::detachRequest(RequestCallbackTask* task) {
    RequestCallback::detachRequest(task);
    if (requestCount() == 0) flags &= ~(childrenRequested | infoRequested);
}

}  // namespace core

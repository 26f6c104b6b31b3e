// The client's live copy of one node of the server's metadata tree and of
// the part of its subtree loaded so far. A tree view owns one root and lets
// it grow: a node asks for its own description and its children, applies
// the replies (it is the receiver of its own requests), and keeps what the
// view needs to draw it: expanded state, pending requests, last-child
// marks, depth and a change counter that every change raises up the tree.
//
// The node is itself the array of its children, in the server's order, and
// owns them: destroying a node destroys its loaded subtree.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "core/connection_seam.h"
#include "core/node_info.h"
#include "core/request_task.h"

namespace core {

class MetadataNode : public RequestCallback, public adt::Array<MetadataNode*> {
public:
    // Bits of flags.
    enum Flags : uint32_t {
        childrenValid = 0x1,
        childrenRequested = 0x2,
        infoRequested = 0x4,
        expanded = 0x8,
        expandPending = 0x10,
        staleChild = 0x40000000,
        lastChild = 0x80000000,
    };
    // Task kinds of the node's requests.
    enum RequestKind : int { InfoRequest = 1, ChildrenRequest = 2 };
    // Options of the node's description requests.
    static constexpr int32_t kInfoOptions = 72;
    // How many nodes, the node itself included, one change raises.
    static constexpr int kBumpLimit = 127;

    // connectionRef holds the connection the node sends to, read at every
    // send; children inherit it.
    explicit MetadataNode(ConnectionSeam* const* connectionRef = connectionSeamSlot());
    ~MetadataNode() override;

    // Applies one description; the reader stands just before its items and
    // is left before the next item 1 (or at the end).
    void update(adt::TaggedReader& reader);
    // Skips to the first item 1 and its id, then update.
    void updateFromInfo(adt::TaggedReader& reader);
    // Applies a children list: known children are kept and reordered, new
    // ones made, missing ones destroyed.
    void updateChildren(adt::TaggedReader& reader);

    void requestInfo();
    void requestChildren();
    void refreshChildren();
    void setExpanded(bool expand);
    bool isExpanded() const;
    bool canExpand() const;
    // The name, or "name (nested name)"; computed once and kept.
    const adt::LongString& caption();
    // The rows of a tree view: this node at parentDepth + 1 and, while
    // expanded, its children below it.
    void collectVisible(adt::Array<MetadataNode*>& list, int32_t parentDepth);

    void requestComplete(RequestCallbackTask* task) override;
    // Once no request of the node is left, nothing is pending any more:
    // after a failed or unreadable reply the node may ask again.
    void detachRequest(RequestCallbackTask* task) override;

    bool hasFlag(uint32_t flag) const { return (flags & flag) != 0; }
    int32_t childCount() const { return int32_t(count()); }
    MetadataNode* child(int32_t index) { return (*this)[size_t(index)]; }

    double id = 0;
    int32_t imageId = 0;
    int32_t loopImageId = 0;  // drawn over a link to an ancestor (10 when below 1)
    adt::LongString name;
    adt::LongString nestedName;
    int32_t type = 0;
    int32_t viewFont = -1;  // the tree view's cache
    int32_t viewColor = 0;  // the tree view's cache
    int32_t fontAttributes = 0;
    double createTime = 0;
    double modifyTime = 0;
    double attrModifyTime = 0;
    double accessTime = 0;
    adt::LongString description;
    adt::LongString identifier;
    int32_t size = 0;
    uint8_t isSymLink = 0;
    double symlinkTargetId = 0;
    uint8_t flag19 = 0;
    uint8_t flag52 = 0;
    uint64_t value53 = 0;
    double modifyUserId = 0;
    uint8_t marked = 0;
    uint8_t flag70 = 0;
    adt::Array<AclEntry> aclEntrys;
    adt::Array<AclEntry> ownAclEntrys;
    uint8_t flag20 = 0;
    int32_t accessMask = 0;
    int32_t value57 = 0;
    uint8_t flag56 = 0;
    double value29 = 0;
    int32_t value28 = 0;
    adt::Array<AclEntry> childrenAclEntrys;
    uint8_t flag65 = 1;
    adt::Array<int32_t> typeFilter;  // empty: every type
    uint32_t flags = 0;
    int32_t changeCount = 0;
    int32_t viewStamp = 0;  // the tree view's path-search generation
    MetadataNode* parent = nullptr;
    int32_t actionId = 0;
    adt::LongString captionCache;
    int32_t depth = 0;
    ConnectionSeam* const* connectionRef;

private:
    void bump();
    bool connected() const { return connectionExistsIn(connectionRef); }
    bool linksToAncestor() const;
    void readAclItem(adt::TaggedReader& reader, adt::Array<AclEntry>& entries);
};

}  // namespace core

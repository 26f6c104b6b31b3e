// The request tasks through which the client asks the server about metadata
// nodes and users, changes a node and creates a user's configuration node,
// and the two readers that turn replies into client records: node
// descriptions and the draw-info record.
//
// Each task writes its parameters when it is constructed; the connection's
// task list sends it once it is submitted.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "core/node_info.h"
#include "core/param_task.h"

namespace core {

// The description of one node (code 1).
class GetNodeInfoTask : public ParamCallbackTask {
public:
    // Bit value 4 of the options is the client's own flag: it stays in
    // options() but is not sent. Item 22 carries the rest when not 0.
    GetNodeInfoTask(RequestCallback* callback, double node, int32_t options);

    int32_t options() const { return _options; }

    // Reads one description record: the items from the next item 1 up to
    // item 0 or the following item 1, which is left for the next call.
    // False when the stream ends before a record starts. Damaged items raise
    // the reader's errors; fields read before them keep their new values.
    static bool extractInfo(adt::TaggedReader& reader, NodeInfo& info);

private:
    int32_t _options;
};

// Reads a draw-info reply to its end into the record: type, icon, name and
// the nested name; the type's default icon when no positive icon came, and
// the record's own value when the type is unknown too.
void readNodeDrawInfo(adt::TaggedReader& reader, NodeDrawInfo& record);

// The children of a node (code 5); the reply is a run of descriptions.
class GetNodeChildrenInfoTask : public ParamCallbackTask {
public:
    // The plain form: no parameters.
    GetNodeChildrenInfoTask(RequestCallback* callback, double parent);
    // The scripts' child iteration: item 22 = 1.
    struct ForIteration {};
    GetNodeChildrenInfoTask(RequestCallback* callback, double parent, ForIteration);
    // The user's configuration nodes: item 6 without data.
    struct ForUserConfigurations {};
    GetNodeChildrenInfoTask(RequestCallback* callback, double parent, ForUserConfigurations);
    // Only children of these types: item 3 with the codes back to back (no
    // parameters when the list is empty).
    GetNodeChildrenInfoTask(RequestCallback* callback, double parent, const adt::Array<int32_t>& typeFilter);
};

// A user's roles or groups (code 103).
class GetUserGroupsRequestTask : public ParamCallbackTask {
public:
    enum Kind : int32_t { Roles = 1, EffectiveRoles = 2, Groups = 4 };
    GetUserGroupsRequestTask(RequestCallback* callback, double user, int32_t kind);
};

// Whether a user has a password (code 103, kind 8).
class GetUserHasPasswordRequestTask : public ParamCallbackTask {
public:
    static constexpr int32_t kHasPassword = 8;
    GetUserHasPasswordRequestTask(RequestCallback* callback, double user);
};

// The changes to make to a node: a mask of what changed and the new values.
struct NodeModification {
    enum Bits : uint32_t {
        Name = 0x0001,             // item 4
        Identifier = 0x0002,       // item 13
        Parent = 0x0004,           // item 3: moves the node
        SymlinkTarget = 0x0008,    // item 7
        Image = 0x0010,            // item 9
        Action = 0x0020,           // item 16
        FontAttributes = 0x0040,   // item 8
        Zero21 = 0x0080,           // item 21: eight zero bytes
        Empty25 = 0x0100,          // item 25: no data
        Text33 = 0x0200,           // item 33, then item 34 with ids34
        Description = 0x0400,      // item 12
        Byte52 = 0x0800,           // item 52
        Byte82 = 0x1000,           // item 82
    };
    uint32_t mask = 0;
    adt::LongString name;
    adt::LongString identifier;
    double parentId = 0;
    double symlinkTargetId = 0;
    int32_t imageId = 0;
    int32_t actionId = 0;
    int32_t fontAttributes = 0;
    adt::LongString text33;
    adt::Array<double> ids34;
    adt::LongString description;
    uint8_t byte52 = 0;
    uint8_t byte82 = 0;
};

// Writes the items of a modification in the server's order (13, 3, 21, 4,
// 7, 9, 12, 16, 8, 25, 33, 34, 52, 82); texts as their UTF-8 bytes.
void writeNodeModification(adt::TaggedWriter& writer, const NodeModification& modification);

// Changes a node (code 4); a mask of 0 sends no parameters.
class ModifyNodeTask : public ParamCallbackTask {
public:
    ModifyNodeTask(RequestCallback* callback, double node, const NodeModification& modification);
};

// Creates a configuration node (type 16) under a user's node (code 2); the
// reply's first item is the new node's id.
class AddUserConf : public ParamCallbackTask {
public:
    static constexpr int32_t kConfigNodeType = 16;
    AddUserConf(RequestCallback* callback, double parent, const adt::LongString& name);
};

// The batched content request (code 554): entries are appended until the
// task is sent; the content cache binds its receiver before sending.
class GetMultipleNodeContentsCallbackTask : public ParamCallbackTask {
public:
    enum EntryKind : int32_t { ContentEntry = 1, IfModifiedEntry = 2, PlainEntry = 4 };

    GetMultipleNodeContentsCallbackTask();

    // A node description: item 1 = 4, item 5 = the id.
    void addPlainEntry(double node);
    // The whole content: item 1 = 1, item 2 when flagged, item 5.
    void addContentEntry(double node, bool flag);
    // The content when it differs: item 1 = 2, item 2 when flagged, item 4,
    // item 3, item 5.
    void addIfModifiedEntry(double node, bool flag, uint32_t value4, uint32_t value3);

    // Makes callback the receiver (the task must have none).
    void bindCallback(RequestCallback* callback);
    int entryCount() const { return _entries; }

    // Points the parameter block at the entries and queues the request.
    bool start() override;

private:
    adt::TaggedBufferWriter _writer{_params};
    int _entries = 0;
};

}  // namespace core

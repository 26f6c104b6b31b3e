// A folder of settings blobs by node id, the form in which a tool keeps
// per-node settings inside one topic of a named user configuration. Its
// serialised form is pairs of items: 1 (the node id, 8 bytes) and 202 (the
// node's blob, or its sub-folder's serialised form).
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_tagged.h"

namespace core {

// Blobs by node id; node ids compare with floating-point equality.
class ConfFolder {
public:
    // The most nodes a folder writes; nodes beyond it (the oldest, at the
    // back) stay in memory but are not stored.
    static constexpr int32_t kMaxNodes = 128;

    // One node: its blob and, when a tool nests folders, its sub-folder.
    struct ConfNode {
        double id = 0;
        adt::MemoryBuffer data;
        adt::UniquePtr<ConfFolder> folder;
    };

    explicit ConfFolder(int32_t maxNodes = kMaxNodes) : _maxNodes(maxNodes) {}
    ConfFolder(const ConfFolder& other);
    ConfFolder& operator=(const ConfFolder&) = delete;
    ~ConfFolder();

    // The node's index, searching from the last node backwards; -1 when
    // absent.
    int32_t indexOf(double id) const;
    // A copy of the node's blob; out is cleared when there is no such node.
    void get(double id, adt::MemoryBuffer& out) const;
    // Replaces the node's blob; a new node goes to the front.
    void set(double id, const adt::MemoryBuffer& data);

    int32_t count() const { return int32_t(_nodes.count()); }
    ConfNode& nodeAt(int32_t index) { return *_nodes[size_t(index)]; }
    const ConfNode& nodeAt(int32_t index) const { return *_nodes[size_t(index)]; }
    int32_t maxNodes() const { return _maxNodes; }
    bool isEmpty() const { return _nodes.isEmpty(); }

    // Appends the serialised form (at most maxNodes nodes, in order).
    void write(adt::TaggedWriter& writer) const;
    void serialise(adt::MemoryBuffer& out) const;
    // Reads a serialised form into the folder: every blob is cleared first
    // (nodes stay), then each pair fills its node (found from the back, or
    // appended). A damaged form raises the reader's error and leaves the
    // folder as it was.
    void load(const void* data, uint32_t size);
    // Clears the blobs of every node, sub-folders included.
    void clearData();

private:
    void readPairs(adt::TaggedReader& reader);
    void swap(ConfFolder& other);

    adt::Array<ConfNode*> _nodes;  // owned
    int32_t _maxNodes;
};

}  // namespace core

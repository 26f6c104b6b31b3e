#include "core/conf_folder.h"

#include <utility>

namespace core {

namespace {

constexpr uint8_t kNodeIdItem = 1;
constexpr uint8_t kNodeDataItem = 202;

}  // namespace

ConfFolder::ConfFolder(const ConfFolder& other) : _maxNodes(other._maxNodes) {
    try {
        for (const ConfNode* node : other._nodes) {
            auto* copy = new ConfNode;
            _nodes.add(copy);
            copy->id = node->id;
            copy->data = node->data;
            if (node->folder) copy->folder = new ConfFolder(*node->folder);
        }
    } catch (...) {
        for (ConfNode* node : _nodes) delete node;
        throw;
    }
}

ConfFolder::~ConfFolder() {
    for (ConfNode* node : _nodes) delete node;
}

int32_t ConfFolder::indexOf(double id) const {
    for (size_t i = _nodes.count(); i-- > 0;) {
        if (_nodes[i]->id == id) return int32_t(i);
    }
    return -1;
}

void ConfFolder::get(double id, adt::MemoryBuffer& out) const {
    int32_t index = indexOf(id);
    if (index < 0) {
        out.Clear();
        return;
    }
    out = nodeAt(index).data;
}

void ConfFolder::set(double id, const adt::MemoryBuffer& data) {
    int32_t index = indexOf(id);
    if (index < 0) {
        auto* node = new ConfNode;
        node->id = id;
        try {
            _nodes.insert(0, node);
        } catch (...) {
            delete node;
            throw;
        }
        index = 0;
    }
    nodeAt(index).data = data;
}

void ConfFolder::write(adt::TaggedWriter& writer) const {
    int32_t written = 0;
    for (const ConfNode* node : _nodes) {
        if (written++ >= _maxNodes) break;
        writer.PutDouble(kNodeIdItem, node->id);
        if (node->folder) {
            adt::MemoryBuffer nested;
            node->folder->serialise(nested);
            writer.PutBuffer(kNodeDataItem, nested);
        } else {
            writer.PutBuffer(kNodeDataItem, node->data);
        }
    }
}

void ConfFolder::serialise(adt::MemoryBuffer& out) const {
    out.Clear();
    adt::TaggedBufferWriter writer(out);
    write(writer);
}

void ConfFolder::clearData() {
    for (ConfNode* node : _nodes) {
        node->data.Clear();
        if (node->folder) node->folder->clearData();
    }
}

void ConfFolder::load(const void* data, uint32_t size) {
    // Read into a copy: a pair that breaks off half-way must not leave some
    // blobs cleared and others replaced.
    ConfFolder scratch(*this);
    scratch.clearData();
    adt::TaggedBufferReader reader(data, size);
    scratch.readPairs(reader);
    swap(scratch);
}

void ConfFolder::readPairs(adt::TaggedReader& reader) {
    while (uint8_t tag = reader.NextTag()) {
        if (tag != kNodeIdItem) adt::TaggedReader::RaiseInvalidTag(kNodeIdItem, tag);
        double id = reader.GetDouble();
        uint8_t dataTag = reader.NextTag();
        if (dataTag != kNodeDataItem) adt::TaggedReader::RaiseInvalidTag(kNodeDataItem, dataTag);
        int32_t index = indexOf(id);
        if (index < 0) {
            auto* node = new ConfNode;
            node->id = id;
            try {
                _nodes.add(node);
            } catch (...) {
                delete node;
                throw;
            }
            index = count() - 1;
        }
        ConfNode& node = nodeAt(index);
        reader.GetBuffer(node.data);
        if (node.folder) node.folder->load(node.data.Data(), node.data.Size());
    }
}

void ConfFolder::swap(ConfFolder& other) {
    std::swap(_nodes, other._nodes);
    std::swap(_maxNodes, other._maxNodes);
}

}  // namespace core

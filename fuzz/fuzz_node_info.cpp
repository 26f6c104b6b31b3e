// Node descriptions and children lists from arbitrary bytes: the reader
// every cache uses, and a metadata node applying a description and a
// children list. Damage may only end in the library's exceptions.
#include <cstdint>
#include <exception>

#include "adt/adt_log.h"
#include "adt/adt_tagged.h"
#include "core/metadata_node.h"
#include "core/node_info_cache.h"
#include "core/node_tasks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    adt::SetLogBasePath("/proc/orvo-fuzz/log");  // lines are dropped
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    uint32_t n = uint32_t(size);
    try {
        adt::TaggedBufferReader reader(data, n);
        core::NodeInfo info;
        for (int records = 0; records < 100000 && core::GetNodeInfoTask::extractInfo(reader, info); ++records) {
        }
    } catch (const std::exception&) {
    }
    try {
        core::NodeInfoCache cache;
        adt::TaggedBufferReader reader(data, n);
        cache.absorb(reader);
    } catch (const std::exception&) {
    }
    core::MetadataNode root(nullptr);
    try {
        adt::TaggedBufferReader reader(data, n);
        root.updateFromInfo(reader);
    } catch (const std::exception&) {
    }
    try {
        adt::TaggedBufferReader reader(data, n);
        root.updateChildren(reader);
        adt::Array<core::MetadataNode*> rows;
        root.collectVisible(rows, -1);
        for (core::MetadataNode* row : rows) row->caption();
    } catch (const std::exception&) {
    }
    return 0;
}

// The batched content reply (code 554) from arbitrary bytes, read piece by
// piece by the content caches: the input is cut into pieces at its 0xFE
// bytes. Without a content folder nothing is written to disk.
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "adt/adt_log.h"
#include "core/node_content_cache.h"
#include "core/node_info_cache.h"
#include "core/node_tasks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    adt::SetLogBasePath("/proc/orvo-fuzz/log");
    setenv("XDG_CACHE_HOME", "/proc/orvo-fuzz", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    core::NodeContentCache::resetAllForTesting();
    core::nodeInfoCache().clear();
    core::GetMultipleNodeContentsCallbackTask batch;
    core::NodeContentCache& run = core::runContentCache();
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && data[i] != 0xFE) continue;
        try {
            run.requestChunk(&batch, data + start, uint32_t(i - start));
        } catch (const std::exception&) {
        }
        start = i + 1;
    }
    adt::MemoryBuffer out;
    core::runContentCache().getContent(1, out);
    return 0;
}

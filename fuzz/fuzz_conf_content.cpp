// The content stream of a named configuration from arbitrary bytes, read
// into a cache that already holds a plain topic and a folder topic.
#include <cstdint>
#include <cstring>
#include <exception>

#include "core/conf_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    core::ConfCache cache(1);
    adt::MemoryBuffer plain;
    plain.Assign("keep", 4);
    cache.put(0, adt::LongString("plain"), plain);
    core::ConfFolder* folder = cache.folder(5, adt::LongString("Params"));
    folder->set(3, plain);
    bool read = true;
    try {
        cache.load(data, uint32_t(size));
    } catch (const std::exception&) {
        read = false;
    }
    adt::MemoryBuffer out;
    if (!read) {
        // A damaged stream leaves the cache as it was.
        cache.get(0, adt::LongString("plain"), out);
        if (out.Size() != 4 || std::memcmp(out.Data(), "keep", 4) != 0) __builtin_trap();
        if (cache.topicCount() != 2) __builtin_trap();
        return 0;
    }
    // Whatever was read can be written and read again.
    bool changed = false;
    cache.writeContent(out, changed);
    core::ConfCache again(2);
    try {
        again.load(out.Data(), out.Size());
    } catch (const std::exception&) {
        __builtin_trap();
    }
    return 0;
}

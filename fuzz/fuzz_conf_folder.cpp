// The serialised form of a configuration folder from arbitrary bytes.
#include <cstdint>
#include <exception>

#include "core/conf_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    core::ConfFolder folder;
    adt::MemoryBuffer keep;
    keep.Assign("keep", 4);
    folder.set(1, keep);
    // A node with a sub-folder, so that nested forms are read too.
    folder.set(2, adt::MemoryBuffer());
    folder.nodeAt(folder.indexOf(2)).folder = new core::ConfFolder();
    try {
        folder.load(data, uint32_t(size));
    } catch (const std::exception&) {
        adt::MemoryBuffer out;
        folder.get(1, out);
        if (out != keep || folder.count() != 2) __builtin_trap();
        return 0;
    }
    // What a folder writes reads back, into an empty folder, as the same
    // bytes.
    adt::MemoryBuffer first, second;
    folder.serialise(first);
    core::ConfFolder fresh;
    try {
        fresh.load(first.Data(), first.Size());
    } catch (const std::exception&) {
        __builtin_trap();
    }
    fresh.serialise(second);
    if (first != second) __builtin_trap();
    return 0;
}

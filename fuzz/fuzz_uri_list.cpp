// text/uri-list from another program, as arbitrary bytes: every path taken
// fits on one line of a file list, and the paths written as a uri-list
// read back unchanged.
#include <cstdint>
#include <cstring>

#include "core/uri_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    adt::Array<adt::LongString> paths;
    core::uriListToPaths(reinterpret_cast<const char*>(data), uint32_t(size), paths);
    for (const adt::LongString& p : paths) {
        const size_t n = size_t(p.Length());
        if (n == 0 || std::memchr(p.c_str(), '\n', n) || std::memchr(p.c_str(), 0, n)) __builtin_trap();
    }
    adt::StringBuffer list;
    core::pathsToUriList(paths, list);
    adt::Array<adt::LongString> again;
    core::uriListToPaths(list.c_str(), uint32_t(list.Length()), again);
    if (again.count() != paths.count()) __builtin_trap();
    for (uint32_t i = 0; i < again.count(); ++i)
        if (!(again[i] == paths[i])) __builtin_trap();
    return 0;
}

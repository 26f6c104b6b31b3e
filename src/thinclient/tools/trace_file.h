// One file of the local cache that the user may edit and the client keeps
// watching: where it lies, how it looked the last time it was examined,
// and whether an external program had it open then. Traces are kept by
// TraceManager (trace_manager.h) under their key.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"

namespace message {

class TraceFile : public adt::RcObject {
public:
    TraceFile(const adt::LongString& key, const adt::LongString& path) : _key(key), _path(path) {}

    const adt::LongString& key() const { return _key; }
    const adt::LongString& path() const { return _path; }

    // Hands the file to the desktop with a verb ("open", "print" ...) and
    // returns adt::ShellExecuteVerb's answer (above 32: started). The file
    // counts as taken up again: busy-since is cleared.
    int openWith(const char* verb);

    // As found the last time the file was examined.
    int64_t lastWriteTime = 0;  // nanoseconds since 1970
    uint64_t size = 0;
    // Tick count (ms) when an external program let the file go; 0 not set.
    uint64_t busySince = 0;
    bool wasInUse = false;

private:
    adt::LongString _key;
    adt::LongString _path;
};

// The trace table's key rules: the key text, hashed byte by byte (each
// byte XOR the hash rotated left by 3 bits), compared byte for byte.
struct TraceFileTraits {
    using ItemType = adt::SharedPtr<TraceFile>;
    using KeyType = adt::LongString;
    static uint32_t Hash(const KeyType& key);
    static const KeyType& GetKey(const ItemType& item) { return item->key(); }
    static bool Equal(const KeyType& a, const KeyType& b) { return a == b; }
};

}  // namespace message

#include "tools/trace_file.h"

#include "adt/adt_file.h"

namespace message {

int TraceFile::openWith(const char* verb) {
    busySince = 0;
    return adt::ShellExecuteVerb(_path.c_str(), verb);
}

uint32_t TraceFileTraits::Hash(const KeyType& key) {
    uint32_t hash = 0;
    for (int i = 0; i < key.Length(); ++i) {
        hash = static_cast<uint8_t>(key[i]) ^ ((hash << 3) | (hash >> 29));
    }
    return hash;
}

}  // namespace message

// The client's records of a metadata node: its full description as the
// server sends it (read by one reader for every user), the few values the
// draw-info cache keeps, and the hashing every id-keyed cache shares.
#pragma once

#include <cstdint>
#include <cstring>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace core {

// One access-control entry as it comes on the wire; its layout belongs to
// the readers that interpret it, the node only carries it.
struct AclEntry {
    uint8_t bytes[16];
};
static_assert(sizeof(AclEntry) == 16);

// The description of one metadata node (request code 1 and the lists that
// carry descriptions).
struct NodeInfo {
    double id = 0;
    int32_t type = 0;
    adt::LongString name;
    double parentId = 0;
    int32_t imageId = 0;
    int32_t fontAttributes = 0;  // colour in the low 24 bits, style in the high 8
    double createTime = 0;
    double modifyTime = 0;
    double attrModifyTime = 0;
    double accessTime = 0;
    double modifyUserId = 0;
    adt::LongString description;
    adt::LongString identifier;
    bool isSymLink = false;
    double symlinkTargetId = 0;
    adt::LongString extraText;
    adt::Array<double> linkedIds;
    int32_t size = 0;
    int32_t actionId = 0;
    int32_t accessMask = 0;
    adt::Array<AclEntry> aclEntrys;
    int32_t value27 = 0;
    bool flag56 = false;
    int32_t value57 = 0;
    bool marked = false;
    bool flag52 = false;
    bool flag70 = false;

    // Every number and flag 0, every text and array empty.
    void clear() { *this = NodeInfo(); }
};

// What grids and reports draw for a node id: its type, icon and names.
struct NodeDrawInfo {
    double id = 0;
    int32_t type = 0;
    int32_t imageId = -1;
    adt::LongString name;
    adt::LongString nestedName;
};

// The hash of a node id in every id-keyed cache: the low 32 bits of the
// id's bit pattern XOR the high 32 bits. -0.0 hashes as +0.0, since the
// caches compare ids numerically and the two are one id.
inline uint32_t nodeIdBitsHash(double id) {
    if (id == 0) id = 0;  // folds -0.0 into +0.0
    uint64_t bits;
    std::memcpy(&bits, &id, sizeof bits);
    return uint32_t(bits) ^ uint32_t(bits >> 32);
}

}  // namespace core

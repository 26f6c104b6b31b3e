// Two small settings records that the scheme side stores as tagged items.
// Every field is always written, in table order; reading starts from the
// defaults, skips items of other tags and refuses an item of a field whose
// size differs (the tagged reader's size error). Numbers are little-endian.
// What the fields mean is the scheme side's business.
#pragma once

#include <cstdint>

#include "adt/adt_tagged.h"

namespace tools {

// A flag, four 32-bit values and a byte.
struct FourValueSettings {
    bool flag = false;     // tag 1, 1 byte (read as "not 0")
    int32_t first = 0;     // tag 2
    int32_t second = 0;    // tag 3
    int32_t third = 0;     // tag 4
    int32_t fourth = 0;    // tag 5
    uint8_t byteValue = 0; // tag 6

    static FourValueSettings read(const void* data, uint32_t size);
    void write(adt::TaggedWriter& writer) const;
};

// A value, a size byte and a flag.
struct ValueSizeFlagSettings {
    int32_t value = 0;     // tag 1
    uint8_t size = 16;     // tag 3
    bool flag = false;     // tag 4, 1 byte (read as "not 0")

    static ValueSizeFlagSettings read(const void* data, uint32_t size);
    void write(adt::TaggedWriter& writer) const;
};

}  // namespace tools

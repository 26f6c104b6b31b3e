// Argon2 (RFC 9106, version 0x13) over BLAKE2b.
#pragma once

#include <cstdint>

#include "putty/support.h"

namespace crypto {

enum argon2_flavour : uint32_t {
    ARGON2_D = 0,
    ARGON2_I = 1,
    ARGON2_ID = 2,
};

// Appends taglen bytes of tag to out. Parallelism must be at least 1 and
// memory at least 4 * parallelism KiB (both assertions).
void argon2_derive(uint32_t flavour, uint32_t mem_kib, uint32_t passes, uint32_t parallel, uint32_t taglen,
                   strbuf* out, byte_span password, byte_span salt, byte_span secret, byte_span assoc);

}  // namespace crypto

// BLAKE2b (RFC 7693), unkeyed, with an output length of 1 to 64 bytes.
#pragma once

#include "putty/hash.h"

namespace crypto {

// Makes 64-byte objects.
extern const hash_alg ssh_blake2b;

// An object with the given output length; it must be reset before the first
// write.
hash_object* blake2b_new_with_length(unsigned hashlen);

}  // namespace crypto

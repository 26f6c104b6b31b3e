// The hash-based random generator behind random_get_bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "putty/hash.h"

namespace crypto {

struct prng_state {
    const hash_alg* hash;    // output up to 114 bytes
    hash_object* generator;  // has absorbed the current key; null while re-keying
    uint32_t counter[4];     // 128-bit block counter, least significant word first
    hash_object* keymaker;   // gathers the next key between the two re-key steps
    uint64_t last_reseed_ms;
    uint32_t reseed_mark;
};

// A generator with no key yet: seed it with prng_begin_reseed, writes to
// keymaker's sink and prng_finish_reseed before the first prng_generate.
prng_state* prng_new(const hash_alg* hash);
void prng_free(prng_state* pi);

void prng_begin_reseed(prng_state* pi);
void prng_finish_reseed(prng_state* pi);
// Fills the buffer, then re-keys so that the output cannot be recomputed
// from the state that remains.
void prng_generate(prng_state* pi, void* buffer, size_t length);

// Count of users that started the process-wide generator; nothing in the
// program starts it, so reading random bytes is an assertion failure.
extern int random_active;
void random_get_bytes(void* buffer, size_t length);
// Installs (or, with null, removes) the process-wide generator; the starter
// owns it and keeps random_active.
void random_set_generator(prng_state* pi);

}  // namespace crypto

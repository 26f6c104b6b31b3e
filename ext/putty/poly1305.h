// Poly1305 one-time authenticator (RFC 7539 section 2.5).
#pragma once

#include <cstddef>
#include <cstdint>

namespace crypto {

struct poly1305_state {
    unsigned char s[16];
    uint32_t r[5];  // clamped key, 26-bit limbs
    uint32_t h[5];  // accumulator, 26-bit limbs
    unsigned char buffer[16];
    size_t fill;
};

// r from bytes 0-15 (clamped), s from bytes 16-31; clears the accumulator.
void poly1305_set_key(poly1305_state* p, const unsigned char* key32);
void poly1305_update(poly1305_state* p, const void* data, size_t len);
// 16-byte tag.
void poly1305_finish(poly1305_state* p, unsigned char* out);

}  // namespace crypto

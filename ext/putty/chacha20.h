// ChaCha20 (RFC 7539's block function with a 64-bit counter and a 64-bit
// nonce) and the SSH ChaCha20-Poly1305 construction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "putty/cipher.h"
#include "putty/mac.h"

namespace crypto {

struct chacha20_state {
    // "expand 32-byte k", key words, counter (12 low, 13 high), nonce (14, 15)
    uint32_t state[16];
    unsigned char keystream[64];
    unsigned pos;  // next keystream byte; 64 when none is left
};

void chacha20_set_key(chacha20_state* ctx, const unsigned char* key32);
// Counter 0 and the nonce words from 8 bytes, little-endian.
void chacha20_set_nonce(chacha20_state* ctx, const unsigned char* nonce8);
// Makes the keystream block of the current counter, then counts on.
void chacha20_block(chacha20_state* ctx);
void chacha20_xor(chacha20_state* ctx, unsigned char* data, size_t len);

// The cipher's packet-length pass and payload pass (sequence number n).
void chachapoly_crypt_length(cipher_object* c, void* blk, size_t len, uint32_t seq);
void chachapoly_crypt(cipher_object* c, void* blk, size_t len);

}  // namespace crypto

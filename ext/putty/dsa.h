// Deterministic nonces (RFC 6979) shared by DSA and ECDSA.
#pragma once

#include "putty/hash.h"
#include "putty/mpint.h"

namespace crypto {

// k in [1, q) for the private key x and the message (hashed here with hash).
mpint* rfc6979_nonce(const hash_alg* hash, const mpint* q, const mpint* x, byte_span message);

}  // namespace crypto

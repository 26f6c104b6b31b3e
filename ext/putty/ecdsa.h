// ECDSA and EdDSA keys: their parameter records, key records and the point
// encodings they share with the key exchange.
#pragma once

#include "putty/ecc.h"
#include "putty/hash.h"
#include "putty/keyalg.h"

namespace crypto {

struct ecc_key_params {
    elliptic_curve* (*curveFn)();
    const hash_alg* hash;
    const unsigned char* oid;
    size_t oidLength;
    const char* description;
    const unsigned char* hashPrefix;
    size_t hashPrefixLength;
};

struct ecc_keypair {
    elliptic_curve* curve;
    union {
        weierstrass_point* wpublicKey;
        edwards_point* epublicKey;
    };
    mpint* privateKey;
    ssh_key sshk;
};

// SEC 1 uncompressed form (0x00 alone for the identity).
void wpoint_encode(byte_sink* sink, const weierstrass_point* P, const elliptic_curve* curve);
// Null when the bytes name no valid point.
weierstrass_point* wpoint_decode(byte_span encoded, const elliptic_curve* curve);
// RFC 8032 form: y little-endian, the parity of x in the top bit.
void epoint_encode(byte_sink* sink, const edwards_point* P, const elliptic_curve* curve);
edwards_point* epoint_decode(byte_span encoded, const elliptic_curve* curve);

// Operations the ECDSA and EdDSA descriptors share.
int ecc_public_bit_count(const key_alg* alg, byte_span pub);
char* ecc_family_text(const key_alg* alg);
bool ecc_sizes_vary(const key_alg* alg);
char* ecc_unusable_reason(ssh_key* key, unsigned flags);
bool ecc_holds_private(ssh_key* key);

}  // namespace crypto

// SHA-256 (FIPS 180-4) and its selector.
#include "putty/hash_impl.h"

namespace crypto {

namespace {

const uint32_t sha256_k[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

const uint32_t sha256_initial[8] = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

struct sha256_state {
    uint32_t core[8];
    hash_block_buffer blk;
    uint64_t lenbytes;
};

struct sha256_obj {
    sha256_state st;
    byte_sink sink;
    hash_object hash;
};

void sha256_block(uint32_t* core, const unsigned char* block) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i) w[i] = load_be32(block + 4 * i);
    for (int i = 16; i < 64; ++i) {
        uint32_t s0 = ror32(w[i - 15], 7) ^ ror32(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = ror32(w[i - 2], 17) ^ ror32(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = core[0], b = core[1], c = core[2], d = core[3];
    uint32_t e = core[4], f = core[5], g = core[6], h = core[7];
    for (int i = 0; i < 64; ++i) {
        uint32_t t1 =
            h + (ror32(e, 6) ^ ror32(e, 11) ^ ror32(e, 25)) + ((e & f) ^ (~e & g)) + sha256_k[i] + w[i];
        uint32_t t2 = (ror32(a, 2) ^ ror32(a, 13) ^ ror32(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    core[0] += a;
    core[1] += b;
    core[2] += c;
    core[3] += d;
    core[4] += e;
    core[5] += f;
    core[6] += g;
    core[7] += h;
    secure_clear(w, sizeof(w));
}

void sha256_write(byte_sink* sink, const void* data, size_t len) {
    sha256_state* s = &sink_container<sha256_obj>(sink)->st;
    s->lenbytes += len;
    hash_block_feed(&s->blk, data, len, [s](const unsigned char* b) { sha256_block(s->core, b); });
}

hash_object* sha256_new(const hash_alg* alg) {
    return hash_impl_new<sha256_obj>(alg, sha256_write);
}

void sha256_reset(hash_object* h) {
    sha256_state* s = &hash_container<sha256_obj>(h)->st;
    std::memcpy(s->core, sha256_initial, sizeof(s->core));
    s->blk.used = 0;
    s->blk.blocklen = 64;
    s->lenbytes = 0;
}

void sha256_digest(hash_object* h, unsigned char* out) {
    sha256_state* s = &hash_container<sha256_obj>(h)->st;
    unsigned char lenfield[8];
    store_be64(lenfield, s->lenbytes << 3);
    hash_pad_block(h, &s->blk, lenfield, 8);
    for (int i = 0; i < 8; ++i) store_be32(out + 4 * i, s->core[i]);
}

hash_avail_cache sha256_sw_cache;
const hash_impl_extra sha256_sw_extra = {hash_always_available, &sha256_sw_cache, nullptr};

}  // namespace

const hash_alg ssh_sha256_sw = {
    sha256_new,
    sha256_reset,
    hash_impl_copy_from<sha256_obj>,
    sha256_digest,
    hash_impl_free<sha256_obj>,
    32,
    64,
    "SHA-256",
    "unaccelerated",
    "SHA-256 (unaccelerated)",
    &sha256_sw_extra,
};

const hash_alg ssh_sha256 = {
    sha256_select,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    32,
    64,
    "SHA-256",
    "dummy selector vtable",
    "SHA-256 (dummy selector vtable)",
    nullptr,
};

}  // namespace crypto

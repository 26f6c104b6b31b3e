#include "putty/blake2.h"

#include <cstring>

#include "adt/adt_assert.h"
#include "putty/hash_impl.h"

namespace crypto {

namespace {

const uint64_t blake2b_iv[8] = {
    0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL, 0xa54ff53a5f1d36f1ULL,
    0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL, 0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL,
};

const uint8_t blake2b_sigma[12][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4},
    {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13},
    {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11},
    {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5},
    {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
};

struct blake2b_state {
    uint64_t h[8];
    uint64_t t[2];
    unsigned char block[128];
    size_t used;
    unsigned hashlen;
};

struct blake2b_obj {
    blake2b_state st;
    byte_sink sink;
    hash_object hash;
};

inline void blake2b_g(uint64_t* v, int a, int b, int c, int d, uint64_t x, uint64_t y) {
    v[a] = v[a] + v[b] + x;
    v[d] = ror64(v[d] ^ v[a], 32);
    v[c] = v[c] + v[d];
    v[b] = ror64(v[b] ^ v[c], 24);
    v[a] = v[a] + v[b] + y;
    v[d] = ror64(v[d] ^ v[a], 16);
    v[c] = v[c] + v[d];
    v[b] = ror64(v[b] ^ v[c], 63);
}

void blake2b_compress(blake2b_state* s, bool last) {
    uint64_t m[16], v[16];
    for (int i = 0; i < 16; ++i) m[i] = load_le64(s->block + 8 * i);
    for (int i = 0; i < 8; ++i) {
        v[i] = s->h[i];
        v[i + 8] = blake2b_iv[i];
    }
    v[12] ^= s->t[0];
    v[13] ^= s->t[1];
    if (last) v[14] = ~v[14];
    for (int r = 0; r < 12; ++r) {
        const uint8_t* sg = blake2b_sigma[r];
        blake2b_g(v, 0, 4, 8, 12, m[sg[0]], m[sg[1]]);
        blake2b_g(v, 1, 5, 9, 13, m[sg[2]], m[sg[3]]);
        blake2b_g(v, 2, 6, 10, 14, m[sg[4]], m[sg[5]]);
        blake2b_g(v, 3, 7, 11, 15, m[sg[6]], m[sg[7]]);
        blake2b_g(v, 0, 5, 10, 15, m[sg[8]], m[sg[9]]);
        blake2b_g(v, 1, 6, 11, 12, m[sg[10]], m[sg[11]]);
        blake2b_g(v, 2, 7, 8, 13, m[sg[12]], m[sg[13]]);
        blake2b_g(v, 3, 4, 9, 14, m[sg[14]], m[sg[15]]);
    }
    for (int i = 0; i < 8; ++i) s->h[i] ^= v[i] ^ v[i + 8];
    secure_clear(m, sizeof(m));
    secure_clear(v, sizeof(v));
}

void blake2b_write(byte_sink* sink, const void* data, size_t len) {
    blake2b_state* s = &sink_container<blake2b_obj>(sink)->st;
    auto p = static_cast<const unsigned char*>(data);
    while (len > 0) {
        // The last block must stay for the digest, so a full buffer is only
        // compressed once more bytes arrive.
        if (s->used == sizeof(s->block)) {
            blake2b_compress(s, false);
            s->used = 0;
        }
        size_t n = sizeof(s->block) - s->used;
        if (n > len) n = len;
        std::memcpy(s->block + s->used, p, n);
        s->used += n;
        s->t[0] += n;
        if (s->t[0] < n) ++s->t[1];
        p += n;
        len -= n;
    }
}

hash_object* blake2b_new(const hash_alg* alg) {
    hash_object* h = hash_impl_new<blake2b_obj>(alg, blake2b_write);
    hash_container<blake2b_obj>(h)->st.hashlen = alg->hlen;
    return h;
}

void blake2b_reset(hash_object* h) {
    blake2b_state* s = &hash_container<blake2b_obj>(h)->st;
    for (int i = 0; i < 8; ++i) s->h[i] = blake2b_iv[i];
    s->h[0] ^= 0x01010000u ^ s->hashlen;
    s->t[0] = s->t[1] = 0;
    s->used = 0;
}

void blake2b_digest(hash_object* h, unsigned char* out) {
    blake2b_state* s = &hash_container<blake2b_obj>(h)->st;
    std::memset(s->block + s->used, 0, sizeof(s->block) - s->used);
    blake2b_compress(s, true);
    unsigned char full[64];
    for (int i = 0; i < 8; ++i) store_le64(full + 8 * i, s->h[i]);
    std::memcpy(out, full, s->hashlen);
    secure_clear(full, sizeof(full));
}

}  // namespace

const hash_alg ssh_blake2b = {
    blake2b_new,
    blake2b_reset,
    hash_impl_copy_from<blake2b_obj>,
    blake2b_digest,
    hash_impl_free<blake2b_obj>,
    64,
    128,
    "BLAKE2b-64",
    nullptr,
    "BLAKE2b-64",
    nullptr,
};

hash_object* blake2b_new_with_length(unsigned hashlen) {
    ADT_ASSERT(hashlen <= ssh_blake2b.hlen);
    hash_object* h = blake2b_new(&ssh_blake2b);
    hash_container<blake2b_obj>(h)->st.hashlen = hashlen;
    return h;
}

}  // namespace crypto

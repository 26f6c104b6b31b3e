// SHA-1 (FIPS 180-4) and its selector.
#include "putty/hash_impl.h"

namespace crypto {

namespace {

struct sha1_state {
    uint32_t core[5];
    hash_block_buffer blk;
    uint64_t lenbytes;
};

struct sha1_obj {
    sha1_state st;
    byte_sink sink;
    hash_object hash;
};

void sha1_block(uint32_t* core, const unsigned char* block) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i) w[i] = load_be32(block + 4 * i);
    for (int i = 16; i < 80; ++i) w[i] = rol32(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = core[0], b = core[1], c = core[2], d = core[3], e = core[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5a827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ed9eba1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8f1bbcdc;
        } else {
            f = b ^ c ^ d;
            k = 0xca62c1d6;
        }
        uint32_t t = rol32(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rol32(b, 30);
        b = a;
        a = t;
    }
    core[0] += a;
    core[1] += b;
    core[2] += c;
    core[3] += d;
    core[4] += e;
    secure_clear(w, sizeof(w));
}

void sha1_write(byte_sink* sink, const void* data, size_t len) {
    sha1_state* s = &sink_container<sha1_obj>(sink)->st;
    s->lenbytes += len;
    hash_block_feed(&s->blk, data, len, [s](const unsigned char* b) { sha1_block(s->core, b); });
}

hash_object* sha1_new(const hash_alg* alg) {
    return hash_impl_new<sha1_obj>(alg, sha1_write);
}

void sha1_reset(hash_object* h) {
    sha1_state* s = &hash_container<sha1_obj>(h)->st;
    s->core[0] = 0x67452301;
    s->core[1] = 0xefcdab89;
    s->core[2] = 0x98badcfe;
    s->core[3] = 0x10325476;
    s->core[4] = 0xc3d2e1f0;
    s->blk.used = 0;
    s->blk.blocklen = 64;
    s->lenbytes = 0;
}

void sha1_digest(hash_object* h, unsigned char* out) {
    sha1_state* s = &hash_container<sha1_obj>(h)->st;
    unsigned char lenfield[8];
    store_be64(lenfield, s->lenbytes << 3);
    hash_pad_block(h, &s->blk, lenfield, 8);
    for (int i = 0; i < 5; ++i) store_be32(out + 4 * i, s->core[i]);
}

hash_avail_cache sha1_sw_cache;
const hash_impl_extra sha1_sw_extra = {hash_always_available, &sha1_sw_cache, nullptr};

}  // namespace

const hash_alg ssh_sha1_sw = {
    sha1_new,
    sha1_reset,
    hash_impl_copy_from<sha1_obj>,
    sha1_digest,
    hash_impl_free<sha1_obj>,
    20,
    64,
    "SHA-1",
    "unaccelerated",
    "SHA-1 (unaccelerated)",
    &sha1_sw_extra,
};

const hash_alg ssh_sha1 = {
    sha1_select,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    20,
    64,
    "SHA-1",
    "dummy selector vtable",
    "SHA-1 (dummy selector vtable)",
    nullptr,
};

}  // namespace crypto

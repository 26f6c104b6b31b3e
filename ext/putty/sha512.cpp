// SHA-384 and SHA-512 (FIPS 180-4): one implementation, two initial states,
// and their selectors.
#include "putty/hash_impl.h"

namespace crypto {

namespace {

const uint64_t sha512_k[80] = {
    0x428a2f98d728ae22ull, 0x7137449123ef65cdull, 0xb5c0fbcfec4d3b2full, 0xe9b5dba58189dbbcull,
    0x3956c25bf348b538ull, 0x59f111f1b605d019ull, 0x923f82a4af194f9bull, 0xab1c5ed5da6d8118ull,
    0xd807aa98a3030242ull, 0x12835b0145706fbeull, 0x243185be4ee4b28cull, 0x550c7dc3d5ffb4e2ull,
    0x72be5d74f27b896full, 0x80deb1fe3b1696b1ull, 0x9bdc06a725c71235ull, 0xc19bf174cf692694ull,
    0xe49b69c19ef14ad2ull, 0xefbe4786384f25e3ull, 0x0fc19dc68b8cd5b5ull, 0x240ca1cc77ac9c65ull,
    0x2de92c6f592b0275ull, 0x4a7484aa6ea6e483ull, 0x5cb0a9dcbd41fbd4ull, 0x76f988da831153b5ull,
    0x983e5152ee66dfabull, 0xa831c66d2db43210ull, 0xb00327c898fb213full, 0xbf597fc7beef0ee4ull,
    0xc6e00bf33da88fc2ull, 0xd5a79147930aa725ull, 0x06ca6351e003826full, 0x142929670a0e6e70ull,
    0x27b70a8546d22ffcull, 0x2e1b21385c26c926ull, 0x4d2c6dfc5ac42aedull, 0x53380d139d95b3dfull,
    0x650a73548baf63deull, 0x766a0abb3c77b2a8ull, 0x81c2c92e47edaee6ull, 0x92722c851482353bull,
    0xa2bfe8a14cf10364ull, 0xa81a664bbc423001ull, 0xc24b8b70d0f89791ull, 0xc76c51a30654be30ull,
    0xd192e819d6ef5218ull, 0xd69906245565a910ull, 0xf40e35855771202aull, 0x106aa07032bbd1b8ull,
    0x19a4c116b8d2d0c8ull, 0x1e376c085141ab53ull, 0x2748774cdf8eeb99ull, 0x34b0bcb5e19b48a8ull,
    0x391c0cb3c5c95a63ull, 0x4ed8aa4ae3418acbull, 0x5b9cca4f7763e373ull, 0x682e6ff3d6b2b8a3ull,
    0x748f82ee5defb2fcull, 0x78a5636f43172f60ull, 0x84c87814a1f0ab72ull, 0x8cc702081a6439ecull,
    0x90befffa23631e28ull, 0xa4506cebde82bde9ull, 0xbef9a3f7b2c67915ull, 0xc67178f2e372532bull,
    0xca273eceea26619cull, 0xd186b8c721c0c207ull, 0xeada7dd6cde0eb1eull, 0xf57d4f7fee6ed178ull,
    0x06f067aa72176fbaull, 0x0a637dc5a2c898a6ull, 0x113f9804bef90daeull, 0x1b710b35131c471bull,
    0x28db77f523047d84ull, 0x32caab7b40c72493ull, 0x3c9ebe0a15c9bebcull, 0x431d67c49c100d4cull,
    0x4cc5d4becb3e42b6ull, 0x597f299cfc657e2aull, 0x5fcb6fab3ad6faecull, 0x6c44198c4a475817ull,
};

const uint64_t sha512_initial[8] = {
    0x6a09e667f3bcc908ull, 0xbb67ae8584caa73bull, 0x3c6ef372fe94f82bull, 0xa54ff53a5f1d36f1ull,
    0x510e527fade682d1ull, 0x9b05688c2b3e6c1full, 0x1f83d9abfb41bd6bull, 0x5be0cd19137e2179ull,
};

const uint64_t sha384_initial[8] = {
    0xcbbb9d5dc1059ed8ull, 0x629a292a367cd507ull, 0x9159015a3070dd17ull, 0x152fecd8f70e5939ull,
    0x67332667ffc00b31ull, 0x8eb44a8768581511ull, 0xdb0c2e0d64f98fa7ull, 0x47b5481dbefa4fa4ull,
};

struct sha512_state {
    uint64_t core[8];
    hash_block_buffer blk;
    uint64_t lenbits[2];  // [0] high, [1] low
};

struct sha512_obj {
    sha512_state st;
    byte_sink sink;
    hash_object hash;
};

void sha512_block(uint64_t* core, const unsigned char* block) {
    uint64_t w[80];
    for (int i = 0; i < 16; ++i) w[i] = load_be64(block + 8 * i);
    for (int i = 16; i < 80; ++i) {
        uint64_t s0 = ror64(w[i - 15], 1) ^ ror64(w[i - 15], 8) ^ (w[i - 15] >> 7);
        uint64_t s1 = ror64(w[i - 2], 19) ^ ror64(w[i - 2], 61) ^ (w[i - 2] >> 6);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint64_t a = core[0], b = core[1], c = core[2], d = core[3];
    uint64_t e = core[4], f = core[5], g = core[6], h = core[7];
    for (int i = 0; i < 80; ++i) {
        uint64_t t1 =
            h + (ror64(e, 14) ^ ror64(e, 18) ^ ror64(e, 41)) + ((e & f) ^ (~e & g)) + sha512_k[i] + w[i];
        uint64_t t2 = (ror64(a, 28) ^ ror64(a, 34) ^ ror64(a, 39)) + ((a & b) ^ (a & c) ^ (b & c));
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

void sha512_write(byte_sink* sink, const void* data, size_t len) {
    sha512_state* s = &sink_container<sha512_obj>(sink)->st;
    // 128-bit bit count: len * 8 split over the two words with carry.
    uint64_t low_add = uint64_t(len) << 3;
    uint64_t high_add = uint64_t(len) >> 61;
    uint64_t low = s->lenbits[1] + low_add;
    s->lenbits[0] += high_add + (low < low_add ? 1 : 0);
    s->lenbits[1] = low;
    hash_block_feed(&s->blk, data, len, [s](const unsigned char* b) { sha512_block(s->core, b); });
}

hash_object* sha512_new(const hash_alg* alg) {
    return hash_impl_new<sha512_obj>(alg, sha512_write);
}

void sha512_reset(hash_object* h) {
    sha512_state* s = &hash_container<sha512_obj>(h)->st;
    auto extra = static_cast<const hash_impl_extra*>(h->vt->extra);
    std::memcpy(s->core, extra->initial_state, sizeof(s->core));
    s->blk.used = 0;
    s->blk.blocklen = 128;
    s->lenbits[0] = s->lenbits[1] = 0;
}

void sha512_digest(hash_object* h, unsigned char* out) {
    sha512_state* s = &hash_container<sha512_obj>(h)->st;
    unsigned char lenfield[16];
    store_be64(lenfield, s->lenbits[0]);
    store_be64(lenfield + 8, s->lenbits[1]);
    hash_pad_block(h, &s->blk, lenfield, 16);
    for (uint32_t i = 0; i < h->vt->hlen / 8; ++i) store_be64(out + 8 * i, s->core[i]);
}

// SHA-384 and SHA-512 share one availability answer.
hash_avail_cache sha512_sw_cache;
const hash_impl_extra sha384_sw_extra = {hash_always_available, &sha512_sw_cache, sha384_initial};
const hash_impl_extra sha512_sw_extra = {hash_always_available, &sha512_sw_cache, sha512_initial};

}  // namespace

const hash_alg ssh_sha384_sw = {
    sha512_new,
    sha512_reset,
    hash_impl_copy_from<sha512_obj>,
    sha512_digest,
    hash_impl_free<sha512_obj>,
    48,
    128,
    "SHA-384",
    "unaccelerated",
    "SHA-384 (unaccelerated)",
    &sha384_sw_extra,
};

const hash_alg ssh_sha512_sw = {
    sha512_new,
    sha512_reset,
    hash_impl_copy_from<sha512_obj>,
    sha512_digest,
    hash_impl_free<sha512_obj>,
    64,
    128,
    "SHA-512",
    "unaccelerated",
    "SHA-512 (unaccelerated)",
    &sha512_sw_extra,
};

namespace {
const hash_alg* const sha384_candidates[] = {&ssh_sha384_sw, nullptr};
const hash_alg* const sha512_candidates[] = {&ssh_sha512_sw, nullptr};
const hash_selector_extra sha384_select_extra = {sha384_candidates};
const hash_selector_extra sha512_select_extra = {sha512_candidates};
}  // namespace

const hash_alg ssh_sha384 = {
    sha512_select,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    48,
    128,
    "SHA-384",
    "dummy selector vtable",
    "SHA-384 (dummy selector vtable)",
    &sha384_select_extra,
};

const hash_alg ssh_sha512 = {
    sha512_select,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    64,
    128,
    "SHA-512",
    "dummy selector vtable",
    "SHA-512 (dummy selector vtable)",
    &sha512_select_extra,
};

}  // namespace crypto

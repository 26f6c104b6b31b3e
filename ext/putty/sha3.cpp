// SHAKE256 with a fixed 114-byte output (FIPS 202).
#include "adt/adt_assert.h"
#include "putty/hash_impl.h"

namespace crypto {

namespace {

const uint64_t keccak_round_constants[24] = {
    0x0000000000000001ull, 0x0000000000008082ull, 0x800000000000808aull, 0x8000000080008000ull,
    0x000000000000808bull, 0x0000000080000001ull, 0x8000000080008081ull, 0x8000000000008009ull,
    0x000000000000008aull, 0x0000000000000088ull, 0x0000000080008009ull, 0x000000008000000aull,
    0x000000008000808bull, 0x800000000000008bull, 0x8000000000008089ull, 0x8000000000008003ull,
    0x8000000000008002ull, 0x8000000000000080ull, 0x000000000000800aull, 0x800000008000000aull,
    0x8000000080008081ull, 0x8000000000008080ull, 0x0000000080000001ull, 0x8000000080008008ull,
};

// Rotation of lane (x, y), indexed [x][y].
const unsigned keccak_rotations[5][5] = {
    {0, 36, 3, 41, 18}, {1, 44, 10, 45, 2}, {62, 6, 43, 15, 61}, {28, 55, 25, 21, 56}, {27, 20, 39, 8, 14},
};

// Lane (x, y) is a[x + 5 * y].
void keccak_f(uint64_t* a) {
    for (int round = 0; round < 24; ++round) {
        uint64_t c[5], d[5], b[25];
        for (int x = 0; x < 5; ++x) c[x] = a[x] ^ a[x + 5] ^ a[x + 10] ^ a[x + 15] ^ a[x + 20];
        for (int x = 0; x < 5; ++x) d[x] = c[(x + 4) % 5] ^ rol64(c[(x + 1) % 5], 1);
        for (int i = 0; i < 25; ++i) a[i] ^= d[i % 5];
        // rho and pi: B[y, 2x + 3y] = rot(A[x, y])
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y)
                b[y + 5 * ((2 * x + 3 * y) % 5)] = rol64(a[x + 5 * y], keccak_rotations[x][y]);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                a[x + 5 * y] = b[x + 5 * y] ^ (~b[(x + 1) % 5 + 5 * y] & b[(x + 2) % 5 + 5 * y]);
        a[0] ^= keccak_round_constants[round];
    }
}

struct keccak_state {
    uint64_t lanes[25];
    unsigned char block[200];
    unsigned char padbyte;
    size_t bytes_got;
    size_t bytes_wanted;  // the rate
    size_t hash_bytes;
};

struct shake_obj {
    keccak_state st;
    byte_sink sink;
    hash_object hash;
};

void keccak_init(keccak_state* s, unsigned hashbits, unsigned ratebits, unsigned char padbyte) {
    ADT_ASSERT(hashbits % 8 == 0);
    ADT_ASSERT(ratebits % 8 == 0);
    s->hash_bytes = hashbits / 8;
    s->bytes_wanted = ratebits / 8;
    s->bytes_got = 0;
    s->padbyte = padbyte;
    ADT_ASSERT(s->bytes_wanted % 8 == 0);
    for (auto& lane : s->lanes) lane = 0;
}

void keccak_absorb(keccak_state* s) {
    for (size_t k = 0; k < s->bytes_wanted / 8; ++k) s->lanes[k] ^= load_le64(s->block + 8 * k);
    keccak_f(s->lanes);
    s->bytes_got = 0;
}

void shake_write(byte_sink* sink, const void* data, size_t len) {
    keccak_state* s = &sink_container<shake_obj>(sink)->st;
    auto p = static_cast<const unsigned char*>(data);
    while (len > 0) {
        size_t n = s->bytes_wanted - s->bytes_got;
        if (n > len) n = len;
        std::memcpy(s->block + s->bytes_got, p, n);
        s->bytes_got += n;
        p += n;
        len -= n;
        if (s->bytes_got == s->bytes_wanted) keccak_absorb(s);
    }
}

hash_object* shake256_new(const hash_alg* alg) {
    return hash_impl_new<shake_obj>(alg, shake_write);
}

void shake256_reset(hash_object* h) {
    keccak_state* s = &hash_container<shake_obj>(h)->st;
    keccak_init(s, h->vt->hlen * 8, 1600 - 512, 0x1f);
}

void shake256_digest(hash_object* h, unsigned char* out) {
    keccak_state* s = &hash_container<shake_obj>(h)->st;
    std::memset(s->block + s->bytes_got, 0, s->bytes_wanted - s->bytes_got);
    s->block[s->bytes_got] |= s->padbyte;
    s->block[s->bytes_wanted - 1] |= 0x80;
    keccak_absorb(s);
    for (size_t i = 0; i < s->hash_bytes; ++i) out[i] = uint8_t(s->lanes[i / 8] >> (8 * (i % 8)));
}

}  // namespace

const hash_alg ssh_shake256_114bytes = {
    shake256_new,
    shake256_reset,
    hash_impl_copy_from<shake_obj>,
    shake256_digest,
    hash_impl_free<shake_obj>,
    114,
    0,
    "SHAKE256",
    nullptr,
    "SHAKE256",
    nullptr,
};

}  // namespace crypto

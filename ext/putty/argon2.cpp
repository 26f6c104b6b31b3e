#include "putty/argon2.h"

#include <cstring>

#include "adt/adt_assert.h"
#include "putty/blake2.h"
#include "putty/hash_impl.h"

namespace crypto {

namespace {

constexpr size_t ARGON2_WORDS = 128;  // 64-bit words in a 1024-byte block

struct argon2_block {
    uint64_t w[ARGON2_WORDS];
};

void put_le32(byte_sink* sink, uint32_t v) {
    unsigned char b[4];
    store_le32(b, v);
    put_data(sink, b, 4);
}

// H'(n, A): the variable-length hash built from BLAKE2b.
void argon2_hprime(unsigned char* out, uint32_t n, const void* in, size_t inlen) {
    unsigned char v[64];
    hash_object* h = blake2b_new_with_length(n < 64 ? n : 64);
    hash_reset(h);
    put_le32(h->sink, n);
    put_data(h->sink, in, inlen);
    hash_final(h, v);
    uint32_t remaining = n;
    while (remaining > 64) {
        std::memcpy(out, v, 32);
        out += 32;
        remaining -= 32;
        h = blake2b_new_with_length(remaining < 64 ? remaining : 64);
        hash_reset(h);
        put_data(h->sink, v, 64);
        hash_final(h, v);
    }
    std::memcpy(out, v, remaining);
    secure_clear(v, sizeof(v));
}

inline uint64_t blamka(uint64_t x, uint64_t y) {
    return x + y + 2 * (x & 0xFFFFFFFFu) * (y & 0xFFFFFFFFu);
}

inline void argon2_gb(uint64_t& a, uint64_t& b, uint64_t& c, uint64_t& d) {
    a = blamka(a, b);
    d = ror64(d ^ a, 32);
    c = blamka(c, d);
    b = ror64(b ^ c, 24);
    a = blamka(a, b);
    d = ror64(d ^ a, 16);
    c = blamka(c, d);
    b = ror64(b ^ c, 63);
}

// The permutation P over sixteen words given by index.
inline void argon2_p(uint64_t* w, const size_t* ix) {
    argon2_gb(w[ix[0]], w[ix[4]], w[ix[8]], w[ix[12]]);
    argon2_gb(w[ix[1]], w[ix[5]], w[ix[9]], w[ix[13]]);
    argon2_gb(w[ix[2]], w[ix[6]], w[ix[10]], w[ix[14]]);
    argon2_gb(w[ix[3]], w[ix[7]], w[ix[11]], w[ix[15]]);
    argon2_gb(w[ix[0]], w[ix[5]], w[ix[10]], w[ix[15]]);
    argon2_gb(w[ix[1]], w[ix[6]], w[ix[11]], w[ix[12]]);
    argon2_gb(w[ix[2]], w[ix[7]], w[ix[8]], w[ix[13]]);
    argon2_gb(w[ix[3]], w[ix[4]], w[ix[9]], w[ix[14]]);
}

// out = G(x, y) XOR out when xor_out, else G(x, y).
void argon2_g(argon2_block* out, const argon2_block* x, const argon2_block* y, bool xor_out) {
    argon2_block r, z;
    for (size_t i = 0; i < ARGON2_WORDS; ++i) r.w[i] = x->w[i] ^ y->w[i];
    z = r;
    size_t ix[16];
    for (size_t row = 0; row < 8; ++row) {
        for (size_t i = 0; i < 16; ++i) ix[i] = 16 * row + i;
        argon2_p(z.w, ix);
    }
    for (size_t col = 0; col < 8; ++col) {
        for (size_t i = 0; i < 8; ++i) {
            ix[2 * i] = 2 * col + 16 * i;
            ix[2 * i + 1] = 2 * col + 16 * i + 1;
        }
        argon2_p(z.w, ix);
    }
    for (size_t i = 0; i < ARGON2_WORDS; ++i) {
        uint64_t v = z.w[i] ^ r.w[i];
        out->w[i] = xor_out ? out->w[i] ^ v : v;
    }
    secure_clear(&r, sizeof(r));
    secure_clear(&z, sizeof(z));
}

void block_from_bytes(argon2_block* b, const unsigned char* bytes) {
    for (size_t i = 0; i < ARGON2_WORDS; ++i) b->w[i] = load_le64(bytes + 8 * i);
}

void put_span_with_length(byte_sink* sink, byte_span s) {
    put_le32(sink, uint32_t(s.len));
    put_data(sink, s);
}

}  // namespace

void argon2_derive(uint32_t flavour, uint32_t mem_kib, uint32_t passes, uint32_t parallel, uint32_t taglen,
                   strbuf* out, byte_span password, byte_span salt, byte_span secret, byte_span assoc) {
    ADT_ASSERT(parallel >= 1);
    ADT_ASSERT(mem_kib / (4 * uint64_t(parallel)) >= 1);

    unsigned char h0[72];
    {
        hash_object* h = blake2b_new_with_length(64);
        hash_reset(h);
        put_le32(h->sink, parallel);
        put_le32(h->sink, taglen);
        put_le32(h->sink, mem_kib);
        put_le32(h->sink, passes);
        put_le32(h->sink, 0x13);
        put_le32(h->sink, flavour);
        put_span_with_length(h->sink, password);
        put_span_with_length(h->sink, salt);
        put_span_with_length(h->sink, secret);
        put_span_with_length(h->sink, assoc);
        hash_final(h, h0);
    }

    const uint64_t blocks = 4 * uint64_t(parallel) * (mem_kib / (4 * uint64_t(parallel)));
    if (blocks >= 0x3FFFFF) crypto_alloc_failed();
    const size_t q = size_t(blocks / parallel);
    const size_t seglen = q / 4;
    argon2_block* mem = static_cast<argon2_block*>(safe_alloc(size_t(blocks), sizeof(argon2_block)));
    std::memset(mem, 0, size_t(blocks) * sizeof(argon2_block));

    unsigned char bytes[1024];
    for (uint32_t lane = 0; lane < parallel; ++lane) {
        for (uint32_t i = 0; i < 2; ++i) {
            store_le32(h0 + 64, i);
            store_le32(h0 + 68, lane);
            argon2_hprime(bytes, 1024, h0, 72);
            block_from_bytes(&mem[lane * q + i], bytes);
        }
    }

    argon2_block zero, input, address;
    std::memset(&zero, 0, sizeof(zero));
    for (uint32_t pass = 0; pass < passes; ++pass) {
        for (uint32_t slice = 0; slice < 4; ++slice) {
            const bool data_independent =
                flavour == ARGON2_I || (flavour == ARGON2_ID && pass == 0 && slice < 2);
            for (uint32_t lane = 0; lane < parallel; ++lane) {
                argon2_block* lanebase = mem + size_t(lane) * q;
                size_t first = (pass == 0 && slice == 0) ? 2 : 0;
                uint64_t counter = 0;
                if (data_independent) {
                    std::memset(&input, 0, sizeof(input));
                    input.w[0] = pass;
                    input.w[1] = lane;
                    input.w[2] = slice;
                    input.w[3] = blocks;
                    input.w[4] = passes;
                    input.w[5] = flavour;
                }
                for (size_t index = first; index < seglen; ++index) {
                    const size_t cur = slice * seglen + index;
                    const size_t prev = cur == 0 ? q - 1 : cur - 1;
                    uint64_t j;
                    if (data_independent) {
                        if (index == first || index % ARGON2_WORDS == 0) {
                            input.w[6] = ++counter;
                            argon2_g(&address, &zero, &input, false);
                            argon2_g(&address, &zero, &address, false);
                        }
                        j = address.w[index % ARGON2_WORDS];
                    } else {
                        j = lanebase[prev].w[0];
                    }
                    const uint64_t j1 = j & 0xFFFFFFFFu, j2 = j >> 32;
                    const uint32_t ref_lane = (pass == 0 && slice == 0) ? lane : uint32_t(j2 % parallel);
                    const bool same_lane = ref_lane == lane;
                    uint64_t start, w;
                    if (pass == 0) {
                        start = 0;
                        w = same_lane ? cur - 1 : slice * seglen - (index == 0 ? 1 : 0);
                    } else {
                        start = ((slice + 1) % 4) * seglen;
                        w = same_lane ? q - seglen + index - 1 : q - seglen - (index == 0 ? 1 : 0);
                    }
                    const uint64_t x = (j1 * j1) >> 32;
                    const uint64_t z = (w * x) >> 32;
                    const size_t ref = size_t((start + w - 1 - z) % q);
                    argon2_g(&lanebase[cur], &lanebase[prev], &mem[size_t(ref_lane) * q + ref], pass > 0);
                }
            }
        }
    }

    argon2_block final_block = mem[q - 1];
    for (uint32_t lane = 1; lane < parallel; ++lane)
        for (size_t i = 0; i < ARGON2_WORDS; ++i) final_block.w[i] ^= mem[size_t(lane) * q + q - 1].w[i];
    for (size_t i = 0; i < ARGON2_WORDS; ++i) store_le64(bytes + 8 * i, final_block.w[i]);

    unsigned char* tag = snewn<unsigned char>(taglen ? taglen : 1);
    argon2_hprime(tag, taglen, bytes, sizeof(bytes));
    put_data(&out->sink, tag, taglen);
    secure_free(tag, taglen ? taglen : 1);

    secure_clear(bytes, sizeof(bytes));
    secure_clear(h0, sizeof(h0));
    secure_clear(&final_block, sizeof(final_block));
    secure_clear(&input, sizeof(input));
    secure_clear(&address, sizeof(address));
    secure_free(mem, size_t(blocks) * sizeof(argon2_block));
}

}  // namespace crypto

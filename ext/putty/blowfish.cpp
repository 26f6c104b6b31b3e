// Blowfish (16 rounds, big-endian 64-bit blocks) in CBC and SSH counter modes.
#include <cstring>

#include "adt/adt_assert.h"
#include "putty/blowfish_tables.h"
#include "putty/cipher.h"

namespace crypto {

namespace {

struct blowfish_ctx {
    uint32_t s[4][256];
    uint32_t p[18];
    uint32_t iv0, iv1;  // high word first
    cipher_object ciph;
};

inline uint32_t bf_f(const blowfish_ctx* ctx, uint32_t x) {
    return ((ctx->s[0][x >> 24] + ctx->s[1][(x >> 16) & 0xFF]) ^ ctx->s[2][(x >> 8) & 0xFF]) +
           ctx->s[3][x & 0xFF];
}

void bf_encrypt(const blowfish_ctx* ctx, uint32_t& l, uint32_t& r) {
    uint32_t xl = l, xr = r;
    for (int i = 0; i < 16; i += 2) {
        xl ^= ctx->p[i];
        xr ^= bf_f(ctx, xl);
        xr ^= ctx->p[i + 1];
        xl ^= bf_f(ctx, xr);
    }
    l = xr ^ ctx->p[17];
    r = xl ^ ctx->p[16];
}

void bf_decrypt(const blowfish_ctx* ctx, uint32_t& l, uint32_t& r) {
    uint32_t xl = l, xr = r;
    for (int i = 17; i > 1; i -= 2) {
        xl ^= ctx->p[i];
        xr ^= bf_f(ctx, xl);
        xr ^= ctx->p[i - 1];
        xl ^= bf_f(ctx, xr);
    }
    l = xr ^ ctx->p[0];
    r = xl ^ ctx->p[1];
}

void bf_setkey(blowfish_ctx* ctx, const unsigned char* key, size_t keybytes) {
    std::memcpy(ctx->s, blowfish_initial_s, sizeof(ctx->s));
    std::memcpy(ctx->p, blowfish_initial_p, sizeof(ctx->p));
    size_t k = 0;
    for (int i = 0; i < 18; ++i) {
        uint32_t w = 0;
        for (int b = 0; b < 4; ++b) {
            w = (w << 8) | key[k];
            k = (k + 1) % keybytes;
        }
        ctx->p[i] ^= w;
    }
    uint32_t l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        bf_encrypt(ctx, l, r);
        ctx->p[i] = l;
        ctx->p[i + 1] = r;
    }
    for (int b = 0; b < 4; ++b)
        for (int i = 0; i < 256; i += 2) {
            bf_encrypt(ctx, l, r);
            ctx->s[b][i] = l;
            ctx->s[b][i + 1] = r;
        }
}

blowfish_ctx* bf_of(cipher_object* c) {
    return cipher_container<blowfish_ctx>(c);
}

cipher_object* bf_new(const cipher_alg* alg) {
    blowfish_ctx* ctx = snew<blowfish_ctx>();
    std::memset(static_cast<void*>(ctx), 0, sizeof(*ctx));
    ctx->ciph.vt = alg;
    return &ctx->ciph;
}

void bf_free(cipher_object* c) {
    secure_free(bf_of(c), sizeof(blowfish_ctx));
}

void bf_set_key(cipher_object* c, const void* key) {
    bf_setkey(bf_of(c), static_cast<const unsigned char*>(key), size_t(c->vt->key_bytes));
}

void bf_set_iv(cipher_object* c, const void* iv) {
    blowfish_ctx* ctx = bf_of(c);
    ctx->iv0 = load_be32(iv);
    ctx->iv1 = load_be32(static_cast<const unsigned char*>(iv) + 4);
}

void bf_cbc_encrypt(cipher_object* c, void* vblk, size_t len) {
    blowfish_ctx* ctx = bf_of(c);
    auto blk = static_cast<unsigned char*>(vblk);
    ADT_ASSERT((len & 7) == 0);
    uint32_t iv0 = ctx->iv0, iv1 = ctx->iv1;
    for (size_t off = 0; off < len; off += 8) {
        iv0 ^= load_be32(blk + off);
        iv1 ^= load_be32(blk + off + 4);
        bf_encrypt(ctx, iv0, iv1);
        store_be32(blk + off, iv0);
        store_be32(blk + off + 4, iv1);
    }
    ctx->iv0 = iv0;
    ctx->iv1 = iv1;
}

void bf_cbc_decrypt(cipher_object* c, void* vblk, size_t len) {
    blowfish_ctx* ctx = bf_of(c);
    auto blk = static_cast<unsigned char*>(vblk);
    ADT_ASSERT((len & 7) == 0);
    uint32_t iv0 = ctx->iv0, iv1 = ctx->iv1;
    for (size_t off = 0; off < len; off += 8) {
        uint32_t c0 = load_be32(blk + off), c1 = load_be32(blk + off + 4);
        uint32_t l = c0, r = c1;
        bf_decrypt(ctx, l, r);
        store_be32(blk + off, l ^ iv0);
        store_be32(blk + off + 4, r ^ iv1);
        iv0 = c0;
        iv1 = c1;
    }
    ctx->iv0 = iv0;
    ctx->iv1 = iv1;
}

void bf_sdctr(cipher_object* c, void* vblk, size_t len) {
    blowfish_ctx* ctx = bf_of(c);
    auto blk = static_cast<unsigned char*>(vblk);
    ADT_ASSERT((len & 7) == 0);
    for (size_t off = 0; off < len; off += 8) {
        uint32_t l = ctx->iv0, r = ctx->iv1;
        bf_encrypt(ctx, l, r);
        store_be32(blk + off, load_be32(blk + off) ^ l);
        store_be32(blk + off + 4, load_be32(blk + off + 4) ^ r);
        if (++ctx->iv1 == 0) ++ctx->iv0;
    }
}

void bf_no_boundary(cipher_object*) {}

}  // namespace

const cipher_alg ssh_blowfish_ssh2_ctr = {
    bf_new,
    bf_free,
    bf_set_iv,
    bf_set_key,
    bf_sdctr,
    bf_sdctr,
    nullptr,
    nullptr,
    bf_no_boundary,
    "blowfish-ctr",
    8,
    256,
    32,
    0,
    "Blowfish-256 SDCTR",
    nullptr,
    nullptr,
};

const cipher_alg ssh_blowfish_ssh2 = {
    bf_new,
    bf_free,
    bf_set_iv,
    bf_set_key,
    bf_cbc_encrypt,
    bf_cbc_decrypt,
    nullptr,
    nullptr,
    bf_no_boundary,
    "blowfish-cbc",
    8,
    128,
    16,
    CIPHER_IS_CBC,
    "Blowfish-128 CBC",
    nullptr,
    nullptr,
};

namespace {
const cipher_alg* const blowfish_list[] = {&ssh_blowfish_ssh2_ctr, &ssh_blowfish_ssh2};
}

const cipher_list ssh2_blowfish = {2, blowfish_list};

}  // namespace crypto

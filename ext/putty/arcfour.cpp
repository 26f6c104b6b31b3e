// Arcfour (RC4) with the first 1536 keystream bytes discarded (RFC 4345).
#include <cstring>

#include "adt/adt_assert.h"
#include "putty/cipher.h"

namespace crypto {

namespace {

struct arcfour_ctx {
    unsigned char i, j, s[256];
    cipher_object ciph;
};

arcfour_ctx* arcfour_of(cipher_object* c) {
    return cipher_container<arcfour_ctx>(c);
}

void arcfour_block(arcfour_ctx* ctx, unsigned char* blk, size_t len) {
    unsigned char i = ctx->i, j = ctx->j;
    unsigned char* s = ctx->s;
    for (size_t k = 0; k < len; ++k) {
        i = uint8_t(i + 1);
        j = uint8_t(j + s[i]);
        unsigned char t = s[i];
        s[i] = s[j];
        s[j] = t;
        blk[k] ^= s[uint8_t(s[i] + s[j])];
    }
    ctx->i = i;
    ctx->j = j;
}

void arcfour_setkey(arcfour_ctx* ctx, const unsigned char* key, size_t keybytes) {
    ADT_ASSERT(keybytes <= 256);
    ctx->i = ctx->j = 0;
    for (int k = 0; k < 256; ++k) ctx->s[k] = uint8_t(k);
    unsigned char j = 0;
    for (int k = 0; k < 256; ++k) {
        j = uint8_t(j + ctx->s[k] + key[size_t(k) % keybytes]);
        unsigned char t = ctx->s[k];
        ctx->s[k] = ctx->s[j];
        ctx->s[j] = t;
    }
    const size_t discard = 1536;
    unsigned char* junk = snewn<unsigned char>(discard);
    std::memset(junk, 0, discard);
    arcfour_block(ctx, junk, discard);
    secure_free(junk, discard);
}

cipher_object* arcfour_new(const cipher_alg* alg) {
    arcfour_ctx* ctx = snew<arcfour_ctx>();
    std::memset(static_cast<void*>(ctx), 0, sizeof(*ctx));
    ctx->ciph.vt = alg;
    return &ctx->ciph;
}

void arcfour_free(cipher_object* c) {
    secure_free(arcfour_of(c), sizeof(arcfour_ctx));
}

void arcfour_set_key(cipher_object* c, const void* key) {
    arcfour_setkey(arcfour_of(c), static_cast<const unsigned char*>(key), size_t(c->vt->key_bytes));
}

void arcfour_set_iv(cipher_object*, const void*) {}
void arcfour_no_boundary(cipher_object*) {}

void arcfour_crypt(cipher_object* c, void* blk, size_t len) {
    arcfour_block(arcfour_of(c), static_cast<unsigned char*>(blk), len);
}

}  // namespace

const cipher_alg ssh_arcfour256_ssh2 = {
    arcfour_new,
    arcfour_free,
    arcfour_set_iv,
    arcfour_set_key,
    arcfour_crypt,
    arcfour_crypt,
    nullptr,
    nullptr,
    arcfour_no_boundary,
    "arcfour256",
    1,
    256,
    32,
    0,
    "Arcfour-256",
    nullptr,
    nullptr,
};

const cipher_alg ssh_arcfour128_ssh2 = {
    arcfour_new,
    arcfour_free,
    arcfour_set_iv,
    arcfour_set_key,
    arcfour_crypt,
    arcfour_crypt,
    nullptr,
    nullptr,
    arcfour_no_boundary,
    "arcfour128",
    1,
    128,
    16,
    0,
    "Arcfour-128",
    nullptr,
    nullptr,
};

namespace {
const cipher_alg* const arcfour_list[] = {&ssh_arcfour256_ssh2, &ssh_arcfour128_ssh2};
}

const cipher_list ssh2_arcfour = {2, arcfour_list};

}  // namespace crypto

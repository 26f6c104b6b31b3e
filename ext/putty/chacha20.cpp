#include "putty/chacha20.h"

#include <cstring>

#include "adt/adt_assert.h"
#include "putty/poly1305.h"

namespace crypto {

// ---- ChaCha20 -------------------------------------------------------------------

namespace {

inline uint32_t rotl(uint32_t x, unsigned n) {
    return (x << n) | (x >> (32 - n));
}

inline void quarter_round(uint32_t* x, int a, int b, int c, int d) {
    x[a] += x[b];
    x[d] = rotl(x[d] ^ x[a], 16);
    x[c] += x[d];
    x[b] = rotl(x[b] ^ x[c], 12);
    x[a] += x[b];
    x[d] = rotl(x[d] ^ x[a], 8);
    x[c] += x[d];
    x[b] = rotl(x[b] ^ x[c], 7);
}

}  // namespace

void chacha20_set_key(chacha20_state* ctx, const unsigned char* key32) {
    ctx->state[0] = 0x61707865;  // "expand 32-byte k"
    ctx->state[1] = 0x3320646e;
    ctx->state[2] = 0x79622d32;
    ctx->state[3] = 0x6b206574;
    for (int i = 0; i < 8; ++i) ctx->state[4 + i] = load_le32(key32 + 4 * i);
    ctx->pos = 64;
}

void chacha20_set_nonce(chacha20_state* ctx, const unsigned char* nonce8) {
    ctx->state[12] = 0;
    ctx->state[13] = 0;
    ctx->state[14] = load_le32(nonce8);
    ctx->state[15] = load_le32(nonce8 + 4);
    ctx->pos = 64;
}

void chacha20_block(chacha20_state* ctx) {
    uint32_t x[16];
    std::memcpy(x, ctx->state, sizeof(x));
    for (int i = 0; i < 10; ++i) {
        quarter_round(x, 0, 4, 8, 12);
        quarter_round(x, 1, 5, 9, 13);
        quarter_round(x, 2, 6, 10, 14);
        quarter_round(x, 3, 7, 11, 15);
        quarter_round(x, 0, 5, 10, 15);
        quarter_round(x, 1, 6, 11, 12);
        quarter_round(x, 2, 7, 8, 13);
        quarter_round(x, 3, 4, 9, 14);
    }
    for (int i = 0; i < 16; ++i) store_le32(ctx->keystream + 4 * i, x[i] + ctx->state[i]);
    ctx->pos = 0;
    if (++ctx->state[12] == 0) ++ctx->state[13];
    secure_clear(x, sizeof(x));
}

void chacha20_xor(chacha20_state* ctx, unsigned char* data, size_t len) {
    for (size_t i = 0; i < len; ++i) {
        if (ctx->pos >= 64) chacha20_block(ctx);
        data[i] ^= ctx->keystream[ctx->pos++];
    }
}

// ---- The SSH ChaCha20-Poly1305 construction ----------------------------------------

namespace {

struct chachapoly_context {
    chacha20_state lengthCipher;  // key bytes 32-63
    chacha20_state mainCipher;    // key bytes 0-31
    poly1305_state poly;
    unsigned seqcount;  // sequence-number bytes the MAC has taken
    unsigned char nonce[8];
    byte_sink macsink;
    cipher_object ciph;
    mac_object mac;
    bool cipherAlive;
    bool macAlive;
};

chachapoly_context* from_cipher(cipher_object* c) {
    return cipher_container<chachapoly_context>(c);
}
chachapoly_context* from_mac(mac_object* m) {
    return mac_container<chachapoly_context>(m);
}

void chachapoly_release(chachapoly_context* ctx) {
    if (ctx->cipherAlive || ctx->macAlive) return;
    secure_free(ctx, sizeof(*ctx));
}

void chachapoly_mac_sink_write(byte_sink* sink, const void* data, size_t len) {
    auto ctx = reinterpret_cast<chachapoly_context*>(reinterpret_cast<char*>(sink) -
                                                     offsetof(chachapoly_context, macsink));
    auto p = static_cast<const unsigned char*>(data);
    while (len > 0 && ctx->seqcount < 4) {
        ctx->nonce[4 + ctx->seqcount++] = *p++;
        --len;
        if (ctx->seqcount == 4) {
            chacha20_set_nonce(&ctx->mainCipher, ctx->nonce);
            chacha20_block(&ctx->mainCipher);
            unsigned char key[32];
            std::memcpy(key, ctx->mainCipher.keystream, 32);
            poly1305_set_key(&ctx->poly, key);
            secure_clear(key, sizeof(key));
            // The payload keystream starts at block 1.
            ctx->mainCipher.pos = 64;
        }
    }
    if (len > 0) poly1305_update(&ctx->poly, p, len);
}

cipher_object* chachapoly_new(const cipher_alg* alg) {
    chachapoly_context* ctx = snew<chachapoly_context>();
    std::memset(static_cast<void*>(ctx), 0, sizeof(*ctx));
    ctx->lengthCipher.pos = ctx->mainCipher.pos = 64;
    byte_sink_init(&ctx->macsink, chachapoly_mac_sink_write);
    ctx->ciph.vt = alg;
    ctx->cipherAlive = true;
    return &ctx->ciph;
}

void chachapoly_free_cipher(cipher_object* c) {
    chachapoly_context* ctx = from_cipher(c);
    ctx->cipherAlive = false;
    chachapoly_release(ctx);
}

void chachapoly_set_iv(cipher_object*, const void*) {}
void chachapoly_no_boundary(cipher_object*) {}

void chachapoly_set_key(cipher_object* c, const void* key) {
    chachapoly_context* ctx = from_cipher(c);
    auto k = static_cast<const unsigned char*>(key);
    chacha20_set_key(&ctx->lengthCipher, k + 32);
    chacha20_set_key(&ctx->mainCipher, k);
}

mac_object* chachapoly_mac_new(const mac_alg* alg, cipher_object* cipher) {
    ADT_ASSERT(cipher && cipher->vt->new_ == chachapoly_new);
    chachapoly_context* ctx = from_cipher(cipher);
    ctx->mac.vt = alg;
    ctx->mac.sink = &ctx->macsink;
    ctx->macAlive = true;
    return &ctx->mac;
}

void chachapoly_mac_free(mac_object* m) {
    chachapoly_context* ctx = from_mac(m);
    ctx->macAlive = false;
    chachapoly_release(ctx);
}

void chachapoly_mac_set_key(mac_object*, byte_span) {}
void chachapoly_mac_advance(mac_object*) {}

void chachapoly_mac_start(mac_object* m) {
    chachapoly_context* ctx = from_mac(m);
    ctx->seqcount = 0;
    std::memset(ctx->nonce, 0, sizeof(ctx->nonce));
    std::memset(ctx->poly.s, 0, sizeof(ctx->poly.s));
    for (auto& limb : ctx->poly.h) limb = 0;
    ctx->poly.fill = 0;
}

void chachapoly_mac_result(mac_object* m, unsigned char* out) {
    poly1305_finish(&from_mac(m)->poly, out);
}

const char* chachapoly_mac_describe(mac_object*) {
    return "Poly1305";
}

}  // namespace

void chachapoly_crypt_length(cipher_object* c, void* blk, size_t len, uint32_t seq) {
    chachapoly_context* ctx = from_cipher(c);
    unsigned char nonce[8];
    store_be64(nonce, seq);
    chacha20_set_nonce(&ctx->lengthCipher, nonce);
    chacha20_set_nonce(&ctx->mainCipher, nonce);
    ctx->mainCipher.state[12] = 1;
    secure_clear(nonce, sizeof(nonce));
    chacha20_xor(&ctx->lengthCipher, static_cast<unsigned char*>(blk), len);
}

void chachapoly_crypt(cipher_object* c, void* blk, size_t len) {
    chacha20_xor(&from_cipher(c)->mainCipher, static_cast<unsigned char*>(blk), len);
}

const mac_alg ssh2_poly1305 = {
    chachapoly_mac_new,
    chachapoly_mac_free,
    chachapoly_mac_set_key,
    chachapoly_mac_start,
    chachapoly_mac_result,
    chachapoly_mac_advance,
    chachapoly_mac_describe,
    "",
    "",
    16,
    0,
    nullptr,
};

const cipher_alg ssh2_chacha20_poly1305 = {
    chachapoly_new,
    chachapoly_free_cipher,
    chachapoly_set_iv,
    chachapoly_set_key,
    chachapoly_crypt,
    chachapoly_crypt,
    chachapoly_crypt_length,
    chachapoly_crypt_length,
    chachapoly_no_boundary,
    "chacha20-poly1305@openssh.com",
    1,
    512,
    64,
    CIPHER_SEPARATE_LENGTH,
    "ChaCha20",
    &ssh2_poly1305,
    nullptr,
};

}  // namespace crypto

// HMAC (RFC 2104) over any hash with a non-zero block length.
#include <cstring>

#include "adt/adt_assert.h"
#include "putty/mac.h"

namespace crypto {

namespace {

hmac_context* hmac_of(mac_object* m) {
    return mac_container<hmac_context>(m);
}

// Feeds the key XOR pad into h, padded with the pad byte to the block length.
void write_padded_key(hash_object* h, const unsigned char* key, size_t keylen, size_t blocklen,
                      unsigned char pad) {
    unsigned char block[256];
    for (size_t i = 0; i < blocklen; ++i) block[i] = uint8_t((i < keylen ? key[i] : 0) ^ pad);
    put_data(h->sink, block, blocklen);
    secure_clear(block, sizeof(block));
}

}  // namespace

mac_object* hmac_init(hmac_context* ctx, const mac_alg* alg) {
    auto params = static_cast<const hmac_params*>(alg->params);
    ctx->outer = hash_new(params->hash);
    ctx->hashalg = ctx->outer->vt;
    if (!ctx->hashalg->blocklen) {
        hash_free(ctx->outer);
        ctx->outer = nullptr;
    }
    ADT_ASSERT(ctx->hashalg->blocklen);
    ADT_ASSERT(ctx->hashalg->blocklen <= 256);
    ctx->inner = hash_new(ctx->hashalg);
    ctx->live = hash_new(ctx->hashalg);
    ctx->digest = snewn<unsigned char>(ctx->hashalg->hlen);

    ctx->textName = strbuf_new();
    put_formatted(&ctx->textName->sink, "HMAC-%s%s", ctx->hashalg->base_display_name, params->suffix);
    if (params->annotation || ctx->hashalg->annotation) {
        put_data(&ctx->textName->sink, " (", 2);
        if (params->annotation) put_formatted(&ctx->textName->sink, "%s", params->annotation);
        if (params->annotation && ctx->hashalg->annotation) put_data(&ctx->textName->sink, ", ", 2);
        if (ctx->hashalg->annotation) put_formatted(&ctx->textName->sink, "%s", ctx->hashalg->annotation);
        put_data(&ctx->textName->sink, ")", 1);
    }

    ctx->mac.vt = alg;
    ctx->mac.sink = ctx->live->sink;
    return &ctx->mac;
}

mac_object* hmac_make(const mac_alg* alg, cipher_object*) {
    hmac_context* ctx = snew<hmac_context>();
    try {
        return hmac_init(ctx, alg);
    } catch (...) {
        safe_free(ctx);
        throw;
    }
}

void hmac_cleanup(hmac_context* ctx) {
    if (ctx->outer) hash_free(ctx->outer);
    if (ctx->inner) hash_free(ctx->inner);
    if (ctx->live) hash_free(ctx->live);
    if (ctx->digest) secure_free(ctx->digest, ctx->hashalg->hlen);
    strbuf_free(ctx->textName);
    secure_clear(ctx, sizeof(*ctx));
}

void hmac_free(mac_object* m) {
    hmac_context* ctx = hmac_of(m);
    hmac_cleanup(ctx);
    safe_free(ctx);
}

void hmac_set_key(mac_object* m, byte_span key) {
    hmac_context* ctx = hmac_of(m);
    const size_t blocklen = ctx->hashalg->blocklen;
    const size_t hlen = ctx->hashalg->hlen;
    auto kp = static_cast<const unsigned char*>(key.ptr);
    size_t klen = key.len;
    unsigned char* hashed = nullptr;
    if (klen > blocklen) {
        hashed = snewn<unsigned char>(hlen);
        hash_once(ctx->hashalg, hashed, kp, klen);
        kp = hashed;
        klen = hlen;
    }
    hash_reset(ctx->outer);
    write_padded_key(ctx->outer, kp, klen, blocklen, 0x5C);
    hash_reset(ctx->inner);
    write_padded_key(ctx->inner, kp, klen, blocklen, 0x36);
    if (hashed) secure_free(hashed, hlen);
}

void hmac_start(mac_object* m) {
    hmac_context* ctx = hmac_of(m);
    hash_copy_from(ctx->live, ctx->inner);
}

void hmac_result(mac_object* m, unsigned char* out) {
    hmac_context* ctx = hmac_of(m);
    const size_t hlen = ctx->hashalg->hlen;
    hash_final(hash_copy(ctx->live), ctx->digest);
    hash_object* h = hash_copy(ctx->outer);
    put_data(h->sink, ctx->digest, hlen);
    hash_final(h, ctx->digest);
    std::memcpy(out, ctx->digest, size_t(m->vt->mac_len));
    secure_clear(ctx->digest, hlen);
}

void hmac_advance(mac_object*) {}

const char* hmac_describe(mac_object* m) {
    return hmac_of(m)->textName->s;
}

namespace {
const hmac_params hmac_sha256_params = {&ssh_sha256, "", nullptr};
const hmac_params hmac_sha1_params = {&ssh_sha1, "", nullptr};
}  // namespace

const mac_alg ssh_hmac_sha256 = {
    hmac_make,
    hmac_free,
    hmac_set_key,
    hmac_start,
    hmac_result,
    hmac_advance,
    hmac_describe,
    "hmac-sha2-256",
    "hmac-sha2-256-etm@openssh.com",
    32,
    32,
    &hmac_sha256_params,
};

const mac_alg ssh_hmac_sha1 = {
    hmac_make,
    hmac_free,
    hmac_set_key,
    hmac_start,
    hmac_result,
    hmac_advance,
    hmac_describe,
    "hmac-sha1",
    "hmac-sha1-etm@openssh.com",
    20,
    20,
    &hmac_sha1_params,
};

}  // namespace crypto

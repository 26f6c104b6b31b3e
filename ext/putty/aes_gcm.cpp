// The AES-GCM authenticator (GHASH of NIST SP 800-38D) in the SSH packet
// layout: a skipped sequence number, the packet length as associated data,
// then the ciphertext.
#include <cstring>

#include "adt/adt_assert.h"
#include "putty/mac.h"

namespace crypto {

namespace {

struct aesgcm_ctx {
    cipher_object* cipher;
    size_t skiplen, aadlen;
    size_t skipped, aad_got, ct_got;
    unsigned char partial[16];
    size_t fill;
    uint64_t acc[2];   // [0] bytes 0-7, [1] bytes 8-15, big-endian
    uint64_t mask[2];  // the tag mask: keystream block 1 of the message
    // table[i] = H * x^(127 - i): the multiple for bit i of the accumulator
    // read as a 128-bit big-endian integer.
    uint64_t table[128][2];
    byte_sink sink;
    mac_object mac;
};

// acc = (acc ^ block) * H, with masked XORs: no branch or index on the data.
void absorb(aesgcm_ctx* ctx, const unsigned char* block) {
    uint64_t a0 = ctx->acc[0] ^ load_be64(block);
    uint64_t a1 = ctx->acc[1] ^ load_be64(block + 8);
    uint64_t r0 = 0, r1 = 0;
    for (int i = 0; i < 64; ++i) {
        uint64_t m = uint64_t(0) - ((a1 >> i) & 1);
        r0 ^= ctx->table[i][0] & m;
        r1 ^= ctx->table[i][1] & m;
    }
    for (int i = 0; i < 64; ++i) {
        uint64_t m = uint64_t(0) - ((a0 >> i) & 1);
        r0 ^= ctx->table[64 + i][0] & m;
        r1 ^= ctx->table[64 + i][1] & m;
    }
    ctx->acc[0] = r0;
    ctx->acc[1] = r1;
}

void absorb_partial(aesgcm_ctx* ctx) {
    if (ctx->fill == 0) return;
    std::memset(ctx->partial + ctx->fill, 0, 16 - ctx->fill);
    absorb(ctx, ctx->partial);
    ctx->fill = 0;
}

// Gathers bytes into the partial block, absorbing each one that fills.
void gather(aesgcm_ctx* ctx, const unsigned char*& p, size_t& len, size_t n) {
    while (n > 0) {
        size_t k = 16 - ctx->fill;
        if (k > n) k = n;
        std::memcpy(ctx->partial + ctx->fill, p, k);
        ctx->fill += k;
        p += k;
        len -= k;
        n -= k;
        if (ctx->fill == 16) {
            absorb(ctx, ctx->partial);
            ctx->fill = 0;
        }
    }
}

void aesgcm_sink_write(byte_sink* sink, const void* data, size_t len) {
    auto ctx = reinterpret_cast<aesgcm_ctx*>(reinterpret_cast<char*>(sink) - offsetof(aesgcm_ctx, sink));
    auto p = static_cast<const unsigned char*>(data);
    if (ctx->skipped < ctx->skiplen) {
        size_t n = ctx->skiplen - ctx->skipped;
        if (n > len) n = len;
        ctx->skipped += n;
        p += n;
        len -= n;
    }
    if (len > 0 && ctx->aad_got < ctx->aadlen) {
        size_t n = ctx->aadlen - ctx->aad_got;
        if (n > len) n = len;
        ctx->aad_got += n;
        gather(ctx, p, len, n);
        // Associated data ends on a block boundary of its own.
        if (ctx->aad_got == ctx->aadlen) absorb_partial(ctx);
    }
    if (len > 0) {
        ctx->ct_got += len;
        gather(ctx, p, len, len);
    }
}

aesgcm_ctx* gcm_of(mac_object* m) {
    return mac_container<aesgcm_ctx>(m);
}

void take_mask(aesgcm_ctx* ctx) {
    unsigned char block[16] = {};
    ctx->cipher->vt->encrypt(ctx->cipher, block, 16);
    ctx->mask[0] = load_be64(block);
    ctx->mask[1] = load_be64(block + 8);
    secure_clear(block, sizeof(block));
}

void aesgcm_set_prefix(mac_object* m, size_t skip, size_t aad) {
    aesgcm_ctx* ctx = gcm_of(m);
    ctx->skiplen = skip;
    ctx->aadlen = aad;
}

mac_object* aesgcm_sw_make(const mac_alg* alg, cipher_object* cipher) {
    // Only an AES-GCM cipher object can key this authenticator.
    ADT_ASSERT(cipher && cipher->vt->paired_mac == &ssh2_aesgcm_mac);
    aesgcm_ctx* ctx = snew<aesgcm_ctx>();
    std::memset(static_cast<void*>(ctx), 0, sizeof(*ctx));
    ctx->cipher = cipher;
    ctx->skiplen = 4;
    ctx->aadlen = 4;
    byte_sink_init(&ctx->sink, aesgcm_sink_write);
    ctx->mac.vt = alg;
    ctx->mac.sink = &ctx->sink;
    return &ctx->mac;
}

void aesgcm_free(mac_object* m) {
    secure_free(gcm_of(m), sizeof(aesgcm_ctx));
}

void aesgcm_set_key(mac_object* m, byte_span) {
    aesgcm_ctx* ctx = gcm_of(m);
    auto extra = static_cast<const aes_impl_extra*>(ctx->cipher->vt->extra);
    unsigned char h[16] = {};
    extra->encrypt_block(ctx->cipher, h);
    uint64_t v0 = load_be64(h), v1 = load_be64(h + 8);
    for (int i = 127; i >= 0; --i) {
        ctx->table[i][0] = v0;
        ctx->table[i][1] = v1;
        // times x: one bit to the right, reducing with 0xE1 in the top byte
        uint64_t carry = uint64_t(0) - (v1 & 1);
        v1 = (v1 >> 1) | (v0 << 63);
        v0 = (v0 >> 1) ^ (carry & 0xE100000000000000ull);
    }
    secure_clear(h, sizeof(h));
    v0 = v1 = 0;
    take_mask(ctx);
    ctx->acc[0] = ctx->acc[1] = 0;
}

void aesgcm_start(mac_object* m) {
    aesgcm_ctx* ctx = gcm_of(m);
    ctx->skipped = ctx->aad_got = ctx->ct_got = 0;
    ctx->fill = 0;
}

void aesgcm_result(mac_object* m, unsigned char* out) {
    aesgcm_ctx* ctx = gcm_of(m);
    absorb_partial(ctx);
    unsigned char lengths[16];
    store_be64(lengths, uint64_t(ctx->aad_got) * 8);
    store_be64(lengths + 8, uint64_t(ctx->ct_got) * 8);
    absorb(ctx, lengths);
    store_be64(out, ctx->acc[0] ^ ctx->mask[0]);
    store_be64(out + 8, ctx->acc[1] ^ ctx->mask[1]);
    ctx->acc[0] = ctx->acc[1] = 0;
    ctx->mask[0] = ctx->mask[1] = 0;
    secure_clear(ctx->partial, sizeof(ctx->partial));
}

void aesgcm_advance(mac_object* m) {
    aesgcm_ctx* ctx = gcm_of(m);
    take_mask(ctx);
    ctx->acc[0] = ctx->acc[1] = 0;
}

const char* aesgcm_describe(mac_object*) {
    return "AES-GCM (unaccelerated)";
}

bool aesgcm_always_available() {
    return true;
}

cipher_avail_cache aesgcm_sw_cache;
const aesgcm_impl_extra aesgcm_sw_extra = {aesgcm_always_available, &aesgcm_sw_cache, aesgcm_set_prefix};

}  // namespace

mac_object* aesgcm_select(const mac_alg* alg, cipher_object* cipher) {
    auto params = static_cast<const aesgcm_selector_params*>(alg->params);
    for (auto list = params->candidates; *list; ++list) {
        auto extra = static_cast<const aesgcm_impl_extra*>((*list)->params);
        cipher_avail_cache* cache = extra->cache;
        std::call_once(cache->once, [&] { cache->available = extra->check_available(); });
        if (cache->available) return (*list)->make(*list, cipher);
    }
    ADT_ASSERT_TEXT(false, "aesgcm_select ran off the end of its list");
    return nullptr;
}

void aesgcm_set_prefix_lengths(mac_object* m, size_t skip, size_t aad) {
    static_cast<const aesgcm_impl_extra*>(m->vt->params)->set_prefix_lengths(m, skip, aad);
}

const mac_alg ssh2_aesgcm_mac_sw = {
    aesgcm_sw_make,
    aesgcm_free,
    aesgcm_set_key,
    aesgcm_start,
    aesgcm_result,
    aesgcm_advance,
    aesgcm_describe,
    "",
    "",
    16,
    0,
    &aesgcm_sw_extra,
};

namespace {
const mac_alg* const aesgcm_candidates[] = {&ssh2_aesgcm_mac_sw, nullptr};
const aesgcm_selector_params aesgcm_select_params = {aesgcm_candidates};
}  // namespace

const mac_alg ssh2_aesgcm_mac = {
    aesgcm_select, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "", "", 16, 0, &aesgcm_select_params,
};

}  // namespace crypto

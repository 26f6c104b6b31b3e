// DSA keys ("ssh-dss") and the RFC 6979 nonce derivation.
#include "putty/dsa.h"

#include <cstring>

#include "adt/adt_assert.h"
#include "putty/keyalg.h"
#include "putty/mac.h"

namespace crypto {

// ---- RFC 6979 -------------------------------------------------------------------------

namespace {

// The HMAC and its descriptor, built for the signature's hash, in one block.
struct rfc6979_hmac {
    hmac_params params;
    mac_alg alg;
    hmac_context ctx;
};

struct rfc6979_state {
    const mpint* q;
    const mpint* x;
    size_t qbits, rlen;
    hash_object* hash;
    rfc6979_hmac* hmac;
    mac_object* mac;
    size_t hlen;
    unsigned char V[64];
    size_t blocks;
    unsigned char* T;
    size_t tlen;
};

void rfc6979_write_int(rfc6979_state* s, const mpint* v) {
    mpint* r = mp_reduce(v, s->q);
    for (size_t i = s->rlen; i-- > 0;) put_byte(s->mac->sink, mp_get_byte(r, i));
    mp_release(r);
}

// bits2int of the first rlen bytes (at most) of a byte string.
mpint* rfc6979_bits2int(const rfc6979_state* s, const unsigned char* data, size_t len) {
    size_t n = len < s->rlen ? len : s->rlen;
    mpint* z = mp_from_big_endian(data, n);
    if (s->qbits < 8 * n) mp_shift_right(z, z, 8 * n - s->qbits);
    return z;
}

void rfc6979_write_hash(rfc6979_state* s, const unsigned char* h, size_t len) {
    mpint* z = rfc6979_bits2int(s, h, len);
    rfc6979_write_int(s, z);
    mp_release(z);
}

// K = HMAC_K(V || sep || extra...), V = HMAC_K(V).
void rfc6979_step(rfc6979_state* s, int sep, const unsigned char* h1) {
    unsigned char K[64];
    mac_start(s->mac);
    put_data(s->mac->sink, s->V, s->hlen);
    if (sep >= 0) put_byte(s->mac->sink, unsigned(sep));
    if (h1) {
        rfc6979_write_int(s, s->x);
        rfc6979_write_hash(s, h1, s->hlen);
    }
    mac_result(s->mac, K);
    mac_set_key(s->mac, make_span(K, s->hlen));
    mac_start(s->mac);
    put_data(s->mac->sink, s->V, s->hlen);
    mac_result(s->mac, s->V);
    secure_clear(K, sizeof(K));
}

}  // namespace

mpint* rfc6979_nonce(const hash_alg* hash, const mpint* q, const mpint* x, byte_span message) {
    rfc6979_state s;
    std::memset(static_cast<void*>(&s), 0, sizeof(s));
    s.q = q;
    s.x = x;
    s.qbits = mp_bit_length(q);
    s.rlen = (s.qbits + 7) / 8;
    s.hash = hash_new(hash);
    s.hlen = s.hash->vt->hlen;
    ADT_ASSERT(s.hlen <= sizeof(s.V));

    s.hmac = snew<rfc6979_hmac>();
    std::memset(static_cast<void*>(s.hmac), 0, sizeof(*s.hmac));
    s.hmac->params = hmac_params{hash, "", nullptr};
    s.hmac->alg = mac_alg{nullptr, nullptr, hmac_set_key, hmac_start, hmac_result, hmac_advance, hmac_describe,
                          nullptr,  nullptr, int(s.hlen), int(s.hlen), &s.hmac->params};
    s.mac = hmac_init(&s.hmac->ctx, &s.hmac->alg);

    s.blocks = (s.qbits + 8 * s.hlen - 1) / (8 * s.hlen);
    s.tlen = s.blocks * s.hlen;
    s.T = snewn<unsigned char>(s.tlen ? s.tlen : 1);

    // Begin: h1, then K and V through the two keyed steps.
    unsigned char h1[114];
    put_data(s.hash->sink, message);
    hash_digest(s.hash, h1);
    std::memset(s.V, 1, s.hlen);
    unsigned char K[114];
    std::memset(K, 0, s.hlen);
    mac_set_key(s.mac, make_span(K, s.hlen));
    rfc6979_step(&s, 0, h1);
    rfc6979_step(&s, 1, h1);
    secure_clear(h1, sizeof(h1));
    secure_clear(K, sizeof(K));

    mpint* k = nullptr;
    for (;;) {
        for (size_t b = 0; b < s.blocks; ++b) {
            mac_start(s.mac);
            put_data(s.mac->sink, s.V, s.hlen);
            mac_result(s.mac, s.V);
            std::memcpy(s.T + b * s.hlen, s.V, s.hlen);
        }
        k = rfc6979_bits2int(&s, s.T, s.tlen);
        bool ok = mp_ge_integer(k, 1) && !mp_cmp_hs(k, q);
        rfc6979_step(&s, 0, nullptr);
        if (ok) break;
        mp_release(k);
    }

    hash_free(s.hash);
    hmac_cleanup(&s.hmac->ctx);
    secure_free(s.hmac, sizeof(*s.hmac));
    secure_free(s.T, s.tlen ? s.tlen : 1);
    secure_clear(&s, sizeof(s));
    return k;
}

// ---- DSA ------------------------------------------------------------------------------------

namespace {

struct dsa_key {
    mpint *p, *q, *g, *y, *x;
    ssh_key sshk;
};

dsa_key* dsa_of(ssh_key* key) {
    return reinterpret_cast<dsa_key*>(reinterpret_cast<char*>(key) - offsetof(dsa_key, sshk));
}

dsa_key* dsa_new_record(const key_alg* alg) {
    dsa_key* dsa = snew<dsa_key>();
    std::memset(static_cast<void*>(dsa), 0, sizeof(*dsa));
    dsa->sshk.vt = alg;
    return dsa;
}

void dsa_release(ssh_key* key) {
    dsa_key* dsa = dsa_of(key);
    for (mpint* v : {dsa->p, dsa->q, dsa->g, dsa->y, dsa->x}) mp_release(v);
    secure_free(dsa, sizeof(*dsa));
}

// Every exponentiation is modulo p, which must be odd; q must not be zero.
bool dsa_group_usable(const dsa_key* dsa) {
    return !mp_eq_integer(dsa->q, 0) && !mp_eq_integer(dsa->p, 0) && mp_get_bit(dsa->p, 0);
}

ssh_key* dsa_from_public_blob(const key_alg* alg, byte_span blob) {
    byte_source src;
    byte_source_init(&src, blob);
    byte_span name = get_string(&src);
    if (get_err(&src) != SE_NONE || !span_equals_text(name, "ssh-dss")) return nullptr;
    dsa_key* dsa = dsa_new_record(alg);
    dsa->p = get_ssh_mpint(&src);
    dsa->q = get_ssh_mpint(&src);
    dsa->g = get_ssh_mpint(&src);
    dsa->y = get_ssh_mpint(&src);
    if (get_err(&src) != SE_NONE || !dsa_group_usable(dsa)) {
        dsa_release(&dsa->sshk);
        return nullptr;
    }
    return &dsa->sshk;
}

bool dsa_private_matches(const dsa_key* dsa) {
    mpint* y = mp_pow_mod(dsa->g, dsa->x, dsa->p);
    unsigned ok = mp_equal(y, dsa->y);
    mp_release(y);
    return ok != 0;
}

ssh_key* dsa_from_private_blobs(const key_alg* alg, byte_span pub, byte_span priv) {
    ssh_key* key = dsa_from_public_blob(alg, pub);
    if (!key) return nullptr;
    dsa_key* dsa = dsa_of(key);
    byte_source src;
    byte_source_init(&src, priv);
    dsa->x = get_ssh_mpint(&src);
    if (get_err(&src) != SE_NONE) {
        dsa_release(key);
        return nullptr;
    }
    // An optional check hash over the group parameters.
    byte_span check = get_string(&src);
    if (get_err(&src) == SE_NONE && check.len == 20) {
        strbuf* b = strbuf_new();
        put_ssh_mpint(&b->sink, dsa->p);
        put_ssh_mpint(&b->sink, dsa->q);
        put_ssh_mpint(&b->sink, dsa->g);
        unsigned char digest[20];
        hash_once(&ssh_sha1, digest, b->u, b->len);
        strbuf_free(b);
        if (!mem_equal_ct(digest, check.ptr, 20)) {
            dsa_release(key);
            return nullptr;
        }
    }
    if (!dsa_private_matches(dsa)) {
        dsa_release(key);
        return nullptr;
    }
    return key;
}

ssh_key* dsa_from_openssh_fields(const key_alg* alg, byte_source* src) {
    dsa_key* dsa = dsa_new_record(alg);
    dsa->p = get_ssh_mpint(src);
    dsa->q = get_ssh_mpint(src);
    dsa->g = get_ssh_mpint(src);
    dsa->y = get_ssh_mpint(src);
    dsa->x = get_ssh_mpint(src);
    if (get_err(src) != SE_NONE || !dsa_group_usable(dsa)) {
        dsa_release(&dsa->sshk);
        return nullptr;
    }
    return &dsa->sshk;
}

char* dsa_unusable_reason(ssh_key*, unsigned) {
    return nullptr;
}

void put_fixed_be(byte_sink* sink, const mpint* v, size_t n) {
    for (size_t i = n; i-- > 0;) put_byte(sink, mp_get_byte(v, i));
}

void dsa_sign(ssh_key* key, byte_span data, unsigned, byte_sink* sig) {
    dsa_key* dsa = dsa_of(key);
    ADT_ASSERT(dsa->x);
    unsigned char digest[20];
    hash_once(&ssh_sha1, digest, data.ptr, data.len);
    mpint* k = rfc6979_nonce(&ssh_sha1, dsa->q, dsa->x, data);
    mpint* gk = mp_pow_mod(dsa->g, k, dsa->p);
    mpint* r = mp_reduce(gk, dsa->q);
    mpint* w = mp_inverse_mod(k, dsa->q);
    mpint* h = mp_from_big_endian(digest, sizeof(digest));
    mpint* xr = mp_mul(dsa->x, r);
    mpint* sum = mp_add(xr, h);
    mpint* s = mp_mul_mod(w, sum, dsa->q);

    put_ssh_cstring(sig, "ssh-dss");
    put_uint32(sig, 40);
    put_fixed_be(sig, r, 20);
    put_fixed_be(sig, s, 20);

    for (mpint* v : {k, gk, r, w, h, xr, sum, s}) mp_release(v);
    secure_clear(digest, sizeof(digest));
}

bool dsa_verify(ssh_key* key, byte_span sig, byte_span data) {
    dsa_key* dsa = dsa_of(key);
    byte_span rs = sig;
    if (sig.len != 40) {
        byte_source src;
        byte_source_init(&src, sig);
        byte_span type = get_string(&src);
        rs = get_string(&src);
        if (get_err(&src) != SE_NONE || !span_equals_text(type, "ssh-dss") || rs.len != 40) return false;
    }
    auto b = static_cast<const unsigned char*>(rs.ptr);
    mpint* r = mp_from_big_endian(b, 20);
    mpint* s = mp_from_big_endian(b + 20, 20);
    bool ok = false;
    if (!mp_eq_integer(r, 0) && !mp_eq_integer(s, 0) && !mp_cmp_hs(r, dsa->q) && !mp_cmp_hs(s, dsa->q)) {
        unsigned char digest[20];
        hash_once(&ssh_sha1, digest, data.ptr, data.len);
        mpint* h = mp_from_big_endian(digest, sizeof(digest));
        mpint* w = mp_inverse_mod(s, dsa->q);
        mpint* u1 = mp_mul_mod(h, w, dsa->q);
        mpint* u2 = mp_mul_mod(r, w, dsa->q);
        mpint* gu1 = mp_pow_mod(dsa->g, u1, dsa->p);
        mpint* yu2 = mp_pow_mod(dsa->y, u2, dsa->p);
        mpint* prod = mp_mul_mod(gu1, yu2, dsa->p);
        mpint* v = mp_reduce(prod, dsa->q);
        ok = mp_equal(v, r) != 0;
        for (mpint* t : {h, w, u1, u2, gu1, yu2, prod, v}) mp_release(t);
    }
    mp_release(r);
    mp_release(s);
    return ok;
}

void dsa_write_public(ssh_key* key, byte_sink* sink) {
    dsa_key* dsa = dsa_of(key);
    put_ssh_cstring(sink, "ssh-dss");
    put_ssh_mpint(sink, dsa->p);
    put_ssh_mpint(sink, dsa->q);
    put_ssh_mpint(sink, dsa->g);
    put_ssh_mpint(sink, dsa->y);
}

void dsa_write_private(ssh_key* key, byte_sink* sink) {
    dsa_key* dsa = dsa_of(key);
    ADT_ASSERT(dsa->x);
    put_ssh_mpint(sink, dsa->x);
}

void dsa_write_openssh_fields(ssh_key* key, byte_sink* sink) {
    dsa_key* dsa = dsa_of(key);
    ADT_ASSERT(dsa->x);
    for (mpint* v : {dsa->p, dsa->q, dsa->g, dsa->y, dsa->x}) put_ssh_mpint(sink, v);
}

bool dsa_holds_private(ssh_key* key) {
    return dsa_of(key)->x != nullptr;
}

void append_hex_item(strbuf* buf, const mpint* v) {
    if (buf->len) put_byte(&buf->sink, ',');
    char* hex = mp_to_hex(v);
    put_formatted(&buf->sink, "0x%s", hex);
    secure_free(hex, std::strlen(hex) + 1);
}

char* dsa_cache_text(ssh_key* key) {
    dsa_key* dsa = dsa_of(key);
    if (!dsa->p) return nullptr;
    strbuf* buf = strbuf_new();
    for (mpint* v : {dsa->p, dsa->q, dsa->g, dsa->y}) append_hex_item(buf, v);
    return strbuf_to_text(buf);
}

key_components* dsa_components(ssh_key* key) {
    dsa_key* dsa = dsa_of(key);
    ADT_ASSERT(dsa->p);
    key_components* kc = key_components_new();
    key_components_append_text(kc, "key_type", KCT_TEXT, "DSA", 3);
    key_components_append_integer(kc, "p", dsa->p);
    key_components_append_integer(kc, "q", dsa->q);
    key_components_append_integer(kc, "g", dsa->g);
    key_components_append_integer(kc, "public_y", dsa->y);
    if (dsa->x) key_components_append_integer(kc, "private_x", dsa->x);
    return kc;
}

int dsa_public_bit_count(const key_alg* alg, byte_span pub) {
    ssh_key* key = dsa_from_public_blob(alg, pub);
    if (!key) return -1;
    int bits = int(mp_bit_length(dsa_of(key)->p));
    dsa_release(key);
    return bits;
}

char* dsa_family_text(const key_alg*) {
    return heap_dup("DSA");
}

bool dsa_sizes_vary(const key_alg*) {
    return true;
}

}  // namespace

const key_alg ssh_dsa = {
    dsa_from_public_blob, dsa_from_private_blobs, dsa_from_openssh_fields, dsa_release,
    dsa_unusable_reason,  dsa_sign,               dsa_verify,              dsa_write_public,
    dsa_write_private,    dsa_write_openssh_fields, dsa_holds_private,     dsa_cache_text,
    dsa_components,       nullkey_plain_key,      nullptr,                 nullptr,
    nullptr,              nullptr,                dsa_public_bit_count,    nullkey_accepted_flags,
    nullkey_wire_name_for_flags, dsa_family_text, dsa_sizes_vary,          nullptr,
    "ssh-dss",            "dss",                  nullptr,                 false,
    nullptr,
};

}  // namespace crypto

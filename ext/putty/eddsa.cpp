// EdDSA keys (Ed25519 and Ed448, RFC 8032) and the Edwards point encoding.
#include <cstring>

#include "adt/adt_assert.h"
#include "putty/ecdsa.h"

namespace crypto {

void epoint_encode(byte_sink* sink, const edwards_point* P, const elliptic_curve* curve) {
    ADT_ASSERT(curve->fieldBytes >= 2);
    edwards_point* Q = epoint_copy(P);
    mpint *x, *y;
    epoint_get_affine(Q, &x, &y);
    for (size_t i = 0; i < curve->fieldBytes; ++i) {
        unsigned byte = mp_get_byte(y, i);
        if (i == curve->fieldBytes - 1) byte |= mp_get_bit(x, 0) << 7;
        put_byte(sink, byte);
    }
    mp_release(x);
    mp_release(y);
    epoint_free(Q);
}

edwards_point* epoint_decode(byte_span encoded, const elliptic_curve* curve) {
    if (encoded.len < curve->fieldBytes) return nullptr;
    mpint* y = mp_from_little_endian(encoded.ptr, encoded.len);
    size_t topbit = 8 * curve->fieldBytes - 1;
    unsigned parity = mp_get_bit(y, topbit);
    mp_set_bit(y, topbit, 0);
    edwards_point* P = nullptr;
    if (!mp_cmp_hs(y, curve->p)) P = epoint_from_y(curve->ec, y, parity);
    mp_release(y);
    return P;
}

namespace {

ecc_keypair* eddsa_of(ssh_key* key) {
    return reinterpret_cast<ecc_keypair*>(reinterpret_cast<char*>(key) - offsetof(ecc_keypair, sshk));
}

const ecc_key_params* eddsa_params_of(const key_alg* alg) {
    return static_cast<const ecc_key_params*>(alg->extra);
}

elliptic_curve* eddsa_curve(const key_alg* alg) {
    elliptic_curve* curve = eddsa_params_of(alg)->curveFn();
    ADT_ASSERT(curve->type == EC_EDWARDS);
    return curve;
}

void eddsa_release(ssh_key* key) {
    ecc_keypair* ek = eddsa_of(key);
    epoint_free(ek->epublicKey);
    mp_release(ek->privateKey);
    secure_free(ek, sizeof(*ek));
}

ecc_keypair* eddsa_from_point(const key_alg* alg, elliptic_curve* curve, byte_span point) {
    edwards_point* P = epoint_decode(point, curve);
    if (!P) return nullptr;
    ecc_keypair* ek = snew<ecc_keypair>();
    std::memset(static_cast<void*>(ek), 0, sizeof(*ek));
    ek->curve = curve;
    ek->epublicKey = P;
    ek->sshk.vt = alg;
    return ek;
}

ssh_key* eddsa_from_public_blob(const key_alg* alg, byte_span blob) {
    elliptic_curve* curve = eddsa_curve(alg);
    byte_source src;
    byte_source_init(&src, blob);
    get_string(&src);
    byte_span point = get_string(&src);
    if (get_err(&src) != SE_NONE) return nullptr;
    ecc_keypair* ek = eddsa_from_point(alg, curve, point);
    return ek ? &ek->sshk : nullptr;
}

ssh_key* eddsa_from_private_blobs(const key_alg* alg, byte_span pub, byte_span priv) {
    ssh_key* key = eddsa_from_public_blob(alg, pub);
    if (!key) return nullptr;
    ecc_keypair* ek = eddsa_of(key);
    byte_source src;
    byte_source_init(&src, priv);
    byte_span k = get_string(&src);
    if (get_err(&src) != SE_NONE) {
        eddsa_release(key);
        return nullptr;
    }
    ek->privateKey = mp_from_little_endian(k.ptr, k.len);
    return key;
}

ssh_key* eddsa_from_openssh_fields(const key_alg* alg, byte_source* src) {
    elliptic_curve* curve = eddsa_curve(alg);
    byte_span point = get_string(src);
    byte_span priv = get_string(src);
    if (get_err(src) != SE_NONE || point.len != curve->fieldBytes || priv.len != 2 * curve->fieldBytes)
        return nullptr;
    auto pb = static_cast<const unsigned char*>(priv.ptr);
    if (!mem_equal_ct(pb + curve->fieldBytes, point.ptr, curve->fieldBytes)) return nullptr;
    ecc_keypair* ek = eddsa_from_point(alg, curve, point);
    if (!ek) return nullptr;
    ek->privateKey = mp_from_little_endian(pb, curve->fieldBytes);
    return &ek->sshk;
}

// The secret scalar: the first half of the key digest, clamped.
mpint* eddsa_exponent_from_hash(byte_span hash, const elliptic_curve* curve) {
    ADT_ASSERT(hash.len >= curve->fieldBytes);
    mpint* a = mp_from_little_endian(hash.ptr, curve->fieldBytes);
    mp_set_bit(a, curve->fieldBits - 1, 1);
    for (size_t bit = curve->fieldBits; bit < 8 * curve->fieldBytes; ++bit) mp_set_bit(a, bit, 0);
    for (size_t bit = 0; bit < curve->log2Cofactor; ++bit) mp_set_bit(a, bit, 0);
    return a;
}

void put_le(byte_sink* sink, const mpint* v, size_t n) {
    for (size_t i = 0; i < n; ++i) put_byte(sink, mp_get_byte(v, i));
}

mpint* eddsa_hash_message(const ecc_keypair* ek, byte_span r_encoded, byte_span data) {
    const ecc_key_params* params = eddsa_params_of(ek->sshk.vt);
    hash_object* h = hash_new(params->hash);
    put_data(h->sink, params->hashPrefix, params->hashPrefixLength);
    put_data(h->sink, r_encoded);
    epoint_encode(h->sink, ek->epublicKey, ek->curve);
    put_data(h->sink, data);
    unsigned char digest[114];
    size_t hlen = h->vt->hlen;
    hash_final(h, digest);
    mpint* v = mp_from_little_endian(digest, hlen);
    secure_clear(digest, sizeof(digest));
    return v;
}

void eddsa_sign(ssh_key* key, byte_span data, unsigned, byte_sink* sig) {
    ecc_keypair* ek = eddsa_of(key);
    ADT_ASSERT(ek->privateKey);
    const ecc_key_params* params = eddsa_params_of(key->vt);
    const elliptic_curve* curve = ek->curve;
    const size_t fb = curve->fieldBytes;

    unsigned char D[114];
    hash_object* h = hash_new(params->hash);
    const size_t hlen = h->vt->hlen;
    put_le(h->sink, ek->privateKey, fb);
    hash_final(h, D);
    mpint* a = eddsa_exponent_from_hash(make_span(D, hlen), curve);

    h = hash_new(params->hash);
    put_data(h->sink, params->hashPrefix, params->hashPrefixLength);
    put_data(h->sink, D + fb, hlen - fb);
    put_data(h->sink, data);
    unsigned char rhash[114];
    hash_final(h, rhash);
    mpint* rfull = mp_from_little_endian(rhash, hlen);
    mpint* r = mp_reduce(rfull, curve->G_order);

    edwards_point* R = epoint_multiply(curve->eG, r);
    strbuf* rbytes = strbuf_new();
    epoint_encode(&rbytes->sink, R, curve);
    mpint* hm = eddsa_hash_message(ek, strbuf_span(rbytes), data);
    mpint* ha = mp_mul(hm, a);
    mpint* sum = mp_add(ha, r);
    mpint* S = mp_reduce(sum, curve->G_order);

    put_ssh_cstring(sig, key->vt->wire_name);
    put_uint32(sig, uint32_t(2 * fb));
    put_data(sig, rbytes->u, rbytes->len);
    put_le(sig, S, fb);

    strbuf_free(rbytes);
    epoint_free(R);
    for (mpint* v : {a, rfull, r, hm, ha, sum, S}) mp_release(v);
    secure_clear(D, sizeof(D));
    secure_clear(rhash, sizeof(rhash));
}

bool eddsa_verify(ssh_key* key, byte_span sig, byte_span data) {
    ecc_keypair* ek = eddsa_of(key);
    const elliptic_curve* curve = ek->curve;
    const size_t fb = curve->fieldBytes;
    byte_source src;
    byte_source_init(&src, sig);
    byte_span type = get_string(&src);
    byte_span body = get_string(&src);
    if (get_err(&src) != SE_NONE || !span_equals_text(type, key->vt->wire_name) || body.len != 2 * fb)
        return false;
    auto b = static_cast<const unsigned char*>(body.ptr);
    byte_span r_encoded = make_span(b, fb);
    edwards_point* R = epoint_decode(r_encoded, curve);
    if (!R) return false;
    mpint* S = mp_from_little_endian(b + fb, fb);
    bool ok = false;
    // S at or above the group order would let one signature take many forms.
    if (!mp_cmp_hs(S, curve->G_order)) {
        mpint* h = eddsa_hash_message(ek, r_encoded, data);
        edwards_point* lhs = epoint_multiply(curve->eG, S);
        edwards_point* hA = epoint_multiply(ek->epublicKey, h);
        edwards_point* rhs = epoint_add(R, hA);
        montgomery_context* mctx = curve->ec->mctx;
        ok = (epoint_cross_eq(mctx, lhs->X, lhs->Z, rhs->X, rhs->Z) &
              epoint_cross_eq(mctx, lhs->Y, lhs->Z, rhs->Y, rhs->Z)) != 0;
        epoint_free(lhs);
        epoint_free(hA);
        epoint_free(rhs);
        mp_release(h);
    }
    epoint_free(R);
    mp_release(S);
    return ok;
}

void eddsa_write_public(ssh_key* key, byte_sink* sink) {
    ecc_keypair* ek = eddsa_of(key);
    put_ssh_cstring(sink, key->vt->wire_name);
    put_uint32(sink, ek->curve->fieldBytes);
    epoint_encode(sink, ek->epublicKey, ek->curve);
}

void eddsa_write_private(ssh_key* key, byte_sink* sink) {
    ecc_keypair* ek = eddsa_of(key);
    ADT_ASSERT(ek->privateKey);
    put_uint32(sink, ek->curve->fieldBytes);
    put_le(sink, ek->privateKey, ek->curve->fieldBytes);
}

void eddsa_write_openssh_fields(ssh_key* key, byte_sink* sink) {
    ecc_keypair* ek = eddsa_of(key);
    ADT_ASSERT(ek->curve->type == EC_EDWARDS);
    ADT_ASSERT(ek->privateKey);
    const size_t fb = ek->curve->fieldBytes;
    put_uint32(sink, uint32_t(fb));
    epoint_encode(sink, ek->epublicKey, ek->curve);
    put_uint32(sink, uint32_t(2 * fb));
    put_le(sink, ek->privateKey, fb);
    epoint_encode(sink, ek->epublicKey, ek->curve);
}

char* eddsa_cache_text(ssh_key* key) {
    ecc_keypair* ek = eddsa_of(key);
    edwards_point* Q = epoint_copy(ek->epublicKey);
    mpint *x, *y;
    epoint_get_affine(Q, &x, &y);
    char* xs = mp_to_hex(x);
    char* ys = mp_to_hex(y);
    char* text = heap_printf("0x%s,0x%s", xs, ys);
    safe_free(xs);
    safe_free(ys);
    mp_release(x);
    mp_release(y);
    epoint_free(Q);
    return text;
}

key_components* eddsa_components(ssh_key* key) {
    ecc_keypair* ek = eddsa_of(key);
    key_components* kc = key_components_new();
    key_components_append_text(kc, "key_type", KCT_TEXT, "EdDSA", 5);
    key_components_append_text(kc, "curve_name", KCT_TEXT, ek->curve->textName, std::strlen(ek->curve->textName));
    edwards_point* Q = epoint_copy(ek->epublicKey);
    mpint *x, *y;
    epoint_get_affine(Q, &x, &y);
    key_components_append_integer(kc, "public_affine_x", x);
    key_components_append_integer(kc, "public_affine_y", y);
    mp_release(x);
    mp_release(y);
    epoint_free(Q);
    if (ek->privateKey) key_components_append_integer(kc, "private_exponent", ek->privateKey);
    return kc;
}

// dom4(0, "") of RFC 8032: pure Ed448 with an empty context.
const unsigned char ed448_prefix[] = {'S', 'i', 'g', 'E', 'd', '4', '4', '8', 0, 0};

const ecc_key_params ed25519_params = {curve_ed25519, &ssh_sha512, nullptr, 0, "Ed25519", nullptr, 0};
const ecc_key_params ed448_params = {curve_ed448, &ssh_shake256_114bytes, nullptr, 0, "Ed448",
                                     ed448_prefix, sizeof(ed448_prefix)};

}  // namespace

#define EDDSA_ALG(var, wire, params)                                                                          \
    const key_alg var = {                                                                                     \
        eddsa_from_public_blob, eddsa_from_private_blobs, eddsa_from_openssh_fields, eddsa_release,          \
        ecc_unusable_reason,    eddsa_sign,               eddsa_verify,              eddsa_write_public,     \
        eddsa_write_private,    eddsa_write_openssh_fields, ecc_holds_private,       eddsa_cache_text,       \
        eddsa_components,       nullkey_plain_key,        nullptr,                   nullptr,                \
        nullptr,                nullptr,                  ecc_public_bit_count,      nullkey_accepted_flags, \
        nullkey_wire_name_for_flags, ecc_family_text,     ecc_sizes_vary,            nullptr,                \
        wire,                   wire,                     &params,                   false,                  \
        nullptr,                                                                                              \
    };

EDDSA_ALG(ssh_ed25519, "ssh-ed25519", ed25519_params)
EDDSA_ALG(ssh_ed448, "ssh-ed448", ed448_params)

}  // namespace crypto

// ECDSA keys on the NIST curves and the Weierstrass point encoding.
#include "putty/ecdsa.h"

#include <cstring>

#include "adt/adt_assert.h"
#include "putty/dsa.h"

namespace crypto {

void wpoint_encode(byte_sink* sink, const weierstrass_point* P, const elliptic_curve* curve) {
    if (mp_eq_integer(P->Z, 0)) {
        put_byte(sink, 0);
        return;
    }
    weierstrass_point* Q = wpoint_copy(P);
    mpint *x, *y;
    wpoint_get_affine(Q, &x, &y);
    put_byte(sink, 0x04);
    for (size_t i = curve->fieldBytes; i-- > 0;) put_byte(sink, mp_get_byte(x, i));
    for (size_t i = curve->fieldBytes; i-- > 0;) put_byte(sink, mp_get_byte(y, i));
    mp_release(x);
    mp_release(y);
    wpoint_free(Q);
}

weierstrass_point* wpoint_decode(byte_span encoded, const elliptic_curve* curve) {
    auto b = static_cast<const unsigned char*>(encoded.ptr);
    weierstrass_point* P = nullptr;
    if (encoded.len == 0 || b[0] == 0) {
        P = wpoint_copy(curve->wG);
        // Z = 0 marks the identity.
        mp_clear(P->Z);
        return P;
    }
    if (b[0] == 0x02 || b[0] == 0x03) {
        mpint* x = mp_from_big_endian(b + 1, encoded.len - 1);
        P = wpoint_from_x(curve->wc, x, b[0] & 1);
        mp_release(x);
    } else if (b[0] == 0x04 && (encoded.len - 1) % 2 == 0) {
        size_t half = (encoded.len - 1) / 2;
        mpint* x = mp_from_big_endian(b + 1, half);
        mpint* y = mp_from_big_endian(b + 1 + half, half);
        P = wpoint_new(curve->wc, x, y);
        mp_release(x);
        mp_release(y);
    }
    if (P && !wpoint_is_valid(P)) {
        wpoint_free(P);
        P = nullptr;
    }
    return P;
}

namespace {

ecc_keypair* ecc_of(ssh_key* key) {
    return reinterpret_cast<ecc_keypair*>(reinterpret_cast<char*>(key) - offsetof(ecc_keypair, sshk));
}

const ecc_key_params* params_of(const key_alg* alg) {
    return static_cast<const ecc_key_params*>(alg->extra);
}

ecc_keypair* ecc_new_record(const key_alg* alg, elliptic_curve* curve) {
    ecc_keypair* ek = snew<ecc_keypair>();
    std::memset(static_cast<void*>(ek), 0, sizeof(*ek));
    ek->curve = curve;
    ek->sshk.vt = alg;
    return ek;
}

void ecdsa_release(ssh_key* key) {
    ecc_keypair* ek = ecc_of(key);
    wpoint_free(ek->wpublicKey);
    mp_release(ek->privateKey);
    secure_free(ek, sizeof(*ek));
}

// A public key must be an ordinary point: with the identity, u1*G alone
// would decide verification and anyone could forge a signature.
bool is_identity(const weierstrass_point* P) {
    return mp_eq_integer(P->Z, 0) != 0;
}

ssh_key* ecdsa_from_public_blob(const key_alg* alg, byte_span blob) {
    elliptic_curve* curve = params_of(alg)->curveFn();
    ADT_ASSERT(curve->type == EC_WEIERSTRASS);
    byte_source src;
    byte_source_init(&src, blob);
    get_string(&src);
    byte_span curve_name = get_string(&src);
    byte_span point = get_string(&src);
    if (get_err(&src) != SE_NONE || !span_equals_text(curve_name, curve->name)) return nullptr;
    weierstrass_point* P = wpoint_decode(point, curve);
    if (!P) return nullptr;
    if (is_identity(P)) {
        wpoint_free(P);
        return nullptr;
    }
    ecc_keypair* ek = ecc_new_record(alg, curve);
    ek->wpublicKey = P;
    return &ek->sshk;
}

ssh_key* ecdsa_from_private_blobs(const key_alg* alg, byte_span pub, byte_span priv) {
    ssh_key* key = ecdsa_from_public_blob(alg, pub);
    if (!key) return nullptr;
    ecc_keypair* ek = ecc_of(key);
    byte_source src;
    byte_source_init(&src, priv);
    ek->privateKey = get_ssh_mpint(&src);
    if (get_err(&src) != SE_NONE) {
        ecdsa_release(key);
        return nullptr;
    }
    return key;
}

ssh_key* ecdsa_from_openssh_fields(const key_alg* alg, byte_source* src) {
    elliptic_curve* curve = params_of(alg)->curveFn();
    ADT_ASSERT(curve->type == EC_WEIERSTRASS);
    get_string(src);
    byte_span point = get_string(src);
    if (get_err(src) != SE_NONE) return nullptr;
    weierstrass_point* P = wpoint_decode(point, curve);
    if (!P) return nullptr;
    if (is_identity(P)) {
        wpoint_free(P);
        return nullptr;
    }
    ecc_keypair* ek = ecc_new_record(alg, curve);
    ek->wpublicKey = P;
    ek->privateKey = get_ssh_mpint(src);
    if (get_err(src) != SE_NONE) {
        ecdsa_release(&ek->sshk);
        return nullptr;
    }
    return &ek->sshk;
}

mpint* ecdsa_exponent_from_data(const ecc_keypair* ek, byte_span data) {
    const hash_alg* h = params_of(ek->sshk.vt)->hash;
    unsigned char digest[64];
    hash_once(h, digest, data.ptr, data.len);
    mpint* z = mp_from_big_endian(digest, h->hlen);
    size_t zbits = mp_bit_length(z), nbits = mp_bit_length(ek->curve->G_order);
    if (zbits > nbits) mp_shift_right(z, z, zbits - nbits);
    secure_clear(digest, sizeof(digest));
    return z;
}

void ecdsa_sign(ssh_key* key, byte_span data, unsigned, byte_sink* sig) {
    ecc_keypair* ek = ecc_of(key);
    ADT_ASSERT(ek->privateKey);
    const mpint* n = ek->curve->G_order;
    mpint* z = ecdsa_exponent_from_data(ek, data);
    mpint* k = rfc6979_nonce(params_of(key->vt)->hash, n, ek->privateKey, data);
    weierstrass_point* R = wpoint_multiply(ek->curve->wG, k);
    mpint* rx;
    wpoint_get_affine(R, &rx, nullptr);
    mpint* r = mp_reduce(rx, n);
    mpint* kinv = mp_inverse_mod(k, n);
    mpint* rd = mp_mul(r, ek->privateKey);
    mpint* sum = mp_add(rd, z);
    mpint* s = mp_mul_mod(sum, kinv, n);

    strbuf* inner = strbuf_new();
    put_ssh_mpint(&inner->sink, r);
    put_ssh_mpint(&inner->sink, s);
    put_ssh_cstring(sig, key->vt->wire_name);
    put_ssh_strbuf(sig, inner);

    wpoint_free(R);
    for (mpint* v : {z, k, rx, r, kinv, rd, sum, s}) mp_release(v);
}

bool ecdsa_verify(ssh_key* key, byte_span sig, byte_span data) {
    ecc_keypair* ek = ecc_of(key);
    const mpint* n = ek->curve->G_order;
    byte_source src;
    byte_source_init(&src, sig);
    byte_span type = get_string(&src);
    byte_span inner = get_string(&src);
    if (get_err(&src) != SE_NONE || !span_equals_text(type, key->vt->wire_name)) return false;
    byte_source isrc;
    byte_source_init(&isrc, inner);
    mpint* r = get_ssh_mpint(&isrc);
    mpint* s = get_ssh_mpint(&isrc);
    if (get_err(&isrc) != SE_NONE) {
        mp_release(r);
        mp_release(s);
        return false;
    }
    unsigned invalid = 0;
    invalid |= mp_eq_integer(r, 0) | mp_eq_integer(s, 0);
    invalid |= mp_cmp_hs(r, n) | mp_cmp_hs(s, n);

    bool ok = false;
    if (!invalid) {
        mpint* z = ecdsa_exponent_from_data(ek, data);
        mpint* w = mp_inverse_mod(s, n);
        mpint* u1 = mp_mul_mod(z, w, n);
        mpint* u2 = mp_mul_mod(r, w, n);
        weierstrass_point* A = wpoint_multiply(ek->curve->wG, u1);
        weierstrass_point* B = wpoint_multiply(ek->wpublicKey, u2);
        weierstrass_point* P = wpoint_add_general(A, B);
        if (!mp_eq_integer(P->Z, 0)) {
            mpint* px;
            wpoint_get_affine(P, &px, nullptr);
            mpint* x = mp_reduce(px, n);
            ok = mp_equal(x, r) != 0;
            mp_release(px);
            mp_release(x);
        }
        wpoint_free(A);
        wpoint_free(B);
        wpoint_free(P);
        for (mpint* v : {z, w, u1, u2}) mp_release(v);
    }
    mp_release(r);
    mp_release(s);
    return ok;
}

void ecdsa_write_public(ssh_key* key, byte_sink* sink) {
    ecc_keypair* ek = ecc_of(key);
    put_ssh_cstring(sink, key->vt->wire_name);
    put_ssh_cstring(sink, ek->curve->name);
    strbuf* pt = strbuf_new();
    wpoint_encode(&pt->sink, ek->wpublicKey, ek->curve);
    put_ssh_strbuf(sink, pt);
}

void ecdsa_write_private(ssh_key* key, byte_sink* sink) {
    ecc_keypair* ek = ecc_of(key);
    ADT_ASSERT(ek->privateKey);
    put_ssh_mpint(sink, ek->privateKey);
}

void ecdsa_write_openssh_fields(ssh_key* key, byte_sink* sink) {
    ecc_keypair* ek = ecc_of(key);
    ADT_ASSERT(ek->privateKey);
    put_ssh_cstring(sink, ek->curve->name);
    strbuf* pt = strbuf_new();
    wpoint_encode(&pt->sink, ek->wpublicKey, ek->curve);
    put_ssh_strbuf(sink, pt);
    put_ssh_mpint(sink, ek->privateKey);
}

char* ecdsa_cache_text(ssh_key* key) {
    ecc_keypair* ek = ecc_of(key);
    weierstrass_point* Q = wpoint_copy(ek->wpublicKey);
    mpint *x, *y;
    wpoint_get_affine(Q, &x, &y);
    char* xs = mp_to_hex(x);
    char* ys = mp_to_hex(y);
    char* text = heap_printf("%s,0x%s,0x%s", ek->curve->name, xs, ys);
    safe_free(xs);
    safe_free(ys);
    mp_release(x);
    mp_release(y);
    wpoint_free(Q);
    return text;
}

key_components* ecdsa_components(ssh_key* key) {
    ecc_keypair* ek = ecc_of(key);
    key_components* kc = key_components_new();
    key_components_append_text(kc, "key_type", KCT_TEXT, "ECDSA", 5);
    key_components_append_text(kc, "curve_name", KCT_TEXT, ek->curve->textName, std::strlen(ek->curve->textName));
    weierstrass_point* Q = wpoint_copy(ek->wpublicKey);
    mpint *x, *y;
    wpoint_get_affine(Q, &x, &y);
    key_components_append_integer(kc, "public_affine_x", x);
    key_components_append_integer(kc, "public_affine_y", y);
    mp_release(x);
    mp_release(y);
    wpoint_free(Q);
    if (ek->privateKey) key_components_append_integer(kc, "private_exponent", ek->privateKey);
    return kc;
}

}  // namespace

// Shared with the EdDSA algorithms.
int ecc_public_bit_count(const key_alg* alg, byte_span) {
    return int(params_of(alg)->curveFn()->fieldBits);
}

char* ecc_family_text(const key_alg* alg) {
    const char* d = params_of(alg)->description;
    return d ? heap_dup(d) : nullptr;
}

bool ecc_sizes_vary(const key_alg*) {
    return false;
}

char* ecc_unusable_reason(ssh_key*, unsigned) {
    return nullptr;
}

bool ecc_holds_private(ssh_key* key) {
    return reinterpret_cast<ecc_keypair*>(reinterpret_cast<char*>(key) - offsetof(ecc_keypair, sshk))->privateKey !=
           nullptr;
}

namespace {

const unsigned char nistp256_oid[] = {0x2a, 0x86, 0x48, 0xce, 0x3d, 0x03, 0x01, 0x07};
const unsigned char nistp384_oid[] = {0x2b, 0x81, 0x04, 0x00, 0x22};
const unsigned char nistp521_oid[] = {0x2b, 0x81, 0x04, 0x00, 0x23};

const ecc_key_params nistp256_params = {curve_nistp256, &ssh_sha256, nistp256_oid, sizeof(nistp256_oid),
                                        "NIST p256",    nullptr,     0};
const ecc_key_params nistp384_params = {curve_nistp384, &ssh_sha384, nistp384_oid, sizeof(nistp384_oid),
                                        "NIST p384",    nullptr,     0};
const ecc_key_params nistp521_params = {curve_nistp521, &ssh_sha512, nistp521_oid, sizeof(nistp521_oid),
                                        "NIST p521",    nullptr,     0};

}  // namespace

#define ECDSA_ALG(var, wire, params)                                                                          \
    const key_alg var = {                                                                                     \
        ecdsa_from_public_blob, ecdsa_from_private_blobs, ecdsa_from_openssh_fields, ecdsa_release,          \
        ecc_unusable_reason,    ecdsa_sign,               ecdsa_verify,              ecdsa_write_public,     \
        ecdsa_write_private,    ecdsa_write_openssh_fields, ecc_holds_private,       ecdsa_cache_text,       \
        ecdsa_components,       nullkey_plain_key,        nullptr,                   nullptr,                \
        nullptr,                nullptr,                  ecc_public_bit_count,      nullkey_accepted_flags, \
        nullkey_wire_name_for_flags, ecc_family_text,     ecc_sizes_vary,            nullptr,                \
        wire,                   wire,                     &params,                   false,                  \
        nullptr,                                                                                              \
    };

ECDSA_ALG(ssh_ecdsa_nistp256, "ecdsa-sha2-nistp256", nistp256_params)
ECDSA_ALG(ssh_ecdsa_nistp384, "ecdsa-sha2-nistp384", nistp384_params)
ECDSA_ALG(ssh_ecdsa_nistp521, "ecdsa-sha2-nistp521", nistp521_params)

}  // namespace crypto

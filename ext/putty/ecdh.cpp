// ECDH key exchange on the NIST curves and on Curve25519 / Curve448
// (RFC 5656, RFC 7748, RFC 8731).
#include <cstring>

#include "adt/adt_assert.h"
#include "putty/ecdsa.h"
#include "putty/kex.h"
#include "putty/random.h"

namespace crypto {

namespace {

elliptic_curve* curve_of(const kex_method* method) {
    return static_cast<const ecdh_curve_params*>(method->params)->curveFn();
}

ecdh_key* new_key(const kex_method* method) {
    ecdh_key* k = snew<ecdh_key>();
    std::memset(static_cast<void*>(k), 0, sizeof(*k));
    k->curveFn = static_cast<const ecdh_curve_params*>(method->params)->curveFn;
    k->curve = k->curveFn();
    k->ops = method->ecdhOps;
    return k;
}

void clamp_montgomery(mpint* x, const elliptic_curve* curve) {
    for (size_t bit = curve->fieldBits; bit < mp_max_bits(x); ++bit) mp_set_bit(x, bit, 0);
    mp_set_bit(x, curve->fieldBits - 1, 1);
    for (size_t bit = 0; bit < curve->log2Cofactor; ++bit) mp_set_bit(x, bit, 0);
}

// ---- Weierstrass -----------------------------------------------------------------------

ecdh_key* w_make(const kex_method* method) {
    elliptic_curve* curve = curve_of(method);
    mpint* one = mp_from_word(1);
    mpint* priv;
    try {
        priv = mp_random_between(one, curve->G_order);
    } catch (...) {
        mp_release(one);
        throw;
    }
    mp_release(one);
    ecdh_key* k = ecdh_key_from_private(method, priv);
    mp_release(priv);
    return k;
}

void w_free(ecdh_key* k) {
    mp_release(k->privateKey);
    wpoint_free(k->wpublicKey);
    secure_free(k, sizeof(*k));
}

void w_write_public(ecdh_key* k, byte_sink* sink) {
    wpoint_encode(sink, k->wpublicKey, k->curve);
}

bool w_compute_shared(ecdh_key* k, byte_span remote, byte_sink* sink) {
    weierstrass_point* R = wpoint_decode(remote, k->curve);
    if (!R) return false;
    if (mp_eq_integer(R->Z, 0)) {
        wpoint_free(R);
        return false;
    }
    weierstrass_point* S = wpoint_multiply(R, k->privateKey);
    mpint* x;
    wpoint_get_affine(S, &x, nullptr);
    put_ssh_mpint(sink, x);
    mp_release(x);
    wpoint_free(S);
    wpoint_free(R);
    return true;
}

// ---- Montgomery ------------------------------------------------------------------------

ecdh_key* m_make(const kex_method* method) {
    elliptic_curve* curve = curve_of(method);
    unsigned char bytes[64];
    ADT_ASSERT(curve->fieldBytes <= sizeof(bytes));
    random_get_bytes(bytes, curve->fieldBytes);
    mpint* priv = mp_from_little_endian(bytes, curve->fieldBytes);
    secure_clear(bytes, sizeof(bytes));
    ecdh_key* k = ecdh_key_from_private(method, priv);
    mp_release(priv);
    return k;
}

void m_free(ecdh_key* k) {
    mp_release(k->privateKey);
    mpoint_free(k->mpublicKey);
    secure_free(k, sizeof(*k));
}

void put_le_x(byte_sink* sink, const mpint* x, size_t n) {
    for (size_t i = 0; i < n; ++i) put_byte(sink, mp_get_byte(x, i));
}

void m_write_public(ecdh_key* k, byte_sink* sink) {
    montgomery_point* P = mpoint_copy(k->mpublicKey);
    mpint* x;
    mpoint_get_x(P, &x);
    put_le_x(sink, x, k->curve->fieldBytes);
    mp_release(x);
    mpoint_free(P);
}

bool m_compute_shared(ecdh_key* k, byte_span remote, byte_sink* sink) {
    const elliptic_curve* curve = k->curve;
    mpint* rx = mp_from_little_endian(remote.ptr, remote.len);
    for (size_t bit = curve->fieldBits; bit < mp_max_bits(rx); ++bit) mp_set_bit(rx, bit, 0);
    montgomery_point* R = mpoint_new(curve->mc, rx);
    mp_release(rx);
    montgomery_point* S = mpoint_multiply(R, k->privateKey);
    mpoint_free(R);
    bool ok = false;
    if (!mp_eq_integer(S->Z, 0)) {
        mpint* x;
        mpoint_get_x(S, &x);
        unsigned char* buf = snewn<unsigned char>(curve->fieldBytes);
        for (size_t i = 0; i < curve->fieldBytes; ++i) buf[i] = mp_get_byte(x, i);
        mpint* v = mp_from_big_endian(buf, curve->fieldBytes);
        put_ssh_mpint(sink, v);
        secure_free(buf, curve->fieldBytes);
        mp_release(v);
        mp_release(x);
        ok = true;
    }
    mpoint_free(S);
    return ok;
}

}  // namespace

ecdh_key* ecdh_key_from_private(const kex_method* method, const mpint* privateKey) {
    ecdh_key* k = new_key(method);
    if (k->curve->type == EC_WEIERSTRASS) {
        k->privateKey = mp_copy(privateKey);
        k->wpublicKey = wpoint_multiply(k->curve->wG, k->privateKey);
    } else {
        ADT_ASSERT(k->curve->type == EC_MONTGOMERY);
        k->privateKey = mp_resize(privateKey, (k->curve->fieldBytes * 8 + BIGNUM_INT_BITS - 1) / BIGNUM_INT_BITS);
        clamp_montgomery(k->privateKey, k->curve);
        k->mpublicKey = mpoint_multiply(k->curve->mG, k->privateKey);
    }
    return k;
}

char* ecdh_describe(const kex_method* method) {
    return heap_printf("ECDH key exchange with curve %s", curve_of(method)->textName);
}

const ecdh_ops ssh_ecdhkex_w_ops = {w_make, w_free, w_write_public, w_compute_shared, ecdh_describe};
const ecdh_ops ssh_ecdhkex_m_ops = {m_make, m_free, m_write_public, m_compute_shared, ecdh_describe};

}  // namespace crypto

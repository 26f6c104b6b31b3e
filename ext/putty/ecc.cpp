// Point arithmetic of the three curve forms. Special cases (equal points,
// the identity) are settled by masked selection, never by branches on
// values.
#include "putty/ecc.h"

#include <initializer_list>

#include "adt/adt_assert.h"
#include "putty/mpint_ct.h"
#include "putty/mpint_internal.h"

namespace crypto {

namespace {

// Field operations in Montgomery form.
struct field {
    montgomery_context* mc;
    mpint* mul(const mpint* x, const mpint* y) const { return montgomery_mul(mc, x, y); }
    mpint* sqr(const mpint* x) const { return montgomery_mul(mc, x, x); }
    mpint* add(const mpint* x, const mpint* y) const { return montgomery_add(mc, x, y); }
    mpint* sub(const mpint* x, const mpint* y) const { return montgomery_sub(mc, x, y); }
    mpint* one() const { return mp_copy(montgomery_identity(mc)); }
    mpint* zero() const { return mp_new_sized(montgomery_words(mc)); }
    mpint* neg(const mpint* x) const {
        mp_tmp z(zero());
        return montgomery_sub(mc, z, x);
    }
};

// The negation of y (Montgomery form) when the exported value's low bit
// differs from the wanted parity.
mpint* fix_parity(const field& f, mpint* y, unsigned parity) {
    mp_tmp plain(montgomery_export(f.mc, y));
    unsigned flip = (mp_get_bit(plain, 0) ^ parity) & 1;
    mp_tmp neg(f.neg(y));
    mpint* r = mp_copy(y);
    mp_select_into(r, y, neg, flip);
    return r;
}

}  // namespace

// ---- Weierstrass curves -------------------------------------------------------------

weierstrass_curve* weierstrass_curve_new(const mpint* p, const mpint* a, const mpint* b,
                                         const mpint* nonsquare) {
    auto wc = snew<weierstrass_curve>();
    wc->p = mp_copy(p);
    wc->mctx = montgomery_new(p);
    wc->a = montgomery_import(wc->mctx, a);
    wc->b = montgomery_import(wc->mctx, b);
    wc->sc = nonsquare ? sqrt_mod_context_new(p, nonsquare) : nullptr;
    return wc;
}

void weierstrass_curve_free(weierstrass_curve* wc) {
    if (!wc) return;
    mp_release(wc->p);
    montgomery_free(wc->mctx);
    sqrt_mod_context_free(wc->sc);
    mp_release(wc->a);
    mp_release(wc->b);
    secure_free(wc, sizeof(*wc));
}

static weierstrass_point* wpoint_make(weierstrass_curve* wc, mpint* X, mpint* Y, mpint* Z) {
    auto P = snew<weierstrass_point>();
    P->X = X;
    P->Y = Y;
    P->Z = Z;
    P->wc = wc;
    return P;
}

weierstrass_point* wpoint_from_montgomery_xy(weierstrass_curve* wc, mpint* x, mpint* y) {
    return wpoint_make(wc, x, y, mp_copy(montgomery_identity(wc->mctx)));
}

weierstrass_point* wpoint_new(weierstrass_curve* wc, const mpint* x, const mpint* y) {
    return wpoint_from_montgomery_xy(wc, montgomery_import(wc->mctx, x), montgomery_import(wc->mctx, y));
}

weierstrass_point* wpoint_copy(const weierstrass_point* P) {
    return wpoint_make(P->wc, mp_copy(P->X), mp_copy(P->Y), mp_copy(P->Z));
}

void wpoint_free(weierstrass_point* P) {
    if (!P) return;
    mp_release(P->X);
    mp_release(P->Y);
    mp_release(P->Z);
    secure_free(P, sizeof(*P));
}

namespace {

struct wadd_parts {
    mpint* U1 = nullptr;
    mpint* U2 = nullptr;
    mpint* S1 = nullptr;
    mpint* ZZ = nullptr;
    mpint* lambda_n = nullptr;
    mpint* lambda_d = nullptr;
    ~wadd_parts() {
        for (mpint* x : {U1, U2, S1, ZZ, lambda_n, lambda_d}) mp_release(x);
    }
};

struct slope {
    mpint* n = nullptr;
    mpint* d = nullptr;
    ~slope() {
        mp_release(n);
        mp_release(d);
    }
};

}  // namespace

static void wpoint_add_prologue(wadd_parts& w, const weierstrass_point* P, const weierstrass_point* Q) {
    field f{P->wc->mctx};
    mp_tmp Z1s(f.sqr(P->Z)), Z2s(f.sqr(Q->Z));
    mp_tmp Z1c(f.mul(Z1s, P->Z)), Z2c(f.mul(Z2s, Q->Z));
    w.U1 = f.mul(P->X, Z2s);
    w.U2 = f.mul(Q->X, Z1s);
    w.S1 = f.mul(P->Y, Z2c);
    mp_tmp S2(f.mul(Q->Y, Z1c));
    w.ZZ = f.mul(P->Z, Q->Z);
    w.lambda_n = f.sub(S2, w.S1);
    w.lambda_d = f.sub(w.U2, w.U1);
}

static void wpoint_double_slope(slope& s, const weierstrass_point* P) {
    field f{P->wc->mctx};
    mp_tmp XX(f.sqr(P->X));
    mp_tmp XX2(f.add(XX, XX));
    mp_tmp XX3(f.add(XX2, XX));
    mp_tmp Z2(f.sqr(P->Z));
    mp_tmp Z4(f.sqr(Z2));
    mp_tmp aZ4(f.mul(P->wc->a, Z4));
    s.n = f.add(XX3, aZ4);
    s.d = f.add(P->Y, P->Y);
}

static weierstrass_point* wpoint_add_epilogue(weierstrass_curve* wc, const mpint* U1, const mpint* U2,
                                              const mpint* S1, const mpint* ZZ, const mpint* n,
                                              const mpint* d) {
    field f{wc->mctx};
    mp_tmp d2(f.sqr(d));
    mp_tmp d3(f.mul(d2, d));
    mp_tmp n2(f.sqr(n));
    mp_tmp UU(f.add(U1, U2));
    mp_tmp d2UU(f.mul(d2, UU));
    mp_tmp X3(f.sub(n2, d2UU));
    mp_tmp d2U1(f.mul(d2, U1));
    mp_tmp t(f.sub(d2U1, X3));
    mp_tmp nt(f.mul(n, t));
    mp_tmp d3S1(f.mul(d3, S1));
    mp_tmp Y3(f.sub(nt, d3S1));
    mp_tmp Z3(f.mul(ZZ, d));
    return wpoint_make(wc, X3.release(), Y3.release(), Z3.release());
}

weierstrass_point* wpoint_double(const weierstrass_point* P) {
    slope s;
    wpoint_double_slope(s, P);
    return wpoint_add_epilogue(P->wc, P->X, P->X, P->Y, P->Z, s.n, s.d);
}

// Addition of two points known to differ (inside the ladder).
static weierstrass_point* wpoint_add(const weierstrass_point* P, const weierstrass_point* Q) {
    wadd_parts w;
    wpoint_add_prologue(w, P, Q);
    ADT_ASSERT_TEXT(ct_public(!mp_eq_integer(w.lambda_n, 0)), "!mp_eq_integer(lambda_n, 0)");
    return wpoint_add_epilogue(P->wc, w.U1, w.U2, w.S1, w.ZZ, w.lambda_n, w.lambda_d);
}

static void wpoint_select(weierstrass_point* r, const weierstrass_point* a, const weierstrass_point* b,
                          unsigned choose) {
    mp_select_into(r->X, a->X, b->X, choose);
    mp_select_into(r->Y, a->Y, b->Y, choose);
    mp_select_into(r->Z, a->Z, b->Z, choose);
}

static void wpoint_swap_if(weierstrass_point* a, weierstrass_point* b, unsigned swap) {
    mp_swap_if(a->X, b->X, swap);
    mp_swap_if(a->Y, b->Y, swap);
    mp_swap_if(a->Z, b->Z, swap);
}

weierstrass_point* wpoint_add_general(const weierstrass_point* P, const weierstrass_point* Q) {
    weierstrass_curve* wc = P->wc;
    ADT_ASSERT(Q->wc == wc);
    wadd_parts w;
    wpoint_add_prologue(w, P, Q);
    slope s;
    wpoint_double_slope(s, P);
    // P = Q: the chord is undefined, take the tangent.
    unsigned same = mp_eq_integer(w.lambda_n, 0) & mp_eq_integer(w.lambda_d, 0);
    mp_select_into(w.lambda_n, w.lambda_n, s.n, same);
    mp_select_into(w.lambda_d, w.lambda_d, s.d, same);
    weierstrass_point* R = wpoint_add_epilogue(wc, w.U1, w.U2, w.S1, w.ZZ, w.lambda_n, w.lambda_d);
    wpoint_select(R, R, Q, mp_eq_integer(P->Z, 0));
    wpoint_select(R, R, P, mp_eq_integer(Q->Z, 0));
    // Canonical identity: X = Y = Z = 0.
    BignumInt keep = ~ct_mask32(mp_eq_integer(R->Z, 0));
    for (size_t i = 0; i < R->X->nw; i++) R->X->w[i] &= keep;
    for (size_t i = 0; i < R->Y->nw; i++) R->Y->w[i] &= keep;
    return R;
}

weierstrass_point* wpoint_multiply(const weierstrass_point* P, const mpint* n) {
    weierstrass_point* twoP = wpoint_double(P);
    weierstrass_point* R0 = wpoint_copy(P);
    weierstrass_point* R1 = wpoint_copy(twoP);
    unsigned not_started = 1;
    for (size_t i = BIGNUM_INT_BITS * n->nw; i-- > 0;) {
        unsigned bit = mp_get_bit(n, i);
        weierstrass_point* S = wpoint_add(R0, R1);
        wpoint_swap_if(R0, R1, bit);
        weierstrass_point* D = wpoint_double(R0);
        wpoint_free(R0);
        wpoint_free(R1);
        R0 = D;
        R1 = S;
        wpoint_swap_if(R0, R1, bit);
        // Until the first 1 bit the state stays (P, 2P).
        wpoint_select(R0, R0, P, not_started);
        wpoint_select(R1, R1, twoP, not_started);
        not_started &= 1 ^ bit;
    }
    wpoint_free(twoP);
    wpoint_free(R1);
    return R0;
}

weierstrass_point* wpoint_from_x(weierstrass_curve* wc, const mpint* x, unsigned desired_y_parity) {
    ADT_ASSERT(wc->sc);
    field f{wc->mctx};
    mp_tmp xm(montgomery_import(wc->mctx, x));
    mp_tmp x2(f.sqr(xm));
    mp_tmp x3(f.mul(x2, xm));
    mp_tmp ax(f.mul(wc->a, xm));
    mp_tmp t(f.add(x3, ax));
    mp_tmp rhs(f.add(t, wc->b));
    unsigned ok = 0;
    mp_tmp y(mp_sqrt_mod(wc->sc, rhs, &ok));
    if (!ct_public(ok)) return nullptr;
    mpint* yfixed = fix_parity(f, y, desired_y_parity);
    return wpoint_from_montgomery_xy(wc, xm.release(), yfixed);
}

unsigned wpoint_is_valid(const weierstrass_point* P) {
    field f{P->wc->mctx};
    mp_tmp lhs(f.sqr(P->Y));
    mp_tmp X2(f.sqr(P->X));
    mp_tmp X3(f.mul(X2, P->X));
    mp_tmp Z2(f.sqr(P->Z));
    mp_tmp Z4(f.sqr(Z2));
    mp_tmp Z6(f.mul(Z4, Z2));
    mp_tmp aX(f.mul(P->wc->a, P->X));
    mp_tmp aXZ4(f.mul(aX, Z4));
    mp_tmp bZ6(f.mul(P->wc->b, Z6));
    mp_tmp s(f.add(X3, aXZ4));
    mp_tmp rhs(f.add(s, bZ6));
    return mp_equal(lhs, rhs);
}

void wpoint_normalise(weierstrass_point* P) {
    field f{P->wc->mctx};
    mp_tmp W(montgomery_invert(P->wc->mctx, P->Z));
    mp_tmp W2(f.sqr(W));
    mp_tmp W3(f.mul(W2, W));
    montgomery_mul_into(f.mc, P->X, P->X, W2);
    montgomery_mul_into(f.mc, P->Y, P->Y, W3);
    montgomery_mul_into(f.mc, P->Z, P->Z, W);
}

void wpoint_get_affine(weierstrass_point* P, mpint** x, mpint** y) {
    wpoint_normalise(P);
    if (x) *x = montgomery_export(P->wc->mctx, P->X);
    if (y) *y = montgomery_export(P->wc->mctx, P->Y);
}

// ---- Montgomery curves ----------------------------------------------------------------

montgomery_curve* montgomery_curve_new(const mpint* p, const mpint* a, const mpint* b) {
    auto mc = snew<montgomery_curve>();
    mc->p = mp_copy(p);
    mc->mctx = montgomery_new(p);
    mc->a = montgomery_import(mc->mctx, a);
    mc->b = montgomery_import(mc->mctx, b);
    mp_tmp a2(mp_add(a, mp_tmp(mp_from_word(2))));
    mp_tmp inv4(mp_inverse_mod(mp_tmp(mp_from_word(4)), p));
    mp_tmp q(mp_mul_mod(a2, inv4, p));
    mc->aPlus2Over4 = montgomery_import(mc->mctx, q);
    return mc;
}

void montgomery_curve_free(montgomery_curve* mc) {
    if (!mc) return;
    mp_release(mc->p);
    montgomery_free(mc->mctx);
    mp_release(mc->a);
    mp_release(mc->b);
    mp_release(mc->aPlus2Over4);
    secure_free(mc, sizeof(*mc));
}

static montgomery_point* mpoint_make(montgomery_curve* mc, mpint* X, mpint* Z) {
    auto P = snew<montgomery_point>();
    P->X = X;
    P->Z = Z;
    P->mc = mc;
    return P;
}

montgomery_point* mpoint_new(montgomery_curve* mc, const mpint* x) {
    return mpoint_make(mc, montgomery_import(mc->mctx, x), mp_copy(montgomery_identity(mc->mctx)));
}

montgomery_point* mpoint_copy(const montgomery_point* P) {
    return mpoint_make(P->mc, mp_copy(P->X), mp_copy(P->Z));
}

void mpoint_free(montgomery_point* P) {
    if (!P) return;
    mp_release(P->X);
    mp_release(P->Z);
    secure_free(P, sizeof(*P));
}

montgomery_point* mpoint_diff_add(const montgomery_point* P, const montgomery_point* Q,
                                  const montgomery_point* PminusQ) {
    montgomery_curve* mc = P->mc;
    ADT_ASSERT(Q->mc == mc);
    ADT_ASSERT(PminusQ->mc == mc);
    field f{mc->mctx};
    mp_tmp Pm(f.sub(P->X, P->Z)), Pp(f.add(P->X, P->Z));
    mp_tmp Qm(f.sub(Q->X, Q->Z)), Qp(f.add(Q->X, Q->Z));
    mp_tmp A(f.mul(Pm, Qp)), B(f.mul(Pp, Qm));
    mp_tmp sum(f.add(A, B)), diff(f.sub(A, B));
    mp_tmp sum2(f.sqr(sum)), diff2(f.sqr(diff));
    mpint* X = f.mul(sum2, PminusQ->Z);
    mpint* Z = f.mul(diff2, PminusQ->X);
    return mpoint_make(mc, X, Z);
}

montgomery_point* mpoint_double(const montgomery_point* P) {
    field f{P->mc->mctx};
    mp_tmp sp(f.add(P->X, P->Z)), sm(f.sub(P->X, P->Z));
    mp_tmp S(f.sqr(sp)), T(f.sqr(sm));
    mpint* X2 = f.mul(S, T);
    mp_tmp XZ(f.mul(P->X, P->Z));
    mp_tmp XZ2(f.add(XZ, XZ));
    mp_tmp F(f.add(XZ2, XZ2));  // 4XZ
    mp_tmp aF(f.mul(P->mc->aPlus2Over4, F));
    mp_tmp t(f.add(T, aF));
    mpint* Z2 = f.mul(F, t);
    return mpoint_make(P->mc, X2, Z2);
}

static void mpoint_select(montgomery_point* r, const montgomery_point* a, const montgomery_point* b,
                          unsigned choose) {
    mp_select_into(r->X, a->X, b->X, choose);
    mp_select_into(r->Z, a->Z, b->Z, choose);
}

static void mpoint_swap_if(montgomery_point* a, montgomery_point* b, unsigned swap) {
    mp_swap_if(a->X, b->X, swap);
    mp_swap_if(a->Z, b->Z, swap);
}

montgomery_point* mpoint_multiply(const montgomery_point* P, const mpint* n) {
    // The ladder step of mpoint_diff_add and mpoint_double, worked in place
    // on integers made once: the same products, without a heap round trip
    // for every field operation.
    montgomery_curve* mc = P->mc;
    montgomery_context* mctx = mc->mctx;
    const size_t rw = montgomery_words(mctx);
    montgomery_point* twoP = mpoint_double(P);
    montgomery_point* R0 = mpoint_copy(P);
    montgomery_point* R1 = mpoint_copy(twoP);
    mp_tmp t1(mp_new_sized(rw)), t2(mp_new_sized(rw)), t3(mp_new_sized(rw)), t4(mp_new_sized(rw));
    mp_tmp A(mp_new_sized(rw)), B(mp_new_sized(rw));
    unsigned not_started = 1;
    for (size_t i = BIGNUM_INT_BITS * n->nw; i-- > 0;) {
        unsigned bit = mp_get_bit(n, i);
        mpoint_swap_if(R0, R1, bit);
        montgomery_sub_into(mctx, t1, R0->X, R0->Z);
        montgomery_add_into(mctx, t2, R0->X, R0->Z);
        montgomery_add_into(mctx, t3, R1->X, R1->Z);
        montgomery_sub_into(mctx, t4, R1->X, R1->Z);
        // R1 <- R0 + R1 (their difference is P).
        montgomery_mul_into(mctx, A, t1, t3);
        montgomery_mul_into(mctx, B, t2, t4);
        montgomery_add_into(mctx, t3, A, B);
        montgomery_sub_into(mctx, t4, A, B);
        montgomery_mul_into(mctx, t3, t3, t3);
        montgomery_mul_into(mctx, t4, t4, t4);
        montgomery_mul_into(mctx, R1->X, t3, P->Z);
        montgomery_mul_into(mctx, R1->Z, t4, P->X);
        // R0 <- 2 R0.
        montgomery_mul_into(mctx, t2, t2, t2);  // S = (X + Z)^2
        montgomery_mul_into(mctx, t1, t1, t1);  // T = (X - Z)^2
        montgomery_mul_into(mctx, A, R0->X, R0->Z);
        montgomery_add_into(mctx, A, A, A);
        montgomery_add_into(mctx, A, A, A);  // F = 4XZ
        montgomery_mul_into(mctx, R0->X, t2, t1);
        montgomery_mul_into(mctx, B, mc->aPlus2Over4, A);
        montgomery_add_into(mctx, B, t1, B);
        montgomery_mul_into(mctx, R0->Z, A, B);
        mpoint_swap_if(R0, R1, bit);
        mpoint_select(R0, R0, P, not_started);
        mpoint_select(R1, R1, twoP, not_started);
        not_started &= 1 ^ bit;
    }
    mpoint_free(twoP);
    mpoint_free(R1);
    return R0;
}

void mpoint_get_x(montgomery_point* P, mpint** x) {
    montgomery_context* mctx = P->mc->mctx;
    mp_tmp W(montgomery_invert(mctx, P->Z));
    montgomery_mul_into(mctx, P->X, P->X, W);
    montgomery_mul_into(mctx, P->Z, P->Z, W);
    if (x) *x = montgomery_export(mctx, P->X);
}

// ---- Edwards curves ---------------------------------------------------------------------

edwards_curve* edwards_curve_new(const mpint* p, const mpint* d, const mpint* a, const mpint* nonsquare) {
    auto ec = snew<edwards_curve>();
    ec->p = mp_copy(p);
    ec->mctx = montgomery_new(p);
    ec->d = montgomery_import(ec->mctx, d);
    ec->a = montgomery_import(ec->mctx, a);
    ec->sc = nonsquare ? sqrt_mod_context_new(p, nonsquare) : nullptr;
    return ec;
}

void edwards_curve_free(edwards_curve* ec) {
    if (!ec) return;
    mp_release(ec->p);
    montgomery_free(ec->mctx);
    sqrt_mod_context_free(ec->sc);
    mp_release(ec->d);
    mp_release(ec->a);
    secure_free(ec, sizeof(*ec));
}

static edwards_point* epoint_make(edwards_curve* ec, mpint* X, mpint* Y, mpint* Z, mpint* T) {
    auto P = snew<edwards_point>();
    P->X = X;
    P->Y = Y;
    P->Z = Z;
    P->T = T;
    P->ec = ec;
    return P;
}

edwards_point* epoint_new(edwards_curve* ec, mpint* x, mpint* y) {
    mpint* T = montgomery_mul(ec->mctx, x, y);
    return epoint_make(ec, x, y, mp_copy(montgomery_identity(ec->mctx)), T);
}

edwards_point* epoint_copy(const edwards_point* P) {
    return epoint_make(P->ec, mp_copy(P->X), mp_copy(P->Y), mp_copy(P->Z), mp_copy(P->T));
}

void epoint_free(edwards_point* P) {
    if (!P) return;
    mp_release(P->X);
    mp_release(P->Y);
    mp_release(P->Z);
    mp_release(P->T);
    secure_free(P, sizeof(*P));
}

edwards_point* epoint_from_y(edwards_curve* ec, const mpint* y, unsigned desired_x_parity) {
    ADT_ASSERT(ec->sc);
    field f{ec->mctx};
    mp_tmp ym(montgomery_import(ec->mctx, y));
    mp_tmp y2(f.sqr(ym));
    mp_tmp one(f.one());
    mp_tmp num(f.sub(y2, one));
    mp_tmp dy2(f.mul(ec->d, y2));
    mp_tmp den(f.sub(dy2, ec->a));
    mp_tmp inv(montgomery_invert(ec->mctx, den));
    mp_tmp x2(f.mul(num, inv));
    unsigned ok = 0;
    mp_tmp x(mp_sqrt_mod(ec->sc, x2, &ok));
    if (!ct_public(ok)) return nullptr;
    // x = 0 has no odd form: that encoding names no point.
    if (ct_public(mp_eq_integer(x, 0) & desired_x_parity)) return nullptr;
    mpint* xfixed = fix_parity(f, x, desired_x_parity);
    return epoint_new(ec, xfixed, ym.release());
}

edwards_point* epoint_add(const edwards_point* P, const edwards_point* Q) {
    edwards_curve* ec = P->ec;
    ADT_ASSERT(Q->ec == ec);
    field f{ec->mctx};
    mp_tmp A(f.mul(P->X, Q->X));
    mp_tmp B(f.mul(P->Y, Q->Y));
    mp_tmp TT(f.mul(P->T, Q->T));
    mp_tmp C(f.mul(ec->d, TT));
    mp_tmp D(f.mul(P->Z, Q->Z));
    mp_tmp s1(f.add(P->X, P->Y)), s2(f.add(Q->X, Q->Y));
    mp_tmp s12(f.mul(s1, s2));
    mp_tmp e1(f.sub(s12, A));
    mp_tmp E(f.sub(e1, B));
    mp_tmp F(f.sub(D, C));
    mp_tmp G(f.add(D, C));
    mp_tmp aA(f.mul(ec->a, A));
    mp_tmp H(f.sub(B, aA));
    return epoint_make(ec, f.mul(E, F), f.mul(G, H), f.mul(F, G), f.mul(E, H));
}

static void epoint_select(edwards_point* r, const edwards_point* a, const edwards_point* b, unsigned choose) {
    mp_select_into(r->X, a->X, b->X, choose);
    mp_select_into(r->Y, a->Y, b->Y, choose);
    mp_select_into(r->Z, a->Z, b->Z, choose);
    mp_select_into(r->T, a->T, b->T, choose);
}

static void epoint_swap_if(edwards_point* a, edwards_point* b, unsigned swap) {
    mp_swap_if(a->X, b->X, swap);
    mp_swap_if(a->Y, b->Y, swap);
    mp_swap_if(a->Z, b->Z, swap);
    mp_swap_if(a->T, b->T, swap);
}

edwards_point* epoint_multiply(const edwards_point* P, const mpint* n) {
    edwards_point* twoP = epoint_add(P, P);
    edwards_point* R0 = epoint_copy(P);
    edwards_point* R1 = epoint_copy(twoP);
    unsigned not_started = 1;
    for (size_t i = BIGNUM_INT_BITS * n->nw; i-- > 0;) {
        unsigned bit = mp_get_bit(n, i);
        edwards_point* S = epoint_add(R0, R1);
        epoint_swap_if(R0, R1, bit);
        edwards_point* D = epoint_add(R0, R0);
        epoint_free(R0);
        epoint_free(R1);
        R0 = D;
        R1 = S;
        epoint_swap_if(R0, R1, bit);
        epoint_select(R0, R0, P, not_started);
        epoint_select(R1, R1, twoP, not_started);
        not_started &= 1 ^ bit;
    }
    epoint_free(twoP);
    epoint_free(R1);
    return R0;
}

unsigned epoint_cross_eq(montgomery_context* mctx, const mpint* a, const mpint* b, const mpint* c,
                         const mpint* d) {
    mp_tmp ad(montgomery_mul(mctx, a, d));
    mp_tmp cb(montgomery_mul(mctx, c, b));
    return mp_equal(ad, cb);
}

unsigned epoint_eq(const edwards_point* P, const edwards_point* Q) {
    montgomery_context* mctx = P->ec->mctx;
    return epoint_cross_eq(mctx, P->X, P->Z, Q->X, Q->Z) & epoint_cross_eq(mctx, P->Y, P->Z, Q->Y, Q->Z);
}

void epoint_get_affine(edwards_point* P, mpint** x, mpint** y) {
    montgomery_context* mctx = P->ec->mctx;
    mp_tmp W(montgomery_invert(mctx, P->Z));
    montgomery_mul_into(mctx, P->X, P->X, W);
    montgomery_mul_into(mctx, P->Y, P->Y, W);
    montgomery_mul_into(mctx, P->Z, P->Z, W);
    montgomery_mul_into(mctx, P->T, P->X, P->Y);
    if (x) *x = montgomery_export(mctx, P->X);
    if (y) *y = montgomery_export(mctx, P->Y);
}

}  // namespace crypto

// Modular arithmetic on mpint: division, inverses, Montgomery
// multiplication, exponentiation and square roots, all with loop counts and
// memory accesses fixed by the word counts of the operands.
#include <cstring>

#include "adt/adt_assert.h"
#include "putty/mpint.h"
#include "putty/mpint_ct.h"
#include "putty/mpint_internal.h"

namespace crypto {

// ---- Division ----------------------------------------------------------------------

// floor((2^64 - 1) / d) for 2^31 < d <= 2^32 by restoring division, with no
// hardware divide (its timing depends on the operands).
static uint64_t reciprocal_estimate(uint64_t d) {
    const uint64_t n = ~uint64_t(0);
    uint64_t q = 0, r = 0;
    for (int i = 63; i >= 0; i--) {
        r = (r << 1) | ((n >> i) & 1);
        uint64_t ge = 1 ^ ((r - d) >> 63);  // r < 2^34, so the sign bit tells r < d
        r -= d & (uint64_t(0) - ge);
        q |= ge << i;
    }
    return q;
}

// Places a 64-bit value at a bit position that must be a word boundary.
static void place_at_bit(mpint* r, uint64_t value, size_t output_bit_index) {
    ADT_ASSERT(output_bit_index % BIGNUM_INT_BITS == 0);
    memset(r->w, 0, r->nw * sizeof(BignumInt));
    mp_add_small_at_word(r, r, value, output_bit_index / BIGNUM_INT_BITS);
}

void mp_div_mod(const mpint* n, const mpint* d, mpint* q_out, mpint* r_out) {
    ADT_ASSERT_TEXT(ct_public(!mp_eq_integer(d, 0)), "!mp_eq_integer(d, 0)");
    const size_t dn = d->nw, nn = n->nw;
    const size_t L = BIGNUM_INT_BITS * dn, P = BIGNUM_INT_BITS * nn;

    // Normalise: shift d (and n with it) so that d's top bit is set. The
    // quotient is unchanged and the remainder is shifted back at the end.
    size_t shift = L - mp_bit_length(d);
    mpint* dd = mp_copy(d);
    mp_shift_left_by(dd, shift);
    mpint* nsh = mp_resize(n, nn + dn);
    mp_shift_left_by(nsh, shift);

    // rec approximates 2^(L+P)/dd from below, to about 30 bits at first.
    mpint* rec = mp_new_sized(nn + 1);
    uint64_t top = dd->w[dn - 1];
    place_at_bit(rec, reciprocal_estimate(top + 1), P - BIGNUM_INT_BITS);

    // Newton: rec += rec*(2^(L+P) - dd*rec) / 2^(L+P). It never overshoots,
    // and the error ends below 2 units, which the corrections below absorb.
    mpint* prod = mp_new_sized(dn + nn + 1);
    mpint* err = mp_new_sized(dn + nn + 1);
    mpint* big = mp_new_sized(2 * nn + dn + 2);
    for (size_t bits = 20; bits <= P + 4; bits = 2 * bits - 1) {
        mp_mul_to(prod, dd, rec);
        memset(err->w, 0, err->nw * sizeof(BignumInt));
        err->w[dn + nn] = 1;
        mp_sub_into(err, err, prod);
        mp_mul_to(big, rec, err);
        mpint upper{big->nw - (dn + nn), big->w + dn + nn};
        mp_add_into(rec, rec, &upper);
    }

    // Quotient estimate: the top part of nsh*rec, then at most two fixes.
    mpint* qp = mp_new_sized(2 * nn + dn + 1);
    mp_mul_to(qp, nsh, rec);
    mpint* quot = mp_new_sized(nn + 1);
    mpint qtop{nn + 1, qp->w + dn + nn};
    mp_copy_to(quot, &qtop);
    mpint* remainder = mp_new_sized(nn + dn);
    mp_mul_to(remainder, quot, dd);
    mp_sub_into(remainder, nsh, remainder);
    for (int i = 0; i < 2; i++) {
        unsigned ge = mp_cmp_hs(remainder, dd);
        mp_cond_sub_into(remainder, remainder, dd, ge);
        mp_add_integer_into(quot, quot, ge);
    }
    ADT_ASSERT_TEXT(ct_public(!mp_cmp_hs(remainder, dd)), "!mp_cmp_hs(remainder, d)");

    mp_shift_right_by(remainder, shift);
    if (q_out) mp_copy_to(q_out, quot);
    if (r_out) mp_copy_to(r_out, remainder);

    mp_release(dd);
    mp_release(nsh);
    mp_release(rec);
    mp_release(prod);
    mp_release(err);
    mp_release(big);
    mp_release(qp);
    mp_release(quot);
    mp_release(remainder);
}

mpint* mp_reduce(const mpint* x, const mpint* m) {
    mpint* r = mp_new_sized(m->nw);
    mp_div_mod(x, m, nullptr, r);
    return r;
}

mpint* mp_mul_mod(const mpint* x, const mpint* y, const mpint* m) {
    mpint* prod = mp_mul(x, y);
    mpint* r = mp_reduce(prod, m);
    mp_release(prod);
    return r;
}

mpint* mp_add_mod(const mpint* x, const mpint* y, const mpint* m) {
    mpint* sum = mp_add(x, y);
    mpint* r = mp_reduce(sum, m);
    mp_release(sum);
    return r;
}

mpint* mp_sub_mod(const mpint* x, const mpint* y, const mpint* m) {
    mpint* xr = mp_reduce(x, m);
    mpint* yr = mp_reduce(y, m);
    mpint* r = mp_new_sized(m->nw);
    unsigned borrow = 1 ^ mp_add_masked(r, xr, yr, ~BignumInt(0), ~BignumInt(0), 1);
    mp_cond_add_into(r, r, m, borrow);
    mp_release(xr);
    mp_release(yr);
    return r;
}

// ---- Inverses ------------------------------------------------------------------------

mpint* mp_inverse_mod_pow2(const mpint* x, size_t p) {
    ADT_ASSERT(x->nw > 0);
    ADT_ASSERT_TEXT(ct_public(x->w[0] & 1), "x->w[0] & 1");
    ADT_ASSERT(p > 0);
    size_t pw = (p + BIGNUM_INT_BITS - 1) / BIGNUM_INT_BITS;
    mpint* y = mp_new_sized(pw);
    mpint* t = mp_new_sized(pw);
    mpint* u = mp_new_sized(pw);
    y->w[0] = 1;  // right modulo 2
    for (size_t bits = 1; bits < p;) {
        bits = 2 * bits < p ? 2 * bits : p;
        // y <- y*(2 - x*y), kept to the new precision.
        mp_mul_to(t, x, y);
        mp_copy_integer_to(u, 2);
        mp_sub_into(u, u, t);
        mp_mul_to(t, y, u);
        mp_copy_to(y, t);
        for (size_t i = 0; i < pw; i++) {
            size_t lo = i * BIGNUM_INT_BITS;
            if (lo >= bits) {
                y->w[i] = 0;
            } else if (bits - lo < BIGNUM_INT_BITS) {
                y->w[i] &= (BignumInt(1) << (bits - lo)) - 1;
            }
        }
    }
    mp_release(t);
    mp_release(u);
    return y;
}

// Binary extended GCD for an odd modulus m: returns c (sized like m) with
// x*c = gcd(x, m) mod m. The step count is fixed by the word counts:
// every step at least halves a*b, which starts below 2^(64*nw).
static mpint* mp_extended_gcd(const mpint* x, const mpint* m) {
    size_t nw = x->nw > m->nw ? x->nw : m->nw;
    mpint* a = mp_resize(x, nw);
    mpint* b = mp_resize(m, nw);
    // a = A*x and b = B*x modulo m throughout.
    mpint* A = mp_new_sized(m->nw);
    mpint* B = mp_new_sized(m->nw);
    mpint* T = mp_new_sized(m->nw);
    A->w[0] = 1;
    mp_cond_sub_into(A, A, m, mp_cmp_hs(A, m));  // m = 1
    for (size_t step = 0; step < 2 * BIGNUM_INT_BITS * nw; step++) {
        unsigned odd = a->w[0] & 1;
        unsigned swap = odd & (1 ^ mp_cmp_hs(a, b));
        mp_swap_if(a, b, swap);
        mp_swap_if(A, B, swap);
        // b stays odd, so a - b is even when a was odd.
        mp_cond_sub_into(a, a, b, odd);
        unsigned borrow = 1 ^ mp_add_masked(T, A, B, ~BignumInt(0), ~BignumInt(0), 1);
        mp_cond_add_into(T, T, m, borrow);
        mp_select_into(A, A, T, odd);
        mp_shift_right(a, a, 1);
        // A/2 modulo m: make A even by adding m, then halve with the carry.
        BignumInt carry = mp_add_masked(A, A, m, ct_mask32(A->w[0] & 1), 0, 0);
        mp_shift_right(A, A, 1);
        A->w[A->nw - 1] |= carry << (BIGNUM_INT_BITS - 1);
    }
    mp_release(a);
    mp_release(b);
    mp_release(A);
    mp_release(T);
    return B;
}

mpint* mp_inverse_mod(const mpint* x, const mpint* m) {
    // Moduli are odd in every use; the parity of a modulus is no secret.
    if (ct_public(m->w[0] & 1)) return mp_extended_gcd(x, m);

    // Even m needs x odd (else there is no inverse): from m*t = 1 + k*x
    // (t = m^-1 mod x), x*(m - k) = 1 mod m.
    mpint* xo = mp_copy(x);
    xo->w[0] |= 1;
    mpint* mx = mp_reduce(m, xo);
    mpint* t = mp_extended_gcd(mx, xo);
    mpint* mt = mp_mul(m, t);
    mp_sub_integer_into(mt, mt, 1);
    mpint* k = mp_new_sized(mt->nw);
    mp_div_mod(mt, xo, k, nullptr);
    mpint* r = mp_new_sized(m->nw);
    mp_sub_into(r, m, k);
    mp_cond_sub_into(r, r, m, mp_cmp_hs(r, m));
    mp_release(xo);
    mp_release(mx);
    mp_release(t);
    mp_release(mt);
    mp_release(k);
    return r;
}

// ---- Montgomery arithmetic ---------------------------------------------------------

struct montgomery_context {
    mpint* m;
    size_t rbits;
    size_t rw;
    size_t pw;
    mpint* minus_minv_mod_r;
    mpint* powers_of_r_mod_m[3];
};

// Working space of one reduction. A context is shared by every thread that
// uses a curve, so it holds no scratch of its own: each call has its own,
// on the stack when small enough.
class redc_scratch {
public:
    explicit redc_scratch(size_t rw) : _words(5 * rw + 2) {
        _w = _words <= STACK_WORDS ? _stack
                                   : static_cast<BignumInt*>(safe_alloc(_words, sizeof(BignumInt), 0));
    }
    ~redc_scratch() {
        secure_clear(_w, _words * sizeof(BignumInt));
        if (_w != _stack) safe_free(_w);
    }
    redc_scratch(const redc_scratch&) = delete;
    redc_scratch& operator=(const redc_scratch&) = delete;
    mpint pool() { return mpint{_words, _w}; }

private:
    static constexpr size_t STACK_WORDS = 5 * 80 + 2;
    size_t _words;
    BignumInt* _w;
    BignumInt _stack[STACK_WORDS];
};

montgomery_context* montgomery_new(const mpint* m) {
    ADT_ASSERT_TEXT(ct_public(m->w[0] & 1), "m->w[0] & 1");
    auto mc = snew<montgomery_context>();
    mc->rw = m->nw;
    mc->rbits = BIGNUM_INT_BITS * mc->rw;
    mc->pw = 2 * mc->rw + 1;
    mc->m = mp_copy(m);

    mpint* minv = mp_inverse_mod_pow2(m, mc->rbits);
    mc->minus_minv_mod_r = mp_new_sized(mc->rw);
    mp_sub_into(mc->minus_minv_mod_r, mc->minus_minv_mod_r, minv);
    mp_release(minv);

    mpint* r = mp_new_sized(mc->rw + 1);
    r->w[mc->rw] = 1;
    mc->powers_of_r_mod_m[0] = mp_reduce(r, m);
    mp_release(r);
    mc->powers_of_r_mod_m[1] = mp_mul_mod(mc->powers_of_r_mod_m[0], mc->powers_of_r_mod_m[0], m);
    mc->powers_of_r_mod_m[2] = mp_mul_mod(mc->powers_of_r_mod_m[0], mc->powers_of_r_mod_m[1], m);
    return mc;
}

void montgomery_free(montgomery_context* mc) {
    if (!mc) return;
    mp_release(mc->m);
    mp_release(mc->minus_minv_mod_r);
    for (mpint* p : mc->powers_of_r_mod_m) mp_release(p);
    secure_free(mc, sizeof(*mc));
}

size_t montgomery_words(const montgomery_context* mc) {
    return mc->rw;
}

const mpint* montgomery_modulus(const montgomery_context* mc) {
    return mc->m;
}

const mpint* montgomery_identity(const montgomery_context* mc) {
    return mc->powers_of_r_mod_m[0];
}

// r = x / R mod m for x < m*R.
static void montgomery_reduce(montgomery_context* mc, mpint* r, const mpint* x, mpint* pool) {
    const size_t rw = mc->rw;
    mpint xlow{x->nw < rw ? x->nw : rw, x->w};
    mpint t = mp_scratch_take(pool, rw);
    mp_mul_to(&t, &xlow, mc->minus_minv_mod_r);
    // u = x + t*m is a multiple of R.
    mpint u = mp_scratch_take(pool, 2 * rw + 2);
    mp_mul_to(&u, &t, mc->m);
    mp_add_into(&u, &u, x);
    mpint high{rw + 2, u.w + rw};
    mp_cond_sub_into(&high, &high, mc->m, mp_cmp_hs(&high, mc->m));
    mp_copy_to(r, &high);
}

void montgomery_mul_into(montgomery_context* mc, mpint* r, const mpint* x, const mpint* y) {
    ADT_ASSERT(x->nw <= mc->rw);
    ADT_ASSERT(y->nw <= mc->rw);
    redc_scratch scratch(mc->rw);
    mpint pool = scratch.pool();
    mpint prod = mp_scratch_take(&pool, 2 * mc->rw);
    mp_mul_to(&prod, x, y);
    montgomery_reduce(mc, r, &prod, &pool);
}

mpint* montgomery_mul(montgomery_context* mc, const mpint* x, const mpint* y) {
    mpint* r = mp_new_sized(mc->rw);
    montgomery_mul_into(mc, r, x, y);
    return r;
}

mpint* montgomery_import(montgomery_context* mc, const mpint* x) {
    return mp_mul_mod(x, mc->powers_of_r_mod_m[0], mc->m);
}

mpint* montgomery_export(montgomery_context* mc, const mpint* x) {
    ADT_ASSERT(x->nw <= 2 * mc->rw);
    mpint* r = mp_new_sized(mc->rw);
    redc_scratch scratch(mc->rw);
    mpint pool = scratch.pool();
    montgomery_reduce(mc, r, x, &pool);
    return r;
}

mpint* montgomery_import_wide(montgomery_context* mc, const mpint* x) {
    // x / R, then times R^3 / R: x R mod m.
    mpint* reduced = montgomery_export(mc, x);
    mpint* r = montgomery_mul(mc, reduced, mc->powers_of_r_mod_m[2]);
    mp_release(reduced);
    return r;
}

mpint* montgomery_add(montgomery_context* mc, const mpint* x, const mpint* y) {
    mpint* sum = mp_new_sized(mc->rw + 1);
    mp_add_into(sum, x, y);
    mp_cond_sub_into(sum, sum, mc->m, mp_cmp_hs(sum, mc->m));
    mpint* r = mp_resize(sum, mc->rw);
    mp_release(sum);
    return r;
}

mpint* montgomery_sub(montgomery_context* mc, const mpint* x, const mpint* y) {
    mpint* r = mp_new_sized(mc->rw);
    unsigned borrow = 1 ^ mp_add_masked(r, x, y, ~BignumInt(0), ~BignumInt(0), 1);
    mp_cond_add_into(r, r, mc->m, borrow);
    return r;
}

void montgomery_add_into(montgomery_context* mc, mpint* r, const mpint* x, const mpint* y) {
    ADT_ASSERT(r->nw == mc->rw);
    BignumInt carry = mp_add_masked(r, x, y, ~BignumInt(0), 0, 0);
    // The true sum is carry*R + r; it exceeds m when either part says so.
    mp_cond_sub_into(r, r, mc->m, carry | mp_cmp_hs(r, mc->m));
}

void montgomery_sub_into(montgomery_context* mc, mpint* r, const mpint* x, const mpint* y) {
    ADT_ASSERT(r->nw == mc->rw);
    unsigned borrow = 1 ^ mp_add_masked(r, x, y, ~BignumInt(0), ~BignumInt(0), 1);
    mp_cond_add_into(r, r, mc->m, borrow);
}

mpint* montgomery_invert(montgomery_context* mc, const mpint* x) {
    // (xR)^-1 * R^3 / R = x^-1 * R.
    mpint* inv = mp_extended_gcd(x, mc->m);
    mpint* r = montgomery_mul(mc, inv, mc->powers_of_r_mod_m[2]);
    mp_release(inv);
    return r;
}

mpint* montgomery_pow(montgomery_context* mc, const mpint* base, const mpint* exponent) {
    constexpr unsigned WINDOW = 5;
    constexpr size_t TABLE = size_t(1) << WINDOW;
    mpint* table[TABLE];
    table[0] = mp_copy(mc->powers_of_r_mod_m[0]);
    for (size_t i = 1; i < TABLE; i++) table[i] = montgomery_mul(mc, table[i - 1], base);

    mpint* acc = mp_new_sized(mc->rw);
    mpint* entry = mp_new_sized(mc->rw);
    size_t top = WINDOW * ((BIGNUM_INT_BITS * exponent->nw - 1) / WINDOW);
    bool first = true;
    for (size_t pos = top + WINDOW; pos >= WINDOW;) {
        pos -= WINDOW;
        unsigned bits = 0;
        for (unsigned k = 0; k < WINDOW; k++) bits |= mp_get_bit(exponent, pos + k) << k;
        // Visit every entry so that the memory touched does not depend on bits.
        mp_clear(entry);
        for (size_t i = 0; i < TABLE; i++) mp_select_into(entry, entry, table[i], ct_eq_size(i, bits));
        if (first) {
            mp_copy_to(acc, entry);
            first = false;
        } else {
            for (unsigned k = 0; k < WINDOW; k++) montgomery_mul_into(mc, acc, acc, acc);
            montgomery_mul_into(mc, acc, acc, entry);
        }
    }
    for (mpint* t : table) mp_release(t);
    mp_release(entry);
    return acc;
}

mpint* mp_pow_mod(const mpint* base, const mpint* exponent, const mpint* modulus) {
    ADT_ASSERT(modulus->nw > 0);
    ADT_ASSERT_TEXT(ct_public(modulus->w[0] & 1), "modulus->w[0] & 1");
    montgomery_context* mc = montgomery_new(modulus);
    mpint* b = montgomery_import(mc, base);
    mpint* rm = montgomery_pow(mc, b, exponent);
    mpint* r = montgomery_export(mc, rm);
    mp_release(b);
    mp_release(rm);
    montgomery_free(mc);
    return r;
}

// ---- Square roots -----------------------------------------------------------------------

struct sqrt_mod_context {
    mpint* p;
    montgomery_context* mc;
    mpint* z;  // a non-square, Montgomery form
    size_t e;  // p - 1 = 2^e * q, q odd
    mpint* q;
    mpint* qminus1_over_2;
    mpint* zq;  // z^q, Montgomery form
};

sqrt_mod_context* sqrt_mod_context_new(const mpint* p, const mpint* z) {
    auto sc = snew<sqrt_mod_context>();
    sc->p = mp_copy(p);
    sc->mc = montgomery_new(p);
    sc->z = montgomery_import(sc->mc, z);
    // p is public: plain loops are fine here.
    sc->q = mp_copy(p);
    mp_sub_integer_into(sc->q, sc->q, 1);
    sc->e = 0;
    while (sc->e < mp_max_bits(sc->q) && !mp_get_bit(sc->q, sc->e)) sc->e++;
    mp_shift_right(sc->q, sc->q, sc->e);
    sc->qminus1_over_2 = mp_copy(sc->q);
    mp_shift_right(sc->qminus1_over_2, sc->qminus1_over_2, 1);
    // Made here rather than on first use: the context is shared by threads
    // once a curve is set up.
    sc->zq = montgomery_pow(sc->mc, sc->z, sc->q);
    return sc;
}

void sqrt_mod_context_free(sqrt_mod_context* sc) {
    if (!sc) return;
    mp_release(sc->p);
    montgomery_free(sc->mc);
    mp_release(sc->z);
    mp_release(sc->q);
    mp_release(sc->qminus1_over_2);
    mp_release(sc->zq);
    secure_free(sc, sizeof(*sc));
}

montgomery_context* sqrt_mod_context_montgomery(sqrt_mod_context* sc) {
    return sc->mc;
}

// Tonelli-Shanks with every round run whatever the values.
mpint* mp_sqrt_mod(sqrt_mod_context* sc, const mpint* x, unsigned* success) {
    montgomery_context* mc = sc->mc;
    const mpint* one = montgomery_identity(mc);

    mpint* half = montgomery_pow(mc, x, sc->qminus1_over_2);  // x^((q-1)/2)
    mpint* root = montgomery_mul(mc, half, x);                // x^((q+1)/2)
    mpint* t = montgomery_mul(mc, half, root);                // x^q
    mpint* c = mp_copy(sc->zq);
    mpint* tmp = mp_new_sized(mc->rw);
    mpint* prod = mp_new_sized(mc->rw);

    mp_copy_to(tmp, t);
    for (size_t k = 0; k + 1 < sc->e; k++) montgomery_mul_into(mc, tmp, tmp, tmp);
    unsigned ok = mp_equal(tmp, one) | mp_eq_integer(x, 0);

    for (size_t i = 1; i < sc->e; i++) {
        mp_copy_to(tmp, t);
        for (size_t k = 0; k + 1 + i < sc->e; k++) montgomery_mul_into(mc, tmp, tmp, tmp);
        unsigned eq1 = mp_equal(tmp, one);
        montgomery_mul_into(mc, prod, root, c);
        mp_select_into(root, prod, root, eq1);
        montgomery_mul_into(mc, c, c, c);
        montgomery_mul_into(mc, prod, t, c);
        mp_select_into(t, prod, t, eq1);
    }

    mp_release(half);
    mp_release(t);
    mp_release(c);
    mp_release(tmp);
    mp_release(prod);
    *success = ok;
    return root;
}

}  // namespace crypto

// Point arithmetic on short Weierstrass, Montgomery and twisted Edwards
// curves, and the named curves. Field elements are kept in Montgomery form
// modulo the curve's prime; operations taking a secret scalar run the same
// sequence of integer operations for every scalar of a given word count.
#pragma once

#include "putty/mpint.h"

namespace crypto {

// ---- Weierstrass: y^2 = x^3 + ax + b -------------------------------------------

struct weierstrass_curve {
    mpint* p;
    montgomery_context* mctx;
    sqrt_mod_context* sc;  // may be null: no points from x alone then
    mpint* a;
    mpint* b;
};

// Jacobian coordinates: x = X/Z^2, y = Y/Z^3; Z = 0 is the identity.
struct weierstrass_point {
    mpint* X;
    mpint* Y;
    mpint* Z;
    weierstrass_curve* wc;
};

// nonsquare may be null.
weierstrass_curve* weierstrass_curve_new(const mpint* p, const mpint* a, const mpint* b,
                                         const mpint* nonsquare);
void weierstrass_curve_free(weierstrass_curve* wc);

weierstrass_point* wpoint_new(weierstrass_curve* wc, const mpint* x, const mpint* y);
// Takes ownership of coordinates already in Montgomery form.
weierstrass_point* wpoint_from_montgomery_xy(weierstrass_curve* wc, mpint* x, mpint* y);
// Null when x is not the abscissa of a point.
weierstrass_point* wpoint_from_x(weierstrass_curve* wc, const mpint* x, unsigned desired_y_parity);
weierstrass_point* wpoint_copy(const weierstrass_point* P);
void wpoint_free(weierstrass_point* P);
weierstrass_point* wpoint_double(const weierstrass_point* P);
weierstrass_point* wpoint_add_general(const weierstrass_point* P, const weierstrass_point* Q);
weierstrass_point* wpoint_multiply(const weierstrass_point* P, const mpint* n);
unsigned wpoint_is_valid(const weierstrass_point* P);
void wpoint_normalise(weierstrass_point* P);
// Scales to Z = 1 and gives the affine coordinates out of Montgomery form.
void wpoint_get_affine(weierstrass_point* P, mpint** x, mpint** y);

// ---- Montgomery: by^2 = x^3 + ax^2 + x -------------------------------------------

struct montgomery_curve {
    mpint* p;
    montgomery_context* mctx;
    mpint* a;
    mpint* b;
    mpint* aPlus2Over4;
};

// x = X/Z; Z = 0 is the identity.
struct montgomery_point {
    mpint* X;
    mpint* Z;
    montgomery_curve* mc;
};

montgomery_curve* montgomery_curve_new(const mpint* p, const mpint* a, const mpint* b);
void montgomery_curve_free(montgomery_curve* mc);

montgomery_point* mpoint_new(montgomery_curve* mc, const mpint* x);
montgomery_point* mpoint_copy(const montgomery_point* P);
void mpoint_free(montgomery_point* P);
montgomery_point* mpoint_double(const montgomery_point* P);
montgomery_point* mpoint_diff_add(const montgomery_point* P, const montgomery_point* Q,
                                  const montgomery_point* PminusQ);
montgomery_point* mpoint_multiply(const montgomery_point* P, const mpint* n);
void mpoint_get_x(montgomery_point* P, mpint** x);

// ---- Edwards: ax^2 + y^2 = 1 + dx^2y^2 -----------------------------------------------

struct edwards_curve {
    mpint* p;
    montgomery_context* mctx;
    sqrt_mod_context* sc;
    mpint* d;
    mpint* a;
};

// Extended coordinates: x = X/Z, y = Y/Z, T = XY/Z.
struct edwards_point {
    mpint* X;
    mpint* Y;
    mpint* Z;
    mpint* T;
    edwards_curve* ec;
};

edwards_curve* edwards_curve_new(const mpint* p, const mpint* d, const mpint* a, const mpint* nonsquare);
void edwards_curve_free(edwards_curve* ec);

// x and y in Montgomery form; ownership taken.
edwards_point* epoint_new(edwards_curve* ec, mpint* x, mpint* y);
// Null when y is not the ordinate of a point.
edwards_point* epoint_from_y(edwards_curve* ec, const mpint* y, unsigned desired_x_parity);
edwards_point* epoint_copy(const edwards_point* P);
void epoint_free(edwards_point* P);
edwards_point* epoint_add(const edwards_point* P, const edwards_point* Q);
edwards_point* epoint_multiply(const edwards_point* P, const mpint* n);
// 1 when a*d = c*b, products taken in Montgomery form.
unsigned epoint_cross_eq(montgomery_context* mctx, const mpint* a, const mpint* b, const mpint* c,
                         const mpint* d);
// 1 when P and Q are the same point.
unsigned epoint_eq(const edwards_point* P, const edwards_point* Q);
void epoint_get_affine(edwards_point* P, mpint** x, mpint** y);

// ---- Named curves ------------------------------------------------------------------------

enum ec_curve_type { EC_WEIERSTRASS = 0, EC_MONTGOMERY = 1, EC_EDWARDS = 2 };

struct elliptic_curve {
    ec_curve_type type;
    const char* name;  // in SSH key blobs; null for the Montgomery and Edwards curves
    const char* textName;
    unsigned fieldBits;
    unsigned fieldBytes;
    mpint* p;
    union {
        weierstrass_curve* wc;
        montgomery_curve* mc;
        edwards_curve* ec;
    };
    union {
        weierstrass_point* wG;
        montgomery_point* mG;
        edwards_point* eG;
    };
    mpint* G_order;         // order of the base point; null for the Montgomery curves
    unsigned log2Cofactor;  // Montgomery and Edwards curves
};

// Built on first use (once, whatever the number of threads), never freed.
elliptic_curve* curve_nistp256();
elliptic_curve* curve_nistp384();
elliptic_curve* curve_nistp521();
elliptic_curve* curve_curve25519();
elliptic_curve* curve_curve448();
elliptic_curve* curve_ed25519();
elliptic_curve* curve_ed448();

}  // namespace crypto

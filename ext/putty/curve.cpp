// The named curves: NIST P-256, P-384 and P-521 (FIPS 186-4), Curve25519
// and Curve448 (RFC 7748), edwards25519 and edwards448 (RFC 8032). Each
// record is built on its first use and lives until the process ends.
#include <mutex>

#include "putty/ecc.h"

namespace crypto {

namespace {

struct hex_int {
    mpint* x;
    explicit hex_int(const char* hex) : x(mp_parse_hex(hex)) {}
    ~hex_int() { mp_release(x); }
    hex_int(const hex_int&) = delete;
    hex_int& operator=(const hex_int&) = delete;
    operator mpint*() const { return x; }
};

void init_common(elliptic_curve* curve, ec_curve_type type, const mpint* p, bool edwards) {
    curve->type = type;
    curve->p = mp_copy(p);
    curve->fieldBits = unsigned(mp_bit_length(p));
    // Edwards encodings need a spare bit for the sign of x.
    curve->fieldBytes = edwards ? curve->fieldBits / 8 + 1 : (curve->fieldBits + 7) / 8;
}

void init_weierstrass_curve(elliptic_curve* curve, const char* p_hex, const char* a_hex, const char* b_hex,
                            const char* nonsquare_hex, const char* gx_hex, const char* gy_hex,
                            const char* order_hex) {
    hex_int p(p_hex), a(a_hex), b(b_hex), gx(gx_hex), gy(gy_hex), order(order_hex);
    init_common(curve, EC_WEIERSTRASS, p, false);
    if (nonsquare_hex) {
        hex_int nonsquare(nonsquare_hex);
        curve->wc = weierstrass_curve_new(p, a, b, nonsquare);
    } else {
        curve->wc = weierstrass_curve_new(p, a, b, nullptr);
    }
    montgomery_context* mctx = curve->wc->mctx;
    curve->wG =
        wpoint_from_montgomery_xy(curve->wc, montgomery_import(mctx, gx), montgomery_import(mctx, gy));
    curve->G_order = mp_copy(order);
}

void init_montgomery_curve(elliptic_curve* curve, const char* p_hex, const char* a_hex, const char* b_hex,
                           const char* gx_hex, unsigned log2_cofactor) {
    hex_int p(p_hex), a(a_hex), b(b_hex), gx(gx_hex);
    init_common(curve, EC_MONTGOMERY, p, false);
    curve->mc = montgomery_curve_new(p, a, b);
    curve->mG = mpoint_new(curve->mc, gx);
    curve->G_order = nullptr;
    curve->log2Cofactor = log2_cofactor;
}

void init_edwards_curve(elliptic_curve* curve, const char* p_hex, const char* d_hex, const char* a_hex,
                        const char* nonsquare_hex, const char* gx_hex, const char* gy_hex,
                        const char* order_hex, unsigned log2_cofactor) {
    hex_int p(p_hex), d(d_hex), a(a_hex), nonsquare(nonsquare_hex), gx(gx_hex), gy(gy_hex), order(order_hex);
    init_common(curve, EC_EDWARDS, p, true);
    curve->ec = edwards_curve_new(p, d, a, nonsquare);
    montgomery_context* mctx = curve->ec->mctx;
    curve->eG = epoint_new(curve->ec, montgomery_import(mctx, gx), montgomery_import(mctx, gy));
    curve->G_order = mp_copy(order);
    curve->log2Cofactor = log2_cofactor;
}

}  // namespace

// The first call may come from any thread; call_once makes the others wait
// for the finished record.
#define CURVE_FUNCTION(fn, init)            \
    elliptic_curve* fn() {                  \
        static elliptic_curve curve;        \
        static std::once_flag once;         \
        std::call_once(once, [] { init; }); \
        return &curve;                      \
    }

CURVE_FUNCTION(curve_nistp256, {
    init_weierstrass_curve(&curve, "ffffffff00000001000000000000000000000000ffffffffffffffffffffffff",
                           "ffffffff00000001000000000000000000000000fffffffffffffffffffffffc",
                           "5ac635d8aa3a93e7b3ebbd55769886bc651d06b0cc53b0f63bce3c3e27d2604b", "3",
                           "6b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296",
                           "4fe342e2fe1a7f9b8ee7eb4a7c0f9e162bce33576b315ececbb6406837bf51f5",
                           "ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551");
    curve.name = curve.textName = "nistp256";
})

CURVE_FUNCTION(curve_nistp384, {
    init_weierstrass_curve(
        &curve,
        "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffeffffffff0000000000000000ffffffff",
        "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffeffffffff0000000000000000fffffffc",
        "b3312fa7e23ee7e4988e056be3f82d19181d9c6efe8141120314088f5013875ac656398d8a2ed19d2a85c8edd3ec2aef",
        "13",
        "aa87ca22be8b05378eb1c71ef320ad746e1d3b628ba79b9859f741e082542a385502f25dbf55296c3a545e3872760ab7",
        "3617de4a96262c6f5d9e98bf9292dc29f8f41dbd289a147ce9da3113b5f0b8c00a60b1ce1d7e819d7a431d7c90ea0e5f",
        "ffffffffffffffffffffffffffffffffffffffffffffffffc7634d81f4372ddf581a0db248b0a77aecec196accc52973");
    curve.name = curve.textName = "nistp384";
})

CURVE_FUNCTION(curve_nistp521, {
    init_weierstrass_curve(
        &curve,
        "01ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
        "ffffffffffffffffffffffffffffffffffffffffffffffff",
        "01ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
        "fffffffffffffffffffffffffffffffffffffffffffffffc",
        "0051953eb9618e1c9a1f929a21a0b68540eea2da725b99b315f3b8b489918ef109e156193951ec7e937b"
        "1652c0bd3bb1bf073573df883d2c34f1ef451fd46b503f00",
        "3",
        "00c6858e06b70404e9cd9e3ecb662395b4429c648139053fb521f828af606b4d3dbaa14b5e77efe75928"
        "fe1dc127a2ffa8de3348b3c1856a429bf97e7e31c2e5bd66",
        "011839296a789a3bc0045c8a5fb42c7d1bd998f54449579b446817afbd17273e662c97ee72995ef42640"
        "c550b9013fad0761353c7086a272c24088be94769fd16650",
        "01fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffa51868783bf2f966b"
        "7fcc0148f709a5d03bb5c9b8899c47aebb6fb71e91386409");
    curve.name = curve.textName = "nistp521";
})

CURVE_FUNCTION(curve_curve25519, {
    init_montgomery_curve(&curve, "7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffed",
                          "076d06", "01", "09", 3);
    curve.name = nullptr;
    curve.textName = "Curve25519";
})

CURVE_FUNCTION(curve_curve448, {
    init_montgomery_curve(
        &curve,
        "fffffffffffffffffffffffffffffffffffffffffffffffffffffffeffffffffffffffffffffffffffffff"
        "ffffffffffffffffffffffffff",
        "262a6", "01", "05", 2);
    curve.name = nullptr;
    curve.textName = "Curve448";
})

CURVE_FUNCTION(curve_ed25519, {
    init_edwards_curve(&curve, "7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffed",
                       "52036cee2b6ffe738cc740797779e89800700a4d4141d8ab75eb4dca135978a3",
                       "7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffec", "2",
                       "216936d3cd6e53fec0a4e231fdd6dc5c692cc7609525a7b2c9562d608f25d51a",
                       "6666666666666666666666666666666666666666666666666666666666666658",
                       "1000000000000000000000000000000014def9dea2f79cd65812631a5cf5d3ed", 3);
    curve.name = nullptr;
    curve.textName = "Ed25519";
})

CURVE_FUNCTION(curve_ed448, {
    init_edwards_curve(
        &curve,
        "fffffffffffffffffffffffffffffffffffffffffffffffffffffffeffffffffffffffffffffffffffffffff"
        "ffffffffffffffffffffffff",
        "fffffffffffffffffffffffffffffffffffffffffffffffffffffffeffffffffffffffffffffffffffffffff"
        "ffffffffffffffffffff6756",
        "01", "07",
        "4f1970c66bed0ded221d15a622bf36da9e146570470f1767ea6de324a3d3a46412ae1af72ab66511433b80e1"
        "8b00938e2626a82bc70cc05e",
        "693f46716eb6bc248876203756c9c7624bea73736ca3984087789c1e05a0c2d73ad3ff1ce67c39c4fdbd132c"
        "4ed7c8ad9808795bf230fa14",
        "3fffffffffffffffffffffffffffffffffffffffffffffffffffffff7cca23e9c44edb49aed63690216cc272"
        "8dc58f552378c292ab5844f3",
        2);
    curve.name = nullptr;
    curve.textName = "Ed448";
})

}  // namespace crypto

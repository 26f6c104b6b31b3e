// Constant-time checks under memcheck: the secret operands are marked
// undefined, so any branch or memory index that depends on them is
// reported as a use of uninitialised data. Runs only under valgrind:
//   valgrind --error-exitcode=1 crypto_tests "[.valgrind]"
// (on a build without the sanitizers); "[.valgrind-control]" shows that a
// real leak is caught.
#include <catch2/catch.hpp>

#include <fstream>
#include <map>
#include <string>

#include "putty/ecc.h"
#include "putty/keyalg.h"
#include "putty/mpint.h"
#include "test_keys_util.h"
#include "test_mpint_util.h"

#if defined(__has_include)
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define HAVE_MEMCHECK 1
#endif
#endif

using namespace crypto;
using namespace mpint_test;

#ifdef HAVE_MEMCHECK

namespace {

void secret(const mpint* x) {
    VALGRIND_MAKE_MEM_UNDEFINED(x->w, x->nw * sizeof(BignumInt));
}
void declassify(const mpint* x) {
    VALGRIND_MAKE_MEM_DEFINED(x->w, x->nw * sizeof(BignumInt));
}
void secret_bytes(void* p, size_t n) {
    VALGRIND_MAKE_MEM_UNDEFINED(p, n);
}
void public_bytes(void* p, size_t n) {
    VALGRIND_MAKE_MEM_DEFINED(p, n);
}

// Runs body and returns the number of memcheck errors it caused.
template <class F>
unsigned errors_in(F body) {
    unsigned before = VALGRIND_COUNT_ERRORS;
    body();
    return VALGRIND_COUNT_ERRORS - before;
}

mp_ptr secret_hex(const char* hex, size_t nw = 0) {
    mp_ptr x = hex_sized(hex, nw);
    secret(x.get());
    return x;
}

const char* const kA =
    "c0ffee1234567890abcdef0123456789fedcba98765432100f1e2d3c4b5a69788796a5b4c3d2e1f0aabbccddeeff0011"
    "2233445566778899aabbccddeeff00112233445566778899aabbccddeeff0011223344556677889900aabbccddeeff01"
    "23456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef01";
const char* const kM =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855d5a9f4b3c2e1d0f1e2d3c4b5a6978869"
    "5a4b3c2d1e0f1e2d3c4b5a69788796a5b4c3d2e1f0aabbccddeeff00112233445566778899aabbccddeeff0011223345";

}  // namespace

// Apart from the checks, since the error it provokes fails a run with
// --error-exitcode: shows that the marking and counting work.
TEST_CASE("Memcheck reports a table index on a secret bit", "[.valgrind-control]") {
    if (!RUNNING_ON_VALGRIND) {
        WARN("not running under valgrind: nothing checked");
        return;
    }
    CHECK(errors_in([&] {
              mp_ptr x = secret_hex(kA);
              static const int table[2] = {3, 4};
              volatile int v = table[x->w[0] & 1];
              (void)v;
          }) > 0);
}

TEST_CASE("Integer arithmetic does not branch or index on secret values", "[.valgrind]") {
    if (!RUNNING_ON_VALGRIND) {
        WARN("not running under valgrind: nothing checked");
        return;
    }
    mp_ptr m = hex_sized(kM, 0);  // public odd modulus

    CHECK(errors_in([&] {
              mp_ptr a = secret_hex(kA), b = secret_hex(kM);
              mp_ptr r(mp_mul(a.get(), b.get()));  // Karatsuba sizes
              mp_ptr r2(mp_new_sized(20));
              mp_mul_to(r2.get(), a.get(), b.get());  // truncated
              declassify(r.get());
              declassify(r2.get());
          }) == 0);

    CHECK(errors_in([&] {
              mp_ptr n = secret_hex(kA), d = secret_hex("8badf00ddeadbeefcafebabe0123456789abcdef", 12);
              mp_ptr q(mp_new_sized(n->nw)), r(mp_new_sized(d->nw));
              mp_div_mod(n.get(), d.get(), q.get(), r.get());
              mp_ptr red(mp_reduce(n.get(), m.get()));
              declassify(q.get());
              declassify(r.get());
              declassify(red.get());
          }) == 0);

    CHECK(errors_in([&] {
              mp_ptr base = secret_hex(kA), e = secret_hex(kM);
              mp_ptr r(mp_pow_mod(base.get(), e.get(), m.get()));
              declassify(r.get());
              // A secret modulus too, as in the RSA private operation.
              mp_ptr sm = secret_hex(kM);
              mp_ptr r2(mp_pow_mod(base.get(), e.get(), sm.get()));
              mp_ptr inv(mp_inverse_mod(base.get(), sm.get()));
              declassify(r2.get());
              declassify(inv.get());
          }) == 0);

    CHECK(errors_in([&] {
              mp_ptr x = secret_hex(kA);
              mp_ptr inv(mp_inverse_mod(x.get(), m.get()));
              declassify(inv.get());
              montgomery_context* mc = montgomery_new(m.get());
              mp_ptr xm(mp_reduce(x.get(), m.get()));
              mp_ptr minv(montgomery_invert(mc, xm.get()));
              declassify(minv.get());
              montgomery_free(mc);
          }) == 0);

    CHECK(errors_in([&] {
              mp_ptr x = secret_hex(kA);
              size_t bits = 77;
              secret_bytes(&bits, sizeof bits);
              mp_shift_right_by(x.get(), bits);
              mp_shift_left_by(x.get(), bits);
              size_t len = mp_bit_length(x.get());
              public_bytes(&len, sizeof len);
              unsigned c =
                  mp_cmp_hs(x.get(), m.get()) + mp_equal(x.get(), m.get()) + mp_eq_integer(x.get(), 5);
              public_bytes(&c, sizeof c);
              char* hex = mp_to_hex(x.get());
              public_bytes(hex, x->nw * 8 + 1);
              safe_free(hex);
              declassify(x.get());
          }) == 0);

    CHECK(errors_in([&] {
              elliptic_curve* curve = curve_ed25519();  // p - 1 = 4q: a Tonelli-Shanks round
              sqrt_mod_context* sc = curve->ec->sc;
              mp_ptr x = secret_hex("123456789abcdef0123456789abcdef0123456789abcdef", 8);
              unsigned ok = 0;
              mp_ptr root(mp_sqrt_mod(sc, x.get(), &ok));
              public_bytes(&ok, sizeof ok);
              declassify(root.get());
          }) == 0);
}

TEST_CASE("Curve ladders do not branch or index on secret scalars", "[.valgrind]") {
    if (!RUNNING_ON_VALGRIND) {
        WARN("not running under valgrind: nothing checked");
        return;
    }
    const char* scalar = "5a4b3c2d1e0f1e2d3c4b5a69788796a5b4c3d2e1f0aabbccddeeff0011223345";

    CHECK(errors_in([&] {
              elliptic_curve* curve = curve_nistp256();
              mp_ptr k = secret_hex(scalar, 8);
              weierstrass_point* R = wpoint_multiply(curve->wG, k.get());
              mpint *x = nullptr, *y = nullptr;
              wpoint_get_affine(R, &x, &y);
              declassify(x);
              declassify(y);
              mp_release(x);
              mp_release(y);
              wpoint_free(R);
          }) == 0);

    CHECK(errors_in([&] {
              elliptic_curve* curve = curve_curve25519();
              mp_ptr k = secret_hex(scalar, 8);
              montgomery_point* R = mpoint_multiply(curve->mG, k.get());
              mpint* x = nullptr;
              mpoint_get_x(R, &x);
              declassify(x);
              mp_release(x);
              mpoint_free(R);
          }) == 0);

    CHECK(errors_in([&] {
              elliptic_curve* curve = curve_ed25519();
              mp_ptr k = secret_hex(scalar, 8);
              edwards_point* R = epoint_multiply(curve->eG, k.get());
              mpint *x = nullptr, *y = nullptr;
              epoint_get_affine(R, &x, &y);
              declassify(x);
              declassify(y);
              mp_release(x);
              mp_release(y);
              epoint_free(R);
          }) == 0);
}

TEST_CASE("RSA loading and signing do not branch or index on the private key", "[.valgrind]") {
    if (!RUNNING_ON_VALGRIND) {
        WARN("not running under valgrind: nothing checked");
        return;
    }
    std::map<std::string, std::string> v;
    std::ifstream in(std::string(ORVO_TEST_DATA) + "/keys/rsa_vectors.txt");
    for (std::string line; std::getline(in, line);) {
        auto eq = line.find('=');
        if (eq != std::string::npos) v[line.substr(0, eq)] = line.substr(eq + 1);
    }
    REQUIRE(!v["p"].empty());
    crypto_test::blob_builder pub, priv;
    pub.str(std::string("ssh-rsa")).mp(v["e"]).mp(v["n"]);
    priv.mp(v["d"]).mp(v["p"]).mp(v["q"]).mp(v["iqmp"]);
    crypto_test::bytes privBytes = priv.data();
    // Every private value is secret but for its first two bytes, which the
    // wire format's check of the sign bit reads by design.
    for (size_t at = 0; at + 4 <= privBytes.size();) {
        size_t len = size_t(privBytes[at]) << 24 | size_t(privBytes[at + 1]) << 16 |
                     size_t(privBytes[at + 2]) << 8 | privBytes[at + 3];
        if (len > 2) secret_bytes(privBytes.data() + at + 6, len - 2);
        at += 4 + len;
    }
    const char message[] = "a message to sign";
    CHECK(errors_in([&] {
              // The key's own state for signing is made while loading.
              ssh_key* key = ssh_rsa_sha256.from_private_blobs(&ssh_rsa_sha256, crypto_test::span_of(pub.data()),
                                                               crypto_test::span_of(privBytes));
              REQUIRE(key);
              strbuf* sig = strbuf_new();
              ssh_key_sign(key, make_span(message, sizeof message - 1), 0, &sig->sink);
              ssh_key_free(key);
              strbuf_free(sig);
          }) == 0);
}

#else

TEST_CASE("Integer arithmetic does not branch or index on secret values", "[.valgrind]") {
    WARN("built without <valgrind/memcheck.h>: nothing checked");
}

#endif

// Public-key arithmetic beside OpenSSL in the same run: 2048-bit modular
// exponentiation and P-256 scalar multiplication. The ratio table at the
// end is ours / OpenSSL per operation.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/obj_mac.h>

#include "bench_util.h"
#include "putty/ecc.h"
#include "putty/mpint.h"

using namespace crypto;

namespace {

std::string random_hex(size_t bits, uint32_t seed, bool odd_top) {
    std::mt19937 gen(seed);
    static const char digits[] = "0123456789abcdef";
    std::string s(bits / 4, '0');
    for (auto& c : s) c = digits[gen() & 15];
    if (odd_top) {
        s[0] = 'f';
        s.back() = digits[(gen() & 7) * 2 + 1];
    }
    return s;
}

const std::string& modulus_hex() {
    static std::string s = random_hex(2048, 1, true);
    return s;
}
const std::string& base_hex() {
    static std::string s = random_hex(2048, 2, false);
    return s;
}
const std::string& exponent_hex() {
    static std::string s = random_hex(2048, 3, false);
    return s;
}
const char* const kScalar = "c9afa9d845ba75166b5c215767b1d6934e50c3db36e89b127b8a622b120f6721";

void BM_modexp2048_ours(benchmark::State& state) {
    mpint* m = mp_parse_hex(modulus_hex().c_str());
    mpint* b = mp_parse_hex(base_hex().c_str());
    mpint* e = mp_parse_hex(exponent_hex().c_str());
    for (auto _ : state) {
        mpint* r = mp_pow_mod(b, e, m);
        benchmark::DoNotOptimize(r->w[0]);
        mp_release(r);
    }
    mp_release(m);
    mp_release(b);
    mp_release(e);
}
BENCHMARK(BM_modexp2048_ours)->Name("2048-bit modular exponentiation/ours")->Unit(benchmark::kMillisecond);

void BM_modexp2048_openssl(benchmark::State& state) {
    BIGNUM *m = nullptr, *b = nullptr, *e = nullptr;
    BN_hex2bn(&m, modulus_hex().c_str());
    BN_hex2bn(&b, base_hex().c_str());
    BN_hex2bn(&e, exponent_hex().c_str());
    BN_set_flags(e, BN_FLG_CONSTTIME);
    BN_CTX* ctx = BN_CTX_new();
    BIGNUM* r = BN_new();
    for (auto _ : state) {
        // Same work as ours: the Montgomery context is made on every call.
        BN_mod_exp_mont_consttime(r, b, e, m, ctx, nullptr);
        benchmark::DoNotOptimize(r);
    }
    BN_free(r);
    BN_CTX_free(ctx);
    BN_free(m);
    BN_free(b);
    BN_free(e);
}
BENCHMARK(BM_modexp2048_openssl)->Name("2048-bit modular exponentiation/peer")->Unit(benchmark::kMillisecond);

void BM_p256_mul_ours(benchmark::State& state) {
    elliptic_curve* curve = curve_nistp256();
    mpint* k = mp_parse_hex(kScalar);
    for (auto _ : state) {
        weierstrass_point* R = wpoint_multiply(curve->wG, k);
        mpint *x = nullptr, *y = nullptr;
        wpoint_get_affine(R, &x, &y);
        benchmark::DoNotOptimize(x->w[0]);
        mp_release(x);
        mp_release(y);
        wpoint_free(R);
    }
    mp_release(k);
}
BENCHMARK(BM_p256_mul_ours)->Name("P-256 scalar multiplication/ours")->Unit(benchmark::kMicrosecond);

void BM_p256_mul_openssl(benchmark::State& state) {
    EC_GROUP* group = EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1);
    BN_CTX* ctx = BN_CTX_new();
    BIGNUM* k = nullptr;
    BN_hex2bn(&k, kScalar);
    // The base point as an ordinary point, so no precomputed table is used.
    EC_POINT* P = EC_POINT_dup(EC_GROUP_get0_generator(group), group);
    EC_POINT* R = EC_POINT_new(group);
    BIGNUM *x = BN_new(), *y = BN_new();
    for (auto _ : state) {
        EC_POINT_mul(group, R, nullptr, P, k, ctx);
        EC_POINT_get_affine_coordinates(group, R, x, y, ctx);
        benchmark::DoNotOptimize(x);
    }
    BN_free(x);
    BN_free(y);
    EC_POINT_free(R);
    EC_POINT_free(P);
    BN_free(k);
    BN_CTX_free(ctx);
    EC_GROUP_free(group);
}
BENCHMARK(BM_p256_mul_openssl)->Name("P-256 scalar multiplication/peer")->Unit(benchmark::kMicrosecond);

}  // namespace

ORVO_BENCH_MAIN()

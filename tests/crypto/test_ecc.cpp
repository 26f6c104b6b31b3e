// Curve arithmetic against Python's cryptography package (NIST curves,
// Ed25519/Ed448 public keys) and against RFC 7748 / RFC 8032 vectors.
#include <catch2/catch.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "adt/adt_exception.h"
#include "putty/ecc.h"
#include "putty/hash.h"
#include "test_mpint_util.h"
#include "test_support_helpers.h"

using namespace crypto;
using namespace crypto_test;
using namespace mpint_test;

namespace {

struct wpoint_deleter {
    void operator()(weierstrass_point* p) const { wpoint_free(p); }
};
struct mpoint_deleter {
    void operator()(montgomery_point* p) const { mpoint_free(p); }
};
struct epoint_deleter {
    void operator()(edwards_point* p) const { epoint_free(p); }
};
using wp_ptr = std::unique_ptr<weierstrass_point, wpoint_deleter>;
using mpt_ptr = std::unique_ptr<montgomery_point, mpoint_deleter>;
using ep_ptr = std::unique_ptr<edwards_point, epoint_deleter>;

elliptic_curve* nist_curve(const std::string& name) {
    if (name == "p256") return curve_nistp256();
    if (name == "p384") return curve_nistp384();
    return curve_nistp521();
}

// Affine coordinates of a copy (the point itself stays as it is).
std::pair<std::string, std::string> waffine(const weierstrass_point* P) {
    wp_ptr c(wpoint_copy(P));
    mpint *x = nullptr, *y = nullptr;
    wpoint_get_affine(c.get(), &x, &y);
    mp_ptr xp(x), yp(y);
    return {hex_of(x), hex_of(y)};
}

bool same_wpoint(const weierstrass_point* P, const weierstrass_point* Q) {
    return waffine(P) == waffine(Q);
}

const char* const kCurveScript = R"PY(
import random
from cryptography.hazmat.primitives.asymmetric import ec, ed25519, ed448
from cryptography.hazmat.primitives import serialization as s
R = random.Random(7748)
orders = {
    'p256': 0xffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551,
    'p384': 0xffffffffffffffffffffffffffffffffffffffffffffffffc7634d81f4372ddf581a0db248b0a77aecec196accc52973,
    'p521': 0x1fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffa51868783bf2f966b7fcc0148f709a5d03bb5c9b8899c47aebb6fb71e91386409,
}
curves = {'p256': ec.SECP256R1(), 'p384': ec.SECP384R1(), 'p521': ec.SECP521R1()}
h = lambda v: format(v, 'x')
for name, curve in curves.items():
    n = orders[name]
    scalars = [1, 2, n - 1, (1 << 70) + 5, R.randrange(1, n)]
    for k in scalars:
        pub = ec.derive_private_key(k, curve).public_key().public_numbers()
        print('mul', name, h(k), h(pub.x), h(pub.y))
    for _ in range(1):
        k1, k2 = R.randrange(1, n), R.randrange(1, n)
        q = ec.derive_private_key(k2, curve).public_key()
        shared = ec.derive_private_key(k1, curve).exchange(ec.ECDH(), q)
        qn = q.public_numbers()
        print('ecdh', name, h(k1), h(qn.x), h(qn.y), shared.hex())
    p = {'p256': 2**256 - 2**224 + 2**192 + 2**96 - 1, 'p384': 2**384 - 2**128 - 2**96 + 2**32 - 1,
         'p521': 2**521 - 1}[name]
    b = {'p256': 0x5ac635d8aa3a93e7b3ebbd55769886bc651d06b0cc53b0f63bce3c3e27d2604b,
         'p384': 0xb3312fa7e23ee7e4988e056be3f82d19181d9c6efe8141120314088f5013875ac656398d8a2ed19d2a85c8edd3ec2aef,
         'p521': 0x51953eb9618e1c9a1f929a21a0b68540eea2da725b99b315f3b8b489918ef109e156193951ec7e937b1652c0bd3bb1bf073573df883d2c34f1ef451fd46b503f00}[name]
    for x in range(1, 9):
        rhs = (x**3 - 3 * x + b) % p
        print('fromx', name, h(x), 1 if pow(rhs, (p - 1) // 2, p) == 1 else 0)
for _ in range(3):
    sk = bytes(R.getrandbits(8) for _ in range(32))
    pk = ed25519.Ed25519PrivateKey.from_private_bytes(sk).public_key().public_bytes(s.Encoding.Raw, s.PublicFormat.Raw)
    print('ed25519', sk.hex(), pk.hex())
    sk = bytes(R.getrandbits(8) for _ in range(57))
    pk = ed448.Ed448PrivateKey.from_private_bytes(sk).public_key().public_bytes(s.Encoding.Raw, s.PublicFormat.Raw)
    print('ed448', sk.hex(), pk.hex())
)PY";

const std::vector<std::vector<std::string>>& curve_vectors() {
    static std::vector<std::vector<std::string>> lines = [] {
        std::vector<std::vector<std::string>> out;
        std::istringstream in(run_python(kCurveScript));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::vector<std::string> fields;
            std::string f;
            while (ls >> f) fields.push_back(f);
            if (!fields.empty()) out.push_back(fields);
        }
        return out;
    }();
    return lines;
}

size_t count_lines(const char* op) {
    size_t n = 0;
    for (auto& l : curve_vectors()) n += l[0] == op;
    return n;
}

// RFC 7748 scalar multiplication on bytes: clamped little-endian scalar,
// little-endian u (the top bit ignored for X25519).
bytes x_function(elliptic_curve* curve, const bytes& k, const bytes& u) {
    size_t n = curve->fieldBytes;
    bytes kc = k, uc = u;
    if (n == 32) {
        kc[0] &= 248;
        kc[31] &= 127;
        kc[31] |= 64;
        uc[31] &= 127;
    } else {
        kc[0] &= 252;
        kc[55] |= 128;
    }
    mp_ptr scalar(mp_from_little_endian(kc.data(), n));
    mp_ptr ux(mp_from_little_endian(uc.data(), n));
    mpt_ptr P(mpoint_new(curve->mc, ux.get()));
    mpt_ptr R(mpoint_multiply(P.get(), scalar.get()));
    mpint* x = nullptr;
    mpoint_get_x(R.get(), &x);
    mp_ptr xp(x);
    bytes out(n);
    for (size_t i = 0; i < n; i++) out[i] = mp_get_byte(x, i);
    return out;
}

// RFC 8032 point encoding: y little-endian, x's low bit in the top bit.
bytes eencode(elliptic_curve* curve, const edwards_point* P) {
    ep_ptr c(epoint_copy(P));
    mpint *x = nullptr, *y = nullptr;
    epoint_get_affine(c.get(), &x, &y);
    mp_ptr xp(x), yp(y);
    bytes out(curve->fieldBytes);
    for (size_t i = 0; i < out.size(); i++) out[i] = mp_get_byte(y, i);
    out.back() |= uint8_t(mp_get_bit(x, 0) << 7);
    return out;
}

// Public key of an RFC 8032 secret key.
bytes eddsa_public(elliptic_curve* curve, const bytes& secret) {
    size_t n = curve->fieldBytes;
    unsigned char digest[114];
    if (n == 32) {
        hash_once(&ssh_sha512, digest, secret.data(), secret.size());
    } else {
        hash_once(&ssh_shake256_114bytes, digest, secret.data(), secret.size());
    }
    mp_ptr a(mp_from_little_endian(digest, n));
    for (unsigned i = 0; i < curve->log2Cofactor; i++) mp_set_bit(a.get(), i, 0);
    for (size_t i = curve->fieldBits; i < 8 * n; i++) mp_set_bit(a.get(), i, 0);
    mp_set_bit(a.get(), curve->fieldBits - 1, 1);
    ep_ptr A(epoint_multiply(curve->eG, a.get()));
    return eencode(curve, A.get());
}

}  // namespace

TEST_CASE("Curve records carry the published parameters", "[ecc]") {
    struct {
        elliptic_curve* (*fn)();
        ec_curve_type type;
        const char* name;
        const char* textName;
        unsigned bits, bytes, cofactor;
        const char* p;
    } cases[] = {
        {curve_nistp256, EC_WEIERSTRASS, "nistp256", "nistp256", 256, 32, 0,
         "ffffffff00000001000000000000000000000000ffffffffffffffffffffffff"},
        {curve_nistp384, EC_WEIERSTRASS, "nistp384", "nistp384", 384, 48, 0,
         "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffeffffffff0000000000000000ffffffff"},
        {curve_nistp521, EC_WEIERSTRASS, "nistp521", "nistp521", 521, 66, 0,
         "1ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
         "ffffffffffffffffffffffffffffffffffff"},
        {curve_curve25519, EC_MONTGOMERY, nullptr, "Curve25519", 255, 32, 3,
         "7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffed"},
        {curve_curve448, EC_MONTGOMERY, nullptr, "Curve448", 448, 56, 2,
         "fffffffffffffffffffffffffffffffffffffffffffffffffffffffefffffffffffffffffffffffffffffffffffffffffff"
         "fffffffffffff"},
        {curve_ed25519, EC_EDWARDS, nullptr, "Ed25519", 255, 32, 3,
         "7fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffed"},
        {curve_ed448, EC_EDWARDS, nullptr, "Ed448", 448, 57, 2,
         "fffffffffffffffffffffffffffffffffffffffffffffffffffffffefffffffffffffffffffffffffffffffffffffffffff"
         "fffffffffffff"},
    };
    for (auto& c : cases) {
        elliptic_curve* curve = c.fn();
        INFO(c.textName);
        CHECK(curve == c.fn());
        CHECK(curve->type == c.type);
        CHECK(std::string(curve->textName) == c.textName);
        CHECK((curve->name ? std::string(curve->name) : std::string("null")) ==
              (c.name ? std::string(c.name) : std::string("null")));
        CHECK(curve->fieldBits == c.bits);
        CHECK(curve->fieldBytes == c.bytes);
        CHECK(hex_of(curve->p) == c.p);
        if (c.type != EC_WEIERSTRASS) CHECK(curve->log2Cofactor == c.cofactor);
    }
}

TEST_CASE("The first use of the curves from many threads gives one record each", "[ecc]") {
    std::vector<std::thread> threads;
    std::vector<elliptic_curve*> seen(8 * 7);
    for (int t = 0; t < 8; t++) {
        threads.emplace_back([t, &seen] {
            elliptic_curve* (*fns[])() = {curve_ed448,    curve_curve448,   curve_nistp521, curve_ed25519,
                                          curve_nistp384, curve_curve25519, curve_nistp256};
            for (int i = 0; i < 7; i++) seen[t * 7 + i] = fns[(i + t) % 7]();
        });
    }
    for (auto& th : threads) th.join();
    elliptic_curve* (*fns[])() = {curve_ed448,    curve_curve448,   curve_nistp521, curve_ed25519,
                                  curve_nistp384, curve_curve25519, curve_nistp256};
    for (int t = 0; t < 8; t++)
        for (int i = 0; i < 7; i++) CHECK(seen[t * 7 + i] == fns[(i + t) % 7]());
}

namespace {

void check_nist_against_python(const std::string& which) {
    REQUIRE(count_lines("mul") == 15);
    REQUIRE(count_lines("ecdh") == 3);
    for (auto& l : curve_vectors()) {
        if (l.size() < 2 || l[1] != which) continue;
        if (l[0] == "mul") {
            INFO(l[1] << " k = " << l[2]);
            elliptic_curve* curve = nist_curve(l[1]);
            mp_ptr k = hex_sized(l[2], curve->G_order->nw);
            wp_ptr R(wpoint_multiply(curve->wG, k.get()));
            CHECK(wpoint_is_valid(R.get()));
            auto xy = waffine(R.get());
            CHECK(xy.first == l[3]);
            CHECK(xy.second == l[4]);
        } else if (l[0] == "ecdh") {
            INFO(l[1] << " ECDH k = " << l[2]);
            elliptic_curve* curve = nist_curve(l[1]);
            mp_ptr k = hex_sized(l[2], curve->G_order->nw);
            mp_ptr qx = hex_sized(l[3], 0), qy = hex_sized(l[4], 0);
            wp_ptr Q(wpoint_new(curve->wc, qx.get(), qy.get()));
            REQUIRE(wpoint_is_valid(Q.get()));
            wp_ptr S(wpoint_multiply(Q.get(), k.get()));
            mp_ptr sx = hex_sized(waffine(S.get()).first, curve->p->nw);
            bytes shared(curve->fieldBytes);
            for (size_t i = 0; i < shared.size(); i++)
                shared[i] = mp_get_byte(sx.get(), shared.size() - 1 - i);
            CHECK(to_hex(shared) == l[5]);
        }
    }
}

}  // namespace

TEST_CASE("P-256 scalar multiplication equals Python cryptography", "[ecc][python]") {
    check_nist_against_python("p256");
}
TEST_CASE("P-384 scalar multiplication equals Python cryptography", "[ecc][python]") {
    check_nist_against_python("p384");
}
TEST_CASE("P-521 scalar multiplication equals Python cryptography", "[ecc][python]") {
    check_nist_against_python("p521");
}

TEST_CASE("Weierstrass special cases", "[ecc]") {
    elliptic_curve* curve = curve_nistp256();
    const weierstrass_point* G = curve->wG;

    mp_ptr one(mp_from_word(1)), two(mp_from_word(2));
    wp_ptr G1(wpoint_multiply(G, one.get()));
    CHECK(mp_equal(G1->X, G->X));
    CHECK(mp_equal(G1->Y, G->Y));
    CHECK(mp_equal(G1->Z, G->Z));
    wp_ptr G2(wpoint_multiply(G, two.get()));
    wp_ptr D(wpoint_double(G));
    CHECK(same_wpoint(G2.get(), D.get()));

    // P + P takes the tangent; the identity on either side gives the other.
    wp_ptr S(wpoint_add_general(G, G));
    CHECK(same_wpoint(S.get(), D.get()));
    wp_ptr O(wpoint_copy(G));
    mp_clear(O->X);
    mp_clear(O->Y);
    mp_clear(O->Z);
    CHECK(wpoint_is_valid(O.get()));
    wp_ptr A(wpoint_add_general(O.get(), D.get()));
    CHECK(mp_equal(A->X, D->X));
    CHECK(mp_equal(A->Y, D->Y));
    CHECK(mp_equal(A->Z, D->Z));
    wp_ptr B(wpoint_add_general(D.get(), O.get()));
    CHECK(mp_equal(B->Z, D->Z));

    // P + (-P) is the canonical identity.
    wp_ptr N(wpoint_copy(G));
    mpint* negy = montgomery_sub(curve->wc->mctx, mp_ptr(mp_new_sized(curve->p->nw)).get(), G->Y);
    mp_copy_to(N->Y, negy);
    mp_release(negy);
    wp_ptr Z(wpoint_add_general(G, N.get()));
    CHECK(mp_eq_integer(Z->Z, 0));
    CHECK(mp_eq_integer(Z->X, 0));
    CHECK(mp_eq_integer(Z->Y, 0));

    // Chord addition agrees with the ladder: 2G + G = 3G.
    wp_ptr G3(wpoint_add_general(D.get(), G));
    mp_ptr three(mp_from_word(3));
    wp_ptr M3(wpoint_multiply(G, three.get()));
    CHECK(same_wpoint(G3.get(), M3.get()));

    // Leading zero words change nothing but the running time.
    mp_ptr k(mp_parse_hex("123456789abcdef0fedcba9876543210"));
    mp_ptr kwide(mp_resize(k.get(), 12));
    wp_ptr K1(wpoint_multiply(G, k.get())), K2(wpoint_multiply(G, kwide.get()));
    CHECK(same_wpoint(K1.get(), K2.get()));

    // The order times G is the identity.
    wp_ptr I(wpoint_multiply(G, curve->G_order));
    CHECK(mp_eq_integer(I->Z, 0));

    // Points of different curves never meet.
    CHECK_THROWS_WITH(wpoint_add_general(G, curve_nistp384()->wG), Catch::Contains("Q->wc == wc"));
}

TEST_CASE("Points from x alone follow the Legendre symbol and the parity", "[ecc][python]") {
    REQUIRE(count_lines("fromx") == 24);
    for (auto& l : curve_vectors()) {
        if (l[0] != "fromx") continue;
        INFO(l[1] << " x = " << l[2]);
        elliptic_curve* curve = nist_curve(l[1]);
        mp_ptr x = hex_sized(l[2], 0);
        wp_ptr P0(wpoint_from_x(curve->wc, x.get(), 0));
        wp_ptr P1(wpoint_from_x(curve->wc, x.get(), 1));
        CHECK(bool(P0) == (l[3] == "1"));
        CHECK(bool(P1) == (l[3] == "1"));
        if (!P0) continue;
        CHECK(wpoint_is_valid(P0.get()));
        mp_ptr y0(montgomery_export(curve->wc->mctx, P0->Y)), y1(montgomery_export(curve->wc->mctx, P1->Y));
        CHECK(mp_get_bit(y0.get(), 0) == 0);
        CHECK(mp_get_bit(y1.get(), 0) == 1);
        mp_ptr sum(mp_add_mod(y0.get(), y1.get(), curve->p));
        CHECK(mp_eq_integer(sum.get(), 0));
    }
    // The base point comes back from its x and the parity of its y.
    elliptic_curve* curve = curve_nistp384();
    auto g = waffine(curve->wG);
    mp_ptr gx = hex_sized(g.first, 0), gy = hex_sized(g.second, 0);
    wp_ptr G(wpoint_from_x(curve->wc, gx.get(), mp_get_bit(gy.get(), 0)));
    REQUIRE(G);
    CHECK(same_wpoint(G.get(), curve->wG));
}

TEST_CASE("X25519 and X448 reproduce RFC 7748", "[ecc]") {
    struct {
        elliptic_curve* (*fn)();
        const char *k, *u, *out;
    } vectors[] = {
        {curve_curve25519, "a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4",
         "e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c",
         "c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552"},
        {curve_curve25519, "4b66e9d4d1b4673c5ad22691957d6af5c11b6421e0ea01d42ca4169e7918ba0d",
         "e5210f12786811d3f4b7959d0538ae2c31dbe7106fc03c3efc4cd549c715a493",
         "95cbde9476e8907d7aade45cb4b873f88b595a68799fa152e6f8f7647aac7957"},
        {curve_curve448,
         "3d262fddf9ec8e88495266fea19a34d28882acef045104d0d1aae121700a779c984c24f8cdd78fbff44943eba368f54b292"
         "59a4f1c600ad3",
         "06fce640fa3487bfda5f6cf2d5263f8aad88334cbd07437f020f08f9814dc031ddbdc38c19c6da2583fa5429db94ada18aa"
         "7a7fb4ef8a086",
         "ce3e4ff95a60dc6697da1db1d85e6afbdf79b50a2412d7546d5f239fe14fbaadeb445fc66a01b0779d98223961111e21766"
         "282f73dd96b6f"},
        {curve_curve448,
         "203d494428b8399352665ddca42f9de8fef600908e0d461cb021f8c538345dd77c3e4806e25f46d3315c44e0a5b4371282d"
         "d2c8d5be3095f",
         "0fbcc2f993cd56d3305b0b7d9e55d4c1a8fb5dbb52f8e9a1e9b6201b165d015894e56c4d3570bee52fe205e28a78b91cdfb"
         "de71ce8d157db",
         "884a02576239ff7a2f2f63b2db6a9ff37047ac13568e1e30fe63c4a7ad1b3ee3a5700df34321d62077e63633c575c1c9545"
         "14e99da7c179d"},
    };
    for (auto& v : vectors) {
        CHECK(to_hex(x_function(v.fn(), from_hex(v.k), from_hex(v.u))) == v.out);
    }
    // The first step of the iterated vectors: k = u = the base point.
    bytes k25519(32, 0), k448(56, 0);
    k25519[0] = 9;
    k448[0] = 5;
    CHECK(to_hex(x_function(curve_curve25519(), k25519, k25519)) ==
          "422c8e7a6227d7bca1350b3e2bb7279f7897b87bb6854b783c60e80311ae3079");
    CHECK(to_hex(x_function(curve_curve448(), k448, k448)) ==
          "3f482c8a9f19b01e6c46ee9711d9dc14fd4bf67af30765c2ae2b846a4d23a8cd0db897086239492caf350b51f833868b9b"
          "c2b3bca9cf4113");

    SECTION("a low-order input gives the all-zero output") {
        bytes zero(32, 0);
        CHECK(x_function(curve_curve25519(), from_hex(vectors[0].k), zero) == zero);
    }
}

// A million ladder steps: minutes under the sanitizers, so it runs on
// request ("[.slow]"); the first iteration is also in the default run.
TEST_CASE("X25519 and X448 iterated RFC 7748 vectors", "[ecc][.slow]") {
    struct {
        elliptic_curve* (*fn)();
        uint8_t base;
        const char *once, *thousand;
    } cases[] = {
        {curve_curve25519, 9, "422c8e7a6227d7bca1350b3e2bb7279f7897b87bb6854b783c60e80311ae3079",
         "684cf59ba83309552800ef566f2f4d3c1c3887c49360e3875f2eb94d99532c51"},
        {curve_curve448, 5,
         "3f482c8a9f19b01e6c46ee9711d9dc14fd4bf67af30765c2ae2b846a4d23a8cd0db897086239492caf350b51f833868b9bc"
         "2b3bca9cf4113",
         "aa3b4749d55b9daf1e5b00288826c467274ce3ebbdd5c17b975e09d4af6c67cf10d087202db88286e2b79fceea3ec353ef5"
         "4faa26e219f38"},
    };
    for (auto& c : cases) {
        elliptic_curve* curve = c.fn();
        bytes k(curve->fieldBytes, 0), u(curve->fieldBytes, 0);
        k[0] = u[0] = c.base;
        for (int i = 1; i <= 1000; i++) {
            bytes r = x_function(curve, k, u);
            u = k;
            k = r;
            if (i == 1) CHECK(to_hex(k) == c.once);
        }
        CHECK(to_hex(k) == c.thousand);
    }
}

TEST_CASE("Ed25519 and Ed448 public keys match RFC 8032 and Python cryptography", "[ecc][python]") {
    struct {
        elliptic_curve* (*fn)();
        const char *secret, *pub;
    } rfc[] = {
        {curve_ed25519, "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
         "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a"},
        {curve_ed25519, "4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
         "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c"},
        {curve_ed448,
         "6c82a562cb808d10d632be89c8513ebf6c929f34ddfa8c9f63c9960ef6e348a3528c8a3fcc2f044e39a3fc5b94492f8f032"
         "e7549a20098f95b",
         "5fd7449b59b461fd2ce787ec616ad46a1da1342485a70e1f8a0ea75d80e96778edf124769b46c7061bd6783df1e50f6cd1f"
         "a1abeafe8256180"},
    };
    for (auto& v : rfc) CHECK(to_hex(eddsa_public(v.fn(), from_hex(v.secret))) == v.pub);

    REQUIRE(count_lines("ed25519") == 3);
    for (auto& l : curve_vectors()) {
        if (l[0] == "ed25519") CHECK(to_hex(eddsa_public(curve_ed25519(), from_hex(l[1]))) == l[2]);
        if (l[0] == "ed448") CHECK(to_hex(eddsa_public(curve_ed448(), from_hex(l[1]))) == l[2]);
    }
}

TEST_CASE("Edwards points: decoding, the neutral point and the group order", "[ecc]") {
    for (elliptic_curve* curve : {curve_ed25519(), curve_ed448()}) {
        INFO(curve->textName);
        edwards_curve* ec = curve->ec;
        // The base point comes back from its encoding.
        bytes enc = eencode(curve, curve->eG);
        unsigned parity = enc.back() >> 7;
        enc.back() &= 0x7f;
        mp_ptr y(mp_from_little_endian(enc.data(), enc.size()));
        ep_ptr G(epoint_from_y(ec, y.get(), parity));
        REQUIRE(G);
        CHECK(epoint_eq(G.get(), curve->eG));
        ep_ptr Gneg(epoint_from_y(ec, y.get(), parity ^ 1));
        REQUIRE(Gneg);
        CHECK_FALSE(epoint_eq(Gneg.get(), curve->eG));
        ep_ptr sum(epoint_add(G.get(), Gneg.get()));

        // y = 1 is the neutral point, which has no odd-x form.
        mp_ptr one(mp_from_word(1));
        ep_ptr N(epoint_from_y(ec, one.get(), 0));
        REQUIRE(N);
        mpint *nx = nullptr, *ny = nullptr;
        epoint_get_affine(N.get(), &nx, &ny);
        mp_ptr nxp(nx), nyp(ny);
        CHECK(mp_eq_integer(nx, 0));
        CHECK(mp_eq_integer(ny, 1));
        CHECK_FALSE(epoint_from_y(ec, one.get(), 1));
        CHECK(epoint_eq(sum.get(), N.get()));

        // order * B is neutral; (order + 1) * B is B; doubling by addition.
        ep_ptr O(epoint_multiply(curve->eG, curve->G_order));
        CHECK(epoint_eq(O.get(), N.get()));
        mp_ptr l1(mp_add(curve->G_order, one.get()));
        ep_ptr B1(epoint_multiply(curve->eG, l1.get()));
        CHECK(epoint_eq(B1.get(), curve->eG));
        mp_ptr two(mp_from_word(2));
        ep_ptr D1(epoint_multiply(curve->eG, two.get())), D2(epoint_add(curve->eG, curve->eG));
        CHECK(epoint_eq(D1.get(), D2.get()));

        // A y that is no ordinate: x^2 would be a non-square.
        unsigned found_bad = 0;
        for (uint64_t v = 2; v < 40 && !found_bad; v++) {
            mp_ptr yv(mp_from_word(v));
            ep_ptr P(epoint_from_y(ec, yv.get(), 0));
            found_bad = !P;
        }
        CHECK(found_bad);
    }
    CHECK_THROWS_WITH(epoint_add(curve_ed25519()->eG, curve_ed448()->eG), Catch::Contains("Q->ec == ec"));
    CHECK_THROWS_WITH(mpoint_diff_add(curve_curve25519()->mG, curve_curve448()->mG, curve_curve25519()->mG),
                      Catch::Contains("Q->mc == mc"));
}

TEST_CASE("Threads multiplying on one shared curve get the same points", "[ecc]") {
    // The curve record (with its Montgomery context) is shared read-only.
    elliptic_curve* curve = curve_nistp256();
    const char* scalars[] = {"c9afa9d845ba75166b5c215767b1d6934e50c3db36e89b127b8a622b120f6721",
                             "1234567890abcdef1234567890abcdef1234567890abcdef1234567890abcdef",
                             "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210",
                             "0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f"};
    std::vector<std::pair<std::string, std::string>> expected;
    for (const char* k : scalars) {
        mp_ptr kk(mp_parse_hex(k));
        wp_ptr R(wpoint_multiply(curve->wG, kk.get()));
        expected.push_back(waffine(R.get()));
    }
    std::vector<std::pair<std::string, std::string>> got(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++) {
        threads.emplace_back([&, t] {
            mp_ptr kk(mp_parse_hex(scalars[t]));
            wp_ptr R(wpoint_multiply(curve->wG, kk.get()));
            got[t] = waffine(R.get());
        });
    }
    for (auto& th : threads) th.join();
    CHECK(got == expected);
}

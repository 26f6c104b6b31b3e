// Big integers against Python's int, plus the wire form, the text form and
// the edge cases of the arithmetic.
#include <catch2/catch.hpp>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "putty/mpint.h"
#include "putty/random.h"
#include "test_mpint_util.h"
#include "test_support_helpers.h"

using namespace crypto;
using namespace crypto_test;

namespace mpint_test {

std::string run_python(const char* script) {
    char path[] = "/tmp/orvo_mpint_XXXXXX.py";
    int fd = mkstemps(path, 3);
    if (fd < 0) return {};
    size_t len = strlen(script);
    bool ok = write(fd, script, len) == ssize_t(len);
    close(fd);
    std::string out = ok ? run_command(std::string("python3 ") + path + " 2>/dev/null") : std::string();
    unlink(path);
    return out;
}

mp_ptr hex_sized(const std::string& hex, size_t nw) {
    mp_ptr x(mp_parse_hex(hex.c_str()));
    if (nw == 0) return x;
    return mp_ptr(mp_resize(x.get(), nw));
}

std::string hex_of(const mpint* x) {
    char* h = mp_to_hex(x);
    std::string s(h);
    safe_free(h);
    return s;
}

}  // namespace mpint_test

using namespace mpint_test;

namespace {

// Random operands on both sides of the Karatsuba threshold (24 words),
// truncated products, divisions with padded divisors, and the modular
// operations. Each line: operation, word counts, operands, results.
const char* const kVectorScript = R"PY(
import random
R = random.Random(20240611)

def rnd(words):
    bits = 32 * words
    kind = R.randrange(4)
    if kind == 0:
        return R.getrandbits(bits)
    if kind == 1:  # top word set, many carries
        return (1 << bits) - 1 - R.getrandbits(R.randrange(1, bits + 1))
    if kind == 2:  # short value in a wide integer
        return R.getrandbits(R.randrange(1, bits + 1))
    return R.getrandbits(bits) | (1 << (bits - 1))

def h(x): return format(x, 'x')

sizes = [1, 2, 3, 7, 8, 16, 22, 23, 24, 25, 26, 31, 47, 48, 49, 64, 65]
for an in sizes:
    bn = R.choice(sizes)
    a, b = rnd(an), rnd(bn)
    full = an + bn
    for rn in sorted({full, max(1, full - 1), max(an, bn), (full + 1) // 2, 1, full + 3}):
        print('mul', an, bn, rn, h(a), h(b), h((a * b) % (1 << (32 * rn))))

for nn, dn in [(1, 1), (2, 1), (2, 2), (4, 2), (8, 8), (16, 8), (17, 9), (24, 12), (50, 24), (64, 32),
               (96, 48), (3, 5), (33, 1), (40, 40), (97, 49)]:
    for _ in range(3):
        n = rnd(nn)
        d = rnd(dn) or 1
        print('div', nn, dn, h(n), h(d), h(n // d), h(n % d))
print('div', 4, 4, h(12345), h(1), h(12345), h(0))
print('div', 3, 6, h(0), h(7), h(0), h(0))
print('div', 2, 3, h(5), h((1 << 90) + 3), h(0), h(5))

def odd(words):
    return rnd(words) | 1

for mw in [1, 2, 4, 8, 12, 17, 24, 25, 33, 64]:
    m = odd(mw) | (1 << (32 * mw - 1))
    for _ in range(2):
        b = rnd(mw + R.randrange(0, 3))
        e = rnd(R.choice([1, mw, 2]))
        print('pow', h(b), h(e), h(m), h(pow(b, e, m)))
    print('pow', h(rnd(mw)), h(0), h(m), h(1 % m))

from math import gcd
for mw in [1, 2, 3, 8, 16, 24, 25, 40, 64]:
    for even in (False, True):
        m = rnd(mw) | 1
        if even:
            m = (m | 2) & ~1
        while True:
            x = rnd(R.choice([mw, mw + 1]))
            if x and gcd(x, m) == 1:
                break
        print('inv', h(x), h(m), h(pow(x, -1, m)))

def is_prime(n):
    if n < 2: return False
    for p in [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37]:
        if n % p == 0: return n == p
    d, s = n - 1, 0
    while d % 2 == 0: d, s = d // 2, s + 1
    for a in [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41]:
        x = pow(a, d, n)
        if x in (1, n - 1): continue
        for _ in range(s - 1):
            x = x * x % n
            if x == n - 1: break
        else:
            return False
    return True

primes = [2**255 - 19, 2**448 - 2**224 - 1, 2**521 - 1, 2**127 - 1]
for bits, e in [(64, 1), (64, 2), (128, 3), (192, 40), (256, 97), (300, 5)]:
    while True:
        p = (R.getrandbits(bits - e) | (1 << (bits - e - 1)) | 1) << e | 1
        if is_prime(p) and ((p - 1) >> e) & 1:
            primes.append(p)
            break
for p in primes:
    z = 2
    while pow(z, (p - 1) // 2, p) != p - 1:
        z += 1
    for i in range(6):
        x = R.randrange(p) if i else 0
        if i % 2 == 1:
            x = x * x % p
        ok = 1 if x == 0 or pow(x, (p - 1) // 2, p) == 1 else 0
        print('sqrt', h(p), h(z), h(x), ok)
)PY";

struct vectors {
    std::vector<std::vector<std::string>> lines;
};

const vectors& python_vectors() {
    static vectors v = [] {
        vectors out;
        std::istringstream in(run_python(kVectorScript));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::vector<std::string> fields;
            std::string f;
            while (ls >> f) fields.push_back(f);
            if (!fields.empty()) out.lines.push_back(fields);
        }
        return out;
    }();
    return v;
}

size_t count_op(const char* op) {
    size_t n = 0;
    for (auto& l : python_vectors().lines) n += l[0] == op;
    return n;
}

}  // namespace

TEST_CASE("mpint multiplication equals Python on both sides of the Karatsuba threshold", "[mpint][python]") {
    REQUIRE(count_op("mul") > 50);
    for (auto& l : python_vectors().lines) {
        if (l[0] != "mul") continue;
        size_t an = std::stoul(l[1]), bn = std::stoul(l[2]), rn = std::stoul(l[3]);
        INFO("sizes " << an << " x " << bn << " -> " << rn);
        mp_ptr a = hex_sized(l[4], an), b = hex_sized(l[5], bn);
        mp_ptr r(mp_new_sized(rn));
        mp_copy_integer_to(r.get(), 0x5555555555555555ull);  // stale contents must not leak in
        mp_mul_to(r.get(), a.get(), b.get());
        CHECK(hex_of(r.get()) == l[6]);
    }
}

TEST_CASE("mpint division equals Python, including padded and tiny divisors", "[mpint][python]") {
    REQUIRE(count_op("div") > 40);
    for (auto& l : python_vectors().lines) {
        if (l[0] != "div") continue;
        size_t nn = std::stoul(l[1]), dn = std::stoul(l[2]);
        INFO(l[3] << " / " << l[4]);
        mp_ptr n = hex_sized(l[3], nn), d = hex_sized(l[4], dn);
        mp_ptr q(mp_new_sized(nn)), r(mp_new_sized(dn));
        mp_div_mod(n.get(), d.get(), q.get(), r.get());
        CHECK(hex_of(q.get()) == l[5]);
        CHECK(hex_of(r.get()) == l[6]);
        mp_ptr red(mp_reduce(n.get(), d.get()));
        CHECK(hex_of(red.get()) == l[6]);
    }
}

TEST_CASE("mpint modular power and inverse equal Python", "[mpint][python]") {
    REQUIRE(count_op("pow") > 20);
    REQUIRE(count_op("inv") > 10);
    for (auto& l : python_vectors().lines) {
        if (l[0] == "pow") {
            INFO(l[1] << " ^ " << l[2] << " mod " << l[3]);
            mp_ptr b = hex_sized(l[1], 0), e = hex_sized(l[2], 0), m = hex_sized(l[3], 0);
            mp_ptr r(mp_pow_mod(b.get(), e.get(), m.get()));
            CHECK(hex_of(r.get()) == l[4]);
            CHECK(r->nw == m->nw);
        } else if (l[0] == "inv") {
            INFO(l[1] << " ^ -1 mod " << l[2]);
            mp_ptr x = hex_sized(l[1], 0), m = hex_sized(l[2], 0);
            mp_ptr r(mp_inverse_mod(x.get(), m.get()));
            CHECK(hex_of(r.get()) == l[3]);
            CHECK(r->nw == m->nw);
        }
    }
}

TEST_CASE("mpint square roots modulo primes agree with Python's Legendre symbol", "[mpint][python]") {
    REQUIRE(count_op("sqrt") > 30);
    for (auto& l : python_vectors().lines) {
        if (l[0] != "sqrt") continue;
        INFO("sqrt " << l[3] << " mod " << l[1]);
        mp_ptr p = hex_sized(l[1], 0), z = hex_sized(l[2], 0), x = hex_sized(l[3], 0);
        sqrt_mod_context* sc = sqrt_mod_context_new(p.get(), z.get());
        montgomery_context* mc = sqrt_mod_context_montgomery(sc);
        mp_ptr xm(montgomery_import(mc, x.get()));
        unsigned ok = 99;
        mp_ptr root(mp_sqrt_mod(sc, xm.get(), &ok));
        CHECK(ok == unsigned(std::stoi(l[4])));
        if (ok) {
            mp_ptr sq(montgomery_mul(mc, root.get(), root.get()));
            mp_ptr plain(montgomery_export(mc, sq.get()));
            CHECK(mp_equal(plain.get(), x.get()));
        }
        sqrt_mod_context_free(sc);
    }
}

TEST_CASE("SSH mpint wire form", "[mpint]") {
    struct {
        uint64_t value;
        const char* wire;
    } cases[] = {
        {0, "00000000"},
        {127, "000000017f"},
        {128, "000000020080"},
        {255, "0000000200ff"},
        {256, "000000020100"},
        {0x80000000ull, "000000050080000000"},
        {0x123456789aull, "00000005123456789a"},
    };
    for (auto& c : cases) {
        vector_sink vs;
        mp_ptr x(mp_from_word(c.value));
        put_ssh_mpint(&vs.sink, x.get());
        CHECK(to_hex(vs.data) == c.wire);

        byte_source src;
        byte_source_init(&src, vs.data.data(), vs.data.size());
        mp_ptr back(get_ssh_mpint(&src));
        CHECK(get_err(&src) == SE_NONE);
        CHECK(mp_get_integer(back.get()) == c.value);
        CHECK(get_avail(&src) == 0);
    }

    SECTION("bad encodings set the invalid-format error and give zero") {
        for (const char* bad : {"0000000100", "000000020012", "0000000180", "00000002ff01", "0000000200"}) {
            INFO(bad);
            bytes b = from_hex(bad);
            byte_source src;
            byte_source_init(&src, b.data(), b.size());
            mp_ptr x(get_ssh_mpint(&src));
            bool short_input = b.size() < 4 + load_be32(b.data());
            CHECK(get_err(&src) == (short_input ? SE_OUT_OF_DATA : SE_INVALID_FORMAT));
            CHECK(mp_eq_integer(x.get(), 0));
        }
    }
    SECTION("a source already in error gives zero and stays put") {
        bytes b = from_hex("000000017f");
        byte_source src;
        byte_source_init(&src, b.data(), 2);
        get_uint32(&src);
        REQUIRE(get_err(&src) == SE_OUT_OF_DATA);
        mp_ptr x(get_ssh_mpint(&src));
        CHECK(mp_eq_integer(x.get(), 0));
        CHECK(get_err(&src) == SE_OUT_OF_DATA);
    }
    SECTION("a long value round-trips") {
        mp_ptr x(mp_parse_hex("80112233445566778899aabbccddeeff0011223344556677"));
        vector_sink vs;
        put_ssh_mpint(&vs.sink, x.get());
        CHECK(to_hex(vs.data) ==
              "0000001900"
              "80112233445566778899aabbccddeeff0011223344556677");
        byte_source src;
        byte_source_init(&src, vs.data.data(), vs.data.size());
        mp_ptr back(get_ssh_mpint(&src));
        CHECK(mp_equal(back.get(), x.get()));
    }
}

TEST_CASE("mpint text, bytes and bit lengths", "[mpint]") {
    mp_ptr zero(mp_from_word(0));
    CHECK(hex_of(zero.get()) == "0");
    CHECK(mp_bit_length(zero.get()) == 0);
    mp_ptr one(mp_from_word(1));
    CHECK(mp_bit_length(one.get()) == 1);
    mp_ptr big(mp_from_word(0x100000000ull));
    CHECK(hex_of(big.get()) == "100000000");
    CHECK(mp_bit_length(big.get()) == 33);

    // Every digit count, including a full integer with no leading zeros.
    std::string digits = "fedcba9876543210fedcba98";
    for (size_t n = 1; n <= digits.size(); n++) {
        mp_ptr x(mp_parse_hex(digits.substr(0, n).c_str()));
        CHECK(x->nw == (4 * n + 31) / 32);
        CHECK(hex_of(x.get()) == digits.substr(0, n));
        CHECK(mp_bit_length(x.get()) == 4 * n);
    }
    mp_ptr padded(mp_parse_hex("0000000000000000000000000001"));
    CHECK(hex_of(padded.get()) == "1");
    CHECK(padded->nw == 4);
    // No validation: other characters give the low four bits of their code.
    mp_ptr odd(mp_parse_hex("Fg"));
    CHECK(hex_of(odd.get()) == "f7");
    mp_ptr empty(mp_parse_hex(""));
    CHECK(empty->nw == 1);
    CHECK(mp_eq_integer(empty.get(), 0));

    unsigned char bytes_in[] = {0x01, 0x02, 0x03, 0x04, 0x05};
    mp_ptr be(mp_from_big_endian(bytes_in, 5));
    CHECK(hex_of(be.get()) == "102030405");
    CHECK(be->nw == 2);
    mp_ptr le(mp_from_little_endian(bytes_in, 5));
    CHECK(hex_of(le.get()) == "504030201");
    CHECK(mp_get_byte(le.get(), 4) == 5);
    CHECK(mp_get_byte(le.get(), 40) == 0);
    mp_ptr none(mp_from_big_endian(bytes_in, 0));
    CHECK(none->nw == 1);

    CHECK_THROWS_WITH(mp_new_sized(0), Catch::Contains("nw"));
}

TEST_CASE("mpint adders, comparisons, selection and shifts", "[mpint]") {
    mp_ptr a(mp_parse_hex("ffffffffffffffffffffffff"));
    mp_ptr b(mp_from_word(1));
    mp_ptr r(mp_new_sized(3));
    CHECK(mp_add_masked(r.get(), a.get(), b.get(), ~0u, 0, 0) == 1);
    CHECK(mp_eq_integer(r.get(), 0));
    CHECK(mp_add_masked(r.get(), b.get(), a.get(), ~0u, ~0u, 1) == 0);  // 1 - a borrows
    CHECK(hex_of(r.get()) == "2");
    CHECK(mp_cmp_hs(a.get(), b.get()) == 1);
    CHECK(mp_cmp_hs(b.get(), a.get()) == 0);
    CHECK(mp_cmp_hs(a.get(), a.get()) == 1);
    CHECK(mp_ge_integer(b.get(), 1) == 1);
    CHECK(mp_ge_integer(b.get(), 2) == 0);
    CHECK(mp_eq_integer(a.get(), ~0ull) == 0);
    CHECK(mp_equal(b.get(), mp_ptr(mp_parse_hex("0000000000000000000001")).get()) == 1);

    mp_add_small_at_word(r.get(), b.get(), 0x500000007ull, 1);
    CHECK(hex_of(r.get()) == "50000000700000001");

    mp_ptr x(mp_from_word(10)), y(mp_from_word(20));
    mp_select(r.get(), x.get(), y.get(), 0);
    CHECK(mp_get_integer(r.get()) == 10);
    mp_select(r.get(), x.get(), y.get(), 1);
    CHECK(mp_get_integer(r.get()) == 20);
    mp_swap_if(x.get(), y.get(), 0);
    CHECK(mp_get_integer(x.get()) == 10);
    mp_swap_if(x.get(), y.get(), 1);
    CHECK(mp_get_integer(x.get()) == 20);
    CHECK_THROWS_WITH(mp_swap_if(x.get(), r.get(), 1), Catch::Contains("x0->nw == x1->nw"));

    // The secret-count shifts agree with the public ones for every count.
    mp_ptr v(mp_parse_hex("8badf00ddeadbeefcafebabe0123456789abcdef"));
    for (size_t bits = 0; bits <= 200; bits += 7) {
        INFO("shift " << bits);
        mp_ptr expect(mp_new_sized(v->nw));
        mp_shift_right(expect.get(), v.get(), bits);
        mp_ptr got(mp_copy(v.get()));
        mp_shift_right_by(got.get(), bits);
        CHECK(mp_equal(got.get(), expect.get()));
        mp_shift_left(expect.get(), v.get(), bits);
        mp_ptr got2(mp_copy(v.get()));
        mp_shift_left_by(got2.get(), bits);
        CHECK(mp_equal(got2.get(), expect.get()));
    }
    mp_ptr s(mp_new_sized(8));
    mp_shift_left(s.get(), v.get(), 36);
    CHECK(hex_of(s.get()) == "8badf00ddeadbeefcafebabe0123456789abcdef000000000");
}

TEST_CASE("mpint division and powers at their edges", "[mpint]") {
    mp_ptr n(mp_parse_hex("123456789abcdef0123456789"));
    mp_ptr d1(mp_from_word(1));
    mp_ptr q(mp_new_sized(n->nw)), r(mp_new_sized(1));
    mp_div_mod(n.get(), d1.get(), q.get(), r.get());
    CHECK(mp_equal(q.get(), n.get()));
    CHECK(mp_eq_integer(r.get(), 0));

    mp_ptr small(mp_from_word(5)), large(mp_parse_hex("10000000000000000000000000"));
    mp_ptr q2(mp_new_sized(2)), r2(mp_new_sized(large->nw));
    mp_div_mod(small.get(), large.get(), q2.get(), r2.get());
    CHECK(mp_eq_integer(q2.get(), 0));
    CHECK(mp_eq_integer(r2.get(), 5));
    // Either output may be absent.
    mp_div_mod(n.get(), small.get(), nullptr, r2.get());
    mp_div_mod(n.get(), small.get(), q2.get(), nullptr);

    mp_ptr zero(mp_from_word(0));
    CHECK_THROWS_WITH(mp_div_mod(n.get(), zero.get(), q.get(), r.get()),
                      Catch::Contains("!mp_eq_integer(d, 0)"));

    mp_ptr m(mp_from_word(1000003));
    mp_ptr p0(mp_pow_mod(n.get(), zero.get(), m.get()));
    CHECK(mp_eq_integer(p0.get(), 1));
    mp_ptr even(mp_from_word(1000004));
    CHECK_THROWS_WITH(mp_pow_mod(n.get(), d1.get(), even.get()), Catch::Contains("modulus->w[0] & 1"));

    mp_ptr inv2(mp_inverse_mod_pow2(n.get(), 70));
    mp_ptr prod(mp_new_sized(3));
    mp_mul_to(prod.get(), inv2.get(), n.get());
    mp_shift_left(prod.get(), prod.get(), 26);  // keep only 70 bits: 96 - 26
    mp_shift_right(prod.get(), prod.get(), 26);
    CHECK(mp_eq_integer(prod.get(), 1));
    CHECK(inv2->nw == 3);
    CHECK(mp_bit_length(inv2.get()) <= 70);
    CHECK_THROWS_WITH(mp_inverse_mod_pow2(m.get(), 0), Catch::Contains("p > 0"));
    CHECK_THROWS_WITH(mp_inverse_mod_pow2(even.get(), 8), Catch::Contains("x->w[0] & 1"));

    mp_ptr sum(mp_add_mod(n.get(), n.get(), m.get()));
    mp_ptr twice(mp_mul_mod(n.get(), mp_ptr(mp_from_word(2)).get(), m.get()));
    CHECK(mp_equal(sum.get(), twice.get()));
}

TEST_CASE("Montgomery operations keep values reduced and round-trip", "[mpint]") {
    mp_ptr p(mp_parse_hex("ffffffff00000001000000000000000000000000ffffffffffffffffffffffff"));
    montgomery_context* mc = montgomery_new(p.get());
    mp_ptr x(mp_parse_hex("6b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296"));
    mp_ptr y(mp_parse_hex("fffffffe00000002000000000000000000000000fffffffffffffffffffffffe"));  // p - 1
    mp_ptr xm(montgomery_import(mc, x.get())), ym(montgomery_import(mc, y.get()));
    mp_ptr back(montgomery_export(mc, xm.get()));
    CHECK(mp_equal(back.get(), x.get()));

    mp_ptr s(montgomery_add(mc, xm.get(), ym.get()));
    mp_ptr d(montgomery_sub(mc, s.get(), ym.get()));
    CHECK(mp_equal(d.get(), xm.get()));
    mp_ptr s_plain(montgomery_export(mc, s.get()));
    mp_ptr expect(mp_add_mod(x.get(), y.get(), p.get()));
    CHECK(mp_equal(s_plain.get(), expect.get()));

    mp_ptr inv(montgomery_invert(mc, xm.get()));
    mp_ptr one(montgomery_mul(mc, inv.get(), xm.get()));
    CHECK(mp_equal(one.get(), montgomery_identity(mc)));

    mp_ptr zero(mp_from_word(0));
    mp_ptr inv0(montgomery_invert(mc, zero.get()));
    CHECK(mp_eq_integer(inv0.get(), 0));

    mp_ptr wide(mp_new_sized(9));
    CHECK_THROWS_WITH(montgomery_mul_into(mc, wide.get(), wide.get(), xm.get()),
                      Catch::Contains("x->nw <= mc->rw"));
    montgomery_free(mc);
}

TEST_CASE("Random integers need the random generator to be running", "[mpint]") {
    REQUIRE(random_active == 0);
    CHECK_THROWS_WITH(mp_random_of_bits(9), Catch::Contains("random_active > 0"));
    mp_ptr lo(mp_from_word(1)), hi(mp_from_word(1000));
    CHECK_THROWS_WITH(mp_random_between(lo.get(), hi.get()), Catch::Contains("random_active > 0"));
}

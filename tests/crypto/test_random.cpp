#include <catch2/catch.hpp>

#include <openssl/sha.h>

#include <cstring>

#include "putty/random.h"
#include "test_support_helpers.h"

using namespace crypto;
using namespace crypto_test;

namespace {

bytes sha256_of(const bytes& data) {
    bytes out(32);
    SHA256(data.data(), data.size(), out.data());
    return out;
}

bytes counter_bytes(uint64_t n) {
    bytes c(16, 0);
    for (int i = 0; i < 8; ++i) c[i] = uint8_t(n >> (8 * i));
    return c;
}

prng_state* seeded(const bytes& seed) {
    prng_state* pi = prng_new(&ssh_sha256);
    prng_begin_reseed(pi);
    put_data(pi->keymaker->sink, seed.data(), seed.size());
    prng_finish_reseed(pi);
    return pi;
}

}  // namespace

TEST_CASE("generator output follows H(key || G || counter) and re-keys with H(key || R)",
          "[crypto][random]") {
    bytes seed = text_bytes("seed material");
    prng_state* pi = seeded(seed);
    CHECK(pi->last_reseed_ms > 0);
    CHECK(pi->reseed_mark == 64);

    bytes k0 = sha256_of(cat(text_bytes("R"), seed));
    bytes out(40);
    prng_generate(pi, out.data(), out.size());
    bytes b0 = sha256_of(cat(cat(k0, text_bytes("G")), counter_bytes(0)));
    bytes b1 = sha256_of(cat(cat(k0, text_bytes("G")), counter_bytes(1)));
    CHECK(to_hex(out) == to_hex(cat(b0, bytes(b1.begin(), b1.begin() + 8))));

    // The next read runs on the new key and carries on counting.
    bytes k1 = sha256_of(cat(k0, text_bytes("R")));
    bytes next(32);
    prng_generate(pi, next.data(), next.size());
    CHECK(to_hex(next) == to_hex(sha256_of(cat(cat(k1, text_bytes("G")), counter_bytes(2)))));
    prng_free(pi);
}

TEST_CASE("one 20-byte read against two 10-byte reads", "[crypto][random]") {
    bytes seed = pseudo_random_bytes(32, 5);
    prng_state* a = seeded(seed);
    prng_state* b = seeded(seed);
    unsigned char one[20], two[20];
    prng_generate(a, one, 20);
    prng_generate(b, two, 10);
    prng_generate(b, two + 10, 10);
    CHECK(std::memcmp(one, two, 10) == 0);
    CHECK(std::memcmp(one + 10, two + 10, 10) != 0);
    prng_free(a);
    prng_free(b);
}

TEST_CASE("counter advance and re-key on an empty read", "[crypto][random]") {
    bytes seed = pseudo_random_bytes(16, 6);
    prng_state* pi = seeded(seed);
    unsigned char buf[33];
    prng_generate(pi, buf, 32);
    CHECK(pi->counter[0] == 1);
    prng_generate(pi, buf, 33);
    CHECK(pi->counter[0] == 3);

    // A zero-byte read still changes the key.
    prng_state* other = seeded(seed);
    prng_generate(other, buf, 32);
    prng_generate(other, buf, 33);
    prng_generate(pi, buf, 0);
    unsigned char x[16], y[16];
    prng_generate(pi, x, 16);
    prng_generate(other, y, 16);
    CHECK(std::memcmp(x, y, 16) != 0);
    CHECK(pi->counter[0] == other->counter[0]);

    // Carry through the 128-bit counter.
    pi->counter[0] = 0xFFFFFFFF;
    pi->counter[1] = 0xFFFFFFFF;
    prng_generate(pi, buf, 1);
    CHECK(pi->counter[0] == 0);
    CHECK(pi->counter[1] == 0);
    CHECK(pi->counter[2] == 1);
    prng_free(pi);
    prng_free(other);
}

TEST_CASE("re-key steps out of order and the unstarted service are assertion failures", "[crypto][random]") {
    prng_state* pi = prng_new(&ssh_sha256);
    unsigned char buf[4];
    REQUIRE_THROWS_WITH(prng_finish_reseed(pi), Catch::Contains("pi->keymaker"));
    REQUIRE_THROWS_WITH(prng_generate(pi, buf, 4), Catch::Contains("pi->generator"));
    prng_begin_reseed(pi);
    REQUIRE_THROWS_WITH(prng_begin_reseed(pi), Catch::Contains("!pi->keymaker"));
    REQUIRE_THROWS_WITH(prng_generate(pi, buf, 4), Catch::Contains("!pi->keymaker"));
    prng_finish_reseed(pi);
    prng_generate(pi, buf, 4);
    prng_free(pi);

    REQUIRE(random_active == 0);
    REQUIRE_THROWS_WITH(random_get_bytes(buf, 4), Catch::Contains("random_active > 0"));
}

TEST_CASE("the generator runs on SHAKE256 output", "[crypto][random]") {
    prng_state* pi = prng_new(&ssh_shake256_114bytes);
    prng_begin_reseed(pi);
    prng_finish_reseed(pi);
    bytes out(300);
    prng_generate(pi, out.data(), out.size());
    CHECK(pi->counter[0] == 3);  // ceil(300 / 114)
    prng_free(pi);
}

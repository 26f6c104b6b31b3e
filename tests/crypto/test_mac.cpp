#include <catch2/catch.hpp>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstring>
#include <string>

#include "putty/mac.h"
#include "test_support_helpers.h"

using namespace crypto;
using namespace crypto_test;

namespace {

std::string our_hmac(const mac_alg* alg, const bytes& key, const bytes& data) {
    mac_object* m = mac_new(alg);
    mac_set_key(m, make_span(key.data(), key.size()));
    mac_start(m);
    put_data(m->sink, data.data(), data.size());
    bytes out(size_t(alg->mac_len));
    mac_result(m, out.data());
    mac_free(m);
    return to_hex(out);
}

std::string openssl_hmac(const EVP_MD* md, const bytes& key, const bytes& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    HMAC(md, key.data(), int(key.size()), data.data(), data.size(), out, &n);
    return to_hex(out, n);
}

bytes repeat(unsigned char b, size_t n) {
    return bytes(n, b);
}

bytes count_from_one(size_t n) {
    bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i + 1);
    return b;
}

// A descriptor built at run time over any hash, as the signature nonces do.
mac_alg runtime_hmac(const hash_alg* hash, const hmac_params* params) {
    mac_alg alg = ssh_hmac_sha256;
    alg.ssh_name = nullptr;
    alg.etm_ssh_name = nullptr;
    alg.mac_len = int(hash->hlen);
    alg.key_len = int(hash->hlen);
    alg.params = params;
    return alg;
}

}  // namespace

TEST_CASE("HMAC-SHA-1 reproduces RFC 2202", "[crypto][mac][hmac]") {
    struct Case {
        bytes key, data;
        std::string mac;
    };
    const Case cases[] = {
        {repeat(0x0b, 20), text_bytes("Hi There"), "b617318655057264e28bc0b6fb378c8ef146be00"},
        {text_bytes("Jefe"), text_bytes("what do ya want for nothing?"),
         "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {repeat(0xaa, 20), repeat(0xdd, 50), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {count_from_one(25), repeat(0xcd, 50), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {repeat(0x0c, 20), text_bytes("Test With Truncation"), "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {repeat(0xaa, 80), text_bytes("Test Using Larger Than Block-Size Key - Hash Key First"),
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {repeat(0xaa, 80),
         text_bytes("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        INFO("case " << i + 1);
        CHECK(our_hmac(&ssh_hmac_sha1, cases[i].key, cases[i].data) == cases[i].mac);
    }
}

TEST_CASE("HMAC-SHA-256 reproduces RFC 4231", "[crypto][mac][hmac]") {
    struct Case {
        bytes key, data;
        std::string mac;
    };
    const Case cases[] = {
        {repeat(0x0b, 20), text_bytes("Hi There"),
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {text_bytes("Jefe"), text_bytes("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {repeat(0xaa, 20), repeat(0xdd, 50),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {count_from_one(25), repeat(0xcd, 50),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        // Test case 5 compares only the first 128 bits.
        {repeat(0x0c, 20), text_bytes("Test With Truncation"), "a3b6167473100ee06e0c796c2955552b"},
        {repeat(0xaa, 131), text_bytes("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {repeat(0xaa, 131),
         text_bytes("This is a test using a larger than block-size key and a larger than block-size data. "
                    "The key needs "
                    "to be hashed before being used by the HMAC algorithm."),
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        INFO("case " << i + 1);
        CHECK(our_hmac(&ssh_hmac_sha256, cases[i].key, cases[i].data).substr(0, cases[i].mac.size()) ==
              cases[i].mac);
    }
}

TEST_CASE("HMAC keys around the block length equal OpenSSL", "[crypto][mac][hmac]") {
    static const hmac_params sha512_params = {&ssh_sha512, "", nullptr};
    static const hmac_params sha384_params = {&ssh_sha384, "", nullptr};
    static const hmac_params md5_params = {&ssh_md5, "", nullptr};
    const mac_alg sha512 = runtime_hmac(&ssh_sha512, &sha512_params);
    const mac_alg sha384 = runtime_hmac(&ssh_sha384, &sha384_params);
    const mac_alg md5 = runtime_hmac(&ssh_md5, &md5_params);
    struct Peer {
        const mac_alg* alg;
        const EVP_MD* (*md)();
        size_t blocklen;
    };
    const Peer peers[] = {
        {&ssh_hmac_sha1, EVP_sha1, 64},
        {&ssh_hmac_sha256, EVP_sha256, 64},
        {&sha384, EVP_sha384, 128},
        {&sha512, EVP_sha512, 128},
        {&md5, EVP_md5, 64},
    };
    uint32_t seed = 300;
    for (const auto& p : peers) {
        for (size_t keylen :
             {size_t(0), size_t(1), p.blocklen - 1, p.blocklen, p.blocklen + 1, 3 * p.blocklen}) {
            bytes key = pseudo_random_bytes(keylen, seed++);
            bytes data = pseudo_random_bytes(keylen * 3 + 5, seed++);
            INFO(EVP_MD_get0_name(p.md()) << " key length " << keylen);
            CHECK(our_hmac(p.alg, key, data) == openssl_hmac(p.md(), key, data));
        }
    }
}

TEST_CASE("HMAC objects: restart, repeated result, rekey and names", "[crypto][mac][hmac]") {
    bytes key = pseudo_random_bytes(32, 1), data = pseudo_random_bytes(100, 2),
          more = pseudo_random_bytes(7, 3);
    mac_object* m = mac_new(&ssh_hmac_sha256);
    mac_set_key(m, make_span(key.data(), key.size()));
    unsigned char r1[32], r2[32];
    for (int round = 0; round < 2; ++round) {
        mac_start(m);
        put_data(m->sink, data.data(), data.size());
        mac_result(m, r1);
        mac_result(m, r2);
        CHECK(to_hex(r1, 32) == openssl_hmac(EVP_sha256(), key, data));
        CHECK(to_hex(r2, 32) == to_hex(r1, 32));
    }
    // More data after a result continues the same message.
    put_data(m->sink, more.data(), more.size());
    mac_result(m, r1);
    bytes all = data;
    all.insert(all.end(), more.begin(), more.end());
    CHECK(to_hex(r1, 32) == openssl_hmac(EVP_sha256(), key, all));
    // A new key replaces the old one.
    bytes key2 = pseudo_random_bytes(80, 4);
    mac_set_key(m, make_span(key2.data(), key2.size()));
    mac_start(m);
    put_data(m->sink, data.data(), data.size());
    mac_result(m, r1);
    CHECK(to_hex(r1, 32) == openssl_hmac(EVP_sha256(), key2, data));
    CHECK(std::string(m->vt->describe(m)) == "HMAC-SHA-256 (unaccelerated)");
    mac_free(m);

    mac_object* s1 = mac_new(&ssh_hmac_sha1);
    CHECK(std::string(s1->vt->describe(s1)) == "HMAC-SHA-1 (unaccelerated)");
    mac_free(s1);

    CHECK(std::string(ssh_hmac_sha256.ssh_name) == "hmac-sha2-256");
    CHECK(std::string(ssh_hmac_sha256.etm_ssh_name) == "hmac-sha2-256-etm@openssh.com");
    CHECK(ssh_hmac_sha256.mac_len == 32);
    CHECK(ssh_hmac_sha256.key_len == 32);
    CHECK(std::string(ssh_hmac_sha1.ssh_name) == "hmac-sha1");
    CHECK(std::string(ssh_hmac_sha1.etm_ssh_name) == "hmac-sha1-etm@openssh.com");
    CHECK(ssh_hmac_sha1.mac_len == 20);
    CHECK(ssh_hmac_sha1.key_len == 20);

    // Annotations of the parameters and of the hash are joined.
    static const hmac_params annotated = {&ssh_sha512, "-x", "note"};
    const mac_alg a = runtime_hmac(&ssh_sha512, &annotated);
    mac_object* am = mac_new(&a);
    CHECK(std::string(am->vt->describe(am)) == "HMAC-SHA-512-x (note, unaccelerated)");
    mac_free(am);
    static const hmac_params md5_only = {&ssh_md5, "", nullptr};
    const mac_alg b = runtime_hmac(&ssh_md5, &md5_only);
    mac_object* bm = mac_new(&b);
    CHECK(std::string(bm->vt->describe(bm)) == "HMAC-MD5");
    mac_free(bm);
}

TEST_CASE("HMAC in a caller-provided context", "[crypto][mac][hmac]") {
    static const hmac_params params = {&ssh_sha256, "", nullptr};
    const mac_alg alg = runtime_hmac(&ssh_sha256, &params);
    hmac_context ctx;
    mac_object* m = hmac_init(&ctx, &alg);
    bytes key = pseudo_random_bytes(32, 8), data = pseudo_random_bytes(40, 9);
    hmac_set_key(m, make_span(key.data(), key.size()));
    hmac_start(m);
    put_data(m->sink, data.data(), data.size());
    unsigned char out[32];
    hmac_result(m, out);
    CHECK(to_hex(out, 32) == openssl_hmac(EVP_sha256(), key, data));
    hmac_cleanup(&ctx);
    CHECK(ctx.outer == nullptr);
}

TEST_CASE("HMAC refuses a hash without a block length", "[crypto][mac][hmac]") {
    static const hmac_params params = {&ssh_shake256_114bytes, "", nullptr};
    const mac_alg alg = runtime_hmac(&ssh_shake256_114bytes, &params);
    REQUIRE_THROWS_WITH(mac_new(&alg), Catch::Contains("ctx->hashalg->blocklen"));
}

#include <catch2/catch.hpp>

#include <openssl/evp.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "putty/hash.h"
#include "test_support_helpers.h"

using namespace crypto;
using namespace crypto_test;

namespace {

std::string our_digest(const hash_alg* alg, const bytes& data) {
    hash_object* h = hash_new(alg);
    put_data(h->sink, data.data(), data.size());
    std::vector<unsigned char> out(h->vt->hlen);
    hash_final(h, out.data());
    return to_hex(out);
}

std::string openssl_digest(const EVP_MD* md, const bytes& data, size_t outlen) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::vector<unsigned char> out(outlen);
    EVP_DigestInit_ex(ctx, md, nullptr);
    EVP_DigestUpdate(ctx, data.data(), data.size());
    if (EVP_MD_get_flags(md) & EVP_MD_FLAG_XOF) {
        EVP_DigestFinalXOF(ctx, out.data(), outlen);
    } else {
        unsigned int n = 0;
        EVP_DigestFinal_ex(ctx, out.data(), &n);
        out.resize(n);
    }
    EVP_MD_CTX_free(ctx);
    return to_hex(out);
}

struct Peer {
    const hash_alg* alg;
    const EVP_MD* (*md)();
};

const Peer peers[] = {
    {&ssh_md5, EVP_md5},          {&ssh_sha1, EVP_sha1},        {&ssh_sha256, EVP_sha256},
    {&ssh_sha384, EVP_sha384},    {&ssh_sha512, EVP_sha512},    {&ssh_shake256_114bytes, EVP_shake256},
    {&ssh_sha1_sw, EVP_sha1},     {&ssh_sha256_sw, EVP_sha256}, {&ssh_sha384_sw, EVP_sha384},
    {&ssh_sha512_sw, EVP_sha512},
};

}  // namespace

TEST_CASE("published digests", "[crypto][hash]") {
    const std::string abc448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    const std::string abc896 =
        "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnop"
        "qrst"
        "nopqrstu";
    struct Case {
        const hash_alg* alg;
        std::string in;
        std::string hex;
    };
    const Case cases[] = {
        {&ssh_md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {&ssh_md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {&ssh_sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {&ssh_sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {&ssh_sha1, abc448, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {&ssh_sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {&ssh_sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {&ssh_sha256, abc448, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {&ssh_sha384, "",
         "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
        {&ssh_sha384, "abc",
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        {&ssh_sha384, abc896,
         "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"},
        {&ssh_sha512, "",
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b"
         "931bd4741"
         "7a81a538327af927da3e"},
        {&ssh_sha512, "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454"
         "d4423643c"
         "e80e2a9ac94fa54ca49f"},
        {&ssh_sha512, abc896,
         "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d"
         "329eeb6dd"
         "26545e96e55b874be909"},
    };
    for (const auto& c : cases) {
        INFO(c.alg->display_name << " of \"" << c.in << "\"");
        CHECK(our_digest(c.alg, text_bytes(c.in)) == c.hex);
    }
    // FIPS 202 SHAKE256 of the empty message, first 32 output bytes.
    CHECK(our_digest(&ssh_shake256_114bytes, {}).substr(0, 64) ==
          "46b9dd2b0ba88d13233b3feb743eeb243fcd52ea62b81b82b50c27646ed5762f");
}

TEST_CASE("digests equal OpenSSL at the padding boundaries", "[crypto][hash]") {
    const size_t lengths[] = {0,   1,   54,  55,  56,  57,  63,  64,  65,  110, 111, 112,  113, 119,
                              120, 127, 128, 129, 134, 135, 136, 137, 271, 272, 273, 1000, 4099};
    uint32_t seed = 100;
    for (const auto& p : peers) {
        for (size_t len : lengths) {
            bytes data = pseudo_random_bytes(len, seed++);
            INFO(p.alg->display_name << ", " << len << " bytes");
            CHECK(our_digest(p.alg, data) == openssl_digest(p.md(), data, p.alg->hlen));
        }
    }
}

TEST_CASE("SHAKE256 around one rate of input", "[crypto][hash]") {
    // 135 bytes leave one free byte that takes both pad bits (0x9F); 136
    // bytes need a whole padding block.
    for (size_t len : {135u, 136u}) {
        bytes data = pseudo_random_bytes(len, 7);
        INFO(len);
        CHECK(our_digest(&ssh_shake256_114bytes, data) == openssl_digest(EVP_shake256(), data, 114));
    }
}

TEST_CASE("writing in pieces gives the same digest", "[crypto][hash]") {
    bytes data = pseudo_random_bytes(1000, 9);
    const size_t pieces[] = {1, 63, 64, 65, 127, 128, 129, 136};
    for (const auto& p : peers) {
        std::string whole = our_digest(p.alg, data);
        for (size_t piece : pieces) {
            hash_object* h = hash_new(p.alg);
            for (size_t off = 0; off < data.size(); off += piece)
                put_data(h->sink, data.data() + off, std::min(piece, data.size() - off));
            std::vector<unsigned char> out(h->vt->hlen);
            hash_final(h, out.data());
            INFO(p.alg->display_name << " in pieces of " << piece);
            CHECK(to_hex(out) == whole);
        }
    }
}

TEST_CASE("a copied object continues independently", "[crypto][hash]") {
    bytes a = pseudo_random_bytes(100, 11), b = pseudo_random_bytes(70, 12), c = pseudo_random_bytes(90, 13);
    for (const auto& p : peers) {
        INFO(p.alg->display_name);
        hash_object* h1 = hash_new(p.alg);
        put_data(h1->sink, a.data(), a.size());
        hash_object* h2 = hash_copy(h1);
        REQUIRE(h2->sink != h1->sink);
        put_data(h1->sink, b.data(), b.size());
        put_data(h2->sink, c.data(), c.size());
        std::vector<unsigned char> o1(p.alg->hlen), o2(p.alg->hlen);
        hash_final(h1, o1.data());
        hash_final(h2, o2.data());
        bytes ab = a, ac = a;
        ab.insert(ab.end(), b.begin(), b.end());
        ac.insert(ac.end(), c.begin(), c.end());
        CHECK(to_hex(o1) == our_digest(p.alg, ab));
        CHECK(to_hex(o2) == our_digest(p.alg, ac));

        // copy_from over an object that already holds other data
        hash_object* h3 = hash_new(p.alg);
        put_data(h3->sink, c.data(), c.size());
        hash_object* h4 = hash_new(p.alg);
        put_data(h4->sink, a.data(), a.size());
        hash_copy_from(h3, h4);
        put_data(h3->sink, b.data(), b.size());
        hash_final(h3, o1.data());
        CHECK(to_hex(o1) == our_digest(p.alg, ab));
        hash_free(h4);
    }
}

TEST_CASE("reset after digest starts a new message", "[crypto][hash]") {
    hash_object* h = hash_new(&ssh_sha256);
    put_data(h->sink, "junk", 4);
    unsigned char out[32];
    hash_digest(h, out);
    hash_reset(h);
    put_data(h->sink, "abc", 3);
    hash_final(h, out);
    CHECK(to_hex(out, 32) == "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_CASE("hash descriptors and their names", "[crypto][hash]") {
    struct Row {
        const hash_alg* alg;
        const char* display;
        const char* base;
        const char* annotation;
        uint32_t hlen, blocklen;
        bool selector;
    };
    const Row rows[] = {
        {&ssh_md5, "MD5", "MD5", nullptr, 16, 64, false},
        {&ssh_sha1, "SHA-1 (dummy selector vtable)", "SHA-1", "dummy selector vtable", 20, 64, true},
        {&ssh_sha1_sw, "SHA-1 (unaccelerated)", "SHA-1", "unaccelerated", 20, 64, false},
        {&ssh_sha256, "SHA-256 (dummy selector vtable)", "SHA-256", "dummy selector vtable", 32, 64, true},
        {&ssh_sha256_sw, "SHA-256 (unaccelerated)", "SHA-256", "unaccelerated", 32, 64, false},
        {&ssh_sha384, "SHA-384 (dummy selector vtable)", "SHA-384", "dummy selector vtable", 48, 128, true},
        {&ssh_sha384_sw, "SHA-384 (unaccelerated)", "SHA-384", "unaccelerated", 48, 128, false},
        {&ssh_sha512, "SHA-512 (dummy selector vtable)", "SHA-512", "dummy selector vtable", 64, 128, true},
        {&ssh_sha512_sw, "SHA-512 (unaccelerated)", "SHA-512", "unaccelerated", 64, 128, false},
        {&ssh_shake256_114bytes, "SHAKE256", "SHAKE256", nullptr, 114, 0, false},
    };
    for (const auto& r : rows) {
        INFO(r.display);
        CHECK(std::string(r.alg->display_name) == r.display);
        CHECK(std::string(r.alg->base_display_name) == r.base);
        if (r.annotation)
            CHECK(std::string(r.alg->annotation) == r.annotation);
        else
            CHECK(r.alg->annotation == nullptr);
        CHECK(r.alg->hlen == r.hlen);
        CHECK(r.alg->blocklen == r.blocklen);
        CHECK(r.alg->new_ != nullptr);
        if (r.selector) {
            CHECK(r.alg->reset == nullptr);
            CHECK(r.alg->copy_from == nullptr);
            CHECK(r.alg->digest == nullptr);
            CHECK(r.alg->free == nullptr);
        }
    }
    // Selectors hand out objects of their implementation.
    const std::pair<const hash_alg*, const hash_alg*> picks[] = {
        {&ssh_sha1, &ssh_sha1_sw},
        {&ssh_sha256, &ssh_sha256_sw},
        {&ssh_sha384, &ssh_sha384_sw},
        {&ssh_sha512, &ssh_sha512_sw},
    };
    for (const auto& [sel, impl] : picks) {
        hash_object* h = sel->new_(sel);
        CHECK(h->vt == impl);
        hash_free(h);
    }
}

namespace {

std::atomic<int> check_calls{0};
bool counting_check() {
    ++check_calls;
    return true;
}
std::atomic<int> refusing_calls{0};
bool refusing_check() {
    ++refusing_calls;
    return false;
}

}  // namespace

TEST_CASE("selector availability checks run once, also under concurrent first use", "[crypto][hash]") {
    auto base_extra = static_cast<const hash_impl_extra*>(ssh_sha512_sw.extra);
    static hash_avail_cache refusing_cache, counting_cache;
    static const hash_impl_extra refusing_extra = {refusing_check, &refusing_cache,
                                                   base_extra->initial_state};
    static const hash_impl_extra counting_extra = {counting_check, &counting_cache,
                                                   base_extra->initial_state};
    static hash_alg refusing = ssh_sha512_sw;
    static hash_alg counting = ssh_sha512_sw;
    refusing.extra = &refusing_extra;
    counting.extra = &counting_extra;
    static const hash_alg* const list[] = {&refusing, &counting, nullptr};
    static const hash_selector_extra sel_extra = {list};
    hash_alg selector = ssh_sha512;
    selector.extra = &sel_extra;

    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                hash_object* h = hash_new(&selector);
                put_data(h->sink, "abc", 3);
                unsigned char out[64];
                hash_final(h, out);
                if (to_hex(out, 64).substr(0, 8) != "ddaf35a1") check_calls += 1000;
            }
        });
    for (auto& t : threads) t.join();
    CHECK(refusing_calls == 1);
    CHECK(check_calls == 1);

    static const hash_alg* const none[] = {&refusing, nullptr};
    static const hash_selector_extra none_extra = {none};
    hash_alg empty_selector = ssh_sha512;
    empty_selector.extra = &none_extra;
    REQUIRE_THROWS_WITH(hash_new(&empty_selector),
                        Catch::Contains("sha512_select ran off the end of its list"));
    CHECK(refusing_calls == 1);
}

TEST_CASE("hash_once", "[crypto][hash]") {
    unsigned char out[20];
    hash_once(&ssh_sha1, out, "abc", 3);
    CHECK(to_hex(out, 20) == "a9993e364706816aba3e25717850c26c9cd0d89d");
}

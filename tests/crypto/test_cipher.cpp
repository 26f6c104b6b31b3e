// Arcfour and Blowfish, and the generic cipher object contract.
#include <catch2/catch.hpp>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstring>
#include <string>

#include "putty/cipher.h"
#include "test_support_helpers.h"

using namespace crypto;
using namespace crypto_test;

namespace {

// RC4, Blowfish and DES live in OpenSSL's legacy provider; loading a
// provider by hand also means loading the default one.
struct legacy_providers {
    OSSL_PROVIDER* def = OSSL_PROVIDER_load(nullptr, "default");
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    ~legacy_providers() {
        if (legacy) OSSL_PROVIDER_unload(legacy);
        if (def) OSSL_PROVIDER_unload(def);
    }
};

void load_legacy_provider() {
    static legacy_providers providers;
    REQUIRE(providers.legacy != nullptr);
}

bytes openssl_crypt(const char* name, bool enc, const bytes& key, const bytes& iv, const bytes& in) {
    load_legacy_provider();
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
    REQUIRE(cipher != nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, cipher, nullptr, nullptr, nullptr, enc ? 1 : 0);
    EVP_CIPHER_CTX_set_key_length(ctx, int(key.size()));
    EVP_CipherInit_ex(ctx, nullptr, nullptr, key.data(), iv.empty() ? nullptr : iv.data(), enc ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    bytes out(in.size() + 16);
    int n = 0, m = 0;
    EVP_CipherUpdate(ctx, out.data(), &n, in.data(), int(in.size()));
    EVP_CipherFinal_ex(ctx, out.data() + n, &m);
    out.resize(size_t(n + m));
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
    return out;
}

bytes run_cipher(const cipher_alg* alg, bool enc, const bytes& key, const bytes& iv, bytes data,
                 size_t chunk = 0) {
    cipher_object* c = cipher_new(alg);
    cipher_set_key(c, key.data());
    cipher_set_iv(c, iv.data());
    if (chunk == 0) chunk = data.size() ? data.size() : 1;
    for (size_t off = 0; off < data.size(); off += chunk) {
        size_t n = std::min(chunk, data.size() - off);
        if (enc)
            cipher_encrypt(c, data.data() + off, n);
        else
            cipher_decrypt(c, data.data() + off, n);
    }
    cipher_free(c);
    return data;
}

// The keystream of RC4 from the given offset on.
bytes rc4_keystream(const bytes& key, size_t offset, size_t len) {
    bytes zeros(offset + len, 0);
    bytes ks = openssl_crypt("RC4", true, key, {}, zeros);
    return bytes(ks.begin() + long(offset), ks.end());
}

}  // namespace

TEST_CASE("Arcfour is RC4 with 1536 bytes dropped", "[crypto][cipher][arcfour]") {
    struct Case {
        const cipher_alg* alg;
        size_t keylen;
    };
    const Case cases[] = {{&ssh_arcfour128_ssh2, 16}, {&ssh_arcfour256_ssh2, 32}};
    for (const auto& c : cases) {
        INFO(c.alg->display_name);
        // RFC 6229's keys (the bytes 1, 2, 3 ... up to the key length); the
        // reference keystream from offset 1536 on comes from OpenSSL's RC4.
        bytes key(c.keylen);
        for (size_t i = 0; i < c.keylen; ++i) key[i] = uint8_t(i + 1);
        bytes zeros(512, 0);
        bytes iv(1, 0);
        bytes ours = run_cipher(c.alg, true, key, iv, zeros);
        CHECK(to_hex(ours) == to_hex(rc4_keystream(key, 1536, 512)));
        // Same stream in pieces; decryption is the same XOR.
        bytes pt = pseudo_random_bytes(300, 3);
        bytes ct = run_cipher(c.alg, true, key, iv, pt, 7);
        CHECK(to_hex(run_cipher(c.alg, false, key, iv, ct, 13)) == to_hex(pt));
    }
}

TEST_CASE("Blowfish reproduces published vectors", "[crypto][cipher][blowfish]") {
    // Eric Young's Blowfish ECB vectors (8-byte keys); repeating an 8-byte key
    // twice gives the same schedule as the 16-byte key the descriptor takes.
    struct Case {
        std::string key, pt, ct;
    };
    const Case cases[] = {
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
        {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
        {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
    };
    bytes zero_iv(8, 0);
    for (const auto& c : cases) {
        bytes key = from_hex(c.key + c.key);
        INFO(c.key);
        CHECK(to_hex(run_cipher(&ssh_blowfish_ssh2, true, key, zero_iv, from_hex(c.pt))) == c.ct);
        CHECK(to_hex(run_cipher(&ssh_blowfish_ssh2, false, key, zero_iv, from_hex(c.ct))) == c.pt);
    }
}

TEST_CASE("Blowfish CBC and SDCTR equal OpenSSL", "[crypto][cipher][blowfish]") {
    uint32_t seed = 50;
    for (size_t blocks : {1u, 2u, 7u, 32u}) {
        bytes key = pseudo_random_bytes(16, seed++), iv = pseudo_random_bytes(8, seed++);
        bytes pt = pseudo_random_bytes(8 * blocks, seed++);
        bytes ct = openssl_crypt("BF-CBC", true, key, iv, pt);
        CHECK(to_hex(run_cipher(&ssh_blowfish_ssh2, true, key, iv, pt, 8)) == to_hex(ct));
        CHECK(to_hex(run_cipher(&ssh_blowfish_ssh2, false, key, iv, ct)) == to_hex(pt));
    }
    // Counter mode: the keystream is ECB of the big-endian counter, with the
    // carry from the low word into the high word.
    bytes key = pseudo_random_bytes(32, 60);
    bytes iv = from_hex("00000001fffffffe");
    bytes counters = from_hex("00000001fffffffe 00000001ffffffff 0000000200000000 0000000200000001");
    bytes ks = openssl_crypt("BF-ECB", true, key, {}, counters);
    bytes pt = pseudo_random_bytes(32, 61);
    bytes want = pt;
    for (size_t i = 0; i < 32; ++i) want[i] ^= ks[i];
    CHECK(to_hex(run_cipher(&ssh_blowfish_ssh2_ctr, true, key, iv, pt)) == to_hex(want));
    CHECK(to_hex(run_cipher(&ssh_blowfish_ssh2_ctr, false, key, iv, want, 8)) == to_hex(pt));
}

TEST_CASE("Blowfish refuses partial blocks", "[crypto][cipher][blowfish]") {
    bytes key(16, 1), iv(8, 0), data(12, 0);
    for (const cipher_alg* alg : {&ssh_blowfish_ssh2, &ssh_blowfish_ssh2_ctr}) {
        cipher_object* c = cipher_new(alg);
        bytes k(size_t(alg->key_bytes), 1);
        cipher_set_key(c, k.data());
        cipher_set_iv(c, iv.data());
        REQUIRE_THROWS_WITH(cipher_encrypt(c, data.data(), data.size()), Catch::Contains("(len & 7) == 0"));
        REQUIRE_THROWS_WITH(cipher_decrypt(c, data.data(), data.size()), Catch::Contains("(len & 7) == 0"));
        cipher_free(c);
    }
}

TEST_CASE("Arcfour and Blowfish descriptors", "[crypto][cipher]") {
    struct Row {
        const cipher_alg* alg;
        const char* wire;
        int block, bits, bytes_;
        unsigned flags;
        const char* name;
    };
    const Row rows[] = {
        {&ssh_arcfour256_ssh2, "arcfour256", 1, 256, 32, 0, "Arcfour-256"},
        {&ssh_arcfour128_ssh2, "arcfour128", 1, 128, 16, 0, "Arcfour-128"},
        {&ssh_blowfish_ssh2_ctr, "blowfish-ctr", 8, 256, 32, 0, "Blowfish-256 SDCTR"},
        {&ssh_blowfish_ssh2, "blowfish-cbc", 8, 128, 16, 1, "Blowfish-128 CBC"},
    };
    for (const auto& r : rows) {
        INFO(r.name);
        CHECK(std::string(r.alg->wire_name) == r.wire);
        CHECK(r.alg->block_size == r.block);
        CHECK(r.alg->key_bits == r.bits);
        CHECK(r.alg->key_bytes == r.bytes_);
        CHECK(r.alg->flags == r.flags);
        CHECK(std::string(r.alg->display_name) == r.name);
        CHECK(r.alg->encrypt_packet_length == nullptr);
        CHECK(r.alg->paired_mac == nullptr);
    }
    REQUIRE(ssh2_arcfour.count == 2);
    CHECK(ssh2_arcfour.list[0] == &ssh_arcfour256_ssh2);
    REQUIRE(ssh2_blowfish.count == 2);
    CHECK(ssh2_blowfish.list[0] == &ssh_blowfish_ssh2_ctr);
}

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

// Single DES lives in OpenSSL's legacy provider.
struct des_providers {
    OSSL_PROVIDER* def = OSSL_PROVIDER_load(nullptr, "default");
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    ~des_providers() {
        if (legacy) OSSL_PROVIDER_unload(legacy);
        if (def) OSSL_PROVIDER_unload(def);
    }
};

bytes des_openssl_crypt(const char* name, bool enc, const bytes& key, const bytes& iv, const bytes& in) {
    static des_providers providers;
    REQUIRE(providers.legacy != nullptr);
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
    REQUIRE(cipher != nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), iv.empty() ? nullptr : iv.data(), enc ? 1 : 0);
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

bytes des_run_cipher(const cipher_alg* alg, bool enc, const bytes& key, const bytes& iv, bytes data,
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

}  // namespace

TEST_CASE("DES and triple DES reproduce published vectors", "[crypto][des]") {
    const bytes zero_iv(8, 0);
    struct Case {
        std::string key, pt, ct;
    };
    // FIPS 46-3 worked example, the NBS known-answer tests, and the classic
    // "Now is t" block.
    const Case des_cases[] = {
        {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
        {"0101010101010101", "8000000000000000", "95f8a5e5dd31d900"},
        {"0101010101010101", "0000000000000001", "166b40b44aba4bd6"},
        {"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
    };
    for (const auto& c : des_cases) {
        INFO("DES key " << c.key);
        CHECK(to_hex(des_run_cipher(&ssh_des, true, from_hex(c.key), zero_iv, from_hex(c.pt))) == c.ct);
        CHECK(to_hex(des_run_cipher(&ssh_des, false, from_hex(c.key), zero_iv, from_hex(c.ct))) == c.pt);
        // Triple DES with three equal keys is single DES.
        bytes k3 = from_hex(c.key + c.key + c.key);
        CHECK(to_hex(des_run_cipher(&ssh_3des_ssh2, true, k3, zero_iv, from_hex(c.pt))) == c.ct);
    }
    // SP 800-67's triple-DES example ("The qufck brown fox jump", ECB).
    bytes key = from_hex("0123456789abcdef 23456789abcdef01 456789abcdef0123");
    bytes pt = text_bytes("The qufck brown fox jump");
    bytes ct;
    for (size_t off = 0; off < 24; off += 8)
        ct = cat(ct, des_run_cipher(&ssh_3des_ssh2, true, key, zero_iv,
                                bytes(pt.begin() + long(off), pt.begin() + long(off) + 8)));
    CHECK(to_hex(ct) == "a826fd8ce53b855fcce21c8112256fe668d5c05dd9b6b900");
}

TEST_CASE("DES modes equal OpenSSL", "[crypto][des]") {
    uint32_t seed = 500;
    for (size_t blocks : {1u, 3u, 16u}) {
        bytes key8 = pseudo_random_bytes(8, seed++), key24 = pseudo_random_bytes(24, seed++);
        bytes iv = pseudo_random_bytes(8, seed++), pt = pseudo_random_bytes(8 * blocks, seed++);
        INFO(blocks << " blocks");
        for (const cipher_alg* alg : {&ssh_des, &ssh_des_sshcom_ssh2}) {
            bytes ct = des_openssl_crypt("DES-CBC", true, key8, iv, pt);
            CHECK(to_hex(des_run_cipher(alg, true, key8, iv, pt, 8)) == to_hex(ct));
            CHECK(to_hex(des_run_cipher(alg, false, key8, iv, ct)) == to_hex(pt));
        }
        bytes ct3 = des_openssl_crypt("DES-EDE3-CBC", true, key24, iv, pt);
        CHECK(to_hex(des_run_cipher(&ssh_3des_ssh2, true, key24, iv, pt)) == to_hex(ct3));
        CHECK(to_hex(des_run_cipher(&ssh_3des_ssh2, false, key24, iv, ct3, 8)) == to_hex(pt));

        // Inner-CBC is three whole-message CBC layers: encrypt K1, decrypt K2, encrypt K3.
        bytes k1(key24.begin(), key24.begin() + 8), k2(key24.begin() + 8, key24.begin() + 16),
            k3(key24.begin() + 16, key24.end());
        bytes layered = des_openssl_crypt(
            "DES-CBC", true, k3, iv,
            des_openssl_crypt("DES-CBC", false, k2, iv, des_openssl_crypt("DES-CBC", true, k1, iv, pt)));
        CHECK(to_hex(des_run_cipher(&ssh_3des_ssh1, true, key24, iv, pt, 8)) == to_hex(layered));
        CHECK(to_hex(des_run_cipher(&ssh_3des_ssh1, false, key24, iv, layered)) == to_hex(pt));
    }
}

TEST_CASE("Triple DES counter mode carries into the high word", "[crypto][des]") {
    bytes key = pseudo_random_bytes(24, 600);
    bytes iv = from_hex("00000000fffffffe");
    bytes counters = from_hex("00000000fffffffe 00000000ffffffff 0000000100000000");
    bytes ks = des_openssl_crypt("DES-EDE3-ECB", true, key, {}, counters);
    bytes pt = pseudo_random_bytes(24, 601);
    bytes want = pt;
    for (size_t i = 0; i < want.size(); ++i) want[i] ^= ks[i];
    CHECK(to_hex(des_run_cipher(&ssh_3des_ssh2_ctr, true, key, iv, pt, 8)) == to_hex(want));
    CHECK(to_hex(des_run_cipher(&ssh_3des_ssh2_ctr, false, key, iv, want)) == to_hex(pt));
    // The all-ones counter wraps to zero.
    bytes top = from_hex("ffffffffffffffff");
    bytes ks2 = des_openssl_crypt("DES-EDE3-ECB", true, key, {}, from_hex("ffffffffffffffff 0000000000000000"));
    CHECK(to_hex(des_run_cipher(&ssh_3des_ssh2_ctr, true, key, top, bytes(16, 0))) == to_hex(ks2));
}

TEST_CASE("Inner-CBC with one key is single-DES CBC for one block", "[crypto][des]") {
    bytes key8 = pseudo_random_bytes(8, 700), iv = pseudo_random_bytes(8, 701),
          pt = pseudo_random_bytes(8, 702);
    bytes key24 = cat(cat(key8, key8), key8);
    CHECK(to_hex(des_run_cipher(&ssh_3des_ssh1, true, key24, iv, pt)) ==
          to_hex(des_run_cipher(&ssh_des, true, key8, iv, pt)));
}

TEST_CASE("DES descriptors", "[crypto][des]") {
    struct Row {
        const cipher_alg* alg;
        const char* wire;
        int bits, bytes_;
        unsigned flags;
        const char* name;
    };
    const Row rows[] = {
        {&ssh_des, "des-cbc", 56, 8, 1, "single-DES CBC"},
        {&ssh_des_sshcom_ssh2, "des-cbc@ssh.com", 56, 8, 1, "single-DES CBC"},
        {&ssh_3des_ssh2, "3des-cbc", 168, 24, 1, "triple-DES CBC"},
        {&ssh_3des_ssh2_ctr, "3des-ctr", 168, 24, 0, "triple-DES SDCTR"},
        {&ssh_3des_ssh1, nullptr, 168, 24, 1, "triple-DES inner-CBC"},
    };
    for (const auto& r : rows) {
        INFO(r.name);
        if (r.wire)
            CHECK(std::string(r.alg->wire_name) == r.wire);
        else
            CHECK(r.alg->wire_name == nullptr);
        CHECK(r.alg->block_size == 8);
        CHECK(r.alg->key_bits == r.bits);
        CHECK(r.alg->key_bytes == r.bytes_);
        CHECK(r.alg->flags == r.flags);
        CHECK(std::string(r.alg->display_name) == r.name);
        CHECK(r.alg->encrypt_packet_length == nullptr);
        CHECK(r.alg->decrypt_packet_length == nullptr);
        CHECK(r.alg->paired_mac == nullptr);
        CHECK(r.alg->extra == nullptr);
    }
}

#include <catch2/catch.hpp>

#include <openssl/evp.h>

#include <cstring>
#include <string>

#include "adt/adt_exception.h"
#include "putty/cipher.h"
#include "putty/mac.h"
#include "test_support_helpers.h"

using namespace crypto;
using namespace crypto_test;

namespace {

// One OpenSSL pass over the data (no padding).
bytes openssl_crypt(const EVP_CIPHER* cipher, bool enc, const bytes& key, const bytes& iv, const bytes& in) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), iv.empty() ? nullptr : iv.data(), enc ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    bytes out(in.size() + 32);
    int n = 0, m = 0;
    EVP_CipherUpdate(ctx, out.data(), &n, in.data(), int(in.size()));
    EVP_CipherFinal_ex(ctx, out.data() + n, &m);
    out.resize(size_t(n + m));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

bytes aes_run_cipher(const cipher_alg* alg, bool enc, const bytes& key, const bytes& iv, bytes data,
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

struct GcmResult {
    bytes ct;
    bytes tag;
};

// GCM through OpenSSL: the SSH layout has the 4-byte length as AAD.
GcmResult openssl_gcm(const bytes& key, const bytes& iv, const bytes& aad, const bytes& pt) {
    const EVP_CIPHER* c = key.size() == 16   ? EVP_aes_128_gcm()
                          : key.size() == 24 ? EVP_aes_192_gcm()
                                             : EVP_aes_256_gcm();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, c, nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, int(iv.size()), nullptr);
    EVP_EncryptInit_ex(ctx, nullptr, nullptr, key.data(), iv.data());
    int n = 0;
    if (!aad.empty()) EVP_EncryptUpdate(ctx, nullptr, &n, aad.data(), int(aad.size()));
    GcmResult r;
    r.ct.resize(pt.size() + 16);
    EVP_EncryptUpdate(ctx, r.ct.data(), &n, pt.data(), int(pt.size()));
    int m = 0;
    EVP_EncryptFinal_ex(ctx, r.ct.data() + n, &m);
    r.ct.resize(size_t(n + m));
    r.tag.resize(16);
    EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, r.tag.data());
    EVP_CIPHER_CTX_free(ctx);
    return r;
}

// Our GCM cipher and authenticator over consecutive SSH packets.
struct OurGcm {
    cipher_object* c;
    mac_object* m;
    OurGcm(const cipher_alg* alg, const bytes& key, const bytes& iv) {
        c = cipher_new(alg);
        cipher_set_key(c, key.data());
        cipher_set_iv(c, iv.data());
        m = mac_new(alg->paired_mac, c);
        mac_set_key(m, empty_span());
    }
    ~OurGcm() {
        mac_free(m);
        cipher_free(c);
    }
    GcmResult packet(uint32_t seq, const bytes& aad, const bytes& pt) {
        GcmResult r;
        r.ct = pt;
        cipher_encrypt(c, r.ct.data(), r.ct.size());
        mac_start(m);
        put_uint32(m->sink, seq);
        put_data(m->sink, aad.data(), aad.size());
        put_data(m->sink, r.ct.data(), r.ct.size());
        r.tag.resize(16);
        mac_result(m, r.tag.data());
        cipher_next_message(c);
        m->vt->advance(m);
        return r;
    }
};

bytes next_invocation(bytes iv) {
    for (int i = 11; i >= 4; --i)
        if (++iv[size_t(i)] != 0) break;
    return iv;
}

}  // namespace

TEST_CASE("AES reproduces FIPS 197 Appendix C through the CBC descriptors", "[crypto][aes]") {
    const bytes pt = from_hex("00112233445566778899aabbccddeeff");
    const bytes zero_iv(16, 0);
    struct Case {
        const cipher_alg* alg;
        std::string key, ct;
    };
    const Case cases[] = {
        {&ssh_aes128_cbc, "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {&ssh_aes192_cbc, "000102030405060708090a0b0c0d0e0f1011121314151617",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {&ssh_aes256_cbc, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& c : cases) {
        INFO(c.alg->display_name);
        bytes key = from_hex(c.key);
        CHECK(to_hex(aes_run_cipher(c.alg, true, key, zero_iv, pt)) == c.ct);
        CHECK(to_hex(aes_run_cipher(c.alg, false, key, zero_iv, from_hex(c.ct))) == to_hex(pt));
    }
}

TEST_CASE("AES CBC and SDCTR equal OpenSSL on random data", "[crypto][aes]") {
    struct Mode {
        const cipher_alg* ours;
        const EVP_CIPHER* (*theirs)();
    };
    const Mode modes[] = {
        {&ssh_aes128_cbc, EVP_aes_128_cbc},   {&ssh_aes192_cbc, EVP_aes_192_cbc},
        {&ssh_aes256_cbc, EVP_aes_256_cbc},   {&ssh_rijndael_lysator, EVP_aes_256_cbc},
        {&ssh_aes128_sdctr, EVP_aes_128_ctr}, {&ssh_aes192_sdctr, EVP_aes_192_ctr},
        {&ssh_aes256_sdctr, EVP_aes_256_ctr},
    };
    uint32_t seed = 1000;
    for (const auto& mode : modes) {
        for (size_t blocks : {1u, 2u, 3u, 5u, 16u, 33u}) {
            bytes key = pseudo_random_bytes(size_t(mode.ours->key_bytes), seed++);
            bytes iv = pseudo_random_bytes(16, seed++);
            bytes pt = pseudo_random_bytes(16 * blocks, seed++);
            INFO(mode.ours->display_name << ", " << blocks << " blocks");
            bytes ct = openssl_crypt(mode.theirs(), true, key, iv, pt);
            CHECK(to_hex(aes_run_cipher(mode.ours, true, key, iv, pt)) == to_hex(ct));
            CHECK(to_hex(aes_run_cipher(mode.ours, false, key, iv, ct)) == to_hex(pt));
            // The chaining state and keystream position carry over between calls.
            CHECK(to_hex(aes_run_cipher(mode.ours, true, key, iv, pt, 16)) == to_hex(ct));
            CHECK(to_hex(aes_run_cipher(mode.ours, false, key, iv, ct, 48)) == to_hex(pt));
        }
    }
}

TEST_CASE("AES CBC decryption leaves a trailing partial block alone", "[crypto][aes]") {
    bytes key = pseudo_random_bytes(32, 1), iv = pseudo_random_bytes(16, 2), pt = pseudo_random_bytes(32, 3);
    bytes ct = openssl_crypt(EVP_aes_256_cbc(), true, key, iv, pt);
    bytes tail = from_hex("0102030405060708");
    bytes in = ct;
    in.insert(in.end(), tail.begin(), tail.end());
    bytes out = aes_run_cipher(&ssh_aes256_cbc, false, key, iv, in);
    CHECK(to_hex(bytes(out.begin(), out.begin() + 32)) == to_hex(pt));
    CHECK(to_hex(bytes(out.begin() + 32, out.end())) == to_hex(tail));
}

TEST_CASE("AES SDCTR counter carries and wraps", "[crypto][aes]") {
    bytes key = pseudo_random_bytes(16, 4);
    bytes pt(64, 0);
    const char* ivs[] = {"ffffffffffffffffffffffffffffffff", "0000000000000000000000ffffffffff",
                         "00000000000000000000000000000000"};
    for (const char* ivhex : ivs) {
        bytes iv = from_hex(ivhex);
        INFO(ivhex);
        CHECK(to_hex(aes_run_cipher(&ssh_aes128_sdctr, true, key, iv, pt)) ==
              to_hex(openssl_crypt(EVP_aes_128_ctr(), true, key, iv, pt)));
    }
}

TEST_CASE("AES-GCM reproduces the published GCM test cases", "[crypto][aes][gcm]") {
    // Test cases 2, 3, 4 and 15 of the GCM specification (SP 800-38D's
    // reference vectors), run with no skipped bytes and the associated data
    // length of each case.
    struct Case {
        const cipher_alg* alg;
        std::string key, iv, aad, pt, ct, tag;
    };
    const std::string p64 =
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16a"
        "edf5"
        "aa0de657ba637b391aafd255";
    const Case cases[] = {
        {&ssh_aes128_gcm, "00000000000000000000000000000000", "000000000000000000000000", "",
         "00000000000000000000000000000000", "0388dace60b6a392f328c2b971b2fe78",
         "ab6e47d42cec13bdf53a67b21257bddf"},
        {&ssh_aes128_gcm, "feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888", "", p64,
         "42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e21d514b25466931c7d8f6a5aac84aa051ba"
         "30b39"
         "6a0aac973d58e091473f5985",
         "4d5c2af327cd64a62cf35abd2ba6fab4"},
        {&ssh_aes128_gcm, "feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
         "feedfacedeadbeeffeedfacedeadbeefabaddad2", p64.substr(0, 120),
         "42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e21d514b25466931c7d8f6a5aac84aa051ba"
         "30b39"
         "6a0aac973d58e091",
         "5bc94fbc3221a5db94fae95ae7121a47"},
        {&ssh_aes256_gcm, "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
         "cafebabefacedbaddecaf888", "", p64,
         "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f"
         "61e63"
         "93ba7a0abcc9f662898015ad",
         "b094dac5d93471bdec1a502270e3cc6c"},
    };
    for (const auto& c : cases) {
        INFO(c.alg->display_name << " tag " << c.tag);
        bytes key = from_hex(c.key), iv = from_hex(c.iv), aad = from_hex(c.aad), pt = from_hex(c.pt);
        cipher_object* ciph = cipher_new(c.alg);
        cipher_set_key(ciph, key.data());
        cipher_set_iv(ciph, iv.data());
        mac_object* m = mac_new(c.alg->paired_mac, ciph);
        aesgcm_set_prefix_lengths(m, 0, aad.size());
        mac_set_key(m, empty_span());
        bytes data = pt;
        data.resize((pt.size() + 15) / 16 * 16, 0);  // the cipher takes whole blocks
        cipher_encrypt(ciph, data.data(), data.size());
        data.resize(pt.size());
        mac_start(m);
        put_data(m->sink, aad.data(), aad.size());
        put_data(m->sink, data.data(), data.size());
        unsigned char tag[16];
        mac_result(m, tag);
        CHECK(to_hex(data) == c.ct);
        CHECK(to_hex(tag, 16) == c.tag);
        mac_free(m);
        cipher_free(ciph);
    }
}

TEST_CASE("AES-GCM in the SSH layout equals OpenSSL over consecutive packets", "[crypto][aes][gcm]") {
    const cipher_alg* algs[] = {&ssh_aes128_gcm, &ssh_aes256_gcm, &ssh_aes192_gcm_sw};
    uint32_t seed = 2000;
    for (const cipher_alg* alg : algs) {
        bytes key = pseudo_random_bytes(size_t(alg->key_bytes), seed++);
        bytes iv = pseudo_random_bytes(12, seed++);
        OurGcm ours(alg, key, iv);
        for (uint32_t seq = 0; seq < 4; ++seq) {
            bytes pt = pseudo_random_bytes(16 * (1 + seq * 3), seed++);
            bytes aad(4);
            store_be32(aad.data(), uint32_t(pt.size()));
            GcmResult want = openssl_gcm(key, iv, aad, pt);
            GcmResult got = ours.packet(seq, aad, pt);
            INFO(alg->display_name << " packet " << seq);
            CHECK(to_hex(got.ct) == to_hex(want.ct));
            CHECK(to_hex(got.tag) == to_hex(want.tag));
            iv = next_invocation(iv);
        }
    }
}

// Expected outputs (ciphertext then tag) made with Python's cryptography
// package by this script:
//
//   import hashlib
//   from cryptography.hazmat.primitives.ciphers.aead import AESGCM
//   for i, (keylen, nblocks) in enumerate([(16, 1), (16, 5), (32, 2), (32, 7), (24, 3)]):
//       key = hashlib.sha256(b"gcm-key-%d" % i).digest()[:keylen]
//       iv = hashlib.sha256(b"gcm-iv-%d" % i).digest()[:12]
//       pt = (hashlib.sha512(b"gcm-pt-%d" % i).digest() * 2)[:16 * nblocks]
//       aad = len(pt).to_bytes(4, "big")
//       print(keylen, nblocks, AESGCM(key).encrypt(iv, pt, aad).hex())
TEST_CASE("AES-GCM equals Python cryptography", "[crypto][aes][gcm]") {
    struct Case {
        size_t keylen, nblocks;
        std::string out;
    };
    const Case cases[] = {
        {16, 1, "64443e43787c99bb6f17a6a6a0a7238b319a244e6608964b60929f203efa705f"},
        {16, 5,
         "b37b6d99c55e90d8c7b0b75200b8acdcc420dab092b1759555efaaec7f3e6dae2412e1241fdee453877f1c73868b461fd95"
         "ccc8e89"
         "8c3c669d87bb14c2e695b79828d2e6924c616c0a187e67332a0155375f37eff8e21b3c267f93330fa6c32f"},
        {32, 2,
         "5c53e906880b7077d274f8b8ea506ba809e05a3ab14d879a77fcc86453c96ce1929a27a1c1987304991abceb59c4a34d"},
        {32, 7,
         "b1030a0086bd4c7f6c9c6dd640be14509d254890b6fc5a17089a43f751a3de02234758810f75bbbf35e236a74930940d0e1"
         "41d20c6"
         "6b8aa088c5d74c03a236fa7c4b80d40ab5b7804a169a900d1d76d6e57dd8a8ea29446b0a5c8bf44fdca6aef427c42adf00a"
         "d0ddb9c"
         "da1a144de85871e27d0496fe94758fd5f6cbce99bbd4"},
        {24, 3,
         "a6585eec87f35a54d08b6d196aadc3b3d4e7260b3c411f7dce1e03d487f18630856c55766e2d67da6ba778d97e722d4e44c"
         "93e6ef7"
         "fb738dc08669fbfbb736dc"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        auto digest = [](const EVP_MD* md, const std::string& text) {
            bytes out(EVP_MD_get_size(md));
            EVP_Digest(text.data(), text.size(), out.data(), nullptr, md, nullptr);
            return out;
        };
        bytes key = digest(EVP_sha256(), "gcm-key-" + std::to_string(i));
        key.resize(c.keylen);
        bytes iv = digest(EVP_sha256(), "gcm-iv-" + std::to_string(i));
        iv.resize(12);
        bytes pt = digest(EVP_sha512(), "gcm-pt-" + std::to_string(i));
        pt.insert(pt.end(), pt.begin(), pt.end());
        pt.resize(16 * c.nblocks);
        bytes aad(4);
        store_be32(aad.data(), uint32_t(pt.size()));
        const cipher_alg* alg = c.keylen == 16   ? &ssh_aes128_gcm
                                : c.keylen == 32 ? &ssh_aes256_gcm
                                                 : &ssh_aes192_gcm_sw;
        OurGcm ours(alg, key, iv);
        GcmResult got = ours.packet(uint32_t(i), aad, pt);
        INFO("case " << i);
        CHECK(to_hex(got.ct) + to_hex(got.tag) == c.out);
    }
}

TEST_CASE("AES-GCM counters", "[crypto][aes][gcm]") {
    bytes key = pseudo_random_bytes(16, 5);
    bytes iv = from_hex("0102030405060708090a0b0c");
    cipher_object* c = cipher_new(&ssh_aes128_gcm_sw);
    cipher_set_key(c, key.data());
    cipher_set_iv(c, iv.data());
    unsigned char* ctr = aes_sw_iv_block(c);
    CHECK(to_hex(ctr, 16) == "0102030405060708090a0b0c00000001");

    SECTION("the block counter wraps without carrying into the invocation counter") {
        store_be32(ctr + 12, 0xFFFFFFFF);
        bytes ks(32, 0);
        cipher_encrypt(c, ks.data(), ks.size());
        bytes blocks = from_hex(
            "0102030405060708090a0b0cffffffff"
            "0102030405060708090a0b0c00000000");
        CHECK(to_hex(ks) == to_hex(openssl_crypt(EVP_aes_128_ecb(), true, key, {}, blocks)));
        CHECK(to_hex(ctr, 16) == "0102030405060708090a0b0c00000001");
    }
    SECTION("message_boundary carries from the low into the high invocation word") {
        store_be32(ctr + 8, 0xFFFFFFFF);
        bytes ks(16, 0);
        cipher_encrypt(c, ks.data(), 16);  // leaves a keystream block pending
        cipher_next_message(c);
        CHECK(to_hex(ctr, 16) == "01020304050607090000000000000001");
        bytes first(16, 0);
        cipher_encrypt(c, first.data(), 16);  // the pending block was dropped
        CHECK(to_hex(first) == to_hex(openssl_crypt(EVP_aes_128_ecb(), true, key, {},
                                                    from_hex("01020304050607090000000000000001"))));
    }
    cipher_free(c);
}

TEST_CASE("AES descriptors and selection", "[crypto][aes]") {
    struct Row {
        const cipher_alg* sel;
        const cipher_alg* impl;
        const char* wire;
        int bits;
        unsigned flags;
        const char* sel_name;
        const char* impl_name;
    };
    const Row rows[] = {
        {&ssh_aes128_cbc, &ssh_aes128_cbc_sw, "aes128-cbc", 128, 1, "AES-128 CBC (dummy selector vtable)",
         "AES-128 CBC (unaccelerated)"},
        {&ssh_aes192_cbc, &ssh_aes192_cbc_sw, "aes192-cbc", 192, 1, "AES-192 CBC (dummy selector vtable)",
         "AES-192 CBC (unaccelerated)"},
        {&ssh_aes256_cbc, &ssh_aes256_cbc_sw, "aes256-cbc", 256, 1, "AES-256 CBC (dummy selector vtable)",
         "AES-256 CBC (unaccelerated)"},
        {&ssh_rijndael_lysator, &ssh_aes256_cbc_sw, "rijndael-cbc@lysator.liu.se", 256, 1,
         "AES-256 CBC (dummy selector vtable)", "AES-256 CBC (unaccelerated)"},
        {&ssh_aes128_sdctr, &ssh_aes128_sdctr_sw, "aes128-ctr", 128, 0,
         "AES-128 SDCTR (dummy selector vtable)", "AES-128 SDCTR (unaccelerated)"},
        {&ssh_aes192_sdctr, &ssh_aes192_sdctr_sw, "aes192-ctr", 192, 0,
         "AES-192 SDCTR (dummy selector vtable)", "AES-192 SDCTR (unaccelerated)"},
        {&ssh_aes256_sdctr, &ssh_aes256_sdctr_sw, "aes256-ctr", 256, 0,
         "AES-256 SDCTR (dummy selector vtable)", "AES-256 SDCTR (unaccelerated)"},
        {&ssh_aes128_gcm, &ssh_aes128_gcm_sw, "aes128-gcm@openssh.com", 128, 2,
         "AES-128 GCM (dummy selector vtable)", "AES-128 GCM (unaccelerated)"},
        {&ssh_aes256_gcm, &ssh_aes256_gcm_sw, "aes256-gcm@openssh.com", 256, 2,
         "AES-256 GCM (dummy selector vtable)", "AES-256 GCM (unaccelerated)"},
    };
    for (const auto& r : rows) {
        INFO(r.sel_name);
        CHECK(std::string(r.sel->wire_name) == r.wire);
        CHECK(std::string(r.sel->display_name) == r.sel_name);
        CHECK(std::string(r.impl->display_name) == r.impl_name);
        CHECK(r.sel->key_bits == r.bits);
        CHECK(r.sel->key_bytes == r.bits / 8);
        CHECK(r.sel->block_size == 16);
        CHECK(r.sel->flags == r.flags);
        CHECK(r.impl->flags == r.flags);
        CHECK(r.sel->free == nullptr);
        CHECK(r.sel->encrypt == nullptr);
        CHECK(r.sel->message_boundary == nullptr);
        CHECK((r.sel->paired_mac == &ssh2_aesgcm_mac) == (r.flags == 2));
        cipher_object* c = cipher_new(r.sel);
        CHECK(c->vt == r.impl);
        cipher_free(c);
    }
    CHECK(ssh_aes192_gcm_sw.wire_name == nullptr);
    CHECK(std::string(ssh_aes192_gcm_sw.display_name) == "AES-192 GCM (unaccelerated)");

    REQUIRE(ssh2_aes.count == 7);
    const char* order[] = {"aes256-ctr", "aes256-cbc", "rijndael-cbc@lysator.liu.se",
                           "aes192-ctr", "aes192-cbc", "aes128-ctr",
                           "aes128-cbc"};
    for (int i = 0; i < 7; ++i) CHECK(std::string(ssh2_aes.list[i]->wire_name) == order[i]);
    REQUIRE(ssh2_aesgcm.count == 2);
    CHECK(ssh2_aesgcm.list[0] == &ssh_aes128_gcm);

    // A descriptor with a key size AES does not have.
    cipher_alg odd = ssh_aes128_cbc_sw;
    odd.key_bits = 160;
    cipher_object* c = cipher_new(&odd);
    bytes key(20, 1);
    REQUIRE_THROWS_WITH(cipher_set_key(c, key.data()),
                        Catch::Contains("key_words == 4 || key_words == 6 || key_words == 8"));
    cipher_free(c);

    // Selectors with nothing available.
    static const cipher_alg* const empty_list[] = {nullptr};
    cipher_alg none = ssh_aes128_cbc;
    none.extra = empty_list;
    REQUIRE_THROWS_WITH(cipher_new(&none), Catch::Contains("aes_select ran off the end of its list"));

    // The GCM authenticator descriptor rows.
    CHECK(ssh2_aesgcm_mac.mac_len == 16);
    CHECK(ssh2_aesgcm_mac.key_len == 0);
    CHECK(std::string(ssh2_aesgcm_mac.ssh_name).empty());
    CHECK(ssh2_aesgcm_mac.free == nullptr);
    bytes k(16, 0);
    cipher_object* g = cipher_new(&ssh_aes128_gcm);
    cipher_set_key(g, k.data());
    cipher_set_iv(g, k.data());
    mac_object* m = mac_new(&ssh2_aesgcm_mac, g);
    CHECK(m->vt == &ssh2_aesgcm_mac_sw);
    CHECK(std::string(m->vt->describe(m)) == "AES-GCM (unaccelerated)");
    mac_free(m);
    cipher_free(g);

    // The authenticator takes its key from an AES-GCM cipher only.
    cipher_object* cbc = cipher_new(&ssh_aes128_cbc);
    REQUIRE_THROWS_AS(mac_new(&ssh2_aesgcm_mac, cbc), adt::Exception);
    cipher_free(cbc);
}

// Constant-time checks for valgrind: the key and data bytes are marked
// undefined, so memcheck reports any branch or memory address that depends
// on them. Run with
//   valgrind --error-exitcode=1 crypto_tests "[.valgrind]"
// (a build without the sanitizers). Outside valgrind the markings do nothing
// and the cases only check their results.
#include <catch2/catch.hpp>

#include <cstring>

#include "putty/chacha20.h"
#include "putty/cipher.h"
#include "putty/mac.h"
#include "putty/poly1305.h"
#include "test_support_helpers.h"

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define MARK_SECRET(p, n) VALGRIND_MAKE_MEM_UNDEFINED((p), (n))
#define MARK_PUBLIC(p, n) VALGRIND_MAKE_MEM_DEFINED((p), (n))
#else
#define MARK_SECRET(p, n) ((void)(p), (void)(n))
#define MARK_PUBLIC(p, n) ((void)(p), (void)(n))
#endif

using namespace crypto;
using namespace crypto_test;

namespace {

// Runs a cipher over data with everything secret but the lengths; the
// output is declared public again before it is compared.
bytes secret_run(const cipher_alg* alg, bool enc, bytes key, bytes iv, bytes data) {
    MARK_SECRET(key.data(), key.size());
    MARK_SECRET(iv.data(), iv.size());
    MARK_SECRET(data.data(), data.size());
    cipher_object* c = cipher_new(alg);
    cipher_set_key(c, key.data());
    cipher_set_iv(c, iv.data());
    if (enc)
        cipher_encrypt(c, data.data(), data.size());
    else
        cipher_decrypt(c, data.data(), data.size());
    cipher_free(c);
    MARK_PUBLIC(data.data(), data.size());
    return data;
}

bytes plain_run(const cipher_alg* alg, bool enc, const bytes& key, const bytes& iv, bytes data) {
    cipher_object* c = cipher_new(alg);
    cipher_set_key(c, key.data());
    cipher_set_iv(c, iv.data());
    if (enc)
        cipher_encrypt(c, data.data(), data.size());
    else
        cipher_decrypt(c, data.data(), data.size());
    cipher_free(c);
    return data;
}

}  // namespace

TEST_CASE("AES, triple DES and DES touch no address and take no branch on secrets", "[.valgrind]") {
    const cipher_alg* algs[] = {&ssh_aes128_cbc,    &ssh_aes192_cbc,    &ssh_aes256_cbc, &ssh_aes128_sdctr,
                                &ssh_aes256_sdctr,  &ssh_aes256_gcm_sw, &ssh_des,        &ssh_3des_ssh2,
                                &ssh_3des_ssh2_ctr, &ssh_3des_ssh1};
    uint32_t seed = 1;
    for (const cipher_alg* alg : algs) {
        bytes key = pseudo_random_bytes(size_t(alg->key_bytes), seed++);
        bytes iv = pseudo_random_bytes(16, seed++);
        bytes data = pseudo_random_bytes(size_t(alg->block_size) * 5, seed++);
        INFO(alg->display_name);
        for (bool enc : {true, false})
            CHECK(to_hex(secret_run(alg, enc, key, iv, data)) == to_hex(plain_run(alg, enc, key, iv, data)));
    }
}

TEST_CASE("The GCM authenticator is constant time", "[.valgrind]") {
    bytes key = pseudo_random_bytes(32, 10), iv = pseudo_random_bytes(12, 11),
          data = pseudo_random_bytes(56, 12);
    unsigned char want[16], got[16];
    for (int secret = 0; secret < 2; ++secret) {
        bytes k = key, v = iv, d = data;
        if (secret) {
            MARK_SECRET(k.data(), k.size());
            MARK_SECRET(v.data(), v.size());
            MARK_SECRET(d.data(), d.size());
        }
        cipher_object* c = cipher_new(&ssh_aes256_gcm);
        cipher_set_key(c, k.data());
        cipher_set_iv(c, v.data());
        mac_object* m = mac_new(c->vt->paired_mac, c);
        mac_set_key(m, empty_span());
        mac_start(m);
        put_data(m->sink, d.data(), d.size());
        mac_result(m, secret ? got : want);
        mac_free(m);
        cipher_free(c);
    }
    MARK_PUBLIC(got, 16);
    CHECK(to_hex(got, 16) == to_hex(want, 16));
}

TEST_CASE("HMAC-SHA-256, HMAC-SHA-1, ChaCha20, Poly1305 and mem_equal_ct are constant time", "[.valgrind]") {
    bytes key = pseudo_random_bytes(64, 20), data = pseudo_random_bytes(200, 21);
    for (const mac_alg* alg : {&ssh_hmac_sha256, &ssh_hmac_sha1}) {
        unsigned char want[32], got[32];
        for (int secret = 0; secret < 2; ++secret) {
            bytes k = key, d = data;
            if (secret) {
                MARK_SECRET(k.data(), k.size());
                MARK_SECRET(d.data(), d.size());
            }
            mac_object* m = mac_new(alg);
            mac_set_key(m, make_span(k.data(), k.size()));
            mac_start(m);
            put_data(m->sink, d.data(), d.size());
            mac_result(m, secret ? got : want);
            mac_free(m);
        }
        MARK_PUBLIC(got, sizeof(got));
        CHECK(to_hex(got, size_t(alg->mac_len)) == to_hex(want, size_t(alg->mac_len)));
    }

    // The SSH ChaCha20-Poly1305 packet path.
    bytes packet = pseudo_random_bytes(68, 22);
    bytes results[2];
    for (int secret = 0; secret < 2; ++secret) {
        bytes k = key, p = packet;
        if (secret) {
            MARK_SECRET(k.data(), k.size());
            MARK_SECRET(p.data(), p.size());
        }
        cipher_object* c = cipher_new(&ssh2_chacha20_poly1305);
        cipher_set_key(c, k.data());
        mac_object* m = mac_new(c->vt->paired_mac, c);
        c->vt->encrypt_packet_length(c, p.data(), 4, 9);
        cipher_encrypt(c, p.data() + 4, p.size() - 4);
        mac_start(m);
        put_uint32(m->sink, 9);
        put_data(m->sink, p.data(), p.size());
        p.resize(p.size() + 16);
        mac_result(m, p.data() + p.size() - 16);
        mac_free(m);
        cipher_free(c);
        MARK_PUBLIC(p.data(), p.size());
        results[secret] = p;
    }
    CHECK(to_hex(results[0]) == to_hex(results[1]));

    bytes a = pseudo_random_bytes(20, 23), b = a;
    b[19] ^= 1;
    MARK_SECRET(a.data(), a.size());
    MARK_SECRET(b.data(), b.size());
    unsigned eq = mem_equal_ct(a.data(), b.data(), 20);
    unsigned same = mem_equal_ct(a.data(), a.data(), 20);
    MARK_PUBLIC(&eq, sizeof(eq));
    MARK_PUBLIC(&same, sizeof(same));
    CHECK(eq == 0);
    CHECK(same == 1);
}

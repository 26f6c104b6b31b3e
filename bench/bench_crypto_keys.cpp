// Key operations beside their peers in the same run: Ed25519 signing and
// verification and RSA-2048 signing against OpenSSL, Argon2id against the
// reference argon2 library. Ratios (ours over the peer's time) are printed
// after the table.
#include <argon2.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <string>
#include <vector>

#include "bench_util.h"
#include "putty/argon2.h"
#include "putty/keyalg.h"

using namespace crypto;

namespace {

const unsigned char ed_seed[32] = {0x9d, 0x61, 0xb1, 0x9d, 0xef, 0xfd, 0x5a, 0x60, 0xba, 0x84, 0x4a,
                                   0xf4, 0x92, 0xec, 0x2c, 0xc4, 0x44, 0x49, 0xc5, 0x69, 0x7b, 0x32,
                                   0x69, 0x19, 0x70, 0x3b, 0xac, 0x03, 0x1c, 0xae, 0x7f, 0x60};
const char message[] = "8 bytes!";

EVP_PKEY* openssl_ed25519() {
    static EVP_PKEY* key = EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, ed_seed, sizeof(ed_seed));
    return key;
}

void put_len_string(strbuf* b, const void* p, size_t n) {
    put_string(&b->sink, p, n);
}

ssh_key* our_ed25519() {
    static ssh_key* key = [] {
        unsigned char pub[32];
        size_t len = sizeof(pub);
        EVP_PKEY_get_raw_public_key(openssl_ed25519(), pub, &len);
        strbuf* pb = strbuf_new();
        put_ssh_cstring(&pb->sink, "ssh-ed25519");
        put_len_string(pb, pub, sizeof(pub));
        strbuf* sb = strbuf_new();
        put_len_string(sb, ed_seed, sizeof(ed_seed));
        ssh_key* k = ssh_ed25519.from_private_blobs(&ssh_ed25519, strbuf_span(pb), strbuf_span(sb));
        strbuf_free(pb);
        strbuf_free(sb);
        return k;
    }();
    return key;
}

EVP_PKEY* openssl_rsa() {
    static EVP_PKEY* key = EVP_RSA_gen(2048);
    return key;
}

mpint* bn_param(EVP_PKEY* key, const char* name) {
    BIGNUM* bn = nullptr;
    EVP_PKEY_get_bn_param(key, name, &bn);
    std::vector<unsigned char> bytes(size_t(BN_num_bytes(bn)));
    BN_bn2bin(bn, bytes.data());
    BN_free(bn);
    return mp_from_big_endian(bytes.data(), bytes.size());
}

ssh_key* our_rsa() {
    static ssh_key* key = [] {
        EVP_PKEY* k = openssl_rsa();
        mpint* n = bn_param(k, OSSL_PKEY_PARAM_RSA_N);
        mpint* e = bn_param(k, OSSL_PKEY_PARAM_RSA_E);
        mpint* d = bn_param(k, OSSL_PKEY_PARAM_RSA_D);
        mpint* p = bn_param(k, OSSL_PKEY_PARAM_RSA_FACTOR1);
        mpint* q = bn_param(k, OSSL_PKEY_PARAM_RSA_FACTOR2);
        mpint* iqmp = bn_param(k, OSSL_PKEY_PARAM_RSA_COEFFICIENT1);
        strbuf* pb = strbuf_new();
        put_ssh_cstring(&pb->sink, "ssh-rsa");
        put_ssh_mpint(&pb->sink, e);
        put_ssh_mpint(&pb->sink, n);
        strbuf* sb = strbuf_new();
        for (mpint* x : {d, p, q, iqmp}) put_ssh_mpint(&sb->sink, x);
        ssh_key* r = ssh_rsa_sha256.from_private_blobs(&ssh_rsa_sha256, strbuf_span(pb), strbuf_span(sb));
        strbuf_free(pb);
        strbuf_free(sb);
        for (mpint* x : {n, e, d, p, q, iqmp}) mp_release(x);
        return r;
    }();
    return key;
}

void discard_write(byte_sink*, const void*, size_t) {}

void BM_ed25519_sign_ours(benchmark::State& state) {
    ssh_key* key = our_ed25519();
    byte_sink sink;
    byte_sink_init(&sink, discard_write);
    for (auto _ : state) ssh_key_sign(key, make_span(message, 8), 0, &sink);
}

void BM_ed25519_sign_peer(benchmark::State& state) {
    EVP_PKEY* key = openssl_ed25519();
    unsigned char sig[64];
    for (auto _ : state) {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key);
        size_t len = sizeof(sig);
        EVP_DigestSign(ctx, sig, &len, reinterpret_cast<const unsigned char*>(message), 8);
        EVP_MD_CTX_free(ctx);
        benchmark::DoNotOptimize(sig);
    }
}

void BM_ed25519_verify_ours(benchmark::State& state) {
    ssh_key* key = our_ed25519();
    strbuf* sig = strbuf_new();
    ssh_key_sign(key, make_span(message, 8), 0, &sig->sink);
    for (auto _ : state)
        if (!ssh_key_verify(key, strbuf_span(sig), make_span(message, 8))) state.SkipWithError("verify failed");
    strbuf_free(sig);
}

void BM_ed25519_verify_peer(benchmark::State& state) {
    EVP_PKEY* key = openssl_ed25519();
    unsigned char sig[64];
    size_t len = sizeof(sig);
    EVP_MD_CTX* sctx = EVP_MD_CTX_new();
    EVP_DigestSignInit(sctx, nullptr, nullptr, nullptr, key);
    EVP_DigestSign(sctx, sig, &len, reinterpret_cast<const unsigned char*>(message), 8);
    EVP_MD_CTX_free(sctx);
    for (auto _ : state) {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key);
        if (EVP_DigestVerify(ctx, sig, len, reinterpret_cast<const unsigned char*>(message), 8) != 1)
            state.SkipWithError("verify failed");
        EVP_MD_CTX_free(ctx);
    }
}

void BM_rsa2048_sign_ours(benchmark::State& state) {
    ssh_key* key = our_rsa();
    byte_sink sink;
    byte_sink_init(&sink, discard_write);
    for (auto _ : state) ssh_key_sign(key, make_span(message, 8), 0, &sink);
}

void BM_rsa2048_sign_peer(benchmark::State& state) {
    EVP_PKEY* key = openssl_rsa();
    unsigned char sig[256];
    for (auto _ : state) {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key);
        size_t len = sizeof(sig);
        EVP_DigestSign(ctx, sig, &len, reinterpret_cast<const unsigned char*>(message), 8);
        EVP_MD_CTX_free(ctx);
        benchmark::DoNotOptimize(sig);
    }
}

// The key-file shape: empty password, 16-byte salt, 80-byte tag.
const unsigned char salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

void BM_argon2id_ours(benchmark::State& state) {
    const uint32_t mem = uint32_t(state.range(0)), passes = uint32_t(state.range(1));
    for (auto _ : state) {
        strbuf* out = strbuf_new();
        argon2_derive(ARGON2_ID, mem, passes, 1, 80, out, empty_span(), make_span(salt, 16), empty_span(),
                      empty_span());
        strbuf_free(out);
    }
}

void BM_argon2id_peer(benchmark::State& state) {
    const uint32_t mem = uint32_t(state.range(0)), passes = uint32_t(state.range(1));
    unsigned char tag[80];
    for (auto _ : state) {
        if (argon2id_hash_raw(passes, mem, 1, "", 0, salt, sizeof(salt), tag, sizeof(tag)) != ARGON2_OK)
            state.SkipWithError("argon2 failed");
        benchmark::DoNotOptimize(tag);
    }
}

}  // namespace

BENCHMARK(BM_ed25519_sign_ours)->Name("ed25519_sign/ours");
BENCHMARK(BM_ed25519_sign_peer)->Name("ed25519_sign/peer");
BENCHMARK(BM_ed25519_verify_ours)->Name("ed25519_verify/ours");
BENCHMARK(BM_ed25519_verify_peer)->Name("ed25519_verify/peer");
BENCHMARK(BM_rsa2048_sign_ours)->Name("rsa2048_sign_sha256/ours");
BENCHMARK(BM_rsa2048_sign_peer)->Name("rsa2048_sign_sha256/peer");
BENCHMARK(BM_argon2id_ours)->Name("argon2id_8MiB/ours")->Args({8192, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_argon2id_peer)->Name("argon2id_8MiB/peer")->Args({8192, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_argon2id_ours)->Name("argon2id_64MiB/ours")->Args({65536, 2})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_argon2id_peer)->Name("argon2id_64MiB/peer")->Args({65536, 2})->Unit(benchmark::kMillisecond);

ORVO_BENCH_MAIN();

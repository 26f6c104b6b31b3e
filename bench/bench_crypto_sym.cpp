// Hashes and AES-256-CBC decryption of the crypto code beside OpenSSL's EVP.
// Our AES is bit-sliced software (no AES instructions) and our SHA-2 is
// plain software (no SHA instructions), while OpenSSL uses the processor's
// instructions where it has them: the ratios show that price.
#include <openssl/evp.h>

#include <vector>

#include "bench_util.h"
#include "putty/cipher.h"
#include "putty/hash.h"

namespace {

std::vector<unsigned char> data_of(size_t n) {
    std::vector<unsigned char> d(n);
    for (size_t i = 0; i < n; ++i) d[i] = static_cast<unsigned char>(i * 131 + 7);
    return d;
}

void hash_ours(benchmark::State& state, const crypto::hash_alg* alg) {
    auto data = data_of(size_t(state.range(0)));
    unsigned char out[64];
    for (auto _ : state) {
        crypto::hash_object* h = crypto::hash_new(alg);
        crypto::put_data(h->sink, data.data(), data.size());
        crypto::hash_final(h, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void hash_peer(benchmark::State& state, const EVP_MD* md) {
    auto data = data_of(size_t(state.range(0)));
    unsigned char out[EVP_MAX_MD_SIZE];
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    for (auto _ : state) {
        unsigned int n = 0;
        EVP_DigestInit_ex(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, data.data(), data.size());
        EVP_DigestFinal_ex(ctx, out, &n);
        benchmark::DoNotOptimize(out);
    }
    EVP_MD_CTX_free(ctx);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_sha256_ours(benchmark::State& state) {
    hash_ours(state, &crypto::ssh_sha256);
}
void BM_sha256_peer(benchmark::State& state) {
    hash_peer(state, EVP_sha256());
}
void BM_sha512_ours(benchmark::State& state) {
    hash_ours(state, &crypto::ssh_sha512);
}
void BM_sha512_peer(benchmark::State& state) {
    hash_peer(state, EVP_sha512());
}

const unsigned char aes_key[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                   17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
const unsigned char aes_iv[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};

// Each iteration decrypts the same buffer afresh from the same IV, as the
// protected-content import does with a whole buffer.
void BM_aes256_cbc_decrypt_ours(benchmark::State& state) {
    auto data = data_of(size_t(state.range(0)));
    crypto::cipher_object* c = crypto::cipher_new(&crypto::ssh_aes256_cbc);
    crypto::cipher_set_key(c, aes_key);
    for (auto _ : state) {
        crypto::cipher_set_iv(c, aes_iv);
        crypto::cipher_decrypt(c, data.data(), data.size());
        benchmark::DoNotOptimize(data.data());
    }
    crypto::cipher_free(c);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_aes256_cbc_decrypt_peer(benchmark::State& state) {
    auto data = data_of(size_t(state.range(0)));
    std::vector<unsigned char> out(data.size() + 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, aes_key, aes_iv);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    for (auto _ : state) {
        int n = 0;
        EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, aes_iv);
        EVP_DecryptUpdate(ctx, out.data(), &n, data.data(), int(data.size()));
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(BM_sha256_ours)->Name("sha256/ours")->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_sha256_peer)->Name("sha256/peer")->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_sha512_ours)->Name("sha512/ours")->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_sha512_peer)->Name("sha512/peer")->Arg(64)->Arg(1024)->Arg(16384);
BENCHMARK(BM_aes256_cbc_decrypt_ours)->Name("aes256_cbc_decrypt/ours")->Arg(1024)->Arg(16384);
BENCHMARK(BM_aes256_cbc_decrypt_peer)->Name("aes256_cbc_decrypt/peer")->Arg(1024)->Arg(16384);

ORVO_BENCH_MAIN();

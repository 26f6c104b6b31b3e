// Small helpers shared by the crypto tests: hex texts, deterministic
// pseudo-random bytes and a byte_sink that collects into a vector.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "putty/support.h"
#include "test_helpers.h"

namespace crypto_test {

using bytes = std::vector<unsigned char>;

inline bytes from_hex(const std::string& text) { return fromHex(text); }
inline std::string to_hex(const void* data, size_t len) { return hex(data, len); }
inline std::string to_hex(const bytes& b) { return hex(b.data(), b.size()); }

inline bytes cat(bytes a, const bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline bytes text_bytes(const std::string& s) {
    return bytes(s.begin(), s.end());
}

// The same bytes on every run for a given seed.
inline bytes pseudo_random_bytes(size_t n, uint32_t seed) {
    std::mt19937 gen(seed);
    bytes out(n);
    for (auto& b : out) b = static_cast<unsigned char>(gen() >> 24);
    return out;
}

struct vector_sink {
    crypto::byte_sink sink;
    bytes data;
    vector_sink() { crypto::byte_sink_init(&sink, write); }
    vector_sink(const vector_sink&) = delete;
    vector_sink& operator=(const vector_sink&) = delete;
    static void write(crypto::byte_sink* s, const void* p, size_t n) {
        auto self = reinterpret_cast<vector_sink*>(reinterpret_cast<char*>(s) - offsetof(vector_sink, sink));
        auto b = static_cast<const unsigned char*>(p);
        self->data.insert(self->data.end(), b, b + n);
    }
    std::string text() const { return std::string(data.begin(), data.end()); }
};

// Output of a shell command (for peers such as python3); empty when it failed.
inline std::string run_command(const std::string& cmd) {
    std::string out;
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) out.append(buf, n);
    if (pclose(f) != 0) out.clear();
    return out;
}

}  // namespace crypto_test

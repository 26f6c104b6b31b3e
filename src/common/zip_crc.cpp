// CRC-32 of zip entries (the reflected polynomial 0x04C11DB7, as zlib's
// crc32). Long runs fold 64 bytes at a time with carry-less
// multiplication where the processor has it: the folded 16 bytes keep the
// remainder of everything before them, and zlib finishes them together
// with the tail.
#include <zlib.h>

#include <cstring>

#include "common/zip_internal.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zip::detail {

namespace {

#if defined(__x86_64__)

// x^n mod P, bit-reflected and shifted left by one: the form in which a
// carry-less product of reflected operands lands where the fold needs it.
uint64_t foldConstant(unsigned n) {
    uint64_t v = 1;
    for (unsigned i = 0; i < n; ++i) {
        v <<= 1;
        if (v & 0x100000000ull) v ^= 0x104C11DB7ull;
    }
    uint32_t r = 0;
    for (int b = 0; b < 32; ++b)
        if (v >> b & 1) r |= 1u << (31 - b);
    return uint64_t(r) << 1;
}

struct FoldConstants {
    // Moving a 16-byte block forward by 64 bytes, and by 16 bytes: its first
    // half by x^(8d+32), its second half by x^(8d-32).
    uint64_t by64[2] = {foldConstant(8 * 64 + 32), foldConstant(8 * 64 - 32)};
    uint64_t by16[2] = {foldConstant(8 * 16 + 32), foldConstant(8 * 16 - 32)};
};

const FoldConstants kFold;

__attribute__((target("pclmul,sse4.1"))) inline __m128i fold(__m128i x, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

__attribute__((target("pclmul,sse4.1"))) uint32_t crcFolded(uint32_t crc, const uint8_t* p, size_t n) {
    const __m128i k64 =
        _mm_set_epi64x(static_cast<long long>(kFold.by64[1]), static_cast<long long>(kFold.by64[0]));
    const __m128i k16 =
        _mm_set_epi64x(static_cast<long long>(kFold.by16[1]), static_cast<long long>(kFold.by16[0]));
    auto load = [](const uint8_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };

    // zlib's running value enters as the inverted state mixed into the
    // first four bytes.
    __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(~crc)));
    __m128i x1 = load(p + 16), x2 = load(p + 32), x3 = load(p + 48);
    p += 64;
    n -= 64;
    while (n >= 64) {
        x0 = _mm_xor_si128(fold(x0, k64), load(p));
        x1 = _mm_xor_si128(fold(x1, k64), load(p + 16));
        x2 = _mm_xor_si128(fold(x2, k64), load(p + 32));
        x3 = _mm_xor_si128(fold(x3, k64), load(p + 48));
        p += 64;
        n -= 64;
    }
    __m128i x = _mm_xor_si128(fold(x0, k16), x1);
    x = _mm_xor_si128(fold(x, k16), x2);
    x = _mm_xor_si128(fold(x, k16), x3);
    while (n >= 16) {
        x = _mm_xor_si128(fold(x, k16), load(p));
        p += 16;
        n -= 16;
    }
    uint8_t block[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block), x);
    uint32_t c = static_cast<uint32_t>(::crc32(0xFFFFFFFFu, block, sizeof block));
    return static_cast<uint32_t>(::crc32_z(c, p, n));
}

const bool kHaveClmul = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");

#endif

}  // namespace

uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
    auto* p = static_cast<const uint8_t*>(data);
#if defined(__x86_64__)
    if (size >= 256 && kHaveClmul) return crcFolded(crc, p, size);
#endif
    return static_cast<uint32_t>(::crc32_z(crc, p, size));
}

}  // namespace zip::detail

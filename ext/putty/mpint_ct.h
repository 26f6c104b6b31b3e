// Helpers for code that must not branch on secret values. Under memcheck
// the deliberately public outcomes (assertion results, success flags the
// caller acts on) are marked defined so that the secret-data checks only
// report real leaks.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__has_include)
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define CRYPTO_CT_DECLASSIFY(p, n) ((void)VALGRIND_MAKE_MEM_DEFINED((p), (n)))
#endif
#endif
#ifndef CRYPTO_CT_DECLASSIFY
#define CRYPTO_CT_DECLASSIFY(p, n) ((void)0)
#endif

namespace crypto {

// The value unchanged, but unknown to the optimizer from here on: code that
// selects with a mask made from a secret is otherwise turned back into a
// branch on it (clang's -O3 unswitches a loop on a mask that can only be
// 0 or all ones, and makes compare-and-mask a conditional move).
template <class T>
inline T ct_barrier(T v) {
#if defined(__GNUC__)
    __asm__("" : "+r"(v));
#endif
    return v;
}

// 0/1 -> all zeros / all ones.
inline uint32_t ct_mask32(unsigned bit) {
    return ct_barrier(uint32_t(0) - uint32_t(bit & 1));
}
// 1 when x != 0.
inline unsigned ct_nonzero32(uint32_t x) {
    return unsigned((uint64_t(x) + 0xFFFFFFFFu) >> 32);
}
inline unsigned ct_nonzero_size(size_t x) {
    return unsigned((x | (size_t(0) - x)) >> (sizeof(size_t) * 8 - 1));
}
inline unsigned ct_eq_size(size_t a, size_t b) {
    return 1 ^ ct_nonzero_size(a ^ b);
}
// 1 when a < b (both below 2^63).
inline unsigned ct_lt_size(size_t a, size_t b) {
    return unsigned((a - b) >> (sizeof(size_t) * 8 - 1));
}

// A value the caller is about to branch on by design.
inline unsigned ct_public(unsigned v) {
    CRYPTO_CT_DECLASSIFY(&v, sizeof v);
    return v;
}

}  // namespace crypto

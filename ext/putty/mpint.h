// Unsigned multi-precision integers of fixed word counts. Arithmetic on
// values runs in time that depends only on the operands' word counts; only
// the shifts by a public count and the text and wire conversions may look at
// the values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "putty/support.h"

namespace crypto {

typedef uint32_t BignumInt;
typedef uint64_t BignumDblInt;
constexpr unsigned BIGNUM_INT_BITS = 32;
constexpr unsigned BIGNUM_INT_BYTES = 4;

// nw words, least significant first. A heap integer is one block holding
// this header and then the words; views (made on the stack) point into
// other integers' words and are never freed.
struct mpint {
    size_t nw;
    BignumInt* w;
};

// Construction, conversion, release.
mpint* mp_new_sized(size_t nw);
// Room for maxbits bits (at least one word).
mpint* mp_new(size_t maxbits);
mpint* mp_from_word(uint64_t n);
mpint* mp_from_little_endian(const void* bytes, size_t n);
mpint* mp_from_big_endian(const void* bytes, size_t n);
mpint* mp_parse_hex(byte_span hex);
mpint* mp_parse_hex(const char* hex);
mpint* mp_copy(const mpint* x);
// A copy of x with room for nw words (x's higher words are dropped).
mpint* mp_resize(const mpint* x, size_t nw);
// Lowercase hexadecimal without leading zeros ("0" for zero); the caller
// frees it with safe_free.
char* mp_to_hex(const mpint* x);
size_t mp_bit_length(const mpint* x);
size_t mp_max_bits(const mpint* x);
void mp_copy_to(mpint* r, const mpint* x);
void mp_copy_integer_to(mpint* r, uint64_t n);
void mp_clear(mpint* x);
void mp_release(mpint* x);

// Byte and bit access by public position (missing words read as zero).
uint8_t mp_get_byte(const mpint* x, size_t i);
unsigned mp_get_bit(const mpint* x, size_t bit);
void mp_set_bit(mpint* x, size_t bit, unsigned val);
// The low 64 bits.
uint64_t mp_get_integer(const mpint* x);

// SSH wire form: uint32 byte count, then the magnitude big-endian with a
// leading zero byte exactly when the top bit would be set.
void put_ssh_mpint(byte_sink* sink, const mpint* x);
mpint* get_ssh_mpint(byte_source* src);

// Random values (need the random generator running).
mpint* mp_random_of_bits(size_t bits);
mpint* mp_random_between(const mpint* lo, const mpint* hi);

// Word-loop adders: r = a + ((b & mask) ^ invert) + carry over r->nw words
// (over max(a, b) words when r is null); returns the carry out.
BignumInt mp_add_masked(mpint* r, const mpint* a, const mpint* b, BignumInt mask, BignumInt invert,
                        BignumInt carry);
BignumInt mp_add_small(mpint* r, const mpint* a, uint64_t n, BignumInt invert, BignumInt carry);
void mp_add_small_at_word(mpint* r, const mpint* a, uint64_t n, size_t word_index);

void mp_add_into(mpint* r, const mpint* a, const mpint* b);
void mp_sub_into(mpint* r, const mpint* a, const mpint* b);
void mp_add_integer_into(mpint* r, const mpint* a, uint64_t n);
void mp_sub_integer_into(mpint* r, const mpint* a, uint64_t n);
// r = a + b when yes is 1, r = a when 0.
void mp_cond_add_into(mpint* r, const mpint* a, const mpint* b, unsigned yes);
void mp_cond_sub_into(mpint* r, const mpint* a, const mpint* b, unsigned yes);
// New results sized to hold the full value.
mpint* mp_add(const mpint* a, const mpint* b);
mpint* mp_sub(const mpint* a, const mpint* b);  // sized like a, modulo 2^(32*a->nw)
mpint* mp_mul(const mpint* a, const mpint* b);

// Comparisons give 0 or 1.
unsigned mp_cmp_hs(const mpint* x, const mpint* y);
unsigned mp_ge_integer(const mpint* x, uint64_t n);
unsigned mp_equal(const mpint* x, const mpint* y);
unsigned mp_eq_integer(const mpint* x, uint64_t n);

void mp_select_into(mpint* r, const mpint* a, const mpint* b, unsigned choose);
inline void mp_select(mpint* r, const mpint* a, const mpint* b, unsigned choose) {
    mp_select_into(r, a, b, choose);
}
void mp_swap_if(mpint* x0, mpint* x1, unsigned swap);

void mp_mul_to(mpint* r, const mpint* a, const mpint* b);
size_t mp_mul_scratchspace_unary(size_t inlen);

// Shifts by a public bit count.
void mp_shift_left(mpint* r, const mpint* x, size_t bits);
void mp_shift_right(mpint* r, const mpint* x, size_t bits);
// In place, by a secret bit count.
void mp_shift_right_by(mpint* x, size_t bits);
void mp_shift_left_by(mpint* x, size_t bits);

mpint* mp_inverse_mod_pow2(const mpint* x, size_t p);
void mp_div_mod(const mpint* n, const mpint* d, mpint* q, mpint* r);
mpint* mp_reduce(const mpint* x, const mpint* m);
mpint* mp_mul_mod(const mpint* x, const mpint* y, const mpint* m);
mpint* mp_add_mod(const mpint* x, const mpint* y, const mpint* m);
mpint* mp_sub_mod(const mpint* x, const mpint* y, const mpint* m);
mpint* mp_inverse_mod(const mpint* x, const mpint* m);
mpint* mp_pow_mod(const mpint* base, const mpint* exponent, const mpint* modulus);

// Montgomery arithmetic modulo an odd m; values in Montgomery form are
// x*R mod m with R = 2^(32*rw).
struct montgomery_context;
montgomery_context* montgomery_new(const mpint* m);
void montgomery_free(montgomery_context* mc);
size_t montgomery_words(const montgomery_context* mc);
const mpint* montgomery_modulus(const montgomery_context* mc);
// R mod m: one in Montgomery form.
const mpint* montgomery_identity(const montgomery_context* mc);
mpint* montgomery_import(montgomery_context* mc, const mpint* x);
// x mod m in Montgomery form for any x below m*R (at most 2*rw words): two
// Montgomery steps instead of a division, as for an RSA message modulo a
// prime factor.
mpint* montgomery_import_wide(montgomery_context* mc, const mpint* x);
mpint* montgomery_export(montgomery_context* mc, const mpint* x);
void montgomery_mul_into(montgomery_context* mc, mpint* r, const mpint* x, const mpint* y);
mpint* montgomery_mul(montgomery_context* mc, const mpint* x, const mpint* y);
mpint* montgomery_add(montgomery_context* mc, const mpint* x, const mpint* y);
mpint* montgomery_sub(montgomery_context* mc, const mpint* x, const mpint* y);
// In place (r may be x or y), for reduced inputs of rw words.
void montgomery_add_into(montgomery_context* mc, mpint* r, const mpint* x, const mpint* y);
void montgomery_sub_into(montgomery_context* mc, mpint* r, const mpint* x, const mpint* y);
mpint* montgomery_invert(montgomery_context* mc, const mpint* x);
mpint* montgomery_pow(montgomery_context* mc, const mpint* base, const mpint* exponent);

// Square roots modulo a prime p with the help of a known non-square z.
struct sqrt_mod_context;
sqrt_mod_context* sqrt_mod_context_new(const mpint* p, const mpint* z);
void sqrt_mod_context_free(sqrt_mod_context* sc);
// x and the result in Montgomery form for the context's own modulus;
// *success becomes 1 when x is zero or a square.
mpint* mp_sqrt_mod(sqrt_mod_context* sc, const mpint* x, unsigned* success);
montgomery_context* sqrt_mod_context_montgomery(sqrt_mod_context* sc);

}  // namespace crypto

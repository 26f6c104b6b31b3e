// Multi-precision integers: construction, conversion, the word-loop adders,
// comparisons, selection, shifts and multiplication.
#include "putty/mpint.h"

#include <cstring>

#include "adt/adt_assert.h"
#include "putty/mpint_ct.h"
#include "putty/mpint_internal.h"
#include "putty/random.h"

namespace crypto {

// ---- Allocation ----------------------------------------------------------------

mpint* mp_new_sized(size_t nw) {
    ADT_ASSERT(nw);
    // One block: header, then the words.
    auto x = static_cast<mpint*>(safe_alloc(nw, sizeof(BignumInt), sizeof(mpint)));
    x->nw = nw;
    x->w = reinterpret_cast<BignumInt*>(x + 1);
    memset(x->w, 0, nw * sizeof(BignumInt));
    return x;
}

mpint* mp_new(size_t maxbits) {
    size_t words = (maxbits + BIGNUM_INT_BITS - 1) / BIGNUM_INT_BITS;
    return mp_new_sized(words ? words : 1);
}

void mp_clear(mpint* x) {
    secure_clear(x->w, x->nw * sizeof(BignumInt));
}

void mp_release(mpint* x) {
    if (!x) return;
    size_t bytes = sizeof(mpint) + x->nw * sizeof(BignumInt);
    secure_free(x, bytes);
}

mpint* mp_copy(const mpint* x) {
    return mp_resize(x, x->nw);
}

mpint* mp_resize(const mpint* x, size_t nw) {
    mpint* r = mp_new_sized(nw);
    mp_copy_to(r, x);
    return r;
}

void mp_copy_to(mpint* r, const mpint* x) {
    size_t n = r->nw < x->nw ? r->nw : x->nw;
    memmove(r->w, x->w, n * sizeof(BignumInt));
    if (r->nw > n) memset(r->w + n, 0, (r->nw - n) * sizeof(BignumInt));
}

void mp_copy_integer_to(mpint* r, uint64_t n) {
    for (size_t i = 0; i < r->nw; i++) {
        r->w[i] = i < 2 ? BignumInt(n >> (32 * i)) : 0;
    }
}

mpint mp_scratch_take(mpint* pool, size_t len) {
    ADT_ASSERT(len <= pool->nw);
    mpint v{len, pool->w};
    pool->w += len;
    pool->nw -= len;
    return v;
}

// ---- Conversion ----------------------------------------------------------------

mpint* mp_from_word(uint64_t n) {
    mpint* x = mp_new_sized(2);
    x->w[0] = BignumInt(n);
    x->w[1] = BignumInt(n >> 32);
    return x;
}

mpint* mp_from_little_endian(const void* bytes, size_t n) {
    size_t words = (n + BIGNUM_INT_BYTES - 1) / BIGNUM_INT_BYTES;
    mpint* x = mp_new_sized(words ? words : 1);
    auto b = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < n; i++) x->w[i / 4] |= BignumInt(b[i]) << (8 * (i % 4));
    return x;
}

mpint* mp_from_big_endian(const void* bytes, size_t n) {
    size_t words = (n + BIGNUM_INT_BYTES - 1) / BIGNUM_INT_BYTES;
    mpint* x = mp_new_sized(words ? words : 1);
    auto b = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < n; i++) {
        size_t pos = n - 1 - i;
        x->w[pos / 4] |= BignumInt(b[i]) << (8 * (pos % 4));
    }
    return x;
}

mpint* mp_parse_hex(byte_span hex) {
    ADT_ASSERT(hex.len <= (~(size_t)0) / 4);
    size_t bits = 4 * hex.len;
    size_t words = (bits + BIGNUM_INT_BITS - 1) / BIGNUM_INT_BITS;
    mpint* x = mp_new_sized(words ? words : 1);
    auto text = static_cast<const unsigned char*>(hex.ptr);
    for (size_t i = 0; i < hex.len; i++) {
        unsigned c = text[hex.len - 1 - i];
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            digit = c & 0xF;
        }
        x->w[i / 8] |= BignumInt(digit) << (4 * (i % 8));
    }
    return x;
}

mpint* mp_parse_hex(const char* hex) {
    return mp_parse_hex(span_from_text(hex));
}

// Bit length of one word without branching on it.
static size_t word_bit_length(BignumInt w) {
    size_t n = 0;
    for (unsigned s = 16; s; s >>= 1) {
        BignumInt t = w >> s;
        BignumInt m = ct_mask32(ct_nonzero32(t));
        w = (t & m) | (w & ~m);
        n += s & m;
    }
    return n + ct_nonzero32(w);
}

size_t mp_bit_length(const mpint* x) {
    size_t result = 0;
    for (size_t i = 0; i < x->nw; i++) {
        size_t here = word_bit_length(x->w[i]) + BIGNUM_INT_BITS * i;
        size_t m = size_t(0) - size_t(ct_nonzero32(x->w[i]));
        result = (here & m) | (result & ~m);
    }
    return result;
}

size_t mp_max_bits(const mpint* x) {
    return x->nw * BIGNUM_INT_BITS;
}

char* mp_to_hex(const mpint* x) {
    static const char digits[] = "0123456789abcdef";
    size_t total = x->nw * 8;
    auto buf = static_cast<char*>(safe_alloc(total, 1, 1));
    for (size_t i = 0; i < total; i++) {
        size_t nibble = total - 1 - i;
        unsigned d = (x->w[nibble / 8] >> (4 * (nibble % 8))) & 0xF;
        // Digit text without a table index on the value.
        unsigned ch = 0;
        for (unsigned k = 0; k < 16; k++) ch |= unsigned(digits[k]) & ct_mask32(ct_eq_size(k, d));
        buf[i] = char(ch);
    }
    // Leading zeros go by a fixed sequence of masked rotations.
    size_t ndigits = (mp_bit_length(x) + 3) / 4;
    ndigits += ct_eq_size(ndigits, 0);
    size_t zeros = total - ndigits;
    auto tmp = static_cast<char*>(safe_alloc(total, 1, 1));
    for (size_t step = 1; step < total; step <<= 1) {
        unsigned char m = static_cast<unsigned char>(ct_mask32(ct_nonzero_size(zeros & step)));
        for (size_t i = 0; i < total; i++) tmp[i] = buf[(i + step) % total];
        for (size_t i = 0; i < total; i++) buf[i] = char((tmp[i] & m) | (buf[i] & ~m));
    }
    for (size_t i = 0; i < total; i++) buf[i] = char(buf[i] & ct_mask32(ct_lt_size(i, ndigits)));
    buf[total] = 0;
    secure_free(tmp, total + 1);
    return buf;
}

uint8_t mp_get_byte(const mpint* x, size_t i) {
    size_t word = i / BIGNUM_INT_BYTES;
    if (word >= x->nw) return 0;
    return uint8_t(x->w[word] >> (8 * (i % BIGNUM_INT_BYTES)));
}

unsigned mp_get_bit(const mpint* x, size_t bit) {
    size_t word = bit / BIGNUM_INT_BITS;
    if (word >= x->nw) return 0;
    return (x->w[word] >> (bit % BIGNUM_INT_BITS)) & 1;
}

void mp_set_bit(mpint* x, size_t bit, unsigned val) {
    size_t word = bit / BIGNUM_INT_BITS;
    ADT_ASSERT(word < x->nw);
    unsigned shift = bit % BIGNUM_INT_BITS;
    x->w[word] = (x->w[word] & ~(BignumInt(1) << shift)) | (BignumInt(val & 1) << shift);
}

uint64_t mp_get_integer(const mpint* x) {
    uint64_t v = x->w[0];
    if (x->nw > 1) v |= uint64_t(x->w[1]) << 32;
    return v;
}

// ---- SSH wire form ---------------------------------------------------------------

void put_ssh_mpint(byte_sink* sink, const mpint* x) {
    size_t bytes = (mp_bit_length(x) + 8) / 8;
    // Zero is an empty string: the count rule gives 1 for it.
    if (mp_bit_length(x) == 0) bytes = 0;
    put_uint32(sink, uint32_t(bytes));
    for (size_t i = bytes; i-- > 0;) put_byte(sink, mp_get_byte(x, i));
}

mpint* get_ssh_mpint(byte_source* src) {
    if (get_err(src) != SE_NONE) return mp_from_word(0);
    byte_span s = get_string(src);
    if (get_err(src) != SE_NONE) return mp_from_word(0);
    auto b = static_cast<const unsigned char*>(s.ptr);
    if (s.len > 0 && ((b[0] & 0x80) || (b[0] == 0 && (s.len == 1 || !(b[1] & 0x80))))) {
        src->target->err = SE_INVALID_FORMAT;
        return mp_from_word(0);
    }
    return mp_from_big_endian(s.ptr, s.len);
}

// ---- Adders and comparisons ------------------------------------------------------

static inline BignumInt word_or_zero(const mpint* x, size_t i) {
    return i < x->nw ? x->w[i] : 0;
}

BignumInt mp_add_masked(mpint* r, const mpint* a, const mpint* b, BignumInt mask, BignumInt invert,
                        BignumInt carry) {
    size_t n = r ? r->nw : (a->nw > b->nw ? a->nw : b->nw);
    size_t both = a->nw < b->nw ? a->nw : b->nw;
    if (both > n) both = n;
    BignumDblInt c = carry;
    size_t i = 0;
    // Words present in both inputs first, without the bounds checks.
    if (r) {
        for (; i < both; i++) {
            BignumDblInt sum = BignumDblInt(a->w[i]) + ((b->w[i] & mask) ^ invert) + c;
            r->w[i] = BignumInt(sum);
            c = sum >> BIGNUM_INT_BITS;
        }
    } else {
        for (; i < both; i++) {
            BignumDblInt sum = BignumDblInt(a->w[i]) + ((b->w[i] & mask) ^ invert) + c;
            c = sum >> BIGNUM_INT_BITS;
        }
    }
    for (; i < n; i++) {
        BignumInt bw = (word_or_zero(b, i) & mask) ^ invert;
        BignumDblInt sum = BignumDblInt(word_or_zero(a, i)) + bw + c;
        if (r) r->w[i] = BignumInt(sum);
        c = sum >> BIGNUM_INT_BITS;
    }
    return BignumInt(c);
}

BignumInt mp_add_small(mpint* r, const mpint* a, uint64_t n, BignumInt invert, BignumInt carry) {
    size_t len = r ? r->nw : (a->nw > 2 ? a->nw : 2);
    for (size_t i = 0; i < len; i++) {
        BignumInt bw = (i < 2 ? BignumInt(n >> (32 * i)) : 0) ^ invert;
        BignumDblInt sum = BignumDblInt(word_or_zero(a, i)) + bw + carry;
        if (r) r->w[i] = BignumInt(sum);
        carry = BignumInt(sum >> BIGNUM_INT_BITS);
    }
    return carry;
}

void mp_add_small_at_word(mpint* r, const mpint* a, uint64_t n, size_t word_index) {
    BignumInt lo = BignumInt(n), hi = BignumInt(n >> 32);
    BignumInt carry = 0;
    for (size_t i = 0; i < r->nw; i++) {
        BignumInt addend =
            (lo & ct_mask32(ct_eq_size(i, word_index))) | (hi & ct_mask32(ct_eq_size(i, word_index + 1)));
        BignumDblInt sum = BignumDblInt(word_or_zero(a, i)) + addend + carry;
        r->w[i] = BignumInt(sum);
        carry = BignumInt(sum >> BIGNUM_INT_BITS);
    }
}

void mp_add_into(mpint* r, const mpint* a, const mpint* b) {
    mp_add_masked(r, a, b, ~BignumInt(0), 0, 0);
}

void mp_sub_into(mpint* r, const mpint* a, const mpint* b) {
    mp_add_masked(r, a, b, ~BignumInt(0), ~BignumInt(0), 1);
}

void mp_add_integer_into(mpint* r, const mpint* a, uint64_t n) {
    mp_add_small(r, a, n, 0, 0);
}

void mp_sub_integer_into(mpint* r, const mpint* a, uint64_t n) {
    mp_add_small(r, a, n, ~BignumInt(0), 1);
}

void mp_cond_add_into(mpint* r, const mpint* a, const mpint* b, unsigned yes) {
    mp_add_masked(r, a, b, ct_mask32(yes), 0, 0);
}

void mp_cond_sub_into(mpint* r, const mpint* a, const mpint* b, unsigned yes) {
    BignumInt m = ct_mask32(yes);
    mp_add_masked(r, a, b, m, m, yes & 1);
}

mpint* mp_add(const mpint* a, const mpint* b) {
    mpint* r = mp_new_sized((a->nw > b->nw ? a->nw : b->nw) + 1);
    mp_add_into(r, a, b);
    return r;
}

mpint* mp_sub(const mpint* a, const mpint* b) {
    mpint* r = mp_new_sized(a->nw);
    mp_sub_into(r, a, b);
    return r;
}

mpint* mp_mul(const mpint* a, const mpint* b) {
    mpint* r = mp_new_sized(a->nw + b->nw);
    mp_mul_to(r, a, b);
    return r;
}

unsigned mp_cmp_hs(const mpint* x, const mpint* y) {
    return mp_add_masked(nullptr, x, y, ~BignumInt(0), ~BignumInt(0), 1);
}

unsigned mp_ge_integer(const mpint* x, uint64_t n) {
    return mp_add_small(nullptr, x, n, ~BignumInt(0), 1);
}

unsigned mp_equal(const mpint* x, const mpint* y) {
    size_t n = x->nw > y->nw ? x->nw : y->nw;
    BignumInt diff = 0;
    for (size_t i = 0; i < n; i++) diff |= word_or_zero(x, i) ^ word_or_zero(y, i);
    return 1 ^ ct_nonzero32(diff);
}

unsigned mp_eq_integer(const mpint* x, uint64_t n) {
    size_t len = x->nw > 2 ? x->nw : 2;
    BignumInt diff = 0;
    for (size_t i = 0; i < len; i++) {
        BignumInt nw = i < 2 ? BignumInt(n >> (32 * i)) : 0;
        diff |= word_or_zero(x, i) ^ nw;
    }
    return 1 ^ ct_nonzero32(diff);
}

void mp_select_into(mpint* r, const mpint* a, const mpint* b, unsigned choose) {
    BignumInt m = ct_mask32(choose);
    for (size_t i = 0; i < r->nw; i++) {
        BignumInt aw = word_or_zero(a, i), bw = word_or_zero(b, i);
        r->w[i] = aw ^ ((aw ^ bw) & m);
    }
}

void mp_swap_if(mpint* x0, mpint* x1, unsigned swap) {
    ADT_ASSERT(x0->nw == x1->nw);
    BignumInt m = ct_mask32(swap);
    for (size_t i = 0; i < x0->nw; i++) {
        BignumInt d = (x0->w[i] ^ x1->w[i]) & m;
        x0->w[i] ^= d;
        x1->w[i] ^= d;
    }
}

// ---- Shifts ---------------------------------------------------------------------

void mp_shift_left(mpint* r, const mpint* x, size_t bits) {
    size_t words = bits / BIGNUM_INT_BITS;
    unsigned b = bits % BIGNUM_INT_BITS;
    for (size_t i = r->nw; i-- > 0;) {
        BignumInt v = 0;
        if (i >= words) {
            v = word_or_zero(x, i - words) << b;
            if (b && i > words) v |= word_or_zero(x, i - words - 1) >> (BIGNUM_INT_BITS - b);
        }
        r->w[i] = v;
    }
}

void mp_shift_right(mpint* r, const mpint* x, size_t bits) {
    size_t words = bits / BIGNUM_INT_BITS;
    unsigned b = bits % BIGNUM_INT_BITS;
    for (size_t i = 0; i < r->nw; i++) {
        BignumInt v = 0;
        if (words <= SIZE_MAX - i - 1) {
            v = word_or_zero(x, i + words) >> b;
            if (b) v |= word_or_zero(x, i + words + 1) << (BIGNUM_INT_BITS - b);
        }
        r->w[i] = v;
    }
}

void mp_shift_right_by(mpint* x, size_t bits) {
    size_t wordshift = bits / BIGNUM_INT_BITS;
    size_t bitshift = bits % BIGNUM_INT_BITS;
    // A shift past the end leaves nothing.
    BignumInt keep = ct_mask32(ct_lt_size(wordshift, x->nw));
    for (size_t i = 0; i < x->nw; i++) x->w[i] &= keep;
    for (size_t step = 1; step < x->nw; step <<= 1) {
        BignumInt m = ct_mask32(ct_nonzero_size(wordshift & step));
        for (size_t i = 0; i < x->nw; i++) {
            BignumInt moved = i + step < x->nw ? x->w[i + step] : 0;
            x->w[i] = (moved & m) | (x->w[i] & ~m);
        }
    }
    for (unsigned s = 1; s < BIGNUM_INT_BITS; s <<= 1) {
        BignumInt m = ct_mask32(ct_nonzero_size(bitshift & s));
        for (size_t i = 0; i < x->nw; i++) {
            BignumInt moved = x->w[i] >> s;
            if (i + 1 < x->nw) moved |= x->w[i + 1] << (BIGNUM_INT_BITS - s);
            x->w[i] = (moved & m) | (x->w[i] & ~m);
        }
    }
}

void mp_shift_left_by(mpint* x, size_t bits) {
    size_t wordshift = bits / BIGNUM_INT_BITS;
    size_t bitshift = bits % BIGNUM_INT_BITS;
    BignumInt keep = ct_mask32(ct_lt_size(wordshift, x->nw));
    for (size_t i = 0; i < x->nw; i++) x->w[i] &= keep;
    for (size_t step = 1; step < x->nw; step <<= 1) {
        BignumInt m = ct_mask32(ct_nonzero_size(wordshift & step));
        for (size_t i = x->nw; i-- > 0;) {
            BignumInt moved = i >= step ? x->w[i - step] : 0;
            x->w[i] = (moved & m) | (x->w[i] & ~m);
        }
    }
    for (unsigned s = 1; s < BIGNUM_INT_BITS; s <<= 1) {
        BignumInt m = ct_mask32(ct_nonzero_size(bitshift & s));
        for (size_t i = x->nw; i-- > 0;) {
            BignumInt moved = x->w[i] << s;
            if (i > 0) moved |= x->w[i - 1] >> (BIGNUM_INT_BITS - s);
            x->w[i] = (moved & m) | (x->w[i] & ~m);
        }
    }
}

// ---- Multiplication ----------------------------------------------------------------

static constexpr size_t KARATSUBA_THRESHOLD = 24;

size_t mp_mul_scratchspace_unary(size_t inlen) {
    return 6 * inlen;
}

// Below the Karatsuba threshold: 64-bit limbs (pairs of words) halve the
// operand lengths, so a quarter of the multiplications. Only sizes decide
// the loop counts.
static void mul_schoolbook(mpint* r, const mpint* a, const mpint* b) {
    constexpr size_t MAXL = (KARATSUBA_THRESHOLD + 1) / 2;
    const size_t rn = r->nw;
    const size_t an = a->nw < rn ? a->nw : rn, bn = b->nw < rn ? b->nw : rn;
    const size_t al = (an + 1) / 2, bl = (bn + 1) / 2;
    if (an == 0 || bn == 0) {
        memset(r->w, 0, rn * sizeof(BignumInt));
        return;
    }
    size_t rl = (rn + 1) / 2;
    if (rl > al + bl) rl = al + bl;
    ADT_ASSERT(al <= MAXL && bl <= MAXL);
    uint64_t A[MAXL], B[MAXL], R[2 * MAXL];
    for (size_t i = 0; i < al; i++) {
        A[i] = a->w[2 * i] | (2 * i + 1 < an ? uint64_t(a->w[2 * i + 1]) << 32 : 0);
    }
    for (size_t i = 0; i < bl; i++) {
        B[i] = b->w[2 * i] | (2 * i + 1 < bn ? uint64_t(b->w[2 * i + 1]) << 32 : 0);
    }
    for (size_t i = 0; i < rl; i++) R[i] = 0;
    for (size_t j = 0; j < bl && j < rl; j++) {
        const unsigned __int128 bj = B[j];
        const size_t iend = al < rl - j ? al : rl - j;
        uint64_t* out = R + j;
        uint64_t carry = 0;
        for (size_t i = 0; i < iend; i++) {
            unsigned __int128 t = bj * A[i] + out[i] + carry;
            out[i] = uint64_t(t);
            carry = uint64_t(t >> 64);
        }
        if (iend < rl - j) out[iend] = carry;
    }
    for (size_t k = 0; k < rn; k++) r->w[k] = k / 2 < rl ? BignumInt(R[k / 2] >> (32 * (k & 1))) : 0;
    secure_clear(A, al * sizeof(uint64_t));
    secure_clear(B, bl * sizeof(uint64_t));
    secure_clear(R, rl * sizeof(uint64_t));
}

static mpint sub_view(const mpint* x, size_t start, size_t len) {
    if (start >= x->nw) return mpint{0, x->w};
    size_t avail = x->nw - start;
    return mpint{len < avail ? len : avail, x->w + start};
}

// r = a*b truncated to r's words; r must not overlap a or b.
static void mul_internal(mpint* r, const mpint* a, const mpint* b, mpint* pool) {
    size_t inlen = a->nw > b->nw ? a->nw : b->nw;
    if (r->nw < inlen) inlen = r->nw;
    if (inlen < KARATSUBA_THRESHOLD || a->nw == 0 || b->nw == 0) {
        mpint aa = sub_view(a, 0, inlen), bb = sub_view(b, 0, inlen);
        mul_schoolbook(r, &aa, &bb);
        return;
    }
    size_t hi = inlen / 2, lo = inlen - hi;
    mpint a0 = sub_view(a, 0, lo), a1 = sub_view(a, lo, hi);
    mpint b0 = sub_view(b, 0, lo), b1 = sub_view(b, lo, hi);
    memset(r->w, 0, r->nw * sizeof(BignumInt));

    if (r->nw >= 2 * inlen) {
        mpint rlo{2 * lo, r->w};
        mpint rhi{2 * hi, r->w + 2 * lo};
        mul_internal(&rlo, &a0, &b0, pool);
        mul_internal(&rhi, &a1, &b1, pool);
        // Middle term from the product of the half sums.
        mpint local = *pool;
        mpint sa = mp_scratch_take(&local, lo + 1);
        mpint sb = mp_scratch_take(&local, lo + 1);
        mpint mid = mp_scratch_take(&local, 2 * lo + 2);
        mp_add_into(&sa, &a0, &a1);
        mp_add_into(&sb, &b0, &b1);
        mul_internal(&mid, &sa, &sb, &local);
        mp_sub_into(&mid, &mid, &rlo);
        mp_sub_into(&mid, &mid, &rhi);
        mpint rmid{r->nw - lo, r->w + lo};
        mp_add_into(&rmid, &rmid, &mid);
    } else {
        // Only the low r->nw words are wanted.
        mpint rlo{2 * lo < r->nw ? 2 * lo : r->nw, r->w};
        mul_internal(&rlo, &a0, &b0, pool);
        if (r->nw > 2 * lo) {
            mpint rhi{r->nw - 2 * lo, r->w + 2 * lo};
            mul_internal(&rhi, &a1, &b1, pool);
        }
        if (r->nw > lo) {
            mpint local = *pool;
            mpint t = mp_scratch_take(&local, r->nw - lo);
            mpint rmid{r->nw - lo, r->w + lo};
            mul_internal(&t, &a1, &b0, &local);
            mp_add_into(&rmid, &rmid, &t);
            mul_internal(&t, &a0, &b1, &local);
            mp_add_into(&rmid, &rmid, &t);
        }
    }
}

static bool overlaps(const mpint* x, const mpint* y) {
    auto x0 = reinterpret_cast<uintptr_t>(x->w), x1 = x0 + x->nw * sizeof(BignumInt);
    auto y0 = reinterpret_cast<uintptr_t>(y->w), y1 = y0 + y->nw * sizeof(BignumInt);
    return x0 < y1 && y0 < x1;
}

void mp_mul_to(mpint* r, const mpint* a, const mpint* b) {
    if (overlaps(r, a) || overlaps(r, b)) {
        mpint* tmp = mp_new_sized(r->nw);
        mp_mul_to(tmp, a, b);
        mp_copy_to(r, tmp);
        mp_release(tmp);
        return;
    }
    size_t inlen = a->nw > b->nw ? a->nw : b->nw;
    if (r->nw < inlen) inlen = r->nw;
    if (inlen < KARATSUBA_THRESHOLD) {
        // Schoolbook needs no scratch: field-sized products skip the allocation.
        mpint none{0, nullptr};
        mul_internal(r, a, b, &none);
        return;
    }
    size_t scratch_words = mp_mul_scratchspace_unary(inlen);
    mpint* scratch = mp_new_sized(scratch_words ? scratch_words : 1);
    ADT_ASSERT(scratch->nw >= mp_mul_scratchspace_unary(inlen));
    mpint pool = *scratch;
    mul_internal(r, a, b, &pool);
    mp_release(scratch);
}

// ---- Random values -------------------------------------------------------------------

mpint* mp_random_of_bits(size_t bits) {
    size_t bytes = (bits + 7) / 8;
    struct buffer {
        unsigned char* p;
        size_t n;
        ~buffer() { secure_free(p, n ? n : 1); }
    } buf{static_cast<unsigned char*>(safe_alloc(bytes, 1, 0)), bytes};
    random_get_bytes(buf.p, bytes);
    if (bits % 8) buf.p[0] &= (1u << (bits % 8)) - 1;
    return mp_from_big_endian(buf.p, bytes);
}

mpint* mp_random_between(const mpint* lo, const mpint* hi) {
    // 128 bits beyond the range keep the bias of the reduction below 2^-128.
    mp_tmp range(mp_sub(hi, lo));
    mp_tmp big(mp_random_of_bits(BIGNUM_INT_BITS * range->nw + 128));
    mp_tmp r(mp_reduce(big, range));
    mpint* out = mp_new_sized(hi->nw);
    mp_add_into(out, r, lo);
    return out;
}

}  // namespace crypto

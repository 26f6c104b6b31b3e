// The decimal engine: every operation computes its exact result (or enough
// of it to round correctly) in one 128-bit integer when it fits (most do),
// else in a small base-10^9 integer, then rounds it to the context by one
// rule.
#include <algorithm>
#include <array>
#include <csignal>
#include <cstddef>
#include <cstring>

#include "adt/adt_decimal.h"
#include "adt/adt_decimal_wide.h"

namespace adt {

namespace {

using decimal_wide::kGroup;
using decimal_wide::kNarrowMaxPower;
using decimal_wide::kSmallMaxDigits;
using decimal_wide::kWidePow10;
using decimal_wide::loadSmall;
using decimal_wide::Small;
using decimal_wide::U128;

constexpr uint32_t kBase = 1000000000;
// The largest intermediates (an aligned sum, a scaled dividend) have 61
// digits; division's normalisation adds a limb.
constexpr int kMaxLimbs = 12;

constexpr uint32_t kPow10[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// Exponents beyond any context by far: saturating at them keeps overflow and
// underflow decisions right without 64-bit wrap-around.
constexpr int64_t kExponentLimit = 1000000000000000LL;

// Unsigned integer, limbs base 10^9, least significant first, no leading
// zero limbs (zero has n == 0).
struct Big {
    uint32_t d[kMaxLimbs] = {};  // only the first n count; zeroed so that copies read no stale words
    int n = 0;

    bool zero() const { return n == 0; }
    void clear() { n = 0; }
    void trim() {
        while (n > 0 && d[n - 1] == 0) --n;
    }
    void set(uint64_t v) {
        n = 0;
        while (v) {
            d[n++] = static_cast<uint32_t>(v % kBase);
            v /= kBase;
        }
    }
};

int digitsOf(uint32_t v) {
    int k = 1;
    while (k < 10 && v >= kPow10[k]) ++k;
    return k;
}

// Decimal digits of b; 0 for zero.
int digitCount(const Big& b) {
    return b.zero() ? 0 : 9 * (b.n - 1) + digitsOf(b.d[b.n - 1]);
}

void growCheck(int limbs) {
    ADT_ASSERT(limbs <= kMaxLimbs);
}

void mulSmall(Big& b, uint32_t m) {
    uint64_t carry = 0;
    for (int i = 0; i < b.n; ++i) {
        uint64_t t = uint64_t(b.d[i]) * m + carry;
        b.d[i] = static_cast<uint32_t>(t % kBase);
        carry = t / kBase;
    }
    if (carry) {
        growCheck(b.n + 1);
        b.d[b.n++] = static_cast<uint32_t>(carry);
    }
    b.trim();
}

void addSmall(Big& b, uint32_t v) {
    int i = 0;
    uint64_t carry = v;
    while (carry) {
        if (i == b.n) {
            growCheck(b.n + 1);
            b.d[b.n++] = 0;
        }
        uint64_t t = b.d[i] + carry;
        b.d[i] = static_cast<uint32_t>(t % kBase);
        carry = t / kBase;
        ++i;
    }
}

// b > 0 required.
void subOne(Big& b) {
    int i = 0;
    while (b.d[i] == 0) b.d[i++] = kBase - 1;
    --b.d[i];
    b.trim();
}

void mulPow10(Big& b, int64_t k) {
    if (b.zero() || k <= 0) return;
    int whole = static_cast<int>(k / 9);
    int part = static_cast<int>(k % 9);
    if (part) mulSmall(b, kPow10[part]);
    if (whole) {
        growCheck(b.n + whole);
        std::memmove(b.d + whole, b.d, sizeof(uint32_t) * b.n);
        std::memset(b.d, 0, sizeof(uint32_t) * whole);
        b.n += whole;
    }
}

int compare(const Big& a, const Big& b) {
    if (a.n != b.n) return a.n < b.n ? -1 : 1;
    for (int i = a.n - 1; i >= 0; --i)
        if (a.d[i] != b.d[i]) return a.d[i] < b.d[i] ? -1 : 1;
    return 0;
}

// r = a + b; r may alias either.
void add(Big& r, const Big& a, const Big& b) {
    int n = std::max(a.n, b.n);
    uint32_t carry = 0;
    for (int i = 0; i < n; ++i) {
        uint32_t t = (i < a.n ? a.d[i] : 0) + (i < b.n ? b.d[i] : 0) + carry;
        carry = t >= kBase;
        r.d[i] = carry ? t - kBase : t;
    }
    r.n = n;
    if (carry) {
        growCheck(n + 1);
        r.d[r.n++] = 1;
    }
}

// r = a - b with a >= b; r may alias either.
void sub(Big& r, const Big& a, const Big& b) {
    int32_t borrow = 0;
    for (int i = 0; i < a.n; ++i) {
        int64_t t = int64_t(a.d[i]) - (i < b.n ? b.d[i] : 0) - borrow;
        borrow = t < 0;
        r.d[i] = static_cast<uint32_t>(borrow ? t + kBase : t);
    }
    r.n = a.n;
    r.trim();
}

// r must not alias a or b.
void mul(Big& r, const Big& a, const Big& b) {
    if (a.zero() || b.zero()) {
        r.n = 0;
        return;
    }
    growCheck(a.n + b.n);
    uint64_t acc[2 * kMaxLimbs] = {};
    for (int i = 0; i < a.n; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < b.n; ++j) {
            uint64_t t = acc[i + j] + uint64_t(a.d[i]) * b.d[j] + carry;
            acc[i + j] = t % kBase;
            carry = t / kBase;
        }
        acc[i + b.n] += carry;
    }
    r.n = a.n + b.n;
    for (int i = 0; i < r.n; ++i) r.d[i] = static_cast<uint32_t>(acc[i]);
    r.trim();
}

// q = u / v, r = u % v (Knuth's algorithm D in base 10^9); v > 0; no aliasing.
void divide(Big& q, Big& r, const Big& u, const Big& v) {
    if (compare(u, v) < 0) {
        q.n = 0;
        r = u;
        return;
    }
    if (v.n == 1) {
        uint64_t rem = 0;
        q.n = u.n;
        for (int i = u.n - 1; i >= 0; --i) {
            uint64_t t = rem * kBase + u.d[i];
            q.d[i] = static_cast<uint32_t>(t / v.d[0]);
            rem = t % v.d[0];
        }
        q.trim();
        r.set(rem);
        return;
    }
    // Scale both so that the divisor's top limb is at least half the base.
    uint32_t f = kBase / (v.d[v.n - 1] + 1);
    Big un = u, vn = v;
    if (f > 1) {
        mulSmall(un, f);
        mulSmall(vn, f);
    }
    if (un.n == u.n) {
        growCheck(un.n + 1);
        un.d[un.n++] = 0;
    }
    int n = vn.n;
    int m = un.n - n - 1;
    uint64_t vTop = vn.d[n - 1], vNext = vn.d[n - 2];
    q.n = m + 1;
    for (int j = m; j >= 0; --j) {
        uint64_t num = uint64_t(un.d[j + n]) * kBase + un.d[j + n - 1];
        uint64_t qhat = num / vTop;
        uint64_t rhat = num % vTop;
        while (qhat >= kBase || qhat * vNext > rhat * kBase + un.d[j + n - 2]) {
            --qhat;
            rhat += vTop;
            if (rhat >= kBase) break;
        }
        // un[j..j+n] -= qhat * vn
        int64_t borrow = 0;
        uint64_t carry = 0;
        for (int i = 0; i < n; ++i) {
            uint64_t p = qhat * vn.d[i] + carry;
            carry = p / kBase;
            int64_t t = int64_t(un.d[i + j]) - int64_t(p % kBase) - borrow;
            borrow = t < 0;
            un.d[i + j] = static_cast<uint32_t>(borrow ? t + kBase : t);
        }
        int64_t top = int64_t(un.d[j + n]) - int64_t(carry) - borrow;
        if (top < 0) {
            // qhat was one too large: add the divisor back.
            --qhat;
            uint32_t c = 0;
            for (int i = 0; i < n; ++i) {
                uint32_t s = un.d[i + j] + vn.d[i] + c;
                c = s >= kBase;
                un.d[i + j] = c ? s - kBase : s;
            }
            top += c;
        }
        un.d[j + n] = static_cast<uint32_t>(top);
        q.d[j] = static_cast<uint32_t>(qhat);
    }
    q.trim();
    // The remainder is the low n limbs of un, unscaled.
    r.n = n;
    std::memcpy(r.d, un.d, sizeof(uint32_t) * n);
    r.trim();
    if (f > 1) {
        uint64_t rem = 0;
        for (int i = r.n - 1; i >= 0; --i) {
            uint64_t t = rem * kBase + r.d[i];
            r.d[i] = static_cast<uint32_t>(t / f);
            rem = t % f;
        }
        r.trim();
    }
}

// Digit at decimal position pos (0 = units).
int digitAt(const Big& b, int64_t pos) {
    int64_t limb = pos / 9;
    if (limb >= b.n) return 0;
    return static_cast<int>(b.d[limb] / kPow10[pos % 9] % 10);
}

// True when any digit below position pos is not zero.
bool nonzeroBelow(const Big& b, int64_t pos) {
    int64_t limb = std::min<int64_t>(pos / 9, b.n);
    for (int64_t i = 0; i < limb; ++i)
        if (b.d[i]) return true;
    if (limb < b.n && pos % 9) return b.d[limb] % kPow10[pos % 9] != 0;
    return false;
}

// Drops the k lowest digits.
void shiftRight(Big& b, int64_t k) {
    if (k <= 0) return;
    int64_t whole = k / 9;
    if (whole >= b.n) {
        b.n = 0;
        return;
    }
    int part = static_cast<int>(k % 9);
    int n = b.n - static_cast<int>(whole);
    if (whole) std::memmove(b.d, b.d + whole, sizeof(uint32_t) * n);
    b.n = n;
    if (part) {
        uint32_t div = kPow10[part], mulHigh = kPow10[9 - part];
        for (int i = 0; i < n; ++i) {
            uint32_t high = i + 1 < n ? b.d[i + 1] % div : 0;
            b.d[i] = b.d[i] / div + high * mulHigh;
        }
    }
    b.trim();
}

int trailingZeros(const Big& b) {
    if (b.zero()) return 0;
    int z = 0, i = 0;
    while (b.d[i] == 0) {
        z += 9;
        ++i;
    }
    uint32_t v = b.d[i];
    while (v % 10 == 0) {
        v /= 10;
        ++z;
    }
    return z;
}

int unitCount(int digits) {
    return (digits + 2) / 3;
}

void load(Big& b, const DecNumber* n) {
    int units = unitCount(std::clamp(n->digits, 1, kDecimalMaxDigits));
    b.n = (units + 2) / 3;
    for (int i = 0; i < b.n; ++i) {
        uint32_t v = 0;
        for (int k = 2; k >= 0; --k) {
            int u = 3 * i + k;
            v = v * 1000 + (u < units ? n->units[u] : 0);
        }
        b.d[i] = v;
    }
    b.trim();
}

// Writes a coefficient of at most 30 digits.
void storeCoefficient(DecNumber* res, const Big& c) {
    int digits = digitCount(c);
    ADT_ASSERT(digits <= kDecimalMaxDigits);
    if (digits == 0) {
        res->digits = 1;
        res->units[0] = 0;
        return;
    }
    res->digits = digits;
    int units = unitCount(digits);
    for (int i = 0; 3 * i < units; ++i) {
        uint32_t v = c.d[i];
        res->units[3 * i] = static_cast<uint16_t>(v % 1000);
        if (3 * i + 1 < units) res->units[3 * i + 1] = static_cast<uint16_t>(v / 1000 % 1000);
        if (3 * i + 2 < units) res->units[3 * i + 2] = static_cast<uint16_t>(v / 1000000);
    }
}

// b = the decimal digits (characters '0'..'9'), most significant first.
void loadDigits(Big& b, const char* digits, int count) {
    b.n = 0;
    for (int end = count; end > 0; end -= 9) {
        uint32_t v = 0;
        for (int i = std::max(0, end - 9); i < end; ++i) v = v * 10 + static_cast<uint32_t>(digits[i] - '0');
        b.d[b.n++] = v;
    }
    b.trim();
}

void setFinite(DecNumber* res, bool negative, const Big& c, int64_t exponent, int = -1) {
    storeCoefficient(res, c);
    res->exponent = static_cast<int32_t>(exponent);
    res->bits = negative ? kDecNegative : 0;
}

// digits: the coefficient's digit count when the caller knows it.
[[gnu::always_inline]] inline void setFinite(DecNumber* res, bool negative, const Small& c, int64_t exponent,
                                             int digits = -1) {
    digits = storeUnits(res, c, digits >= 0 ? digits : digitCount(c));
    // Side by side, so that the next copy reads both in one move.
    res->digits = digits;
    res->exponent = static_cast<int32_t>(exponent);
    res->bits = negative ? kDecNegative : 0;
}

void setSpecial(DecNumber* res, uint8_t bits) {
    res->digits = 1;
    res->exponent = 0;
    res->units[0] = 0;
    res->bits = bits;
}

void setInfinity(DecNumber* res, bool negative) {
    setSpecial(res, kDecInfinity | (negative ? kDecNegative : 0));
}

struct Limits {
    int64_t digits, emax, emin, etiny, etop;
};

bool readContext(const DecContext* ctx, Limits& x) {
    if (!ctx || ctx->digits < 1 || ctx->digits > kDecimalMaxDigits || ctx->emax < 0 ||
        ctx->emax > 999999999 || ctx->emin > 0 || ctx->emin < -999999999 || ctx->rounding != DecRoundHalfUp ||
        ctx->clamp != 0)
        return false;
    x.digits = ctx->digits;
    x.emax = ctx->emax;
    x.emin = ctx->emin;
    x.etiny = x.emin - x.digits + 1;
    x.etop = x.emax - x.digits + 1;
    return true;
}

// Drops the k lowest digits (0 < k <= digits of c): half is set when they
// were at least half a unit of the new last digit, nonzero when any of
// them was not zero.
void dropDigits(Big& c, int64_t k, bool& half, bool& nonzero) {
    int roundDigit = digitAt(c, k - 1);
    half = roundDigit >= 5;
    nonzero = roundDigit != 0 || nonzeroBelow(c, k - 1);
    shiftRight(c, k);
}

// Rounds (-1)^negative * (c + sticky) * 10^e half up to the context and
// stores it; sticky stands for a fraction strictly between 0 and 1 of the
// last digit of c, and callers pass it only when c has digits to drop. One
// rule for both coefficient kinds (Big and Small).
template <class Coefficient>
void finish(DecNumber* res, bool negative, Coefficient& c, int64_t e, bool sticky, const Limits& x,
            uint32_t& status) {
    if (c.zero() && !sticky) {
        int64_t clamped = std::clamp(e, x.etiny, x.emax);
        if (clamped != e) status |= kDecClamped;
        setFinite(res, negative, c, clamped);
        return;
    }
    int64_t n = digitCount(c);
    int64_t adjusted = e + n - 1;
    if (adjusted > x.emax) {
        status |= kDecOverflow | kDecInexact | kDecRounded;
        setInfinity(res, negative);
        return;
    }
    bool subnormal = adjusted < x.emin;
    int64_t expMin = subnormal ? x.etiny : adjusted - x.digits + 1;
    if (e >= expMin) {
        if (subnormal) status |= kDecSubnormal;
        setFinite(res, negative, c, e, static_cast<int>(n));
        return;
    }
    int64_t k = expMin - e;
    bool up, inexact;
    if (k > n) {
        up = false;
        inexact = true;
        c.clear();
    } else {
        bool dropped;
        dropDigits(c, k, up, dropped);
        inexact = dropped || sticky;
    }
    if (up) {
        addSmall(c, 1);
        if (digitCount(c) > x.digits) {
            shiftRight(c, 1);
            ++expMin;
        }
    }
    if (expMin > x.etop) {
        status |= kDecOverflow | kDecInexact | kDecRounded;
        setInfinity(res, negative);
        return;
    }
    setFinite(res, negative, c, expMin);
    if (inexact && subnormal) status |= kDecUnderflow;
    if (subnormal) status |= kDecSubnormal;
    if (inexact) status |= kDecInexact;
    status |= kDecRounded;
    if (c.zero()) status |= kDecClamped;
}

void quietNaN(DecNumber* res) {
    setSpecial(res, kDecNaN);
}

// The status step that ends every operation producing a number.
DecNumber* applyStatus(DecNumber* res, DecContext* ctx, uint32_t status) {
    if (status & kDecNaNConditions) {
        if (status & kDecSignalingNaNMarker)
            status &= ~kDecSignalingNaNMarker;
        else
            quietNaN(res);
    }
    if (status && ctx) {
        ctx->status |= status;
        if (status & ctx->traps) std::raise(SIGFPE);
    }
    return res;
}

// ---- The program's context ----------------------------------------------
//
// Every value of the program carries kDecimalContext. Finite operands whose
// exponents keep this far from its limits cannot give a result that
// overflows, is subnormal or is clamped, and none of them is a NaN: their
// operations skip the general checks and round in the short form below,
// which is finish's rule for that case.

constexpr Limits kProgramLimits = {kDecimalMaxDigits, 999999999, -999999999,
                                   -999999999 - kDecimalMaxDigits + 1, 999999999 - kDecimalMaxDigits + 1};
// The exponent of a result stays within 64 of the operands' exponents (of
// their sum or difference for a product or quotient).
constexpr int32_t kSafeExponent = 999999999 - 64;

bool isProgramContext(const DecContext* ctx) {
    // Precision, limits and rounding lead the record: one 16-byte compare.
    static_assert(offsetof(DecContext, rounding) + sizeof(DecRounding) == 16);
    return ctx && std::memcmp(ctx, &kDecimalContext, 16) == 0 && ctx->clamp == 0;
}

bool isSafeExponent(int64_t e) {
    return e <= kSafeExponent && e >= -kSafeExponent;
}

bool isSafeOperand(const DecNumber* n) {
    return !(n->bits & kDecSpecial) && isSafeExponent(n->exponent);
}

// finish under the program's context for an exponent in the safe range.
[[gnu::always_inline]] inline void finishProgram(DecNumber* res, bool negative, Small c, int64_t e,
                                                 bool sticky, uint32_t& status) {
    int n = digitCount(c);
    // As finish: a result with no digit to drop ignores sticky.
    if (n <= kDecimalMaxDigits) {
        setFinite(res, negative, c, e, n);
        return;
    }
    int64_t k = n - kDecimalMaxDigits;
    bool up, dropped;
    dropDigits(c, k, up, dropped);
    e += k;
    if (up) {
        addSmall(c, 1);
        if (c.v == kWidePow10[kDecimalMaxDigits]) {
            c.v = kWidePow10[kDecimalMaxDigits - 1];
            ++e;
        }
    }
    setFinite(res, negative, c, e, kDecimalMaxDigits);
    status |= kDecRounded | (dropped || sticky ? kDecInexact : 0);
}

// finish for a Small: the short form when the operation qualified for it.
[[gnu::always_inline]] inline void finishSmall(bool program, DecNumber* res, bool negative, Small& c, int64_t e,
                                               bool sticky, const Limits& x, uint32_t& status) {
    if (program)
        finishProgram(res, negative, c, e, sticky, status);
    else
        finish(res, negative, c, e, sticky, x, status);
}

// The status step when no NaN condition can have been raised.
DecNumber* applyPlainStatus(DecNumber* res, DecContext* ctx, uint32_t status) {
    if (status) {
        ctx->status |= status;
        if (status & ctx->traps) std::raise(SIGFPE);
    }
    return res;
}

// NaN operands: a signalling one wins (made quiet, invalid operation), then
// the left one. rhs may be null for one-operand operations.
bool propagateNaN(DecNumber* res, const DecNumber* lhs, const DecNumber* rhs, uint32_t& status) {
    const DecNumber* from = nullptr;
    if (lhs->bits & kDecSignalingNaN)
        from = lhs;
    else if (rhs && (rhs->bits & kDecSignalingNaN))
        from = rhs;
    if (from) {
        decNumberCopy(res, from);
        res->bits = static_cast<uint8_t>((res->bits & ~kDecSignalingNaN) | kDecNaN);
        status |= kDecInvalidOperation | kDecSignalingNaNMarker;
        return true;
    }
    if (decNumberIsNaN(lhs))
        from = lhs;
    else if (rhs && decNumberIsNaN(rhs))
        from = rhs;
    if (!from) return false;
    decNumberCopy(res, from);
    return true;
}

// Shared start of every operation: context check and NaN operands. True
// when the result is already decided.
bool prologue(DecNumber* res, const DecNumber* lhs, const DecNumber* rhs, DecContext* ctx, Limits& x,
              uint32_t& status) {
    if (!readContext(ctx, x)) {
        status |= kDecInvalidContext;
        return true;
    }
    return propagateNaN(res, lhs, rhs, status);
}

// The sum of two finite numbers when its exact value fits a Small (the
// steps of addOrSubtract below, on one 128-bit integer); false when it does
// not, and nothing was done.
[[gnu::always_inline]] inline bool addSmallOperands(bool program, DecNumber* res, const DecNumber* lhs,
                                                    const DecNumber* rhs, bool sa, bool sb, const Limits& x,
                                                    uint32_t& status) {
    Small ca = loadSmall(lhs), cb = loadSmall(rhs);
    int64_t ea = lhs->exponent, eb = rhs->exponent;
    if (ea < eb) {
        std::swap(ca, cb);
        std::swap(ea, eb);
        std::swap(sa, sb);
    }
    Small c;
    int64_t e;
    bool negative, sticky = false;
    int64_t d = ea - eb;
    // The exact sum, whenever a aligned to b fits 38 digits. Rounding it
    // once gives what the shortcut below gives for a far smaller b, and
    // telling the cases apart would cost more than the sum.
    if (d <= kSmallMaxDigits && ca.v < kWidePow10[kSmallMaxDigits - d]) {
        c.v = ca.v * kWidePow10[d];
        e = eb;
        if (sa == sb) {
            c.v += cb.v;
            // Zero only when both are: negative only when both are.
            negative = sa;
        } else if (c.v >= cb.v) {
            negative = c.v > cb.v ? sa : false;
            c.v -= cb.v;
        } else {
            c.v = cb.v - c.v;
            negative = sb;
        }
    } else if (ca.zero()) {
        c = cb;
        e = eb;
        negative = cb.zero() ? (sa && sb) : sb;
    } else {
        int64_t na = digitCount(ca);
        int64_t pad = std::max<int64_t>(0, x.digits + 2 - na);
        // The exact sum needs more than 38 digits: the limbs' work.
        if (d <= pad || (!cb.zero() && eb + digitCount(cb) - 1 >= ea - pad)) return false;
        c.v = ca.v * kWidePow10[pad];
        e = ea - pad;
        negative = sa;
        if (!cb.zero()) {
            sticky = true;
            if (sa != sb) c.v -= 1;
        }
    }
    finishSmall(program, res, negative, c, e, sticky, x, status);
    return true;
}

// The sum of two finite numbers on limbs, for exact values beyond a Small.
[[gnu::noinline]] void addBigOperands(DecNumber* res, const DecNumber* lhs, const DecNumber* rhs, bool sa,
                                      bool sb, const Limits& x, uint32_t& status) {
    Big ca, cb;
    load(ca, lhs);
    load(cb, rhs);
    int64_t ea = lhs->exponent, eb = rhs->exponent;
    // a is the operand with the larger exponent.
    if (ea < eb) {
        std::swap(ca, cb);
        std::swap(ea, eb);
        std::swap(sa, sb);
    }
    Big c;
    int64_t e;
    bool negative, sticky = false;
    if (ca.zero()) {
        c = cb;
        e = eb;
        negative = cb.zero() ? (sa && sb) : sb;
    } else {
        int64_t d = ea - eb;
        int64_t pad = std::max<int64_t>(0, x.digits + 2 - digitCount(ca));
        int64_t topB = eb + digitCount(cb) - 1;
        if (d <= pad || (!cb.zero() && topB >= ea - pad)) {
            c = ca;
            mulPow10(c, d);
            e = eb;
            if (sa == sb) {
                add(c, c, cb);
                negative = sa;
            } else {
                int order = compare(c, cb);
                if (order >= 0) {
                    sub(c, c, cb);
                    negative = order > 0 ? sa : false;
                } else {
                    sub(c, cb, c);
                    negative = sb;
                }
            }
        } else {
            // b lies wholly below the last digit of the padded a: it only
            // decides the rounding.
            c = ca;
            mulPow10(c, pad);
            e = ea - pad;
            negative = sa;
            if (!cb.zero()) {
                sticky = true;
                if (sa != sb) subOne(c);
            }
        }
    }
    finish(res, negative, c, e, sticky, x, status);
}

DecNumber* addOrSubtract(DecNumber* res, const DecNumber* lhs, const DecNumber* rhs, DecContext* ctx,
                         bool subtract) {
    Limits x;
    uint32_t status = 0;
    if (isProgramContext(ctx) && isSafeOperand(lhs) && isSafeOperand(rhs) &&
        addSmallOperands(true, res, lhs, rhs, decNumberIsNegative(lhs), decNumberIsNegative(rhs) != subtract,
                         kProgramLimits, status))
        return applyPlainStatus(res, ctx, status);
    if (prologue(res, lhs, rhs, ctx, x, status)) return applyStatus(res, ctx, status);
    bool sa = decNumberIsNegative(lhs);
    bool sb = decNumberIsNegative(rhs) != subtract;
    if (decNumberIsInfinite(lhs) || decNumberIsInfinite(rhs)) {
        if (decNumberIsInfinite(lhs) && decNumberIsInfinite(rhs) && sa != sb)
            status |= kDecInvalidOperation;
        else
            setInfinity(res, decNumberIsInfinite(lhs) ? sa : sb);
        return applyStatus(res, ctx, status);
    }
    if (!addSmallOperands(false, res, lhs, rhs, sa, sb, x, status))
        addBigOperands(res, lhs, rhs, sa, sb, x, status);
    return applyStatus(res, ctx, status);
}

// Exponent of a finite number as an integer, or false when its value is
// not an integer or lies far outside any exponent range.
bool integerValue(const DecNumber* n, int64_t& value) {
    Big c;
    load(c, n);
    if (c.zero()) {
        value = 0;
        return true;
    }
    int64_t e = n->exponent;
    if (e < 0) {
        if (trailingZeros(c) < -e) return false;
        shiftRight(c, -e);
    } else {
        if (e + digitCount(c) > 12) {
            value = decNumberIsNegative(n) ? -kExponentLimit : kExponentLimit;
            return true;
        }
        mulPow10(c, e);
    }
    if (digitCount(c) > 12) {
        value = decNumberIsNegative(n) ? -kExponentLimit : kExponentLimit;
        return true;
    }
    int64_t v = 0;
    for (int i = c.n - 1; i >= 0; --i) v = v * kBase + c.d[i];
    value = decNumberIsNegative(n) ? -v : v;
    return true;
}

bool isLetterMatch(const char* text, const char* word) {
    for (; *word; ++text, ++word)
        if ((*text | 0x20) != *word) return false;
    return *text == 0;
}

}  // namespace

DecNumber* decNumberZero(DecNumber* number) {
    setSpecial(number, 0);
    return number;
}

DecNumber* decNumberCopy(DecNumber* target, const DecNumber* source) {
    if (target == source) return target;
    target->bits = source->bits;
    target->exponent = source->exponent;
    target->digits = source->digits;
    // The meaningful units, by two overlapping moves of fixed size: cheaper
    // than the library's copy for at most 20 bytes, and no byte beyond them.
    int bytes = 2 * unitCount(std::clamp(source->digits, 1, kDecimalMaxDigits));
    auto move = [target, source, bytes](auto word) {
        constexpr int size = sizeof word;
        std::memcpy(&word, source->units, size);
        std::memcpy(target->units, &word, size);
        std::memcpy(&word, reinterpret_cast<const char*>(source->units) + bytes - size, size);
        std::memcpy(reinterpret_cast<char*>(target->units) + bytes - size, &word, size);
    };
    if (bytes >= 16)
        move(U128());
    else if (bytes >= 8)
        move(uint64_t());
    else if (bytes >= 4)
        move(uint32_t());
    else
        target->units[0] = source->units[0];
    return target;
}

DecNumber* decNumberAdd(DecNumber* result, const DecNumber* lhs, const DecNumber* rhs, DecContext* context) {
    return addOrSubtract(result, lhs, rhs, context, false);
}

DecNumber* decNumberSubtract(DecNumber* result, const DecNumber* lhs, const DecNumber* rhs,
                             DecContext* context) {
    return addOrSubtract(result, lhs, rhs, context, true);
}

DecNumber* decNumberMultiply(DecNumber* result, const DecNumber* lhs, const DecNumber* rhs,
                             DecContext* context) {
    Limits x;
    uint32_t status = 0;
    if (isProgramContext(context) && isSafeOperand(lhs) && isSafeOperand(rhs) &&
        isSafeExponent(int64_t(lhs->exponent) + rhs->exponent)) {
        Small a = loadSmall(lhs), b = loadSmall(rhs);
        if (digitCount(a) + digitCount(b) <= kSmallMaxDigits) {
            Small c{a.v * b.v};
            finishProgram(result, decNumberIsNegative(lhs) != decNumberIsNegative(rhs), c,
                          int64_t(lhs->exponent) + rhs->exponent, false, status);
            return applyPlainStatus(result, context, status);
        }
    }
    if (prologue(result, lhs, rhs, context, x, status)) return applyStatus(result, context, status);
    bool negative = decNumberIsNegative(lhs) != decNumberIsNegative(rhs);
    if (decNumberIsInfinite(lhs) || decNumberIsInfinite(rhs)) {
        if (decNumberIsZero(lhs) || decNumberIsZero(rhs))
            status |= kDecInvalidOperation;
        else
            setInfinity(result, negative);
        return applyStatus(result, context, status);
    }
    int64_t e = int64_t(lhs->exponent) + rhs->exponent;
    Small sa = loadSmall(lhs), sb = loadSmall(rhs);
    if (digitCount(sa) + digitCount(sb) <= kSmallMaxDigits) {
        Small c{sa.v * sb.v};
        finish(result, negative, c, e, false, x, status);
        return applyStatus(result, context, status);
    }
    Big a, b, c;
    load(a, lhs);
    load(b, rhs);
    mul(c, a, b);
    finish(result, negative, c, e, false, x, status);
    return applyStatus(result, context, status);
}

// The quotient of two finite numbers with a non-zero dividend and a divisor
// below 2^64, whose scaled dividend then has at most 51 digits: the steps of
// decNumberDivide below on three 64-bit words. False when the operands do
// not qualify, and nothing was done.
bool divideSmallOperands(bool program, DecNumber* result, const DecNumber* lhs, const DecNumber* rhs,
                         bool negative, const Limits& x, uint32_t& status) {
    Small a = loadSmall(lhs), b = loadSmall(rhs);
    if (a.zero() || b.zero() || (b.v >> 64) != 0) return false;
    uint64_t divisor = static_cast<uint64_t>(b.v);
    int64_t ideal = int64_t(lhs->exponent) - rhs->exponent;
    int64_t shift = digitCount(b) - digitCount(a) + x.digits + 1;
    if (shift < 0) return false;
    int64_t e = ideal - shift;
    // a * 10^shift, least significant word first.
    uint64_t w[3] = {static_cast<uint64_t>(a.v), static_cast<uint64_t>(a.v >> 64), 0};
    for (int64_t left = shift; left > 0; left -= kNarrowMaxPower) {
        uint64_t m = static_cast<uint64_t>(kWidePow10[std::min<int64_t>(left, kNarrowMaxPower)]);
        U128 carry = 0;
        for (uint64_t& word : w) {
            U128 t = U128(word) * m + carry;
            word = static_cast<uint64_t>(t);
            carry = t >> 64;
        }
    }
    // Long division, top word first; each step's remainder stays below the
    // divisor.
    uint64_t q[3], rem = 0;
    for (int i = 2; i >= 0; --i) {
        uint64_t qi;
        asm("divq %4" : "=a"(qi), "=d"(rem) : "a"(w[i]), "d"(rem), "rm"(divisor) : "cc");
        q[i] = qi;
    }
    // digits + 2 digits at most: the quotient fits two words.
    ADT_ASSERT(q[2] == 0);
    Small quotient{(U128(q[1]) << 64) | q[0]};
    bool sticky = rem != 0;
    if (!sticky) {
        int64_t strip = std::min<int64_t>(trailingZeros(quotient), ideal - e);
        if (strip > 0) {
            shiftRight(quotient, strip);
            e += strip;
        }
    }
    finishSmall(program, result, negative, quotient, e, sticky, x, status);
    return true;
}

DecNumber* decNumberDivide(DecNumber* result, const DecNumber* lhs, const DecNumber* rhs,
                           DecContext* context) {
    Limits x;
    uint32_t status = 0;
    if (isProgramContext(context) && isSafeOperand(lhs) && isSafeOperand(rhs) &&
        isSafeExponent(int64_t(lhs->exponent) - rhs->exponent) &&
        divideSmallOperands(true, result, lhs, rhs, decNumberIsNegative(lhs) != decNumberIsNegative(rhs),
                            kProgramLimits, status))
        return applyPlainStatus(result, context, status);
    if (prologue(result, lhs, rhs, context, x, status)) return applyStatus(result, context, status);
    bool negative = decNumberIsNegative(lhs) != decNumberIsNegative(rhs);
    if (decNumberIsInfinite(lhs)) {
        if (decNumberIsInfinite(rhs))
            status |= kDecInvalidOperation;
        else
            setInfinity(result, negative);
        return applyStatus(result, context, status);
    }
    if (decNumberIsInfinite(rhs)) {
        Big zero;
        status |= kDecClamped;
        setFinite(result, negative, zero, x.etiny);
        return applyStatus(result, context, status);
    }
    if (divideSmallOperands(false, result, lhs, rhs, negative, x, status))
        return applyStatus(result, context, status);
    Big a, b;
    load(a, lhs);
    load(b, rhs);
    if (b.zero()) {
        if (a.zero())
            status |= kDecDivisionUndefined;
        else {
            status |= kDecDivisionByZero;
            setInfinity(result, negative);
        }
        return applyStatus(result, context, status);
    }
    int64_t ideal = int64_t(lhs->exponent) - rhs->exponent;
    if (a.zero()) {
        finish(result, negative, a, ideal, false, x, status);
        return applyStatus(result, context, status);
    }
    // Enough quotient digits (digits + 1 or + 2) to round correctly.
    int64_t shift = digitCount(b) - digitCount(a) + x.digits + 1;
    int64_t e = ideal - shift;
    Big q, r;
    if (shift >= 0) {
        mulPow10(a, shift);
    } else {
        mulPow10(b, -shift);
    }
    divide(q, r, a, b);
    bool sticky = !r.zero();
    if (!sticky) {
        // An exact quotient keeps the exponent nearest the ideal one.
        int64_t strip = std::min<int64_t>(trailingZeros(q), ideal - e);
        if (strip > 0) {
            shiftRight(q, strip);
            e += strip;
        }
    }
    finish(result, negative, q, e, sticky, x, status);
    return applyStatus(result, context, status);
}

DecNumber* decNumberCompare(DecNumber* result, const DecNumber* lhs, const DecNumber* rhs,
                            DecContext* context) {
    Limits x;
    uint32_t status = 0;
    if (prologue(result, lhs, rhs, context, x, status)) return applyStatus(result, context, status);
    auto sign = [](const DecNumber* n) { return decNumberIsZero(n) ? 0 : decNumberIsNegative(n) ? -1 : 1; };
    int sa = sign(lhs), sb = sign(rhs);
    int order;
    if (sa != sb) {
        order = sa < sb ? -1 : 1;
    } else if (sa == 0) {
        order = 0;
    } else {
        // Same sign, both non-zero: compare magnitudes.
        int magnitude;
        bool ia = decNumberIsInfinite(lhs), ib = decNumberIsInfinite(rhs);
        if (ia || ib) {
            magnitude = ia == ib ? 0 : ia ? 1 : -1;
        } else {
            int64_t adjA = int64_t(lhs->exponent) + lhs->digits - 1;
            int64_t adjB = int64_t(rhs->exponent) + rhs->digits - 1;
            if (adjA != adjB) {
                magnitude = adjA < adjB ? -1 : 1;
            } else {
                Big a, b;
                load(a, lhs);
                load(b, rhs);
                if (lhs->exponent > rhs->exponent)
                    mulPow10(a, int64_t(lhs->exponent) - rhs->exponent);
                else
                    mulPow10(b, int64_t(rhs->exponent) - lhs->exponent);
                magnitude = compare(a, b);
            }
        }
        order = sa > 0 ? magnitude : -magnitude;
    }
    Big one;
    one.set(order != 0);
    setFinite(result, order < 0, one, 0);
    return applyStatus(result, context, status);
}

DecNumber* decNumberRescale(DecNumber* result, const DecNumber* lhs, const DecNumber* rhs,
                            DecContext* context) {
    Limits x;
    uint32_t status = 0;
    if (prologue(result, lhs, rhs, context, x, status)) return applyStatus(result, context, status);
    if (decNumberIsInfinite(lhs) || decNumberIsInfinite(rhs)) {
        if (decNumberIsInfinite(lhs) && decNumberIsInfinite(rhs))
            decNumberCopy(result, lhs);
        else
            status |= kDecInvalidOperation;
        return applyStatus(result, context, status);
    }
    int64_t target;
    if (!integerValue(rhs, target) || target < x.etiny || target > x.emax) {
        status |= kDecInvalidOperation;
        return applyStatus(result, context, status);
    }
    bool negative = decNumberIsNegative(lhs);
    Big c;
    load(c, lhs);
    int64_t e = lhs->exponent;
    if (c.zero()) {
        finish(result, negative, c, target, false, x, status);
        return applyStatus(result, context, status);
    }
    int64_t n = digitCount(c);
    if (e + n - 1 > x.emax || e + n - target > x.digits) {
        status |= kDecInvalidOperation;
        return applyStatus(result, context, status);
    }
    uint32_t conditions = 0;
    if (target < e) {
        mulPow10(c, e - target);
    } else if (target > e) {
        int64_t k = target - e;
        bool up, inexact;
        if (k > n) {
            up = false;
            inexact = true;
            c.n = 0;
        } else {
            int roundDigit = digitAt(c, k - 1);
            up = roundDigit >= 5;
            inexact = roundDigit != 0 || nonzeroBelow(c, k - 1);
            shiftRight(c, k);
        }
        if (up) addSmall(c, 1);
        conditions = kDecRounded | (inexact ? kDecInexact : 0);
    }
    int64_t digits = digitCount(c);
    if (digits > x.digits || (digits > 0 && target + digits - 1 > x.emax)) {
        status |= kDecInvalidOperation;
        return applyStatus(result, context, status);
    }
    status |= conditions;
    if (digits > 0 && target + digits - 1 < x.emin) status |= kDecSubnormal;
    setFinite(result, negative, c, target);
    return applyStatus(result, context, status);
}

DecNumber* decNumberReduce(DecNumber* result, const DecNumber* number, DecContext* context) {
    Limits x;
    uint32_t status = 0;
    if (prologue(result, number, nullptr, context, x, status)) return applyStatus(result, context, status);
    if (decNumberIsInfinite(number)) {
        decNumberCopy(result, number);
        return applyStatus(result, context, status);
    }
    Small c = loadSmall(number);
    finish(result, decNumberIsNegative(number), c, number->exponent, false, x, status);
    if (!decNumberIsInfinite(result)) {
        c = loadSmall(result);
        if (c.zero()) {
            result->exponent = 0;
        } else {
            int64_t strip = std::min<int64_t>(trailingZeros(c), x.emax - result->exponent);
            if (strip > 0) {
                shiftRight(c, strip);
                setFinite(result, decNumberIsNegative(result), c, result->exponent + strip);
            }
        }
    }
    return applyStatus(result, context, status);
}

DecNumber* decNumberMinus(DecNumber* result, const DecNumber* number, DecContext* context) {
    Limits x;
    uint32_t status = 0;
    if (prologue(result, number, nullptr, context, x, status)) return applyStatus(result, context, status);
    if (decNumberIsInfinite(number)) {
        setInfinity(result, !decNumberIsNegative(number));
        return applyStatus(result, context, status);
    }
    Big c;
    load(c, number);
    bool negative = !c.zero() && !decNumberIsNegative(number);
    finish(result, negative, c, number->exponent, false, x, status);
    return applyStatus(result, context, status);
}

DecNumber* decNumberFromString(DecNumber* number, const char* text, DecContext* context) {
    Limits x;
    uint32_t status = 0;
    if (!readContext(context, x)) return applyStatus(number, context, kDecInvalidContext);
    const char* p = text;
    if (!p) return applyStatus(number, context, kDecConversionSyntax);
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    bool digitSeen = (*p >= '0' && *p <= '9') || (*p == '.' && p[1] >= '0' && p[1] <= '9');
    if (!digitSeen) {
        // Infinity, Inf, NaN and sNaN with an optional payload, any case.
        if (isLetterMatch(p, "infinity") || isLetterMatch(p, "inf")) {
            setInfinity(number, negative);
            return applyStatus(number, context, 0);
        }
        uint8_t bits = 0;
        if ((*p | 0x20) == 's') {
            bits = kDecSignalingNaN;
            ++p;
        } else {
            bits = kDecNaN;
        }
        if ((p[0] | 0x20) != 'n' || (p[1] | 0x20) != 'a' || (p[2] | 0x20) != 'n')
            return applyStatus(number, context, kDecConversionSyntax);
        p += 3;
        while (*p == '0') ++p;
        const char* start = p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p || p - start > x.digits) return applyStatus(number, context, kDecConversionSyntax);
        Big payload;
        loadDigits(payload, start, static_cast<int>(p - start));
        setFinite(number, negative, payload, 0);
        number->bits |= bits;
        return applyStatus(number, context, 0);
    }
    // Significant digits beyond digits + 1 only shift the exponent and
    // decide the rounding.
    int64_t kept = 0, dropped = 0, fraction = 0;
    bool sticky = false, pointSeen = false, anyDigit = false;
    // The kept digits are gathered 19 at a time in one word, then folded
    // into the coefficient.
    Small c;
    uint64_t chunk = 0;
    int chunkDigits = 0;
    for (;; ++p) {
        char ch = *p;
        if (ch == '.') {
            if (pointSeen) break;
            pointSeen = true;
            continue;
        }
        unsigned digit = static_cast<unsigned char>(ch) - '0';
        if (digit > 9) break;
        anyDigit = true;
        fraction += pointSeen;
        if (kept == 0 && digit == 0) continue;
        if (kept <= x.digits) {
            ++kept;
            chunk = chunk * 10 + digit;
            if (++chunkDigits == kNarrowMaxPower) {
                c.v = c.v * static_cast<uint64_t>(kWidePow10[kNarrowMaxPower]) + chunk;
                chunk = 0;
                chunkDigits = 0;
            }
        } else {
            ++dropped;
            sticky |= digit != 0;
        }
    }
    c.v = c.v * static_cast<uint64_t>(kWidePow10[chunkDigits]) + chunk;
    if (!anyDigit) return applyStatus(number, context, kDecConversionSyntax);
    int64_t exponent = 0;
    if (*p == 'e' || *p == 'E') {
        ++p;
        bool expNegative = false;
        if (*p == '+' || *p == '-') expNegative = *p++ == '-';
        if (*p < '0' || *p > '9') return applyStatus(number, context, kDecConversionSyntax);
        for (; *p >= '0' && *p <= '9'; ++p) exponent = std::min(exponent * 10 + (*p - '0'), kExponentLimit);
        if (expNegative) exponent = -exponent;
    }
    if (*p) return applyStatus(number, context, kDecConversionSyntax);
    // Text far longer than any exponent range still saturates sensibly.
    int64_t e = exponent - std::min(fraction, kExponentLimit) + std::min(dropped, kExponentLimit);
    // No digit beyond those kept: the result exponent is e or above by two.
    if (isProgramContext(context) && isSafeExponent(e)) {
        finishProgram(number, negative, c, e, sticky, status);
        return applyPlainStatus(number, context, status);
    }
    finish(number, negative, c, e, sticky, x, status);
    return applyStatus(number, context, status);
}

char* decNumberToString(const DecNumber* number, char* buffer) {
    char* out = buffer;
    if (decNumberIsNegative(number)) *out++ = '-';
    char digits[kDecimalMaxDigits + 1];
    int n = std::clamp(number->digits, 1, kDecimalMaxDigits);
    for (int i = 0; i < n; ++i) {
        int pos = n - 1 - i;
        digits[i] = static_cast<char>('0' + number->units[pos / 3] / kPow10[pos % 3] % 10);
    }
    if (decNumberIsNaN(number)) {
        if (number->bits & kDecSignalingNaN) *out++ = 's';
        std::memcpy(out, "NaN", 3);
        out += 3;
        if (!(n == 1 && digits[0] == '0')) {
            std::memcpy(out, digits, n);
            out += n;
        }
        *out = 0;
        return buffer;
    }
    if (decNumberIsInfinite(number)) {
        std::strcpy(out, "Infinity");
        return buffer;
    }
    int64_t e = number->exponent;
    int64_t left = e + n;  // digits before the point in plain form
    int64_t dot = (e <= 0 && left > -6) ? left : 1;
    if (dot <= 0) {
        *out++ = '0';
        *out++ = '.';
        for (int64_t i = 0; i < -dot; ++i) *out++ = '0';
        std::memcpy(out, digits, n);
        out += n;
    } else if (dot >= n) {
        std::memcpy(out, digits, n);
        out += n;
        for (int64_t i = n; i < dot; ++i) *out++ = '0';
    } else {
        std::memcpy(out, digits, dot);
        out += dot;
        *out++ = '.';
        std::memcpy(out, digits + dot, n - dot);
        out += n - dot;
    }
    int64_t shown = left - dot;
    if (shown != 0) {
        *out++ = 'E';
        *out++ = shown < 0 ? '-' : '+';
        uint64_t mag = shown < 0 ? uint64_t(-shown) : uint64_t(shown);
        char tmp[24];
        int len = 0;
        do {
            tmp[len++] = static_cast<char>('0' + mag % 10);
            mag /= 10;
        } while (mag);
        while (len) *out++ = tmp[--len];
    }
    *out = 0;
    return buffer;
}

}  // namespace adt

#!/usr/bin/env python3
"""Reference results of the decimal engine from Python's decimal module.

Usage: decimal_vectors.py OUTPUT [COUNT] [SEED] [OP,OP...]

Writes one tab-separated line per case:
    op  context  a  b  expected  flags
context is "m" (30 digits, exponents -999999999..999999999, half up) or "s"
(7 digits, -99..99, half up, which reaches overflow and subnormal results
often). expected is the scientific string of the result (plain text for
"plain", the 64-bit pattern in hex for "todbl"); flags are the conditions
in hex with the engine's bit values, every invalid-operation kind as 0x80,
or "-" when the operation sets none by design.
"""
import decimal as D
import os
import random
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import double_text  # noqa: E402  (reference texts of the double formatter)

CONTEXTS = {
    'm': D.Context(prec=30, rounding=D.ROUND_HALF_UP, Emin=-999999999, Emax=999999999, clamp=0, traps=[]),
    's': D.Context(prec=7, rounding=D.ROUND_HALF_UP, Emin=-99, Emax=99, clamp=0, traps=[]),
}

FLAG_BITS = [
    (D.InvalidOperation, 0x80), (D.DivisionByZero, 0x2), (D.Overflow, 0x200), (D.Underflow, 0x2000),
    (D.Subnormal, 0x1000), (D.Inexact, 0x20), (D.Rounded, 0x800), (D.Clamped, 0x400),
]

# Helpers below compute exactly; only the CONTEXTS round.
D.setcontext(D.Context(prec=400, Emax=D.MAX_EMAX, Emin=D.MIN_EMIN, traps=[]))

SPECIALS = ['Infinity', '-Infinity', 'NaN', '-NaN', 'sNaN', '-sNaN', 'NaN12', 'sNaN345', '-NaN7']


def flags_of(ctx):
    bits = 0
    for sig, bit in FLAG_BITS:
        if ctx.flags[sig]:
            bits |= bit
    return '%x' % bits


def valid(d, ctx):
    if not d.is_finite():
        return True
    t = d.as_tuple()
    return len(t.digits) <= ctx.prec and t.exponent >= ctx.Etiny() and d.adjusted() <= ctx.Emax


def rand_coeff(R, prec):
    n = R.randint(1, prec)
    r = R.random()
    if r < 0.08:
        return int('9' * n)
    if r < 0.16:
        return 10 ** (n - 1)
    if r < 0.24:
        return 5 * 10 ** (n - 1)
    c = R.randrange(10 ** (n - 1), 10 ** n)
    if R.random() < 0.2:
        k = R.randint(1, n)
        c = c // 10 ** k * 10 ** k or 10 ** (n - 1)
    return c


def rand_exp(R, ctx, ndigits, moderate=False):
    r = R.random()
    if moderate or r < 0.6:
        return R.randint(-40, 40)
    top = ctx.Emax - ndigits + 1
    if r < 0.75:
        return top if R.random() < 0.5 else R.randint(top - 2 * ctx.prec, top)
    if r < 0.9:
        return ctx.Etiny() if R.random() < 0.5 else R.randint(ctx.Etiny(), ctx.Etiny() + 2 * ctx.prec)
    return R.randint(ctx.Etiny(), top)


def rand_dec(R, ctx, moderate=False, specials=True):
    r = R.random()
    if specials and r < 0.04:
        return D.Decimal(R.choice(SPECIALS))
    sign = R.randint(0, 1)
    if r < 0.10:
        e = R.randint(-40, 40) if moderate else R.choice([R.randint(-40, 40), ctx.Etiny(), ctx.Emax])
        return D.Decimal((sign, (0,), e))
    c = rand_coeff(R, ctx.prec)
    e = rand_exp(R, ctx, len(str(c)), moderate)
    return D.Decimal((sign, tuple(int(x) for x in str(c)), e))


def related(R, ctx, a, op):
    """An operand chosen to meet a near an edge of the arithmetic."""
    if not a.is_finite():
        return None
    t = a.as_tuple()
    r = R.random()
    if r < 0.2:
        return a if R.random() < 0.5 else a.copy_negate()
    if r < 0.4:
        c = rand_coeff(R, ctx.prec)
        return D.Decimal((R.randint(0, 1), tuple(int(x) for x in str(c)), t.exponent))
    if r < 0.6:
        # exponent gap around the precision, where adding turns into rounding
        c = rand_coeff(R, ctx.prec)
        e = t.exponent + len(t.digits) - ctx.prec - R.randint(-3, 4) - len(str(c))
        return D.Decimal((R.randint(0, 1), tuple(int(x) for x in str(c)), e))
    if r < 0.8 and op == 'div':
        # a divisor of a, so that the quotient is exact
        k = R.choice([1, 2, 3, 4, 5, 8, 10, 25, 100, 125, 1000, R.randint(1, 999)])
        return a / k if a else D.Decimal(k)
    return rand_dec(R, ctx)


def operand_pair(R, ctx, op):
    while True:
        a = rand_dec(R, ctx)
        b = related(R, ctx, a, op) if R.random() < 0.4 else rand_dec(R, ctx)
        if b is not None and valid(a, ctx) and valid(b, ctx):
            return a, b


def invalid(ctx):
    ctx.flags[D.InvalidOperation] = True
    return D.Decimal('NaN')


def rescale(ctx, a, b):
    if not a.is_finite() or not b.is_finite():
        return ctx.quantize(a, b)
    if b != b.to_integral_value():
        return invalid(ctx)
    n = int(b)
    if not ctx.Etiny() <= n <= ctx.Emax:
        return invalid(ctx)
    return ctx.quantize(a, D.Decimal((0, (1,), n)))


def rescale_operand(R, ctx, a):
    r = R.random()
    base = a.as_tuple().exponent if a.is_finite() else 0
    if r < 0.6:
        n = base + R.randint(-ctx.prec - 5, ctx.prec + 5)
        return str(n)
    if r < 0.7:
        return '%d.00' % R.randint(-10, 10)
    if r < 0.8:
        return R.choice(['0.5', '-2.5', '1E-1', '1E+1', '1E+10', '-1E+10', '0E+5', '-0', '1E+2'])
    if r < 0.9:
        return str(R.choice([ctx.Etiny(), ctx.Etiny() - 1, ctx.Emax, ctx.Emax + 1, 0]))
    return R.choice(SPECIALS)


def rand_text(R):
    r = R.random()
    if r < 0.15:
        words = ['Inf', 'inf', 'INFINITY', 'Infinity', 'infinit', 'Infinityy', 'NaN', 'nan', 'NAN', 'sNaN',
                 'SNAN', 'NaN0', 'NaN000123', 'sNaN99', 'qNaN', 'NaNa', 'NaN-1', 'NaN1.5', 'Nan' + '1' * 30,
                 'NaN' + '1' * 31, 'sNaN' + '0' * 40 + '5', 'In', 'N', 'sN']
        return R.choice(['', '+', '-']) + R.choice(words)
    if r < 0.25:
        junk = ['', '.', '+', '-', 'e5', '1e', '1e+', '1E-', '..1', '1..2', '1.2.3', '--1', '+-1', '1e5.5',
                '0x10', '1,5', 'abc', '1e+-5', '1ee5', '.e1', '5e1e1', '1-', '+.', '-.e5']
        return R.choice(junk)
    sign = R.choice(['', '', '+', '-'])
    n_int = R.choice([0, 0, 1, 1, 2, 5, 10, 20, 29, 30, 31, 32, 45, 80])
    n_frac = R.choice([0, 0, 1, 2, 5, 15, 30, 31, 40])
    digits = lambda n: ''.join(R.choice('0123456789' if R.random() < 0.7 else '09') for _ in range(n))
    s = digits(n_int)
    if R.random() < 0.3:
        s = '0' * R.randint(1, 5) + s
    if n_frac or R.random() < 0.2:
        s += '.' + digits(n_frac)
    if not any(ch.isdigit() for ch in s):
        s += '1'
    if R.random() < 0.5:
        ex = R.choice([R.randint(-50, 50), R.randint(-10 ** 9 - 60, -10 ** 9 + 60),
                       R.randint(10 ** 9 - 60, 10 ** 9 + 60), 10 ** R.randint(10, 25), -10 ** R.randint(10, 25)])
        pad = '0' * R.choice([0, 0, 0, 3])
        s += R.choice('eE') + (('-' if ex < 0 else R.choice(['', '+'])) + pad + str(abs(ex)))
    return sign + s


BINARY = {
    'add': lambda c, a, b: c.add(a, b),
    'sub': lambda c, a, b: c.subtract(a, b),
    'mul': lambda c, a, b: c.multiply(a, b),
    'div': lambda c, a, b: c.divide(a, b),
    'cmp': lambda c, a, b: c.compare(a, b),
}
UNARY = {
    'minus': lambda c, a: c.minus(a),
    'reduce': lambda c, a: c.normalize(a),
}


def plain_text(ctx, a):
    if not a.is_finite():
        return 'NaN'
    if not a:
        return '0'
    return format(ctx.normalize(a), 'f')


def to_double_bits(a):
    if not a.is_finite():
        return 0x7FF8000000000000
    return struct.unpack('<Q', struct.pack('<d', float(str(a))))[0]


def cases(op, cn, ctx, R, n, seed):
    """Yields (a, b, expected, flags) for one operation under one context."""
    if op in BINARY:
        for _ in range(n):
            a, b = operand_pair(R, ctx, op)
            ctx.clear_flags()
            yield str(a), str(b), str(BINARY[op](ctx, a, b)), flags_of(ctx)
    elif op in UNARY:
        for _ in range(n // 2):
            a = rand_dec(R, ctx)
            ctx.clear_flags()
            yield str(a), '', str(UNARY[op](ctx, a)), flags_of(ctx)
    elif op == 'rescale':
        for _ in range(n):
            a = rand_dec(R, ctx)
            b = rescale_operand(R, ctx, a)
            ctx.clear_flags()
            yield str(a), b, str(rescale(ctx, a, D.Decimal(b))), flags_of(ctx)
    elif op == 'fromstr':
        for _ in range(n):
            t = rand_text(R)
            ctx.clear_flags()
            yield t, '', str(ctx.create_decimal(t)), flags_of(ctx)
    elif op == 'plain' and cn == 'm':
        for _ in range(n):
            a = rand_dec(R, ctx, moderate=True)
            yield str(a), '', plain_text(ctx, a), '-'
    elif op == 'todbl' and cn == 'm':
        for _ in range(n):
            a = rand_dec(R, ctx)
            if R.random() < 0.3:
                # near the ends of the double range and its subnormals
                c = rand_coeff(R, 30)
                e = R.choice([R.randint(280, 330), R.randint(-360, -290)]) - len(str(c))
                a = D.Decimal((R.randint(0, 1), tuple(int(x) for x in str(c)), e))
            yield str(a), '', '%016x' % to_double_bits(a), '-'
    elif op == 'fromdbl' and cn == 'm':
        for v in double_text.samples(n, seed):
            if v != v or v in (float('inf'), float('-inf')):
                continue
            ctx.clear_flags()
            expected = str(ctx.create_decimal(double_text.text_of(v)))
            yield '%016x' % struct.unpack('<Q', struct.pack('<d', v))[0], '', expected, flags_of(ctx)


ALL_OPS = list(BINARY) + list(UNARY) + ['rescale', 'fromstr', 'plain', 'todbl', 'fromdbl']


def main():
    out_path = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 20260611
    ops = sys.argv[4].split(',') if len(sys.argv) > 4 else ALL_OPS
    lines = []
    for op in ops:
        for cn, ctx in CONTEXTS.items():
            # Each operation has its own stream, so a subset reproduces.
            R = random.Random('%d/%s/%s' % (seed, op, cn))
            n = count if cn == 'm' else count // 3
            for a, b, expected, flags in cases(op, cn, ctx, R, n, seed):
                lines.append('\t'.join([op, cn, a, b, expected, flags]))
    with open(out_path, 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()

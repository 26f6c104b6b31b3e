#!/usr/bin/env python3
"""Reference results of the decimal engine from Python's decimal module.

Usage: decimal_vectors.py OUTPUT [COUNT] [SEED]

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


def main():
    out_path = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 20260611
    R = random.Random(seed)
    lines = []

    def emit(op, cn, a, b, expected, flags):
        lines.append('\t'.join([op, cn, a, b, expected, flags]))

    binary = {
        'add': lambda c, a, b: c.add(a, b),
        'sub': lambda c, a, b: c.subtract(a, b),
        'mul': lambda c, a, b: c.multiply(a, b),
        'div': lambda c, a, b: c.divide(a, b),
        'cmp': lambda c, a, b: c.compare(a, b),
    }
    unary = {
        'minus': lambda c, a: c.minus(a),
        'reduce': lambda c, a: c.normalize(a),
    }
    for cn, ctx in CONTEXTS.items():
        n = count if cn == 'm' else count // 3
        for op, f in binary.items():
            for _ in range(n):
                a, b = operand_pair(R, ctx, op)
                ctx.clear_flags()
                emit(op, cn, str(a), str(b), str(f(ctx, a, b)), flags_of(ctx))
        for op, f in unary.items():
            for _ in range(n // 2):
                a = rand_dec(R, ctx)
                ctx.clear_flags()
                emit(op, cn, str(a), '', str(f(ctx, a)), flags_of(ctx))
        for _ in range(n):
            a = rand_dec(R, ctx)
            b = rescale_operand(R, ctx, a)
            ctx.clear_flags()
            emit('rescale', cn, str(a), b, str(rescale(ctx, a, D.Decimal(b))), flags_of(ctx))
        for _ in range(n):
            t = rand_text(R)
            ctx.clear_flags()
            emit('fromstr', cn, t, '', str(ctx.create_decimal(t)), flags_of(ctx))

    ctx = CONTEXTS['m']
    for _ in range(count):
        a = rand_dec(R, ctx, moderate=True)
        if not a.is_finite():
            text = 'NaN'
        elif not a:
            text = '0'
        else:
            text = format(ctx.normalize(a), 'f')
        emit('plain', 'm', str(a), '', text, '-')
    for _ in range(count):
        a = rand_dec(R, ctx)
        if R.random() < 0.3:
            # near the double range's ends and its subnormals
            c = rand_coeff(R, 30)
            a = D.Decimal((R.randint(0, 1), tuple(int(x) for x in str(c)),
                           R.choice([R.randint(280, 330), R.randint(-360, -290)]) - len(str(c))))
        bits = 0x7FF8000000000000 if not a.is_finite() else struct.unpack('<Q', struct.pack('<d', float(str(a))))[0]
        emit('todbl', 'm', str(a), '', '%016x' % bits, '-')
    for v in double_text.samples(count, seed):
        bits = struct.unpack('<Q', struct.pack('<d', v))[0]
        ctx.clear_flags()
        if v != v or v in (float('inf'), float('-inf')):
            continue
        emit('fromdbl', 'm', '%016x' % bits, '', str(ctx.create_decimal(double_text.text_of(v))), flags_of(ctx))

    with open(out_path, 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()

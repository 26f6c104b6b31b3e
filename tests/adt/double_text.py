#!/usr/bin/env python3
"""Reference texts of StringBuffer::Append(double), written independently of
the C++ code: prints "<64-bit pattern in hex> <text>" per line."""
import random
import struct
import sys


def text_of(v):
    bits = struct.unpack('<Q', struct.pack('<d', v))[0]
    e = (bits >> 52) & 0x7FF
    frac = bits & ((1 << 52) - 1)
    if e == 0 and frac == 0:
        return '0'
    if e == 2047:
        return 'NaN' if frac else 'Inf'
    if e == 0:
        return '%.17g' % v
    h = ((e - 1023) * 19728) >> 16
    if abs(h + 1) > 20:
        return '%.17g' % v
    if -2.0**63 <= v < 2.0**63 and float(int(v)) == v:
        m, x = int(v), 0
    else:
        y = v * (10.0 ** (14 - h))
        m = int(y + 0.5) if y >= 0 else int(y - 0.5)
        x = h - 14
        if m != 0:
            while m % 10 == 0:
                m //= 10
                x += 1
    if m == 0:
        return '0'
    sign = '-' if m < 0 else ''
    d = str(abs(m))
    n = len(d)
    if x >= 0:
        return sign + d + '0' * x
    if -x < n:
        return sign + d[:n + x] + '.' + d[n + x:]
    return sign + '0.' + '0' * (-x - n) + d


def samples(count, seed):
    rnd = random.Random(seed)
    for i in range(count):
        kind = i % 5
        if kind == 0:
            bits = rnd.getrandbits(64)
            v = struct.unpack('<d', struct.pack('<Q', bits))[0]
        elif kind == 1:
            v = rnd.uniform(-1e6, 1e6)
        elif kind == 2:
            v = round(rnd.uniform(-1e4, 1e4), rnd.randint(0, 8))
        elif kind == 3:
            v = float(rnd.randint(-10**18, 10**18)) * 10.0 ** rnd.randint(-25, 25)
        else:
            v = rnd.choice([1.0, -1.0, 3.0, 7.0]) / rnd.randint(1, 10**6) * 10.0 ** rnd.randint(-22, 22)
        yield v


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    out = []
    for v in samples(count, seed):
        bits = struct.unpack('<Q', struct.pack('<d', v))[0]
        out.append('%016x %s' % (bits, text_of(v)))
    sys.stdout.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()

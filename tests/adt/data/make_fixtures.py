#!/usr/bin/env python3
"""Writes the peer fixtures of the stream and encoding tests.

cp1251_table.txt: every byte of Windows-1251 and its code point as Python's
cp1251 codec decodes it ("-" where the codec has none).
deflate_*: one payload and its raw-deflate, zlib and gzip forms made by
Python's zlib and gzip modules, and the same three forms of empty input.
"""
import gzip
import os
import zlib

here = os.path.dirname(os.path.abspath(__file__))


def write(name, data):
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)


lines = []
for b in range(256):
    try:
        cp = "%04X" % ord(bytes([b]).decode("cp1251"))
    except UnicodeDecodeError:
        cp = "-"
    lines.append("%02X %s\n" % (b, cp))
write("cp1251_table.txt", "".join(lines).encode())

# Text that compresses well followed by bytes that do not.
text = "".join("line %d: съешь же ещё этих мягких французских булок\n" % i for i in range(300)).encode()
state = 12345
noise = bytearray()
for _ in range(12000):
    state = (state * 1103515245 + 12345) & 0x7FFFFFFF
    noise.append(state >> 16 & 0xFF)
payload = text + bytes(noise)


def raw(data):
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


for name, data in (("payload", payload), ("empty", b"")):
    write("deflate_%s.bin" % name, data)
    write("deflate_%s.raw" % name, raw(data))
    write("deflate_%s.zlib" % name, zlib.compress(data, 6))
    write("deflate_%s.gz" % name, gzip.compress(data, 6, mtime=0))

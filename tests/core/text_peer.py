#!/usr/bin/env python3
"""Independent answers for the text utilities' tests.

Reads request lines "op<TAB>hex argument" from the file named by the first
argument and prints one hex answer (or "skip") per line:
  quote         urllib.parse.quote(bytes, safe="/")
  unquote_plus  urllib.parse.unquote_to_bytes with "+" read as a blank
  punycode      the str.encode("punycode") codec; an all-ASCII label carries
                no trailing delimiter in the client, so it is dropped here
  idna          encodings.idna.ToASCII of a label that nameprep leaves alone
  case          lower and upper case of one code point (argument: 4 hex
                digits), "<lower> <upper>" as hex code points; mappings to
                more than one character, and outside the blocks the client
                maps, leave the character alone
"""
import sys
import urllib.parse
import encodings.idna

BLOCKS = [(0x0000, 0x024F), (0x0370, 0x03FF), (0x0400, 0x052F), (0x0530, 0x058F),
          (0x10A0, 0x10FF), (0x1E00, 0x1EFF), (0x2100, 0x214F), (0x24B6, 0x24E9),
          (0x2D00, 0x2D2F), (0xFF21, 0xFF5A)]


def in_blocks(c):
    return any(a <= c <= b for a, b in BLOCKS)


def simple(c, f):
    if not in_blocks(c):
        return c
    r = f(chr(c))
    if len(r) != 1 or not in_blocks(ord(r)):
        return c
    return ord(r)


def answer(op, data):
    if op == "quote":
        return urllib.parse.quote(data, safe="/").encode()
    if op == "unquote_plus":
        return urllib.parse.unquote_to_bytes(data.decode("ascii").replace("+", " "))
    if op == "punycode":
        text = data.decode("utf-8")
        out = text.encode("punycode")
        if all(ord(ch) < 128 for ch in text) and out.endswith(b"-"):
            out = out[:-1]
        return out
    if op == "idna":
        label = data.decode("utf-8")
        try:
            if encodings.idna.nameprep(label) != label:
                return None
            return encodings.idna.ToASCII(label)
        except UnicodeError:
            return None
    if op == "case":
        c = int(data.decode("ascii"), 16)
        return ("%04X %04X" % (simple(c, str.lower), simple(c, str.upper))).encode()
    raise SystemExit("unknown op " + op)


def main():
    with open(sys.argv[1], encoding="ascii") as requests:
        for line in requests:
            op, arg = line.rstrip("\n").split("\t")
            out = answer(op, bytes.fromhex(arg))
            print("skip" if out is None else out.hex())


main()

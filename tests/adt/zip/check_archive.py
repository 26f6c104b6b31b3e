#!/usr/bin/env python3
"""Reads a zip archive with Python's zipfile: fails unless testzip() finds
every entry sound, then prints one line per entry, tab-separated: the name
bytes as stored (hex), flag bits, method, DOS time "Y-M-D h:m:s", CRC-32 of
the data as read, and its length."""
import sys
import zipfile
import zlib

with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    if bad is not None:
        sys.exit("bad entry " + bad)
    for zi in z.infolist():
        raw = zi.orig_filename.encode("utf-8" if zi.flag_bits & 0x800 else "cp437")
        data = z.read(zi)
        print("%s\t%d\t%d\t%04d-%02d-%02d %02d:%02d:%02d\t%d\t%d" % (
            (raw.hex(), zi.flag_bits, zi.compress_type) + zi.date_time + (zlib.crc32(data), len(data))))

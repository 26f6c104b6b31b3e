#!/usr/bin/env python3
"""Writes zip archives with Python's zipfile into a folder, and manifest.txt
listing what each holds: one line per entry, tab-separated:
archive, entry name (UTF-8, hex), content (hex), DOS time "Y-M-D h:m:s".
An archive without entries has one line with "-" for the rest."""
import io
import os
import random
import sys
import zipfile

out = sys.argv[1]
manifest = []
TIME = (2021, 3, 4, 5, 6, 8)


def note(archive, name, data, time=TIME):
    manifest.append("%s\t%s\t%s\t%04d-%02d-%02d %02d:%02d:%02d"
                    % ((archive, name.encode("utf-8").hex(), data.hex()) + tuple(time)))


def info(name, method=zipfile.ZIP_STORED):
    zi = zipfile.ZipInfo(name, TIME)
    zi.compress_type = method
    return zi


rng = random.Random(1)
text = b"".join(b"line %d of the text, some words repeat\n" % i for i in range(300))
noise = bytes(rng.getrandbits(8) for _ in range(3000))

# Stored entries, a directory and an empty file.
with zipfile.ZipFile(os.path.join(out, "stored.zip"), "w") as z:
    for name, data in [("hello.txt", b"Hello, world\n"), ("empty.bin", b""), ("dir/", b""),
                       ("dir/inner.txt", b"inner")]:
        z.writestr(info(name), data)
        note("stored.zip", name, data)

# Deflated entries at several levels.
with zipfile.ZipFile(os.path.join(out, "deflated.zip"), "w") as z:
    for name, data, level in [("text.txt", text, 9), ("noise.bin", noise, 6), ("small.txt", b"abc", 1)]:
        zi = info(name, zipfile.ZIP_DEFLATED)
        z.writestr(zi, data, compresslevel=level)
        note("deflated.zip", name, data)

# UTF-8 names (Python sets the UTF-8 flag for any non-ASCII name).
with zipfile.ZipFile(os.path.join(out, "utf8.zip"), "w") as z:
    for name, data, method in [("Привет.txt", b"privet", zipfile.ZIP_STORED),
                               ("日本語/ファイル.txt", text[:500], zipfile.ZIP_DEFLATED),
                               ("emoji_\U0001F600.txt", b"smile", zipfile.ZIP_STORED)]:
        z.writestr(info(name, method), data)
        note("utf8.zip", name, data)

# Code page 866 names: zipfile writes only ASCII or UTF-8 names, so
# placeholders of the same length are patched afterwards. A DOS host (0)
# means code page 866; the same bytes from a Unix host (3) mean
# Windows-1251.
cp866_names = [("Отчёт_№5.txt".encode("cp866"), 0), ("Отчёт_№5.txt".encode("cp866"), 3),
               (bytes(range(0x80, 0x100)), 0)]
buf = io.BytesIO()
with zipfile.ZipFile(buf, "w") as z:
    for i, (raw, host) in enumerate(cp866_names):
        zi = info(("%d" % i) * len(raw))
        zi.create_system = host
        zi.create_version = 20
        data = b"content %d" % i
        z.writestr(zi, data)
        decoded = raw.decode("cp866") if host == 0 else raw.decode("cp1251")
        note("cp866.zip", decoded, data)
blob = buf.getvalue()
for i, (raw, host) in enumerate(cp866_names):
    placeholder = (b"%d" % i) * len(raw)
    assert blob.count(placeholder) == 2
    blob = blob.replace(placeholder, raw)
with open(os.path.join(out, "cp866.zip"), "wb") as f:
    f.write(blob)

# Zip64: with the limits lowered zipfile writes Zip64 extended fields
# holding only the values that "overflow" (here: some sizes, some offsets),
# and the Zip64 end records.
saved = zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT
zipfile.ZIP64_LIMIT = 200
zipfile.ZIP_FILECOUNT_LIMIT = 3
try:
    with zipfile.ZipFile(os.path.join(out, "zip64.zip"), "w") as z:
        for name, data, method in [("a.txt", b"small a", zipfile.ZIP_STORED),
                                   ("big.txt", text[:1000], zipfile.ZIP_STORED),
                                   ("c.txt", b"small c after an offset over the limit", zipfile.ZIP_STORED),
                                   ("d.txt", text, zipfile.ZIP_DEFLATED),
                                   ("e.txt", b"e", zipfile.ZIP_STORED)]:
            z.writestr(info(name, method), data)
            note("zip64.zip", name, data)
finally:
    zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = saved
# zipfile still writes the true (small) values into the end record; a
# writer that needs Zip64 leaves the markers that send readers on to the
# Zip64 end record.
with open(os.path.join(out, "zip64.zip"), "r+b") as f:
    f.seek(-22 + 8, os.SEEK_END)
    f.write(b"\xff" * 12)

# Zip64 fields forced on entries that do not need them.
with zipfile.ZipFile(os.path.join(out, "zip64_forced.zip"), "w") as z:
    for name, data in [("forced.txt", text[:700]), ("forced2.txt", b"tiny")]:
        with z.open(info(name, zipfile.ZIP_DEFLATED), "w", force_zip64=True) as f:
            f.write(data)
        note("zip64_forced.zip", name, data)

# An archive comment and entry comments.
with zipfile.ZipFile(os.path.join(out, "comment.zip"), "w") as z:
    z.comment = "архив с комментарием PK".encode("utf-8")
    for name, data in [("one.txt", b"first"), ("two.txt", b"second")]:
        zi = info(name)
        zi.comment = b"entry comment " + name.encode()
        z.writestr(zi, data)
        note("comment.zip", name, data)


# Written to a stream that cannot seek: data descriptors follow the data and
# the local headers carry zero sizes.
class Unseekable(io.RawIOBase):
    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


sink = Unseekable()
with zipfile.ZipFile(sink, "w") as z:
    for name, data, method in [("dd1.txt", text[:2000], zipfile.ZIP_DEFLATED), ("dd2.txt", b"plain", zipfile.ZIP_STORED)]:
        z.writestr(info(name, method), data)
        note("descriptor.zip", name, data)
with open(os.path.join(out, "descriptor.zip"), "wb") as f:
    f.write(bytes(sink.data))

# No entries at all: the end record alone.
with zipfile.ZipFile(os.path.join(out, "empty.zip"), "w") as z:
    pass
manifest.append("empty.zip\t-\t-\t-")

with open(os.path.join(out, "manifest.txt"), "w") as f:
    f.write("\n".join(manifest) + "\n")

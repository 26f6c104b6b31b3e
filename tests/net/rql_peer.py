"""Request trace archives (.rql) read on Python's side, for the client's tests.

check FILE   reads the archive with zipfile and decodes its entries without
             any of the client's code:
               "entries NAME|NAME|..."            the entry names in order
               "record NAME=VALUE ..."            one line per item 1 of ".data",
                                                  its fields in the tabled order
               "now DAYS" and "tick N"            the trailing items 2 and 3
               "readme LINE"                      the lines of ".readme.txt"
                                                  (Windows-1251, CR LF)
             A layout fault prints "error TEXT" and exits with 1.
"""
import struct
import sys
import zipfile

# The fields of one record in the order they must appear: tag, name, kind
# and whether the item may be left out. Kinds: u32, f64 (8-byte double),
# u64, pair (two u32), flag (no data), bytes (hex), text (Windows-1251).
FIELDS = [
    (1, "id", "u32", False),
    (2, "tableId", "f64", False),
    (3, "filterId", "f64", False),
    (4, "formId", "f64", False),
    (5, "nodeId", "f64", False),
    (6, "rq", "u32", False),
    (7, "no", "u32", False),
    (8, "crc1", "u32", False),
    (9, "crc2", "u32", False),
    (10, "dmId", "u32", False),
    (11, "dsId", "u32", False),
    (12, "uid", "u32", False),
    (13, "createdAt", "u32", False),
    (14, "queuedAt", "u32", False),
    (15, "sendStartedAt", "u32", False),
    (16, "sentAt", "u32", False),
    (17, "resultStartedAt", "u32", False),
    (18, "lastStepAt", "u32", False),
    (19, "sentBytes", "u64", False),
    (20, "receivedBytes", "u64", False),
    (21, "recordCount", "u32", False),
    (37, "carried1+2", "pair", False),
    (38, "carried3+4", "pair", False),
    (22, "error", "flag", True),
    (23, "carried6", "u32", False),
    (24, "carried7", "flag", True),
    (25, "listKind", "u32", False),
    (26, "parameters", "bytes", True),
    (27, "errorText", "text", True),
    (28, "note", "text", True),
    (29, "serverTime5", "u32", False),
    (30, "serverTime6", "u32", False),
    (31, "serverTime7", "u32", False),
    (32, "secondBlock", "bytes", True),
    (33, "frameCreated", "u32", False),
    (34, "frameQueued", "u32", False),
    (35, "frameFirstResult", "u32", False),
    (36, "frameFinished", "u32", False),
]

SIZES = {"u32": 4, "f64": 8, "u64": 8, "pair": 8, "flag": 0}


class LayoutError(Exception):
    pass


def items(data):
    """The items of a tagged block: short head {tag, size} up to 240 bytes,
    long head {255, tag, 32-bit little-endian size}."""
    out = []
    p = 0
    while p < len(data):
        if data[p] == 255:
            if p + 6 > len(data):
                raise LayoutError("long head cut at %d" % p)
            tag = data[p + 1]
            (size,) = struct.unpack_from("<I", data, p + 2)
            p += 6
        else:
            if p + 2 > len(data):
                raise LayoutError("short head cut at %d" % p)
            tag, size = data[p], data[p + 1]
            if size > 240:
                raise LayoutError("short head of size %d" % size)
            p += 2
        if tag == 0:
            raise LayoutError("end item at %d" % (p - 2))
        if p + size > len(data):
            raise LayoutError("item %d runs past the end" % tag)
        out.append((tag, data[p:p + size]))
        p += size
    return out


def value(kind, data):
    if kind == "u32":
        return str(struct.unpack("<I", data)[0])
    if kind == "u64":
        return str(struct.unpack("<Q", data)[0])
    if kind == "f64":
        return repr(struct.unpack("<d", data)[0])
    if kind == "pair":
        return "%d,%d" % struct.unpack("<II", data)
    if kind == "flag":
        return "1"
    if kind == "bytes":
        return data.hex()
    return data.decode("cp1251")


def record_line(data):
    fields = []
    position = 0
    for tag, body in items(data):
        while position < len(FIELDS) and FIELDS[position][0] != tag:
            if not FIELDS[position][3]:
                raise LayoutError("item %d missing before %d" % (FIELDS[position][0], tag))
            position += 1
        if position == len(FIELDS):
            raise LayoutError("item %d out of order or unknown" % tag)
        _, name, kind, _ = FIELDS[position]
        if kind in SIZES and len(body) != SIZES[kind]:
            raise LayoutError("item %d has %d bytes" % (tag, len(body)))
        if kind in ("bytes", "text") and not body:
            raise LayoutError("empty item %d" % tag)
        fields.append("%s=%s" % (name, value(kind, body)))
        position += 1
    for tag, _, _, optional in FIELDS[position:]:
        if not optional:
            raise LayoutError("item %d missing at the end" % tag)
    return "record " + " ".join(fields)


def check(path):
    lines = []
    with zipfile.ZipFile(path) as z:
        lines.append("entries " + "|".join(z.namelist()))
        data = z.read(".data")
        readme = z.read(".readme.txt")
    stream = items(data)
    if len(stream) < 2 or [t for t, _ in stream[-2:]] != [2, 3]:
        raise LayoutError("the stream does not end with items 2 and 3")
    for tag, body in stream[:-2]:
        if tag != 1:
            raise LayoutError("item %d among the records" % tag)
        lines.append(record_line(body))
    (now,) = struct.unpack("<d", stream[-2][1]) if len(stream[-2][1]) == 8 else (None,)
    if now is None or len(stream[-1][1]) != 4:
        raise LayoutError("trailing items of the wrong size")
    lines.append("now %r" % now)
    lines.append("tick %d" % struct.unpack("<I", stream[-1][1])[0])
    text = readme.decode("cp1251")
    if not text.endswith("\r\n") or "\n" in text.replace("\r\n", "") or "\r" in text.replace("\r\n", ""):
        raise LayoutError("read-me line ends are not CR LF")
    for line in text[:-2].split("\r\n"):
        lines.append("readme " + line)
    return lines


def main(argv):
    if len(argv) != 3 or argv[1] != "check":
        sys.stderr.write(__doc__)
        return 2
    try:
        lines = check(argv[2])
    except LayoutError as e:
        print("error %s" % e)
        return 1
    sys.stdout.buffer.write(("\n".join(lines) + "\n").encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

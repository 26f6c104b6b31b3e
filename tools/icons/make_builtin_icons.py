#!/usr/bin/env python3
"""Writes src/thinclient/gui/image_list_builtin_data.cpp: the pictures of the
built-in icon table and of the five message-box icons.

The pictures are plain geometric marks drawn here, one per id: a shape by
the id's position in the table and a colour by its group of eight. Icons
with ICO data carry 16- and 32-pixel 4-bit images whose bottom-left pixel
keys the transparent colour; icons with SVG text carry the same mark as
SVG. The message-box icons are 24- and 48-pixel 32-bit images drawn with
4 x 4 supersampling.

Run from the repository root: python3 tools/icons/make_builtin_icons.py
"""
import math
import struct
import sys

IDS = ([2, 4, 7, 10, 11, 17, 19, 20, 26, 49, 54, 102, 107, 109, 110, 111, 112, 113, 115, 205, 252,
        254, 403, 667, 668, 669, 1001, 1012, 1013, 1015, 1016, 1019, 1020, 1023, 1052, 1054, 1055,
        1060, 1070, 1076, 1120, 2001, 2002, 2112, 2135, 2152, 2153, 2154, 2155, 2156, 2162, 2204,
        2210, 2422, 2452, 2479, 2501, 2507, 2515, 2516, 2606, 2610, 3004, 3204, 3211, 3253, 3254,
        3257, 3296, 3298, 3299, 3301, 3311, 3320, 3328, 3467, 3480, 3482, 3483, 3495, 3496, 3499,
        3501, 3511, 3541, 3625, 3787, 3906] + list(range(3978, 3986)) + [4100, 4200, 4201] +
       list(range(4271, 4309)) + [4311, 4312, 7112, 7114, 7115, 8001, 9032, 9043, 9044, 9059])
assert len(IDS) == 147 and IDS == sorted(IDS)

# 4-bit palette (B, G, R order is applied when written); index 0 is the
# transparent key and never drawn.
PALETTE = [(255, 0, 255), (51, 51, 51), (255, 255, 255), (214, 69, 65), (46, 134, 193),
           (39, 174, 96), (243, 156, 18), (142, 68, 173), (22, 160, 133), (127, 140, 141),
           (211, 84, 0), (41, 128, 185), (192, 57, 43), (241, 196, 15), (52, 73, 94), (26, 188, 156)]
FILLS = list(range(3, 16))


def hexcolour(i):
    r, g, b = PALETTE[i]
    return "#%02x%02x%02x" % (r, g, b)


# Shapes in a 16-unit square: inside(x, y) for a point, and SVG markup.
def circle(x, y, inset):
    return (x - 8) ** 2 + (y - 8) ** 2 <= (6.5 - inset) ** 2


def square(x, y, inset):
    return 2 + inset <= x <= 14 - inset and 2 + inset <= y <= 14 - inset


def triangle(x, y, inset):
    top, bottom = 2 + inset * 2, 14 - inset
    if not (top <= y <= bottom):
        return False
    half = (y - top) / (bottom - top) * (6 - inset)
    return abs(x - 8) <= half


def diamond(x, y, inset):
    return abs(x - 8) + abs(y - 8) <= 6.5 - inset * 1.4


def plus(x, y, inset):
    return (6 + inset <= x <= 10 - inset and 2 + inset <= y <= 14 - inset) or \
           (2 + inset <= x <= 14 - inset and 6 + inset <= y <= 10 - inset)


def bars(x, y, inset):
    if not (2 + inset <= x <= 14 - inset):
        return False
    return any(top + inset <= y <= top + 3 - inset for top in (2, 6.5, 11))


def ring(x, y, inset):
    d = math.hypot(x - 8, y - 8)
    return 3 + inset <= d <= 6.5 - inset


def arrow(x, y, inset):
    if 2 + inset <= x <= 8 and 6 + inset <= y <= 10 - inset:
        return True
    return 8 - inset <= x <= 14 - inset * 1.4 and abs(y - 8) <= (14 - x) * 0.9 - inset


SHAPES = [
    (circle, '<circle cx="8" cy="8" r="6"/>'),
    (square, '<rect x="2.5" y="2.5" width="11" height="11" rx="1"/>'),
    (triangle, '<path d="M8 2.5L13.5 13.5H2.5Z"/>'),
    (diamond, '<path d="M8 2L14 8L8 14L2 8Z"/>'),
    (plus, '<path d="M6.5 2.5h3v4h4v3h-4v4h-3v-4h-4v-3h4Z"/>'),
    (bars, '<path d="M2.5 2.5h11v2h-11ZM2.5 7h11v2h-11ZM2.5 11.5h11v2h-11Z"/>'),
    (ring, '<path fill-rule="evenodd" d="M8 2a6 6 0 1 1 0 12a6 6 0 1 1 0-12ZM8 5a3 3 0 1 0 0 6a3 3 0 1 0 0-6Z"/>'),
    (arrow, '<path d="M2.5 6.5h5.5v-4l5.5 5.5l-5.5 5.5v-4h-5.5Z"/>'),
]


def _ico_only(index):
    return index % 10 == 9 or index == 146


# Every third icon, then every seventh of the rest, until there are 50.
_SVG_ONLY = set([i for i in range(147) if i % 3 == 1 and not _ico_only(i)] +
                [i for i in range(147) if i % 3 != 1 and i % 7 == 3 and not _ico_only(i)][:6])


def formats(index):
    """(has ICO, has SVG): 82 both, 50 SVG only, 15 ICO only."""
    if _ico_only(index):
        return True, False
    if index in _SVG_ONLY:
        return False, True
    return True, True


def dib4(size, pixel):
    """A 4-bit DIB: header, palette, rows bottom-up, an empty AND mask."""
    row_bytes = (size * 4 + 31) // 32 * 4
    mask_bytes = (size + 31) // 32 * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, row_bytes * size + mask_bytes * size,
                         0, 0, 16, 0)
    table = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    rows = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray(row_bytes)
        for x in range(size):
            v = pixel(x, y)
            row[x // 2] |= v << (0 if x % 2 else 4)
        rows += row
    return header + table + bytes(rows) + bytes(mask_bytes * size)


def dib32(size, pixel):
    mask_bytes = (size + 31) // 32 * 4
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, size * size * 4 + mask_bytes * size,
                         0, 0, 0, 0)
    rows = bytearray()
    for y in range(size - 1, -1, -1):
        for x in range(size):
            r, g, b, a = pixel(x, y)
            rows += bytes((b, g, r, a))
    return header + bytes(rows) + bytes(mask_bytes * size)


def ico(images):
    """images: [(size, bits, dib)]."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bits, dib in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 16 if bits == 4 else 0, 0, 1, bits, len(dib),
                           offset)
        offset += len(dib)
    for _, _, dib in images:
        out += dib
    return out


def mark_pixel(shape, fill, size):
    unit = 16.0 / size

    def pixel(x, y):
        u, v = (x + 0.5) * unit, (y + 0.5) * unit
        if shape(u, v, unit):
            return fill
        if shape(u, v, 0):
            return 1
        return 0
    return pixel


def mark_svg(index):
    shape, markup = SHAPES[index % len(SHAPES)]
    fill = FILLS[(index // len(SHAPES)) % len(FILLS)]
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
            '<g fill="%s" stroke="%s" stroke-width="1">%s</g></svg>' % (hexcolour(fill), hexcolour(1), markup))


def mark_ico(index):
    shape, _ = SHAPES[index % len(SHAPES)]
    fill = FILLS[(index // len(SHAPES)) % len(FILLS)]
    return ico([(s, 4, dib4(s, mark_pixel(shape, fill, s))) for s in (16, 32)])


# Message-box icons: 1 information, 2 warning, 3 error, 4 question, 5 stop.
def message_pixel(kind, size):
    def coverage(test, x, y):
        n = 0
        for sy in range(4):
            for sx in range(4):
                u = (x + (sx + 0.5) / 4) / size * 48
                v = (y + (sy + 0.5) / 4) / size * 48
                n += test(u, v)
        return n / 16.0

    def disc(u, v):
        return (u - 24) ** 2 + (v - 24) ** 2 <= 21 ** 2

    def tri(u, v):
        return 4 <= v <= 44 and abs(u - 24) <= (v - 4) * 0.55

    def octagon(u, v):
        a, b = abs(u - 24), abs(v - 24)
        return a <= 21 and b <= 21 and a + b <= 30

    def exclam(u, v):
        return (abs(u - 24) <= 2.5 and 15 <= v <= 32) or (u - 24) ** 2 + (v - 38) ** 2 <= 2.8 ** 2

    def info(u, v):
        return (abs(u - 24) <= 3 and 20 <= v <= 36) or (u - 24) ** 2 + (v - 13.5) ** 2 <= 3.2 ** 2

    def cross(u, v):
        a, b = u - 24, v - 24
        return max(abs(a), abs(b)) <= 10 and (abs(a - b) <= 4.2 or abs(a + b) <= 4.2)

    def question(u, v):
        d = math.hypot(u - 24, v - 18)
        arc = 5 <= d <= 9.5 and not (v > 18 and u < 24)
        stem = abs(u - 25.5) <= 2.3 and 24 <= v <= 31
        dot = (u - 25.5) ** 2 + (v - 37) ** 2 <= 2.8 ** 2
        return arc or stem or dot

    def bar(u, v):
        return abs(u - 24) <= 11 and abs(v - 24) <= 3.5

    body, colour, sign, sign_colour = {
        1: (disc, (41, 128, 185), info, (255, 255, 255)),
        2: (tri, (241, 196, 15), exclam, (40, 40, 40)),
        3: (disc, (192, 57, 43), cross, (255, 255, 255)),
        4: (disc, (46, 134, 193), question, (255, 255, 255)),
        5: (octagon, (211, 47, 47), bar, (255, 255, 255)),
    }[kind]

    def pixel(x, y):
        a = coverage(body, x, y)
        s = coverage(lambda u, v: body(u, v) and sign(u, v), x, y)
        if a == 0:
            return (0, 0, 0, 0)
        r, g, b = (round(colour[i] * (a - s) / a + sign_colour[i] * s / a) for i in range(3))
        return (r, g, b, round(255 * a))
    return pixel


def c_bytes(data):
    lines, line = [], ""
    for i in range(0, len(data)):
        line += "%d," % data[i]
        if len(line) > 100:
            lines.append("    " + line)
            line = ""
    if line:
        lines.append("    " + line)
    return "\n".join(lines)


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    out = ["// Generated by tools/icons/make_builtin_icons.py: the pictures of the",
           "// built-in icon table and the message-box icons. Do not edit.",
           '#include "gui/image_list_builtin.h"', "", "namespace {", ""]
    records = []
    counts = {"both": 0, "svg": 0, "ico": 0}
    for index, icon_id in enumerate(IDS):
        has_ico, has_svg = formats(index)
        counts["both" if has_ico and has_svg else "svg" if has_svg else "ico"] += 1
        ico_name, svg_name = "nullptr", "nullptr"
        ico_size = svg_len = 0
        if has_ico:
            data = mark_ico(index)
            ico_name, ico_size = "kIco%d" % icon_id, len(data)
            out.append("const uint8_t %s[] = {\n%s\n};" % (ico_name, c_bytes(data)))
        if has_svg:
            text = mark_svg(index)
            svg_name, svg_len = "kSvg%d" % icon_id, len(text)
            out.append("const char %s[] = %s;" % (svg_name, c_string(text)))
        records.append("    {%d, %s, %d, %s, %d}," % (icon_id, ico_name, ico_size, svg_name, svg_len))
    assert counts == {"both": 82, "svg": 50, "ico": 15}, counts
    messages = []
    for kind in range(1, 6):
        data = ico([(s, 32, dib32(s, message_pixel(kind, s))) for s in (24, 48)])
        out.append("const uint8_t kMessageIco%d[] = {\n%s\n};" % (kind, c_bytes(data)))
        messages.append("    {%d, kMessageIco%d, %d, nullptr, 0}," % (kind, kind, len(data)))
    out += ["", "}  // namespace", "",
            "const IconDef kBuiltinIcons[kBuiltinIconCount] = {"] + records + ["};", "",
            "const IconDef kMessageBoxIcons[kMessageBoxIconCount] = {", "    {0, nullptr, 0, nullptr, 0},"] + \
        messages + ["};", ""]
    with open("src/thinclient/gui/image_list_builtin_data.cpp", "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Writes the HVIF fixtures of the icon writer tests.

Each icon is described here, encoded into the binary HVIF layout
(<name>.hvif) and, independently of the C++ code, turned into the model
that converting and parsing it must give (<name>.model, in the text form
that tests/adt/test_icon_model.h prints).

Run from this folder: python3 make_hvif.py
"""
import struct

# ------------------------------------------------------------------ values


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def float24(v):
    """Three bytes, big-endian: sign, 6-bit exponent (bias 32), 17 bits of mantissa."""
    if v == 0:
        return b"\0\0\0", 0.0
    bits = struct.unpack("<I", struct.pack("<f", v))[0]
    sign = bits >> 31
    exponent = ((bits >> 23) & 0xFF) - 127 + 32
    assert 0 <= exponent < 64, v
    mantissa = (bits & 0x7FFFFF) >> 6
    stored = sign << 23 | exponent << 17 | mantissa
    back = struct.unpack("<f", struct.pack("<I", sign << 31 | (exponent + 95) << 23 | mantissa << 6))[0]
    return bytes([stored >> 16, (stored >> 8) & 255, stored & 255]), back


def coord(v):
    """One byte for whole numbers -32..95, else two bytes in 1/102 steps."""
    if v == int(v) and -32 <= v <= 95:
        return bytes([int(v) + 32]), f32(v)
    n = round((v + 128) * 102)
    assert 0 <= n <= 0x7FFF, v
    return bytes([0x80 | n >> 8, n & 255]), f32(n / 102 - 128)


def num(v):
    s = "%.6f" % v
    return "0.000000" if s == "-0.000000" else s


def matrix_text(values):
    return "[" + " ".join(num(v) for v in values) + "]"


IDENTITY = [1, 0, 0, 1, 0, 0]

# ------------------------------------------------------------------ icons


class Icon:
    def __init__(self):
        self.data = bytearray(b"ncif")
        self.styles = []  # model lines
        self.paths = []
        self.shapes = []

    # Styles: every call takes the next index, skipped ones included.
    def begin_styles(self, count):
        self.data.append(count)
        self.style_index = 0

    def _style_line(self, text):
        self.styles.append("style s%d %s" % (self.style_index, text))
        self.style_index += 1

    def color_alpha(self, rgba):
        self.data.append(1)
        self.data += struct.pack("<I", rgba)
        self._style_line("color 0x%08X" % rgba)

    def color(self, r, g, b):
        self.data += bytes([3, r, g, b])
        self._style_line("color 0x%02X%02X%02XFF" % (r, g, b))

    def grey_alpha(self, v, a):
        self.data += bytes([4, v, a])
        self._style_line("color 0x%02X%02X%02X%02X" % (v, v, v, a))

    def grey(self, v):
        self.data += bytes([5, v])
        self._style_line("color 0x%02X%02X%02XFF" % (v, v, v))

    def unknown_style(self, type_, payload):
        self.data.append(type_)
        self.data += struct.pack("<H", len(payload)) + payload
        self.style_index += 1

    def gradient(self, type_, stops, matrix=None, alpha=True, grey=False):
        flags = (0x02 if matrix else 0) | (0 if alpha else 0x04) | (0x10 if grey else 0)
        self.data += bytes([2, type_, flags, len(stops)])
        m = IDENTITY
        if matrix:
            m = []
            for v in matrix:
                b, back = float24(v)
                self.data += b
                m.append(back)
        model = []
        for offset, c in stops:
            self.data.append(offset)
            r, g, b_, a = c >> 24, (c >> 16) & 255, (c >> 8) & 255, c & 255
            if grey:
                g = b_ = r
                self.data += bytes([r, a] if alpha else [r])
            elif alpha:
                self.data += struct.pack("<I", c)
            else:
                self.data += bytes([r, g, b_])
            if not alpha:
                a = 255
            model.append((offset, "0x%02X%02X%02X%02X@%s" % (r, g, b_, a, num(offset / 255.0))))
        model.sort(key=lambda s: s[0])  # stable: equal offsets keep their order
        self._style_line("gradient %d matrix %s stops%s" % (type_, matrix_text(m), "".join(" " + s for _, s in model)))

    # Paths: lists of points, a point being (x, y) or (x, y, inx, iny, outx, outy).
    def begin_paths(self, count):
        self.data.append(count)
        self.path_index = 0

    def _point_model(self, p):
        if p[2:] == (p[0], p[1], p[0], p[1]):
            return "[%s %s]" % (num(p[0]), num(p[1]))
        return "[" + " ".join(num(v) for v in p) + "]"

    def path_plain(self, points, closed):
        self.data += bytes([0x08 | (0x02 if closed else 0), len(points)])
        model = []
        for x, y in points:
            bx, vx = coord(x)
            by, vy = coord(y)
            self.data += bx + by
            model.append(self._point_model((vx, vy, vx, vy, vx, vy)))
        self._path_line(closed, model)

    def path_full(self, points, closed):
        self.data += bytes([0x02 if closed else 0, len(points)])
        model = []
        for p in points:
            values = []
            for v in p:
                b, back = coord(v)
                self.data += b
                values.append(back)
            model.append(self._point_model(tuple(values)))
        self._path_line(closed, model)

    def path_commands(self, commands, closed):
        """commands: ("h", x) | ("v", y) | ("l", x, y) | ("c", x, y, inx, iny, outx, outy)"""
        self.data += bytes([0x04 | (0x02 if closed else 0), len(commands)])
        kinds = {"h": 0, "v": 1, "l": 2, "c": 3}
        packed = bytearray((len(commands) + 3) // 4)
        for i, c in enumerate(commands):
            packed[i // 4] |= kinds[c[0]] << (2 * (i % 4))
        self.data += packed
        model = []
        px, py = 0.0, 0.0
        for c in commands:
            values = []
            for v in c[1:]:
                b, back = coord(v)
                self.data += b
                values.append(back)
            if c[0] == "h":
                p = (values[0], py) * 3
            elif c[0] == "v":
                p = (px, values[0]) * 3
            elif c[0] == "l":
                p = tuple(values) * 3
            else:
                p = tuple(values)
            model.append(self._point_model(p))
            px, py = p[0], p[1]
        self._path_line(closed, model)

    def _path_line(self, closed, points):
        self.paths.append(("path p%d closed %d " % (self.path_index, 1 if closed else 0) + " ".join(points)).rstrip())
        self.path_index += 1

    # Shapes.
    def begin_shapes(self, count):
        self.data.append(count)

    def unknown_shape(self, type_, payload):
        self.data.append(type_)
        self.data += struct.pack("<H", len(payload)) + payload

    def shape(self, style, paths, hinting=False, matrix=None, translation=None, lod=None, transformers=None):
        flags = ((0x02 if matrix else 0) | (0x04 if hinting else 0) | (0x08 if lod else 0) |
                 (0x10 if transformers is not None else 0) | (0x20 if translation else 0))
        self.data += bytes([10, style, len(paths)] + list(paths) + [flags])
        m = list(IDENTITY)
        if matrix:
            m = []
            for v in matrix:
                b, back = float24(v)
                self.data += b
                m.append(back)
        elif translation:
            for i, v in enumerate(translation):
                b, back = coord(v)
                self.data += b
                m[4 + i] = back
        lod_text = "%s %s" % (num(0), num(4))
        if lod:
            self.data += bytes(lod)
            lod_text = "%s %s" % (num(lod[0] / 63.75), num(lod[1] / 63.75))
        t_text = ""
        if transformers is not None:
            self.data.append(len(transformers))
            for t in transformers:
                kind = t[0]
                if kind in ("affine", "perspective"):
                    self.data.append(20 if kind == "affine" else 22)
                    values = []
                    for v in t[1:]:
                        b, back = float24(v)
                        self.data += b
                        values.append(back)
                    t_text += " %s[%s]" % (kind, " ".join(num(v) for v in values))
                elif kind == "contour":
                    _, width, join, miter = t
                    self.data += bytes([21, width, join, miter])
                    t_text += " contour[%s %d %d]" % (num(width - 128), join, miter)
                elif kind == "stroke":
                    _, width, join, cap, miter = t
                    self.data += bytes([23, width, join | cap << 4, miter])
                    t_text += " stroke[%s %d %d %d]" % (num(width - 128), join, cap, miter)
                else:  # ("unknown", type, payload)
                    self.data += bytes([t[1]]) + struct.pack("<H", len(t[2])) + t[2]
        self.shapes.append("shape s%d paths %s hinting %d matrix %s lod %s transformers%s" % (
            style, " ".join("p%d" % p for p in paths), 1 if hinting else 0, matrix_text(m), lod_text, t_text))

    def write(self, name):
        with open(name + ".hvif", "wb") as f:
            f.write(bytes(self.data))
        with open(name + ".model", "w") as f:
            for line in sorted(self.styles) + sorted(self.paths) + self.shapes:
                f.write(line + "\n")


def basic():
    i = Icon()
    i.begin_styles(4)
    i.color(255, 0, 0)
    i.color_alpha(0x20406080)
    i.grey(0x80)
    i.grey_alpha(0x40, 0xC0)
    i.begin_paths(3)
    i.path_commands([("l", 8, 8), ("h", 56), ("v", 40.5), ("c", 32, 60, 50, 60, 14, 60), ("l", 8, 40)], True)
    i.path_plain([(4, 4), (60, 4), (32, 100.25), (-20.5, 0)], False)
    i.path_full([(10, 10, 10, 10, 10, 10), (20, 10, 15, 5, 25, 15), (30.75, 30, 30.75, 30, 30.75, 30)], True)
    i.begin_shapes(4)
    i.shape(0, [0, 2], hinting=True, translation=(4, -2.5), lod=(0, 128))
    i.shape(1, [1], matrix=[0.5, 0, 0, 0.5, 16, 16.25])
    i.shape(2, [0], transformers=[("affine", 1, 0.25, -0.25, 1, 2, 3), ("contour", 126, 2, 4),
                                  ("stroke", 130, 1, 2, 3)])
    i.shape(3, [2, 1], transformers=[("perspective", 1, 0, 0.001953125, 0, 1, 0, 0, 0, 1)], lod=(64, 255))
    return i


def gradients():
    i = Icon()
    i.begin_styles(6)
    i.gradient(0, [(0, 0xFF0000FF), (255, 0x0000FF80)], matrix=[0.125, 0, 0, 0.125, 32, 32])
    i.gradient(1, [(0, 0x204060FF), (128, 0xFFFFFFFF), (255, 0x000000FF)], alpha=False)
    i.gradient(2, [(0, 0x40000080), (255, 0xC0000010)], alpha=True, grey=True)
    i.gradient(3, [(200, 0x00FF00FF), (10, 0xFF00FFFF), (200, 0x112233FF), (10, 0x445566FF)], alpha=False)
    i.gradient(4, [], matrix=[1, 0.5, -0.5, 1, -4, 8.5])
    i.gradient(5, [(77, 0x99000000)], alpha=False, grey=True)
    i.begin_paths(1)
    i.path_plain([(0, 0), (64, 0), (64, 64), (0, 64)], True)
    i.begin_shapes(6)
    for s in range(6):
        i.shape(s, [0])
    return i


def skips():
    i = Icon()
    i.begin_styles(3)
    i.color(1, 2, 3)
    i.unknown_style(9, b"\x01\x02\x03")
    i.grey(7)
    i.begin_paths(2)
    i.path_plain([(1, 1), (2, 2)], False)
    i.path_plain([], False)
    i.begin_shapes(3)
    i.unknown_shape(11, b"\xFF" * 5)
    i.shape(2, [0, 1], transformers=[("unknown", 30, b"\x00\x00"), ("stroke", 140, 3, 1, 10)])
    i.shape(0, [1], transformers=[])
    return i


if __name__ == "__main__":
    basic().write("basic")
    gradients().write("gradients")
    skips().write("skips")

#!/usr/bin/env python3
"""Writes the demo application's bitmap icons: icons/ID.ico beside this file.

Each icon is drawn here from a few shapes on a 16-unit square and rendered
with 8 x 8 supersampling at 16, 24, 32 and 48 pixels (the tree's 16-pixel
icons at pixel scales 1 and 2, and the larger classes). The ICO images are
32-bit DIBs (blue, green, red, alpha; rows bottom-up) with an empty AND
mask. The SVG icons of the folder are written by hand.

Run from anywhere: python3 tools/loopback/demo/make_demo_icons.py
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = os.path.join(HERE, "icons")
SIZES = (16, 24, 32, 48)
SAMPLES = 8


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


# Shapes: inside(x, y) in the 16-unit square.
def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry, bottom=99.0):
    return lambda x, y: y <= bottom and ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def rounded_rect(left, top, right, bottom, r):
    def inside(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return False
        dx = max(left + r - x, 0, x - (right - r))
        dy = max(top + r - y, 0, y - (bottom - r))
        return dx * dx + dy * dy <= r * r
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def grown(shape, by):
    """The shape and everything within about `by` units of it."""
    offsets = [(by * math.cos(a * math.pi / 8), by * math.sin(a * math.pi / 8)) for a in range(16)]
    return lambda x, y: shape(x, y) or any(shape(x + dx, y + dy) for dx, dy in offsets)


# An icon: layers in drawing order, each ("paint", shape, colour) or
# ("erase", shape) which makes what lies under the shape transparent.
def person(head_x, head_y, head_r, body_x, body_y, body_rx, body_ry):
    """A head over the upper half of an ellipse, cut flat at its centre."""
    return union(circle(head_x, head_y, head_r), ellipse(body_x, body_y, body_rx, body_ry, body_y))


FRONT = person(5.8, 5.6, 2.8, 5.8, 15.2, 5.0, 5.6)
BACK = person(11.2, 4.2, 2.3, 11.6, 13.2, 4.2, 5.0)

ICONS = {
    # Клиенты: two people, the nearer one dark blue, a clear gap between.
    9101: [
        ("paint", BACK, rgb("8DBBEA")),
        ("erase", grown(FRONT, 0.9)),
        ("paint", FRONT, rgb("2F6FB5")),
    ],
    # Отчёты: a bar chart on its base line.
    9102: [
        ("paint", rounded_rect(2.0, 8.0, 5.5, 14.5, 0.8), rgb("26A69A")),
        ("paint", rounded_rect(6.25, 4.0, 9.75, 14.5, 0.8), rgb("F39C12")),
        ("paint", rounded_rect(10.5, 1.0, 14.0, 14.5, 0.8), rgb("3D7CC9")),
        ("paint", rounded_rect(1.0, 14.0, 15.0, 15.0, 0.3), rgb("5B6770")),
    ],
}


def render(layers, size):
    """Rows top-down of (r, g, b, a) with straight alpha."""
    rows = []
    scale = 16.0 / size
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) * scale
                    y = (py + (sy + 0.5) / SAMPLES) * scale
                    colour = None
                    for layer in layers:
                        if layer[0] == "paint" and layer[1](x, y):
                            colour = layer[2]
                        elif layer[0] == "erase" and layer[1](x, y):
                            colour = None
                    if colour:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            if a:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / SAMPLES ** 2)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def dib(rows):
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_row = ((size + 31) // 32) * 4
    return header + pixels + bytes(mask_row * size)


def ico(layers):
    images = [dib(render(layers, size)) for size in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main():
    os.makedirs(FOLDER, exist_ok=True)
    for icon_id, layers in ICONS.items():
        path = os.path.join(FOLDER, "%d.ico" % icon_id)
        with open(path, "wb") as f:
            f.write(ico(layers))
        print("wrote", path)


if __name__ == "__main__":
    main()

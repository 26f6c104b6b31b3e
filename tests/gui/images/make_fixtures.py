#!/usr/bin/python3
"""Writes the image fixtures of the surface and ICO tests.

BMP, GIF, PNG and TIFF files come from Pillow; ICO files are put together
here byte by byte, so that every bit depth, row padding and a PNG image can
be had on purpose. In the palette and 24-bit icons the pixels that have the
bottom-left pixel's colour are also marked in the AND mask, so a reader that
honours the mask (Pillow) and one that keys by that colour agree. Run from
this folder; the output is deterministic.
"""
import io
import random
import struct

from PIL import Image

rng = random.Random(20240611)


def row_bytes(width, bits):
    return (width * bits + 31) // 32 * 4


def pack_row(values, bits, width):
    out = bytearray(row_bytes(width, bits))
    if bits == 32:
        for x, (r, g, b, a) in enumerate(values):
            out[4 * x:4 * x + 4] = bytes((b, g, r, a))
    elif bits == 24:
        for x, (r, g, b) in enumerate(values):
            out[3 * x:3 * x + 3] = bytes((b, g, r))
    else:
        per_byte = 8 // bits
        for x, v in enumerate(values):
            shift = 8 - bits * (x % per_byte + 1)
            out[x // per_byte] |= v << shift
    return bytes(out)


def dib(width, height, bits, rows, palette=None, mask=None):
    """rows: top-down lists of palette indexes, (r, g, b) or (r, g, b, a)."""
    header = struct.pack('<IiiHHIIiiII', 40, width, 2 * height, 1, bits, 0, 0, 0, 0, 0, 0)
    table = b''
    if palette is not None:
        table = b''.join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    xor = b''.join(pack_row(rows[y], bits, width) for y in reversed(range(height)))
    mask = mask or [[0] * width for _ in range(height)]
    andmask = b''.join(pack_row(mask[y], 1, width) for y in reversed(range(height)))
    return header + table + xor + andmask


def ico(entries):
    """entries: (width, height, colours, bits, image bytes)."""
    out = struct.pack('<HHH', 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    images = b''
    for (w, h, colours, bits, data) in entries:
        out += struct.pack('<BBBBHHII', w % 256, h % 256, colours, 0, 1, bits, len(data), offset + len(images))
        images += data
    return out + images


def keyed_mask(rows, key_of):
    key = key_of(rows[-1][0])
    return [[1 if key_of(v) == key else 0 for v in row] for row in rows]


def palette_icon(width, height, bits):
    colours = 1 << bits
    palette = [(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(colours)]
    # Distinct table colours, so a keyed colour is one index only.
    palette = [(r, g, (b + 17 * i) % 256) for i, (r, g, b) in enumerate(palette)]
    palette = list(dict.fromkeys(palette))
    while len(palette) < colours:
        palette.append((len(palette), 255 - len(palette) % 256, 7))
    rows = [[rng.randrange(colours) for _ in range(width)] for _ in range(height)]
    mask = None if bits == 1 else keyed_mask(rows, lambda i: palette[i])
    return dib(width, height, bits, rows, palette, mask)


def rgb_icon(width, height):
    rows = [[(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(width)]
            for _ in range(height)]
    rows[-1][0] = rows[0][1]  # the key colour appears once more, away from its corner
    return dib(width, height, 24, rows, mask=keyed_mask(rows, lambda v: v))


def argb_icon(width, height, noise=False):
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if noise:
                row.append(tuple(rng.randrange(256) for _ in range(4)))
            else:
                row.append((8 * x % 256, 8 * y % 256, 200, (x * 255) // max(1, width - 1)))
        rows.append(row)
    return dib(width, height, 32, rows)


def png_bytes(image):
    b = io.BytesIO()
    image.save(b, 'PNG')
    return b.getvalue()


def associate_alpha(name):
    """Marks a little-endian TIFF's alpha as associated (ExtraSamples 1), so
    that the TIFF library hands the noise over as it is instead of
    premultiplying it (which would make it compressible)."""
    with open(name, 'rb') as f:
        data = bytearray(f.read())
    assert data[:4] == b'II*\x00'
    ifd = struct.unpack_from('<I', data, 4)[0]
    count = struct.unpack_from('<H', data, ifd)[0]
    for i in range(count):
        entry = ifd + 2 + 12 * i
        tag, kind, n = struct.unpack_from('<HHI', data, entry)
        if tag == 338:
            assert kind == 3 and n == 1
            struct.pack_into('<H', data, entry + 8, 1)
            break
    else:
        raise ValueError('no ExtraSamples tag')
    write(name, bytes(data))


def write(name, data):
    with open(name, 'wb') as f:
        f.write(data)


def main():
    # ICO
    write('ico_multi.ico', ico([(16, 16, 0, 8, palette_icon(16, 16, 8)),
                                (32, 32, 0, 32, argb_icon(32, 32)),
                                (24, 24, 0, 24, rgb_icon(24, 24))]))
    write('ico_1bit_16.ico', ico([(16, 16, 2, 1, palette_icon(16, 16, 1))]))
    write('ico_1bit_24.ico', ico([(24, 24, 2, 1, palette_icon(24, 24, 1))]))
    write('ico_4bit_odd.ico', ico([(5, 5, 16, 4, palette_icon(5, 5, 4))]))
    write('ico_24bit_odd.ico', ico([(5, 3, 0, 24, rgb_icon(5, 3))]))
    write('ico_8bit_48.ico', ico([(48, 48, 0, 8, palette_icon(48, 48, 8))]))
    big = Image.new('RGBA', (256, 256))
    big.putdata([(x, y, (x ^ y) & 255, 255 - (x // 2)) for y in range(256) for x in range(256)])
    write('ico_png256.ico', ico([(256, 256, 0, 32, png_bytes(big)), (16, 16, 0, 32, argb_icon(16, 16))]))
    write('ico_noise.ico', ico([(32, 32, 0, 32, argb_icon(32, 32, noise=True))]))

    # BMP: 8-bit whose top-left index is used nowhere else, and 24-bit of an odd width.
    p8 = Image.new('P', (5, 4))
    p8.putpalette([v for i in range(256) for v in ((i * 37) % 256, (i * 91) % 256, (i * 13) % 256)])
    p8.putdata([9] + [rng.randrange(1, 9) for _ in range(19)])
    p8.save('bmp8.bmp')
    rgb = Image.new('RGB', (5, 3))
    rgb.putdata([(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(15)])
    rgb.save('bmp24.bmp')
    with open('bmp24.bmp', 'rb') as f:
        whole = f.read()
    write('bmp_damaged.bmp', whole[:30])

    # GIF with a transparent index, PNG with alpha.
    gif = Image.new('P', (7, 5))
    gif.putpalette([v for i in range(256) for v in ((i * 50) % 256, (i * 20) % 256, (i * 5) % 256)])
    gif.putdata([rng.randrange(6) for _ in range(35)])
    gif.save('image.gif', transparency=0)
    png = Image.new('RGBA', (6, 4))
    png.putdata([(rng.randrange(256), rng.randrange(256), rng.randrange(256), rng.randrange(256))
                 for _ in range(24)])
    png.save('image.png')

    # TIFF: plain RGB, LZW RGBA, and a noise picture whose PNG is larger
    # than its raw pixels plus 54 bytes.
    tif = Image.new('RGB', (5, 4))
    tif.putdata([(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(20)])
    tif.save('image_rgb.tif')
    tifa = Image.new('RGBA', (6, 3))
    tifa.putdata([(rng.randrange(256), rng.randrange(256), rng.randrange(256), 255) for _ in range(18)])
    tifa.save('image_lzw.tif', compression='tiff_lzw')
    noise = Image.new('RGBA', (48, 48))
    noise.putdata([tuple(rng.randrange(256) for _ in range(4)) for _ in range(48 * 48)])
    noise.save('image_noise.tif')
    associate_alpha('image_noise.tif')
    write('image_bad.tif', b'II*\x00' + bytes(rng.randrange(256) for _ in range(60)))

    # Metafile headers: a placeable WMF and an EMF record start.
    write('image.wmf', bytes((0xD7, 0xCD, 0xC6, 0x9A)) + bytes(40))
    emf = bytearray(100)
    emf[0] = 1
    emf[40:44] = b' EMF'
    write('image.emf', bytes(emf))


if __name__ == '__main__':
    main()

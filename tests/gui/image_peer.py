#!/usr/bin/python3
"""Pillow's reading of image files, for the surface tests.

Arguments: files, an ICO file optionally as "path@W" for its W-pixel-wide
image. Prints one line per file: width, height and the RGBA bytes in hex,
rows top-down, every fully transparent pixel written as 00000000.
Prints "skip" when Pillow is missing.
"""
import sys

try:
    from PIL import Image
except ImportError:
    print('skip')
    sys.exit(0)


def main():
    for arg in sys.argv[1:]:
        path, _, width = arg.partition('@')
        image = Image.open(path)
        if width:
            wanted = int(width)
            image.size = next(s for s in image.info['sizes'] if s[0] == wanted)
        rgba = image.convert('RGBA')
        out = bytearray()
        for (r, g, b, a) in rgba.getdata():
            out += bytes((r, g, b, a)) if a else bytes(4)
        print(rgba.width, rgba.height, out.hex())


if __name__ == '__main__':
    main()

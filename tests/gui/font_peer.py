"""FreeType's own answers for a font at a nominal size, through
python3-freetype: the face's vertical scale, unhinted glyph advances and
kerning of glyph pairs.

usage: font_peer.py FILE WIDTH HEIGHT LOADFLAGS ITEM...
  WIDTH, HEIGHT  the nominal size in 26.6 units (72 dpi both ways)
  ITEM           a:CODE (advance of a character) or k:CODE,CODE (kerning)
Prints "y_scale N", then one line per item: "a CODE ADVANCE16.16" or
"k CODE CODE DX DY" (26.6).
"""
import sys

import freetype


def main():
    path, width, height, flags = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    face = freetype.Face(path)
    face.set_char_size(width, height, 72, 72)
    print("y_scale", face.size.y_scale)
    for item in sys.argv[5:]:
        kind, _, args = item.partition(":")
        if kind == "a":
            code = int(args)
            face.load_char(code, flags)
            print("a", code, face.glyph.linearHoriAdvance)
        elif kind == "k":
            left, right = (int(v) for v in args.split(","))
            # get_kerning takes character codes and maps them itself.
            delta = face.get_kerning(left, right, freetype.FT_KERNING_DEFAULT)
            print("k", left, right, delta.x, delta.y)


main()

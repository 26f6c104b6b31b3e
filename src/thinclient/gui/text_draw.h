// Text in a box and the small fixed glyphs that grids, trees, tab buttons,
// menus and the rich-text renderer share. Everything draws through the
// toolkit's current driver (colour, font, lines, clip) and the active
// painter (gradients and vertex batches). UI thread only.
#pragma once

namespace gui {

// Alignment and behaviour flags of drawText.
enum TextDrawFlags : int {
    TextAlignTop = 0x01,
    TextAlignBottom = 0x02,  // neither top nor bottom: centred vertically
    TextAlignLeft = 0x04,
    TextAlignRight = 0x08,  // neither left nor right: centred horizontally
    TextSkipClipped = 0x10,  // nothing when the clip rectangle is wholly clipped away
    TextClip = 0x40,         // clip to the clip rectangle while drawing
    TextWrap = 0x80,         // word wrap at the box width
};

// Draws a possibly multi-line UTF-8 text into the box (x, y, w, h) in the
// driver's current font and colour. With ellipsis a line too wide for the
// box ends in "…"; a box narrower than "…" shows nothing. The clip
// rectangle serves the flags TextSkipClipped and TextClip.
void drawText(const char* text, int x, int y, int w, int h, int flags, bool ellipsis, int clipX, int clipY,
              int clipW, int clipH);
// The same with the box as the clip rectangle.
inline void drawText(const char* text, int x, int y, int w, int h, int flags, bool ellipsis = false) {
    drawText(text, x, y, w, h, flags, ellipsis, x, y, w, h);
}

// Glyphs; (x, y) is the top-left of their cell or box, logical pixels.

// A two-pixel check mark in a 16 x 16 cell, in the current colour.
void drawCheckMark(int x, int y);
// A downward chevron in a 16 x 16 cell, in the current colour.
void drawDownChevron(int x, int y);
// A right-pointing chevron centred in the box, in the current colour.
void drawRightChevron(int x, int y, int w, int h);
// The active painter's outline of the gradient area of the rectangle.
void gradientFrame(int x, int y, int w, int h);
// A vertical gradient that starts at colour and darkens downwards.
void gradientFill(unsigned colour, int x, int y, int w, int h);
// The gradient from a light blue-grey.
void lightGradientFill(int x, int y, int w, int h);
// The row indicator's asterisk near the right edge of the box.
void drawAsteriskMark(int x, int y, int w, int h);
// The row indicator's I-beam near the right edge of the box.
void drawIBeamMark(int x, int y, int w, int h);

}  // namespace gui

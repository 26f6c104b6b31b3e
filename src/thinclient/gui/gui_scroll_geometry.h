// Where the parts of the two scroll bars lie: strips, arrow buttons, thumb
// and the track on either side of the thumb, computed from the bar metrics
// and the scroll state alone. Drawing and hit tests use the same numbers,
// so what the user sees is what the mouse hits.
#pragma once

#include <cstdint>

namespace gui {

// A rectangle x, y, w, h in window coordinates.
struct ScrollRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    bool operator==(const ScrollRect&) const = default;
};

// The numbers of a scroll-bar style that the geometry needs, resolved for
// one widget's display override.
struct ScrollBarMetrics {
    // Full bar thickness (b): the style's width, at most 8 for thin bars.
    int thickness = 18;
    // Thickness of a bar drawn thin: min(style width, 8).
    int thinThickness = 8;
    // Both bars are always drawn at full size.
    bool alwaysVisible = false;
    bool showButtons = true;
    // The style's button width (B): above 0 a square button of that size
    // centred in its end cell; 0 or less a button fitted to the bar.
    int buttonWidth = 0;
    int horizontalButtonInset = 2;
    int verticalButtonInset = 2;
    int horizontalSliderInset = 2;
    int verticalSliderInset = 2;
    int sliderGap = 2;
    int triangleWidth = 8;
    int wheelLines = 1;
    // Second arrow look of the arrow painter.
    bool arrowKind1 = true;
};

// Scroll state of one direction, in the owner's units.
struct ScrollAxis {
    int pos = 0;
    int page = 0;
    int total = 0;

    // The bar applies: there is content and a page, and either it does not
    // fit or it is scrolled (so the user can scroll back).
    bool applies() const { return total != 0 && page != 0 && (pos != 0 || page < total); }
    int maxPos() const { return total - page; }
};

// The parts of one bar. The first button is the left (up) one, the second
// the right (down) one; buttons are empty when not shown.
struct ScrollBarParts {
    ScrollRect strip;
    ScrollRect firstButton;
    ScrollRect secondButton;
    ScrollRect thumb;
    // Track between the first button and the thumb, and between the thumb
    // and the second button.
    ScrollRect pageBack;
    ScrollRect pageForward;
};

// The strips over the client rectangle: the horizontal one along the bottom
// runs under the corner; the vertical one along the right stops above it
// when the horizontal bar applies.
ScrollRect horzScrollStrip(const ScrollRect& client, int thickness);
ScrollRect vertScrollStrip(const ScrollRect& client, int thickness, bool horzApplies);

// Edge length of an arrow button for a bar thickness, the style's button
// width and the button inset.
int scrollButtonSize(int thickness, int buttonWidth, int inset);

// Buttons, thumb and track of a bar on its strip. vertical picks the
// vertical bar's button inset and axis.
ScrollBarParts scrollBarParts(const ScrollRect& strip, bool vertical, const ScrollBarMetrics& metrics,
                              const ScrollAxis& axis);

// The thumb moved across the bar by inset toward its middle, at least 4
// pixels thick (the drawn slider).
ScrollRect insetScrollThumb(const ScrollRect& thumb, bool vertical, int inset);

// The track length a thumb drag maps over: the client extent less the two
// end cells, less one more cell when the other bar applies (the corner).
int thumbDragTrackLength(int clientExtent, int thickness, bool otherApplies);

// The position a thumb drag reaches: start + moved * total / track, clamped
// to [0, total - page]. A track of no length leaves the start position.
int thumbDragPosition(int startPos, int moved, const ScrollAxis& axis, int track);

}  // namespace gui

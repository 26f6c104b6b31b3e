// The styled frame painter: a filled and outlined rectangle whose corners
// may be rounded, with sides or corners left out, drawn through the current
// painter; and the dotted focus rectangle.
//
// Colours are toolkit colours; gui::Colors::clNone leaves a fill or an
// edge out. UI thread only.
#pragma once

#include <SDL2/SDL_rect.h>

#include <cstdint>

namespace gui {

// The corner radii of a frame: horizontal frames give the first radius to
// the two left corners and the second to the two right ones; vertical
// frames the first to the two top corners and the second to the bottom.
struct BorderRadius {
    bool verticalOrientation = false;
    int32_t leftSideRadius = 0;   // at least 0
    int32_t rightSideRadius = 0;  // at least 0
};

// Which rounded corners are drawn.
enum class DrawCorners : uint8_t {
    Left = 0,   // top-left and bottom-left
    Right = 1,  // top-right and bottom-right
    None = 2,
    All = 3,
};

// Which sides of the outline are drawn.
enum class DrawEdges : uint8_t {
    NoBottom = 0,
    NoTop = 1,
    NoLeft = 2,
    All = 3,
};

// Corner bits, for the pieces that draw a chosen set of corners.
enum CornerMask : uint8_t {
    kCornerTopLeft = 1,
    kCornerTopRight = 2,
    kCornerBottomLeft = 4,
    kCornerBottomRight = 8,
    kCornersAll = 15,
};
uint8_t cornerMaskOf(DrawCorners corners);

// The frame: fill in color and outline in edgeColor at alpha. Radii larger
// than half the smaller side are cut to it unless unclampedRadius; a
// rounded frame whose smaller side is below 2 draws nothing.
void drawStyledFrame(const SDL_Rect& rect, const BorderRadius& radius, uint32_t color, uint32_t edgeColor,
                     DrawCorners corners = DrawCorners::All, DrawEdges edges = DrawEdges::All,
                     uint8_t alpha = 255, bool unclampedRadius = false);

// The pieces of a rounded frame, for styles that combine them themselves
// (the window's caption and body). The radius must suit the orientation.
void drawFrameSidesAndFills(const SDL_Rect& rect, const BorderRadius& radius, uint32_t color,
                            uint32_t edgeColor, DrawEdges edges, uint8_t alpha, bool unclampedRadius);
void drawFrameCorners(const SDL_Rect& rect, const BorderRadius& radius, uint32_t color, uint32_t edgeColor,
                      uint8_t cornerMask, uint8_t alpha, bool unclampedRadius);
// One quarter-circle corner of radius r in its 2r square at (x, y):
// quadrant 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right. Radii
// up to 128 come from the cached corner images, larger ones are painter
// sectors and arcs.
void drawFrameCorner(int x, int y, int r, int quadrant, uint32_t color, uint32_t edgeColor, uint8_t alpha);

// Every second pixel of the rectangle's border walked as one path from
// (x, y), in one painter call; nothing for an unset colour.
void drawDottedRect(int x, int y, int w, int h, uint32_t color);

}  // namespace gui

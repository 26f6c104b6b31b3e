// Small marks drawn many times per frame (chevrons, close glyphs, arrows,
// check boxes, radio buttons, the circular arrow button, rounded corner
// pieces and the server's connection picture), each rendered once per set
// of parameters and pixel scale by an off-screen painter into a cached
// image and drawn from that image afterwards: a texture on the GL painter,
// a blit on the others. Items live until exit; a new scale or new colours
// make new items beside the old ones. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_list.h"
#include "gui/gui_cached_image.h"

namespace gui {

// One cached mark: its image at the mark's device size.
class CachedDrawItem : public adt::ListItem {
public:
    CachedDrawItem(int width, int height) : image(width, height) {}
    ~CachedDrawItem() override = default;
    CachedImage image;
};

// A cached mark with its key: the parameter values and the pixel scale it
// was made at.
class CachedDrawItemEx : public CachedDrawItem {
public:
    CachedDrawItemEx(int width, int height, const adt::Array<int>& parameters, int pixelScale)
        : CachedDrawItem(width, height), parameters(parameters), pixelScale(pixelScale) {}
    adt::Array<int> parameters;
    int pixelScale;
};

// Every cached mark, in the order they were made.
const adt::LinkedList<CachedDrawItem>& cachedDrawItems();
// The first item made at the current pixel scale with exactly these
// parameter values, or -1.
int findCachedDrawItem(const adt::Array<CachedDrawItemEx*>& items, const adt::Array<int>& parameters);

// Directions of the circular arrow.
enum class Direction : int { Up = 0, Down = 1, Left = 2, Right = 3 };
// The smallest circular arrow drawn.
inline constexpr int MinArrowSize = 16;

// Corners of the corner pieces.
enum Corner : int { CornerTopLeft = 0, CornerTopRight = 1, CornerBottomLeft = 2, CornerBottomRight = 3 };
struct ArcAngles {
    double start;
    double sweep;
};
// The quarter of the circle that rounds a corner; an unknown corner is a
// caller error.
ArcAngles arcAnglesForCorner(int corner);

// Arrow directions of drawArrowMark: pointing left, right, up, down, and
// down under a bar.
enum ArrowMarkDirection : int { ArrowLeft = 1, ArrowRight = 2, ArrowUp = 3, ArrowDown = 4, ArrowDownBar = 5 };

// The entry points take the logical top-left corner of the mark (the box
// for drawArrowMark). Colours are toolkit colours; 0xFFFFFF1F is "none"
// where a kind allows it. The driver's colour is left as it was.

// 11 x 11: pointing right, or down when expanded.
void drawExpandChevron(int x, int y, bool expanded, unsigned colour);
// The picture the server sent while connecting, size x size; nothing when
// none was sent.
void drawConnectionPicture(int x, int y, int size);
// 16 x 16: state 0 a plain cross, 1 hovered, 2 pressed (a cross on a red disc).
void drawCloseGlyph(int x, int y, int state);
// A triangle (or with open a chevron) of a size class, centred in the box;
// nothing for another direction, an empty box or a size below 3.
void drawArrowMark(int x, int y, int boxWidth, int boxHeight, int direction, int size, bool enabled,
                   unsigned colour, bool open);
// size x size; state 1 ticked, 2 indeterminate; radius 0 square corners.
void drawCheckBoxIcon(int x, int y, int size, int state, bool enabled, unsigned background, unsigned tickColour,
                      unsigned squareColour, unsigned borderColour, int radius);
// size x size.
void drawRadioIcon(int x, int y, int size, bool on, bool enabled, unsigned background, unsigned dotColour,
                   unsigned borderColour);
// 24 x 24: a white arrow to the right on a disc.
void drawRoundArrowButton(int x, int y, unsigned circleColour);
// (size + 1) squared: the quarter pie of the corner.
void drawCornerPie(int x, int y, int size, int corner, unsigned fillColour, unsigned outlineColour, int alpha);
// (size + 1) squared: the outside of the rounded corner.
void drawCornerMask(int x, int y, int size, int corner, unsigned fillColour, unsigned outlineColour);

// Where the connection picture's bytes come from: the server connection
// installs it. Sets data and size (size 0 when no picture was sent).
inline void (*connectionPictureSource)(const uint8_t** data, size_t* size) = nullptr;

}  // namespace gui

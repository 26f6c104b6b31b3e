// The drawing of each cached mark into its off-screen painter, from the
// parameter values its entry point stored (in the entry point's order).
// Painters are made at logical origin (0, 0) with the mark's size and
// cleared. Used by the mark cache only.
#pragma once

#include "adt/adt_array.h"
#include "gui/cached_draw.h"

namespace paint {
class OffScreen;
}

namespace gui {

// The colour as a mark with an enabled flag draws it.
unsigned markColour(unsigned colour, bool enabled);

void renderExpandChevron(paint::OffScreen& painter, const adt::Array<int>& parameters);
void renderCloseGlyph(paint::OffScreen& painter, const adt::Array<int>& parameters);
// The mark's width and height for direction and size (step 2 of the arrow).
void arrowMarkSize(int direction, int size, int& width, int& height);
void renderArrowMark(paint::OffScreen& painter, const adt::Array<int>& parameters);
void renderCheckBoxIcon(paint::OffScreen& painter, const adt::Array<int>& parameters);
void renderRadioIcon(paint::OffScreen& painter, const adt::Array<int>& parameters);
// The circular arrow of size in the two colours, each possibly none.
void drawRoundArrow(int size, Direction direction, unsigned arrowColour, unsigned circleColour,
                    paint::OffScreen& painter);
void renderRoundArrowButton(paint::OffScreen& painter, const adt::Array<int>& parameters);
// mask: the outside of the rounded corner; else the quarter pie.
void renderCorner(paint::OffScreen& painter, const adt::Array<int>& parameters, bool mask);

}  // namespace gui

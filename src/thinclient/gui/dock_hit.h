// Which side of a host lies under a dragged dock window: bands of 64 pixels
// along the docks' outer edges and along the edges of the free area are
// hot, and the side a drag started on stays the answer while the mouse
// remains near its start. Form tabs and the other tab windows that embed a
// form answer their hosts' hitTest with it.
#pragma once

#include <cstdint>

namespace gui {

class Dock;
struct DockDragRecord;

// The side under the drag: 2 top, 4 bottom, 8 left, 16 right or 1 float.
// Docks may be null; a hidden dock counts as absent. Everything is in the
// toolkit's window coordinates.
uint8_t computeDockHit(const DockDragRecord& drag, int hostX, int hostY, int hostW, int hostH, Dock* topDock,
                       Dock* rightDock, Dock* leftDock, Dock* bottomDock);

}  // namespace gui

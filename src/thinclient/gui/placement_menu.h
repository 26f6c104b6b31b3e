// The placement menu behind a window's placement caption button: it lists
// the sides the window offers (dockSides) with a check on the current one
// and hands the chosen side to the window's dockTo. UI thread only.
#pragma once

#include "gui/menu_item.h"

namespace gui {

class PopupMenu;
class Window;

// Makes every window's placement button open its placement menu; the main
// window calls it once at start-up.
void installPlacementMenu();
// Rebuilds the shared item list for the window and opens the window's menu
// (created on the first press, deleted with the window) at its placement
// button.
void showPlacementMenu(Window& window);
// The window's placement menu, or null before the first press.
PopupMenu* placementMenuOf(Window& window);
// The item list all windows share: up to five sides and the terminator.
MenuItem* placementMenuItems();

}  // namespace gui

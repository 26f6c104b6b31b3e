// The application menu's "Интеграция с системой": the submenu whose two
// entries put the client's shortcut on the desktop or into the desktop's
// applications menu. When the shortcut exists the user chooses between a
// new one beside it and overwriting it; the outcome is reported in a
// message box.
//
// UI thread only.
#pragma once

#include "gui/menu_item.h"

namespace app {

// Where a shortcut goes.
enum class ShortcutPlace { Desktop, ApplicationsMenu };

// The submenu: two entries and the terminator, built once.
gui::MenuItem* systemIntegrationMenu();

// The entries' commands: asks first when the shortcut exists, otherwise
// creates it at once.
void addAppShortcut(ShortcutPlace place);

}  // namespace app

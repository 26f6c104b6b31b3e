// The one place where the program installs what its libraries ask of the
// layers above them: the hooks, hosts and sources that a lower library
// calls through. orvo-re calls it once at start-up, before the toolkit
// starts; tests that want the program's own windows, icons and menus call
// the same function rather than installing a copy of their own.
//
// UI thread only.
#pragma once

namespace app {

// Installs every hook whose upper side is built; a second call changes
// nothing.
void installProgramHooks();

}  // namespace app

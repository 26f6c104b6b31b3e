// The one place where the program installs what its libraries ask of the
// layers above them: the hooks, hosts and sources that a lower library
// calls through. orvo-re calls it once at start-up, before the toolkit
// starts; tests that want the program's own windows, icons and menus call
// the same function rather than installing a copy of their own.
//
// UI thread only.
#pragma once

namespace app {

// Installs every hook whose upper side is built, the command line's
// among them; a second call changes nothing. It reads the start-up
// settings, so it comes after the command line is parsed.
void installProgramHooks();
// The hooks that options ending the program at once use; they are
// installed before the command line is parsed.
void installCommandLineHooks();
// The part of the start-up that decides how the widgets look: the
// painter and image caches, the image list's pictures on buttons, tabs and
// cursors, the tooltip window and the theme's styles. Tests that draw
// system windows call it to show what the program shows; it can be called
// again after a test took a hook back.
void installProgramLook();

}  // namespace app

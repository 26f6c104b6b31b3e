// Hands the widget styles to the toolkit's own widgets, which sit below
// this library: the toolkit input takes its paddings and colours from the
// current edit style.
#pragma once

namespace gui {

// Installs the toolkit looks built from the current styles now and again
// after every theme change. Safe to call more than once.
void installToolkitStyles();
// The toolkit's own default looks again (tests).
void uninstallToolkitStyles();

}  // namespace gui

// While a wait window exists, the report of fonts a font export could not
// find goes to the current task of the newest one, as lines of its log.
// The wait windows tell it when they come and go. UI thread only.
#pragma once

namespace gui {

class WaitWindow;

// A wait window was made; its task stack now takes the report's lines.
void waitWindowLinesOpened(WaitWindow& window);
// A wait window goes; with the last one the report has nowhere to go.
void waitWindowLinesClosed(WaitWindow& window);

}  // namespace gui

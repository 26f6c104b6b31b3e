// The program's window icon: the start screen's logo, rendered at the size
// the window asks for. The desktop shows it in the task bar and the title
// bar; the holiday icons replace it for a while and come back to it.
#pragma once

struct SDL_Surface;

namespace app {

// The icon at pixels square, the caller owning it; null when the picture
// cannot be decoded or pixels is not positive. The console edition has the
// same picture.
SDL_Surface* programWindowIcon(bool consoleEdition, int pixels);

}  // namespace app

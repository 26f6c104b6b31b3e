// The system clipboard as the clipboard routines see it: formats are named
// by their MIME type or X11 target name and carried as ids, data is placed
// and read per format. Which clipboard that is gets decided on first use:
// the X11 CLIPBOARD selection when an X server answers, otherwise the
// toolkit's text clipboard (text only) when the toolkit has installed it,
// otherwise none. Tests install a clipboard of their own.
//
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"

namespace platform {
class X11Selection;
}

namespace core {

class SystemClipboard {
public:
    virtual ~SystemClipboard() = default;

    // The outermost ClipboardLock opens and closes the clipboard; open
    // answers whether it can be used now.
    virtual bool open() = 0;
    virtual void close() {}
    // The id of a format name on this clipboard; 0 when it does not carry
    // the format.
    virtual uint32_t registerName(const char* name) = 0;
    // The program becomes the clipboard's owner with nothing on it.
    virtual bool empty() = 0;
    // Places bytes under a format (replacing what this owner placed there).
    virtual bool put(uint32_t id, const void* data, uint32_t size) = 0;
    // The clipboard's current owner offers the format.
    virtual bool offers(uint32_t id) = 0;
    // The owner's bytes of the format; false when it could not be had.
    virtual bool get(uint32_t id, adt::MemoryBuffer& out) = 0;
    // Bumped whenever the clipboard behind the interface changes, so that
    // registered ids are made again.
    uint32_t generation = 0;
};

// The clipboard in use (chosen on first call); null when there is none.
SystemClipboard* systemClipboard();
// Tests: installs a clipboard (null goes back to choosing on next use).
void setSystemClipboard(SystemClipboard* clipboard);

// What the toolkit offers when there is no X server: plain text through its
// own clipboard calls. Installed by the toolkit at start-up; the text is
// UTF-8.
struct TextClipboardHooks {
    bool (*setText)(const char* text) = nullptr;
    // The clipboard's text; empty when there is none.
    adt::LongString (*getText)() = nullptr;
    bool (*hasText)() = nullptr;
};
void setTextClipboardHooks(const TextClipboardHooks& hooks);
const TextClipboardHooks& textClipboardHooks();

// The X11 selection behind the clipboard when that is the one in use (for
// the main loop's wait and for tests); null otherwise.
platform::X11Selection* x11ClipboardSelection();
// Opens the X11 clipboard on a given display when it is not open yet
// (tests and programs that pick the display themselves); false without an
// X server there.
bool openX11Clipboard(const char* displayName);

}  // namespace core

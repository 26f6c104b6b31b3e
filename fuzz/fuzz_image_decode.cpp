// Pictures from the server, documents and files decoded into surfaces:
// every kind the detector knows (BMP, ICO, GIF, JPEG, PNG, TIFF, metafiles,
// SVG and what SDL2_image finds by itself), keyed or not, then scaled.
#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>

#include "gui/gui_surface.h"

// SDL2_image's SVG reader (2.6.3) keeps a few bytes of a document it gives
// up on; that is the library's, not a fault of the decoder under test. The
// libraries have no frame pointers, so allocations are traced the slow way
// for the suppression to see the reader's frame.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:IMG_LoadSizedSVG_RW\n";
}
// A damaged header can make SDL's readers ask for tens of gigabytes; the
// program then gets null ("Out of memory") and shows no picture, which is
// what the fuzzer is to see too rather than an allocator abort.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0:allocator_may_return_null=1";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    adt::MemoryBuffer bytes;
    bytes.Assign(data, uint32_t(size));
    gui::Surface surface;
    surface.loadFromMemory(bytes, size % 2 == 1);
    if (!surface.isEmpty() && surface.width() <= 4096 && surface.height() <= 4096) surface.scale(7, 5);
    return 0;
}

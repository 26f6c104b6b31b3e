// Outside pictures in the scrollable image view: the bytes decoded by the
// view, zoomed by the steps the first input byte gives, a selection from
// the next four bytes as margins, cropped, and the selection and the crop
// encoded as PNG.
#include <cstddef>
#include <cstdint>

#include "adt/adt_exception.h"
#include "gui/image_view.h"

// A damaged header can make SDL's readers ask for huge surfaces; the view
// then shows no picture, which is what the fuzzer is to see too. SDL2_image's
// SVG reader (2.6.3) keeps a few bytes of a document it gives up on; the
// slow unwind lets the suppression see its frame.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0:allocator_may_return_null=1";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:IMG_LoadSizedSVG_RW\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5 || size > (1u << 20)) return 0;
    adt::MemoryBuffer bytes;
    bytes.Assign(data + 5, uint32_t(size - 5));
    gui::ScrollableImage view(bytes);
    view.resize(0, 0, 320, 240);
    view.layout();
    // Large pictures only cost time; the operations do not depend on size.
    if (view.host()->imageWidth() > 1024 || view.host()->imageHeight() > 1024) return 0;
    const int steps = data[0] % 24;
    for (int i = 0; i < steps; ++i) (data[0] & 0x80) ? view.zoomOut() : view.zoomIn();
    view.setSelectionMargins({data[1] / 512.0, data[2] / 512.0, data[3] / 512.0, data[4] / 512.0});
    try {
        if (view.selectionShown()) (void)view.selectedImagePng();
        view.cropToSelection();
        if (view.host()->sourceSurface()) (void)view.selectedImagePng();
    } catch (const adt::Exception&) {
        // The encoder refused: reported, nothing shown.
    }
    view.zoomToFit(100, 80);
    view.restoreImage();
    return 0;
}

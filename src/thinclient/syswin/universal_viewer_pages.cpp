// The viewer's image page.
#include "syswin/universal_viewer_pages.h"

#include "gui/image_view_surface.h"

namespace gui {

DBScrollableImage::DBScrollableImage(const adt::MemoryBuffer& bytes, const UniversalViewerSource& source)
    : ScrollableImage(bytes),
      _key(bytes),
      _sample(source.sample),
      _recordKey(source.recordKey),
      _fieldIndex(source.fieldIndex) {}

adt::MemoryBuffer DBScrollableImage::currentImageBytes() const {
    // The crop exists only as pixels; the uncropped image keeps its file.
    if (selectionState() & kImageCropped) return surface::encodePng(host()->sourceSurface());
    return host()->data();
}

void DBScrollableImage::showStoredImage(const adt::MemoryBuffer& bytes) {
    replaceImage(bytes);
}

}  // namespace gui

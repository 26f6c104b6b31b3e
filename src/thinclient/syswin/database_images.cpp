// Storing and reloading the images of record blob fields.
#include "syswin/database_images.h"

namespace database {

bool DatabaseImages::step() {
    while (_cursor < int(_pages.count())) {
        if (!processPage(*_pages[size_t(_cursor)])) return false;
        ++_cursor;
    }
    return true;
}

void DatabaseImages::forgetPage(ImagePage* page) {
    for (int i = int(_pages.count()) - 1; i >= 0; --i) {
        if (_pages[size_t(i)] != page) continue;
        _pages.deleteAt(size_t(i));
        if (i < _cursor) --_cursor;
    }
}

bool DatabaseImages::processPage(ImagePage& page) {
    ImageSample* sample = page.imageSample();
    // A page without a record has nothing to store or reload.
    if (!sample) return true;
    const int error = sample->errorCode();
    if (!sample->isLoaded() || !sample->isReady() || (error != 0 && error != 3)) return false;
    if (_store) {
        sample->writeBlob(page.recordKey(), page.fieldIndex(), page.currentImageBytes());
        return true;
    }
    adt::MemoryBuffer bytes;
    adt::LongString message, detail;
    switch (sample->readBlob(page.recordKey(), page.fieldIndex(), bytes, message, detail)) {
        case ImageSample::BlobRead::kFetching:
            return false;
        case ImageSample::BlobRead::kFailed:
            // The page keeps its old picture.
            core::deferErrorWithDetails(message, detail);
            return true;
        case ImageSample::BlobRead::kNoRecord:
            return true;
        case ImageSample::BlobRead::kReady:
            page.showStoredImage(bytes);
            return true;
    }
    return true;
}

}  // namespace database

// Images kept in blob fields of records: what the viewer's image pages need
// of the data sample that holds their record, and the async task that
// writes a page's image into its record or reads it back from there.
//
// The data model comes later; its data sample implements ImageSample. The
// task is stepped by its owner's async task (the global async task list)
// until every page is done. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "core/core_tasks.h"

namespace database {

// The data sample that holds an image's record, as the image pages see it.
class ImageSample {
public:
    // What reading a blob field answered.
    enum class BlobRead : int {
        kReady = 0,     // the bytes are there
        kFetching = 1,  // the blob still comes from the server: ask again
        kFailed = 2,    // error (and detail) tell why
        kNoRecord = 3,  // no record has the key
    };

    virtual ~ImageSample() = default;
    // The sample's loaded state, its ready state and its error code (0 and
    // 3 let images through).
    virtual bool isLoaded() = 0;
    virtual bool isReady() = 0;
    virtual int errorCode() = 0;
    // The data model's change-permission query.
    virtual bool canChange() = 0;
    // Writes bytes into the blob field of the record with the key; false
    // when no record has it.
    virtual bool writeBlob(int64_t recordKey, int fieldIndex, const adt::MemoryBuffer& bytes) = 0;
    virtual BlobRead readBlob(int64_t recordKey, int fieldIndex, adt::MemoryBuffer& bytes, adt::LongString& error,
                              adt::LongString& detail) = 0;
};

// An image page whose picture lives in a record.
class ImagePage {
public:
    virtual ~ImagePage() = default;
    virtual ImageSample* imageSample() const = 0;
    virtual int64_t recordKey() const = 0;
    virtual int fieldIndex() const = 0;
    // The image as it is now (cropped or not), as file bytes.
    virtual adt::MemoryBuffer currentImageBytes() const = 0;
    // Shows bytes read from the record: the crop dropped, the scale reset,
    // the crop flags cleared, the page's change handler run.
    virtual void showStoredImage(const adt::MemoryBuffer& bytes) = 0;
};

// Writes pages' images into their records (store) or reads them back.
class DatabaseImages : public core::AsyncTask {
public:
    DatabaseImages(const adt::Array<ImagePage*>& pages, bool store) : _pages(pages), _store(store) {}

    // Works through the pages from the cursor; false while a sample or a
    // blob is not there yet (asked again later), true once all are done.
    bool step() override;
    // The page is going: it is left out (the cursor stays on what follows).
    void forgetPage(ImagePage* page);

    bool store() const { return _store; }
    int cursor() const { return _cursor; }
    const adt::Array<ImagePage*>& pages() const { return _pages; }

private:
    // false: the page must be asked again later.
    bool processPage(ImagePage& page);

    adt::Array<ImagePage*> _pages;
    int _cursor = 0;
    bool _store = false;
};

}  // namespace database

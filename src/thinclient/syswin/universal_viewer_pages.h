// The pages of the universal viewer: the interface every page offers, the
// image page over a record's blob field, and what the viewer needs of the
// PDF page and of printing, which their own widgets provide once they are
// installed (until then there is no PDF page and no print). UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "gui/image_view.h"
#include "syswin/database_images.h"

class Fl_Group;

namespace gui {

class UniversalViewerOwner;

// A page of the viewer: its key is the bytes it was made from.
class UniversalViewerTab {
public:
    virtual ~UniversalViewerTab() = default;
    virtual const adt::MemoryBuffer& key() const = 0;
    // The tab as the widget of its page: the same object, so the viewer
    // finds the tab of a page.
    virtual Fl_Group* pageWidget() = 0;
};

// Kinds of page openTab makes.
enum UniversalViewerKind : int {
    kViewerImage = 0,
    kViewerPdf = 1,
};

// Where an item to view comes from: the tab caption and, for images, the
// record whose blob field holds it.
struct UniversalViewerSource {
    adt::LongString caption;
    database::ImageSample* sample = nullptr;
    int64_t recordKey = 0;
    int fieldIndex = 0;
};

// An image page (kind 0): the image in a scrollable view that remembers
// the record and blob field it came from.
class DBScrollableImage : public ScrollableImage, public UniversalViewerTab, public database::ImagePage {
public:
    // Image flags.
    static constexpr uint8_t kHasSelection = 0x01;
    static constexpr uint8_t kCropped = 0x02;

    DBScrollableImage(const adt::MemoryBuffer& bytes, const UniversalViewerSource& source);

    uint8_t imageFlags() const { return selectionState() & (kHasSelection | kCropped); }

    // UniversalViewerTab
    const adt::MemoryBuffer& key() const override { return _key; }
    Fl_Group* pageWidget() override { return this; }

    // database::ImagePage
    database::ImageSample* imageSample() const override { return _sample; }
    int64_t recordKey() const override { return _recordKey; }
    int fieldIndex() const override { return _fieldIndex; }
    adt::MemoryBuffer currentImageBytes() const override;
    void showStoredImage(const adt::MemoryBuffer& bytes) override;

private:
    adt::MemoryBuffer _key;
    database::ImageSample* _sample = nullptr;
    int64_t _recordKey = 0;
    int _fieldIndex = 0;
};

// What the viewer needs of the PDF viewer widget (kind 1).
class PdfPage : public UniversalViewerTab {
public:
    virtual void zoomIn() = 0;
    virtual void zoomOut() = 0;
    virtual const adt::MemoryBuffer& documentBytes() const = 0;
    virtual void print() = 0;
};
// Makes a PDF page of document bytes; installed by the PDF viewer widget.
// Unset: PDF items open no page.
inline PdfPage* (*pdfPageFactory)(const adt::MemoryBuffer& bytes) = nullptr;

// The objects of one print of an image (its print scheme and preview);
// deleting it deletes them.
class ViewerImagePrint {
public:
    virtual ~ViewerImagePrint() = default;
};
// Shows the print preview of an image (PNG bytes) for the owner as a modal
// dialog: a scheme at scale 1.0 prepared from the record "tag 10 = 1" with
// the image as its content. Installed by the scheme layer; unset: images
// do not print.
inline ViewerImagePrint* (*viewerImagePrinter)(UniversalViewerOwner& owner, const adt::MemoryBuffer& png) = nullptr;

}  // namespace gui

// A raster image inside a scrollable area: zoom steps and zoom to fit, a
// selection drawn as a rubber band and adjusted with eight handles, a crop
// to the selection and a copy to the clipboard. The universal viewer's
// image tab and the scheme editor's crop window put it under their
// toolbars and call the operations below. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "core/core_callback.h"
#include "gui/gui_scroll.h"
#include "gui/gui_surface.h"
#include "gui/gui_widget.h"
#include "gui/hotbox.h"
#include "gui/image_view_surface.h"

namespace gui {

// See the file comment.
class ScrollableImage : public Widget<Fl_Group>, public Scrollable, public HotboxHost {
public:
    using ImageScale = gui::ImageScale;

    // Room around the image on every side of the host.
    static constexpr int kMargin = 50;
    static constexpr double kZoomStep = 0.1;
    static constexpr double kDefaultMinScale = 0.2;
    static constexpr double kDefaultMaxScale = 5.0;
    // zoomToFit never goes below it.
    static constexpr double kFitMinScale = 0.1;
    // A selection spans more than this many source pixels each way.
    static constexpr int kSelectionMinSpan = 4;
    static constexpr int kHandleSize = 6;
    static constexpr int kHandleCount = 8;
    // Toolkit colour index of the frame and the rubber band.
    static constexpr Fl_Color kOutlineColor = 248;

    // Bits of selectionState().
    enum SelectionBits : uint8_t {
        kSelectionShown = 0x01,  // set together with kSelectionVisible
        kImageCropped = 0x02,
        kSelectionVisible = 0x04,
        kSelectionMandatory = 0x08,  // set by owners
    };

    // Holds the image bytes, their decoded and scaled forms and the zoom.
    class ImageHost : public Widget<Fl_Widget> {
    public:
        ImageHost(ScrollableImage* view, const adt::MemoryBuffer& data);

        const ImageScale& imageScale() const { return _scale; }
        // Sets the zoom; widens the limits when it lies outside them.
        void imageScale(const ImageScale& scale);
        double minScale() const { return _minScale; }
        double maxScale() const { return _maxScale; }
        // The zoom limits of the owner; the zoom itself stays.
        void setScaleLimits(double minScale, double maxScale) {
            _minScale = minScale;
            _maxScale = maxScale;
        }
        // New file bytes: decoded as the source, the crop dropped.
        void setData(const adt::MemoryBuffer& data);
        // The source at zoom 1.0, else the cached scaled copy (rebuilt
        // when the zoom or the source changed).
        adt::SharedPtr<SdlSurface> displayedSurface();
        // The cropped image when there is one, else the decoded one.
        const adt::SharedPtr<SdlSurface>& sourceSurface() const;
        // Displayed size plus the margins, at the same position.
        void fitSize();
        int imageWidth() const;
        int imageHeight() const;
        const adt::MemoryBuffer& data() const { return _data; }
        bool scaledCacheValid() const { return _scaledValid; }

        // Replaces the source by the crop (empty: back to the decoded
        // image).
        void setEdited(adt::SharedPtr<SdlSurface> edited);

        void draw() override;

    private:
        adt::MemoryBuffer _data;
        ImageScale _scale;
        double _minScale = kDefaultMinScale;
        double _maxScale = kDefaultMaxScale;
        Surface _decoded;
        adt::SharedPtr<SdlSurface> _scaled;
        adt::SharedPtr<SdlSurface> _edited;
        bool _scaledValid = false;
    };

    // The selection frame: a rectangle kept in source pixels and drawn at
    // the current zoom and scroll, with its eight handles.
    class SelectionWidget : public Widget<Fl_Widget> {
    public:
        explicit SelectionWidget(ScrollableImage* view);

        // Takes the selection from two window points; false (nothing
        // placed) when it spans kSelectionMinSpan pixels or fewer either way.
        bool setFromWindow(int x1, int y1, int x2, int y2);
        // The same from source pixels (right and bottom exclusive).
        bool setPixels(int left, int top, int right, int bottom);
        // Places the frame from the stored pixels at the current zoom and
        // scroll, and the handles on it.
        void reposition();
        void showWithHandles();
        void hideWithHandles();
        void updateHandles();

        int left() const { return _left; }
        int top() const { return _top; }
        int right() const { return _right; }
        int bottom() const { return _bottom; }
        Hotbox* handleAt(int i) const { return _handles[i]; }
        void setHandle(int i, Hotbox* handle) { _handles[i] = handle; }

        void draw() override;

    private:
        // Children of the view, which deletes them with itself.
        Hotbox* _handles[kHandleCount] = {};
        ScrollableImage* _view = nullptr;
        int _scrollX = 0, _scrollY = 0;
        int _left = 0, _top = 0, _right = 0, _bottom = 0;
    };

    // A view of the image file bytes (copied).
    explicit ScrollableImage(const adt::MemoryBuffer& data);
    ~ScrollableImage() override;

    void zoomIn();
    void zoomOut();
    // Zooms out so the image fits width x height, never below kFitMinScale.
    void zoomToFit(double width, double height);
    ImageMargins selectionMargins() const;
    void setSelectionMargins(const ImageMargins& margins);
    void cropToSelection();
    // Back to the unedited image at zoom 1.0 without a selection.
    void restoreImage();
    // Shows other file bytes as the image, the way restoreImage leaves it.
    void replaceImage(const adt::MemoryBuffer& data);
    // The selection (or the whole image without one) as PNG bytes.
    adt::MemoryBuffer selectedImagePng() const;
    // Stores the source image in the clipboard for other programs.
    void copyToClipboard();

    uint8_t selectionState() const { return _selectionState; }
    void setSelectionMandatory(bool on) {
        _selectionState = on ? uint8_t(_selectionState | kSelectionMandatory)
                             : uint8_t(_selectionState & ~kSelectionMandatory);
    }
    bool selectionShown() const { return (_selectionState & kSelectionShown) != 0; }
    bool banding() const { return _banding; }
    ImageHost* host() const { return _host; }
    SelectionWidget* selection() const { return _selection; }
    double relHorzScrollPos() const { return _relHorzScrollPos; }
    double relVertScrollPos() const { return _relVertScrollPos; }

    // Coordinate mappings between the window and the host (see the
    // source); host-local counts from the host's top-left corner.
    int windowToHostX(int x) const;
    int windowToHostY(int y) const;
    int hostToWindowX(int x) const;
    int hostToWindowY(int y) const;
    // Host-local to a source pixel, clamped to the source image.
    int hostToPixelX(int x) const;
    int hostToPixelY(int y) const;

    core::Callback onSelectionChanged;
    core::Callback onImageCropped;
    core::Callback onImageRestored;

    void layout() override;
    void resize(int x, int y, int w, int h) override;
    int handle(int event) override;

    // HotboxHost
    void hotboxDragStarted(Hotbox*) override {}
    void hotboxApply(Hotbox* hotbox, Fl_Widget* target, int x, int y, int w, int h) override;
    void hotboxDragEnded(Hotbox*) override {}

protected:
    void draw() override;
    void doHorzScroll(int position) override;
    void doVertScroll(int position) override;

private:
    void updateHorzRange();
    void updateVertRange();
    void placeHost();
    // Scroll ranges, host and a shown frame after any change of size,
    // zoom or scroll.
    void placeContent();
    void afterZoom();
    void clearSelection();
    // Shows the frame, sets the shown bits and tells the owner.
    void selectionMade();
    void endBand();
    int handleKey();
    int handleWheel();
    void dimOutside(int x, int y, int w, int h);
    void emit(core::Callback& signal) { signal.fire(this); }

    double _relHorzScrollPos = 0.0;
    double _relVertScrollPos = 0.0;
    uint8_t _selectionState = 0;
    int _bandStartX = 0, _bandStartY = 0, _bandEndX = 0, _bandEndY = 0;
    bool _banding = false;
    ImageHost* _host = nullptr;
    SelectionWidget* _selection = nullptr;
};

}  // namespace gui

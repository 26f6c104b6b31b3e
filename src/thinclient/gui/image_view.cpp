// The image view's host, selection frame, coordinate mappings, zoom, crop
// and the layout and scrolling of the host inside the view.
#include "image_view.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "adt/adt_assert.h"
#include "gui/fltk/Fl.h"
#include "gui/paint/paint_painter.h"

namespace gui {

namespace {

bool sameScaleValue(double a, double b) {
    return std::fabs(a - b) <= DBL_EPSILON;
}

bool isUnitScale(const ImageScale& s) {
    return sameScaleValue(s.horizontalScale, 1.0) && sameScaleValue(s.verticalScale, 1.0);
}

// The displayed length of size source pixels at factor, as scaleSurface
// makes it.
int scaledImageLength(int size, double factor) {
    const double v = std::trunc(double(size) * factor);
    return v > 0.0 ? int(std::min(v, double(INT32_MAX / 2))) : 0;
}

// Where the host starts relative to the view along one axis: a larger host
// scrolls, a smaller one is centred.
int hostOffset(int viewLength, int hostLength, int scrollPos) {
    return hostLength > viewLength ? -scrollPos : (viewLength - hostLength) / 2;
}

}  // namespace

// ---- image host ----

ScrollableImage::ImageHost::ImageHost(ScrollableImage* view, const adt::MemoryBuffer& data)
    : Widget<Fl_Widget>(view), _data(data) {
    adt::MemoryBuffer bytes(_data);
    _decoded.loadFromMemory(bytes, false);
    fitSize();
}

void ScrollableImage::ImageHost::setData(const adt::MemoryBuffer& data) {
    _data = data;
    adt::MemoryBuffer bytes(_data);
    _decoded.loadFromMemory(bytes, false);
    _edited = nullptr;
    _scaledValid = false;
    fitSize();
}

void ScrollableImage::ImageHost::imageScale(const ImageScale& scale) {
    if (sameScaleValue(scale.horizontalScale, _scale.horizontalScale) &&
        sameScaleValue(scale.verticalScale, _scale.verticalScale))
        return;
    ADT_ASSERT_TEXT(scale.horizontalScale > 0.0 && scale.verticalScale > 0.0,
                    "imageScale.horizontalScale > 0.0 && imageScale.verticalScale > 0.0");
    _scale = scale;
    const double lo = std::min(scale.horizontalScale, scale.verticalScale);
    const double hi = std::max(scale.horizontalScale, scale.verticalScale);
    if (lo < _minScale) {
        ADT_ASSERT_TEXT(lo < _maxScale, "minScale < maxScale()");
        _minScale = lo;
    }
    if (hi > _maxScale) {
        ADT_ASSERT_TEXT(hi > _minScale, "maxScale > minScale()");
        _maxScale = hi;
    }
    _scaledValid = false;
}

const adt::SharedPtr<SdlSurface>& ScrollableImage::ImageHost::sourceSurface() const {
    return _edited ? _edited : _decoded.sdlSurface();
}

adt::SharedPtr<SdlSurface> ScrollableImage::ImageHost::displayedSurface() {
    if (isUnitScale(_scale)) return sourceSurface();
    if (!_scaledValid) {
        _scaled = sourceSurface() ? surface::scaleSurface(sourceSurface(), _scale) : nullptr;
        _scaledValid = true;
    }
    return _scaled;
}

int ScrollableImage::ImageHost::imageWidth() const {
    return sourceSurface() ? sourceSurface()->width() : 0;
}

int ScrollableImage::ImageHost::imageHeight() const {
    return sourceSurface() ? sourceSurface()->height() : 0;
}

void ScrollableImage::ImageHost::fitSize() {
    // The size scaleSurface gives, known without scaling.
    int w = imageWidth(), h = imageHeight();
    if (!isUnitScale(_scale)) {
        w = scaledImageLength(w, _scale.horizontalScale);
        h = scaledImageLength(h, _scale.verticalScale);
        if (w == 0 || h == 0) w = h = 0;
    }
    resize(x(), y(), w + 2 * kMargin, h + 2 * kMargin);
}

void ScrollableImage::ImageHost::setEdited(adt::SharedPtr<SdlSurface> edited) {
    _edited = edited;
    _scaled = nullptr;
    _scaledValid = false;
}

void ScrollableImage::ImageHost::draw() {
    const adt::SharedPtr<SdlSurface> shown = displayedSurface();
    if (!shown) return;
    // One image pixel per logical pixel at every pixel scale.
    if (paint::Painter* painter = paint::activePainter)
        painter->drawImageScaled(shown, x() + kMargin, y() + kMargin, shown->width(), shown->height());
}

// ---- selection frame ----

ScrollableImage::SelectionWidget::SelectionWidget(ScrollableImage* view) : Widget<Fl_Widget>(view), _view(view) {
    hide();
}

bool ScrollableImage::SelectionWidget::setFromWindow(int x1, int y1, int x2, int y2) {
    const ScrollableImage& v = *_view;
    return setPixels(v.hostToPixelX(v.windowToHostX(x1)), v.hostToPixelY(v.windowToHostY(y1)),
                     v.hostToPixelX(v.windowToHostX(x2)), v.hostToPixelY(v.windowToHostY(y2)));
}

bool ScrollableImage::SelectionWidget::setPixels(int left, int top, int right, int bottom) {
    // A refused selection leaves the one shown as it was.
    if (right - left <= kSelectionMinSpan || bottom - top <= kSelectionMinSpan) return false;
    _left = left;
    _top = top;
    _right = right;
    _bottom = bottom;
    reposition();
    return true;
}

void ScrollableImage::SelectionWidget::reposition() {
    _scrollX = _view->horzPos();
    _scrollY = _view->vertPos();
    const ImageScale& s = _view->host()->imageScale();
    const int l = _view->hostToWindowX(int(std::lround(_left * s.horizontalScale)) + kMargin);
    const int t = _view->hostToWindowY(int(std::lround(_top * s.verticalScale)) + kMargin);
    const int r = _view->hostToWindowX(int(std::lround(_right * s.horizontalScale)) + kMargin);
    const int b = _view->hostToWindowY(int(std::lround(_bottom * s.verticalScale)) + kMargin);
    resize(l, t, r - l, b - t);
    updateHandles();
}

void ScrollableImage::SelectionWidget::updateHandles() {
    for (Hotbox* h : _handles)
        if (h) h->reposition();
}

void ScrollableImage::SelectionWidget::showWithHandles() {
    show();
    updateHandles();
}

void ScrollableImage::SelectionWidget::hideWithHandles() {
    hide();
    updateHandles();
}

void ScrollableImage::SelectionWidget::draw() {
    fl_rect(x(), y(), w(), h(), kOutlineColor);
}

// ---- view ----

ScrollableImage::ScrollableImage(const adt::MemoryBuffer& data) : Widget<Fl_Group>(static_cast<Fl_Group*>(nullptr)), Scrollable(this) {
    _host = new ImageHost(this, data);
    _selection = new SelectionWidget(this);
    for (int i = 0; i < kHandleCount; ++i) {
        auto* handle = new Hotbox(this, i, _selection);
        handle->resize(handle->x(), handle->y(), kHandleSize, kHandleSize);
        handle->setColors(FL_BLACK, fl_rgb_color(255, 204, 0), fl_rgb_color(153, 102, 102));
        handle->setAlpha(127);
        handle->hide();
        _selection->setHandle(i, handle);
    }
}

// The host, the frame and the handles are children: the group deletes them.
ScrollableImage::~ScrollableImage() {
    onSelectionChanged.reset();
    onImageCropped.reset();
    onImageRestored.reset();
}

int ScrollableImage::windowToHostX(int wx) const {
    return wx - x() - hostOffset(w(), _host->w(), horzPos());
}

int ScrollableImage::windowToHostY(int wy) const {
    return wy - y() - hostOffset(h(), _host->h(), vertPos());
}

int ScrollableImage::hostToWindowX(int hx) const {
    return hx + x() + hostOffset(w(), _host->w(), horzPos());
}

int ScrollableImage::hostToWindowY(int hy) const {
    return hy + y() + hostOffset(h(), _host->h(), vertPos());
}

int ScrollableImage::hostToPixelX(int hx) const {
    const double v = std::trunc((hx - kMargin) / _host->imageScale().horizontalScale);
    return int(std::clamp(v, 0.0, double(_host->imageWidth())));
}

int ScrollableImage::hostToPixelY(int hy) const {
    const double v = std::trunc((hy - kMargin) / _host->imageScale().verticalScale);
    return int(std::clamp(v, 0.0, double(_host->imageHeight())));
}

void ScrollableImage::updateHorzRange() {
    const int hostW = _host->w(), viewW = w();
    if (hostW > viewW) {
        setHorzPos(int(std::trunc((hostW - viewW) * _relHorzScrollPos)));
        setHorzTotal(hostW);
        setHorzPage(viewW);
    } else {
        setHorzPos(0);
        setHorzTotal(0);
        setHorzPage(0);
    }
}

void ScrollableImage::updateVertRange() {
    const int hostH = _host->h(), viewH = h();
    if (hostH > viewH) {
        setVertPos(int(std::trunc((hostH - viewH) * _relVertScrollPos)));
        setVertTotal(hostH);
        setVertPage(viewH);
    } else {
        setVertPos(0);
        setVertTotal(0);
        setVertPage(0);
    }
}

void ScrollableImage::placeHost() {
    _host->resize(x() + hostOffset(w(), _host->w(), horzPos()), y() + hostOffset(h(), _host->h(), vertPos()),
                  _host->w(), _host->h());
}

void ScrollableImage::placeContent() {
    if (!_host) return;
    updateHorzRange();
    updateVertRange();
    placeHost();
    if (selectionShown()) _selection->reposition();
    redraw();
}

void ScrollableImage::layout() {
    placeContent();
    Widget<Fl_Group>::layout();
}

void ScrollableImage::resize(int nx, int ny, int nw, int nh) {
    Widget<Fl_Group>::resize(nx, ny, nw, nh);
    placeContent();
}

void ScrollableImage::doHorzScroll(int position) {
    const int range = _host->w() - w();
    _relHorzScrollPos = range > 0 ? double(position) / range : 0.0;
    ADT_ASSERT_TEXT(_relHorzScrollPos >= 0.0 && _relHorzScrollPos <= 1.0,
                    "_relHorzScrollPos >= 0.0 && _relHorzScrollPos <= 1.0");
    placeContent();
}

void ScrollableImage::doVertScroll(int position) {
    const int range = _host->h() - h();
    _relVertScrollPos = range > 0 ? double(position) / range : 0.0;
    ADT_ASSERT_TEXT(_relVertScrollPos >= 0.0 && _relVertScrollPos <= 1.0,
                    "_relVertScrollPos >= 0.0 && _relVertScrollPos <= 1.0");
    placeContent();
}

void ScrollableImage::afterZoom() {
    _host->fitSize();
    placeContent();
}

void ScrollableImage::zoomIn() {
    const ImageScale s = _host->imageScale();
    if (_host->maxScale() > std::max(s.horizontalScale, s.verticalScale) + kZoomStep)
        _host->imageScale({s.horizontalScale + kZoomStep, s.verticalScale + kZoomStep});
    afterZoom();
}

void ScrollableImage::zoomOut() {
    const ImageScale s = _host->imageScale();
    const double next = std::min(s.horizontalScale, s.verticalScale) - kZoomStep;
    if (next >= 0.0 && next >= DBL_EPSILON && next >= _host->minScale())
        _host->imageScale({s.horizontalScale - kZoomStep, s.verticalScale - kZoomStep});
    afterZoom();
}

void ScrollableImage::zoomToFit(double width, double height) {
    const int hostW = _host->w(), hostH = _host->h();
    if (hostW <= 0 || hostH <= 0) return;
    if (hostW < width && hostH < height) return;
    _host->imageScale({std::max(kFitMinScale, width / hostW), std::max(kFitMinScale, height / hostH)});
    afterZoom();
}

ImageMargins ScrollableImage::selectionMargins() const {
    return surface::rectToMargins(_host->sourceSurface(), _selection->left(), _selection->top(),
                                  _selection->right() - _selection->left(),
                                  _selection->bottom() - _selection->top());
}

void ScrollableImage::setSelectionMargins(const ImageMargins& m) {
    const int W = _host->imageWidth(), H = _host->imageHeight();
    const int left = int(std::trunc(m.left * W));
    const int top = int(std::trunc(m.top * H));
    const int right = left + int(std::trunc(W - (m.left + m.right) * W));
    const int bottom = top + int(std::trunc(H - (m.top + m.bottom) * H));
    if (_selection->setPixels(left, top, right, bottom)) selectionMade();
}

void ScrollableImage::selectionMade() {
    _selection->showWithHandles();
    _selectionState |= kSelectionShown | kSelectionVisible;
    emit(onSelectionChanged);
    redraw();
}

void ScrollableImage::clearSelection() {
    _selectionState &= uint8_t(~(kSelectionShown | kSelectionVisible));
    _selection->hideWithHandles();
    redraw();
}

void ScrollableImage::cropToSelection() {
    if (!selectionShown()) return;
    clearSelection();
    _selectionState |= kImageCropped;
    const int l = _selection->left(), t = _selection->top();
    _host->setEdited(
        surface::cropSurface(_host->sourceSurface(), l, t, _selection->right() - l, _selection->bottom() - t));
    _host->imageScale({1.0, 1.0});
    afterZoom();
    emit(onImageCropped);
}

void ScrollableImage::restoreImage() {
    _host->setEdited(nullptr);
    _host->imageScale({1.0, 1.0});
    clearSelection();
    _selectionState &= uint8_t(~kImageCropped);
    afterZoom();
    emit(onImageRestored);
}

void ScrollableImage::replaceImage(const adt::MemoryBuffer& data) {
    _host->setData(data);
    restoreImage();
}

adt::MemoryBuffer ScrollableImage::selectedImagePng() const {
    const adt::SharedPtr<SdlSurface>& source = _host->sourceSurface();
    if (!selectionShown()) return surface::encodePng(source);
    const int l = _selection->left(), t = _selection->top();
    return surface::encodePng(
        surface::cropSurface(source, l, t, _selection->right() - l, _selection->bottom() - t));
}

void ScrollableImage::hotboxApply(Hotbox*, Fl_Widget*, int hx, int hy, int hw, int hh) {
    // The band the handle proposes is the frame's new rectangle; its right
    // and bottom edges map to the selection's right and bottom pixels.
    _selection->setFromWindow(hx, hy, hx + std::max(hw, kSelectionMinSpan + 1),
                              hy + std::max(hh, kSelectionMinSpan + 1));
    emit(onSelectionChanged);
    redraw();
}

}  // namespace gui

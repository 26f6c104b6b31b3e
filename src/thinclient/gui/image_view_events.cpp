// Mouse and keyboard of the image view: the rubber band that makes a
// selection, Escape and Ctrl+C, and Ctrl+wheel zoom.
#include <algorithm>

#include "gui/fltk/Fl.h"
#include "image_view.h"

namespace gui {

namespace {

// Ctrl held, Shift and Alt not.
bool onlyCtrlHeld() {
    return Fl::event_state(FL_CTRL) && !Fl::event_state(FL_SHIFT) && !Fl::event_state(FL_ALT);
}

}  // namespace

void ScrollableImage::endBand() {
    if (!_banding) return;
    _banding = false;
    redraw();
}

int ScrollableImage::handleKey() {
    const int key = Fl::event_key();
    if (key == 'c' || key == 'C') {
        if (onlyCtrlHeld()) copyToClipboard();
        return 1;
    }
    if (key == FL_Escape) {
        if (!(_selectionState & kSelectionMandatory)) {
            endBand();
            clearSelection();
            emit(onSelectionChanged);
        }
        return 1;
    }
    return Widget<Fl_Group>::handle(FL_KEYDOWN);
}

int ScrollableImage::handleWheel() {
    if (onlyCtrlHeld()) {
        if (Fl::event_dy() < 0) zoomIn();
        else if (Fl::event_dy() > 0) zoomOut();
    }
    // A plain wheel does not scroll the image either.
    return 1;
}

int ScrollableImage::handle(int event) {
    if (pushed() != Push::NONE) return handleScrollBars(*this, event);
    switch (event) {
        case FL_PUSH: {
            if (!Widget<Fl_Group>::handle(event) && !handleScrollBars(*this, event) &&
                Fl::event_state(FL_BUTTON1) && !isOverScrollBar(*this, Fl::event_x(), Fl::event_y())) {
                clearSelection();
                emit(onSelectionChanged);
                _bandStartX = _bandEndX = Fl::event_x();
                _bandStartY = _bandEndY = Fl::event_y();
                _banding = true;
            }
            Fl::focus(this);
            return 1;
        }
        case FL_DRAG:
            if (Fl::event_state(FL_BUTTON1) && _banding && !selectionShown()) {
                _bandEndX = Fl::event_x();
                _bandEndY = Fl::event_y();
                redraw();
                return 1;
            }
            break;
        case FL_RELEASE:
            if (_banding && !selectionShown()) {
                _bandEndX = Fl::event_x();
                _bandEndY = Fl::event_y();
                endBand();
                bool made = _selection->setFromWindow(
                    std::min(_bandStartX, _bandEndX), std::min(_bandStartY, _bandEndY),
                    std::max(_bandStartX, _bandEndX), std::max(_bandStartY, _bandEndY));
                // A mandatory selection falls back to the whole image.
                if (!made && (_selectionState & kSelectionMandatory))
                    made = _selection->setPixels(0, 0, _host->imageWidth(), _host->imageHeight());
                if (made) selectionMade();
                return 1;
            }
            break;
        case FL_KEYDOWN:
            return handleKey();
        case FL_MOUSEWHEEL:
            return handleWheel();
        case FL_ENTER:
        case FL_FOCUS:
        case FL_UNFOCUS:
            Widget<Fl_Group>::handle(event);
            return 1;
        case FL_SHOW: {
            const int r = Widget<Fl_Group>::handle(event);
            Fl::focus(this);
            return r;
        }
        default:
            break;
    }
    if (const int r = handleScrollBars(*this, event)) return r;
    return Widget<Fl_Group>::handle(event);
}

}  // namespace gui

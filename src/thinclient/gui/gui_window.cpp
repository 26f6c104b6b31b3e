// The window's life, frame metrics, caption area and layout pass.
#include "gui/gui_window.h"

#include <algorithm>

#include "gui/fltk/Fl_Window.h"
#include "gui/font_table.h"
#include "gui/run_state.h"

namespace gui {

namespace {

// Frame and caption of the two looks.
constexpr int kWindowBorder = 10;
constexpr int kDialogBorder = 5;
constexpr int kWindowCaptionHeight = 30;
constexpr int kDialogCaptionHeight = 26;
// Font style bit of the bold variant.
constexpr int kBoldStyle = 1;

}  // namespace

Window::Window(const adt::LongString& caption, uint32_t flags)
    : Group(kWindowSizeKind), _flags(flags), _caption(caption) {
    type(kWindowType);
    clear_visible();
    const bool dialog = (flags & DIALOG_LOOK) != 0;
    _border = dialog ? kDialogBorder : kWindowBorder;
    _captionHeight = (flags & NO_CAPTION) ? 0 : dialog ? kDialogCaptionHeight : kWindowCaptionHeight;
    Fl::watch_widget_pointer(_savedFocus);
    const struct {
        BarButton& button;
        const char* tooltip;
        uint32_t flag;
        Fl_Callback* action;
    } buttons[] = {
        {_placementButton, "Расположение", PLACEMENT_BUTTON, placementButtonCallback},
        {_minimizeButton, "Свернуть", MINIMIZE_BUTTON, minimizeButtonCallback},
        {_maximizeButton, "Раскрыть", MAXIMIZE_BUTTON, maximizeButtonCallback},
        {_closeButton, "Закрыть", CLOSE_BUTTON, closeButtonCallback},
    };
    for (const auto& b : buttons) {
        b.button.tooltip(b.tooltip);
        b.button.callback(b.action);
        Group::add(&b.button);
        if (!(flags & b.flag)) b.button.clear_visible();
    }
    if (dialog && labelfont() < TableFont::count()) {
        bool loading = false;
        labelfont(TableFont::variant(labelfont(), labelsize(), kBoldStyle, loading));
    }
}

Window::~Window() {
    Fl::remove_timeout(batchTimeout, this);
    closeModal();
    Fl::release_widget_pointer(_savedFocus);
    _modality.clearModal();
    // The caption buttons are members: the group must not delete them.
    for (BarButton* b : {&_placementButton, &_minimizeButton, &_maximizeButton, &_closeButton}) remove(*b);
    // The bindings leave their receivers before the group goes.
    _closedCallback.reset();
    _resultCallback.reset();
}

void Window::setCaption(const adt::LongString& caption) {
    _caption = caption;
    redraw();
}

void Window::setHighlight(bool on, int x, int y, int w, int h, Fl_Color colour) {
    _highlight = on;
    _highlightX = x;
    _highlightY = y;
    _highlightW = w;
    _highlightH = h;
    _highlightColor = colour;
    redraw();
}

int Window::leftTopBorder() const {
    return (_state & (NO_LEFT_TOP_BOTTOM_BORDER | NO_LEFT_TOP_RIGHT_BORDER)) ? 0 : _border;
}

int Window::horizontalBorders() const {
    if (_state & NO_LEFT_TOP_RIGHT_BORDER) return 0;
    return (_state & NO_LEFT_TOP_BOTTOM_BORDER) ? _border : 2 * _border;
}

int Window::verticalBorders() const {
    if (_state & NO_LEFT_TOP_BOTTOM_BORDER) return 0;
    return (_state & NO_LEFT_TOP_RIGHT_BORDER) ? _border : 2 * _border;
}

int Window::enabledButtonCount() const {
    int n = 0;
    for (uint32_t bit : {CLOSE_BUTTON, MAXIMIZE_BUTTON, MINIMIZE_BUTTON, PLACEMENT_BUTTON})
        if (_flags & bit) ++n;
    return n;
}

void Window::updateCaptionArea() {
    const int b = leftTopBorder();
    _captionLeft = x() + b;
    _captionTop = y() + b;
    _captionRight = _captionLeft + w() - horizontalBorders();
    _captionBottom = _captionTop + _captionHeight;
    _captionRight -= enabledButtonCount() * _captionHeight;
    if (_flags & EXTRA_BUTTONS) _captionRight -= _extraButtonCount * _captionHeight;
}

void Window::setCursor(int kind) {
    _cursor = kind;
    for (Fl_Widget* p = parent(); p; p = p->parent()) {
        if (p->type() >= FL_WINDOW) {
            if (Fl_Window* top = p->as_window()) top->cursor(kind);
            return;
        }
    }
}

void Window::resetCursor() {
    if (_cursor) setCursor(0);
}

void Window::beginCaptionDrag() {
    if (hitZone() != ZONE_CAPTION) return;
    _dragOffsetX = x() - Fl::event_x();
    _dragOffsetY = y() - Fl::event_y();
    _dragWidth = w();
    _dragHeight = h();
}

void Window::resizeToPreferred() {
    const bool keepHeight = (_state & NO_LEFT_TOP_BOTTOM_BORDER) != 0;
    const bool keepWidth = (_state & NO_LEFT_TOP_RIGHT_BORDER) != 0;
    if (keepHeight && keepWidth) return;
    int W = w(), H = h();
    calcSize(W, H);
    if (keepHeight) H = h();
    if (keepWidth) W = w();
    resize(x(), y(), W, H);
}

void Window::layout() {
    const uchar damage = layout_damage();
    const bool screenChanged = Fl::screen_changed;
    const bool mobile = runState().mobile;
    if (mobile) fitToWorkArea();
    if (screenChanged && !(_state & (uint32_t(CHANGED_BY_USER) | uint32_t(ZONE_CAPTION)))) _state &= ~uint32_t(PLACED);
    if ((damage & (FL_LAYOUT_X | FL_LAYOUT_Y | FL_LAYOUT_ALL)) || screenChanged) setBounds(x(), y(), w(), h());
    if ((_flags & SIZE_TO_CONTENT) && !(_state & PREFERRED_SIZE_DONE)) {
        _state |= PREFERRED_SIZE_DONE;
        resizeToPreferred();
        if (mobile) fitToWorkArea();
        setBounds(x(), y(), w(), h());
        _state |= PREFERRED_SIZE_DONE | CHILDREN_EXTENT_DONE;
    }
    if (damage & (FL_LAYOUT_W | FL_LAYOUT_H | FL_LAYOUT_ALL)) layoutCaptionButtonRow();
    Group::layout();
    if ((_state & PREFERRED_SIZE_DONE) && !(_state & CHILDREN_EXTENT_DONE)) layoutChildrenExtent();
    centre();
    updateCaptionArea();
}

void Window::setMaximizeGlyph(bool maximized) {
    _maximizeButton.setGlyph(maximized ? BarButton::GlyphRestore : BarButton::GlyphMaximise);
}

bool Window::isCaptionButton(const Fl_Widget* w) const {
    return w == &_closeButton || w == &_maximizeButton || w == &_minimizeButton || w == &_placementButton;
}

void Window::layoutCaptionButtonRow() {
    const struct {
        BarButton& button;
        uint32_t flag;
    } row[] = {{_closeButton, CLOSE_BUTTON},
               {_maximizeButton, MAXIMIZE_BUTTON},
               {_minimizeButton, MINIMIZE_BUTTON},
               {_placementButton, PLACEMENT_BUTTON}};
    const int size = _captionHeight - 2;
    int x0 = x() + w() - _border - size;
    const int y0 = y() + leftTopBorder();
    const uint8_t side = dockSide();
    // Rounded corners of a window not docked to the top or right push the
    // row inwards.
    if (side == DOCK_NONE || side == DOCK_FLOATING || side == DOCK_BOTTOM || side == DOCK_LEFT) {
        const int radius = styleRadius();
        x0 -= radius / 2;
        if (radius > size) x0 -= 6;
    }
    for (const auto& entry : row) {
        if (!(_flags & entry.flag)) continue;
        entry.button.resize(x0, y0, size, size);
        _captionRight = x0 - 1;
        x0 -= size + 1;
    }
    if ((_flags & EXTRA_BUTTONS) && _extraButtonCount) {
        layoutCaptionButtons(x0, y0, size);
        _captionRight = x0 - (_captionHeight - 1) * (_extraButtonCount - 1) - 1;
    }
}

void Window::layoutChildrenExtent() {
    if (_flags & SIZE_TO_CONTENT) {
        const int originX = x() + clientLeft(), originY = y() + clientTop();
        int extentW = 0, extentH = 0;
        for (int i = 0; i < children(); ++i) {
            Fl_Widget* c = child(i);
            // The caption buttons follow the window's size, not its content.
            if (!c->visible() || isCaptionButton(c)) continue;
            extentW = std::max(extentW, c->x() + c->w() - originX);
            extentH = std::max(extentH, c->y() + c->h() - originY);
        }
        const int W = extentW + nonClientWidth(), H = extentH + nonClientHeight();
        if (W != w() && H != h()) setBounds(x(), y(), W, H);
    }
    _state |= CHILDREN_EXTENT_DONE;
}

void Window::centre() {
    if (!(_state & PLACED) && (_flags & CENTERED) && !(isPopup() && hasAnchorArea())) {
        const int X = (workWidth() - w()) / 2;
        int Y = (workHeight() - h()) / 3;
        // A window taller than the area keeps its caption's top on screen.
        if (Y <= -_border) Y = 1 - _border;
        if (X != x() || Y != y()) {
            resize(X, Y, w(), h());
            if (runState().mobile) fitToWorkArea();
        }
    }
    _state |= PLACED;
}

}  // namespace gui

// Dockable windows: docked resizes, attaching to a dock or the floating
// layer, drag-to-dock with its preview frame, and the host interfaces.
#include "gui/dock_window.h"

#include <algorithm>

#include "gui/dock.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/gles2_render.h"
#include "gui/text_draw.h"

namespace gui {

namespace {

adt::SharedPtr<OverFrameHost>& dockOverFrameHost() {
    static adt::SharedPtr<OverFrameHost> host;
    return host;
}

// Preview outline colours.
constexpr Fl_Color kPreviewEdge = 0x7F9DB900;
constexpr Fl_Color kPreviewMiddle = 0xDBEAFD00;
constexpr Fl_Color kPreviewInner = 0xEBF4FD00;

// A two-pixel outline drawn as four filled bands.
void drawPreviewOutline(int x, int y, int w, int h) {
    fl_rectf(x, y, w, 2);
    fl_rectf(x, y + 2, 2, h - 4);
    fl_rectf(x + w - 2, y + 2, 2, h - 4);
    fl_rectf(x, y + h - 2, w, 2);
}

}  // namespace

// DockableWindow ----------------------------------------------------------------

bool DockableWindow::setBounds(int x, int y, int w, int h) {
    const uint8_t side = dockSide();
    if (side == DOCK_NONE || side == DOCK_FLOATING) {
        x = std::max(x, 0);
        y = std::max(y, 0);
    }
    const uint32_t s = state();
    int change = 0, before = 0;
    if (s & kDockedWidth) {
        if (s & kDockedHeight) return false;
        change = w - this->w();
        before = this->w();
    } else if (s & kDockedHeight) {
        change = h - this->h();
        before = this->h();
    }
    const bool placed = Window::setBounds(x, y, w, h);
    if (s & kDockedWidth) {
        if (this->w() != rememberedWidth) {
            setState(kResizedInDock);
            sizeBeforeChange = before;
            lastChange = change;
            rememberedWidth = this->w();
            // The dock passes the change on at its next layout, as for heights.
            if (parent()) parent()->relayout(FL_LAYOUT_ALL);
        }
    } else if (s & kDockedHeight) {
        if (this->h() != rememberedHeight || change != 0) {
            setState(kResizedInDock);
            sizeBeforeChange = before;
            lastChange = change;
            rememberedHeight = this->h();
            if (parent()) parent()->relayout(FL_LAYOUT_ALL);
        }
    }
    return placed;
}

int DockableWindow::handle(int event) {
    const int r = Window::handle(event);
    return event == FL_MOUSEWHEEL ? 1 : r;
}

// GenericDockWindow -----------------------------------------------------------------

GenericDockWindow::GenericDockWindow(DockHost* host, const adt::LongString& caption, uint32_t flags)
    : DockableWindow(caption, flags), _host(host), _dockingTab(dynamic_cast<DockingTab*>(host)) {}

GenericDockWindow::~GenericDockWindow() {
    if (_host) _host->unregisterDockable(this);
    dropPreview();
}

void GenericDockWindow::setOverFrameHost(adt::SharedPtr<OverFrameHost> host) {
    dockOverFrameHost() = std::move(host);
}

OverFrameHost* GenericDockWindow::overFrameHost() {
    return dockOverFrameHost().get();
}

int GenericDockWindow::previewWidth() const {
    return rememberedWidth > kSmallRemembered ? rememberedWidth : kDefaultFloatingSize;
}

int GenericDockWindow::previewHeight() const {
    return rememberedHeight > kSmallRemembered ? rememberedHeight : kDefaultFloatingSize;
}

void GenericDockWindow::dropPreview() {
    if (!_preview) return;
    _preview->detach();
    _preview.reset();
}

void GenericDockWindow::attach(Dock* dock) {
    Fl_Group* current = parent();
    if (_shownWithHost && _dock == dock && visible() && current && (!dock || current == dock)) return;
    for (uint32_t bit : {uint32_t(kDockedWidth), uint32_t(kDockedHeight)})
        if (state() & bit) {
            clearState(bit);
            relayout(FL_LAYOUT_GEOMETRY);
        }
    const bool leavesDock = _dock != nullptr;
    if (!_dock) {
        _floatingX = x();
        _floatingY = y();
        if (rememberedWidth < 1 || rememberedHeight < 1) {
            int pw = w(), ph = h();
            calcSize(pw, ph);
            if (rememberedWidth < 1) rememberedWidth = pw;
            if (rememberedHeight < 1) rememberedHeight = ph;
        }
    } else if (_dock->children() < 2) {
        _dock->hide();
    }
    set_visible();
    _dock = dock;
    if (dock) {
        if (!dock->visible()) dock->show();
        dock->addWindow(this);
    } else {
        Fl_Group* layer = nullptr;
        if (auto* hostWidget = dynamic_cast<Fl_Widget*>(_host)) layer = hostWidget->top_window();
        if (!layer) layer = Fl::first_window();
        if (layer) layer->insert(*this, layer->children());
        // Out of a dock the window takes the size its drag preview showed:
        // a remembered size too small to work in floats at the default.
        if (leavesDock)
            setBounds(_floatingX, _floatingY, previewWidth(), previewHeight());
        else
            setBounds(_floatingX, _floatingY, rememberedWidth, rememberedHeight);
    }
    _shownWithHost = true;
}

void GenericDockWindow::dockTo(int side) {
    if (!_host) return;
    if (side == DOCK_NONE) side = DOCK_FLOATING;
    Dock* dock = nullptr;
    if (side != DOCK_FLOATING) {
        dock = _host->dockForSide(side);
        if (!dock) return;
    }
    setDockSide(side);
    attach(dock);
    // Docked mode: the user's geometry from now on, never the content's.
    clearState(MAXIMIZED);
    setState(CHANGED_BY_USER | PLACED | PREFERRED_SIZE_DONE | CHILDREN_EXTENT_DONE);
}

void GenericDockWindow::moveTo(int px, int py) {
    const uint8_t side = dockSide();
    const bool floating = side == DOCK_NONE || side == DOCK_FLOATING;
    if (floating) setBounds(px, py, w(), h());
    adt::SharedPtr<DockableOverFrame> aside = std::move(_preview);
    if (_host && hitZone() == ZONE_CAPTION) {
        const int mx = Fl::event_x(), my = Fl::event_y();
        const int ch = captionHeight();
        const bool firstMove = _drag.phase == 0;
        _drag.phase = floating ? 3 : (firstMove ? 1 : 2);
        if (firstMove) {
            _drag.startX = mx;
            _drag.startY = my;
            _drag.startSide = side;
        }
        _drag.mouseX = mx;
        _drag.mouseY = my;
        if (_drag.phase == 3) {
            _drag.left = x(), _drag.right = x() + w(), _drag.top = y(), _drag.bottom = y() + h();
        } else {
            _drag.left = mx - ch, _drag.top = my - ch;
            _drag.right = _drag.left + previewWidth(), _drag.bottom = _drag.top + previewHeight();
        }
        const uint8_t allowed = _dockingTab ? _dockingTab->dockSides() : dockSides();
        uint8_t hit = _host->hitTest(_drag);
        if (hit == DOCK_FLOATING) hit = _host->hitTest(_drag);
        if (hit != DOCK_NONE && hit == side) {
            if (!floating) {
                if (!aside) {
                    aside = adt::SharedPtr<DockableOverFrame>(new DockableOverFrame(this));
                    if (OverFrameHost* frames = overFrameHost()) frames->registerFrame(aside.get());
                }
                _preview = std::move(aside);
                _preview->x = mx - ch;
                _preview->y = my - ch;
                _preview->w = previewWidth();
                _preview->h = previewHeight();
                if (_dock && Fl::event_inside(_dock) && !Fl::event_inside(this)) {
                    for (int i = 0; i < _dock->children(); ++i) {
                        Fl_Widget* other = _dock->child(i);
                        if (other == this || !other->visible() || !Fl::event_inside(other)) continue;
                        const int mine = _dock->find(this);
                        _dock->insert(*this, i + (mine < i ? 1 : 0));
                        _dock->relayout(FL_LAYOUT_ALL);
                        break;
                    }
                }
            }
            Fl::pushed(this);
            Fl::belowmouse(this);
        } else if (hit != DOCK_NONE && (hit & allowed)) {
            dockTo(hit);
            if (hit == DOCK_FLOATING) setBounds(mx - ch, my - ch, w(), h());
            _drag.phase = 0;
            beginCaptionDrag();
            Fl::pushed(this);
            Fl::belowmouse(this);
        }
    }
    if (aside) aside->detach();
}

void GenericDockWindow::hide() {
    DockableWindow::hide();
    if (Fl_Group* p = parent()) p->remove(*this);
    _shownWithHost = false;
}

int GenericDockWindow::handle(int event) {
    if (event == FL_PUSH || event == FL_RELEASE) _drag.phase = 0;
    if (event == FL_PUSH || event == FL_RELEASE || event == FL_MOVE || event == FL_SHORTCUT) dropPreview();
    const int r = Window::handle(event);
    return event == FL_MOUSEWHEEL ? 1 : r;
}

int GenericDockWindow::handleIfShown(int event) {
    return _shownWithHost ? handle(event) : 0;
}

void GenericDockWindow::restoreShown() {
    const uint8_t side = dockSide();
    if (!_shownWithHost || (side != DOCK_NONE && side != DOCK_FLOATING)) return;
    if (!parent())
        showIn(nullptr);
    else
        show();
}

void GenericDockWindow::hideWithHost() {
    _shownWithHost = visible();
    const uint8_t side = dockSide();
    if (side != DOCK_NONE && side != DOCK_FLOATING) return;
    Window::hide();
}

void GenericDockWindow::detachHost() {
    _host = nullptr;
    _dockingTab = nullptr;
}

// DockableOverFrame -------------------------------------------------------------------

GenericDockWindow::DockableOverFrame::DockableOverFrame(GenericDockWindow* owner) : OverFrame(owner), window(owner) {
    w = GenericDockWindow::kDefaultFloatingSize;
    h = GenericDockWindow::kDefaultFloatingSize;
}

void GenericDockWindow::DockableOverFrame::draw() {
    const int o = fl_get_alpha();
    const int edge = o * 143 / 255, light = o * 95 / 255;
    fl_color_with_alpha(kPreviewEdge, edge);
    drawPreviewOutline(x - 2, y - 2, w + 4, h + 4);
    fl_color_with_alpha(kPreviewMiddle, light);
    drawPreviewOutline(x, y, w, h);
    fl_color_with_alpha(kPreviewInner, light);
    drawPreviewOutline(x + 2, y + 2, w - 4, h - 4);
    if (window) {
        fl_color_with_alpha(kPreviewEdge, edge);
        fl_font(window->labelfont(), window->labelsize());
        drawText(window->caption().c_str(), x + 4, y + 4, w - 8, window->captionHeight(), 0, true);
    }
    fl_color_with_alpha(kPreviewEdge, 255);
}

// DockWindow -----------------------------------------------------------------------

DockWindow::DockWindow(DockHost* host, const adt::LongString& caption, int side)
    : GenericDockWindow(host, caption, kDockWindowFlags), _side(uint8_t(side)) {
    const int scale = Fl::pixel_scale > 0 ? Fl::pixel_scale : 1;
    const int left = std::max(0, Fl::window_pixel_w / scale - w() - 20);
    Fl_Group::resize(left, 40, w(), h());
    if (host) host->registerDockable(this);
}

}  // namespace gui

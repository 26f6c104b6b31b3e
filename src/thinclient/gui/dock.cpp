// The dock: client area beside the sash, sharing the length among the
// docked windows, thickness and collapse, sash dragging and drawing.
#include "gui/dock.h"

#include <algorithm>
#include <cmath>

#include "adt/adt_array.h"
#include "gui/dock_window.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/gles2_render.h"
#include "gui/theme_settings.h"

namespace gui {

namespace {

// Edge distances of a new dock: left and top docks come first among the
// docked children, right and bottom ones last.
constexpr int kDockLeadingOrder = -32668;
constexpr int kDockTrailingOrder = 32667;
// The sash of a theme without a splitter size.
constexpr int kDockDefaultSash = 11;
// The grip's and the handle's longest extent along the sash.
constexpr int kDockGripLength = 36;
constexpr int kDockHandleLength = 50;

}  // namespace

Dock::Dock(uint32_t side) : Widget<Fl_Group>(static_cast<Fl_Group*>(nullptr)), _side(side) {
    box(FL_NO_BOX);
    setWidgetAlign(side);
    clear_visible();
    const int order = (side == WIDGET_ALIGN_LEFT || side == WIDGET_ALIGN_TOP) ? kDockLeadingOrder : kDockTrailingOrder;
    for (int edge = 0; edge < 4; ++edge) margin(edge, order);
}

Dock::~Dock() {
    Fl::remove_timeout(hideWhenEmpty, this);
    Fl::remove_timeout(collapseLater, this);
    Fl::remove_timeout(cursorLater, this);
    if (Fl::pushed() == this) Fl::pushed(nullptr);
    // The docked windows belong to their owners.
    for (int i = children() - 1; i >= 0; --i) remove(i);
}

int Dock::splitterSize() const {
    const int size = theme::settings().splitter.size;
    return size ? size + 1 : kDockDefaultSash;
}

// Client area ------------------------------------------------------------------

int Dock::clientLeft() const {
    return Fl::box_dx(box()) + horizontalPadding() + (_side == WIDGET_ALIGN_RIGHT ? splitterSize() : 0);
}

int Dock::clientTop() const {
    return Fl::box_dy(box()) + verticalPadding() + (_side == WIDGET_ALIGN_BOTTOM ? splitterSize() : 1);
}

int Dock::nonClientWidth() const {
    return Fl::box_dw(box()) + 2 * horizontalPadding() + (vertical() ? splitterSize() : 0);
}

int Dock::nonClientHeight() const {
    return Fl::box_dh(box()) + 2 * verticalPadding() + (vertical() ? 2 : splitterSize());
}

void Dock::sashRect(int& sx, int& sy, int& sw, int& sh) const {
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    const int s = splitterSize();
    switch (_side) {
        case WIDGET_ALIGN_LEFT: sx = cx + cw, sy = cy, sw = s, sh = ch; break;
        case WIDGET_ALIGN_RIGHT: sx = cx - s, sy = cy, sw = s, sh = ch; break;
        case WIDGET_ALIGN_TOP: sx = cx, sy = cy + ch, sw = cw, sh = s; break;
        default: sx = cx, sy = cy - s, sw = cw, sh = s; break;
    }
}

bool Dock::insideSash(int px, int py) const {
    int sx, sy, sw, sh;
    sashRect(sx, sy, sw, sh);
    return px >= sx && px < sx + sw && py >= sy && py < sy + sh;
}

// Windows and thickness ------------------------------------------------------

void Dock::addWindow(DockableWindow* window, int where, DockableWindow* reference) {
    if (!window) return;
    if (reference && (where == kBefore || where == kAfter)) {
        const int at = find(reference) + (where == kAfter ? 1 : 0);
        if (at > children()) return;
        insert(*window, at);
    } else {
        insert(*window, children());
    }
    if (visible() && !isCollapsed()) return;
    int thickness = _baseThickness;
    for (int i = 0; i < children(); ++i) {
        auto* docked = dynamic_cast<DockableWindow*>(child(i));
        if (!docked || !docked->visible()) continue;
        int& remembered = vertical() ? docked->rememberedWidth : docked->rememberedHeight;
        if (remembered == 0) remembered = vertical() ? docked->w() : docked->h();
        thickness = std::max(thickness, remembered);
    }
    thickness += splitterSize();
    if (!visible() || thickness >= this->thickness()) setThickness(thickness);
}

bool Dock::isCollapsed() const {
    return children() > 0 && thickness() <= splitterSize();
}

void Dock::setThickness(int t) {
    const int s = splitterSize();
    int minW = 0, maxW = 0, minH = 0, maxH = 0;
    size_range(minW, maxW, minH, maxH);
    if (t <= s) (vertical() ? minW : minH) = 0;
    size_limits(minW, maxW, minH, maxH);
    if (vertical())
        resize(x(), y(), t, h());
    else
        resize(x(), y(), w(), t);
    bool changed = false;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        auto* docked = dynamic_cast<DockableWindow*>(c);
        if (t <= s) {
            if (c->visible()) changed = true;
            c->clear_visible();
            if (docked) docked->hiddenByDock();
        } else if (!c->visible()) {
            c->set_visible();
            changed = true;
            if (docked) docked->shownByDock();
        }
    }
    if (changed) {
        relayout(FL_LAYOUT_ALL);
        if (parent()) parent()->relayout(FL_LAYOUT_ALL);
        Fl::damage(FL_DAMAGE_CHILD);
    }
}

void Dock::toggleCollapse() {
    if (isCollapsed()) {
        setThickness(_savedThickness);
    } else {
        _savedThickness = thickness();
        setThickness(splitterSize());
    }
}

void Dock::collapseLater(void* dock) {
    static_cast<Dock*>(dock)->toggleCollapse();
}

void Dock::hideWhenEmpty(void* data) {
    auto* dock = static_cast<Dock*>(data);
    if (dock->children() > 0) return;
    dock->hide();
    if (dock->parent()) dock->parent()->relayout(FL_LAYOUT_ALL);
    Fl::damage(FL_DAMAGE_CHILD);
}

// Layout ------------------------------------------------------------------------

int Dock::windowMinimum(DockableWindow* window, int minimumCaption) const {
    int minW = 0, maxW = 0, minH = 0, maxH = 0;
    window->size_range(minW, maxW, minH, maxH);
    return vertical() ? std::max(minH, minimumCaption) : std::max(minW, kMinStackedWidth);
}

void Dock::passResizeOn(DockableWindow** windows, int count, DockableWindow* changed, int m) {
    const bool alongY = vertical();
    auto sizeOf = [alongY](DockableWindow* w) { return alongY ? w->h() : w->w(); };
    auto rememberedOf = [alongY](DockableWindow* w) -> int& {
        return alongY ? w->rememberedHeight : w->rememberedWidth;
    };
    int at = 0;
    while (at < count && windows[at] != changed) ++at;
    if (at == count) return;
    // Back to the size before the change: the neighbours' sizes decide.
    if (alongY)
        changed->Fl_Group::resize(changed->x(), changed->y(), changed->w(), changed->sizeBeforeChange);
    else
        changed->Fl_Group::resize(changed->x(), changed->y(), changed->sizeBeforeChange, changed->h());
    rememberedOf(changed) = changed->sizeBeforeChange;
    const int delta = changed->lastChange;
    if (delta >= 1) {
        int left = delta, given = 0;
        for (int i = at + 1; i < count && left > 0; ++i) {
            DockableWindow* w = windows[i];
            const int give = std::max(0, std::min(left, sizeOf(w) - windowMinimum(w, m)));
            rememberedOf(w) = sizeOf(w) - give;
            left -= give;
            given += give;
        }
        rememberedOf(changed) += given;
    } else if (at + 1 < count) {
        DockableWindow* grower = windows[at + 1];
        int left = -delta, taken = 0;
        for (int i = at; i >= 0 && left > 0; --i) {
            DockableWindow* w = windows[i];
            const int take = std::max(0, std::min(left, sizeOf(w) - windowMinimum(w, m)));
            rememberedOf(w) = sizeOf(w) - take;
            left -= take;
            taken += take;
        }
        rememberedOf(grower) = sizeOf(grower) + taken;
    }
}

void Dock::stackWindows(DockableWindow** windows, int count, int m) {
    int x0, y0, W, H;
    clientArea(x0, y0, W, H);
    const bool alongY = vertical();
    const int length = alongY ? H : W;
    const int floor = alongY ? m : kMinScaledWidth;
    const uint32_t own = alongY ? DockableWindow::kDockedHeight : DockableWindow::kDockedWidth;
    const uint32_t other = alongY ? DockableWindow::kDockedWidth : DockableWindow::kDockedHeight;
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        DockableWindow* w = windows[i];
        int& remembered = alongY ? w->rememberedHeight : w->rememberedWidth;
        if (remembered == 0) remembered = alongY ? w->h() : w->w();
        sum += remembered;
    }
    if (sum > length && count >= 2) {
        for (int i = 0; i < count; ++i) {
            DockableWindow* w = windows[i];
            int& remembered = alongY ? w->rememberedHeight : w->rememberedWidth;
            remembered = std::max(floor, int(std::floor(double(remembered) * length / sum + 0.5)));
        }
    }
    int at = 0;
    for (int i = 0; i < count; ++i) {
        DockableWindow* w = windows[i];
        const bool last = i == count - 1;
        const int size = last ? length - at : (alongY ? w->rememberedHeight : w->rememberedWidth);
        if (alongY)
            w->Fl_Group::resize(x0, y0 + at, W, size);
        else
            w->Fl_Group::resize(x0 + at, y0, size, H);
        const uint32_t before = w->state();
        w->setState(own);
        if (last)
            w->setState(other);
        else
            w->clearState(other);
        if (w->state() != before) w->relayout(FL_LAYOUT_GEOMETRY);
        at += size;
    }
}

void Dock::layout() {
    if (children() == 0) {
        Fl::add_timeout(0.0, hideWhenEmpty, this);
        return;
    }
    if (Fl::screen_changed) layout_damage(uchar(layout_damage() | 0x0C));
    const uchar d = layout_damage();
    if (!d) return;
    Fl_Group::layout();
    if (d & (FL_LAYOUT_ALL | 0x0C)) {
        adt::Array<DockableWindow*> windows;
        int m = 0;
        DockableWindow* changed = nullptr;
        for (int i = 0; i < children(); ++i) {
            auto* w = dynamic_cast<DockableWindow*>(child(i));
            if (!w || !w->visible()) continue;
            windows.add(w);
            int minimum = w->captionHeight();
            if (!(w->state() & (DockableWindow::kDockedWidth | DockableWindow::kDockedHeight))) minimum += w->border();
            m = std::max(m, minimum);
            if (w->state() & DockableWindow::kResizedInDock) {
                changed = w;
                w->clearState(DockableWindow::kResizedInDock);
            }
        }
        const int count = int(windows.count());
        if (changed) passResizeOn(windows.data(), count, changed, m);
        if (count) stackWindows(windows.data(), count, m);
    }
    bool anyVisible = false;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (!c->visible()) continue;
        anyVisible = true;
        if (c->layout_damage()) c->layout();
    }
    if (!anyVisible) Fl::add_timeout(0.0, hideWhenEmpty, this);
    Fl_Group::layout();
}

// Sash dragging ---------------------------------------------------------------

void Dock::updateDragPosition() {
    int sx, sy, sw, sh;
    sashRect(sx, sy, sw, sh);
    int position = 0;
    switch (_side) {
        case WIDGET_ALIGN_LEFT: position = sx + sw + (Fl::event_x() - _dragStart); break;
        case WIDGET_ALIGN_RIGHT: position = sx + (Fl::event_x() - _dragStart); break;
        case WIDGET_ALIGN_TOP: position = sy + sh + (Fl::event_y() - _dragStart); break;
        default: position = sy + (Fl::event_y() - _dragStart); break;
    }
    _dragPosition = std::clamp(position, _dragMinimum, std::max(_dragMinimum, _dragMaximum));
    if (parent()) parent()->redraw();
}

void Dock::endDrag() {
    clear_flag(kSashDragFlag);
    _pressedOnSash = false;
    _dragStart = -1;
    if (Fl::pushed() == this) Fl::pushed(nullptr);
    Fl::add_timeout(0.0, cursorLater, this);
}

void Dock::cursorLater(void* dock) {
    static_cast<Dock*>(dock)->updateCursor();
}

void Dock::setWindowCursor(int kind) {
    for (Fl_Widget* p = parent(); p; p = p->parent())
        if (auto* window = dynamic_cast<Window*>(p)) {
            window->setCursor(kind);
            return;
        }
    if (Fl_Window* top = top_window()) top->cursor(kind);
}

bool Dock::updateCursor() {
    if (dragging() || (visible() && insideSash(Fl::event_x(), Fl::event_y()))) {
        setWindowCursor(vertical() ? FL_CURSOR_WE : FL_CURSOR_NS);
        _cursorSet = true;
        return true;
    }
    if (_cursorSet) setWindowCursor(FL_CURSOR_DEFAULT);
    _cursorSet = false;
    return false;
}

int Dock::handle(int event) {
    switch (event) {
        case FL_PUSH:
            if ((Fl::event_state() & FL_BUTTON1) && insideSash(Fl::event_x(), Fl::event_y())) {
                _pressedOnSash = true;
                return 1;
            }
            endDrag();
            return Fl_Group::handle(event);
        case FL_MOVE:
        case FL_SHORTCUT:
            endDrag();
            return Fl_Group::handle(event);
        case FL_DRAG:
            if (!dragging()) {
                Fl_Group* p = parent();
                if (!p) return 1;
                _dragStart = vertical() ? Fl::event_x() : Fl::event_y();
                _dragMinimum = (vertical() ? p->x() : p->y()) + _dragMargin;
                _dragMaximum = (vertical() ? p->x() + p->w() : p->y() + p->h()) - _dragMargin;
                set_flag(kSashDragFlag);
            }
            updateDragPosition();
            return 1;
        case FL_RELEASE:
            if (dragging()) {
                int t = 0;
                switch (_side) {
                    case WIDGET_ALIGN_LEFT: t = std::max(w() + (Fl::event_x() - _dragStart), _baseThickness); break;
                    case WIDGET_ALIGN_RIGHT: t = std::max(w() + (_dragStart - Fl::event_x()), _baseThickness); break;
                    case WIDGET_ALIGN_TOP: t = h() + (Fl::event_y() - _dragStart); break;
                    default: t = std::max(h() + (_dragStart - Fl::event_y()), _baseThickness); break;
                }
                setThickness(t);
                endDrag();
                if (parent()) parent()->redraw();
                return 1;
            }
            if (Fl::event_button() == 1 && _pressedOnSash && insideSash(Fl::event_x(), Fl::event_y()))
                Fl::add_timeout(0.0, collapseLater, this);
            _pressedOnSash = false;
            return Fl_Group::handle(event);
        case FL_ENTER:
        case FL_LEAVE:
            _pressedOnSash = false;
            if (updateCursor()) return 1;
            return Fl_Group::handle(event);
        default: return Fl_Group::handle(event);
    }
}

// Drawing ---------------------------------------------------------------------

Fl_Color Dock::sashColor(uint32_t setting, Fl_Color unset) const {
    return setting == kUnsetColor ? unset : Fl_Color(setting);
}

void Dock::draw() {
    const theme::SplitterSettings& theme = theme::settings().splitter;
    int sx, sy, sw, sh;
    sashRect(sx, sy, sw, sh);
    const bool inside = Fl::event_x() >= sx && Fl::event_x() < sx + sw && Fl::event_y() >= sy && Fl::event_y() < sy + sh;
    const bool hot = dragging() || (inside && Fl::belowmouse() == this);
    if (hot) {
        fl_rectf(sx, sy, sw, sh, sashColor(theme.hoverColor, kDefaultHoverColor));
    } else {
        const Fl_Color fill = sashColor(theme.color, kUnsetColor);
        if (fill != kUnsetColor) fl_rectf(sx, sy, sw, sh, fill);
    }
    const bool alongY = vertical();
    const int sashLength = alongY ? sh : sw;
    const int sashWidth = alongY ? sw : sh;
    const int grip = std::min(kDockGripLength, sashLength);
    if (grip > 3 && sashWidth > 3) {
        fl_color(kGripColor);
        const int start = (alongY ? sy : sx) + (sashLength - grip) / 2;
        const int across = (alongY ? sx : sy) + (sashWidth - 2) / 2;
        for (int at = start + 1; start + grip - at > 2; at += 4) {
            if (alongY)
                fl_rectf(across, at, 2, 2);
            else
                fl_rectf(at, across, 2, 2);
        }
    }
    if (hot) {
        const int handle = std::min(kDockHandleLength, sashLength);
        const int hs = (alongY ? sy : sx) + (sashLength - handle) / 2;
        const int mouse = alongY ? Fl::event_y() : Fl::event_x();
        if (mouse >= hs && mouse < hs + handle) {
            if (alongY)
                fl_rect(sx, hs, sw, handle, kHandleColor);
            else
                fl_rect(hs, sy, handle, sh, kHandleColor);
        }
    }
    if (damage() & ~FL_DAMAGE_CHILD) {
        draw_box();
        draw_label();
    }
    draw_children();
}

void Dock::draw_overlay() {
    if (!dragging()) return;
    const theme::SplitterSettings& theme = theme::settings().splitter;
    Fl_Color grab = sashColor(theme.grabColor, kUnsetColor);
    if (grab == kUnsetColor) grab = fl_color_average(kHandleColor, 0x00001F00, 0.67f);
    int sx, sy, sw, sh;
    sashRect(sx, sy, sw, sh);
    fl_color_with_alpha(grab, kGrabAlpha);
    if (vertical())
        fl_rectf(_dragPosition, sy, sw, sh);
    else
        fl_rectf(sx, _dragPosition, sw, sh);
    fl_color_with_alpha(grab, 255);
}

}  // namespace gui

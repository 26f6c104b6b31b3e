#include "app/main_window_layers.h"

#include <algorithm>

#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Layout_Switches.h"
#include "gui/fltk/fl_draw.h"
#include "gui/gui_layout.h"
#include "gui/paint/paint_painter.h"

namespace app {

namespace {

// Layout-damage bits that make the status row decide again what fits.
constexpr uchar kPriorityDamage = 0x9C;

bool isInAppWindow(const Fl_Widget& w) {
    return w.type() >= kInAppWindowType && w.visible();
}

void appendLayerKeyNumber(std::string& key, long value) {
    key += std::to_string(value);
    key += ',';
}

}  // namespace

// ------------------------------------------------------------ the layer

void MainWindowLayer::ScrollSize::clientArea(int& x, int& y, int& w, int& h) const {
    x = _owner.x();
    y = _owner.y();
    w = _owner.w();
    h = _owner.h();
}

void MainWindowLayer::ScrollSize::freeArea(int& x, int& y, int& w, int& h, int& minW, int& minH) {
    clientArea(x, y, w, h);
    minW = minH = 0;
}

Fl_Group* MainWindowLayer::ScrollSize::parentGroup() const {
    return _owner.parent();
}

bool MainWindowLayer::ScrollSize::isUnderMouse() const {
    return Fl::belowmouse() == static_cast<const Fl_Widget*>(&_owner);
}

bool MainWindowLayer::ScrollSize::owns(const Fl_Widget* widget) const {
    return widget == static_cast<const Fl_Widget*>(&_owner);
}

MainWindowLayer::MainWindowLayer(Fl_Group* host) : gui::Scrollable(this), _host(host) {}

template <class Visit>
void MainWindowLayer::forEachInAppWindow(Visit visit) const {
    if (!_host) return;
    for (int i = 0; i < _host->children(); ++i) {
        Fl_Widget* c = _host->child(i);
        if (isInAppWindow(*c)) visit(*c);
    }
}

void MainWindowLayer::updateScroll(bool fitCheck) {
    const int visibleW = w() - vertBarThickness(_scrollSize);
    const int visibleH = h() - horzBarThickness(_scrollSize, x() + w(), y() + h());
    int left = x(), top = y(), right = x() + visibleW, bottom = y() + visibleH;
    int wLeft = 0, wTop = 0, wRight = 0, wBottom = 0;
    bool any = false;
    forEachInAppWindow([&](Fl_Widget& c) {
        if (!any) {
            wLeft = c.x(), wTop = c.y(), wRight = c.x() + c.w(), wBottom = c.y() + c.h();
            any = true;
        } else {
            wLeft = std::min(wLeft, c.x()), wTop = std::min(wTop, c.y());
            wRight = std::max(wRight, c.x() + c.w()), wBottom = std::max(wBottom, c.y() + c.h());
        }
    });
    if (any) {
        left = std::min(left, wLeft), top = std::min(top, wTop);
        right = std::max(right, wRight), bottom = std::max(bottom, wBottom);
    }
    const bool horzShown = isHorzScrollable();
    const bool vertShown = isVertScrollable();

    if (fitCheck && (!any || (w() >= wRight - wLeft && h() >= wBottom - wTop))) {
        const int dx = _offsetX, dy = _offsetY;
        forEachInAppWindow([&](Fl_Widget& c) { c.position(c.x() - dx, c.y() - dy); });
        _offsetX = _offsetY = 0;
        setHorzTotal(0), setHorzPos(0), setVertTotal(0), setVertPos(0);
        if (horzShown || vertShown) relayout(FL_LAYOUT_ALL);
        return;
    }
    _offsetX = left;
    _offsetY = top;
    const int boxW = right - left, boxH = bottom - top;
    if (w() < boxW) {
        setHorzPos(std::max(0, -left)), setHorzTotal(std::max(0, boxW)), setHorzPage(std::max(0, w()));
    } else {
        setHorzTotal(0);
    }
    if (h() < boxH) {
        setVertPos(std::max(0, -top)), setVertTotal(std::max(0, boxH)), setVertPage(std::max(0, h()));
    } else {
        setVertTotal(0);
    }
    if (horzShown != isHorzScrollable() || vertShown != isVertScrollable()) relayout(FL_LAYOUT_ALL);
}

void MainWindowLayer::doHorzScroll(int position) {
    const int dx = horzPos() - position;
    forEachInAppWindow([&](Fl_Widget& c) { c.position(c.x() + dx, c.y()); });
    setHorzPos(position);
    Fl::damage(FL_DAMAGE_CHILD);
}

void MainWindowLayer::doVertScroll(int position) {
    const int dy = vertPos() - position;
    forEachInAppWindow([&](Fl_Widget& c) { c.position(c.x(), c.y() + dy); });
    setVertPos(position);
    updateScroll(false);
    if (Fl::pushed() == this) Fl::pushed(nullptr);
    Fl::damage(FL_DAMAGE_CHILD);
}

// ------------------------------------------------------------ the status row

DoubleGroup::DoubleGroup() = default;

void DoubleGroup::layout() {
    if (layout_damage() & kPriorityDamage) {
        int room = w() - nonClientWidth();
        for (size_t i = 0; i < _priority.count(); ++i) {
            Fl_Widget* c = _priority[i];
            c->show();
            c->layout();
            room -= c->w();
            if (room >= 0 || i == 0)
                c->show();
            else
                c->hide();
        }
    }
    gui::Group::layout();
}

std::string DoubleGroup::contentKey() const {
    std::string key;
    key.reserve(256);
    appendLayerKeyNumber(key, Fl::pixel_scale);
    appendLayerKeyNumber(key, x()), appendLayerKeyNumber(key, y());
    appendLayerKeyNumber(key, w()), appendLayerKeyNumber(key, h());
    appendLayerKeyNumber(key, long(color()));
    for (int i = 0; i < children(); ++i) {
        const Fl_Widget* c = child(i);
        appendLayerKeyNumber(key, c->visible() | (c->active() << 1) | ((Fl::belowmouse() == c) << 2) |
                                      ((Fl::pushed() == c) << 3));
        if (!c->visible()) continue;
        appendLayerKeyNumber(key, c->x()), appendLayerKeyNumber(key, c->y());
        appendLayerKeyNumber(key, c->w()), appendLayerKeyNumber(key, c->h());
        appendLayerKeyNumber(key, long(c->labelcolor()));
        appendLayerKeyNumber(key, long(c->labelsize()));
        if (const char* text = c->label()) key += text;
        key += '\x1f';
        if (const Fl_Group* g = const_cast<Fl_Widget*>(c)->as_group()) {
            appendLayerKeyNumber(key, g->children());
            for (int j = 0; j < g->children(); ++j) {
                const Fl_Widget* b = g->child(j);
                appendLayerKeyNumber(key, b->visible() | (b->active() << 1) | ((Fl::belowmouse() == b) << 2));
                appendLayerKeyNumber(key, b->x()), appendLayerKeyNumber(key, b->w());
            }
        }
    }
    return key;
}

void DoubleGroup::drawBuffered() {
    for (const Fl_Widget* p = this; p; p = p->parent())
        if (!p->visible()) return;
    paint::Painter* painter = paint::activePainter;
    if (!painter || !painter->usesGl) {
        // Painters without textures draw the row directly.
        fl_push_no_clip();
        draw_box();
        draw_children();
        fl_pop_clip();
        return;
    }
    std::string key = contentKey();
    const bool sameContent = key == _renderedKey;
    _renderedKey = std::move(key);
    _steadyFrames = sameContent ? _steadyFrames + 1 : 0;
    const bool bufferFits = _buffer && _buffer->width() == w() && _buffer->height() == h() &&
                            _buffer->pixelScale() == Fl::pixel_scale && _buffer->texture();
    if (sameContent && bufferFits && _bufferCurrent) {
        _buffer->setOrigin(x(), y());
        _buffer->drawTexture(x(), y());
        return;
    }
    if (_steadyFrames < kSteadyFramesBeforeCapture) {
        // Figures that change every frame (memory, traffic) are drawn
        // straight away: rendering them off screen each frame costs more
        // than the blit saves.
        _bufferCurrent = false;
        fl_push_no_clip();
        draw_box();
        draw_children();
        fl_pop_clip();
        return;
    }
    {
        paint::OffScreenCapture capture(_buffer, *this);
        if (capture.installed()) {
            damage(0x81);
            fl_color(FL_BLACK);
            fl_push_no_clip();
            draw_box();
            draw_children();
            if (Fl_Layout_Switches::debug && layoutObject()) layoutObject()->drawDebug(*this);
            fl_pop_clip();
            clear_damage();
            capture.end();
            ++_renderCount;
            _bufferCurrent = true;
        }
    }
    if (!_buffer || !_buffer->texture()) return;
    _buffer->setOrigin(x(), y());
    _buffer->drawTexture(x(), y());
}

}  // namespace app

#include "gui/ribbon_split_button.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "adt/adt_assert.h"
#include "core/icon_sizes.h"
#include "gui/fltk/Fl_Tooltip.h"
#include "gui/fltk/fl_draw.h"

namespace gui {

namespace {

constexpr uchar kSizeDamage = FL_LAYOUT_W | FL_LAYOUT_H;
constexpr uchar kPositionDamage = FL_LAYOUT_X | FL_LAYOUT_Y;

char* copySplitTooltip(const char* text) {
    if (!text) return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

}  // namespace

SplitButton::SplitButton(const char* label, LayoutType layoutType)
    : TextWidget<Fl_Button>(nullptr, 6), _layoutType(layoutType) {
    resize(0, 0, 100, 26);
    box(FL_UP_BOX);
    if (label) copy_label(label);
    setPadding(2, 2);
    layout_damage(kSizeDamage);
}

SplitButton::~SplitButton() {
    // The armed tip names this button and may be its arrow part's text.
    if (Fl_Tooltip::widget() == this) Fl_Tooltip::exit_(nullptr);
    if (_flags & kOwnsArrowTooltip) std::free(_arrowTooltip);
    _arrowTooltip = nullptr;
    _imageSurface = nullptr;
    _style = nullptr;
}

int SplitButton::pixelScale() {
    return Fl::pixel_scale;
}

void SplitButton::imageId(int id) {
    if (id == _imageId) return;
    _imageId = id;
    // The size class, hence the layout, is unchanged.
    if (_imageSource == ImageSource::ImageId) redraw();
}

void SplitButton::imageSize(ImageSize size) {
    if (size == _imageSize) return;
    _imageSize = size;
    if (_imageSource == ImageSource::ImageId) relayoutButton();
}

void SplitButton::imageSurface(adt::SharedPtr<SdlSurface> surface) {
    if (surface.get() == _imageSurface.get()) return;
    const bool sameSize = surface && _imageSurface && surface->width() == _imageSurface->width() &&
                          surface->height() == _imageSurface->height();
    _imageSurface = std::move(surface);
    if (_imageSource != ImageSource::Surface) return;
    if (sameSize)
        redraw();
    else
        relayoutButton();
}

void SplitButton::imageSource(ImageSource source) {
    if (source != ImageSource::ImageId && source != ImageSource::Surface) ADT_UNHANDLED_SWITCH(int(source));
    if (source == _imageSource) return;
    _imageSource = source;
    relayoutButton();
}

bool SplitButton::hasImage() const {
    switch (_imageSource) {
    case ImageSource::ImageId:
        return _imageId != 0;
    case ImageSource::Surface:
        return bool(_imageSurface);
    }
    ADT_UNHANDLED_SWITCH(int(_imageSource));
}

int SplitButton::imageWidth() const {
    if (!hasImage()) return 0;
    if (_imageSource == ImageSource::ImageId) return core::iconSizePixels(_imageSize);
    return _imageSurface->width();
}

int SplitButton::imageHeight() const {
    if (!hasImage()) return 0;
    if (_imageSource == ImageSource::ImageId) return core::iconSizePixels(_imageSize);
    return _imageSurface->height();
}

void SplitButton::arrowInfo(ArrowInfo info) {
    ADT_ASSERT_TEXT(info.arrowDirection == ArrowType::atNone && !info.arrowSize ||
                        info.arrowDirection != ArrowType::atNone && info.arrowSize > 0,
                    "arrowInfo.arrowDirection == ArrowType::atNone && !arrowInfo.arrowSize || "
                    "arrowInfo.arrowDirection != ArrowType::atNone && arrowInfo.arrowSize > 0");
    if (uint8_t(info.arrowDirection) > 4) ADT_UNHANDLED_SWITCH(int(info.arrowDirection));
    const ArrowInfo old = arrowInfo();
    if (info.arrowDirection != old.arrowDirection) {
        _flags = uint16_t((_flags & ~kArrowDirectionMask) | uint16_t(info.arrowDirection));
        redraw();
    }
    if (info.arrowSize != old.arrowSize) {
        _arrowSize = info.arrowSize;
        relayoutButton();
    }
}

int SplitButton::minArrowBoxSize() const {
    const int direction = _flags & kArrowDirectionMask;
    if (direction == 0) return 0;
    if (direction > 4) ADT_UNHANDLED_SWITCH(direction);
    return _arrowSize + 2;
}

int SplitButton::arrowBoxOffset() const {
    const int offset = minArrowBoxSize() - _arrowSize;
    ADT_ASSERT(offset >= 0);
    return offset;
}

void SplitButton::arrowColor(uint32_t colour) {
    if (colour == _arrowColor) return;
    _arrowColor = colour;
    redraw();
}

void SplitButton::arrowCallback(Fl_Callback* callback, void* userData) {
    _arrowCallback = callback;
    _arrowUserData = userData;
    redraw();
}

void SplitButton::arrowTooltip(const char* text) {
    if (_flags & kOwnsArrowTooltip) std::free(_arrowTooltip);
    _arrowTooltip = copySplitTooltip(text);
    _flags = uint16_t(_arrowTooltip ? _flags | kOwnsArrowTooltip : _flags & ~kOwnsArrowTooltip);
}

void SplitButton::setFlags(uint16_t flags) {
    // The direction travels with the arrow size; the tooltip ownership with
    // the tooltip.
    constexpr uint16_t kKept = kArrowDirectionMask | kOwnsArrowTooltip;
    const uint16_t next = uint16_t((_flags & kKept) | (flags & ~kKept));
    if (next == _flags) return;
    const bool measuresChanged = ((next ^ _flags) & (kAutoSize | kSurfaceInDevicePixels)) != 0;
    _flags = next;
    if (measuresChanged)
        relayoutButton();
    else
        redraw();
}

void SplitButton::style(adt::SharedPtr<ButtonStyle> style) {
    _style = std::move(style);
    redraw();
}

void SplitButton::setState(State state) {
    _state = state;
    redraw();
}

void SplitButton::resetState() {
    setState(Idle);
}

void SplitButton::setClientSize(int w, int h) {
    resize(x(), y(), w + nonClientWidth(), h + nonClientHeight());
}

SplitButtonRect SplitButton::textRect() const {
    const SplitButtonRect& r = _rects[SplitButtonRect::TextRect];
    return {r.left + x(), r.top + y(), r.right + x(), r.bottom + y()};
}

SplitButtonRect SplitButton::arrowRect() const {
    const SplitButtonRect& r = _rects[SplitButtonRect::ArrowRect];
    return {r.left + x(), r.top + y(), r.right + x(), r.bottom + y()};
}

void SplitButton::logicalImageSize(int& w, int& h) const {
    w = imageWidth();
    h = imageHeight();
    if (_imageSource == ImageSource::Surface && (_flags & kSurfaceInDevicePixels)) {
        const int scale = pixelScale();
        ADT_ASSERT_TEXT(scale >= 1, "fl_pixel_width >= 1");
        w /= scale;
        h /= scale;
    }
    ADT_ASSERT_TEXT(w > 0 && h > 0, "imageW > 0 && imageH > 0");
}

void SplitButton::measureCaption(int& w, int& h) const {
    w = h = 0;
    const char* text = label();
    if (!text || !*text) return;
    const Fl_Font savedFont = fl_font();
    const Fl_Fontsize savedSize = fl_size();
    fl_font(labelfont(), labelsize());
    w = int(fl_width(text));
    fl_font(savedFont, savedSize);
    h = fl_height(labelfont(), labelsize());
}

SplitButtonRects SplitButton::contentLayoutVertical() const {
    SplitButtonRects out;
    SplitButtonRect& image = out[SplitButtonRect::ImageRect];
    SplitButtonRect& text = out[SplitButtonRect::TextRect];
    SplitButtonRect& arrow = out[SplitButtonRect::ArrowRect];
    const int dy = clientTop(), dw = nonClientWidth(), dh = nonClientHeight();
    const int A = minArrowBoxSize();
    ADT_ASSERT_TEXT(A >= 0, "arrowSize >= 0");
    int tw = 0, th = 0;
    measureCaption(tw, th);
    const bool withImage = hasImage(), withText = tw > 0 || th > 0, withArrow = A > 0;

    if (withImage) {
        int W = 0, H = 0;
        logicalImageSize(W, H);
        if (!withArrow && !withText) {
            image = {0, 0, W + dw, H + dh};
            return out;
        }
        image = {0, 0, W + dw, dy + H + 2};
    }
    if (withText) {
        const int T = tw + 4 * pixelScale() + dw;
        if (!withArrow) {
            const int t = withImage ? image.bottom : 0;
            const int width = std::max(T, withImage ? image.width() : 0);
            const int e = withImage ? dy : dh;
            text = {0, t, width, t + th + e};
            return out;
        }
        if (!withImage) {
            text = {0, 0, T, dy + th + 2};
        } else {
            const int t = image.bottom;
            const int width = std::max(T, image.width());
            text = {0, t, width, t + th + 2};
            image.right = width;
        }
    }
    if (withArrow) {
        if (!withImage && !withText) {
            arrow = {0, 0, A + dw, A + dh};
            return out;
        }
        int r = A + dw;
        if (withImage) r = std::max(r, image.width());
        if (withText) r = std::max(r, text.width());
        if (withImage) image.right = r;
        if (withText) text.right = r;
        const int b = withText ? text.bottom : image.bottom;
        arrow = {0, b, r, b + dy + A};
        if (withImage && withText) ADT_ASSERT_TEXT(text.right == image.right, "textRect.right == imageRect.right");
    }
    return out;
}

SplitButtonRects SplitButton::contentLayoutHorizontal() const {
    SplitButtonRects out;
    SplitButtonRect& image = out[SplitButtonRect::ImageRect];
    SplitButtonRect& text = out[SplitButtonRect::TextRect];
    SplitButtonRect& arrow = out[SplitButtonRect::ArrowRect];
    const int dx = clientLeft(), dw = nonClientWidth(), dh = nonClientHeight();
    const int A = minArrowBoxSize();
    ADT_ASSERT_TEXT(A >= 0, "arrowSize >= 0");
    int tw = 0, th = 0;
    measureCaption(tw, th);
    const bool withImage = hasImage(), withText = tw > 0 || th > 0, withArrow = A > 0;

    if (withImage) {
        int W = 0, H = 0;
        logicalImageSize(W, H);
        if (!withArrow && !withText) {
            image = {0, 0, W + dw, H + dh};
            return out;
        }
        image = {0, 0, W + dx + 2, std::max(H, A) + dh};
    }
    if (withText) {
        const int c = tw + 4 * pixelScale();
        if (!withImage) {
            text = withArrow ? SplitButtonRect{0, 0, c + dx + 2, std::max(th, A) + dh}
                             : SplitButtonRect{0, 0, c + dw, th + dh};
        } else {
            const int R = image.right;
            const int g = std::max(image.height(), th + dh);
            image.bottom = g;
            text = {R, 0, R + c + (withArrow ? 2 : dx), g};
        }
    }
    if (withArrow) {
        if (!withImage && !withText) {
            arrow = {0, 0, A + dw, A + dh};
        } else {
            const SplitButtonRect& last = withText ? text : image;
            arrow = {last.right, last.top, last.right + dx + A, std::max(last.bottom, last.top + dh + A)};
        }
    }
    return out;
}

SplitButtonRects SplitButton::fitLayoutVertical() const {
    SplitButtonRects out;
    SplitButtonRect& image = out[SplitButtonRect::ImageRect];
    SplitButtonRect& text = out[SplitButtonRect::TextRect];
    SplitButtonRect& arrow = out[SplitButtonRect::ArrowRect];
    const int dx = clientLeft(), dy = clientTop(), dh = nonClientHeight();
    const int A = minArrowBoxSize();
    int tw = 0, th = 0;
    measureCaption(tw, th);
    const bool withImage = hasImage(), withText = tw > 0 || th > 0, withArrow = A > 0;
    const int w = this->w(), h = this->h();
    int W = 0, H = 0;
    if (withImage) logicalImageSize(W, H);

    if (withImage) image = withText ? SplitButtonRect{0, 0, w, H + 2} : SplitButtonRect{0, 0, w, h};
    if (withText) text = {0, withImage ? H + 2 : 0, w, h};
    if (!withArrow) return out;
    if (!withImage && !withText) {
        arrow = {0, 0, w, h};
        return out;
    }
    bool atBottom;
    if (withImage && withText)
        atBottom = h - (H + 2) >= th + dy + A + 2;
    else if (withText)
        atBottom = h >= th + dh + A + 2;
    else
        atBottom = h >= H + dh + A + 2;
    SplitButtonRect& above = withText ? text : image;
    if (atBottom) {
        arrow = {0, h - (A + dy), w, h};
        above.bottom = arrow.top;
    } else {
        const int left = w - A - dx;
        arrow = {left, above.top, w, above.bottom};
        above.right = left;
    }
    return out;
}

SplitButtonRects SplitButton::fitLayoutHorizontal() const {
    SplitButtonRects out;
    SplitButtonRect& image = out[SplitButtonRect::ImageRect];
    SplitButtonRect& text = out[SplitButtonRect::TextRect];
    SplitButtonRect& arrow = out[SplitButtonRect::ArrowRect];
    const int dx = clientLeft();
    const int A = minArrowBoxSize();
    int tw = 0, th = 0;
    measureCaption(tw, th);
    const bool withImage = hasImage(), withText = tw > 0 || th > 0, withArrow = A > 0;
    const int w = this->w(), h = this->h();

    if (withImage) {
        int W = 0, H = 0;
        logicalImageSize(W, H);
        const int width = withText ? std::min(W + 2, w) : withArrow ? w - (A + dx) - 2 : w;
        image = {0, 0, width, h};
    }
    if (withText) {
        const int left = withImage ? image.right : 0;
        int width = w - left;
        if (withArrow) {
            width = w - image.width() - (A + dx) - 2;
            if (width < 1) width = 0;
        }
        text = {left, 0, left + width, h};
    }
    if (withArrow) {
        const int left = withText ? text.right : withImage ? image.right : 0;
        arrow = {left, 0, w, h};
    }
    return out;
}

SplitButtonRects SplitButton::calculateButtonRects(bool contentSizing) {
    switch (_layoutType) {
    case LayoutType::Vertical:
        return contentSizing ? contentLayoutVertical() : fitLayoutVertical();
    case LayoutType::Horizontal:
        return contentSizing ? contentLayoutHorizontal() : fitLayoutHorizontal();
    }
    ADT_UNHANDLED_SWITCH(int(_layoutType));
}

void SplitButton::calculateSplitButtonSize(int& w, int& h) {
    const SplitButtonRects rects = calculateButtonRects(true);
    w = h = 0;
    switch (_layoutType) {
    case LayoutType::Vertical:
        for (const SplitButtonRect& r : rects.rects) {
            if (r.isEmpty()) continue;
            w = std::max(w, r.width());
            h += r.height();
        }
        return;
    case LayoutType::Horizontal:
        for (const SplitButtonRect& r : rects.rects) {
            if (r.isEmpty()) continue;
            w += r.width();
            h = std::max(h, r.height());
        }
        return;
    }
    ADT_UNHANDLED_SWITCH(int(_layoutType));
}

void SplitButton::storeRects(const SplitButtonRects& rects) {
    for (int i = 0; i < 3; ++i) {
        if (_rects[i] == rects[i]) continue;
        _rects[i] = rects[i];
        redraw();
    }
}

void SplitButton::relayoutButton() {
    _rects = SplitButtonRects{};
    if (autoSize()) {
        resize(x(), y(), 0, 0);
        relayout(kSizeDamage);
        return;
    }
    layout_damage(uchar(layout_damage() | kSizeDamage));
    layout();
}

void SplitButton::layout() {
    if (!visible()) return;
    const uchar damage = layout_damage();
    if (damage & kSizeDamage) {
        layout_damage(0);
        storeRects(calculateButtonRects(autoSize()));
        if (autoSize()) {
            int w = 0, h = 0;
            calculateSplitButtonSize(w, h);
            resize(x(), y(), w, h);
            // The rectangles already fit the new size.
            layout_damage(0);
        }
        return;
    }
    if (damage & kPositionDamage) {
        layout_damage(0);
        redraw();
    }
}

SplitButton::State SplitButton::necessaryForToggleButtonPart() const {
    if (!isSplit()) return ButtonPressed;
    if (_flags & kToggleOnButtonPart) return ButtonPressed;
    if (_flags & kToggleOnArrowPart) return ArrowPressed;
    ADT_UNDEFINED_RESULT();
}

SplitButton::State SplitButton::actualState() const {
    if (type() == FL_TOGGLE_BUTTON && value()) {
        if (isSplit()) {
            const State part = necessaryForToggleButtonPart();
            if (_state == State(part >> 1)) return _state;
            return State(_state | part);
        }
        if (_state == Idle) return ButtonPressed;
    }
    return _state;
}

const char* SplitButton::actualTooltip() const {
    if (!isSplit()) return tooltip();
    switch (_state) {
    case ButtonHover:
    case ButtonPressed:
        return tooltip();
    case ArrowHover:
    case ArrowPressed:
        return _arrowTooltip;
    default:
        return nullptr;
    }
}

void SplitButton::updateHoverState() {
    const int ex = Fl::event_x(), ey = Fl::event_y();
    if (!(ex >= x() && ex < x() + w() && ey >= y() && ey < y() + h())) {
        resetState();
        return;
    }
    const int px = ex - x(), py = ey - y();
    State next = _state;
    const SplitButtonRect& image = _rects[SplitButtonRect::ImageRect];
    const SplitButtonRect& text = _rects[SplitButtonRect::TextRect];
    const SplitButtonRect& arrow = _rects[SplitButtonRect::ArrowRect];
    if (!image.isEmpty() && image.contains(px, py)) next = ButtonHover;
    if ((!text.isEmpty() && text.contains(px, py)) || (!arrow.isEmpty() && arrow.contains(px, py))) next = ArrowHover;
    if (next != _state) setState(next);
    if (const char* tip = actualTooltip()) Fl_Tooltip::enter_area(this, 0, 0, w(), h(), tip);
}

void SplitButton::updatePushState() {
    const int ex = Fl::event_x(), ey = Fl::event_y();
    if (!(ex >= x() && ex < x() + w() && ey >= y() && ey < y() + h())) {
        resetState();
        return;
    }
    const int px = ex - x(), py = ey - y();
    State next = _state;
    const SplitButtonRect& image = _rects[SplitButtonRect::ImageRect];
    const SplitButtonRect& text = _rects[SplitButtonRect::TextRect];
    const SplitButtonRect& arrow = _rects[SplitButtonRect::ArrowRect];
    if (!image.isEmpty() && image.contains(px, py)) next = ButtonPressed;
    if ((!text.isEmpty() && text.contains(px, py)) || (!arrow.isEmpty() && arrow.contains(px, py)))
        next = ArrowPressed;
    if (next != _state) setState(next);
}

void SplitButton::handleDrag() {
    const bool toggle = type() == FL_TOGGLE_BUTTON;
    updatePushState();
    int next = value_;
    if (_state == Idle) {
        next = oldval;
        clear_changed();
    } else if (_state == ButtonPressed || _state == ArrowPressed) {
        next = !oldval;
        // A pressed part that does not hold the toggle shows no change.
        if (toggle && isSplit() && _state != necessaryForToggleButtonPart()) next = oldval;
    }
    if (next == value_) return;
    value_ = uchar(next);
    redraw();
    set_changed();
    if (when() & FL_WHEN_CHANGED) doCallback();
}

void SplitButton::doCallback() {
    if (!isSplit()) {
        do_callback();
        return;
    }
    switch (_state) {
    case ButtonHover:
    case ButtonPressed:
        if (callback()) do_callback();
        return;
    case ArrowHover:
    case ArrowPressed:
        _arrowCallback(this, _arrowUserData);
        return;
    default:
        ADT_UNHANDLED_SWITCH(int(_state));
    }
}

int SplitButton::handle(int event) {
    if (event != FL_DEACTIVATE && (!active_r() || !visible_r())) return 0;
    if (event < FL_PUSH || event > FL_ACTIVATE) return Fl_Button::handle(event);
    switch (event) {
    case FL_PUSH:
        if (!Fl::event_inside(this)) return Fl_Button::handle(event);
        if (Fl::visible_focus() && handle(FL_FOCUS)) Fl::focus(this);
        handleDrag();
        return 1;
    case FL_DRAG:
        handleDrag();
        return 1;
    case FL_RELEASE: {
        if (value_ == oldval && _state != ButtonPressed && _state != ArrowPressed) {
            if (when() & FL_WHEN_NOT_CHANGED) doCallback();
            return 1;
        }
        set_changed();
        const bool toggle = type() == FL_TOGGLE_BUTTON;
        if (toggle && (!isSplit() || _state == necessaryForToggleButtonPart())) {
            oldval = value_;
        } else if (value_ != oldval) {
            value_ = oldval;
            redraw();
        }
        if (when() & (FL_WHEN_CHANGED | FL_WHEN_RELEASE)) {
            Fl_Widget_Tracker alive(this);
            doCallback();
            if (alive.exists()) resetState();
        }
        return 1;
    }
    case FL_ENTER:
    case FL_MOVE:
        updateHoverState();
        return idle() ? 0 : Fl_Button::handle(event);
    case FL_LEAVE:
        resetState();
        return 1;
    case FL_DEACTIVATE:
    case FL_ACTIVATE:
        if (type() != FL_TOGGLE_BUTTON) {
            resetState();
            clear_changed();
            oldval = 0;
            if (value_) {
                value_ = 0;
                redraw();
            }
        }
        return Fl_Button::handle(event);
    default:
        return Fl_Button::handle(event);
    }
}

}  // namespace gui

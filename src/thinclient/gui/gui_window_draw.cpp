// The window's look: the drop-target highlight, shadow rings, caption
// piece, caption text with its icon, body and children, painted through
// the window style; and the client insets the style adds.
#include <algorithm>
#include <cstdlib>

#include "gui/fltk/fl_draw.h"
#include "gui/global_image_list.h"
#include "gui/gui_window.h"
#include "gui/style_frame.h"
#include "gui/style_panel.h"
#include "gui/text_draw.h"
#include "gui/theme_settings.h"

namespace gui {

namespace {

// The drop-target preview is translucent.
constexpr uint8_t kHighlightAlpha = 170;
// Caption icons: size class 0 (16 pixels), moved 8 in from the border.
constexpr int kCaptionIconSize = 16;
constexpr int kCaptionIconInset = 8;
// Style flags the window adds to its own when it draws.
constexpr uint32_t kStyleCaptionToBottom = 0x200000;
constexpr uint32_t kStylePopup = 0x400;
constexpr uint32_t kStylePopupVariant = 0x100000;
constexpr uint32_t kStyleDockedTop = 0x80000;
constexpr uint32_t kStyleDockedBottom = 0x40000;
constexpr uint32_t kStyleDockedLeft = 0x10000;
constexpr uint32_t kStyleDockedRight = 0x20000;
// The caption text's colour: the toolkit's black.
constexpr Fl_Color kCaptionTextColor = 56;

}  // namespace

const WindowStyle& Window::style() const {
    return _style ? *_style : WindowStyle::instance();
}

void Window::setStyle(adt::SharedPtr<WindowStyle> style) {
    _style = static_cast<adt::SharedPtr<WindowStyle>&&>(style);
    // A captioned window never rounds its corners beyond the caption: it
    // takes a private copy of the style with the radius cut.
    const WindowStyle& effective = this->style();
    if (!_caption.IsEmpty() && effective._radius > _captionHeight) {
        adt::SharedPtr<WindowStyle> copy(new WindowStyle(effective));
        copy->_radius = _captionHeight;
        _style = static_cast<adt::SharedPtr<WindowStyle>&&>(copy);
    }
    relayout(FL_LAYOUT_ALL);
    redraw();
}

int Window::styleRadius() const {
    return style()._radius;
}

int Window::cornerTerm() const {
    const int radius = style()._radius;
    return (_captionHeight != 0 && _captionHeight < radius) ? _captionHeight : radius;
}

int Window::clientLeft() const {
    return style()._leftInset + horizontalPadding() + cornerTerm() + leftTopBorder();
}

int Window::clientTop() const {
    return _captionHeight + style()._topInset + verticalPadding() + leftTopBorder();
}

int Window::nonClientWidth() const {
    return 2 * (style()._horizontalInset + horizontalPadding() + cornerTerm()) + horizontalBorders();
}

int Window::nonClientHeight() const {
    return _captionHeight + 2 * (style()._verticalInset + verticalPadding()) + verticalBorders();
}

uint32_t Window::styleFlags(bool captionToBottom) {
    uint32_t flags = _flags;
    if (captionToBottom) flags |= kStyleCaptionToBottom;
    if (isPopup()) {
        flags |= kStylePopup;
        if (popupFrameVariant()) flags |= kStylePopupVariant;
    }
    switch (dockSide()) {
    case DOCK_TOP: flags |= kStyleDockedTop; break;
    case DOCK_BOTTOM: flags |= kStyleDockedBottom; break;
    case DOCK_LEFT: flags |= kStyleDockedLeft; break;
    case DOCK_RIGHT: flags |= kStyleDockedRight; break;
    default: break;
    }
    return flags;
}

void Window::draw() {
    if (_highlight) {
        const SDL_Rect r{_highlightX, _highlightY, _highlightW, _highlightH};
        drawStyledFrame(r, BorderRadius{}, _highlightColor, _highlightColor, DrawCorners::None, DrawEdges::All,
                        kHighlightAlpha);
    }
    // The frame and its shadow reach outside the parent's clip.
    const bool unclipped = !(_state & NO_UNCLIPPED_FRAME);
    if (unclipped) fl_push_no_clip();
    drawFrame();
    if (unclipped) fl_pop_clip();
}

void Window::drawFrame() {
    const WindowStyle& st = style();
    const int L = leftTopBorder();
    const int R = (_state & NO_LEFT_TOP_RIGHT_BORDER) ? 0 : _border;
    const int B = (_state & NO_LEFT_TOP_BOTTOM_BORDER) ? 0 : _border;
    const int frameX = x() + L - 1, frameY = y() + L - 1;
    const int frameW = w() - L - R + 2;
    const bool popup = isPopup();
    const bool dialog = (_flags & DIALOG_LOOK) != 0;

    // Body height; a body no taller than the rounded corners joins the
    // caption piece, which then reaches the bottom.
    int bodyH;
    bool captionToBottom = false;
    if (popup && _captionHeight == 0) {
        bodyH = h() - B - L + 2;
    } else {
        bodyH = h() - B - L + 2 - std::abs(_captionHeight - 1) + (dialog ? -2 : 2);
        captionToBottom = bodyH <= 2 * st._radius;
    }
    const uint32_t flags = styleFlags(captionToBottom);

    if (!dialog && _shadowRings && w() > 0 && h() > 0) st.drawShadowRings(SDL_Rect{x(), y(), w(), h()}, _border);
    if (frameW > 0 && _captionHeight > 0) {
        const int pieceH = captionToBottom ? _captionHeight + bodyH : _captionHeight;
        st.drawCaptionPiece(SDL_Rect{frameX, frameY, frameW, pieceH}, flags);
    }
    if (!(_flags & NO_CAPTION)) drawCaptionText(L, frameW);
    const bool bodyShown = popup ? bodyH > 0 : bodyH > 2 * st._radius;
    if (frameW > 0 && bodyShown) {
        const uint32_t bodyFlags = _captionHeight == 0 ? flags | kStylePopup : flags;
        st.drawBody(SDL_Rect{frameX, y() + L + _captionHeight - 2, frameW, bodyH}, bodyFlags);
    }

    const int clipH = captionToBottom ? _captionHeight + bodyH : h() - B - L;
    fl_push_clip(frameX, frameY, frameW, clipH);
    if (drawsChildren()) {
        for (int i = 0; i < children(); ++i) {
            Fl_Widget* c = child(i);
            if (!c->visible()) continue;
            if (c->type() >= kWindowType) {
                c->draw();
            } else if (fl_not_clipped(c->x(), c->y(), c->w(), c->h())) {
                c->clear_damage(FL_DAMAGE_ALL);
                c->draw();
                c->clear_damage();
            }
        }
    }
    fl_pop_clip();
}

void Window::drawCaptionText(int L, int frameW) {
    int textLeft = x() + L + _captionHeight / 2;
    int textW = frameW - 2 - _captionHeight / 2 - enabledButtonCount() * _captionHeight;
    if (_flags & EXTRA_BUTTONS) textW -= _extraButtonCount * _captionHeight;
    if (_icon > 0) {
        drawImageListIcon(_icon, 0, x() + L + kCaptionIconInset, y() + L - 1 + (_captionHeight - 17) / 2);
        textLeft += kCaptionIconSize;
        textW -= kCaptionIconSize;
    }
    if (textW <= 0 || _captionHeight <= 0) return;
    const int textTop = y() + L - 1;
    fl_push_clip(textLeft, textTop, textW, _captionHeight);
    const LabelStyle& label = LabelStyle::instance();
    const int captionSize = theme::settings().form.captionFontSize;
    fl_font(label._font ? label._font : labelfont(), captionSize != 0 ? captionSize : label._fontSize);
    fl_color(kCaptionTextColor);
    drawText(_caption.c_str(), textLeft, textTop, textW, _captionHeight, TextAlignLeft | TextSkipClipped, false);
    const int measured = int(fl_width(_caption.c_str()));
    if (measured > _captionRight - _captionLeft)
        _state |= CAPTION_TRUNCATED;
    else
        _state &= ~uint32_t(CAPTION_TRUNCATED);
    fl_pop_clip();
}

}  // namespace gui

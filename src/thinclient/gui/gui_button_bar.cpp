#include "gui/gui_button_bar.h"

#include <algorithm>

#include "core/icon_sizes.h"
#include "gui/cached_draw.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/gles2_render.h"
#include "gui/global_image_list.h"

namespace gui {

namespace {

// Box types of the bar buttons' hovered and pressed backgrounds.
constexpr Fl_Boxtype kBarHoverBox = Fl_Boxtype(64);
constexpr Fl_Boxtype kBarPressedBox = Fl_Boxtype(65);
// The arrows' mark size.
constexpr int kBarArrowSize = 7;

}  // namespace

BarButton::BarButton(int glyph, int background) : Button(nullptr, 0), _glyph(glyph), _background(background) {
    clear_visible_focus();
}

BarButton::~BarButton() {
    _cache.reset();
}

int BarButton::handle(int event) {
    if (event == FL_FOCUS) return 0;
    return Button::handle(event);
}

void BarButton::draw() {
    if (_background == BackgroundRound && _glyph == GlyphClose) {
        drawCloseGlyph(x(), y(), Fl::pushed() == this ? 2 : hovered_ ? 1 : 0);
        return;
    }
    const int state = (value() ? 1 : 0) + (hovered_ ? 2 : 0);
    const int generation = ImageList::replyCounter();
    const bool iconStale = _glyph == GlyphIconOrLabel && icon_ > 0 && _iconGeneration != generation;
    const bool reusable = _cache && _cacheValid && state == _cachedState && Fl::pixel_scale == _cachedScale &&
                          w() == _cachedWidth && h() == _cachedHeight && !iconStale;
    if (!reusable) {
        _cachedState = state;
        _cachedScale = Fl::pixel_scale;
        _cachedWidth = w();
        _cachedHeight = h();
        _iconGeneration = generation;
        paint::OffScreenCapture capture(_cache, *this);
        if (!capture.installed()) return;
        renderGlyph(state);
        capture.end();
        _cacheValid = 1;
        ++_renderCount;
    }
    if (!_cache) return;
    paint::Painter* painter = paint::activePainter;
    // Inside another widget's off-screen rendering the image is drawn
    // through that painter; on screen from the texture.
    if (painter && !painter->usesGl && _cache->surface()) painter->drawImage(_cache->surface(), x(), y());
    else _cache->drawTexture(x(), y());
}

void BarButton::renderGlyph(int state) {
    const int X = x(), Y = y(), W = w(), H = h();
    fl_font(labelfont(), labelsize());
    const int l = std::min(W - 4, fl_height() - 2 * fl_descent());
    const bool pressed = state & 1, hovered = state & 2;
    const bool close = _glyph == GlyphClose;

    if (pressed || hovered) {
        const Fl_Color back = close ? kCloseHotColour : pressed ? selection_color() : color();
        if (_background == BackgroundBox) {
            draw_box(pressed ? kBarPressedBox : kBarHoverBox, X, Y, W, H, back);
        } else {
            fl_color(back);
            fl_set_alpha(pressed ? kRoundPressedAlpha : kRoundHoverAlpha);
            fl_pie(X + 1, Y + 1, W - 2, H - 2, 0, 360);
            fl_set_alpha(255);
        }
    } else if (_glyph == GlyphArrowLeft || _glyph == GlyphArrowRight) {
        draw_box(FL_FLAT_BOX, X, Y, W, H, color());
    }

    fl_color(labelcolor());
    // Both from the width: the glyph is square at the button's top.
    const int d = X + (W - l) / 2, t = Y + (W - l) / 2;
    const int cx = d + l / 2 - 1;
    switch (_glyph) {
    case GlyphIconOrLabel:
        if (icon_ > 0) {
            const int side = core::iconSizePixels(ImageSize16);
            drawImageListIcon(icon_, ImageSize16, X + (W - side) / 2, Y + (H - side) / 2, !active_r());
        } else {
            draw_label(X, Y, W, H, FL_ALIGN_CENTER);
        }
        break;
    case GlyphRestore:
        fl_rect(d + 3, t + 1, l - 3, l - 3);
        fl_rect(d + 1, t + 3, l - 3, l - 3);
        break;
    case GlyphMaximise:
        fl_rect(d + 1, t + 1, l - 1, l - 1);
        break;
    case GlyphMinimise:
        fl_line(d, t + l - 4, d + l - 1, t + l - 4);
        fl_line(d, t + l - 3, d + l - 1, t + l - 3);
        break;
    case GlyphClose:
        if (hovered) fl_color(255);
        fl_line(d + 1, t + 1, d + l - 2, t + l - 2);
        fl_line(d + l - 2, t + 1, d + 1, t + l - 2);
        break;
    case GlyphChevronDown:
        fl_begin_line();
        fl_vertex(cx - 4, t + 4);
        fl_vertex(cx, t + 8);
        fl_vertex(cx + 4, t + 4);
        fl_end_line();
        break;
    case GlyphArrowLeft:
    case GlyphArrowRight:
        drawArrowMark(d, t, l, l, _glyph == GlyphArrowLeft ? ArrowLeft : ArrowRight, kBarArrowSize, active_r(), 0,
                      false);
        break;
    case GlyphTriangleDown:
        fl_loop(cx - 4, t + 2, cx, t + 8, cx + 4, t + 2);
        break;
    case GlyphTriangleUp:
        fl_loop(cx - 4, t + 8, cx, t + 2, cx + 4, t + 8);
        break;
    default:
        break;
    }
}

}  // namespace gui

// Drawing of the ribbon split button: part fills, the outline, the image,
// the caption and the drop-down arrow, each inside its draw space.
#include <algorithm>

#include "adt/adt_assert.h"
#include "common/svg_icon.h"
#include "gui/cached_draw.h"
#include "gui/global_image_list.h"
#include "gui/paint/paint_painter.h"
#include "gui/ribbon_split_button.h"
#include "gui/text_draw.h"

namespace gui {

namespace {

// Fill and edge of one part; clNone as the edge means none.
struct SplitPartLook {
    uint32_t fill;
    uint32_t edge;
};

bool splitRectsOverlap(int a0, int a1, int b0, int b1) {
    return a0 < b1 && b0 < a1;
}

}  // namespace

SplitButtonRect SplitButton::drawSpace(int index) const {
    const SplitButtonRect& r = _rects[index];
    bool neighbourRight = false, neighbourBelow = false;
    for (int i = 0; i < 3; ++i) {
        const SplitButtonRect& o = _rects[i];
        if (i == index || o.isEmpty()) continue;
        if (o.left == r.right && splitRectsOverlap(r.top, r.bottom, o.top, o.bottom)) neighbourRight = true;
        if (o.top >= r.bottom && splitRectsOverlap(r.left, r.right, o.left, o.right)) neighbourBelow = true;
    }
    SplitButtonRect s{r.left + x() + clientLeft(), r.top + y() + clientTop(),
                      r.right + x() - (neighbourRight ? 2 : clientLeft()),
                      r.bottom + y() - (neighbourBelow ? 2 : clientTop())};
    s.right = std::max(s.right, s.left);
    s.bottom = std::max(s.bottom, s.top);
    return s;
}

void SplitButton::draw() {
    ADT_ASSERT(visible() && damage());
    const ButtonStyle& style = currentStyle();
    const State state = actualState();
    const uint32_t none = Colors::clNone;

    SplitPartLook buttonPart{style._color, none}, arrowPart{style._color, none};
    if (isSplit()) {
        if (state & ButtonPressed)
            buttonPart = {style._pushColor, style._pushEdgeColor};
        else if (state & ButtonHover)
            buttonPart = {style._hoverColor, style._hoverEdgeColor};
        if (state & ArrowPressed)
            arrowPart = {style._pushColor, style._pushEdgeColor};
        else if (state & ArrowHover)
            arrowPart = {style._hoverColor, (state & ButtonPressed) ? buttonPart.edge : style._edgeColor};
    } else {
        if (state & (ButtonPressed | ArrowPressed))
            buttonPart = {style._pushColor, style._pushEdgeColor};
        else if (state & (ButtonHover | ArrowHover))
            buttonPart = {style._hoverColor, style._hoverEdgeColor};
        arrowPart = buttonPart;
    }

    auto fillPart = [&](const SplitButtonRect& r, uint32_t colour) {
        if (r.isEmpty() || colour == none) return;
        fl_rectf(x() + r.left, y() + r.top, r.width(), r.height(), Fl_Color(colour));
    };
    fillPart(_rects[SplitButtonRect::ImageRect], buttonPart.fill);
    fillPart(_rects[SplitButtonRect::TextRect], arrowPart.fill);
    fillPart(_rects[SplitButtonRect::ArrowRect], arrowPart.fill);

    // The outline of the whole button, in the edge of the part that shows
    // a state.
    const uint32_t edge = buttonPart.edge != none ? buttonPart.edge : arrowPart.edge;
    if (edge != none && state != Idle) fl_rect(x(), y(), w(), h(), Fl_Color(edge));

    const SplitButtonRect& image = _rects[SplitButtonRect::ImageRect];
    if (!image.isEmpty() && hasImage()) {
        const SplitButtonRect space = drawSpace(SplitButtonRect::ImageRect);
        if (!space.isEmpty()) {
            fl_push_clip(x() + image.left, y() + image.top, image.width(), image.height());
            drawSplitButtonImage(space, state);
            fl_pop_clip();
        }
    }
    const SplitButtonRect& text = _rects[SplitButtonRect::TextRect];
    if (!text.isEmpty() && label() && *label()) {
        const SplitButtonRect space = drawSpace(SplitButtonRect::TextRect);
        if (!space.isEmpty()) {
            fl_push_clip(x() + text.left, y() + text.top, text.width(), text.height());
            drawSplitButtonText(space);
            fl_pop_clip();
        }
    }
    const SplitButtonRect& arrow = _rects[SplitButtonRect::ArrowRect];
    if (!arrow.isEmpty() && minArrowBoxSize() > 0) {
        const SplitButtonRect space = drawSpace(SplitButtonRect::ArrowRect);
        if (!space.isEmpty()) {
            fl_push_clip(x() + arrow.left, y() + arrow.top, arrow.width(), arrow.height());
            drawSplitButtonArrow(space);
            fl_pop_clip();
        }
    }
    clear_damage();
}

void SplitButton::drawSplitButtonImage(const SplitButtonRect& space, State state) const {
    switch (_imageSource) {
    case ImageSource::ImageId: {
        const int side = imageWidth();
        const int ix = space.left + (space.width() - side) / 2;
        const int iy = space.top + (space.height() - side) / 2;
        const ButtonStyle& style = currentStyle();
        if (style._flags & ButtonStyle::kSvgStateColors) {
            SvgParameters parameters;
            int slot = 0;
            if (state == ButtonHover || (!isSplit() && state == ArrowHover)) slot = 1;
            if (state == ButtonPressed || (!isSplit() && state == ArrowPressed)) slot = 2;
            static constexpr SvgParameters::State kStates[3] = {SvgParameters::Normal, SvgParameters::Hover,
                                                                SvgParameters::Pushed};
            parameters.state = kStates[slot];
            for (int i = 0; i < 3; ++i)
                if (style._svgColors[i] != Colors::clNone) parameters.setColor(i, style._svgColors[i]);
            drawImageListIcon(_imageId, _imageSize, ix, iy, inactiveLook(), &parameters);
        } else {
            drawImageListIcon(_imageId, _imageSize, ix, iy, inactiveLook());
        }
        return;
    }
    case ImageSource::Surface: {
        int iw = 0, ih = 0;
        logicalImageSize(iw, ih);
        ADT_ASSERT_TEXT(iw && ih, "imageW && imageH");
        if (paint::Painter* painter = paint::activePainter)
            painter->drawImageScaled(_imageSurface, space.left + (space.width() - iw) / 2,
                                     space.top + (space.height() - ih) / 2, iw, ih);
        return;
    }
    }
    ADT_UNHANDLED_SWITCH(int(_imageSource));
}

void SplitButton::drawSplitButtonText(const SplitButtonRect& space) const {
    const ButtonStyle& style = currentStyle();
    fl_color(Fl_Color(inactiveLook() ? style._disabledTextColor : style._textColor));
    fl_font(labelfont(), labelsize());
    // The label alignment bits are the text drawer's alignment bits.
    int flags = int(align() & 0x0F) | TextClip;
    if (!autoSize()) flags |= TextWrap;
    drawText(label(), space.left, space.top, space.width(), space.height(), flags);
}

void SplitButton::drawSplitButtonArrow(const SplitButtonRect& space) const {
    const int direction = _flags & kArrowDirectionMask;
    if (direction < 1 || direction > 4) ADT_UNHANDLED_SWITCH(direction);
    ADT_ASSERT_TEXT(_arrowSize > 0, "arrowInfo.arrowSize > 0");
    const uint32_t colour = inactiveLook() ? uint32_t(fl_inactive(Fl_Color(_arrowColor))) : _arrowColor;
    drawArrowMark(space.left, space.top, space.width() + 1, space.height() + 1, direction, _arrowSize, true, colour,
                  false);
}

}  // namespace gui

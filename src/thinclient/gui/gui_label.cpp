// The label: its insets and preferred size, the auto-size layout step and
// drawing of text, rich text and icon.
#include "gui_label.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/icon_sizes.h"
#include "global_image_list.h"
#include "gui/fltk/fl_text_caches.h"
#include "gui/fltk/fl_utf8.h"
#include "gui_layout.h"
#include "layout_children.h"

namespace gui {

namespace {

// The renderer's alignment for measuring and for text beside an icon:
// inside, top, left, plus the widget's wrap bit.
constexpr int kRenderAlign = 0x55;

// Align kinds of the toolkit flags, as numbers.
constexpr int kAlignKindLeft = 1;
constexpr int kAlignKindRight = 2;
constexpr int kAlignKindTop = 3;
constexpr int kAlignKindBottom = 4;
constexpr int kAlignKindClient = 5;
constexpr int kAlignKindCentre = 6;

// Gap between an icon and the text after it.
constexpr int kIconTextGap = 3;

// The parent when it is a container with a layout object.
bool labelParentHasLayout(const Fl_Widget& w) {
    auto* container = dynamic_cast<LayoutContainer*>(w.parent());
    return container && container->hasLayout();
}

const char* labelText(const Fl_Widget& w) {
    return w.label() ? w.label() : "";
}

// Restores the driver's font after measuring.
class LabelFontScope {
public:
    LabelFontScope(Fl_Font face, Fl_Fontsize size) : _face(fl_font()), _size(fl_size()) { fl_font(face, size); }
    LabelFontScope(const LabelFontScope&) = delete;
    LabelFontScope& operator=(const LabelFontScope&) = delete;
    ~LabelFontScope() { fl_font(_face, _size); }

private:
    Fl_Font _face;
    Fl_Fontsize _size;
};

}  // namespace

Label::Label(const char* text) : TextWidget<Fl_Box>(text, kSizeKind) {
    align(kDefaultAlign);
    setPadding(0, 0);
}

void Label::setRichText(bool on) {
    if (richText() == on) return;
    if (on)
        _labelFlags |= kRichText;
    else
        _labelFlags &= uint8_t(~kRichText);
    _render.clearItems();
    _render.setText(adt::LongString(labelText(*this)));
    _render.parse();
}

int Label::clientLeft() const {
    return Fl::box_dx(box()) + horizontalPadding() + labelStyle()._paddingLeft;
}

int Label::clientTop() const {
    return Fl::box_dy(box()) + verticalPadding() + labelStyle()._paddingTop;
}

int Label::nonClientWidth() const {
    const LabelStyle& s = labelStyle();
    return Fl::box_dw(box()) + 2 * horizontalPadding() + s._paddingLeft + s._paddingRight;
}

int Label::nonClientHeight() const {
    const LabelStyle& s = labelStyle();
    return Fl::box_dh(box()) + 2 * verticalPadding() + s._paddingTop + s._paddingBottom;
}

int Label::calcWidth() {
    if (_lineCount != 1 && !richText()) return nonClientWidth() + _maxLineWidth;
    LabelFontScope font(labelfont(), labelsize());
    return nonClientWidth() + int(fl_width(labelText(*this)));
}

int Label::calcHeight() {
    if (_lineHeight == 0 || richText()) return fl_height(labelfont(), labelsize()) + nonClientHeight();
    // The lines stand a tenth of a line apart.
    const double lines = double(_lineCount) * _lineHeight + 0.1 * _lineHeight * (_lineCount - 1);
    return nonClientHeight() + int(lines);
}

void Label::measureLines() {
    LabelFontScope font(labelfont(), labelsize());
    _lineCount = 1;
    _lineHeight = fl_height() + 2;
    _maxLineWidth = 0;
    const char* text = labelText(*this);
    const size_t length = std::strlen(text);
    size_t lineStart = 0;
    // A lead byte may announce more bytes than the text has left: the step
    // never passes the end.
    for (size_t i = 0; i < length;) {
        if (text[i] == '\n') {
            _maxLineWidth = std::max(_maxLineWidth, int(fl_width(text + lineStart, int(i - lineStart))));
            ++_lineCount;
            lineStart = ++i;
            continue;
        }
        i += std::min<size_t>(size_t(fl_utf8len1(text[i])), length - i);
    }
    if (_lineCount > 1 && lineStart < length)
        _maxLineWidth = std::max(_maxLineWidth, int(fl_width(text + lineStart, int(length - lineStart))));
}

void Label::autoSizeLimits(int& minW, int& minH, int& maxW, int& maxH) {
    minW = minH = maxW = maxH = 0;
}

void Label::layout() {
    // The render keeps its own font and colour; a changed face or size lays
    // it out again.
    if (richText()) _render.setFont(labelfont(), labelsize(), labelcolor());

    if (autoSize()) {
        if (!richText()) measureLines();
        int w0 = calcWidth();
        int h0 = calcHeight();
        int iconOffset = 0, iconHeight = 0;
        if (_imageId > 0) {
            const int s = core::iconSizePixels(_imageSize);
            iconOffset = s + kIconTextGap;
            iconHeight = nonClientHeight() + s;
        }
        const bool wrap = (align() & FL_ALIGN_WRAP) != 0;
        if (richText()) {
            int tw = w0, th = h0;
            _render.measure(&tw, &th, kRenderAlign | (wrap ? FL_ALIGN_WRAP : 0));
            w0 = nonClientWidth() + tw;
            h0 = nonClientHeight() + th;
        } else if (wrap) {
            LabelFontScope font(labelfont(), labelsize());
            int mw = this->w(), mh = this->h();
            fl_measure(labelText(*this), mw, mh);
            w0 = nonClientWidth() + mw - iconOffset;
            h0 = nonClientHeight() + mh;
        }
        h0 = std::max(h0, iconHeight);

        // What the docking kind leaves to the label: docked left or right
        // the width, top or bottom the height, filling or centred nothing.
        bool fitW = true, fitH = true;
        switch (align_kind()) {
        case kAlignKindLeft:
        case kAlignKindRight: fitH = false; break;
        case kAlignKindTop:
        case kAlignKindBottom: fitW = false; break;
        case kAlignKindClient:
        case kAlignKindCentre: fitW = fitH = false; break;
        default: break;
        }
        int w = fitW ? iconOffset + w0 : 0;
        int h = fitH ? h0 : 0;

        int minW, minH, maxW, maxH;
        autoSizeLimits(minW, minH, maxW, maxH);
        if (minW || minH || maxW || maxH) {
            const int wc = fitW ? std::max(this->w(), iconOffset + w0) : this->w();
            const int hc = fitH ? std::max(this->h(), h0) : this->h();
            w = minW != 0 && minW >= wc ? minW : (maxW != 0 && maxW < wc ? maxW : wc);
            h = minH != 0 && minH >= hc ? minH : (maxH != 0 && maxH < hc ? maxH : hc);
        }

        if (w != 0 || h != 0 || keepZeroSize()) {
            const bool underLayout = labelParentHasLayout(*this);
            const AlignInfo* info = underLayout ? placementRecord(*this) : nullptr;
            if (info) {
                // The layout owns the sizes the label fills.
                if (info->hSizing == 1) w = this->w();
                if (info->vSizing == 1) h = this->h();
            } else {
                if (w == 0 && !keepZeroSize()) w = this->w();
                if (h == 0) h = this->h();
            }
            int x = this->x();
            // A right-aligned label outside a layout grows to the left.
            if (_imageId <= 0 && (align() & FL_ALIGN_RIGHT) && w != this->w() && !underLayout)
                x += this->w() - w;
            resize(x, this->y(), w, h);
            preferred_size(w, h);
        }
    }

    if (layout_damage() & FL_LAYOUT_GEOMETRY) redraw();
    layout_damage(0);
}

void Label::drawPlainText(int x, int y, int w, int h) {
    const char* text = labelText(*this);
    if (!*text) return;
    const Fl_Align a = align();
    if (w && h && !fl_not_clipped(x, y, w, h) && (a & FL_ALIGN_INSIDE)) return;
    if (a & FL_ALIGN_CLIP) fl_push_clip(x, y, w, h);
    fl_draw_in_box(text, x, y, w, h, a);
    if (a & FL_ALIGN_CLIP) fl_pop_clip();
}

void Label::drawText() {
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    drawPlainText(cx, cy, cw, ch);
}

void Label::draw() {
    const TransientTextRuns transient(transientText());
    const bool inactive = !active_r();
    const uint32_t edge = labelStyle()._edgeColor;
    if (edge != Colors::clNone) {
        fl_color(inactive ? inactiveColor(edge) : edge);
        fl_rect(x(), y(), w(), h());
    }
    if (color() != Colors::clNone) {
        fl_color(inactive ? inactiveColor(color()) : color());
        fl_rectf(x() + 1, y() + 1, w() - 2, h() - 2);
    }

    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    const int wrapBit = align() & FL_ALIGN_WRAP;
    if (_imageId <= 0) {
        if (richText()) {
            _render.setFont(labelfont(), labelsize(), labelcolor());
            _render.draw(cx, cy, cw, ch, align(), inactive);
        } else {
            fl_font(labelfont(), labelsize());
            fl_color(labelcolor());
            drawText();
        }
        return;
    }

    const int s = core::iconSizePixels(_imageSize);
    int iconY = cy;
    if (richText()) {
        _render.setFont(labelfont(), labelsize(), labelcolor());
        _render.draw(cx + s - 2, cy, std::max(cw - s - 8, 0), ch, kRenderAlign | wrapBit, inactive);
    } else {
        fl_font(labelfont(), labelsize());
        fl_color(labelcolor());
        drawPlainText(cx + s + kIconTextGap, y(), cw, h());
        int tw = 0, th = 0;
        fl_measure(labelText(*this), tw, th);
        // Beside the first or the last line of the text, or centred.
        if (align() & FL_ALIGN_TOP) {
            iconY = std::max(y(), y() + int(std::ceil(th / 2.0 - s / 2.0)));
        } else if (align() & FL_ALIGN_BOTTOM) {
            iconY = y() + h() - int(std::ceil(th / 2.0 + s / 2.0));
            if (iconY + s > y() + h()) iconY = y() + h() - s;
        } else {
            iconY = y() + int(std::ceil(h() / 2.0 - s / 2.0));
        }
    }
    drawImageListIcon(_imageId, _imageSize, cx, iconY, inactive);
}

}  // namespace gui

// The on-screen keyboard's key faces: the button with its label, then the
// key's glyph (shift arrow, backspace key, globe, space bar, enter arrow,
// close cross, clipboard circle and the clipboard-mode digit faces).
#include <algorithm>
#include <cmath>

#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "syswin/virtual_keyboard.h"

namespace gui {

namespace {

int roundedPart(double fraction, int m) {
    return int(std::lround(fraction * m));
}

// A page outline with three text lines.
void drawPage(int x, int y, int w, int h) {
    fl_rect(x, y, w, h);
    const int inset = std::max(2, w / 5);
    for (int i = 1; i <= 3; ++i) {
        const int ly = y + i * h / 4;
        if (x + inset < x + w - inset) fl_xyline(x + inset, ly, x + w - inset);
    }
}

}  // namespace

bool VirtualKeyboardButton::look_override(int which) const {
    if (which == 1) return shownPressed;
    return Button::look_override(which);
}

void VirtualKeyboardButton::draw() {
    const int m = std::min(w(), h());
    const int s = m - 2 * roundedPart(0.2, m);
    if (kind == Close) {
        const bool down = pressed() || value();
        fl_rectf(x(), y(), w(), h(), down ? kCloseRed : color());
        fl_color(down ? FL_WHITE : labelcolor());
        const int cx = x() + w() / 2, cy = y() + h() / 2, r = s / 2;
        fl_line(cx - r, cy - r, cx + r, cy + r);
        fl_line(cx - r, cy + r, cx + r, cy - r);
        return;
    }
    Button::draw();
    drawGlyph(m, s);
}

void VirtualKeyboardButton::drawGlyph(int m, int s) {
    const int cx = x() + w() / 2, cy = y() + h() / 2;
    const bool clipboardFace = kind == Character && clipboardAction != NoClipboardAction && _owner &&
                               _owner->modes().clipboard;
    if (clipboardFace) {
        if (clipboardAction == CopyKey) {
            // Two overlapping pages, the front one about three quarters of s.
            const int pw = s * 3 / 4 * 3 / 4, ph = s * 3 / 4;
            const int off = std::max(2, s / 6);
            fl_color(kGlyphGrey);
            fl_rect(cx - pw / 2 - off / 2 + off, cy - ph / 2 - off / 2, pw, ph);
            fl_rectf(cx - pw / 2 - off / 2, cy - ph / 2 + off / 2, pw, ph, color());
            fl_color(kGlyphGrey);
            drawPage(cx - pw / 2 - off / 2, cy - ph / 2 + off / 2, pw, ph);
        } else if (clipboardAction == PasteKey) {
            // A clipboard about seven tenths of m with its clip and a sheet.
            const int bh = roundedPart(0.7, m), bw = bh * 3 / 4;
            const int bx = cx - bw / 2, by = cy - bh / 2;
            fl_color(kGlyphGrey);
            fl_rect(bx, by, bw, bh);
            const int clipW = std::max(2, bw / 3);
            fl_rectf(cx - clipW / 2, by - 1, clipW, std::max(2, bh / 8));
            drawPage(bx + bw / 5, by + bh / 5, bw - 2 * (bw / 5), bh - bh / 5 - bh / 10);
        } else {
            fl_rectf(x() + 2, y() + 2, std::max(0, w() - 4), std::max(0, h() - 4), kInertDigitColour);
        }
        return;
    }
    switch (kind) {
        case Shift: {
            fl_color(FL_BLACK);
            const int half = s / 2;
            fl_polygon(cx - half, cy, cx, cy - half, cx + half, cy);
            const int stem = std::max(1, s / 6);
            fl_rectf(cx - stem, cy, 2 * stem, std::max(1, s / 3));
            if (_owner && _owner->capsLock()) fl_rectf(cx - half, cy + half - std::max(1, s / 8), s, std::max(1, s / 8));
            break;
        }
        case Backspace: {
            fl_color(kGlyphGrey);
            const int kh = 2 * int(std::lround(s / 3.0));
            const int left = cx - s / 2, top = cy - kh / 2, point = kh / 2;
            fl_line(left, cy, left + point, top);
            fl_xyline(left + point, top, left + s);
            fl_yxline(left + s, top, top + kh);
            fl_xyline(left + point, top + kh, left + s);
            fl_line(left, cy, left + point, top + kh);
            const int xc = left + point + (s - point) / 2, r = std::max(1, kh / 5);
            fl_line(xc - r, cy - r, xc + r, cy + r);
            fl_line(xc - r, cy + r, xc + r, cy - r);
            break;
        }
        case Language: {
            fl_color(labelcolor());
            const int d = s;
            fl_arc(cx - d / 2, cy - d / 2, d, d, 0, 360);
            fl_arc(cx - d / 4, cy - d / 2, d / 2, d, 0, 360);
            fl_arc(cx - d / 2, cy - d / 6, d, d / 3, 0, 360);
            fl_yxline(cx, cy - d / 2, cy + d / 2);
            break;
        }
        case Space: {
            const int inset = std::max(2, w() / 10);
            const int barH = std::max(2, m / 8);
            fl_rectf(x() + inset, cy - barH / 2, std::max(0, w() - 2 * inset), barH, kSpaceBarColour);
            break;
        }
        case Enter: {
            fl_color(labelcolor());
            const int half = s / 2, head = std::max(2, s / 5);
            const int lineY = cy + s / 6;
            fl_xyline(cx - half, lineY, cx + half);
            fl_yxline(cx + half, lineY, lineY - s / 2);
            fl_line(cx - half, lineY, cx - half + head, lineY - head);
            fl_line(cx - half, lineY, cx - half + head, lineY + head);
            break;
        }
        case Clipboard: {
            int e = roundedPart(0.15, m);
            if (e % 2) ++e;
            fl_color(labelcolor());
            fl_arc(cx - e, cy - e, 2 * e, 2 * e, 0, 360);
            const int p = int(std::lround(0.65 * e));
            fl_xyline(cx - p, cy, cx + p);
            fl_yxline(cx, cy - p, cy + p);
            break;
        }
        default:
            break;
    }
}

}  // namespace gui

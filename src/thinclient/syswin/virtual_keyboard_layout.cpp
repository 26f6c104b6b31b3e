// The on-screen keyboard's geometry: rows and key widths by the usable
// size, the one label font size that fits every key, and the placement by
// the click and the screen.
#include <algorithm>
#include <cmath>

#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/run_state.h"
#include "syswin/virtual_keyboard.h"

namespace gui {

namespace {

double keyWidthFraction(int32_t kind) {
    switch (kind) {
        case VirtualKeyboardButton::Backspace: return VirtualKeyboardWindow::kBackspaceWidth;
        case VirtualKeyboardButton::Symbols:
        case VirtualKeyboardButton::Language: return VirtualKeyboardWindow::kModeKeyWidth;
        case VirtualKeyboardButton::Enter: return VirtualKeyboardWindow::kEnterWidth;
        case VirtualKeyboardButton::Space: return VirtualKeyboardWindow::kSpaceWidth;
        default: return VirtualKeyboardWindow::kKeyWidth;
    }
}

// The next size tried while a label does not fit.
int smallerFontSize(int size) {
    if (size >= 60) return size - 5;
    if (size >= 30) return size - 3;
    return size - 1;
}

}  // namespace

void VirtualKeyboardWindow::size_range(int& minW, int& maxW, int& minH, int& maxH) {
    minW = kMinWidth;
    minH = kMinHeight;
    maxW = Window::workWidth();
    maxH = Window::workHeight();
}

void VirtualKeyboardWindow::fitFont(int rowHeight) {
    (void)rowHeight;
    int size = 100;
    std::vector<const char*> labels;
    auto fits = [&](const VirtualKeyboardButton& key, int candidate) {
        labels.clear();
        key.collectLabels(labels);
        fl_font(key.labelfont(), candidate);
        const int height = fl_height();
        for (const char* text : labels) {
            if (!text || !*text) continue;
            const double width = fl_width(text);
            if (!(width < key.w() - 2 && height < key.h() - 2)) return false;
        }
        return true;
    };
    for (VirtualKeyboardButton* key : _keys) {
        const bool measured = key->kind == VirtualKeyboardButton::Character || key->kind == VirtualKeyboardButton::Symbols;
        if (!measured || !key->visible()) continue;
        while (!fits(*key, size) && size >= 9) size = smallerFontSize(size);
        if (size <= 8) break;
    }
    _fontSize = std::max(size, 8);
    for (VirtualKeyboardButton* key : _keys) key->labelsize(_fontSize);
}

void VirtualKeyboardWindow::layout() {
    const bool bySize = w() != _laidOutW || h() != _laidOutH;
    Window::layout();
    const int left = x() + clientLeft();
    const int top = y() + clientTop();
    const int usableW = w() - nonClientWidth();
    const int usableH = h() - nonClientHeight() - kRowCount * kGap;
    const int rowH = int(std::lround(kRowHeight * usableH));
    if (rowH <= 0) return;
    _lastLayoutBySize = bySize && _laidOutW >= 0;
    _laidOutW = w();
    _laidOutH = h();

    const bool extra = extraKeysOn();
    for (VirtualKeyboardButton* key : _hiddenExtra) extra ? key->show() : key->hide();
    for (VirtualKeyboardButton* key : _inactiveExtra) extra ? key->activate() : key->deactivate();

    auto widthOf = [&](const VirtualKeyboardButton* key) {
        return int(std::lround(keyWidthFraction(key->kind) * usableW));
    };
    const int right = left + usableW;
    for (int r = 0; r < kRowCount; ++r) {
        const int rowY = top + r * (rowH + kGap);
        std::vector<VirtualKeyboardButton*>& row = _rows[r];
        if (r < kRowCount - 1) {
            int total = 0;
            for (VirtualKeyboardButton* key : row)
                if (key->visible()) total += widthOf(key);
            // The leading spacer centres the row; an overfull row starts at
            // the left and its last key is cut at the right edge.
            int kx = left + std::max(0, (usableW - total) / 2);
            for (VirtualKeyboardButton* key : row) {
                if (!key->visible()) continue;
                const int kw = std::max(0, std::min(widthOf(key), right - kx));
                key->resize(kx, rowY, kw, rowH);
                kx += widthOf(key);
            }
            continue;
        }
        // Row 5: Clipboard, Symbols, Language and "," from the left; Enter
        // at the right edge with "." before it; Space fills the middle.
        int lx = left;
        size_t i = 0;
        for (; i < row.size() && row[i]->kind != VirtualKeyboardButton::Space; ++i) {
            const int kw = widthOf(row[i]);
            row[i]->resize(lx, rowY, kw, rowH);
            lx += kw;
        }
        int rx = right;
        for (size_t j = row.size(); j-- > i + 1;) {
            const int kw = widthOf(row[j]);
            rx -= kw;
            row[j]->resize(rx, rowY, kw, rowH);
        }
        if (i < row.size()) row[i]->resize(lx, rowY, std::max(0, rx - lx), rowH);
    }
    fitFont(rowH);
}

void VirtualKeyboardWindow::placeFor(int a) {
    const int screenW = Window::workWidth();
    const int screenH = Window::workHeight();
    int width = w(), height = h(), left = 0;
    if (runState().mobile) {
        height = screenW / 2;
        width = screenW;
        left = 0;
        if (double(screenW / 2) > double(screenH) / 2.6) {
            height = int(std::lround(double(screenH) / 2.6));
            width = 2 * height;
            left = screenW - width - 5;
        }
    } else {
        left = (screenW - width) / 2;
    }
    int topY = (screenH >= a + height ? screenH : a) - height - 20;
    if (topY < 0) topY = 20;
    if (left + width > screenW) width = screenW - left;
    resize(left, topY, width, height);
    relayout(FL_LAYOUT_ALL);
    redraw();
}

}  // namespace gui

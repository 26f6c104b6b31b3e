// The menu list's numbering prefixes, measuring, row geometry, scrolling
// by rows and drawing.
#include "gui/menu_group.h"

#include <algorithm>

#include "adt/adt_assert.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_shortcut.h"
#include "gui/fltk/fl_utf8.h"
#include "gui/global_image_list.h"
#include "gui/gui_window.h"
#include "gui/menu_window.h"
#include "gui/style_frame.h"
#include "gui/style_generic.h"
#include "gui/text_draw.h"

namespace gui {

namespace {

// Keys of the key numbering: digits, then the capital and the small
// letters without Ё, Й, Ъ, Ы, Ь; item n gets entry n + 1.
const char* const kMenuNumberKeys[] = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",                                        //
    "А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "К", "Л", "М", "Н", "О", "П", "Р", "С", "Т",  //
    "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ", "Э", "Ю", "Я",                                        //
    "а", "б", "в", "г", "д", "е", "ж", "з", "и", "к", "л", "м", "н", "о", "п", "р", "с", "т",  //
    "у", "ф", "х", "ц", "ч", "ш", "щ", "э", "ю", "я",
};
constexpr int kMenuNumberKeyCount = int(sizeof(kMenuNumberKeys) / sizeof(kMenuNumberKeys[0]));
static_assert(kMenuNumberKeyCount == 66);

// Extra caption room of the plain layout.
constexpr int kPlainCaptionExtra = 4;
constexpr int kPlainCaptionExtraLarge = 16;
// Minimum row height over the check box.
constexpr int kRowOverCheck = 7;
// Extra height of rows with large icons.
constexpr int kLargeIconRowExtra = 15;
// The scroll-bar allowance of rows never exceeds this.
constexpr int kMaxScrollAllowance = 9;
// Styled menus: the arrow's square.
constexpr int kStyledArrowSize = 8;
constexpr int kMaxShortcutFontSize = 20;

int menuTextWidth(const std::string& text) {
    return text.empty() ? 0 : int(fl_width(text.c_str(), int(text.size())) + 0.999);
}

uint32_t menuRgb(uint32_t colour) {
    return colour < 256 ? uint32_t(Fl::get_color(Fl_Color(colour))) : colour;
}

}  // namespace

MenuGroup::MenuGroup(MenuItem* items) : Group(), Scrollable(this), itemArray(items) {
    box(FL_FLAT_BOX);
    setPadding(kHorizontalPadding, kVerticalPadding);
    setAnchors(ANCHORS_DEFAULT);
}

MenuGroup::~MenuGroup() {
    cancelHover();
}

std::string MenuGroup::numberPrefix(int numbering, int number) {
    if (numbering == 0) return std::string();
    if (numbering == 1) {
        const int index = number + 1;
        if (index < 0 || index >= kMenuNumberKeyCount) return std::string();
        return kMenuNumberKeys[index];
    }
    return std::to_string(number + 1);
}

std::string MenuGroup::itemLabel(const MenuItem& item) const {
    std::string prefix = numberPrefix(int(_numbering), item.number);
    if (prefix.empty()) return item.text ? item.text : "";
    prefix += ". ";
    if (item.text) prefix += item.text;
    return prefix;
}

std::string MenuGroup::shortcutLabel(const MenuItem& item) {
    std::string label;
    if (item.shortcut) label = fl_shortcut_label(item.shortcut);
    if (item.shortcut2) {
        if (!label.empty()) label += ", ";
        label += fl_shortcut_label(item.shortcut2);
    }
    return label;
}

int MenuGroup::rowHeight(int row) const {
    return rowItem(row)->isDivider() ? int(_dividerHeight) : int(_itemHeight);
}

bool MenuGroup::rowSelectable(int row) const {
    return row >= 0 && row < rowCount() && rowItem(row)->isSelectable();
}

int MenuGroup::heightLimit() const {
    int limit = Window::workHeight() - kScreenReserve;
    if (_menuWindow && _menuWindow->searchEnabled && _menuWindow->searchEdit)
        limit -= _menuWindow->searchEdit->h() + 5;
    if (_itemHeight > 0) limit = std::max(limit, 0) / int(_itemHeight) * int(_itemHeight);
    if (_menuWindow && _menuWindow->maxVisibleItems > 0)
        limit = std::min(limit, int(_menuWindow->maxVisibleItems * _itemHeight));
    return limit;
}

uint32_t MenuGroup::rowsFitting(int limit) const {
    uint32_t n = 0;
    int used = 0;
    for (int row = std::max(_topItem, 0); row < rowCount(); ++row) {
        used += rowHeight(row);
        if (used > limit) break;
        ++n;
    }
    return n;
}

void MenuGroup::measure() {
    fl_font(labelfont(), labelsize());
    _fontSize = uint32_t(labelsize());
    _shortcutFontSize = std::min<uint32_t>(_fontSize, kMaxShortcutFontSize);
    fl_font(labelfont(), Fl_Fontsize(_shortcutFontSize));
    _shortcutGap = uint32_t(menuTextWidth("       ")) + 50;
    fl_font(labelfont(), labelsize());
    _shortcutWidth = 0;
    _captionWidth = 0;
    _itemCount = 0;
    _totalHeight = 0;
    _activeItems.clear();
    _itemTops.clear();
    _checkSize = 16;
    _iconLeft = 3;
    _arrowSize = _plainLayout ? 0 : kStyledArrowSize;

    const int screenW = Window::workWidth();
    const bool searchText = _menuWindow && *_menuWindow->searchText();
    bool anySubmenu = false;
    int widestShortcut = 0;
    int32_t number = 0;
    for (MenuItem* item = itemArray; item && item->text; ++item) {
        if (!item->isDivider()) item->number = number++;
        if (item->isHidden() || (item->isDivider() && searchText)) continue;
        _activeItems.add(item);
        if (!_plainLayout && !item->isDivider()) {
            fl_font(labelfont(), Fl_Fontsize(_shortcutFontSize));
            widestShortcut = std::max(widestShortcut, menuTextWidth(shortcutLabel(*item)));
            fl_font(labelfont(), labelsize());
            if (item->submenu) anySubmenu = true;
        }
    }
    int captionLimit = INT32_MAX;
    if (!_plainLayout) {
        captionLimit = screenW * 3 / 4 - (widestShortcut + int(_shortcutGap)) - (iconSize() + 8);
        if (anySubmenu) captionLimit -= 2 * int(_arrowSize);
        captionLimit = std::max(captionLimit, 0);
    }

    if (_itemHeight == 0) {
        int height = fl_height() + kRowOverCheck + (_largeIcons ? kLargeIconRowExtra : 0);
        _itemHeight = uint32_t(std::max(height, int(_checkSize) + kRowOverCheck));
        _dividerHeight = _itemHeight / 2;
    }

    bool anyIcon = false;
    anySubmenu = false;
    bool captionCapped = false;
    for (int row = 0; row < rowCount(); ++row) {
        const MenuItem& item = *rowItem(row);
        _itemTops.add(int32_t(_totalHeight));
        _totalHeight += uint32_t(rowHeight(row));
        if (item.isDivider()) continue;
        ++_itemCount;
        if (item.image || (item.flags & MenuItem::Checked)) anyIcon = true;
        if (item.submenu) anySubmenu = true;
        int caption = menuTextWidth(itemLabel(item));
        if (_plainLayout) caption += _largeIcons ? kPlainCaptionExtraLarge : kPlainCaptionExtra;
        if (item.submenu) caption += int(_arrowSize);
        if (caption > captionLimit) {
            caption = captionLimit;
            captionCapped = true;
        }
        _captionWidth = std::max(_captionWidth, uint32_t(caption));
        fl_font(labelfont(), Fl_Fontsize(_shortcutFontSize));
        const int shortcut = std::min(menuTextWidth(shortcutLabel(item)), captionLimit);
        fl_font(labelfont(), labelsize());
        _shortcutWidth = std::max(_shortcutWidth, uint32_t(shortcut));
    }

    _iconColumn = (_iconsOnDemand && !anyIcon) ? 0 : uint32_t(iconSize() + 8);
    if (anySubmenu)
        _arrowColumn = _plainLayout ? uint32_t(_largeIcons ? iconSize() - 10 : iconSize() - 4) : 2 * _arrowSize;
    else
        _arrowColumn = 0;
    if (!_plainLayout) _shortcutWidth += _shortcutGap;

    _heightLimit = heightLimit();
    const bool scrolls = int(_totalHeight) > _heightLimit;
    if (scrolls) {
        _visibleRows = rowsFitting(_heightLimit);
        setVertTotal(int(_totalHeight + _dividerHeight));
        setVertPage(_heightLimit);
        setVertStep(int(_itemHeight));
        if (captionCapped) _captionWidth = uint32_t(std::max(0, int(_captionWidth) - scrollBarSize()));
    } else {
        _visibleRows = uint32_t(rowCount());
        setVertTotal(0);
        setVertPage(0);
        setVertStep(0);
    }

    int width = int(_arrowColumn + 8 + _iconColumn + _shortcutWidth + _captionWidth);
    if (scrolls) width += scrollBarSize();
    width = std::max(width, kMinWidth);
    const int widest = screenW * 3 / 4;
    if (width > widest) {
        _captionWidth = uint32_t(std::max(0, int(_captionWidth) - (width - widest)));
        width = widest;
    }
    const int height = nonClientHeight() + std::min(int(_totalHeight), _heightLimit);
    resize(x(), y(), width, height);
}

void MenuGroup::itemRect(int index, int& rx, int& ry, int& rw, int& rh) const {
    ADT_ASSERT_TEXT(_topItem <= index && index < int(_activeItems.count()),
                    "_topItem <= index && index < _activeItems.count()");
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    rx = cx;
    rw = cw;
    ry = cy + _itemTops[size_t(index)] - _itemTops[size_t(_topItem)];
    rh = rowHeight(index);
}

int MenuGroup::rowAt(int ex, int ey) const {
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    if (ex < cx || ex >= cx + cw) return -1;
    int top = cy;
    for (int row = std::max(_topItem, 0); row < rowCount() && top < cy + ch; ++row) {
        const int h = rowHeight(row);
        if (ey >= top && ey < top + h) return row;
        top += h;
    }
    return -1;
}

void MenuGroup::setHighlighted(int row) {
    if (row == _highlighted) return;
    _highlighted = row;
    redraw();
}

void MenuGroup::scrollToRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    doVertScroll(_itemTops[size_t(row)]);
}

void MenuGroup::doVertScroll(int position) {
    if (_itemHeight < 1 || _itemTops.isEmpty()) return;
    // The last row whose top is not below the position.
    const int32_t* first = _itemTops.begin();
    const int32_t* found = std::upper_bound(first, first + _itemTops.count(), int32_t(position));
    const int row = found == first ? 0 : int(found - first) - 1;
    _topItem = row;
    setVertPos(std::max(0, int(_itemTops[size_t(row)])));
    _visibleRows = isVertScrollable() ? rowsFitting(_heightLimit) : uint32_t(rowCount());
    redraw();
}

void MenuGroup::layout() {
    const uchar damage = layout_damage();
    if (_captionWidth == 0 || _itemHeight == 0) measure();
    if (_highlightFirst && _highlighted < 0 && rowSelectable(0)) _highlighted = 0;
    Group::layout();
    if (damage) redraw();
}

int MenuGroup::scrollAllowance() const {
    if (!isVertScrollable()) return 0;
    return std::min(scrollBarSize() + 1, kMaxScrollAllowance);
}

void MenuGroup::draw() {
    fl_rectf(x(), y(), w(), h(), color());
    fl_font(labelfont(), labelsize());
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    const int allowance = scrollAllowance();
    fl_push_clip(x(), y(), w(), h());
    int rowY = cy;
    for (int row = std::max(_topItem, 0); row < rowCount(); ++row) {
        const MenuItem& item = *rowItem(row);
        if (!item.text || rowY >= y() + h()) break;
        if (item.isHidden()) continue;
        drawRow(row, rowY, cx, cw, allowance);
        rowY += rowHeight(row);
    }
    fl_pop_clip();
    drawScrollBars(*this, x() + w(), y() + h());
}

void MenuGroup::drawRow(int row, int rowY, int cx, int cw, int allowance) {
    const MenuItem& item = *rowItem(row);
    const int rowH = rowHeight(row);
    const uint32_t background = menuRgb(color());
    if (item.isDivider()) {
        fl_color(kDividerColor);
        fl_xyline(cx, rowY + rowH / 2, cx + cw - allowance - 1);
        return;
    }
    if (row == _highlighted && item.isSelectable()) {
        if (_pressState == FL_PUSH || _pressState == FL_DRAG) {
            fl_rectf(cx, rowY, cw, rowH, kPressedFill);
            fl_rect(cx, rowY, cw, rowH, kHighlightFrame);
        } else if (_pressState == FL_RELEASE) {
            fl_rectf(cx, rowY, cw, rowH, blendColors(kPressedFill, background, 0.75f));
            fl_rect(cx, rowY, cw, rowH, kHighlightFrame);
        } else {
            const int fillW = cw - allowance;
            fl_rectf(cx + 1, rowY + 1, fillW - 2, rowH - 2, kHighlightFill);
            fl_rect(cx, rowY, fillW, rowH, kHighlightFrame);
            fl_rect(cx + 1, rowY + 1, fillW - 2, rowH - 2, kHighlightInnerFrame);
        }
    }
    const bool disabled = (item.flags & MenuItem::Disabled) != 0;
    const int icon = iconSize();
    if (item.flags & MenuItem::Checked) {
        const int side = int(_checkSize) + 2 + (_largeIcons ? 10 : 0);
        const SDL_Rect box{cx + int(_iconLeft) - 1, rowY + (rowH - side) / 2, side, side};
        BorderRadius radius;
        radius.leftSideRadius = radius.rightSideRadius = 3;
        drawStyledFrame(box, radius, blendColors(kPressedFill, background, 0.66f), kHighlightFrame);
    }
    const uint32_t text = menuRgb(labelcolor());
    if (item.image) {
        drawImageListIcon(item.image, _largeIcons ? ImageSize24 : ImageSize16, cx + int(_iconLeft),
                          rowY + (rowH - icon) / 2, disabled);
    } else if (item.flags & MenuItem::Checked) {
        fl_color(text);
        drawCheckMark(cx + int(_iconLeft), rowY + (rowH - 16) / 2);
    }
    uint32_t colour = text;
    if (disabled)
        colour = blendColors(text, background, 0.67f);
    else if (item.flags & MenuItem::Accent)
        colour = kAccentColor;
    drawCaption(item, cx + int(_iconColumn), rowY, rowH, int(_captionWidth), colour);

    const std::string shortcut = shortcutLabel(item);
    const int right = cx + cw - allowance;
    if (!shortcut.empty()) {
        if (!_plainLayout) fl_font(labelfont(), Fl_Fontsize(_shortcutFontSize));
        fl_color(disabled ? colour : text);
        const int baseline = rowY + (rowH - fl_height()) / 2 + fl_height() - fl_descent();
        fl_draw(shortcut.c_str(), int(shortcut.size()), right - int(_arrowColumn + _shortcutWidth), baseline);
        if (!_plainLayout) fl_font(labelfont(), labelsize());
    }
    if (item.submenu) {
        fl_color(disabled ? kDisabledArrow : uint32_t(FL_BLACK));
        if (_plainLayout) {
            const int size = std::max(fl_height() - fl_descent() - (_largeIcons ? 0 : 4), 1);
            const int textTop = rowY + (rowH - fl_height()) / 2;
            drawRightChevron(right - 4 - size, textTop + 3, size, size);
        } else {
            const int size = int(_arrowSize);
            drawRightChevron(right - int(_arrowColumn) + (int(_arrowColumn) - size) / 2, rowY + (rowH - size) / 2,
                             size, size);
        }
    }
}

void MenuGroup::drawCaption(const MenuItem& item, int x, int rowY, int rowH, int width, uint32_t colour) {
    std::string label = itemLabel(item);
    if (_plainLayout) width -= _largeIcons ? kPlainCaptionExtraLarge : kPlainCaptionExtra;
    if (width <= 0 || label.empty()) return;
    // Whole characters that fit; when some had to go and more than three
    // fit, the last two of those give way to "...".
    int fitBytes = 0, fitChars = 0;
    const int length = int(label.size());
    while (fitBytes < length) {
        int step = fl_utf8len1(label[size_t(fitBytes)]);
        if (step < 1) step = 1;
        step = std::min(step, length - fitBytes);
        if (fl_width(label.c_str(), fitBytes + step) > width) break;
        fitBytes += step;
        ++fitChars;
    }
    if (fitBytes < length) {
        if (fitChars > 3) {
            int keep = 0;
            for (int c = 0; c < fitChars - 2; ++c) keep += std::max(1, fl_utf8len1(label[size_t(keep)]));
            label.resize(size_t(keep));
            label += "...";
        } else {
            label.resize(size_t(fitBytes));
        }
    }
    fl_color(colour);
    fl_push_clip(x, rowY, width, rowH);
    const int baseline = rowY + (rowH - fl_height()) / 2 + fl_height() - fl_descent();
    fl_draw(label.c_str(), int(label.size()), x, baseline);
    fl_pop_clip();
}

}  // namespace gui

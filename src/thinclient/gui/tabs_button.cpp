#include "gui/tabs_button.h"

#include <algorithm>
#include <string>

#include "gui/fltk/Fl_Orvo_Button.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_draw.h"
#include "gui/fltk/fl_utf8.h"
#include "gui/font_table.h"
#include "gui/style_tab.h"
#include "gui/tabs_container.h"
#include "gui/tabs_line.h"
#include "gui/tabs_navi_button.h"

namespace gui {

namespace {

constexpr const char* kTabEllipsis = "...";
// The flat look's fills and frame.
constexpr uint32_t kFlatPressedFill = 0xC1DCFC00;
constexpr uint32_t kFlatHoverFill = 0xF0F3FF00;
constexpr uint32_t kFlatFrame = 0x7F9DB900;

// Bytes of the first n characters of a UTF-8 text.
int tabPrefixBytes(const char* text, int length, int n) {
    int i = 0;
    for (int c = 0; c < n && i < length; ++c) i += std::max(1, std::min(fl_utf8len1(text[i]), length - i));
    return i;
}

int tabCharCount(const adt::LongString& s) {
    return fl_utf_nb_char(reinterpret_cast<const unsigned char*>(s.c_str()), s.Length());
}

// The style font, bold when the style's option asks for it.
Fl_Font tabLabelFont(const PagesStyle& style, bool bold) {
    if (!bold || style._font >= TableFont::count()) return style._font;
    bool loading = false;
    return TableFont::variant(style._font, style._fontSize, 1, loading);
}

std::string tabUpperCase(const char* text, int length) {
    std::string out(size_t(length) * 3 + 1, '\0');
    const int n = fl_utf_toupper(reinterpret_cast<const unsigned char*>(text), length, out.data());
    out.resize(size_t(std::max(0, n)));
    return out;
}

int positivePadding(int32_t v) {
    return v > 0 ? int(v) : 0;
}

}  // namespace

TabButton::TabButton(const char* caption) : TextWidget<Fl_Group>(caption) {
    setPadding(0, kVerticalMargin);
    box(Fl_Boxtype(kBoxKind));
    argument(-1);
    add(_closeButton);
    _closeButton.hide();
    _fullLabel = caption ? caption : "";
    _label = _fullLabel;
    updateDisplayLabel();
}

TabButton::~TabButton() {
    Fl::remove_timeout(Fl::tab_bar_timer, static_cast<Fl_Widget*>(this));
    // The close button is a member: out of the group before it deletes it.
    remove(_closeButton);
}

TabLine* TabButton::line() const {
    return dynamic_cast<TabLine*>(parent());
}

Tabs* TabButton::owner() const {
    TabLine* l = line();
    return l ? l->owner() : nullptr;
}

const PagesStyle& TabButton::pagesStyle() const {
    Tabs* o = owner();
    return o ? o->pagesStyle() : PagesStyle::instance();
}

void TabButton::setCloseCallback(Fl_Callback* callback, void* data) {
    _closeButton.callback(callback ? callback : Fl_Widget::default_callback, data);
    relayout(FL_LAYOUT_W);
}

bool TabButton::hasCloseCallback() const {
    return _closeButton.callback() && _closeButton.callback() != Fl_Widget::default_callback;
}

bool TabButton::isCurrent() const {
    Tabs* o = owner();
    if (!o || !o->currentPage()) return false;
    const int index = pageIndex();
    return index >= 1 && index < o->children() && o->child(index) == o->currentPage();
}

void TabButton::updateDisplayLabel() {
    if (pagesStyle()._options & PagesStyle::kAllCaps)
        _displayLabel = adt::LongString(tabUpperCase(_label.c_str(), _label.Length()).c_str());
    else
        _displayLabel = _label;
}

void TabButton::fitLabel() {
    const PagesStyle& style = pagesStyle();
    const int room = w() + (_icon ? 0 : kIconSide) - nonClientWidth() - h() - kMinContent;
    const char* text = label() ? label() : "";
    const int length = int(std::strlen(text));
    const Fl_Font savedFont = fl_font();
    const Fl_Fontsize savedSize = fl_size();
    fl_font(tabLabelFont(style, style._options & PagesStyle::kBoldActive), style._fontSize);
    auto width = [&](const std::string& s) {
        return (style._options & PagesStyle::kAllCaps)
                   ? fl_width(tabUpperCase(s.data(), int(s.size())).c_str())
                   : fl_width(s.c_str());
    };
    std::string fitted(text, size_t(length));
    if (width(fitted) > room) {
        // Characters come off the end until the rest and the ellipsis fit.
        int bytes = length;
        while (bytes > 0) {
            int back = bytes - 1;
            while (back > 0 && (uchar(text[back]) & 0xC0) == 0x80) --back;
            bytes = back;
            std::string candidate = std::string(text, size_t(bytes)) + kTabEllipsis;
            if (width(candidate) <= room) break;
        }
        fitted = std::string(text, size_t(bytes)) + kTabEllipsis;
    }
    fl_font(savedFont, savedSize);
    _label = adt::LongString(fitted.c_str());
    updateDisplayLabel();
}

void TabButton::shortenLongLabel() {
    if (tabCharCount(_label) < kLongLabelChars) return;
    const int bytes = tabPrefixBytes(_label.c_str(), _label.Length(), kShortLabelChars);
    const std::string shortened = std::string(_label.c_str(), size_t(bytes)) + kTabEllipsis;
    copy_label(shortened.c_str());
    copy_tooltip(_fullLabel.c_str());
    updateDisplayLabel();
    relayout(FL_LAYOUT_W);
}

void TabButton::activateTab() {
    Fl_Widget_Tracker watch(this);
    if (TabLine* l = line()) l->setCurrent(this);
    if (!watch.deleted()) redraw();
}

void TabButton::clearPressState() {
    _pressed = false;
    _activateOnRelease = false;
    _dragging = false;
    _dropTarget = nullptr;
}

// Layout ----------------------------------------------------------------------

void TabButton::naturalSize() {
    const PagesStyle& style = pagesStyle();
    const Fl_Font savedFont = fl_font();
    const Fl_Fontsize savedSize = fl_size();
    fl_font(tabLabelFont(style, style._options & PagesStyle::kBoldActive), style._fontSize);
    const char* text = label() ? label() : "";
    const int textWidth = (style._options & PagesStyle::kAllCaps)
                              ? int(fl_width(tabUpperCase(text, int(std::strlen(text))).c_str()))
                              : int(fl_width(text));
    const int fontHeight = fl_height();
    fl_font(savedFont, savedSize);

    // The height first: the content width counts it (room for the close
    // button's square), and a fresh tab has none yet.
    const int contentHeight = std::max(fontHeight, kMinContent);
    const int height = std::max(nonClientHeight() + contentHeight + positivePadding(style._paddingTop) +
                                    positivePadding(style._paddingBottom),
                                h());
    int content = textWidth + height + (_icon ? kIconSide : 0);
    if (content <= kMinContent) content = kMinContent;
    int width = nonClientWidth() + content + positivePadding(style._paddingLeft) +
                positivePadding(style._paddingRight);
    if (hasCloseCallback()) {
        _closeButton.resize(x() + width + 4, y() + 4, height - 8, height - 8);
        _closeButton.show();
        width += height;
    } else {
        _closeButton.hide();
    }
    resize(x(), y(), width, height);
}

void TabButton::placeCloseButton() {
    if (!hasCloseCallback()) {
        if (_closeButton.visible()) _closeButton.hide();
        return;
    }
    _closeButton.resize(x() + w() - h() + 4, y() + 4, h() - 8, h() - 8);
    if (!_closeButton.visible()) _closeButton.show();
}

void TabButton::layout() {
    const uchar d = layout_damage();
    if (d & (FL_LAYOUT_W | FL_LAYOUT_H | FL_LAYOUT_ALL)) naturalSize();
    placeCloseButton();
    if (layout_damage() & FL_LAYOUT_GEOMETRY) redraw();
    layout_damage(0);
    if (_closeButton.layout_damage()) _closeButton.layout();
}

// Events ----------------------------------------------------------------------

int TabButton::handlePush() {
    _homeX = x();
    _dropTarget = nullptr;
    _pressed = Fl::event_button() == 1;
    _grabOffset = Fl::event_x() - x();
    Fl_Widget_Tracker watch(this);
    const int childAnswer = Fl_Group::handle(FL_PUSH);
    if (watch.deleted()) return 1;
    if (Fl::fingerEevent) {
        _activateOnRelease = true;
    } else {
        _activateOnRelease = false;
        if (!isCurrent()) {
            activateTab();
            return childAnswer ? childAnswer : 1;
        }
    }
    if (childAnswer) return childAnswer;
    return _fixed ? 0 : 1;
}

void TabButton::dragTo(int pointerX) {
    TabLine* l = line();
    _dragging = true;
    const int newX = pointerX - _grabOffset;
    position(newX, y());
    if (!l) return;
    const double reach = newX + kSwapShare * w();
    if (newX < _homeX) {
        for (int i = 0; i < l->children(); ++i) {
            auto* t = dynamic_cast<TabButton*>(l->child(i));
            if (!t || t == this || !t->visible()) continue;
            if (t->x() + t->w() <= reach) continue;
            if (_homeX >= t->x() + t->w() && !t->_fixed) {
                t->position(_homeX, t->y());
                _dropTarget = t;
                _homeX = t->x() - t->w();
            }
            break;
        }
    } else {
        for (int i = l->children() - 1; i >= 0; --i) {
            auto* t = dynamic_cast<TabButton*>(l->child(i));
            if (!t || t == this || !t->visible()) continue;
            if (t->x() >= reach) continue;
            if (_homeX < t->x() && !t->_fixed) {
                t->position(_homeX, t->y());
                _dropTarget = t;
                _homeX = t->x() + t->w();
            }
            break;
        }
    }
    l->redraw();
}

int TabButton::handleFocus() {
    if (!_focusable || Fl::event_state(FL_CTRL | FL_ALT | FL_META)) return Fl_Group::handle(FL_FOCUS);
    const int key = Fl::event_key();
    if (key == FL_Left || key == FL_Right) {
        if (!isCurrent()) {
            _homeX = x();
            _grabOffset = Fl::event_x() - x();
            _dropTarget = nullptr;
            activateTab();
        }
        return 1;
    }
    if (key == FL_Tab) return isCurrent() ? 1 : 0;
    return 1;
}

void TabButton::setHovered() {
    if (_state & kHovered) return;
    _state |= kHovered;
    redraw();
}

int TabButton::handle(int event) {
    switch (event) {
        case FL_PUSH:
            if (Fl::event_state(FL_BUTTON1)) return handlePush();
            break;
        case FL_DRAG:
            if (_fixed) break;
            dragTo(Fl::event_x());
            return 1;
        case FL_RELEASE: {
            Fl_Widget_Tracker watch(this);
            if (_activateOnRelease && _pressed && !isCurrent()) activateTab();
            if (watch.deleted()) return 1;
            _dragging = false;
            _grabOffset = 0;
            _homeX = 0;
            _pressed = false;
            _activateOnRelease = false;
            if (Tabs* o = owner()) o->moveTab(this, _dropTarget, true);
            if (watch.deleted()) return 1;
            _dropTarget = nullptr;
            return Fl_Group::handle(event);
        }
        case FL_ENTER: {
            if (active_r()) {
                if (Fl_Window* top = top_window()) top->cursor(top->default_cursor());
            }
            setHovered();
            Fl_Widget_Tracker watch(this);
            if (TabLine* l = line()) {
                l->callback(&TabLine::hintCallback, this);
                l->do_callback(l, this);
            }
            if (watch.deleted()) return 1;
            Fl_Group::handle(event);
            return 1;
        }
        case FL_MOVE:
            setHovered();
            Fl_Group::handle(event);
            return 1;
        case FL_LEAVE:
            if (_state & kHovered) redraw();
            _state &= ~uint32_t(kHovered);
            Fl_Group::handle(event);
            return 1;
        case FL_FOCUS:
            return handleFocus();
        case FL_TAB_BAR_TIMER:
            Fl::remove_timeout(Fl::tab_bar_timer, static_cast<Fl_Widget*>(this));
            if (Fl::first_window()) {
                relayout(FL_LAYOUT_ALL);
                redraw();
            } else {
                Fl::add_timeout(0.001, Fl::tab_bar_timer, static_cast<Fl_Widget*>(this));
            }
            return 1;
        default:
            break;
    }
    return Fl_Group::handle(event);
}

// Drawing ---------------------------------------------------------------------

uint32_t TabButton::faceBits() const {
    const TabLine* l = line();
    const bool top = !l || l->onTop();
    if (isCurrent()) return top ? 26 : 18;
    uint32_t bits = top ? 9 : 1;
    if (_state & kHovered) bits += 4;
    if (l && !l->rows().empty()) {
        const auto& row0 = l->rows()[0];
        if (std::find(row0.begin(), row0.end(), this) != row0.end()) bits += 16;
    }
    return bits;
}

void TabButton::drawNormalFace(int d) {
    const TabLine* l = line();
    const uint32_t bits = faceBits();
    const bool oneRow = l && l->rowCount() == 1;
    if (oneRow)
        pagesStyle().drawTabFace(bits, Colors::clNone, x(), y(), w() - 1, d - 1);
    else
        pagesStyle().drawTabFace(bits, Colors::clNone, x(), y(), w(), d);
}

void TabButton::drawFlatFace(int d) {
    const bool current = isCurrent();
    const bool hovered = (_state & kHovered) != 0;
    if (!_pressed && !hovered && !current) return;
    uint32_t fill;
    if (_pressed)
        fill = kFlatPressedFill;
    else if (hovered)
        fill = kFlatHoverFill;
    else
        fill = blendColors(Palette::background, kFlatPressedFill, 0.75f);
    fl_rectf(x() + 1, y(), w() - 2, d - 2, Fl_Color(fill));
    const bool focused = _focusable && Fl::focus() == this;
    fl_rect(x(), y() - 1, w(), d,
            Fl_Color(focused ? blendColors(Palette::selection, Palette::black, 0.8f) : kFlatFrame));
}

void TabButton::drawListFace(int d) {
    if (!(_state & kHovered) || isCurrent()) return;
    const PagesStyle& style = pagesStyle();
    const TabLine* l = line();
    const bool below = l && !l->onTop();
    const uint32_t fill = style._headerColor != Colors::clNone ? style._headerColor : kWhite;
    fl_rectf(x(), y(), w(), below ? d + 1 : d, Fl_Color(fill));
    uint32_t edge = style._edgeColor;
    if (edge == Colors::clNone)
        edge = style._lineColor != Colors::clNone ? blendColors(Palette::black, Palette::background, 0.3f)
                                                  : Palette::selection;
    fl_rect(x(), y(), w(), d - 1, Fl_Color(edge));
}

void TabButton::draw() {
    TabLine* l = line();
    Tabs* o = owner();
    int d = h() + 1;
    if (o) d = std::min(d, o->h() + 1);
    if (l) {
        int area = l->w();
        if (l->children() - l->navCount() > 1) {
            if (l->prevButton() && l->prevButton()->visible()) area -= TabLine::kNaviSide;
            if (l->nextButton() && l->nextButton()->visible()) area -= TabLine::kNaviSide;
        }
        if (l->menuButton() && l->menuButton()->visible()) area -= TabLine::kNaviSide;
        if (x() >= l->x() + area || x() < l->x()) return;
    }
    const bool flat = (_state & kFlatLook) != 0;
    if (_state & kListLook)
        drawListFace(d);
    else if (flat)
        drawFlatFace(d);
    else
        drawNormalFace(d);

    const int lift = flat ? 1 : 0;
    if (_icon && Fl_Orvo_Button::icon_drawer)
        Fl_Orvo_Button::icon_drawer(_icon, 0, x() + 8, y() + (d - kIconSide) / 2 - lift, !active_r(),
                                    nullptr);

    const PagesStyle& style = pagesStyle();
    const bool current = isCurrent();
    const bool bold = (style._options & PagesStyle::kBoldActive) && current;
    const uint32_t color =
        current && style._activeTextColor != Colors::clNone ? style._activeTextColor : style._textColor;
    const int left = x() + 2 + (_icon ? 28 : 0) + positivePadding(style._paddingLeft);
    const int right = x() + w() - positivePadding(style._paddingRight) - 2 - (hasCloseCallback() ? h() : 0);
    const int top = y() + positivePadding(style._paddingTop) - lift;
    const int bottom = y() + d - positivePadding(style._paddingBottom) - lift;
    const Fl_Font savedFont = fl_font();
    const Fl_Fontsize savedSize = fl_size();
    fl_font(tabLabelFont(style, bold), style._fontSize);
    fl_color(Fl_Color(active_r() ? color : inactiveColor(color)));
    fl_draw_in_box(_displayLabel.c_str(), left, top, right - left, bottom - top,
                   _icon ? Fl_Align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE) : Fl_Align(FL_ALIGN_CENTER));
    fl_font(savedFont, savedSize);
    if (_closeButton.visible()) draw_children();
}

}  // namespace gui

// One tab header of the single tabs control: natural size, label fitting,
// drawing, and the mouse, focus and drag handling.
#include <algorithm>

#include "core/core_strings.h"
#include "gui/fltk/Fl_Orvo_Button.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/font_table.h"
#include "gui/single_tabs.h"
#include "gui/style_tab.h"
#include "gui/text_draw.h"
#include "gui/text_runs.h"

namespace gui {

namespace {

// The text a header measures and shows: capitals when the style says so.
adt::LongString singleTabCaseText(const adt::LongString& text, const PagesStyle& style) {
    return (style._options & PagesStyle::kAllCaps) ? core::toUpperText(text) : text;
}

// Style paddings count only when positive.
int singleTabPadding(int32_t v) {
    return v > 0 ? int(v) : 0;
}

}  // namespace

SingleTabButton::SingleTabButton(const char* label) : TextWidget<Fl_Group>(label) {
    box(FL_FLAT_BOX);
    _label = fullLabel();
    updateDisplayLabel();
}

SingleTabButton::~SingleTabButton() {
    Fl::remove_timeout(Fl::tab_bar_timer, this);
}

SingleTabLine* SingleTabButton::line() const {
    return dynamic_cast<SingleTabLine*>(parent());
}

SingleTabs* SingleTabButton::owner() const {
    Fl_Group* p = parent();
    return p ? dynamic_cast<SingleTabs*>(p->parent()) : nullptr;
}

void SingleTabButton::updateDisplayLabel() {
    SingleTabs* tabs = owner();
    const PagesStyle& st = tabs ? tabs->style() : TabsStyle::instance();
    _displayLabel = singleTabCaseText(_label, st);
}

void SingleTabButton::selectLabelFont(const PagesStyle& style) const {
    const bool bold = isCurrent() && (_boldWhenCurrent || (style._options & PagesStyle::kBoldActive));
    const int attributes = bold ? 1 : _fontAttributes;
    Fl_Font font = style._font;
    if (attributes != 0 && font < TableFont::count()) {
        bool loading = false;
        font = TableFont::variant(font, style._fontSize, attributes, loading);
    }
    fl_font(font, style._fontSize);
}

void SingleTabButton::layout() {
    const uchar damage = layout_damage();
    SingleTabs* tabs = owner();
    // Only the line asks for the natural size; the widths it hands out
    // stay.
    if (!tabs || !(damage & FL_LAYOUT_ALL)) {
        Fl_Group::layout();
        return;
    }
    const PagesStyle& st = tabs->style();
    const Fl_Font savedFont = fl_font();
    const Fl_Fontsize savedSize = fl_size();
    selectLabelFont(st);
    const adt::LongString text = singleTabCaseText(adt::LongString(fullLabel()), st);
    const int textWidth = int(fl_width(text.c_str()));
    const int fontHeight = fl_height();
    fl_font(savedFont, savedSize);

    const int inner = std::max(kMinInner, textWidth + extraWidth() + (_icon ? kIconRoom : 0));
    const int width = inner + nonClientWidth() + st._paddingLeft + st._paddingRight;
    const int innerH = std::max(kMinInner, fontHeight);
    const int height = std::max(innerH + nonClientHeight() + st._paddingTop + st._paddingBottom, h());
    resize(x(), y(), width, height);
    if (damage & FL_LAYOUT_GEOMETRY) redraw();
    Fl_Group::layout();
}

void SingleTabButton::fitLabel() {
    SingleTabLine* ln = line();
    SingleTabs* tabs = owner();
    if (!ln || !tabs) return;
    const adt::LongString full(fullLabel());
    const PagesStyle& st = tabs->style();
    // The room of the drawn label: the style's side paddings count as in
    // the natural width.
    const int room = w() - nonClientWidth() - singleTabPadding(st._paddingLeft) - singleTabPadding(st._paddingRight) -
                     extraWidth() - (_icon ? kIconRoom : 0);
    const Fl_Font savedFont = fl_font();
    const Fl_Fontsize savedSize = fl_size();
    selectLabelFont(st);
    // Any header narrower than its text is shortened, not only the last
    // one: a cut header would otherwise show its centred text clipped on
    // both sides.
    if (fl_width(full.c_str()) <= room)
        _label = full;
    else
        fitTextToWidth(full, _label, room);
    fl_font(savedFont, savedSize);
    updateDisplayLabel();
}

void SingleTabButton::activate() {
    SingleTabLine* ln = line();
    if (!ln || _service) return;
    Fl_Widget_Tracker alive(this);
    ln->setCurrent(this, false);
    if (alive.exists()) redraw();
}

void SingleTabButton::moveTo(int newX, bool allowSwap) {
    if (newX != x()) {
        // The line keeps its arrangement while a header is dragged.
        Fl_Widget::resize_detached({this, newX, y(), w(), h()});
        relayout(FL_LAYOUT_X);
    }
    Fl_Group* p = parent();
    if (!allowSwap || !p || p->children() < 2) return;
    const double probe = newX + kSwapShare * w();
    SingleTabButton* candidate = nullptr;
    if (newX < _homeX) {
        for (int i = 0; i < p->children(); ++i) {
            auto* b = dynamic_cast<SingleTabButton*>(p->child(i));
            if (b && b != this && b->x() + b->w() > probe) {
                candidate = b;
                break;
            }
        }
        if (!candidate || candidate->x() + candidate->w() > _homeX || candidate->_fixed) return;
        candidate->moveTo(_homeX, false);
        _homeX -= candidate->w();
    } else {
        for (int i = p->children() - 1; i >= 0; --i) {
            auto* b = dynamic_cast<SingleTabButton*>(p->child(i));
            if (b && b != this && b->x() < probe) {
                candidate = b;
                break;
            }
        }
        if (!candidate || _homeX >= candidate->x() || candidate->_fixed) return;
        candidate->moveTo(_homeX, false);
        _homeX += candidate->w();
    }
    _dropTarget = candidate;
}

void SingleTabButton::setMixedColor(uint32_t colour) const {
    Fl_Color c = fl_color_average(FL_BLACK, colour, 0.3f);
    if (!Fl::draw_box_active()) c = fl_color_average(c, FL_BACKGROUND_COLOR, 0.33f);
    fl_color(c);
}

void SingleTabButton::draw() {
    SingleTabLine* ln = line();
    SingleTabs* tabs = owner();
    if (!ln || !tabs) return;
    const PagesStyle& st = tabs->style();

    int visibleRight = ln->x() + ln->w() - (_pinned ? 0 : ln->_pinnedWidth);
    // Arrows that the fitting row hid leave their room to the headers.
    if (ln->_prevButton && ln->_nextButton && ln->_prevButton->visible() && ln->_nextButton->visible())
        visibleRight -= 2 * SingleTabLine::kNaviWidth;
    if (ln->_menuButton && ln->_menuButton->visible()) visibleRight -= SingleTabLine::kNaviWidth;
    if (x() >= visibleRight || x() < ln->x()) return;
    const int drawnH = std::min(h(), tabs->h() + 1);
    const bool current = isCurrent();
    const bool hovered = (_state & kHovered) != 0;

    if (!tabs->sliderBound()) {
        uint32_t flags = current ? PagesStyle::kTabCurrent : PagesStyle::kTabOther;
        if (ln->_onTop) flags |= PagesStyle::kTabHeadersTop;
        if (current || ln->rowIndexOf(this) == 0) flags |= PagesStyle::kTabFirstRow;
        if (hovered && !current) flags |= PagesStyle::kTabHighlighted;
        const int less = ln->rowCount() == 1 ? 1 : 0;
        st.drawTabFace(flags, _faceColor, x(), y(), w() - less, h() - less);
    } else if (hovered && !current) {
        if (st._headerColor != Colors::clNone)
            fl_rectf(x(), y(), w(), drawnH + (ln->_onTop ? 0 : 1), st._headerColor);
        uint32_t edge = st._edgeColor;
        if (edge == Colors::clNone) edge = st._lineColor != Colors::clNone ? Palette::background : Palette::selection;
        fl_rect(x(), y(), w(), drawnH - 1, edge);
    }

    int left = 2 + singleTabPadding(st._paddingLeft);
    int align = 0;
    if (_icon) {
        if (Fl_Orvo_Button::icon_drawer)
            Fl_Orvo_Button::icon_drawer(_icon, 0, x() + 8, y() + (drawnH - 16) / 2, !active_r(), nullptr);
        left += kIconLabelAllowance;
        align = TextAlignLeft;
    } else if (_service) {
        align = TextAlignLeft;
    }
    const int top = singleTabPadding(st._paddingTop);
    const int right = singleTabPadding(st._paddingRight);
    const int bottom = singleTabPadding(st._paddingBottom);
    uint32_t textColour = st._textColor;
    if (current && st._activeTextColor != Colors::clNone) textColour = st._activeTextColor;
    const Fl_Font savedFont = fl_font();
    const Fl_Fontsize savedSize = fl_size();
    selectLabelFont(st);
    fl_color(textColour);
    drawText(_displayLabel.c_str(), x() + left, y() + top, w() - left - right - 2, drawnH - top - bottom,
             align | TextClip);
    fl_font(savedFont, savedSize);
    draw_children();
}

void SingleTabButton::recordGrab() {
    _homeX = x();
    _grabOffset = Fl::event_x() - x();
}

int SingleTabButton::handleFocus() {
    if (!_focusable || Fl::event_state(FL_CTRL | FL_ALT | FL_META)) return Fl_Group::handle(FL_FOCUS);
    const int key = Fl::event_key();
    if ((key == FL_Left || key == FL_Right) && !isCurrent()) {
        recordGrab();
        Fl_Widget_Tracker alive(this);
        activate();
        if (alive.deleted()) return 1;
    }
    if (key == FL_Tab) return isCurrent() ? 1 : 0;
    return 1;
}

int SingleTabButton::handle(int event) {
    SingleTabLine* ln = line();
    SingleTabs* tabs = owner();
    switch (event) {
        case FL_PUSH: {
            if (Fl::event_button() != 1 || !ln) return Fl_Group::handle(event);
            recordGrab();
            _dropTarget = nullptr;
            Fl_Widget_Tracker alive(this);
            const int used = Fl_Group::handle(event);
            if (alive.deleted()) return 1;
            _pressed = true;
            if (Fl::fingerEevent) {
                _activateOnRelease = true;
            } else {
                _activateOnRelease = false;
                if (!isCurrent()) {
                    activate();
                    if (alive.exists()) take_focus();
                    return 1;
                }
            }
            return (used || !_fixed) ? 1 : 0;
        }
        case FL_RELEASE: {
            Fl_Widget_Tracker alive(this);
            if (_activateOnRelease && _pressed && !isCurrent()) {
                activate();
                if (alive.deleted()) return 1;
                take_focus();
                if (alive.deleted()) return 1;
            }
            _dragging = false;
            _grabOffset = 0;
            _homeX = 0;
            _activateOnRelease = false;
            if (ln) ln->_dragging = false;
            if (tabs) tabs->dropTab(this, _dropTarget);
            if (alive.exists()) _dropTarget = nullptr;
            return 1;
        }
        case FL_ENTER: {
            bool reachable = true;
            for (Fl_Widget* w = this; w; w = w->parent())
                if (!w->active()) reachable = false;
            if (reachable)
                if (Fl_Window* win = window()) win->cursor(0);
            _state |= kHovered;
            redraw();
            Fl_Group::handle(event);
            if (tabs && ln) {
                tabs->_hoveredTab = this;
                ln->runHint();
            }
            return 1;
        }
        case FL_LEAVE:
            _activateOnRelease = false;
            if (_state & kHovered) {
                _state &= uchar(~kHovered);
                redraw();
            }
            Fl_Group::handle(event);
            return 1;
        case FL_MOVE:
            _activateOnRelease = false;
            if (!(_state & kHovered)) {
                _state |= kHovered;
                redraw();
            }
            Fl_Group::handle(event);
            return 1;
        case FL_DRAG: {
            if (_fixed || !ln || !(Fl::event_state() & FL_BUTTON1)) return Fl_Group::handle(event);
            _dragging = true;
            ln->_dragging = true;
            int newX = std::max(Fl::event_x() - _grabOffset, ln->x());
            for (int i = 0; i < ln->children(); ++i) {
                auto* b = dynamic_cast<SingleTabButton*>(ln->child(i));
                if (b && b != this && b->_service) {
                    newX = std::min(newX, b->x() - w());
                    break;
                }
            }
            moveTo(newX, true);
            ln->redraw();
            return 1;
        }
        case FL_FOCUS:
            return handleFocus();
        case FL_TAB_BAR_TIMER:
            Fl::remove_timeout(Fl::tab_bar_timer, this);
            if (Fl::first_window()) {
                relayout(FL_LAYOUT_ALL);
                redraw();
            } else {
                Fl::add_timeout(0.001, Fl::tab_bar_timer, this);
            }
            return 1;
        default:
            return Fl_Group::handle(event);
    }
}

}  // namespace gui

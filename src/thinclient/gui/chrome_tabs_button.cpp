// One tab of the main window's tab strip: captions, its size from the
// caption, the browser-like drawing of a current, hovered or flat tab, and
// the press, middle click, hover and drag handling.
#include <algorithm>

#include "adt/adt_datetime.h"
#include "core/local_clock.h"
#include "gui/cached_draw.h"
#include "gui/chrome_tabs.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/global_image_list.h"
#include "gui/style_frame.h"
#include "gui/text_draw.h"
#include "gui/text_runs.h"

namespace gui {

namespace {

// The metadata tree's tab shows this when it was given no caption.
constexpr const char* kChromeTreeCaption = "Дерево метаданных";
constexpr unsigned kChromeNoColour = 0xFFFFFF1F;

}  // namespace

ChromeTabButton::ChromeTabButton() : TextWidget<Fl_Group>(nullptr) {
    box(FL_NO_BOX);
    setPadding(0, 0);
    Fl_Group::insert(_closeButton, 0);
    _closeButton.resize(0, 0, kIconSize, kIconSize);
}

ChromeTabButton::~ChromeTabButton() {
    Fl::remove_timeout(Fl::tab_bar_timer, this);
    Fl_Group::remove(_closeButton);
}

ChromeTabLine* ChromeTabButton::line() const {
    return dynamic_cast<ChromeTabLine*>(parent());
}

ChromeTabs* ChromeTabButton::strip() const {
    ChromeTabLine* ln = line();
    return ln ? ln->strip() : nullptr;
}

Fl_Callback* ChromeTabButton::closeAction() const {
    Fl_Callback* action = _closeButton.callback();
    return action == Fl_Widget::default_callback ? nullptr : action;
}

void ChromeTabButton::setCaption(const char* caption) {
    _shortCaption = caption ? caption : "";
    adt::LongString label = _shortCaption;
    truncateUtf8(label, kLabelCount);
    copy_label(label.c_str());
    if (_shortCaption.IsEmpty()) {
        _longCaption = kChromeTreeCaption;
    } else {
        _longCaption = _shortCaption;
        truncateUtf8(_longCaption, kLongCaptionCount);
    }
    if (caption)
        copy_tooltip(caption);
    else
        copy_tooltip(nullptr);
}

void ChromeTabButton::selectLabelFont() const {
    fl_font(labelfont(), labelsize());
}

void ChromeTabButton::layout() {
    const uchar damage = layout_damage();
    if (!damage) return;
    const Fl_Font savedFont = fl_font();
    const Fl_Fontsize savedSize = fl_size();
    selectLabelFont();
    const int height = std::max(kMinHeight, int(fl_height() * 1.8));
    const int pad = (height - kIconSize) / 2;
    int width = hasIconRoom() ? kIconSize + 2 * pad : pad;
    const char* text = label();
    width += (text && *text) ? int(fl_width(text)) : 0;
    width += pad;
    width = std::max(width, kMinHeight);
    fl_font(savedFont, savedSize);

    if (closeAction() && !_pinned && !_home) {
        _closeButton.resize(x() + width, y() + pad, kIconSize, kIconSize);
        if (!_closeButton.visible()) _closeButton.show();
        width += pad + kIconSize;
    } else {
        if (_closeButton.visible()) _closeButton.hide();
        // The pin or home mark takes the cross's room.
        if (_pinned || _home) width += pad + kIconSize;
    }
    resize(x(), y(), width, height);
    if (damage & FL_LAYOUT_GEOMETRY) redraw();
    layout_damage(0);
}

void ChromeTabButton::draw() {
    const int bx = x(), by = y(), bw = w(), bh = h();
    const int pad = (bh - kIconSize) / 2;
    const int r = bh / 3;
    ChromeTabLine* ln = line();
    const bool current = ln && ln->currentButton() == this;
    if (current) {
        // Raised, rounded at the top, standing on concave feet that merge
        // into the tab window below.
        const int lineY = ln->y();
        const int bottom = lineY + 2 * (by - lineY) + bh;
        fl_rectf(bx + bw, bottom - r, r, r, color());
        fl_rectf(bx - r, bottom - r, r, r, color());
        drawCornerPie(bx + bw, bottom - 2 * r, 2 * r - 1, 2, ChromeTabLine::kBackground, kChromeNoColour, 255);
        drawCornerPie(bx - 2 * r, bottom - 2 * r, 2 * r - 1, 3, ChromeTabLine::kBackground, kChromeNoColour, 255);
        drawStyledFrame({bx, by, bw, bottom - by}, {true, r, 0}, color(), color());
    } else {
        const uint32_t fill = isHovered() ? ChromeTabLine::kHovered : ChromeTabLine::kBackground;
        drawStyledFrame({bx, by, bw, bh}, {false, r, r}, fill, fill);
    }

    int textX = bx + pad;
    if (_overridingIconId > 0)
        drawImageListIcon(_overridingIconId, ImageSize16, bx + pad, by + pad);
    else if (_iconId > 0)
        drawImageListIcon(_iconId, ImageSize16, bx + pad, by + pad);
    else if (_home)
        drawConnectionPicture(bx + pad, by + pad, kIconSize);
    if (hasIconRoom()) textX = bx + 2 * pad + kIconSize;

    const Fl_Font savedFont = fl_font();
    const Fl_Fontsize savedSize = fl_size();
    fl_color(labelcolor());
    selectLabelFont();
    // A tab window marks itself modified with the toolkit's changed flag.
    adt::LongString text;
    ChromeTabs* tabs = strip();
    const int k = tabIndex();
    if (tabs && k >= 1 && k < tabs->children() && tabs->child(k)->changed()) text = "* ";
    text += label() ? label() : "";
    if (_pinned && !_home) drawImageListIcon(kPinIcon, ImageSize16, bx + bw - pad - kIconSize, by + pad);
    drawText(text.c_str(), textX, by, bw, bh, TextAlignLeft);
    fl_font(savedFont, savedSize);
    draw_children();
}

void ChromeTabButton::findDropTarget() {
    ChromeTabLine* ln = line();
    if (!ln) return;
    const int probe = x();
    const double reach = kDropShare * w();
    auto passes = [this](const ChromeTabButton* b) {
        const bool plain = !_pinned && !_home;
        return plain ? (!b->isPinned() && !b->isHome()) : (b->isPinned() || b->isHome());
    };
    ChromeTabButton* target = nullptr;
    if (probe >= _slotX) {
        for (int i = ln->children() - 1; i >= ChromeTabLine::kFixedCount; --i) {
            ChromeTabButton* b = ln->tabButtonAt(i);
            if (!b || b == this) continue;
            if (probe + reach > b->x()) {
                target = b;
                break;
            }
        }
        if (!target || _slotX >= target->x() || !passes(target)) return;
        Fl_Widget::resize_detached({target, _slotX, target->y(), target->w(), target->h()});
        target->relayout(FL_LAYOUT_X);
        _slotX += target->w();
    } else {
        for (int i = ChromeTabLine::kFixedCount; i < ln->children(); ++i) {
            ChromeTabButton* b = ln->tabButtonAt(i);
            if (!b || b == this) continue;
            if (b->x() + b->w() > probe + reach) {
                target = b;
                break;
            }
        }
        if (!target || _slotX < target->x() + target->w() || !passes(target)) return;
        Fl_Widget::resize_detached({target, _slotX, target->y(), target->w(), target->h()});
        target->relayout(FL_LAYOUT_X);
        _slotX -= target->w();
    }
    _dropTarget = target;
}

int ChromeTabButton::handlePress() {
    const int button = Fl::event_button();
    const bool onCross = button == kChromeLeftButton && _closeButton.visible() && Fl::event_inside(&_closeButton);
    if ((!_home && onCross) || button == kChromeMiddleButton) {
        const int used = Fl_Group::handle(FL_PUSH);
        // The middle click closes on release: the press is kept so that the
        // release comes back here.
        return (button == kChromeMiddleButton && !_home) ? 1 : used;
    }
    _dragOffset = Fl::event_x() - x();
    _slotX = x();
    _dropTarget = nullptr;
    Fl_Widget_Tracker alive(this);
    if (ChromeTabLine* ln = line()) ln->activate(this);
    if (alive.deleted()) return 1;
    if (ChromeTabs* tabs = strip())
        if (auto* tab = dynamic_cast<TabWindow*>(tabs->shownTab())) tab->setLastPressTime(core::localNow());
    Fl_Group::handle(FL_PUSH);
    return 1;
}

int ChromeTabButton::handleRelease() {
    if (!_home && Fl::event_inside(this) && Fl::event_button() == kChromeMiddleButton) {
        if (Fl_Callback* action = closeAction()) action(&_closeButton, closeData());
        return 1;
    }
    _dragging = false;
    _dragOffset = 0;
    _slotX = 0;
    Fl_Widget_Tracker alive(this);
    if (!_home) {
        if (ChromeTabs* tabs = strip()) {
            if (_dropTarget)
                tabs->moveTab(this, _dropTarget);
            else
                tabs->moveTab(nullptr, nullptr);
        }
    }
    if (alive.deleted()) return 1;
    _dropTarget = nullptr;
    return Fl_Group::handle(FL_RELEASE);
}

int ChromeTabButton::handle(int event) {
    switch (event) {
        case FL_PUSH:
            return handlePress();
        case FL_RELEASE:
            return handleRelease();
        case FL_DRAG: {
            if (!_home) {
                const int newX = Fl::event_x() - _dragOffset;
                _dragging = true;
                if (newX != x()) {
                    Fl_Widget::resize_detached({this, newX, y(), w(), h()});
                    relayout(FL_LAYOUT_X);
                }
                findDropTarget();
                if (ChromeTabLine* ln = line()) ln->redraw();
            }
            return Fl_Group::handle(event);
        }
        case FL_ENTER:
        case FL_MOVE:
            if (!isHovered()) redraw();
            setHovered(true);
            Fl_Group::handle(event);
            return 1;
        case FL_LEAVE:
            if (isHovered()) redraw();
            setHovered(false);
            Fl_Group::handle(event);
            return 1;
        case FL_TAB_BAR_TIMER:
            Fl::remove_timeout(Fl::tab_bar_timer, this);
            if (!Fl::first_window()) {
                Fl::add_timeout(0.001, Fl::tab_bar_timer, this);
            } else {
                relayout(FL_LAYOUT_ALL);
                redraw();
            }
            return 1;
        default:
            return Fl_Group::handle(event);
    }
}

}  // namespace gui

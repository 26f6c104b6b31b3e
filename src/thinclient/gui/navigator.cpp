#include "gui/navigator.h"

#include <algorithm>

#include "core/icon_sizes.h"
#include "gui/style_frame.h"

namespace gui {

namespace {

// The main-axis start and length of a widget.
int navigatorMainStart(const Fl_Widget& w, bool vertical) {
    return vertical ? w.y() : w.x();
}
int navigatorMainLength(const Fl_Widget& w, bool vertical) {
    return vertical ? w.h() : w.w();
}

}  // namespace

Navigator::Navigator() : Group() {
    // The menu's owner is the strip: it releases the overflow button when
    // the menu closes. The items carry their own handler.
    overflowMenu.onItemSelected.bind(this, nullptr);
}

Navigator::~Navigator() {
    overflowMenu.window.reset();
    overflowItems.clear();
    style = nullptr;
}

NavigatorInputHost* Navigator::inputHost() const {
    return dynamic_cast<NavigatorInputHost*>(parent());
}

int Navigator::iconSize() const {
    return largeIcons ? core::iconSizePixels(int(iconSizeKind)) : 16;
}

NavigatorStyle& Navigator::navigatorStyle() {
    if (!style) {
        if (NavigatorInputHost* host = inputHost()) {
            adt::SharedPtr<EditStyle> edit = host->ownEditStyle();
            style = edit ? edit->navigatorStyle() : EditStyle::instance().navigatorStyle();
        } else {
            style = NavigatorStyle::sharedInstance();
        }
    }
    return *style;
}

NavigatorButton* Navigator::overflowButton() const {
    for (int i = 0; i < children(); ++i)
        if (auto* b = dynamic_cast<NavigatorButton*>(child(i)); b && b->has(NavigatorButton::kOverflowButton))
            return b;
    return nullptr;
}

void Navigator::arrangeButtons() {
    const int s = navigatorStyle()._separatorOffset;
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    contentWidth = contentHeight = 0;
    const int start = vertical ? cy : cx;
    int pos = start;
    int cross = 0;
    bool placedAny = false;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        auto* button = dynamic_cast<NavigatorButton*>(c);
        const bool overflow = button && button->has(NavigatorButton::kOverflowButton);
        if (!c->visible() && !overflow) continue;
        int cwid = c->w(), chei = c->h();
        if (button) button->preferredSize(cwid, chei);
        if (overflow) {
            overflowButtonWidth = cwid;
            overflowButtonHeight = chei;
            // Its final place is set when the strip is drawn.
            c->resize(vertical ? cx : cx + cw - cwid, vertical ? cy + ch - chei : cy, cwid, chei);
            continue;
        }
        if (placedAny) pos += (button && button->has(NavigatorButton::kSeparated)) ? 2 * s + 6 : s;
        if (vertical)
            c->resize(cx, pos, cwid, chei);
        else
            c->resize(pos, cy, cwid, chei);
        pos += vertical ? chei : cwid;
        cross = std::max(cross, vertical ? cwid : chei);
        placedAny = true;
    }
    const int mainExtent = pos - start;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        auto* button = dynamic_cast<NavigatorButton*>(c);
        const bool overflow = button && button->has(NavigatorButton::kOverflowButton);
        if (!c->visible() && !overflow) continue;
        if (vertical)
            c->size(cross, c->h());
        else
            c->size(c->w(), cross);
        if (overflow) (vertical ? overflowButtonWidth : overflowButtonHeight) = cross;
    }
    contentWidth = vertical ? cross : mainExtent;
    contentHeight = vertical ? mainExtent : cross;
    if (autoSize) size(contentWidth + nonClientWidth(), contentHeight + nonClientHeight());
    redraw();
}

void Navigator::draw() {
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    if (cw <= 0 || ch <= 0) return;
    NavigatorStyle& st = navigatorStyle();
    const int clientStart = vertical ? cy : cx;
    const int clientLength = vertical ? ch : cw;
    const int mainExtent = vertical ? contentHeight : contentWidth;
    const int overflowLength = vertical ? overflowButtonHeight : overflowButtonWidth;
    const bool overflows = mainExtent > clientLength;
    const int space = overflows ? clientLength - overflowLength : clientLength;

    if (!inputHost() && st._color != Colors::clNone) {
        const int r = std::max(0, int(st._outerRadius));
        drawStyledFrame(SDL_Rect{x(), y(), w(), h()}, {vertical, r, r}, st._color, Colors::clNone);
    }

    overflowStart = overflowEnd = -1;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        auto* button = dynamic_cast<NavigatorButton*>(c);
        if (button && button->has(NavigatorButton::kOverflowButton)) {
            if (overflows && overflowLength <= clientLength) {
                const int at = clientStart + clientLength - overflowLength;
                if (vertical)
                    c->position(c->x(), at);
                else
                    c->position(at, c->y());
                c->set_visible();
                overflowEnd = at - 1;
            } else {
                c->clear_visible();
            }
            continue;
        }
        if (!c->visible()) continue;
        const bool beyond = navigatorMainStart(*c, vertical) + navigatorMainLength(*c, vertical) > clientStart + space;
        if (button) button->setState(NavigatorButton::kOverflowHidden, beyond);
        if (beyond && overflowStart < 0) overflowStart = navigatorMainStart(*c, vertical);
    }

    const int s = st._separatorOffset;
    bool firstDrawn = true;
    for (int i = 0; i < children(); ++i) {
        Fl_Widget* c = child(i);
        if (!c->visible()) continue;
        auto* button = dynamic_cast<NavigatorButton*>(c);
        const bool overflow = button && button->has(NavigatorButton::kOverflowButton);
        if (!overflow) {
            if (button ? button->has(NavigatorButton::kOverflowHidden)
                       : navigatorMainStart(*c, vertical) + navigatorMainLength(*c, vertical) > clientStart + space)
                continue;
            const bool separated = button && button->has(NavigatorButton::kSeparated);
            if ((separated && !firstDrawn) || (firstDrawn && separatorFirst)) {
                const int at = navigatorMainStart(*c, vertical) - s - 3;
                const SDL_Rect line = vertical ? SDL_Rect{x() + 3, at, w() - 6, 1} : SDL_Rect{at, y() + 3, 1, h() - 6};
                if (line.w > 0 && line.h > 0) drawStyledFrame(line, {}, st._separatorColor, Colors::clNone);
            }
            firstDrawn = false;
        }
        if (c->as_window() || !fl_not_clipped(c->x(), c->y(), c->w(), c->h())) continue;
        c->clear_damage(FL_DAMAGE_ALL);
        c->draw();
        c->clear_damage();
    }
}

int Navigator::handle(int event) {
    switch (event) {
    case FL_FOCUS: return 0;
    case FL_PUSH:
    case FL_RELEASE:
    case FL_ENTER:
    case FL_DRAG:
    case FL_MOVE:
    case FL_MOUSEWHEEL: {
        if (overflowStart < 0 || !Fl::event_inside(this)) break;
        const int at = vertical ? Fl::event_y() : Fl::event_x();
        if (at >= overflowStart && at <= overflowEnd) return 1;
        break;
    }
    default: break;
    }
    return Group::handle(event);
}

void Navigator::showOverflowMenu() {
    overflowItems.clear();
    NavigatorButton* anchor = nullptr;
    for (int i = 0; i < children(); ++i) {
        auto* button = dynamic_cast<NavigatorButton*>(child(i));
        if (!button) continue;
        if (button->has(NavigatorButton::kOverflowButton)) {
            button->setState(NavigatorButton::kDown, true);
            button->redraw();
            anchor = button;
            continue;
        }
        if (!button->visible()) continue;
        if (button->addOverflowItems(overflowItems, i)) continue;
        if (!button->has(NavigatorButton::kOverflowHidden)) continue;
        if (button->has(NavigatorButton::kSeparated) && !overflowItems.isEmpty()) {
            MenuItem& divider = overflowItems.add();
            divider.id = -1;
            divider.text = "";
            divider.flags = MenuItem::Divider;
        }
        MenuItem& item = overflowItems.add();
        item.id = i;
        const char* text = button->captionText();
        item.text = *text ? text : (button->tooltip() ? button->tooltip() : "");
        if (button->has(NavigatorButton::kDown)) item.flags |= MenuItem::Checked;
        if (!button->has(NavigatorButton::kEnabled)) item.flags |= MenuItem::Disabled;
        item.image = button->image;
        item.hint = button->tooltip();
        item.handler = onOverflowItem;
        item.handlerReceiver = this;
    }
    if (!anchor) return;
    if (largeIcons)
        overflowMenu.options |= PopupMenu::LargeIcons;
    else
        overflowMenu.options &= uint8_t(~PopupMenu::LargeIcons);
    overflowItems.add();  // the terminator
    overflowMenu.popupAt(anchor->x(), anchor->y(), anchor->w(), anchor->h(), overflowItems.data());
}

int Navigator::onOverflowItem(core::Callback* binding) {
    auto* nav = binding->receiverAs<Navigator>();
    auto* item = reinterpret_cast<MenuItem*>(binding->argument);
    if (!nav || !item || item->id < 0 || item->id >= nav->children()) return 0;
    if (auto* button = dynamic_cast<NavigatorButton*>(nav->child(item->id))) button->doCallback(true);
    return 1;
}

void Navigator::releaseMenuButtons() {
    if (NavigatorButton* button = overflowButton()) {
        button->setState(NavigatorButton::kDown, false);
        button->redraw();
    }
}

}  // namespace gui

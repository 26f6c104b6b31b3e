// The toolbar: its groups and their arrangement, fitting the groups into a
// narrow toolbar, drawing through the cache, and the context menu of
// groups and captions.
#include "gui/toolbar_bar.h"

#include <algorithm>
#include <vector>

#include "adt/adt_assert.h"
#include "gui/fltk/Fl_Layout_Switches.h"
#include "gui/fltk/fl_draw.h"
#include "gui/menu_window.h"
#include "gui/toolbar_button.h"

namespace gui {

namespace {

// The mouse button that opens the context menu.
constexpr int kToolbarRightButton = 3;

}  // namespace

Toolbar::Toolbar() {
    resize(x(), y(), w(), kDefaultHeight);
    setPadding(kHorizontalPadding, verticalPadding());
    contextMenu.onItemSelected.bind(this, onContextMenuItem);
}

Toolbar::~Toolbar() {
    _cache.reset();
    items.clear();
    contextMenuItems.clear();
    contextMenu.window.reset();
    onCommand.reset();
    onVisibilityChanged.reset();
    onStateQuery.reset();
}

ToolbarItem* Toolbar::newItem(const char* name) {
    ADT_ASSERT_TEXT(name, "name");
    auto* item = new ToolbarItem(this);
    add(item);
    items.add(item);
    setToolbarDockOrder(item, children());
    item->copy_label(name);
    markChanged();
    return item;
}

int Toolbar::clientTop() const {
    return Group::clientTop() + 2;
}

int Toolbar::nonClientHeight() const {
    return visible() ? Group::nonClientHeight() + 2 : 0;
}

void Toolbar::arrangeItems() {
    int counted = 0;
    int maxHeight = 0;
    for (size_t i = 0; i < items.count(); ++i) {
        ToolbarItem* item = items[i];
        item->empty = true;
        if (!item->visible()) {
            // A hidden group the user may show again keeps its place in the
            // context menu while it still has a button to show.
            for (int c = 0; c < item->buttonCount(); ++c)
                if (item->child(c)->visible()) item->empty = false;
            if (!item->empty) ++counted;
            continue;
        }
        if (item->buttonCount() == 0) continue;
        for (int c = 0; c < item->buttonCount(); ++c) {
            auto* button = dynamic_cast<ToolbarButton*>(item->child(c));
            if (!button) continue;
            const bool show = item->extendedButtons ? (button->image <= 0 || button->alwaysShowCaption) : showCaptions;
            if (show) {
                if (button->caption.IsEmpty()) button->setCaption(button->savedCaption.c_str());
                button->setState(NavigatorButton::kIconOnly, false);
            } else {
                button->setState(NavigatorButton::kIconOnly, true);
            }
        }
        item->arrangeButtons();
        if (item->contentWidth == 0) continue;
        item->empty = false;
        if (item->contentHeight != 0) maxHeight = std::max(maxHeight, item->nonClientHeight() + item->contentHeight);
        int width = item->nonClientWidth() + item->contentWidth;
        if (item->clipToToolbar) {
            int cx, cy, cw, ch;
            clientArea(cx, cy, cw, ch);
            if (cw > 0) width = std::min(width, cx + cw - item->x());
        }
        item->resize(item->x(), item->y(), width, item->h());
        ++counted;
    }
    const int height = (counted == 0 || maxHeight == 0) ? kEmptyHeight : maxHeight + nonClientHeight();
    resize(x(), y(), w(), height);
    markChanged();
}

void Toolbar::layout() {
    if (fitItems != 0) {
        if (Fl_Layout_Switches::relayout_all) layout_damage(uchar(layout_damage() | FL_LAYOUT_W | FL_LAYOUT_H));
        if (!layoutObject() && (layout_damage() & (FL_LAYOUT_W | FL_LAYOUT_H | FL_LAYOUT_ALL))) fitGroups();
    }
    Group::layout();
}

void Toolbar::fitGroups() {
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    const int n = children();
    std::vector<int> widths(size_t(n), 0);
    int total = 0;
    for (int i = 0; i < n; ++i) {
        Fl_Widget* c = child(i);
        if (!c->visible()) continue;
        // A group starts from the width its buttons want, so widening the
        // toolbar gives narrowed groups their room back.
        auto* item = dynamic_cast<ToolbarItem*>(c);
        widths[size_t(i)] = (item && !item->empty) ? item->nonClientWidth() + item->contentWidth : c->w();
        total += widths[size_t(i)];
    }
    for (int i = n - 1; i >= 0 && total > cw; --i) {
        Fl_Widget* c = child(i);
        int& width = widths[size_t(i)];
        auto* item = dynamic_cast<ToolbarItem*>(c);
        if (!c->visible() || width <= 0 || !item) continue;
        const int minimum = item->minimumFitWidth();
        const int excess = total - cw;
        const int narrowed = width - minimum > excess ? width - excess : minimum;
        total += narrowed - width;
        width = narrowed;
    }
    int at = cx;
    for (int i = 0; i < n; ++i) {
        Fl_Widget* c = child(i);
        if (!c->visible()) continue;
        c->resize(at, cy, widths[size_t(i)], ch);
        c->layout();
        at += widths[size_t(i)];
    }
}

void Toolbar::drawDirect() {
    Group::draw();
}

void Toolbar::draw() {
    paint::Painter* painter = paint::activePainter;
    if (!painter || !painter->usesGl) {
        drawDirect();
        return;
    }
    // A resized toolbar or a new pixel scale renders again as well.
    const bool stale = !_cache || changeCount != renderedCount || _cache->width() != w() ||
                       _cache->height() != h() || _cache->pixelScale() != Fl::pixel_scale;
    if (stale) {
        renderedCount = changeCount;
        paint::OffScreenCapture capture(_cache, *this);
        if (capture.installed()) {
            const uchar saved = damage();
            clear_damage(FL_DAMAGE_ALL);
            fl_push_no_clip();
            drawDirect();
            fl_pop_clip();
            clear_damage(saved);
            capture.end();
            ++_renderCount;
        }
    }
    if (!_cache) return;
    _cache->setOrigin(x(), y());
    if (_cache->texture()) _cache->drawTexture(x(), y());
}

int Toolbar::handle(int event) {
    const bool menuAllowed = !items.isEmpty() && !noContextMenu;
    switch (event) {
    case FL_PUSH:
        // The right button's release must come back here for the menu.
        if (Fl::event_button() == kToolbarRightButton && menuAllowed) return 1;
        break;
    case FL_RELEASE:
        markChanged();
        if (Fl::event_button() == kToolbarRightButton && menuAllowed) {
            showContextMenu();
            return 1;
        }
        break;
    case FL_MOVE: markChanged(); break;
    default: break;
    }
    return Group::handle(event);
}

void Toolbar::buildContextMenuItems() {
    contextMenuItems.clear();
    for (size_t i = 0; i < items.count(); ++i) {
        ToolbarItem* item = items[i];
        if (item->empty) continue;
        MenuItem& row = contextMenuItems.add();
        row.id = int32_t(i);
        row.text = item->label() ? item->label() : "";
        if (item->visible()) row.flags |= MenuItem::Checked;
    }
    MenuItem& divider = contextMenuItems.add();
    divider.id = -1;
    divider.text = "";
    divider.flags = MenuItem::Divider;
    MenuItem& captions = contextMenuItems.add();
    captions.id = kCaptionsEntryId;
    captions.text = kCaptionsEntryText;
    if (showCaptions) captions.flags |= MenuItem::Checked;
    contextMenuItems.add();  // the terminator
}

void Toolbar::showContextMenu() {
    buildContextMenuItems();
    contextMenu.popupAtMouse(contextMenuItems.data());
}

int Toolbar::onContextMenuItem(core::Callback* binding) {
    auto* toolbar = binding->receiverAs<Toolbar>();
    auto* chosen = reinterpret_cast<const MenuItem*>(binding->argument);
    if (!toolbar || !chosen) return 0;
    if (chosen->id == kCaptionsEntryId) {
        toolbar->showCaptions = !toolbar->showCaptions;
    } else {
        ToolbarItem* item = toolbar->items[size_t(chosen->id)];
        if (item->visible())
            item->hide();
        else
            item->show();
    }
    Fl_Widget_Tracker alive(toolbar);
    toolbar->onVisibilityChanged.fire(toolbar);
    if (alive.deleted()) return 0;
    toolbar->relayout(FL_LAYOUT_ALL);
    toolbar->arrangeItems();
    return 0;
}

}  // namespace gui

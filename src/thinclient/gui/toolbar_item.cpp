// A toolbar group: its buttons and sets, its overflow button, the room and
// the dotted line of a separated group.
#include "gui/cached_draw.h"
#include "gui/fltk/fl_draw.h"
#include "gui/toolbar_bar.h"
#include "gui/toolbar_button.h"

namespace gui {

void setToolbarDockOrder(Fl_Widget* widget, int order) {
    for (int edge = 0; edge < 4; ++edge) widget->margin(edge, order);
}

ToolbarItem::ToolbarItem(Toolbar* owner) : toolbar(owner) {
    setWidgetAlign(WIDGET_ALIGN_LEFT);
    size(kItemSize, kItemSize);
    setPadding(kItemPadding, kItemPadding);
    align(FL_ALIGN_INSIDE);
    // 24-pixel icons; the toolbar gives the group its size.
    largeIcons = true;
    iconSizeKind = 1;
    autoSize = false;
    // The strip's overflow button: shown by the strip's drawing only while
    // the group is narrower than its buttons.
    _overflow = new NavigatorButton("»");
    _overflow->state |= NavigatorButton::kOverflowButton;
    _overflow->arrowKind = ArrowDown;
    _overflow->callback(overflowClicked, this);
    _overflow->clear_visible();
    add(_overflow);
}

ToolbarItem::~ToolbarItem() = default;

void ToolbarItem::settleChild(Fl_Widget* child) {
    // Buttons go before the overflow button, which stays last.
    insert(*child, children() - 1);
    child->labelfont(labelfont());
    child->labelsize(labelsize());
    child->labelcolor(labelcolor());
    setToolbarDockOrder(child, find(child) + 1);
}

Fl_Widget* ToolbarItem::addButton(const MenuItem* item, int options) {
    ToolbarButton* button = nullptr;
    if (extendedButtons) {
        if (ToolbarExtButtonFactory factory = toolbarExtButtonFactory()) button = factory(toolbar, item, options);
    }
    if (!button) button = new ToolbarButton(toolbar, item, options);
    settleChild(button);
    return button;
}

ToolbarSet* ToolbarItem::addSet(const DynamicMenuItem* entries, uint32_t entryCount) {
    // The set keeps the place the strip gives it like every other button:
    // docked to the top, the group's layout would stretch it across.
    auto* set = new ToolbarSet(toolbar, entries, entryCount);
    settleChild(set);
    return set;
}

int ToolbarItem::minimumFitWidth() {
    int ow = 24, oh = 0;
    if (NavigatorButton* button = overflowButton()) button->preferredSize(ow, oh);
    return ow + 2 * horizontalPadding();
}

int ToolbarItem::separatorInset() const {
    const Layout* l = layoutObject();
    return Fl::box_dx(box()) + horizontalPadding() + (l ? l->marginLeft : 0);
}

int ToolbarItem::clientLeft() const {
    if (!separator) return Navigator::clientLeft();
    return 3 * separatorInset() + 2;
}

int ToolbarItem::nonClientWidth() const {
    if (!separator) return Navigator::nonClientWidth();
    const Layout* l = layoutObject();
    const int margins = l ? l->marginRight + 3 * l->marginLeft : 0;
    return Fl::box_dw(box()) + 2 * Fl::box_dx(box()) + 4 * horizontalPadding() + 2 + margins;
}

void ToolbarItem::notifyChanged(Fl_Widget* from) {
    auto* button = dynamic_cast<NavigatorButton*>(from);
    if (button && button->has(NavigatorButton::kOverflowButton)) showOverflowMenu();
}

void ToolbarItem::overflowClicked(Fl_Widget* button, void* group) {
    static_cast<ToolbarItem*>(group)->notifyChanged(button);
}

void ToolbarItem::draw() {
    Navigator::draw();
    if (!separator) return;
    const int lineX = x() + separatorInset();
    const int top = y() + clientTop() + 3;
    const int bottom = top + h() - nonClientHeight() - 3;
    const Fl_Color saved = fl_color();
    fl_color(kSeparatorColour);
    for (int dotY = top; dotY + kSeparatorDot < bottom; dotY += kSeparatorStep)
        fl_rectf(lineX, dotY, kSeparatorDot, kSeparatorDot);
    fl_color(saved);
}

}  // namespace gui

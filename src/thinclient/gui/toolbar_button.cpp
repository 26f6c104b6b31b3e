// The toolbar's command button: what it takes from its menu item, its
// enabled state, the checked look asked of the owner and the command it
// fires.
#include "gui/toolbar_button.h"

#include "gui/fltk/Fl_Widget.h"
#include "gui/toolbar_bar.h"

namespace gui {

namespace {

ToolbarExtButtonFactory& toolbarExtButtonFactorySlot() {
    static ToolbarExtButtonFactory factory = nullptr;
    return factory;
}

}  // namespace

void setToolbarExtButtonFactory(ToolbarExtButtonFactory factory) {
    toolbarExtButtonFactorySlot() = factory;
}

ToolbarExtButtonFactory toolbarExtButtonFactory() {
    return toolbarExtButtonFactorySlot();
}

ToolbarButton::ToolbarButton(Toolbar* owner, const MenuItem* item, int options) : toolbar(owner) {
    if (!item) return;
    id = item->id;
    image = item->image;
    setCaption(item->text);
    savedCaption = item->text ? item->text : "";
    if (item->hint) copy_tooltip(item->hint);
    setState(kSeparated, item->isDivider());
    if (options & kIgnoreItemState) return;
    if (item->flags & MenuItem::Checked) setState(kPressed, true);
    if (item->flags & MenuItem::Disabled) {
        deactivate();
        setState(kEnabled | kHover, false);
    }
    if (item->flags & MenuItem::Hidden) {
        setState(kOverflowHidden, true);
        hide();
    }
}

ToolbarButton::~ToolbarButton() = default;

void ToolbarButton::setEnabled(bool* changed, bool enabled) {
    if (!visible()) return;
    bool moved = false;
    if ((active() != 0) != enabled) {
        if (enabled) {
            activate();
            setState(kEnabled, true);
        } else {
            deactivate();
            setState(kEnabled | kHover, false);
        }
        moved = true;
    }
    if (has(kPressed)) {
        setState(kPressed, false);
        moved = true;
    }
    if (!moved) return;
    if (changed) *changed = true;
    if (toolbar) toolbar->markChanged();
    redraw();
}

bool ToolbarButton::stateHook(bool which) {
    if (which) return false;
    if (toolbar) {
        toolbar->markChanged();
        toolbar->onStateQuery.fire(this);
    }
    return checked;
}

void ToolbarButton::doCallback(bool byMenu) {
    if (!toolbar) {
        Fl_Widget_Tracker alive(this);
        const bool plain = callback() == Fl_Widget::default_callback;
        do_callback();
        if (alive.exists() && !plain) clear_changed();
        return;
    }
    toolbar->markChanged();
    toolbar->onCommand.fire(this, commandId());
}

int ToolbarButton::handle(int event) {
    Toolbar* owner = toolbar;
    Fl_Widget_Tracker alive(this);
    const int used = NavigatorButton::handle(event);
    // The owner is read before: a command may delete the button.
    if (used && alive.exists() && owner) owner->markChanged();
    return used;
}

}  // namespace gui

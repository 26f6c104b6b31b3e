// The context menu of a tab: pin, go to the node, duplicate, close, close
// the tabs to the right or the others, the tab window's own commands and
// the list of all tabs.
#include <algorithm>

#include "gui/chrome_tabs.h"
#include "gui/chrome_tabs_close.h"
#include "gui/chrome_tabs_hooks.h"
#include "gui/fltk/Fl.h"

namespace gui {

namespace {

// Ids of the context menu's commands; tab entries use the tab-line index
// plus kChromeTabEntryBase.
enum ChromeContextCommand : int {
    kChromePin = 1,
    kChromeGoToNode = 2,
    kChromeClose = 3,
    kChromeCloseRight = 4,
    kChromeCloseOthers = 5,
    kChromeDuplicate = 6,
};
constexpr int kChromeTabEntryBase = 6;
constexpr int kChromePinIcon = 3532;
constexpr int kChromeUnpinIcon = 3531;
constexpr int kChromeGoToNodeIcon = 2602;
constexpr int kChromeCloseIcon = 3496;

}  // namespace

void ChromeTabLine::appendCustomizerItems(MenuCustomizer& customizer, int context, adt::Array<MenuItem>& items,
                                          core::CallbackReceiver* receiver) {
    adt::Array<MenuItem> own;
    customizer.fillMenuItems(context, own);
    for (size_t i = 0; i < own.count(); ++i) {
        if (own[i].isTerminator()) break;
        MenuItem& item = items.add(own[i]);
        // The context travels in the item's tag.
        if (!item.handler) {
            item.handler = onCustomizerItem;
            item.handlerReceiver = receiver;
            item.tag = context;
        }
    }
}

int ChromeTabLine::onCustomizerItem(core::Callback* binding) {
    auto* line = binding->receiverAs<ChromeTabLine>();
    if (auto* fixed = binding->receiverAs<ChromeFixedButton>()) line = fixed->line();
    auto* item = reinterpret_cast<MenuItem*>(binding->argument);
    ChromeTabs* tabs = line ? line->strip() : nullptr;
    if (!tabs || !item || item->id == 0) return 0;
    if (auto* customizer = dynamic_cast<MenuCustomizer*>(tabs->shownTab())) customizer->runMenuItem(item->tag, item->id);
    return 1;
}

void ChromeTabLine::buildContextMenu() {
    _contextMenuItems.clear();
    ChromeTabs* tabs = strip();
    MainWindowServices* main = mainWindowServices();
    for (int i = kFixedCount; i < children(); ++i)
        if (ChromeTabButton* b = tabButtonAt(i); b && b->isHome()) _homePresent = 1;
    ChromeTabButton* active = tabButtonAt(_activeIndex);
    const bool home = active && active->isHome();
    const bool console = main && main->agentManagerConsole();
    Fl_Widget* current = tabs ? tabs->shownTab() : nullptr;
    auto add = [this](int id, const char* text, int icon) -> MenuItem& {
        MenuItem& item = _contextMenuItems.add();
        item.id = id;
        item.text = text;
        item.image = icon;
        item.handler = onContextCommand;
        item.handlerReceiver = this;
        return item;
    };
    if (!home && active) {
        if (active->isPinned())
            add(kChromePin, "Открепить вкладку", kChromeUnpinIcon);
        else
            add(kChromePin, "Закрепить вкладку", kChromePinIcon);
    }
    if (!home && !console && main && main->metatreeFormEnabled()) add(kChromeGoToNode, "Перейти к узлу", kChromeGoToNodeIcon);
    if (!home && !console && main && main->canDuplicate(current)) add(kChromeDuplicate, "Дублировать", 0);
    if (!home) add(kChromeClose, "Закрыть вкладку", kChromeCloseIcon).shortcut = FL_CTRL | (FL_F + 4);

    const int n = children();
    const int k = std::max(_activeIndex, int(kFixedCount));
    const int h = _homePresent;
    const int p = _pinnedCount;
    // Nothing to close besides pinned and home tabs, or a single tab.
    if (!(n - h - kFixedCount == p || n - 1 == kFixedCount)) {
        if (k < n - 1) add(kChromeCloseRight, "Закрыть вкладки справа", 0);
        if (home || n - h - kFixedCount - p != 1 || (active && active->isPinned()))
            add(kChromeCloseOthers, "Закрыть другие вкладки", 0);
    }
    MenuItem& separator = _contextMenuItems.add();
    separator.id = -1;
    separator.text = "";
    separator.flags = MenuItem::Divider;

    if (auto* customizer = dynamic_cast<MenuCustomizer*>(current)) {
        if (customizer->hasMenuItems(MenuCustomizer::kTabMenu)) {
            appendCustomizerItems(*customizer, MenuCustomizer::kTabMenu, _contextMenuItems, this);
            MenuItem& after = _contextMenuItems.add();
            after.id = -1;
            after.text = "";
            after.flags = MenuItem::Divider;
        }
    }
    ChromeTabButton* currentButtonNow = currentButton();
    for (int i = kFixedCount; i < children(); ++i) {
        ChromeTabButton* b = tabButtonAt(i);
        if (!b) continue;
        MenuItem& item = add(i + kChromeTabEntryBase, b->longCaption().c_str(), b->iconId());
        if (b == currentButtonNow) item.flags = MenuItem::Accent;
    }
    _contextMenuItems.add();  // the terminator
}

void ChromeTabLine::showContextMenu() {
    buildContextMenu();
    _contextMenu.popupAtMouse(_contextMenuItems.data());
}

void ChromeTabLine::goToNode() {
    ChromeTabs* tabs = strip();
    MainWindowServices* main = mainWindowServices();
    if (!tabs || !main) return;
    Fl_Widget* current = tabs->shownTab();
    if (!current || tabs->find(current) == 1) return;
    const double node = main->tabNodeId(current);
    if (node == 0) return;
    tabs->selectIndex(0);
    if (auto* tree = dynamic_cast<MetadataTreeTab*>(tabs->shownTab()))
        tree->gotoNode(node);
    else
        main->gotoNode(node);
}

void ChromeTabLine::duplicateCurrent() {
    ChromeTabs* tabs = strip();
    MainWindowServices* main = mainWindowServices();
    if (!tabs || !main || !main->canDuplicate(tabs->shownTab())) return;
    main->duplicateTab(tabs->shownTab());
}

void ChromeTabLine::closeActiveTab() {
    ChromeTabs* tabs = strip();
    ChromeTabButton* active = tabButtonAt(_activeIndex);
    if (!tabs || !active || active->isHome()) return;
    const int k = active->tabIndex();
    if (k < 1 || k >= tabs->children()) return;
    Fl_Widget* window = tabs->child(k);
    if (auto* closing = dynamic_cast<GenericCachedTab*>(window)) {
        closing->tryClose();
        return;
    }
    Fl_Widget_Tracker alive(this);
    tabs->removeTab(window);
    delete window;
    if (alive.deleted()) return;
    relayout(FL_LAYOUT_ALL);
    redraw();
}

int ChromeTabLine::onContextCommand(core::Callback* binding) {
    auto* line = binding->receiverAs<ChromeTabLine>();
    auto* item = reinterpret_cast<MenuItem*>(binding->argument);
    if (!line || !item) return 0;
    switch (item->id) {
        case kChromePin:
            line->togglePin();
            break;
        case kChromeGoToNode:
            line->goToNode();
            break;
        case kChromeDuplicate:
            line->duplicateCurrent();
            break;
        case kChromeClose:
            line->closeActiveTab();
            break;
        case kChromeCloseRight:
            CloseTabProcess::start(line, CloseTabProcess::CloseRight);
            break;
        case kChromeCloseOthers:
            CloseTabProcess::start(line, CloseTabProcess::CloseOthers);
            break;
        default: {
            const int index = item->id - kChromeTabEntryBase;
            if (index >= kFixedCount && index < line->children()) line->activate(line->child(index));
            break;
        }
    }
    return 1;
}

}  // namespace gui

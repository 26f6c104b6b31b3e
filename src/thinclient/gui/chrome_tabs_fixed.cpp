// The fixed buttons of the main window's tab line: their round look, the
// focus they refuse, the tab list and application menus, and the blinking
// notification and message log buttons.
#include "gui/chrome_tabs_fixed.h"

#include "adt/adt_assert.h"
#include "gui/cached_draw.h"
#include "gui/chrome_tabs.h"
#include "gui/chrome_tabs_hooks.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/global_image_list.h"
#include "gui/run_state.h"
#include "gui/style_frame.h"

namespace gui {

namespace {

constexpr int kChromeAboutIcon = 9032;
constexpr int kChromeCloseAppIcon = 9059;
// The box of a pressed notification button.
constexpr Fl_Boxtype kChromePressedBox = Fl_Boxtype(71);

MenuItem& addChromeSeparator(adt::Array<MenuItem>& items) {
    MenuItem& item = items.add();
    item.id = -1;
    item.text = "";
    item.flags = MenuItem::Divider;
    return item;
}

// The item runs the handler when the main window offers its command, and
// is disabled otherwise.
void offerChromeCommand(MenuItem& item, bool offered, core::Callback::Function handler,
                        core::CallbackReceiver* receiver) {
    if (!offered) {
        item.flags = MenuItem::Disabled;
        return;
    }
    item.handler = handler;
    item.handlerReceiver = receiver;
}

}  // namespace

ChromeFixedButton::ChromeFixedButton() : Button(nullptr) {
    resize(0, 0, kSide, kSide);
    clear_visible_focus();
}

ChromeTabLine* ChromeFixedButton::line() const {
    return dynamic_cast<ChromeTabLine*>(parent());
}

int ChromeFixedButton::handle(int event) {
    if (event == FL_FOCUS) return 0;
    return Button::handle(event);
}

void ChromeFixedButton::drawRoundBackground() const {
    // Mobile runs show no pressed looks.
    const bool pressedLook = pressed() && !runState().mobile;
    const uint32_t fill = pressedLook ? ChromeTabLine::kHovered : ChromeTabLine::kBackground;
    drawStyledFrame({x(), y(), w(), h()}, {false, h() / 2, h() / 2}, fill, fill);
}

ChromeNaviButton::~ChromeNaviButton() {
    _menu.window.reset();
}

void ChromeNaviButton::draw() {
    drawRoundBackground();
    if (_kind == ApplicationMenu) {
        drawImageListIcon(kMenuIcon, ImageSize24, x() + (w() - 24) / 2 + 1, y() + (h() - 24) / 2 + 1);
    } else {
        drawArrowMark(x() + 1, y() + 1, w(), h(), ArrowDown, 7, true, 0, true);
    }
}

void ChromeNaviButton::buildTabList() {
    ChromeTabLine* ln = line();
    if (!ln) return;
    ChromeTabButton* current = ln->currentButton();
    for (int i = ChromeTabLine::kFixedCount; i < ln->children(); ++i) {
        ChromeTabButton* b = ln->tabButtonAt(i);
        if (!b) continue;
        MenuItem& item = _items.add();
        item.id = i;
        item.text = b->longCaption().c_str();
        item.image = b->iconId();
        item.flags = b == current ? MenuItem::Accent : 0;
        item.handler = onTabChosen;
        item.handlerReceiver = this;
    }
}

void ChromeNaviButton::buildApplicationMenu() {
    MainWindowServices* main = mainWindowServices();
    ADT_ASSERT_TEXT(main, "_ptr");
    ChromeTabLine* ln = line();
    ChromeTabs* tabs = ln ? ln->strip() : nullptr;
    if (auto* customizer = dynamic_cast<MenuCustomizer*>(tabs ? tabs->shownTab() : nullptr)) {
        if (customizer->hasMenuItems(MenuCustomizer::kApplicationMenu)) {
            ChromeTabLine::appendCustomizerItems(*customizer, MenuCustomizer::kApplicationMenu, _items, this);
            addChromeSeparator(_items);
        }
    }
    MenuItem& about = _items.add();
    about.id = -2;
    about.text = "О программе";
    about.image = kChromeAboutIcon;
    offerChromeCommand(about, main->offersAbout(), onAbout, this);
    MenuItem& integration = _items.add();
    integration.id = -3;
    integration.text = "Интеграция с системой";
    integration.submenu = main->systemIntegrationMenu();
    if (!integration.submenu) integration.flags = MenuItem::Disabled;
    MenuItem& wheel = _items.add();
    wheel.id = -3;
    wheel.text = "Изменить количество строк, прокручиваемое колёсиком мыши";
    offerChromeCommand(wheel, main->offersWheelLinesSetting(), onWheelLines, this);
    addChromeSeparator(_items);
    MenuItem& close = _items.add();
    close.id = -2;
    close.text = "Закрыть приложение";
    close.image = kChromeCloseAppIcon;
    close.flags = main->closing() ? MenuItem::Disabled : 0;
    close.handler = onCloseApplication;
    close.handlerReceiver = this;
}

void ChromeNaviButton::buildItems() {
    _items.clear();
    if (_kind == ApplicationMenu)
        buildApplicationMenu();
    else
        buildTabList();
    _items.add();  // the terminator
}

int ChromeNaviButton::handle(int event) {
    if (event == FL_PUSH && Fl::event_button() == kChromeLeftButton) {
        buildItems();
        _menu.popupRect(x(), y(), x() + w(), y() + h(), _items.data());
        return 1;
    }
    return ChromeFixedButton::handle(event);
}

int ChromeNaviButton::onTabChosen(core::Callback* binding) {
    auto* button = binding->receiverAs<ChromeNaviButton>();
    auto* item = reinterpret_cast<MenuItem*>(binding->argument);
    ChromeTabLine* ln = button ? button->line() : nullptr;
    if (!ln || !item || item->id < ChromeTabLine::kFixedCount || item->id >= ln->children()) return 0;
    ln->activate(ln->child(item->id));
    return 1;
}

int ChromeNaviButton::onAbout(core::Callback*) {
    if (MainWindowServices* main = mainWindowServices()) main->showAbout();
    return 1;
}

int ChromeNaviButton::onWheelLines(core::Callback*) {
    if (MainWindowServices* main = mainWindowServices()) main->showWheelLinesSetting();
    return 1;
}

int ChromeNaviButton::onCloseApplication(core::Callback*) {
    if (MainWindowServices* main = mainWindowServices()) main->closeApplication();
    return 1;
}

ChromeNotifyButton::ChromeNotifyButton() {
    clear_visible();
    notify::NotifyManager::instance().button = this;
    Fl::add_timeout(0, tick, this);
}

ChromeNotifyButton::~ChromeNotifyButton() {
    Fl::remove_timeout(nullptr, this);
    notify::NotifyManager& centre = notify::NotifyManager::instance();
    if (centre.button == this) centre.button = nullptr;
}

void ChromeNotifyButton::tick(void* button) {
    Fl::add_timeout(kBlinkSeconds, tick, button);
    static_cast<ChromeNotifyButton*>(button)->update();
}

void ChromeNotifyButton::setFrames(const adt::Array<int>& frames, const char* tooltip) {
    _frames = frames;
    setTooltipText(tooltip);
}

void ChromeNotifyButton::setTooltipText(const char* text) {
    copy_tooltip(text);
    update();
}

void ChromeNotifyButton::update() {
    const notify::NotifyManager& centre = notify::NotifyManager::instance();
    const int s = centre.state;
    if (s != notify::NotifyManager::NewNotifications && s != notify::NotifyManager::Seen) return;
    if (!visible()) {
        show();
        if (Fl_Widget* p = parent()) p->relayout(FL_LAYOUT_ALL);
    }
    _blinking = s == notify::NotifyManager::NewNotifications;
    if (_blinking) {
        _blinkPhase = !_blinkPhase;
        if (_blinkPhase && ++_frameIndex >= int(_frames.count())) _frameIndex = 0;
    }
    redraw();
}

void ChromeNotifyButton::draw() {
    if (box() != FL_NO_BOX) draw_box(pressed() ? kChromePressedBox : box(), x(), y(), w(), h() - 1, color());
    const notify::NotifyManager& centre = notify::NotifyManager::instance();
    const int ix = x() + w() / 2 - 8, iy = y() + h() / 2 - 8;
    if (!_blinking) {
        const int icon = centre.iconId ? centre.iconId : kDefaultIcon;
        drawImageListIcon(icon, ImageSize16, ix, iy, centre.unseenCount <= 0);
    } else if (_blinkPhase && _frameIndex < int(_frames.count())) {
        drawImageListIcon(_frames[_frameIndex], ImageSize16, ix, iy);
    }
}

int ChromeNotifyButton::handle(int event) {
    if (event == FL_PUSH && Fl::event_button() == kChromeLeftButton && Fl::event_inside(this) && active_r() &&
        visible_r()) {
        notify::NotifyManager& centre = notify::NotifyManager::instance();
        centre.state = notify::NotifyManager::Seen;
        update();
        if (centre.openNotifications) centre.openNotifications();
        return 1;
    }
    return ChromeFixedButton::handle(event);
}

ChromeLogButton::ChromeLogButton() {
    clear_visible();
    if (DebugLogHost* log = debugLogHost()) log->button = this;
    Fl::add_timeout(0, tick, this);
}

ChromeLogButton::~ChromeLogButton() {
    Fl::remove_timeout(nullptr, this);
    DebugLogHost* log = debugLogHost();
    if (log && log->button == this) log->button = nullptr;
}

void ChromeLogButton::tick(void* button) {
    Fl::add_timeout(kBlinkSeconds, tick, button);
    static_cast<ChromeLogButton*>(button)->update();
}

void ChromeLogButton::update() {
    DebugLogHost* log = debugLogHost();
    if (!log) return;
    if (!log->visible()) log->clearNewMessages();
    _blinking = log->newMessages();
    if (_blinking) _blinkPhase = !_blinkPhase;
    redraw();
}

void ChromeLogButton::draw() {
    drawRoundBackground();
    const int ix = x() + (w() - 16) / 2, iy = y() + (h() - 16) / 2;
    if (!_blinking)
        drawImageListIcon(kIcon, ImageSize16, ix, iy, true);
    else if (_blinkPhase)
        drawImageListIcon(kIcon, ImageSize16, ix, iy);
}

int ChromeLogButton::handle(int event) {
    if (event == FL_PUSH && Fl::event_button() == kChromeLeftButton && Fl::event_inside(this) && active_r() &&
        visible_r()) {
        DebugLogHost* log = debugLogHost();
        MainWindowServices* main = mainWindowServices();
        if (!log) return 1;
        log->clearNewMessages();
        update();
        Fl_Group* frame = main ? main->frame() : nullptr;
        const int fw = frame ? frame->w() : 0, fh = frame ? frame->h() : 0;
        const int width = fw * 3 / 16 + 50;
        const int height = fh / 2 + 70;
        log->showIn(frame, fw - width - 10, (fh - height) / 3, width, height);
        return 1;
    }
    return ChromeFixedButton::handle(event);
}

}  // namespace gui

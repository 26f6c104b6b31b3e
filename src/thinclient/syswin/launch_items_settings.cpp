// The start screen's settings menu: clearing the login history, the
// mouse wheel's line count, and adding and deleting authorization key files.
#include <iterator>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "gui/file_dialog.h"
#include "gui/fltk/Fl.h"
#include "gui/login_history.h"
#include "gui/menu_window.h"
#include "syswin/launch_items_panel.h"
#include "syswin/launch_keys.h"
#include "syswin/launch_line_count_window.h"
#include "syswin/launch_panel.h"
#include "syswin/launch_styles.h"
#include "syswin/launch_tiles.h"

namespace gui {

const adt::Array<adt::LongString>& LaunchItemsPanel::authorizationKeysItems() {
    if (!_authorizationKeys) _authorizationKeys.reset(new AuthorizationKeys(launchKeysFolder()));
    return _authorizationKeys->names();
}

void LaunchItemsPanel::showSettingsMenu(int x, int y) {
    const adt::Array<adt::LongString>& keys = authorizationKeysItems();
    if (keys.count() > kMaxAuthorizationKeys) {
        adt::StringBuffer text;
        text.Append("Authorization keys count is bigger than ").Append(int(kMaxAuthorizationKeys));
        throw adt::Exception(text.c_str());
    }
    // The menu keeps pointers to the captions: its own copy of the names.
    _keyMenuNames = keys;
    _keyMenuItems.clear();
    for (uint32_t i = 0; i < _keyMenuNames.count(); ++i) {
        ADT_ASSERT_TEXT(!_keyMenuNames[i].IsEmpty(), "!keyName.isEmpty()");
        if (i > 0) {
            MenuItem divider;
            divider.id = -1;
            divider.text = "";
            divider.flags = MenuItem::Divider;
            _keyMenuItems.add(divider);
        }
        MenuItem key;
        key.id = kSettingsRemoveKey;
        key.text = _keyMenuNames[i].c_str();
        key.tag = int32_t(i);
        _keyMenuItems.add(key);
    }
    _keyMenuItems.add(MenuItem());

    const struct {
        int32_t id;
        const char* text;
        uint8_t flags;
    } rows[] = {
        {kSettingsClearHistory, "Очистить историю входа", 0},
        {kSettingsWheelLines, "Изменить количество строк, прокручиваемое колёсиком мыши", 0},
        {-1, "", MenuItem::Divider},
        {kSettingsAddKey, "Установить ключ аутентификации", 0},
        {kSettingsRemoveKey, "Удалить ключ аутентификации", uint8_t(keys.isEmpty() ? MenuItem::Disabled : 0)},
    };
    static_assert(std::size(rows) + 1 == std::size(decltype(_settingsItems){}));
    for (size_t i = 0; i < std::size(rows); ++i) {
        _settingsItems[i] = MenuItem();
        _settingsItems[i].id = rows[i].id;
        _settingsItems[i].text = rows[i].text;
        _settingsItems[i].flags = rows[i].flags;
    }
    _settingsItems[4].submenu = keys.isEmpty() ? nullptr : _keyMenuItems.data();
    _settingsItems[std::size(rows)] = MenuItem();

    if (auto* tile = dynamic_cast<LaunchConfigItemPanel*>(_sourcePanel)) {
        // Its hover look stays while the menu covers it.
        tile->setTileFlag(LaunchItemPanel::kMenuOpen, true);
        tile->redraw();
        _settingsMenuTile = tile;
    }
    _contextMenu.onItemSelected.bind(this, afterSettingsPopupExecuted);
    _contextMenu.popup(x, y, _settingsItems);
    Fl::remove_timeout(watchSettingsMenu, this);
    Fl::add_timeout(0, watchSettingsMenu, this);
}

void LaunchItemsPanel::watchSettingsMenu(void* data) {
    auto* panel = static_cast<LaunchItemsPanel*>(data);
    if (panel->_contextMenu.window && panel->_contextMenu.window->visible()) {
        Fl::repeat_timeout(0, watchSettingsMenu, data);
        return;
    }
    if (LaunchItemPanel* tile = panel->_settingsMenuTile) {
        tile->setTileFlag(LaunchItemPanel::kMenuOpen, false);
        tile->redraw();
    }
    panel->_settingsMenuTile = nullptr;
}

int LaunchItemsPanel::afterSettingsPopupExecuted(core::Callback* signal) {
    ADT_ASSERT_TEXT(signal && signal->receiver && signal->argument, "signal.receiver() && signal.userData()");
    LaunchItemsPanel& panel = receiverOf(signal);
    const auto* item = reinterpret_cast<const MenuItem*>(signal->argument);
    switch (item->id) {
        case kSettingsClearHistory: {
            LoginHistory history;
            history.load();
            history.users.clear();
            history.servers.clear();
            history.save();
            break;
        }
        case kSettingsWheelLines: {
            panel.freeDialog();
            auto* window = new LaunchPanelLineScrollCountWindow(lineCountScrolledByMouseWheel(),
                                                                launchLabelStyle(), launchButtonStyle(),
                                                                launchEditStyle(), panel.windowStyle());
            panel.showModalDialog(window, onLineCountWindowClosed, waitDialog);
            break;
        }
        case kSettingsAddKey:
            Fl::remove_timeout(setAuthorizationKeyLater, &panel);
            Fl::add_timeout(0, setAuthorizationKeyLater, &panel);
            break;
        case kSettingsRemoveKey: {
            const adt::Array<adt::LongString>& keys = panel.authorizationKeysItems();
            ADT_ASSERT_TEXT(
                item->tag >= 0 && keys.validIndex(size_t(item->tag)),
                "item.data >= 0 && "
                "launchPanel.authorizationKeysItems().validIndex(static_cast<size_t>(item.data))");
            const adt::LongString name = keys[item->tag];
            panel.removeAuthorizationKey(name);
            break;
        }
        default:
            ADT_UNHANDLED_SWITCH(item->id);
    }
    return 1;
}

int LaunchItemsPanel::onLineCountWindowClosed(core::Callback* signal) {
    LaunchItemsPanel& panel = receiverOf(signal);
    ADT_ASSERT_TEXT(panel._dialog, "dialog()");
    panel.noteDialogClosed();
    auto* window = dynamic_cast<LaunchPanelLineScrollCountWindow*>(panel._dialog.get());
    ADT_ASSERT_TEXT(window, "lineCountWindow");
    if (window->result() == 1) {
        LaunchConfiguration& configuration = panel.launchConfiguration();
        configuration.lineCountScrolledByMouseWheel(
            LaunchPanelLineScrollCountWindow::storedLineCount(window->lineCount()));
        configuration.setChanged();
    }
    panel.freeDialog();
    return 1;
}

void LaunchItemsPanel::setAuthorizationKeyLater(void* data) {
    static_cast<LaunchItemsPanel*>(data)->setAuthorizationKey();
}

void LaunchItemsPanel::setAuthorizationKey() {
    adt::LongString path;
    if (NFD_OpenDialogOrTestPath("ppk", nullptr, nullptr, nullptr, 0, path, nullptr, 0) != NFD_OKAY) return;
    if (!_authorizationKeys) _authorizationKeys.reset(new AuthorizationKeys(launchKeysFolder()));
    // Copies the file and reads the list again; a failure keeps the list.
    _authorizationKeys->add(path);
}

void LaunchItemsPanel::removeAuthorizationKey(const adt::LongString& keyName) {
    if (!_authorizationKeys) _authorizationKeys.reset(new AuthorizationKeys(launchKeysFolder()));
    ADT_ASSERT_TEXT(!_authorizationKeys->folder().IsEmpty() && !keyName.IsEmpty() &&
                        _authorizationKeys->contains(keyName),
                    "!authorizedKeyFolder.IsEmpty() && !key.IsEmpty() && authorizationKeysItems().find(key)");
    _authorizationKeys->remove(keyName);
}

}  // namespace gui

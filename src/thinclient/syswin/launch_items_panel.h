// The grid of tiles on the start screen: the add tile first, then one tile
// per saved connection in the launch file's order. It owns the launch
// configuration, the one modal dialog of the start screen and the shared
// context menu; it keeps the selection, answers the keys, moves between
// tiles, reorders by keyboard and by drag, duplicates, deletes and renames
// connections, filters the tiles by the search text and scrolls the
// selection into view. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/gui_group.h"
#include "gui/menu_item.h"
#include "gui/offscreen_painter.h"
#include "gui/popup_menu.h"
#include "gui/style_panel.h"
#include "gui/style_window.h"
#include "syswin/authorization_keys.h"
#include "syswin/launch_configuration.h"
#include "syswin/launch_styles.h"
#include "syswin/launch_tiles.h"

namespace gui {

class LaunchPanel;
class Window;

// The tiles of the start screen; see the file comment.
class LaunchItemsPanel : public Group {
public:
    class LoginWindowV6;  // launch_login_window.h
    // _itemsFlags bits.
    enum ItemsFlag : uint8_t {
        kDialogClosed = 0x01,
        kEditing = 0x02,
        kConnecting = 0x04,
        kKeyboardSelection = 0x20,
        kReselection = 0x40,
        kDeleting = 0x80,
    };
    // Arrow keys of handleControlKey.
    enum ControllKey : int { Left = 0, Right = 1, Up = 2, Down = 3 };
    // Room between tiles of a row and between rows.
    static constexpr int kTileSpacing = 65;
    static constexpr int kRowSpacing = 15;
    // The main window's cursor while a tile is dragged.
    static constexpr int kMoveCursor = 31;

    explicit LaunchItemsPanel(LaunchPanel& owner);
    ~LaunchItemsPanel() override;

    LaunchPanel& launchPanel() const { return *_launchPanel; }
    LaunchConfiguration& launchConfiguration();
    PopupMenu& contextMenu() { return _contextMenu; }
    LaunchSystemItemPanel& systemItemPanel() { return *_systemItemPanel; }

    // Styles every tile shares, and the look of the dialogs the start
    // screen opens (their makers apply it); made on first use.
    adt::SharedPtr<PanelStyle>& iconPanelStyle() { return _iconPanelStyle; }
    adt::SharedPtr<LaunchPanelStyle> panelStyle();
    adt::SharedPtr<WindowStyle> windowStyle();
    adt::SharedPtr<LabelStyle> labelStyle();

    // The selected tile or none; selecting asks the old tile to leave and
    // the new one to enter and answers false when either refuses or a
    // dialog or connection is under way.
    LaunchItemPanel* sourcePanel() const { return _sourcePanel; }
    bool sourcePanel(LaunchItemPanel* tile);

    uint8_t itemsFlags() const { return _itemsFlags; }
    bool hasItemsFlag(uint8_t bit) const { return (_itemsFlags & bit) != 0; }
    void setItemsFlag(uint8_t bit, bool on) {
        _itemsFlags = static_cast<uint8_t>(on ? (_itemsFlags | bit) : (_itemsFlags & ~bit));
    }
    bool connecting() const { return hasItemsFlag(kConnecting); }
    // The connection being connected or edited.
    const LaunchItemPtr& currentLaunchItem() const { return _launchItem; }
    void setCurrentLaunchItem(const LaunchItemPtr& item) { _launchItem = item; }
    Window* dialog() const { return _dialog.get(); }

    // The tile of child index i (i >= 1 shows configuration item i - 1).
    LaunchItemPanel* tileAt(int index) const;
    LaunchConfigItemPanel* connectionTileAt(int index) const;
    // Makes, styles and wires a tile for the item and appends both.
    LaunchConfigItemPanel& appendConnection(const LaunchItemPtr& item);

    // Actions on a connection tile.
    void connect(LaunchConfigItemPanel& tile);
    void changeConnection(LaunchConfigItemPanel& tile);
    void newConnection();
    void changeAgentName(LaunchConfigItemPanel& tile);
    bool changeAskPasswordState(LaunchConfigItemPanel& tile);
    void askDeleteConnection(LaunchConfigItemPanel& tile);
    void deleteConnection(LaunchConfigItemPanel& tile);
    void cloneConnection(LaunchConfigItemPanel& tile);

    // Selects the tile of the last login, else the first connection, else
    // the add tile.
    void useLastLoginLaunchItem();
    // Moves the selection by the key, or with Ctrl (unless forced) moves
    // the selected connection.
    void handleControlKey(ControllKey key, bool force);
    // The tile the key leads to from the selection.
    LaunchItemPanel* targetOf(ControllKey key) const;
    // Filters the tiles by the text and repairs the selection.
    void searchConnection(adt::StringView text);
    // Scrolls the launch panel so that the selected tile's row shows.
    void scrollToSelection();
    // The settings menu at (x, y).
    void doSettingsPopup(int x, int y);
    // The start had connection values.
    bool connectWithStartupParameters();

    // The connection road (launch_items_connect.cpp). The program's host
    // leads the actions above here; tests may put another host in between.
    // Connects the tile's saved connection: the login window when the
    // connection asks for it, else the state window at once.
    void connectSavedConnection(LaunchConfigItemPanel& tile);
    // The editor for the tile's connection, or for a new one.
    void editConnection(LaunchConfigItemPanel& tile);
    void editNewConnection();
    // The start-up login values: a saved connection that matches them is
    // connected, else the login window opens filled with them; false when
    // there were none.
    bool connectWithLoginParameters();
    void startLogin(const adt::LongString& userName, const adt::LongString& server,
                    const adt::LongString& agent, const adt::LongString& key, bool domainAuthentication,
                    bool showLoginWindow);
    // The first tile whose connection has exactly these values; a
    // connection without a key also matches a key equal to its user name.
    LaunchConfigItemPanel* tryFindSuitableConnection(adt::StringView server, adt::StringView agent,
                                                     adt::StringView userName,
                                                     adt::StringView authorizedKey) const;
    // After a login (agent name of the login) or a save in the editor
    // (empty): records the login history, the last-login connection, the
    // icon, and a new or changed connection with its tile.
    LaunchItemPanel* finishConnectionEdit(adt::StringView agentName);
    // Each frame while connecting: the state window follows the connection.
    void updateConnectionState();
    // Whether the state window of an attempt is on screen and still following
    // the connection (the frame's update is then due).
    bool connectionStateShown() const;

    // What runs when an attempt fails, with its state window still open.
    using FailConnectionHandler = void (LaunchItemsPanel::*)();
    FailConnectionHandler failConnectionHandler() const { return _failConnectionHandler; }
    void reopenLoginWindow();
    void reopenEditor();
    void reopenLoginWindowFromEditor();

    // The settings menu (launch_items_settings.cpp): clears the login
    // history, asks for the wheel's line count, adds or deletes a key file.
    void showSettingsMenu(int x, int y);
    // Lets the user choose a key file and copies it into the keys folder.
    void setAuthorizationKey();
    // Deletes the key file of a listed key name.
    void removeAuthorizationKey(const adt::LongString& keyName);
    // The key names of the keys folder, read again after every change.
    const adt::Array<adt::LongString>& authorizationKeysItems();
    // Settings menu data of its items.
    enum SettingsCommand : int32_t {
        kSettingsClearHistory = 0,
        kSettingsWheelLines = 1,
        kSettingsAddKey = 3,
        kSettingsRemoveKey = 4,
    };
    static constexpr size_t kMaxAuthorizationKeys = 0xFFFF;
    // The items of the settings menu last shown.
    MenuItem* settingsMenuItems() { return _settingsItems; }

    // The one modal dialog: shown with the panel as receiver of its result;
    // the wait function runs once per main-loop pass until it lets the
    // launch panel be active again.
    using WaitFunction = void (*)(void* panel);
    void showModalDialog(Window* dialog, core::Callback::Function closeCallback, WaitFunction waitFunction);
    void freeDialog();
    static void waitLogin(void* panel);
    static void waitDialog(void* panel);
    // What every close callback does first: the dialog closed, the mouse
    // rests until it really moves.
    void noteDialogClosed();

    // Drag reordering.
    LaunchItemPanel* draggedPanel() const { return _draggedPanel; }
    LaunchItemPanel* dropTarget() const { return _dropTarget; }
    // Called by the connection tile that starts a drag.
    void beginDrag(LaunchItemPanel& tile, int offsetX, int offsetY);
    void dragMove();
    void endDrag();

    // Keys that the panel answers itself (key-down and shortcut events);
    // 1 when one ran.
    int handleKey();

    void draw() override;
    int handle(int event) override;

private:
    LaunchConfigItemPanel& addConnectionTile(const LaunchItemPtr& item);
    void moveTile(int from, int to);
    LaunchItemPanel* firstLaunchItemPanel(int from, int to) const;
    LaunchItemPanel* leftTarget() const;
    LaunchItemPanel* rightTarget() const;
    LaunchItemPanel* upTarget() const;
    LaunchItemPanel* downTarget() const;
    int indexOfTile(const LaunchItemPanel* tile) const;
    void selectOrRaise(LaunchItemPanel* tile, const char* expression);
    static int onTileClicked(core::Callback* signal);
    static int onSystemTileClicked(core::Callback* signal);
    static int onEditSignal(core::Callback* signal);
    static int onRenameSignal(core::Callback* signal);
    static int onCloneSignal(core::Callback* signal);
    static int onDeleteSignal(core::Callback* signal);
    static int onToggleSignal(core::Callback* signal);
    static int onDeleteQuestionClosed(core::Callback* signal);
    static int onTitleEditorClosed(core::Callback* signal);
    // Close callbacks of the connection road; the receiver is the panel.
    static int loginCallback(core::Callback* signal);
    static int loginFailCallback(core::Callback* signal);
    static int skipPasswordLoginCallback(core::Callback* signal);
    static int connectionEditEnd(core::Callback* signal);
    static int loginCallbackFromEditor(core::Callback* signal);
    void openLoginWindow(const adt::LongString& server, const adt::LongString& agent,
                         const adt::LongString& userName, const adt::LongString& password,
                         const adt::LongString& key, core::Callback::Function closeCallback,
                         WaitFunction wait);
    void openStateWindow(const adt::LongString& userName, const adt::LongString& password,
                         const adt::LongString& server, const adt::LongString& agent,
                         const adt::LongString& key, bool domainAuthentication,
                         core::Callback::Function closeCallback);
    void openEditorFor(const LaunchItemPtr& item);
    static LaunchItemsPanel& receiverOf(core::Callback* signal);
    static int afterSettingsPopupExecuted(core::Callback* signal);
    static int onLineCountWindowClosed(core::Callback* signal);
    static void setAuthorizationKeyLater(void* panel);
    static void watchSettingsMenu(void* panel);

    adt::SharedPtr<PanelStyle> _iconPanelStyle;
    adt::SharedPtr<LaunchPanelStyle> _panelStyle;
    adt::SharedPtr<WindowStyle> _windowStyle;
    adt::SharedPtr<LabelStyle> _labelStyle;
    LaunchPanel* _launchPanel;
    PopupMenu _contextMenu;
    adt::UniquePtr<Window> _dialog;
    adt::UniquePtr<LaunchSystemItemPanel> _systemItemPanel;
    LaunchItemPanel* _sourcePanel = nullptr;
    LaunchItemPtr _launchItem;
    int _dragOffsetX = 0;
    int _dragOffsetY = 0;
    LaunchItemPanel* _draggedPanel = nullptr;
    LaunchItemPanel* _dropTarget = nullptr;
    adt::UniquePtr<paint::OffScreen> _dragImage;
    uint8_t _itemsFlags = 0;
    adt::UniquePtr<LaunchConfiguration> _launchConfiguration;
    // The tooltip style in force before the start screen rounded it.
    bool _tooltipStyleReplaced = false;
    WaitFunction _waitFunction = nullptr;
    FailConnectionHandler _failConnectionHandler = nullptr;
    // The settings menu: its items, the key submenu with the names it
    // shows, and the tile marked while the menu is open.
    adt::UniquePtr<AuthorizationKeys> _authorizationKeys;
    MenuItem _settingsItems[6];
    adt::Array<MenuItem> _keyMenuItems;
    adt::Array<adt::LongString> _keyMenuNames;
    LaunchItemPanel* _settingsMenuTile = nullptr;
};

// Whether text occurs in candidate, letters compared with A-Z, А-Я and Ё
// folded to lower case; an empty candidate or one shorter than the text
// never matches.
bool launchSearchMatches(adt::StringView candidate, adt::StringView text);

}  // namespace gui

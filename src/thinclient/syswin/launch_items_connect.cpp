// The road from the start screen to a logged-in connection: a saved
// connection through the login window or straight through the state window,
// the editor's save and login, the window that comes back after a failed
// attempt, the start-up values, and what a completed login records.
#include <algorithm>

#include "adt/adt_assert.h"
#include "gui/login_history.h"
#include "syswin/launch_connection_service.h"
#include "syswin/launch_dialog_window.h"
#include "syswin/launch_item_editor.h"
#include "syswin/launch_items_panel.h"
#include "syswin/launch_login_window.h"
#include "syswin/launch_panel.h"
#include "syswin/launch_state_window.h"

namespace gui {

namespace {

adt::StringView viewOf(const adt::LongString& text) {
    return adt::StringView(text.c_str(), text.Length());
}

bool sameBytes(adt::StringView a, adt::StringView b) {
    return a.Length() == b.Length() && (a.Length() == 0 || std::equal(a.begin(), a.end(), b.begin()));
}

bool sameBytes(const adt::MemoryBuffer& a, const adt::MemoryBuffer& b) {
    return a.Size() == b.Size() && (a.Size() == 0 || std::equal(a.Data(), a.Data() + a.Size(), b.Data()));
}

// The history file learns the user and the server with its agent.
void recordLoginHistory(const adt::LongString& user, const adt::LongString& server,
                        const adt::LongString& agent) {
    LoginHistory history;
    history.load();
    history.store(user, server, agent);
}

}  // namespace

LaunchItemsPanel& LaunchItemsPanel::receiverOf(core::Callback* signal) {
    ADT_ASSERT_TEXT(signal && signal->receiver, "signal.receiver()");
    auto* panel = signal->receiverAs<LaunchItemsPanel>();
    ADT_ASSERT_TEXT(panel, "panel");
    return *panel;
}

// --- Opening the windows ---------------------------------------------------

void LaunchItemsPanel::openLoginWindow(const adt::LongString& server, const adt::LongString& agent,
                                       const adt::LongString& userName, const adt::LongString& password,
                                       const adt::LongString& key, core::Callback::Function closeCallback,
                                       WaitFunction wait) {
    auto* window = new LoginWindowV6(server, agent, userName, password, key, *this);
    setDialogStyle(window, windowStyle());
    showModalDialog(window, closeCallback, wait);
}

void LaunchItemsPanel::openStateWindow(const adt::LongString& userName, const adt::LongString& password,
                                       const adt::LongString& server, const adt::LongString& agent,
                                       const adt::LongString& key, bool domainAuthentication,
                                       core::Callback::Function closeCallback) {
    // The window starts the connection as it is made.
    auto* window = new LoginStateWindowV6(userName, password, server, agent, key, domainAuthentication);
    setDialogStyle(window, windowStyle());
    showModalDialog(window, closeCallback, waitLogin);
}

void LaunchItemsPanel::openEditorFor(const LaunchItemPtr& item) {
    LaunchItemPtr copy = item;
    auto* editor =
        new LaunchItemEditor(*this, std::move(copy), dynamic_cast<LaunchConfigItemPanel*>(_sourcePanel));
    showModalDialog(editor, connectionEditEnd, waitDialog);
}

// --- Connecting a saved connection -----------------------------------------

void LaunchItemsPanel::connectSavedConnection(LaunchConfigItemPanel& tile) {
    selectOrRaise(&tile, "sourcePanel(&panel)");
    freeDialog();
    _launchItem = tile.launchItemPtr();
    const LaunchItem& item = *_launchItem;
    startLogin(item.userName(), item.server(), item.agent(), item.authorizedKey(),
               item.domainAuthentication(), item.showLoginWindow());
}

void LaunchItemsPanel::startLogin(const adt::LongString& userName, const adt::LongString& server,
                                  const adt::LongString& agent, const adt::LongString& key,
                                  bool domainAuthentication, bool showLoginWindow) {
    if (!showLoginWindow || domainAuthentication) {
        setItemsFlag(kConnecting, true);
        openStateWindow(userName, adt::LongString(), server, agent, key, domainAuthentication,
                        skipPasswordLoginCallback);
        return;
    }
    openLoginWindow(server, agent, userName, adt::LongString(), key, loginCallback, waitDialog);
}

int LaunchItemsPanel::skipPasswordLoginCallback(core::Callback* signal) {
    LaunchItemsPanel& panel = receiverOf(signal);
    panel.noteDialogClosed();
    panel.freeDialog();
    panel.setItemsFlag(kConnecting, false);
    return 1;
}

int LaunchItemsPanel::loginCallback(core::Callback* signal) {
    LaunchItemsPanel& panel = receiverOf(signal);
    panel.noteDialogClosed();
    auto* login = dynamic_cast<LoginWindowV6*>(panel._dialog.get());
    ADT_ASSERT_TEXT(login, "dialog");
    if (login->result() != 1) {
        panel.freeDialog();
        return 1;
    }
    panel.setItemsFlag(kEditing, false);
    panel.setItemsFlag(kDialogClosed | kConnecting, true);
    if (login->userName().IsEmpty())
        adt::RaiseExpressionCheck("!dialog.user().isEmpty()", __FILE__, __LINE__, __PRETTY_FUNCTION__);
    const adt::LongString userName(login->userName());
    const adt::LongString password(login->password());
    const adt::LongString server = login->server();
    const adt::LongString agent = login->agent();
    const adt::LongString key = login->authorizedKey();
    panel.freeDialog();
    panel._failConnectionHandler = &LaunchItemsPanel::reopenLoginWindow;
    panel.openStateWindow(userName, password, server, agent, key, false, loginFailCallback);
    return 1;
}

int LaunchItemsPanel::loginFailCallback(core::Callback* signal) {
    LaunchItemsPanel& panel = receiverOf(signal);
    panel.noteDialogClosed();
    panel.setItemsFlag(kConnecting, false);
    ADT_ASSERT_TEXT(panel._dialog, "dialog");
    if (panel._dialog->result() == 1) {
        panel.freeDialog();
        return 1;
    }
    ADT_ASSERT_TEXT(panel._failConnectionHandler, "panel.failConnectionHandler()");
    (panel.*panel._failConnectionHandler)();
    return 1;
}

// --- After a failed attempt --------------------------------------------------

void LaunchItemsPanel::reopenLoginWindow() {
    auto* state = dynamic_cast<LoginStateWindowV6*>(_dialog.get());
    ADT_ASSERT_TEXT(state, "stateWindow");
    const adt::LongString userName = state->userName();
    const adt::LongString password = state->password();
    const adt::LongString server = state->server();
    const adt::LongString agent = state->agent();
    const adt::LongString key = state->authorizedKey();
    freeDialog();
    openLoginWindow(server, agent, userName, password, key, loginCallback, waitDialog);
    setItemsFlag(kEditing, false);
}

void LaunchItemsPanel::reopenEditor() {
    freeDialog();
    ADT_ASSERT_TEXT(_launchItem, "launchItem");
    openEditorFor(_launchItem);
    setItemsFlag(kEditing, false);
}

void LaunchItemsPanel::reopenLoginWindowFromEditor() {
    ADT_ASSERT_TEXT(_launchItem, "launchItem");
    freeDialog();
    // The user name and password of the attempt that failed.
    const LaunchLoginParameters& last = launchLoginParameters();
    const LaunchItem& item = *_launchItem;
    openLoginWindow(item.server(), item.agent(), last.userName, last.password, item.authorizedKey(),
                    loginCallbackFromEditor, waitDialog);
    setItemsFlag(kEditing, false);
}

// --- Editing -------------------------------------------------------------------

void LaunchItemsPanel::editConnection(LaunchConfigItemPanel& tile) {
    selectOrRaise(&tile, "sourcePanel(&panel)");
    freeDialog();
    showModalDialog(new LaunchItemEditor(*this, tile), connectionEditEnd, waitDialog);
}

void LaunchItemsPanel::editNewConnection() {
    freeDialog();
    // What the editor saves becomes a new tile only while the add tile is
    // the selection; else it would replace the selected connection.
    selectOrRaise(_systemItemPanel.get(), "sourcePanel(&systemItemPanel())");
    LaunchItemPtr item(new LaunchItem());
    showModalDialog(new LaunchItemEditor(*this, std::move(item)), connectionEditEnd, waitDialog);
}

int LaunchItemsPanel::connectionEditEnd(core::Callback* signal) {
    LaunchItemsPanel& panel = receiverOf(signal);
    ADT_ASSERT_TEXT(panel._dialog, "dialog()");
    panel.noteDialogClosed();
    auto* editor = dynamic_cast<LaunchItemEditor*>(panel._dialog.get());
    ADT_ASSERT_TEXT(editor, "editor");
    if (editor->result() != 1) {
        panel.freeDialog();
        return 1;
    }
    panel._launchItem = editor->launchItem();
    panel.setItemsFlag(kEditing, true);
    if (editor->saveOnly()) {
        LaunchItemPanel* tile = panel.finishConnectionEdit(adt::StringView());
        ADT_ASSERT_TEXT(tile, "object");
        panel.freeDialog();
        panel._launchPanel->setLaunchPanelFlag(LaunchPanel::kScrollToSelection, true);
        // A new tile takes its place first: where the mouse rests decides
        // whether it may take the selection.
        panel.layout();
        panel.setItemsFlag(kReselection, true);
        const bool selected = panel.sourcePanel(tile);
        panel.setItemsFlag(kReselection, false);
        if (!selected)
            adt::RaiseExpressionCheck("sourcePanel(&connection)", __FILE__, __LINE__, __PRETTY_FUNCTION__);
        panel._launchPanel->relayout(FL_LAYOUT_CHILD);
        return 1;
    }
    panel._failConnectionHandler = nullptr;
    panel.setItemsFlag(kConnecting, true);
    const LaunchItem& item = *panel._launchItem;
    if (item.showLoginWindow()) {
        panel._failConnectionHandler = &LaunchItemsPanel::reopenLoginWindowFromEditor;
        panel.freeDialog();
        panel.openLoginWindow(item.server(), item.agent(), item.userName(), adt::LongString(),
                              item.authorizedKey(), loginCallbackFromEditor, waitLogin);
    } else {
        panel._failConnectionHandler = &LaunchItemsPanel::reopenEditor;
        panel.freeDialog();
        panel.openStateWindow(item.userName(), adt::LongString(), item.server(), item.agent(),
                              item.authorizedKey(), item.domainAuthentication(), loginFailCallback);
    }
    return 1;
}

int LaunchItemsPanel::loginCallbackFromEditor(core::Callback* signal) {
    LaunchItemsPanel& panel = receiverOf(signal);
    panel.noteDialogClosed();
    auto* login = dynamic_cast<LoginWindowV6*>(panel._dialog.get());
    ADT_ASSERT_TEXT(login, "dialog");
    ADT_ASSERT_TEXT(panel._launchItem, "launchItem");
    LaunchItem& item = *panel._launchItem;
    const adt::LongString userName(login->userName());
    if (login->result() == 1) {
        panel.setItemsFlag(kDialogClosed | kEditing | kConnecting, true);
        const adt::LongString password(login->password());
        item.setUserName(userName);
        if (item.userName().IsEmpty())
            adt::RaiseExpressionCheck("!launchItem->user().IsEmpty()", __FILE__, __LINE__,
                                      __PRETTY_FUNCTION__);
        panel.freeDialog();
        panel._failConnectionHandler = &LaunchItemsPanel::reopenLoginWindowFromEditor;
        panel.openStateWindow(userName, password, item.server(), item.agent(), item.authorizedKey(),
                              item.domainAuthentication(), loginFailCallback);
        return 1;
    }
    panel.setItemsFlag(kConnecting, false);
    item.setUserName(userName);
    panel.freeDialog();
    panel.openEditorFor(panel._launchItem);
    return 1;
}

// --- Completing a login or an edit -------------------------------------------

LaunchItemPanel* LaunchItemsPanel::finishConnectionEdit(adt::StringView agentName) {
    LaunchConnectionService* service = launchConnectionService();
    const bool connected = service && service->connectionExists();
    LaunchConfiguration& configuration = launchConfiguration();
    if (!hasItemsFlag(kEditing)) {
        // A saved connection was used as it stands.
        if (!_launchItem) return _sourcePanel;
        ADT_ASSERT_TEXT(connected, "serverConnection");
        LaunchItem& item = *_launchItem;
        const adt::LongString loginUser = service->loginUserName();
        if (!loginUser.IsEmpty() && sameBytes(viewOf(loginUser), viewOf(item.userName())))
            recordLoginHistory(item.userName(), item.server(), item.agent());
        if (configuration.lastLoginItem().get() != _launchItem.get()) {
            configuration.setLastLoginItem(_launchItem);
            configuration.setChanged();
        }
        const adt::MemoryBuffer icon = service->applicationIcon();
        if (icon.Size() && !sameBytes(icon, item.icon())) {
            item.setIcon(icon);
            relayout(FL_LAYOUT_ALL);
        }
        return _sourcePanel;
    }

    ADT_ASSERT_TEXT(_launchItem, "launchItem");
    LaunchItem& item = *_launchItem;
    recordLoginHistory(item.userName(), item.server(), item.agent());
    if (item.agent().IsEmpty()) item.setAgent(adt::LongString(agentName));
    if (connected) {
        // The connection does not keep the login reply's picture yet: its
        // empty answer says nothing, and must not wipe a picture kept.
        const adt::MemoryBuffer icon = service->applicationIcon();
        if (icon.Size()) item.setIcon(icon);
    }
    LaunchItemPanel* tile = nullptr;
    if (auto* existing = dynamic_cast<LaunchConfigItemPanel*>(_sourcePanel)) {
        existing->update(item);
        tile = existing;
    } else {
        configuration.add(_launchItem);
        configuration.setChanged();
        tile = &addConnectionTile(_launchItem);
    }
    relayout(FL_LAYOUT_ALL);
    if (connected) {
        // The tile's own item is what the file keeps.
        auto* connection = dynamic_cast<LaunchConfigItemPanel*>(tile);
        const LaunchItemPtr stored = connection ? connection->launchItemPtr() : _launchItem;
        if (configuration.lastLoginItem().get() != stored.get()) {
            configuration.setLastLoginItem(stored);
            configuration.setChanged();
        }
    }
    return tile;
}

// --- Start-up values -------------------------------------------------------------

bool LaunchItemsPanel::connectWithLoginParameters() {
    const LaunchLoginParameters login = launchLoginParameters();
    if (login.server.IsEmpty() && login.agent.IsEmpty() && login.userName.IsEmpty() &&
        login.authorizedKey.IsEmpty())
        return false;
    if (LaunchConfigItemPanel* tile = tryFindSuitableConnection(
            viewOf(login.server), viewOf(login.agent), viewOf(login.userName), viewOf(login.authorizedKey))) {
        connectSavedConnection(*tile);
        return true;
    }
    // A key named at start-up is the way in that the user chose: no
    // password is asked for.
    startLogin(login.userName, login.server, login.agent, login.authorizedKey, false,
               login.authorizedKey.IsEmpty());
    return true;
}

LaunchConfigItemPanel* LaunchItemsPanel::tryFindSuitableConnection(adt::StringView server,
                                                                   adt::StringView agent,
                                                                   adt::StringView userName,
                                                                   adt::StringView authorizedKey) const {
    for (int i = 1; i < children(); ++i) {
        auto* tile = dynamic_cast<LaunchConfigItemPanel*>(child(i));
        if (!tile) continue;
        const LaunchItem& item = tile->launchItem();
        const adt::LongString itemServer = item.server(), itemAgent = item.agent(),
                              itemUser = item.userName(), itemKey = item.authorizedKey();
        if (!sameBytes(viewOf(itemServer), server) || !sameBytes(viewOf(itemAgent), agent) ||
            !sameBytes(viewOf(itemUser), userName))
            continue;
        // A connection without a key signs with the key named after its user.
        if (sameBytes(viewOf(itemKey), authorizedKey) ||
            (itemKey.IsEmpty() && sameBytes(viewOf(itemUser), authorizedKey)))
            return tile;
    }
    return nullptr;
}

// --- While connecting --------------------------------------------------------------

bool LaunchItemsPanel::connectionStateShown() const {
    return connecting() && _dialog && _dialog->visible() && dynamic_cast<LoginStateWindowV6*>(_dialog.get());
}

void LaunchItemsPanel::updateConnectionState() {
    ADT_ASSERT_TEXT(connecting() && _dialog && _dialog->visible(),
                    "connecting() && dialog() && dialog()->visible()");
    auto* state = dynamic_cast<LoginStateWindowV6*>(_dialog.get());
    ADT_ASSERT_TEXT(state, "dynamic_cast<LoginStateWindowV6*>(dialog())");
    // The window may end here, and its close callback free it.
    state->update();
}

}  // namespace gui

#include "app/start_screen_install.h"

#include <memory>

#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "app/main_window.h"
#include "app/main_window_hooks.h"
#include "app/shell_connection.h"
#include "app/startup_settings.h"
#include "gui/gui_mixins.h"
#include "net/connection_setup.h"
#include "net/server_connection.h"
#include "syswin/launch_configuration.h"
#include "syswin/launch_connection_service.h"
#include "syswin/launch_dialog_window.h"
#include "syswin/launch_item_editor.h"
#include "syswin/launch_keys.h"
#include "syswin/launch_panel.h"
#include "syswin/launch_panel_host.h"
#include "syswin/launch_state_window.h"

namespace app {

namespace {

// The start screen while it is shown.
std::unique_ptr<gui::LaunchPanel>& shownLaunchPanel() {
    static std::unique_ptr<gui::LaunchPanel> panel;
    return panel;
}

// The program's host of the start screen: the tiles' actions take the
// connection road of the items panel, the questions are the start screen's
// own windows.
class ShellLaunchPanelHost : public gui::LaunchPanelHost {
public:
    bool connectionActive() override {
        net::ServerConnection* c = net::ServerConnection::current();
        return c && c->isIterating();
    }
    void setCursor(int kind) override {
        if (MainWindow* window = MainWindow::instance()) window->setCursor(kind);
    }
    void connect(gui::LaunchItemsPanel& panel, gui::LaunchConfigItemPanel& tile) override {
        panel.connectSavedConnection(tile);
    }
    void changeConnection(gui::LaunchItemsPanel& panel, gui::LaunchConfigItemPanel& tile) override {
        panel.editConnection(tile);
    }
    void newConnection(gui::LaunchItemsPanel& panel) override { panel.editNewConnection(); }
    bool connectWithStartupParameters(gui::LaunchItemsPanel& panel) override {
        return panel.connectWithLoginParameters();
    }
    bool hasStartupParameters() override {
        const gui::LaunchLoginParameters& login = gui::launchLoginParameters();
        return !login.server.IsEmpty() || !login.agent.IsEmpty() || !login.userName.IsEmpty() ||
               !login.authorizedKey.IsEmpty();
    }
    void doSettingsPopup(gui::LaunchItemsPanel& panel, int x, int y) override {
        panel.showSettingsMenu(x, y);
    }
    gui::Window* createDeleteQuestion(gui::LaunchItemsPanel& panel, gui::LaunchConfigItemPanel&) override {
        return gui::setDialogStyle(new gui::ConnectionDeleteDialog(), panel.windowStyle());
    }
    gui::Window* createTitleEditor(gui::LaunchItemsPanel& panel, gui::LaunchConfigItemPanel& tile) override {
        return gui::setDialogStyle(new gui::AgentNameEditor(tile), panel.windowStyle());
    }
    adt::LongString titleEditorText(gui::Window& editor) override {
        auto* titles = dynamic_cast<gui::AgentNameEditor*>(&editor);
        return titles ? titles->titleText() : adt::LongString();
    }
};

bool showStartScreen(Fl_Widget* layer) {
    auto* parent = dynamic_cast<Fl_Group*>(layer);
    if (!parent) return false;
    std::unique_ptr<gui::LaunchPanel>& panel = shownLaunchPanel();
    if (panel) return true;
    panel.reset(new gui::LaunchPanel());
    panel->setWidgetAlign(gui::WIDGET_ALIGN_CLIENT);
    parent->add(panel.get());
    panel->itemsPanel().relayout(FL_LAYOUT_ALL);
    parent->relayout(FL_LAYOUT_ALL);
    return true;
}

void closeStartScreen(const adt::LongString& databaseName) {
    std::unique_ptr<gui::LaunchPanel> panel = std::move(shownLaunchPanel());
    if (!panel) return;
    struct Remover {
        gui::LaunchPanel& panel;
        ~Remover() {
            if (Fl_Group* parent = panel.parent()) {
                parent->remove(&panel);
                parent->relayout(FL_LAYOUT_ALL);
            }
        }
    } remover{*panel};
    // The connection is recorded before the screen goes, also when the
    // record fails.
    panel->itemsPanel().finishConnectionEdit(adt::StringView(databaseName.c_str(), databaseName.Length()));
}

void updateStartScreen() {
    gui::LaunchPanel* panel = shownLaunchPanel().get();
    // A state window that closed (logged in, failed and seen) has nothing
    // more to follow; the frame goes on to the logged-in work.
    if (panel && panel->itemsPanel().connectionStateShown()) panel->itemsPanel().updateConnectionState();
}

}  // namespace

void removeStartScreen() {
    std::unique_ptr<gui::LaunchPanel> panel = std::move(shownLaunchPanel());
    if (!panel) return;
    if (Fl_Group* parent = panel->parent()) parent->remove(panel.get());
}

void installStartScreen() {
    static ShellLaunchPanelHost host;
    try {
        gui::setLaunchProfile(startupSettings().profileName);
    } catch (const adt::Exception& e) {
        adt::WriteLog(adt::LogErrorLevel, e.what());
    }
    net::connectionSettings().keysFolder = gui::launchKeysFolder();
    publishStartupLogin();
    installLaunchConnectionService();
    gui::setLaunchPanelHost(&host);
    MainWindowHooks::showStartScreen = &showStartScreen;
    MainWindowHooks::closeStartScreen = &closeStartScreen;
    MainWindowHooks::updateStartScreen = &updateStartScreen;
}

}  // namespace app

#include "app/program_install.h"

#include "app/about_window_install.h"
#include "app/client_update_windows_install.h"
#include "app/notification_hooks.h"
#include "app/own_file_dialog_shell.h"
#include "app/password_window_install.h"
#include "app/start_screen_install.h"
#include "app/startup_settings.h"
#include "gui/calendar_script_picker.h"
#include "gui/file_dialog.h"
#include "gui/global_image_list.h"
#include "gui/paint_install.h"
#include "gui/theme_settings.h"
#include "gui/tooltip_box.h"
#include "net/metadata_services.h"
#include "net/server_connection.h"
#include "syswin/launch_agents_loader.h"
#include "syswin/wait_tasks_history.h"
#include "syswin/wait_window.h"
#include "tools/collection_icons.h"
#include "tools/theme.h"

namespace app {

namespace {

// After every login: the server's icon collections and its theme, each
// read once per process (later logins find them started).
void loadServerLookAfterLogin() {
    theme::CollectionIcons::instance().load();
    theme::loadServerTheme();
}

}  // namespace

void installProgramHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;

    // Theme texts reach the widget styles, and the toolkit's own widgets
    // take their looks from the styles.
    theme::installThemeSettings();
    // The desktop's file chooser when zenity is there, and the program's own
    // file dialog running inside the main loop.
    gui::installZenityChooserWhenPresent();
    installOwnFileDialogShell();
    // Long work of system windows shows as tasks of the process's wait stack.
    gui::installStackHistoryWaitTasks();
    gui::installWaitWindow();
    // Scripts pick dates in the calendar window.
    gui::installCalendarScriptPicker();
    // Requests of the caches, the fonts and the settings go out through the
    // server connection.
    net::installMetadataServices();
    gui::installLaunchAgentsLoader();
    installNotificationHooks();
    installPasswordWindow();
    installClientUpdateWindows();
    installStartScreen();
    installAboutWindow();
    // Cached images, surfaces and the image kinds for everything that paints.
    gui::installPainting();
    // Buttons, tabs and cursors draw their icons from the image list;
    // "icons" beside the executable may override any picture.
    ImageList::installHooks();
    ImageList::instance().setLocalFolder(programIdentity().programFolder.c_str());
    // Tips show in the tooltip window.
    gui::installTooltipBox();
    net::connectionServices().afterLogin = &loadServerLookAfterLogin;
}

}  // namespace app

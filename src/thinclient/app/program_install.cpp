#include "app/program_install.h"

#include "app/about_window_install.h"
#include "app/client_update_windows_install.h"
#include "app/notification_hooks.h"
#include "app/own_file_dialog_shell.h"
#include "app/password_window_install.h"
#include "app/start_screen_install.h"
#include "gui/calendar_script_picker.h"
#include "gui/file_dialog.h"
#include "gui/file_save_dialog.h"
#include "gui/paint_install.h"
#include "net/metadata_services.h"
#include "syswin/launch_agents_loader.h"
#include "syswin/wait_tasks_history.h"
#include "syswin/wait_window.h"

namespace app {

void installProgramHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;

    // The desktop's file chooser when zenity is there, and the program's own
    // file dialog running inside the main loop.
    gui::installZenityChooserWhenPresent();
    installOwnFileDialogShell();
    // Files the core writes (the diagnostics report, the request history)
    // are placed through the same file dialog.
    gui::installFileSaveDialog();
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
}

}  // namespace app

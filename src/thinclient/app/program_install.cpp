#include "app/program_install.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>

#include "adt/adt_log.h"
#include "app/about_window_install.h"
#include "app/client_update_windows_install.h"
#include "app/main_loop.h"
#include "app/main_window_hooks.h"
#include "app/notification_hooks.h"
#include "app/own_file_dialog_shell.h"
#include "app/password_window_install.h"
#include "app/request_wait_service.h"
#include "app/script_packages_install.h"
#include "app/shell_activation_host.h"
#include "app/shell_errors.h"
#include "app/shell_hooks.h"
#include "app/start_screen_install.h"
#include "app/startup_settings.h"
#include "app/usage_text.h"
#include "app/window_icon.h"
#include "core/system_clipboard.h"
#include "core/typed_value.h"
#include "core/web_browser.h"
#include "core/zero_delay_timeout.h"
#include "gui/cached_draw.h"
#include "gui/calendar_script_picker.h"
#include "gui/file_dialog.h"
#include "gui/file_save_dialog.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_boxtype.h"
#include "gui/font_table.h"
#include "gui/global_image_list.h"
#include "gui/gui_colors.h"
#include "gui/image_widget.h"
#include "gui/paint/paint_frame_hooks.h"
#include "gui/paint_install.h"
#include "gui/placement_menu.h"
#include "gui/theme_settings.h"
#include "gui/tooltip_box.h"
#include "gui/xpm_image.h"
#include "js/duktape/script_context.h"
#include "net/launchers.h"
#include "net/metadata_services.h"
#include "net/request_wait.h"
#include "net/request_trace.h"
#include "net/server_connection.h"
#include "syswin/launch_agents_loader.h"
#include "syswin/message_dialogs.h"
#include "syswin/wait_tasks_history.h"
#include "syswin/wait_window.h"
#include "tools/collection_icons.h"
#include "tools/proxy_clipboard.h"
#include "tools/theme.h"
#include "tools/toolbar_metrics.h"

namespace app {

namespace {

// Work that waits a pass runs as a toolkit timeout of 0 seconds, so that the
// loop knows it has something to do before it waits for events.
void addZeroDelay(core::ZeroDelayCallback callback, void* data) {
    Fl::add_timeout(0, callback, data);
}

bool removeZeroDelay(core::ZeroDelayCallback callback, void* data) {
    const bool waiting = Fl::has_timeout(callback, data);
    Fl::remove_timeout(callback, data);
    return waiting;
}

// The text clipboard through SDL where the X11 selections are not there.
bool setClipboardText(const char* text) {
    return SDL_SetClipboardText(text) == 0;
}

adt::LongString clipboardText() {
    char* text = SDL_GetClipboardText();
    adt::LongString result(text ? text : "");
    SDL_free(text);
    return result;
}

bool clipboardHasText() {
    return SDL_HasClipboardText() == SDL_TRUE;
}

uint32_t colourOfCode(uint32_t code, bool& bad) {
    return Colors::toFl(code, nullptr, &bad);
}

void openLinkOfServer(const adt::LongString& address, bool) {
    core::openUrl(address);
}

// --reg-orvo-protocol: a registration that failed ends the program with an
// error, not with success.
int registerUrlProtocolOption(bool forced) {
    if (core::registerUrlProtocol(forced)) return 0;
    std::fprintf(stderr, "--reg-orvo-protocol: the orvo:// links could not be registered\n");
    return 1;
}

// The theme file the start-up found, applied before the first window shows;
// a file that cannot be read leaves the built-in theme and says why.
void loadThemeSettingsBesideProgram(const adt::LongString& path) {
    std::string folder(path.c_str());
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    try {
        theme::loadThemeFile(adt::LongString(folder.c_str()));
    } catch (const adt::Exception& e) {
        adt::WriteLog(adt::LogErrorLevel, (std::string("theme.ini: ") + e.what()).c_str());
    }
}

ShellDeferredErrorSink& deferredErrorSinkOfShell() {
    static ShellDeferredErrorSink sink;
    return sink;
}

// The shell's event items (long frames) become the inspector's trace notes.
void forwardInspectorEvent(int32_t code, double nodeId, const adt::LongString& text) {
    net::requestInspector().addNote(uint32_t(code), nodeId, text);
}

void startRequestInspector() {
    const StartupSettings& s = startupSettings();
    net::RequestInspectorSettings& settings = net::requestInspector().settings;
    settings.maxRecords = s.inspectorItemLimit;
    settings.maxMegabytes = s.inspectorMemoryLimitMiB;
    net::installRequestInspector();
    ShellHooks::inspectorEvent = &forwardInspectorEvent;
}

// The home tab shows the application's picture from the login answer.
void applicationPictureBytes(const uint8_t** data, size_t* size) {
    const net::ServerConnection* c = net::ServerConnection::current();
    *data = c ? c->applicationPicture.Data() : nullptr;
    *size = c ? c->applicationPicture.Size() : 0;
}

bool mobileModeOn() { return startupSettings().mobileMode; }

void loadServerLookAfterLogin() {
    theme::CollectionIcons::instance().load();
    theme::loadServerTheme();
}

void warnAboutImage(const char* text, const char* subject) {
    gui::showWarningQuoted(text, subject, true);
}

}  // namespace

void installCommandLineHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Links handed over by another instance reach this one.
    installShellActivationHost();
    // --theme-usage lists the theme's settings.
    theme::installThemeSettings();
    setThemeSettingsTable(theme::settingsSectionsBegin(), theme::settingsSectionsEnd());
    // orvo:// links are registered from the command line.
    ShellHooks::registerUrlProtocol = &registerUrlProtocolOption;
}

void installProgramLook() {
    // Theme texts reach the widget styles.
    theme::installThemeSettings();
    // Cached images, surfaces and the image kinds for everything that paints;
    // the image textures age after every frame, and what arrives later
    // shows at once.
    gui::installPainting();
    Fl_Gui_Hooks::frame_swapped = &paint::runAfterSwap;
    // Buttons, tabs and cursors draw their icons from the image list.
    ImageList::installHooks();
    // Tips show in the tooltip window.
    gui::installTooltipBox();
}

void installProgramHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    installCommandLineHooks();
    const StartupSettings& s = startupSettings();

    // Every event goes through the shell's guard (and, in a test run, the
    // record of clicks).
    Fl::event_dispatch(s.guiTestRun ? &dispatchEventRecordingClicks : &dispatchEventGuarded);
    // Requests and the shell's long frames go to the request inspector.
    startRequestInspector();
    // Errors of background work reach the program's error boxes.
    core::setDeferredErrorSink(&deferredErrorSinkOfShell());
    // Fonts of the program's folder; the theme file beside the program.
    gui::installFonts(programIdentity().programFolder);
    ShellHooks::loadThemeSettings = &loadThemeSettingsBesideProgram;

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
    // A caller that reads a result as a stream waits for its bytes, with the
    // progress the server reports.
    net::installRequestWait();
    // It waits in the wait window, which the user can stop it in.
    installRequestWaitService();
    gui::installLaunchAgentsLoader();
    installNotificationHooks();
    installPasswordWindow();
    installClientUpdateWindows();
    installStartScreen();
    installAboutWindow();
    installProgramLook();
    // "icons" beside the executable may override any picture.
    ImageList::instance().setLocalFolder(programIdentity().programFolder.c_str());
    // After every login: the server's icon collections and its theme.
    net::connectionServices().afterLogin = &loadServerLookAfterLogin;
    // The plastic look's background tile is made from its pattern lines.
    fl_plastic_tile_hooks.make = &gui::makeXpmImage;
    fl_plastic_tile_hooks.release = &gui::releaseXpmImage;
    // Colour codes of the server become the toolkit's colours.
    core::setColorConverter(&colourOfCode);
    // Work waiting for the next pass, and text on the clipboard without X11.
    core::setZeroDelayTimeoutHooks({&addZeroDelay, &removeZeroDelay});
    core::setTextClipboardHooks({&setClipboardText, &clipboardText, &clipboardHasText});
    // Pictures pasted as PNG also go out as bitmaps.
    core::ProxyClipboard::instance();
    // Every window's placement button opens its placement menu.
    gui::installPlacementMenu();
    // Links of the server open in the desktop's browser.
    net::connectionServices().openUrl = &openLinkOfServer;
    gui::connectionPictureSource = &applicationPictureBytes;
    // The program's own icon on its window.
    Fl_Gui_Hooks::window_icon = &programWindowIcon;
    // The image widget's notices are warnings on screen.
    gui::setImageWarningHook(&warnAboutImage);
    // Toolbars take the mobile mode's sizes when the program runs in it.
    tools::setMobileModeQuery(&mobileModeOn);
    // " js |" in the status row while scripts work.
    MainWindowHooks::scriptsHaveWork = &scriptsHaveWork;
    // Theme.load, the dialogs and processes of System, the current window
    // and the colours of the script packages.
    installScriptPackages();
}

}  // namespace app

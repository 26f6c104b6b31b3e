#include "app/program_hooks.h"

#include "adt/adt_log.h"
#include "app/app_init_process.h"
#include "app/main_window.h"
#include "app/main_window_hooks.h"
#include "app/shell_hooks.h"
#include "app/startup_settings.h"
#include "core/core_clipboard.h"
#include "core/core_tasks.h"
#include "core/request.h"
#include "core/save_dialog.h"
#include "core/system_clipboard.h"
#include "core/typed_value.h"
#include "core/zero_delay_timeout.h"
#include "gui/cached_draw.h"
#include "gui/calendar_script_picker.h"
#include "gui/chrome_tabs_hooks.h"
#include "gui/dock_window.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Input.h"
#include "gui/fltk/Fl_Tooltip.h"
#include "gui/fltk/Fl_Tooltip_Hooks.h"
#include "gui/fltk/fl_boxtype.h"
#include "gui/fltk/fl_input_clipboard.h"
#include "gui/font_loaders.h"
#include "gui/gui_window.h"
#include "gui/image_widget.h"
#include "gui/inplace_edit_services.h"
#include "gui/input_field.h"
#include "gui/paint/paint_frame_hooks.h"
#include "gui/paint/paint_painter.h"
#include "gui/toolbar_button.h"
#include "gui/top_form_services.h"
#include "gui/wait_tasks_window.h"
#include "js/duktape/script_color.h"
#include "js/duktape/script_date_selection.h"
#include "js/pkg_system.h"
#include "js/pkg_theme.h"
#include "js/script_packages.h"
#include "net/client_update_process.h"
#include "net/client_update_windows.h"
#include "net/receiving_part.h"
#include "net/request_wait.h"
#include "net/server_connection.h"
#include "syswin/about_sources.h"
#include "syswin/client_update_dialog.h"
#include "syswin/history_window.h"
#include "syswin/launch_agents_source.h"
#include "syswin/launch_connection_service.h"
#include "syswin/launch_panel_host.h"
#include "syswin/metadata_tree.h"
#include "syswin/notify_centre.h"
#include "syswin/notify_openers.h"
#include "syswin/password_rules.h"
#include "syswin/universal_viewer_pages.h"
#include "syswin/wait_window.h"
#include "tools/activation_host.h"
#include "tools/diagnostics_report.h"
#include "tools/node_openers.h"
#include "tools/scheme_text_conversion.h"
#include "tools/theme_hooks.h"
#include "tools/toolbar_metrics.h"

namespace app {

namespace {

using enum HookOwner;

// A hook whose value is a pointer: in place when not null.
#define HOOK_SET(expr) [] { return (expr) != nullptr; }

// Kept in the order of the libraries, lowest first, and within a library
// by header, so that a new hook finds its place by where it is declared.
const ProgramHook kProgramHooks[] = {
    // Foundation and platform.
    {"adt/adt_memory.h", "setReleaseHook", TestSeam, nullptr, "the memory tests watch freed blocks"},
    {"platform/installed_fonts.h", "setInstalledFontSource", LibraryDefault, nullptr, "fontconfig's list"},

    // Core services.
    {"thinclient/core/core_clipboard.h", "setPngToBmpConverter", StartUp,
     HOOK_SET(core::Clipboard::pngToBmpConverter()), nullptr},
    {"thinclient/core/save_dialog.h", "setSaveDialog", StartUp, HOOK_SET(core::saveDialog()), nullptr},
    {"thinclient/core/core_tasks.h", "setDeferredErrorSink", StartUp, HOOK_SET(core::deferredErrorSink()),
     nullptr},
    {"thinclient/core/request.h", "setPartialResultParser", StartUp, HOOK_SET(core::partialResultParser()),
     nullptr},
    {"thinclient/core/request.h", "setRequestInspectorHooks", StartUp,
     HOOK_SET(core::requestInspectorHooks()), nullptr},
    {"thinclient/core/request.h", "setRequestWaitFunction", StartUp, HOOK_SET(core::requestWaitFunction()),
     nullptr},
    {"thinclient/core/request.h", "setSendNowHook", StartUp, HOOK_SET(core::sendNowHook()), nullptr},
    {"thinclient/core/request.h", "setTickSource", LibraryDefault, nullptr, "the monotonic clock"},
    {"thinclient/core/system_clipboard.h", "setSystemClipboard", LibraryDefault, nullptr,
     "the X11 selections, else the toolkit's text clipboard"},
    {"thinclient/core/system_clipboard.h", "setTextClipboardHooks", StartUp,
     HOOK_SET(core::textClipboardHooks().setText), nullptr},
    {"thinclient/core/system_clipboard.h", "setText", StartUp, HOOK_SET(core::textClipboardHooks().setText),
     nullptr},
    {"thinclient/core/system_clipboard.h", "getText", StartUp, HOOK_SET(core::textClipboardHooks().getText),
     nullptr},
    {"thinclient/core/system_clipboard.h", "hasText", StartUp, HOOK_SET(core::textClipboardHooks().hasText),
     nullptr},
    {"thinclient/core/typed_value.h", "setColorConverter", StartUp, HOOK_SET(core::colorConverter()),
     nullptr},
    {"thinclient/core/zero_delay_timeout.h", "setZeroDelayTimeoutHooks", StartUp,
     HOOK_SET(core::zeroDelayTimeoutHooks().add), nullptr},
    {"thinclient/core/zero_delay_timeout.h", "add", StartUp, HOOK_SET(core::zeroDelayTimeoutHooks().add),
     nullptr},
    {"thinclient/core/zero_delay_timeout.h", "remove", StartUp,
     HOOK_SET(core::zeroDelayTimeoutHooks().remove), nullptr},

    // Server connection.
    {"thinclient/net/client_update_process.h", "startClient", LibraryDefault, nullptr,
     "the relaunch of the new client by posix_spawn"},
    {"thinclient/net/client_update_process.h", "stateWindowFactory", PerObject, nullptr,
     "the start screen gives one update its own progress window"},
    {"thinclient/net/client_update_process.h", "confirmationWindowFactory", PerObject, nullptr,
     "the start screen gives one update its own question"},
    {"thinclient/net/client_update_windows.h", "setClientUpdateWindowFactory", StartUp,
     HOOK_SET(core::clientUpdateWindowFactory()), nullptr},
    {"thinclient/net/receiving_part.h", "setChangeNoticeSink", StartUp, HOOK_SET(net::changeNoticeSink()),
     nullptr},
    {"thinclient/net/request_wait.h", "setInspectorNoteHook", StartUp, HOOK_SET(core::inspectorNoteHook()),
     nullptr},
    {"thinclient/net/request_wait.h", "setWaitWindowService", StartUp, HOOK_SET(net::waitWindowService()),
     nullptr},
    {"thinclient/net/server_connection.h", "firstLoginTask", StartUp,
     HOOK_SET(net::connectionServices().firstLoginTask), nullptr},
    {"thinclient/net/server_connection.h", "afterLogin", StartUp,
     HOOK_SET(net::connectionServices().afterLogin), nullptr},
    {"thinclient/net/server_connection.h", "ticketTask", StartUp,
     HOOK_SET(net::connectionServices().ticketTask), nullptr},
    {"thinclient/net/server_connection.h", "openUrl", StartUp, HOOK_SET(net::connectionServices().openUrl),
     nullptr},
    {"thinclient/net/server_connection.h", "makeAuthenticationClient", LibraryDefault, nullptr,
     "the GSSAPI client of the domain login"},

    // Runtime tools.
    {"thinclient/tools/activation_host.h", "setActivationHost", StartUp, HOOK_SET(tools::activationHost()),
     nullptr},
    {"thinclient/tools/diagnostics_report.h", "setDiagnosticsSources", StartUp,
     HOOK_SET(tools::diagnosticsSources().frame), nullptr},
    {"thinclient/tools/diagnostics_report.h", "frame", StartUp, HOOK_SET(tools::diagnosticsSources().frame),
     nullptr},
    {"thinclient/tools/diagnostics_report.h", "connection", StartUp,
     HOOK_SET(tools::diagnosticsSources().connection), nullptr},
    {"thinclient/tools/node_openers.h", "setNodeOpeners", StartUp, HOOK_SET(tools::nodeOpeners()), nullptr},
    {"thinclient/tools/scheme_text_conversion.h", "setSchemeTextConverter", Pending, nullptr,
     "the scheme layer, not filed yet"},
    {"thinclient/tools/toolbar_metrics.h", "setMobileModeQuery", StartUp, HOOK_SET(tools::mobileModeQuery()),
     nullptr},
    {"thinclient/tools/theme_hooks.h", "setThemeHooks", StartUp, HOOK_SET(theme::themeHooks().applyThemeText),
     nullptr},
    {"thinclient/tools/theme_hooks.h", "applyThemeText", StartUp,
     HOOK_SET(theme::themeHooks().applyThemeText), nullptr},
    {"thinclient/tools/theme_hooks.h", "dropImageTextures", StartUp,
     HOOK_SET(theme::themeHooks().dropImageTextures), nullptr},

    // Painting interfaces and the toolkit core.
    {"thinclient/gui/paint/paint_painter.h", "activePainter", StartUp, HOOK_SET(paint::activePainter),
     nullptr},
    {"thinclient/gui/paint/paint_frame_hooks.h", "afterSwap", StartUp, HOOK_SET(paint::frameHooks.afterSwap),
     nullptr},
    {"thinclient/gui/paint/paint_frame_hooks.h", "dropImageTextures", StartUp,
     HOOK_SET(paint::frameHooks.dropImageTextures), nullptr},
    {"thinclient/gui/paint/paint_frame_hooks.h", "clearImageCache", StartUp,
     HOOK_SET(paint::frameHooks.clearImageCache), nullptr},
    {"thinclient/gui/paint/paint_frame_hooks.h", "redrawAll", StartUp, HOOK_SET(paint::frameHooks.redrawAll),
     nullptr},
    {"thinclient/gui/fltk/Fl.h", "event_dispatch", StartUp, HOOK_SET(Fl::event_dispatch()), nullptr},
    {"thinclient/gui/fltk/Fl.h", "load_font_config", StartUp, HOOK_SET(Fl_Gui_Hooks::load_font_config),
     nullptr},
    {"thinclient/gui/fltk/Fl.h", "pixel_scale_changed", StartUp, HOOK_SET(Fl_Gui_Hooks::pixel_scale_changed),
     nullptr},
    {"thinclient/gui/fltk/Fl.h", "frame_swapped", StartUp, HOOK_SET(Fl_Gui_Hooks::frame_swapped), nullptr},
    {"thinclient/gui/fltk/Fl.h", "image", StartUp, HOOK_SET(Fl_Gui_Hooks::image), nullptr},
    {"thinclient/gui/fltk/Fl.h", "window_icon", StartUp, HOOK_SET(Fl_Gui_Hooks::window_icon), nullptr},
    {"thinclient/gui/fltk/Fl.h", "goto_node", Pending, nullptr, "issue 86"},
    {"thinclient/gui/fltk/Fl.h", "drop_target_at", Pending, nullptr, "issue 86"},
    {"thinclient/gui/fltk/Fl.h", "accept_drop", Pending, nullptr, "issue 86"},
    {"thinclient/gui/fltk/Fl.h", "accept_url", StartUp, HOOK_SET(Fl_Gui_Hooks::accept_url), nullptr},
    {"thinclient/gui/fltk/Fl_Input.h", "open_virtual_keyboard", Option,
     [] { return Fl_Input::open_virtual_keyboard != nullptr || !startupSettings().keyboardForInputs; },
     nullptr},
    {"thinclient/gui/fltk/Fl_Tooltip.h", "make_view", StartUp, HOOK_SET(Fl_Tooltip::make_view), nullptr},
    {"thinclient/gui/fltk/Fl_Tooltip_Hooks.h", "enter", StartUp, HOOK_SET(Fl_Tooltip_Hooks::enter), nullptr},
    {"thinclient/gui/fltk/Fl_Tooltip_Hooks.h", "exit", StartUp, HOOK_SET(Fl_Tooltip_Hooks::exit), nullptr},
    {"thinclient/gui/fltk/Fl_Tooltip_Hooks.h", "is_current", StartUp, HOOK_SET(Fl_Tooltip_Hooks::is_current),
     nullptr},
    {"thinclient/gui/fltk/Fl_Tooltip_Hooks.h", "current", StartUp, HOOK_SET(Fl_Tooltip_Hooks::current),
     nullptr},
    {"thinclient/gui/fltk/fl_boxtype.h", "make", StartUp, HOOK_SET(fl_plastic_tile_hooks.make), nullptr},
    {"thinclient/gui/fltk/fl_boxtype.h", "release", StartUp, HOOK_SET(fl_plastic_tile_hooks.release),
     nullptr},
    {"thinclient/gui/fltk/fl_input_clipboard.h", "state", LibraryDefault, nullptr, "the proxy clipboard"},
    {"thinclient/gui/fltk/fl_input_clipboard.h", "clear", LibraryDefault, nullptr, "the proxy clipboard"},
    {"thinclient/gui/fltk/fl_input_clipboard.h", "load_text", LibraryDefault, nullptr, "the proxy clipboard"},
    {"thinclient/gui/fltk/fl_input_clipboard.h", "put_text", LibraryDefault, nullptr, "the proxy clipboard"},
    {"thinclient/gui/fltk/fl_input_clipboard.h", "has_text", LibraryDefault, nullptr, "the proxy clipboard"},

    // The widget library.
    {"thinclient/gui/cached_draw.h", "connectionPictureSource", StartUp,
     HOOK_SET(gui::connectionPictureSource), nullptr},
    {"thinclient/gui/calendar_script_picker.h", "scriptControlWidget", Pending, nullptr, "issue 84"},
    {"thinclient/gui/chrome_tabs_hooks.h", "openNotifications", StartUp,
     HOOK_SET(notify::NotifyManager::instance().openNotifications), nullptr},
    {"thinclient/gui/chrome_tabs_hooks.h", "setDebugLogHost", Pending, nullptr, "issue 131"},
    {"thinclient/gui/chrome_tabs_hooks.h", "setMainWindowServices", StartUp,
     HOOK_SET(gui::mainWindowServices()), nullptr},
    {"thinclient/gui/dock_window.h", "setOverFrameHost", StartUp, HOOK_SET(gui::DockWindow::overFrameHost()),
     nullptr},
    // Each wait window installs it while it exists: in place once the wait
    // window is the one the task stacks make.
    {"thinclient/gui/font_loaders.h", "setWaitTaskLines", StartUp,
     [] {
         return FontFileType::installedWaitTaskLines() != nullptr ||
                gui::waitWindowFactory() == &gui::makeWaitWindow;
     },
     nullptr},
    {"thinclient/gui/gui_window.h", "placementMenuHook", StartUp, HOOK_SET(gui::Window::placementMenuHook),
     nullptr},
    {"thinclient/gui/image_widget.h", "setImageWarningHook", StartUp, HOOK_SET(gui::imageWarningHook()),
     nullptr},
    {"thinclient/gui/inplace_edit_services.h", "setSelectSymbolWindowFactory", Pending, nullptr,
     "the symbol picker of the editor property dialogs, not filed yet"},
    {"thinclient/gui/inplace_edit_services.h", "setSpellSuggestionFactory", LibraryDefault, nullptr,
     "the server's spelling suggestions"},
    {"thinclient/gui/input_field.h", "virtualKeyboardHook", Option,
     [] { return gui::Input::virtualKeyboardHook != nullptr || !startupSettings().keyboardForInputs; },
     nullptr},
    {"thinclient/gui/toolbar_button.h", "setToolbarExtButtonFactory", Pending, nullptr, "issue 100"},
    {"thinclient/gui/top_form_services.h", "setTopFormHost", StartUp, HOOK_SET(gui::topFormHost()), nullptr},
    {"thinclient/gui/wait_tasks.h", "make", PerObject, nullptr, "each task class's entry"},
    {"thinclient/gui/wait_tasks.h", "onCancel", PerObject, nullptr, "each task class's entry"},
    {"thinclient/gui/wait_tasks_window.h", "setWaitWindowFactory", StartUp,
     HOOK_SET(gui::waitWindowFactory()), nullptr},

    // Scripts.
    {"thinclient/js/pkg_system.h", "setScriptSystemHost", StartUp, HOOK_SET(scriptSystemHost().showMessageBox),
     nullptr},
    {"thinclient/js/pkg_system.h", "windowSize", StartUp, HOOK_SET(scriptSystemHost().windowSize), nullptr},
    {"thinclient/js/pkg_system.h", "drawingFrame", StartUp, HOOK_SET(scriptSystemHost().drawingFrame), nullptr},
    {"thinclient/js/pkg_system.h", "dialogCaption", StartUp, HOOK_SET(scriptSystemHost().dialogCaption), nullptr},
    {"thinclient/js/pkg_system.h", "showMessageBox", StartUp, HOOK_SET(scriptSystemHost().showMessageBox),
     nullptr},
    {"thinclient/js/pkg_system.h", "showPrompt", StartUp, HOOK_SET(scriptSystemHost().showPrompt), nullptr},
    {"thinclient/js/pkg_system.h", "showError", StartUp, HOOK_SET(scriptSystemHost().showError), nullptr},
    {"thinclient/js/pkg_system.h", "recordInspectorEvent", StartUp,
     HOOK_SET(scriptSystemHost().recordInspectorEvent), nullptr},
    {"thinclient/js/pkg_system.h", "createProcess", StartUp, HOOK_SET(scriptSystemHost().createProcess), nullptr},
    {"thinclient/js/pkg_theme.h", "installThemeScriptPackage", StartUp,
     [] { return scriptPackageSlot(ScriptPackage::Theme).lazy != nullptr; },
     nullptr},
    {"thinclient/js/script_packages.h", "setScriptCurrentWindowQuery", StartUp, HOOK_SET(scriptCurrentWindowQuery()),
     nullptr},
    {"thinclient/js/duktape/script_color.h", "setScriptColorConverter", StartUp,
     HOOK_SET(scriptColorConverter()), nullptr},
    {"thinclient/js/duktape/script_date_selection.h", "setScriptDatePickerFactory", StartUp,
     HOOK_SET(scriptDatePickerFactory()), nullptr},

    // System windows.
    {"thinclient/syswin/about_sources.h", "setAboutSources", StartUp,
     HOOK_SET(gui::aboutSources().connection), nullptr},
    {"thinclient/syswin/about_sources.h", "connection", StartUp, HOOK_SET(gui::aboutSources().connection),
     nullptr},
    {"thinclient/syswin/about_sources.h", "registerLinkProtocol", StartUp,
     HOOK_SET(gui::aboutSources().registerLinkProtocol), nullptr},
    {"thinclient/syswin/client_update_dialog.h", "setClientUpdateDisplayFactory", LibraryDefault, nullptr,
     "the standard update progress dialog"},
    {"thinclient/syswin/history_window.h", "setHistoryWaitTaskProvider", StartUp,
     HOOK_SET(gui::historyWaitTaskProvider()), nullptr},
    {"thinclient/syswin/history_window.h", "setChlOriginProvider", StartUp,
     HOOK_SET(gui::chlOriginProvider()), nullptr},
    {"thinclient/syswin/launch_agents_source.h", "setLaunchAgentsLoaderFactory", StartUp,
     HOOK_SET(gui::launchAgentsLoaderFactory()), nullptr},
    {"thinclient/syswin/launch_connection_service.h", "setLaunchConnectionService", StartUp,
     HOOK_SET(gui::launchConnectionService()), nullptr},
    {"thinclient/syswin/launch_configuration.h", "setLoadErrorReporter", LibraryDefault, nullptr,
     "the error box of the start screen"},
    {"thinclient/syswin/launch_panel_host.h", "setLaunchPanelHost", StartUp, HOOK_SET(gui::launchPanelHost()),
     nullptr},
    {"thinclient/syswin/metadata_tree.h", "requestInspectorHook", Pending, nullptr, "issue 86"},
    {"thinclient/syswin/notify_centre.h", "setPopupFactory", StartUp,
     HOOK_SET(notify::Notifications::popupFactory()), nullptr},
    {"thinclient/syswin/notify_openers.h", "openNode", StartUp, HOOK_SET(notify::NotifyOpeners::openNode),
     nullptr},
    {"thinclient/syswin/notify_openers.h", "openObject", StartUp, HOOK_SET(notify::NotifyOpeners::openObject),
     nullptr},
    {"thinclient/syswin/notify_openers.h", "describeNode", LibraryDefault, nullptr,
     "the process-wide node description cache"},
    {"thinclient/syswin/password_rules.h", "setPasswordRulesSource", Pending, nullptr,
     "the user administration, not filed yet"},
    {"thinclient/syswin/universal_viewer_pages.h", "pdfPageFactory", Pending, nullptr,
     "the PDF view, not filed yet"},
    {"thinclient/syswin/universal_viewer_pages.h", "viewerImagePrinter", Pending, nullptr,
     "the scheme layer's print preview, not filed yet"},

    // The shell's own hooks for the subsystems that come later.
    {"thinclient/app/app_init_process.h", "setNewPasswordDialogFactory", StartUp,
     HOOK_SET(newPasswordDialogFactory()), nullptr},
    {"thinclient/app/main_loop_window.h", "setMainLoopWindowFactory", StartUp,
     HOOK_SET(MainWindow::instance()), nullptr},
    {"thinclient/app/shell_errors.h", "setMessageBoxHandler", LibraryDefault, nullptr,
     "SDL's message box, inside the main window once it is up"},
    {"thinclient/app/shell_hooks.h", "inspectorEvent", StartUp, HOOK_SET(ShellHooks::inspectorEvent),
     nullptr},
    {"thinclient/app/shell_hooks.h", "registerUrlProtocol", StartUp,
     HOOK_SET(ShellHooks::registerUrlProtocol), nullptr},
    {"thinclient/app/shell_hooks.h", "guiTestTick", Pending, nullptr,
     "the GUI-test framework, not filed yet"},
    {"thinclient/app/shell_hooks.h", "loadThemeSettings", StartUp, HOOK_SET(ShellHooks::loadThemeSettings),
     nullptr},
    {"thinclient/app/shell_hooks.h", "runUnitTests", StartUp, HOOK_SET(ShellHooks::runUnitTests), nullptr},
    {"thinclient/app/main_window_hooks.h", "showStartScreen", StartUp,
     HOOK_SET(MainWindowHooks::showStartScreen), nullptr},
    {"thinclient/app/main_window_hooks.h", "closeStartScreen", StartUp,
     HOOK_SET(MainWindowHooks::closeStartScreen), nullptr},
    {"thinclient/app/main_window_hooks.h", "updateStartScreen", StartUp,
     HOOK_SET(MainWindowHooks::updateStartScreen), nullptr},
    {"thinclient/app/main_window_hooks.h", "deliverExchangeMessages", Pending, nullptr, "issue 131"},
    {"thinclient/app/main_window_hooks.h", "exchangeInstantMessage", Pending, nullptr, "issue 131"},
    {"thinclient/app/main_window_hooks.h", "notificationsTick", StartUp,
     HOOK_SET(MainWindowHooks::notificationsTick), nullptr},
    {"thinclient/app/main_window_hooks.h", "addNotifications", StartUp,
     HOOK_SET(MainWindowHooks::addNotifications), nullptr},
    {"thinclient/app/main_window_hooks.h", "saveNotifications", StartUp,
     HOOK_SET(MainWindowHooks::saveNotifications), nullptr},
    {"thinclient/app/main_window_hooks.h", "loadNotifications", StartUp,
     HOOK_SET(MainWindowHooks::loadNotifications), nullptr},
    {"thinclient/app/main_window_hooks.h", "testFrameworkFinished", Pending, nullptr,
     "the GUI-test framework, not filed yet"},
    {"thinclient/app/main_window_hooks.h", "scriptsHaveWork", StartUp,
     HOOK_SET(MainWindowHooks::scriptsHaveWork), nullptr},
    {"thinclient/app/main_window_hooks.h", "scriptModulesRunning", Pending, nullptr, "issue 125"},
    {"thinclient/app/main_window_hooks.h", "openRequestInspector", Pending, nullptr,
     "the request inspector tab of the developer tools, not filed yet"},
    {"thinclient/app/main_window_hooks.h", "showFontMonitor", Pending, nullptr,
     "the font monitor of the developer tools, not filed yet"},
    {"thinclient/app/main_window_hooks.h", "showDatamodelDiagnostics", Pending, nullptr, "issue 86"},
    {"thinclient/app/main_window_hooks.h", "makeTraceTab", Pending, nullptr, "issue 86"},
    {"thinclient/app/main_window_hooks.h", "makeFormTab", Pending, nullptr, "issue 99"},
    {"thinclient/app/main_window_hooks.h", "contentOpeners", Pending, nullptr, "issue 125"},
};

#undef HOOK_SET

bool checkedNow(const ProgramHook& hook) {
    return hook.owner == StartUp || hook.owner == Option;
}

}  // namespace

std::span<const ProgramHook> programHooks() {
    return kProgramHooks;
}

std::vector<std::string> unsetProgramHooks() {
    std::vector<std::string> unset;
    for (const ProgramHook& hook : kProgramHooks)
        if (checkedNow(hook) && hook.installed && !hook.installed())
            unset.push_back(std::string(hook.header) + ":" + hook.name);
    return unset;
}

void logUnsetProgramHooks() {
    const std::vector<std::string> unset = unsetProgramHooks();
    if (unset.empty()) return;
    std::string line = "hooks left unset by the start-up:";
    for (const std::string& name : unset) line += " " + name;
    adt::WriteLog(adt::LogWarning, line.c_str());
}

}  // namespace app

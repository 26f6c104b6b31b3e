#include "app/application_main.h"

#include <SDL2/SDL.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "adt/adt_datetime.h"
#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"
#include "adt/adt_startup.h"
#include "app/command_line.h"
#include "app/holiday_icon.h"
#include "app/main_loop.h"
#include "app/main_loop_window.h"
#include "app/main_window.h"
#include "app/program_install.h"
#include "app/shell_activation_host.h"
#include "app/shell_errors.h"
#include "app/shell_hooks.h"
#include "app/start_screen_install.h"
#include "app/startup_settings.h"
#include "app/termination_signals.h"
#include "app/usage_text.h"
#include "core/configuration_storage.h"
#include "core/core_tasks.h"
#include "gui/file_dialog.h"
#include "gui/font_table.h"
#include "gui/fltk/Fl.h"
#include "gui/run_state.h"
#include "gui/theme_settings.h"
#include "syswin/virtual_keyboard.h"
#include "net/client_relaunch.h"
#include "net/connection_setup.h"
#include "net/launch_helpers.h"
#include "net/request_trace.h"
#include "net/server_connection.h"
#include "tools/activation.h"
#include "tools/install.h"
#include "tools/scheme_text_conversion.h"
#include "tools/theme.h"

namespace app {

namespace {

constexpr const char* kWindowTitle = "ORVO";
constexpr const char* kSchemeName = "orvo_theme";
// The window's pixel scale in mobile mode: DPI per 160, rounded.
constexpr float kMobileDpiPerPixel = 160.0f;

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

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The stored launch settings under the command line: only what they hold
// replaces the ini file's values.
void applyLaunchSettings() {
    StartupSettings& s = startupSettings();
    const core::LaunchSettings& l = core::launchSettings();
    if (!l.serverAddress.IsEmpty()) s.serverAddress = l.serverAddress;
    if (!l.databaseName.IsEmpty()) s.databaseName = l.databaseName;
    if (!l.userName.IsEmpty()) s.userName = l.userName;
    if (!l.password.IsEmpty()) s.password = l.password;
    s.windowsUserLogin = s.windowsUserLogin || l.windowsUserLogin;
    s.activeDirectoryLogin = s.activeDirectoryLogin || l.directoryLogin;
    s.interactiveLogin = l.loginWindow;
    s.windowDisplay = l.placement.display;
    s.windowX = l.placement.x;
    s.windowY = l.placement.y;
    s.windowWidth = l.placement.width;
    s.windowHeight = l.placement.height;
    s.windowStyle = l.placement.style;
}

// The options the connection and the toolkit read.
void handOverSettings() {
    const StartupSettings& s = startupSettings();
    net::ConnectionSettings& c = net::connectionSettings();
    c.defaultServerPort = s.defaultServerPort;
    c.httpPortOption = s.httpPort;
    c.wsPath = s.webSocketPath;
    c.nagleOff = s.nagleOff;
    c.tlsRequired = s.tls;
    c.sendTimeZone = s.clientTimeZone;
    c.loginToken = s.loginToken;
    c.serverHostName = s.serverHost;
    c.authorizationKeyName = s.authorizedKeyName;

    Fl_Gui_Options& o = Fl::gui_options;
    o.batch = s.batchMode;
    o.pixel_width = s.pixelScaleFixed ? s.pixelScale : 0;
    o.freeze_scale = s.guiTestRun;
    o.verbose = s.verbose;
    o.open_existing = s.openExisting;
    o.open_by_link = s.openedByLink;
    o.goto_node = s.gotoNodeId;
    o.http_port = s.httpPort;
    o.server_address = s.serverAddress.c_str();
    o.window_class = programIdentity().windowClass.c_str();

    Fl_Window_Placement& p = Fl::window_placement;
    p.display = s.windowDisplay;
    p.x = p.prev_x = s.windowX;
    p.y = p.prev_y = s.windowY;
    p.w = p.prev_w = s.windowWidth;
    p.h = p.prev_h = s.windowHeight;
    p.style = s.windowStyle;
}

void saveWindowPlacement() {
    const adt::LongString& profile = startupSettings().profileName;
    const Fl_Window_Placement& p = Fl::window_placement;
    core::writePlacementValue(profile, "display", p.display);
    core::writePlacementValue(profile, "x", p.x);
    core::writePlacementValue(profile, "y", p.y);
    core::writePlacementValue(profile, "w", p.w);
    core::writePlacementValue(profile, "h", p.h);
    core::writePlacementValue(profile, "style", p.style);
}

// Mobile start: the pixel scale from the first display's DPI. False when
// SDL's video cannot start.
bool fixMobilePixelScale() {
    StartupSettings& s = startupSettings();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("Error: %s\n", SDL_GetError());
        std::fflush(stdout);
        return false;
    }
    float diagonal = 0;
    if (SDL_GetDisplayDPI(0, &diagonal, nullptr, nullptr) == 0)
        s.pixelScale = std::max(1, int(diagonal / kMobileDpiPerPixel + 0.5f));
    else
        s.pixelScale = 2;
    s.pixelScaleFixed = true;
    return true;
}

void recordStartTime() {
    ProgramIdentity& id = programIdentity();
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    id.startTick = uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
    adt::DateTimeParts parts;
    adt::GetLocalTimeParts(parts);
    const int day = adt::EncodeDate(parts);
    const double fraction =
        (parts.hour * 3600000.0 + parts.minute * 60000.0 + parts.second * 1000.0 + parts.millisecond) / 86400000.0;
    id.startDaySerial = day >= 0 ? day + fraction : day - fraction;
    net::requestInspector().setClockBase(id.startTick, id.startDaySerial);
}

// The shell's event items (long frames) become the inspector's trace notes.
void forwardInspectorEvent(int32_t code, double nodeId, const adt::LongString& text) {
    net::requestInspector().addNote(uint32_t(code), nodeId, text);
}

void startRequestInspector(const StartupSettings& s) {
    net::RequestInspectorSettings& settings = net::requestInspector().settings;
    settings.maxRecords = s.inspectorItemLimit;
    settings.maxMegabytes = s.inspectorMemoryLimitMiB;
    net::installRequestInspector();
    ShellHooks::inspectorEvent = &forwardInspectorEvent;
}

// An option that ends the process: its exit code.
int runEndingOption(OptionAction action, int index, int argc, char** argv) {
    switch (action) {
    case OptionAction::Usage:
        printUsage(stdout, programIdentity().executablePath.c_str());
        return applicationExitCode();
    case OptionAction::ThemeUsage: {
        const common::IniSection *first = nullptr, *end = nullptr;
        themeSettingsTable(first, end);
        printThemeSettings(stdout, first, end);
        return applicationExitCode();
    }
    case OptionAction::RunUnitTests: {
        if (!ShellHooks::runUnitTests) {
            std::fprintf(stderr, "--run-unit-tests: this build has no unit tests\n");
            return 1;
        }
        std::vector<char*> testArgs;
        testArgs.push_back(argv[0]);
        for (int i = index + 1; i < argc; ++i) testArgs.push_back(argv[i]);
        testArgs.push_back(nullptr);
        return ShellHooks::runUnitTests(int(testArgs.size()) - 1, testArgs.data());
    }
    case OptionAction::KelsConvert: {
        const adt::LongString input(index + 1 < argc ? argv[index + 1] : "");
        const adt::LongString output(index + 2 < argc ? argv[index + 2] : "");
        const int code = tools::convertSchemeToText(programIdentity().programFolder, input, output);
        if (code == tools::kExitNoSchemeConverter) std::fprintf(stderr, "%s\n", tools::kNoSchemeConverterText);
        return code;
    }
    case OptionAction::Install:
        return 0;
    case OptionAction::GenDesktop: {
        // A shortcut that could not be written is no success.
        const uint32_t result = tools::createDesktopShortcut(false, true);
        if (result != 0) std::fprintf(stderr, "--gen-desktop: the desktop file could not be written (%u)\n", result);
        return result == 0 ? 0 : 1;
    }
    case OptionAction::RegProtocol:
    case OptionAction::RegProtocolForced:
        if (!ShellHooks::registerUrlProtocol) {
            std::fprintf(stderr, "--reg-orvo-protocol: the URL protocol registration is not in this build\n");
            return 1;
        }
        return ShellHooks::registerUrlProtocol(action == OptionAction::RegProtocolForced);
    default:
        return 0;
    }
}

void logVerbose(const char* text) {
    if (startupSettings().verbose) adt::WriteLog(adt::LogInfo, text);
}

void shutDownApplication() {
    // The connection stops before anything it could call into goes.
    if (net::ServerConnection* connection = net::ServerConnection::current()) {
        connection->sending.stop();
        connection->receiving.stop();
        connection->shutdownSocket();
    }
    saveWindowPlacement();

    adt::GenericTaskList& tasks = backgroundTasks();
    tasks.StopAll();
    while (adt::Thread* finished = tasks.PopFinished()) delete finished;
    tasks.DetachAll();

    removeStartScreen();
    std::unique_ptr<MainLoopWindow> window = takeMainLoopWindow();
    window.reset();
    core::configurationStorage() = nullptr;

    if (ShellHooks::guiTestTick) Fl::remove_timeout(ShellHooks::guiTestTick);
    Fl::remove_timeout(&holidayIconTimer);
    Fl::remove_timeout(&holidayIconTick);

    tools::resetActivation();
    Fl::gui_shutdown();
    SDL_Quit();
    core::setDeferredErrorSink(nullptr);
    logProcessEnd();
}

}  // namespace

adt::GenericTaskList& backgroundTasks() {
    static adt::GenericTaskList tasks;
    return tasks;
}

void setUpProgramIdentity() {
    ProgramIdentity& id = programIdentity();
    // The whole path: a cut one names another file, and the update and the
    // settings beside the program would work on it.
    char path[PATH_MAX] = {};
    adt::GetExecutablePath(path, sizeof path);
    id.executablePath = path;
    std::string withoutExtension = path;
    if (withoutExtension.size() > 4 && withoutExtension[withoutExtension.size() - 4] == '.')
        withoutExtension.resize(withoutExtension.size() - 4);
    id.executablePathWithoutExtension = withoutExtension.c_str();
    id.programName = "orvo-re";

    std::string folder = folderOf(path);
    char absolute[PATH_MAX] = {};
    if (::realpath(folder.c_str(), absolute)) folder = absolute;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    id.programFolder = folder.c_str();

    StartupSettings& s = startupSettings();
    s.testsUseStoredConfiguration = true;
    s.testFileFolder = (folder + (folder.back() == '/' ? "" : "/") + "test").c_str();
}

void logProcessStart() {
    adt::StringBuffer line;
    line.Append("Запуск приложения \"").Append(programIdentity().executablePath).Append("\"");
    adt::WriteLog(adt::LogSecurity, line.c_str());
}

void logProcessEnd() {
    adt::StringBuffer line;
    line.Append("Завершение приложения \"").Append(programIdentity().executablePath).Append("\"");
    adt::WriteLog(adt::LogSecurity, line.c_str());
}

int applicationMain(int argc, char** argv) {
    adt::installExceptionTranslatorAtStartup();
    adt::setLogBasePathAtStartup();
    setUpProgramIdentity();
    logProcessStart();

    readIniSettings(iniFilePath());

    ProgramIdentity& id = programIdentity();
    if (id.windowClass.IsEmpty()) {
        adt::StringBuffer name;
        name.Append("nordal.").Append(id.programName);
        id.windowClass = adt::LongString(name);
        // The X11 class of the window (the desktop groups windows and finds
        // the .desktop file by it); SDL reads it from the environment when
        // its video starts.
        ::setenv("SDL_VIDEO_X11_WMCLASS", id.windowClass.c_str(), 1);
    }

    StartupSettings& s = startupSettings();
    s.profileName = scanProfileName(argc, argv);
    core::loadLaunchSettings(s.profileName);
    applyLaunchSettings();
    s.serverPort = s.defaultServerPort;

    adt::WriteLog(adt::LogInfo, argumentsLogLine(argc, argv).c_str());
    installShellActivationHost();
    setThemeSettingsTable(theme::settingsSectionsBegin(), theme::settingsSectionsEnd());
    const ArgumentLoopResult parsed = parseArguments(argc, argv);
    if (parsed.action != OptionAction::None) {
        const int code = runEndingOption(parsed.action, parsed.index, argc, argv);
        logProcessEnd();
        return code;
    }
    if (parsed.guiTestTick) {
        if (!ShellHooks::guiTestTick) {
            std::fprintf(stderr, "--test=: the GUI-test framework is not in this build\n");
            return 1;
        }
        Fl::add_timeout(0, ShellHooks::guiTestTick);
    }
    {
        // The relaunch after an update starts the new client with these,
        // secrets left out.
        std::vector<const char*> kept;
        for (const adt::LongString& argument : restartArguments()) kept.push_back(argument.c_str());
        core::setProgramArguments(int(kept.size()), kept.data());
    }
    logVerbose("[verbose]command line arguments parsed");
    startRequestInspector(s);

    core::configurationStorage() = new core::ServerConfigurationStorage();
    logVerbose("[verbose]configuration initialized");

    {
        adt::StringBuffer line;
        line.Append("net-activity: ").Append(s.networkActivity);
        if (s.nagleOff) line.Append("nagle-off");
        adt::WriteLog(adt::LogInfo, line.c_str());
    }

    SDL_SetHint("SDL_VIDEO_ALLOW_SCREENSAVER", "1");
    SDL_SetHint("SDL_WINDOWS_DPI_AWARENESS", "permonitorv2");
    if (s.mobileMode && !s.pixelScaleFixed && !s.batchMode && !fixMobilePixelScale()) return 1;

    applyServerAddressPort();
    applyNewVersionCheck();
    decideInteractiveLogin();

    Fl::set_color(FL_BACKGROUND_COLOR, 0xFEFEFE00);
    Fl::set_color(FL_SELECTION_COLOR, 0x42A5F500);
    Fl::scheme(kSchemeName);
    ::setenv("FLTK_SCHEME", std::string(kSchemeName).substr(0, 0x3FF).c_str(), 1);

    Fl::event_dispatch(s.guiTestRun ? &dispatchEventRecordingClicks : &dispatchEventGuarded);
    gui::runState().mobile = s.mobileMode;
    gui::runState().batch = s.batchMode;
    // --virtual-keyboard, and --mobile with it: the on-screen keyboard for
    // every editable input.
    gui::enableVirtualKeyboard(s.keyboardForInputs);
    // File dialogs: the command line's choice of chooser, the test-run
    // file, and the desktop's chooser when zenity is there.
    if (s.fileDialogChosen) gui::setFileDialogSwitch(s.fileDialogKind);
    gui::setTestRun(s.guiTestRun);
    gui::setTestFileFolder(adt::StringView(s.testFileFolder.c_str()));
    installProgramHooks();
    if (!ShellHooks::loadThemeSettings) ShellHooks::loadThemeSettings = &loadThemeSettingsBesideProgram;
    if (ShellHooks::loadThemeSettings) {
        // Beside the program, else in the installation's shared folder.
        std::string themePath = std::string(id.programFolder.c_str()) + "/theme.ini";
        if (::access(themePath.c_str(), F_OK) != 0) themePath = "/usr/share/orvo-re/theme.ini";
        ShellHooks::loadThemeSettings(adt::LongString(themePath.c_str()));
    }
    if (s.mobileMode) s.windowStyle = 2;

    core::setDeferredErrorSink(&deferredErrorSinkOfShell());
    handOverSettings();
    const char* title = s.databaseName.IsEmpty() ? kWindowTitle : s.databaseName.c_str();
    // The main window measures and draws text from its first frame on.
    gui::installFonts(id.programFolder);
    if (!Fl::gui_init(title, "")) return 1;
    watchTerminationSignals();
    logVerbose("[verbose]GUI system initialized");

    Fl::add_timeout(1.0, &holidayIconTimer);
    resetFrameRate();
    recordStartTime();
    setMainLoopWindowFactory(&makeMainWindow);
    setMainLoopWindow(makeMainLoopWindow());

    while (mainLoopWindowRef().isRunning()) runMainLoopIteration();

    shutDownApplication();
    return applicationExitCode();
}

int programMain(int argc, char** argv) {
    try {
        return applicationMain(argc, argv);
    } catch (const std::exception& e) {
        const adt::LongString stack = callStackText(e);
        adt::WriteLog(adt::LogErrorLevel, e.what());
        if (!stack.IsEmpty()) adt::WriteLog(adt::LogErrorLevel, stack.c_str());
        const bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
        showMessageBox("ORVO", outOfMemory ? kOutOfMemoryMessage : e.what());
    } catch (...) {
        showMessageBox("ORVO", "Unknown application error");
    }
    return 1;
}

}  // namespace app

#include "app/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "app/password_descriptor.h"
#include "common/ini_file.h"
#include "core/core_strings.h"
#include "core/update_files.h"
#include "net/launch_helpers.h"
#include "tools/activation_url.h"

namespace app {

namespace {

// The path limit the stored file names were made for.
constexpr size_t kPathLimit = 260;

ActivationLinkReader activationLinkReader = &readActivationLinkArgument;

bool optionStartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Leading decimal digits as a number; false when there are none.
bool leadingDecimal(const char* text, long long& out) {
    if (!text || *text < '0' || *text > '9') return false;
    out = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (out < 1000000000000LL) out = out * 10 + (*text - '0');
    }
    return true;
}

bool allDecimalDigits(const char* text) {
    if (!text || !*text) return false;
    for (; *text; ++text)
        if (*text < '0' || *text > '9') return false;
    return true;
}

// atoi's reading: optional sign and leading digits, 0 when none.
long long leadingInteger(const char* text) {
    return std::strtoll(text, nullptr, 10);
}

std::string lowerAscii(const char* text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Backslash escapes of the welcome text: \n a line break, \t a tab, \r
// nothing; any other escaped character is read as itself.
adt::LongString unescapeWelcome(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p != '\\') {
            out += *p;
            continue;
        }
        const char next = p[1];
        if (next == 0) break;
        if (next == 'n') {
            out += '\n';
            ++p;
        } else if (next == 't') {
            out += '\t';
            ++p;
        } else if (next == 'r') {
            ++p;
        }
        // Any other character: the backslash is dropped and the character
        // read on its own (it may start an escape itself).
    }
    return adt::LongString(out.c_str(), int(out.size()));
}

uint32_t mobileTypeBits(const char* list) {
    static const char* const names[] = {"mobile", "android", "webos", "iphone", "ipad",
                                        "ipod",   "blackberry", "tablet", "macintosh"};
    uint32_t bits = 0;
    std::string all = lowerAscii(list);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(',', start);
        if (end == std::string::npos) end = all.size();
        const std::string name = all.substr(start, end - start);
        for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
            if (name == names[i]) bits |= 1u << i;
        start = end + 1;
    }
    return bits;
}

void appendTraceIds(const char* list) {
    StartupSettings& s = startupSettings();
    std::string all(list);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find_first_of(",;", start);
        if (end == std::string::npos) end = all.size();
        const std::string part = all.substr(start, end - start);
        double id = 0;
        if (!part.empty() && core::parseDouble(part.c_str(), id) && std::isfinite(id)) s.traceAppendIds.push_back(id);
        start = end + 1;
    }
}

void setWebRoot(const char* root) {
    StartupSettings& s = startupSettings();
    std::string r = root;
    if (r.empty() || r[0] != '/') r.insert(r.begin(), '/');
    s.webRoot = r.c_str();
    if (s.webSocketPath.IsEmpty()) {
        std::string ws = r + (r.back() == '/' ? "ws" : "/ws");
        s.webSocketPath = ws.c_str();
    }
}

void setTestWorkFolder(const char* folder) {
    std::string f = folder;
    if (f.empty() || f.back() != '/') f += '/';
    const size_t size = kPathLimit, dest_len = f.size() + 1;
    ADT_ASSERT_TEXT(size >= dest_len, "size>=dest_len");
    startupSettings().testWorkFolder = f.c_str();
}

void setGuiTest(const char* value) {
    StartupSettings& s = startupSettings();
    if (const char* colon = std::strchr(value, ':')) {
        if (colon != value) s.testName = adt::LongString(value, int(colon - value));
        if (colon[1]) s.testParameter = colon + 1;
    } else {
        s.testName = value;
    }
    s.testsUseStoredConfiguration = false;
    s.guiTestRun = true;
}

void setTestRecording(const char* rest) {
    StartupSettings& s = startupSettings();
    s.testRecording = true;
    long long number = 0;
    if (leadingDecimal(rest, number)) s.testRecordingNumber = int32_t(number);
}

}  // namespace

void setActivationLinkReader(ActivationLinkReader reader) {
    activationLinkReader = reader ? reader : &readActivationLinkArgument;
}

bool readActivationLinkArgument(const char* argument) {
    tools::ActivationURL link;
    if (!link.parse(adt::LongString(argument))) return false;
    link.handOver();
    return true;
}

void parseShortOption(const char* argument) {
    StartupSettings& s = startupSettings();
    const char letter = argument[1];
    const char* value = argument + 2;
    switch (letter) {
    case 'c': {
        adt::LongString name;
        if (core::getWindowsUserName(name, true)) {
            s.userName = name;
            s.windowsUserLogin = true;
            s.interactiveLogin = false;
            s.password = "";
        }
        break;
    }
    case 'd': {
        long long display = 0;
        const size_t length = std::strlen(value);
        if (length >= 1 && length <= 15 && leadingDecimal(value, display)) {
            s.windowDisplay = int32_t(display);
            s.windowStyle = 2;
        }
        break;
    }
    case 'h': {
        const long long h = leadingInteger(value);
        if (h > 90) {
            s.windowHeight = s.requestedHeight = int32_t(h);
            s.windowStyle = 0;
        }
        break;
    }
    case 'w': {
        const long long w = leadingInteger(value);
        if (w > 90) {
            s.windowWidth = s.requestedWidth = int32_t(w);
            s.windowStyle = 0;
        }
        break;
    }
    case 'l':
        if (std::strlen(value) == 1)
            s.activeDirectoryLogin = leadingInteger(value) == 1;
        else if (std::strlen(value) >= 2)
            s.directConnectMarker = value;
        break;
    case 'n':
        if (*value) s.databaseName = value;
        break;
    case 'p': {
        const long long port = leadingInteger(value);
        if (port > 0) s.serverPort = uint16_t(port & 0xFFFF);
        break;
    }
    case 'r':
        s.inspectorFolder = value;
        break;
    case 's':
        if (*value) s.serverAddress = value;
        break;
    case 'u':
        if (*value) s.userName = value;
        break;
    case 'x':
        if (*value) s.password = value;
        s.interactiveLogin = false;
        break;
    default:
        break;
    }
}

bool matchRunNodeOption(uint8_t newNode, const char* option) {
    const char* prefix = newNode ? "runnewnodeid=" : "runnodeid=";
    const std::string lowered = lowerAscii(option);
    if (lowered.compare(0, std::strlen(prefix), prefix) != 0) return false;
    char* end = nullptr;
    const double id = core::strtodC(option + std::strlen(prefix), &end);
    if (end == option + std::strlen(prefix) || !std::isfinite(id) || id <= 0) return false;
    launchRequest().nodeId = id;
    launchRequest().newNode = newNode;
    return true;
}

bool matchRunActivateFuncOption(const char* option) {
    static const char prefix[] = "runactivatefunc=";
    const std::string lowered = lowerAscii(option);
    if (lowered.compare(0, sizeof prefix - 1, prefix) != 0) return false;
    launchRequest().activationFunction = option + sizeof prefix - 1;
    return true;
}

void addLaunchArgument(const char* text) {
    const char* equals = std::strchr(text, '=');
    if (!equals || equals == text) return;
    std::string value;
    for (const char* p = equals + 1; *p; ++p)
        if (*p != '=') value += *p;
    if (value.empty()) return;
    adt::LongString name(text, int(equals - text));
    if (lowerAscii(name.c_str()) == "windowkey") {
        launchRequest().windowKey = value.c_str();
        return;
    }
    launchRequest().arguments.emplace_back(name, adt::LongString(value.c_str(), int(value.size())));
}

OptionAction parseLongOption(const char* option) {
    StartupSettings& s = startupSettings();
    const char* equals = std::strchr(option, '=');
    const std::string key = equals ? std::string(option, size_t(equals - option)) : std::string(option);
    const char* value = equals ? equals + 1 : nullptr;
    auto exact = [&](const char* name) { return std::strcmp(option, name) == 0; };
    auto prefix = [&](const char* name) { return optionStartsWith(option, name); };
    auto after = [&](const char* name) { return option + std::strlen(name); };

    if (exact("trace")) {
        s.traceTabAtStart = true;
    } else if (exact("verbose")) {
        s.verbose = true;
        adt::WriteLog(adt::LogInfo, "Verbose mode");
    } else if (prefix("updated")) {
        s.newVersionCheck = false;
    } else if (exact("batch")) {
        s.batchMode = true;
    } else if (prefix("http-port=")) {
        long long port = 0;
        if (leadingDecimal(after("http-port="), port)) s.httpPort = uint16_t(port & 0xFFFF);
        s.httpPort32 = s.httpPort;
        s.interactiveLogin = false;
    } else if (prefix("openexisting")) {
        s.openExisting = true;
    } else if (prefix("openbylink")) {
        s.openedByLink = true;
    } else if (prefix("login-dialog")) {
        s.loginDialogForced = true;
    } else if (prefix("virtual-keyboard")) {
        s.keyboardForInputs = true;
    } else if (prefix("goto-node=")) {
        char* end = nullptr;
        const char* text = after("goto-node=");
        double id = core::strtodC(text, &end);
        if (end == text || !std::isfinite(id)) id = 0;
        s.gotoNodeId = id;
    } else if (prefix("pixel-width=")) {
        const long long scale = leadingInteger(after("pixel-width="));
        if (scale >= 1 && scale <= 8) {
            s.pixelScale = int32_t(scale);
            s.pixelScaleFixed = true;
        }
    } else if (exact("html-input")) {
    } else if (exact("mobile")) {
        s.mobileMode = true;
        s.keyboardForInputs = true;
    } else if (prefix("mobile-type=")) {
        s.mobileTypes = mobileTypeBits(after("mobile-type="));
    } else if (exact("debug-tab")) {
        s.debugTabAtStart = true;
    } else if (prefix("test-file-dir=")) {
        s.testFileFolder = after("test-file-dir=");
    } else if (prefix("test-work-dir=")) {
        setTestWorkFolder(after("test-work-dir="));
    } else if (prefix("test-pool-size=")) {
        const long long n = leadingInteger(after("test-pool-size="));
        if (n > 0) s.testPoolSize = int32_t(n);
    } else if (prefix("test-pool-current=")) {
        const long long n = leadingInteger(after("test-pool-current="));
        if (n > 0) s.testPoolCurrent = int32_t(n);
    } else if (prefix("test=")) {
        setGuiTest(after("test="));
        return OptionAction::GuiTestTick;
    } else if (prefix("debug-has-own-property")) {
        s.logHasOwnProperty = true;
    } else if (prefix("test-with-config")) {
        s.testsUseStoredConfiguration = true;
    } else if (prefix("test-record")) {
        setTestRecording(after("test-record"));
    } else if (exact("run-test")) {
        s.guiTestRun = true;
    } else if (exact("nfd.os")) {
        if (!s.fileDialogChosen) s.fileDialogKind = 0, s.fileDialogChosen = true;
    } else if (exact("nfd.ex")) {
        if (!s.fileDialogChosen) s.fileDialogKind = 1, s.fileDialogChosen = true;
    } else if (prefix("welcome=")) {
        s.welcomeText = unescapeWelcome(after("welcome="));
    } else if (key == "glcore") {
    } else if (key == "glinfo") {
        s.glInfoLog = true;
    } else if (prefix("ws-path=")) {
        s.webSocketPath = after("ws-path=");
    } else if (prefix("web-root=")) {
        setWebRoot(after("web-root="));
    } else if (prefix("runarg=")) {
        addLaunchArgument(after("runarg="));
    } else if (prefix("old-launch-panel")) {
        const char* rest = after("old-launch-panel");
        if (*rest == '=') {
            double old = 0;
            core::parseBool(adt::LongString(rest + 1), old);
            s.newLaunchPanel = old == 0;
        } else {
            s.newLaunchPanel = false;
        }
    } else if (prefix("rqi-limit=")) {
        s.inspectorItemLimit = int32_t(leadingInteger(after("rqi-limit=")));
    } else if (prefix("rqi-mem-limit=")) {
        s.inspectorMemoryLimitMiB = int32_t(leadingInteger(after("rqi-mem-limit=")));
    } else if (exact("packtraffic")) {
        s.packTraffic = true;
    } else if (key == "net-activity") {
        if (value && allDecimalDigits(value)) s.networkActivity = int32_t(leadingInteger(value));
    } else if (exact("nagle-off")) {
        s.nagleOff = true;
    } else if (exact("local-config")) {
        s.localConfigurationFiles = true;
    } else if (exact("tls")) {
        s.tls = true;
    } else if (exact("no-time-zone")) {
        s.clientTimeZone = false;
    } else if (exact("run-unit-tests")) {
        return OptionAction::RunUnitTests;
    } else if (prefix("trace-append=")) {
        appendTraceIds(after("trace-append="));
    } else if (prefix("kels-convert")) {
        return OptionAction::KelsConvert;
    } else if (exact("install")) {
        return OptionAction::Install;
    } else if (exact("gen-desktop")) {
        return OptionAction::GenDesktop;
    } else if (prefix("authorized-key=")) {
        s.authorizedKeyName = after("authorized-key=");
    } else if (prefix("password-fd=")) {
        if (readPasswordDescriptor(after("password-fd="), s.password))
            s.interactiveLogin = false;
        else
            adt::WriteLog(adt::LogWarning, "the password descriptor of the command line cannot be read");
    } else if (prefix("jwt=")) {
        s.loginToken = after("jwt=");
        s.interactiveLogin = false;
    } else if (prefix("hsession=")) {
        s.hsessionValue = after("hsession=");
        s.interactiveLogin = false;
    } else if (prefix("help-mode-with-topic=")) {
        s.helpMode = true;
        s.helpTopic = after("help-mode-with-topic=");
    } else if (exact("reg-orvo-protocol")) {
        return OptionAction::RegProtocol;
    } else if (exact("reg-orvo-protocol-forced")) {
        return OptionAction::RegProtocolForced;
    } else if (!matchRunNodeOption(1, option) && !matchRunNodeOption(0, option)) {
        matchRunActivateFuncOption(option);
    }
    return OptionAction::None;
}

adt::LongString argumentWithoutSecret(const char* argument) {
    if (!argument) return adt::LongString();
    if (std::strncmp(argument, "-x", 2) == 0) return adt::LongString("-x");
    if (optionStartsWith(argument, "--jwt=")) return adt::LongString("--jwt=");
    if (optionStartsWith(argument, "--hsession=")) return adt::LongString("--hsession=");
    return adt::LongString(argument);
}

adt::LongString argumentsLogLine(int argc, char** argv) {
    adt::StringBuffer line;
    line.Append("arguments:");
    for (int i = 0; i < argc; ++i) {
        line.Append(" ");
        if (argv[i]) line.Append(argumentWithoutSecret(argv[i]));
    }
    return adt::LongString(line);
}

adt::LongString scanProfileName(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        if (!argv[i] || !optionStartsWith(argv[i], "--profile=")) continue;
        const char* name = argv[i] + std::strlen("--profile=");
        return *name ? adt::LongString(name) : adt::LongString("default");
    }
    return adt::LongString("default");
}

ArgumentLoopResult parseArguments(int argc, char** argv) {
    ArgumentLoopResult result;
    for (int i = 0; i < argc; ++i) {
        const char* argument = argv[i] ? argv[i] : "";
        // A restart would show a secret in the process list again: it is
        // kept without its value.
        restartArguments().push_back(argumentWithoutSecret(argument));
        if (argument[0] != '-') {
            if (i == 0) continue;
            if (activationLinkReader(argument)) break;
            addLaunchArgument(argument);
            continue;
        }
        OptionAction action = OptionAction::None;
        if (argument[1] == '?') {
            action = i + 1 < argc && argv[i + 1] && std::strcmp(argv[i + 1], "theme.ini") == 0 ? OptionAction::ThemeUsage
                                                                                               : OptionAction::Usage;
        } else if (argument[1] == '-') {
            action = parseLongOption(argument + 2);
        } else {
            parseShortOption(argument);
        }
        if (action == OptionAction::GuiTestTick) {
            result.guiTestTick = true;
        } else if (action != OptionAction::None) {
            result.action = action;
            result.index = i;
            return result;
        }
    }
    return result;
}

void applyServerAddressPort() {
    StartupSettings& s = startupSettings();
    std::string address = s.serverAddress.c_str();
    const size_t colon = address.find(':');
    if (colon != std::string::npos) {
        long long port = 0;
        if (leadingDecimal(address.c_str() + colon + 1, port) && (port & 0xFFFF) != 0) s.serverPort = uint16_t(port);
        address.resize(colon);
    }
    s.serverHost = address.c_str();
    s.serverAddress = address.c_str();
    if (s.serverPort != s.defaultServerPort && address.find(':') == std::string::npos) {
        address += ":" + std::to_string(s.serverPort);
        s.serverAddress = address.c_str();
    }
}

void applyNewVersionCheck() {
    StartupSettings& s = startupSettings();
    if (s.batchMode) s.newVersionCheck = false;
    if (!s.newVersionCheck) core::clientUpdateAllowed = false;
}

void decideInteractiveLogin() {
    StartupSettings& s = startupSettings();
    if (s.loginDialogForced) {
        s.windowsUserLogin = false;
        s.activeDirectoryLogin = false;
        s.interactiveLogin = true;
        return;
    }
    if (s.serverAddress.IsEmpty() ||
        (s.databaseName.IsEmpty() && s.serverPort == s.defaultServerPort && s.httpPort == 0) ||
        (s.userName.IsEmpty() && !s.windowsUserLogin))
        s.interactiveLogin = true;
}

adt::LongString iniFilePath() {
    const ProgramIdentity& id = programIdentity();
    std::string exe = id.executablePathWithoutExtension.c_str();
    const size_t slash = exe.rfind('/');
    const std::string name = (slash == std::string::npos ? exe : exe.substr(slash + 1)) + ".ini";
    const std::string folder = id.programFolder.c_str();
    const size_t size = kPathLimit;
    size_t dest_len = folder.size() + 1;
    ADT_ASSERT_TEXT(size >= dest_len, "size>=dest_len");
    dest_len = name.size() + 1;
    ADT_ASSERT_TEXT(size >= dest_len, "size>=dest_len");
    std::string path = folder + "/" + name;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const std::string system = "/etc/orvo-re/" + name;
        if (::stat(system.c_str(), &info) == 0) path = system;
    }
    return adt::LongString(path.c_str(), int(path.size()));
}

void readIniSettings(const adt::LongString& path) {
    StartupSettings& s = startupSettings();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return;
    common::IniReader reader;
    if (!reader.LoadFile(path.c_str())) adt::ThrowIOError("%s: %s", path.c_str(), core::lastErrorText().c_str());

    const common::IniParam serverParams[] = {
        {"name", common::IniText, nullptr, nullptr, &s.serverAddress, "Задает сервер для подключения"},
        {"default_port", common::IniInteger, &s.iniPort, nullptr, nullptr, "Порт сервера для подключения по-умолчанию"},
    };
    const common::IniParam databaseParams[] = {
        {"name", common::IniText, nullptr, nullptr, &s.databaseName, "Задает базу данных для подключения"},
        {"user", common::IniText, nullptr, nullptr, &s.userName, "Задает имя пользователя для подключения"},
    };
    const common::IniSection sections[] = {
        {"server", serverParams, serverParams + 2, "Сервер"},
        {"database", databaseParams, databaseParams + 2, "База данных"},
    };
    reader.Apply(sections, sections + 2);
    if (s.iniPort >= 1 && s.iniPort <= 65534) s.defaultServerPort = uint16_t(s.iniPort);
}

}  // namespace app

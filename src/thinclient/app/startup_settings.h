// The process-wide start-up settings: built-in defaults, then the ini file,
// the stored launch settings and the command line, in that order. Filled
// once before the main window exists; afterwards other parts only read them
// (the GUI keeps the window placement current).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "adt/adt_strings.h"

namespace app {

// The settings one start of the program runs with.
struct StartupSettings {
    adt::LongString serverAddress;
    // The address without a port (single-instance matching).
    adt::LongString serverHost;
    adt::LongString databaseName;
    adt::LongString userName;
    adt::LongString password;
    bool windowsUserLogin = false;
    bool activeDirectoryLogin = false;
    // -l with two or more characters: the main window connects directly.
    adt::LongString directConnectMarker;
    bool interactiveLogin = true;
    uint16_t defaultServerPort = 5001;
    // -p and a port after a colon of the address; start-up only.
    uint16_t serverPort = 5001;
    uint16_t httpPort = 0;
    int32_t httpPort32 = 0;
    adt::LongString profileName = "default";

    // Window placement; style 0 normal, 1 at the stored position, 2 maximised.
    int32_t windowDisplay = 0;
    int32_t windowX = 0;
    int32_t windowY = 0;
    int32_t windowWidth = 1024;
    int32_t windowHeight = 720;
    int32_t windowStyle = 0;
    int32_t requestedWidth = 1024;
    int32_t requestedHeight = 720;

    int32_t pixelScale = 1;
    bool pixelScaleFixed = false;
    bool mobileMode = false;
    bool keyboardForInputs = false;
    bool batchMode = false;
    bool verbose = false;
    bool newVersionCheck = true;
    bool clientTimeZone = true;
    int32_t networkActivity = 2;
    // Configurations (window layouts, editor and system settings) in local
    // files instead of on the server.
    bool localConfigurationFiles = false;
    bool nagleOff = false;
    bool tls = false;
    bool packTraffic = false;
    // Off: --old-launch-panel asked for the old login panel, which this
    // program no longer has; the start screen shows after a warning.
    bool newLaunchPanel = true;
    bool loginDialogForced = false;
    bool openExisting = false;
    bool openedByLink = false;
    double gotoNodeId = 0;
    adt::LongString welcomeText;
    adt::LongString webSocketPath;
    adt::LongString webRoot;
    adt::LongString authorizedKeyName;
    adt::LongString loginToken;
    adt::LongString hsessionValue;
    adt::LongString helpTopic;
    bool helpMode = false;
    bool traceTabAtStart = false;
    bool debugTabAtStart = false;
    bool glInfoLog = false;
    bool logHasOwnProperty = false;
    int32_t inspectorItemLimit = 8096;
    int32_t inspectorMemoryLimitMiB = 64;
    std::vector<double> traceAppendIds;
    adt::LongString inspectorFolder;
    // 0 the system's file dialogs, 1 the program's own.
    int32_t fileDialogKind = 0;
    bool fileDialogChosen = false;
    // The mobile-type= names as a bit set (mobile = bit 0 ... macintosh = bit 8).
    uint32_t mobileTypes = 0;

    // GUI tests.
    adt::LongString testName;
    adt::LongString testParameter;
    adt::LongString testFileFolder;
    adt::LongString testWorkFolder;
    int32_t testPoolSize = 1;
    int32_t testPoolCurrent = 1;
    bool testsUseStoredConfiguration = true;
    bool guiTestRun = false;
    bool testRecording = false;
    int32_t testRecordingNumber = 0;

    // The ini file's [server] default_port, -1 until it is given.
    int32_t iniPort = -1;
};

// A node (with function and arguments) to open after login.
struct LaunchRequest {
    double nodeId = 0;
    uint8_t newNode = 0;
    adt::LongString windowKey;
    std::vector<std::pair<adt::LongString, adt::LongString>> arguments;
    adt::LongString activationFunction;
};

// Who this program is; set first thing at start-up.
struct ProgramIdentity {
    // The executable's full path, and the same without a four-character
    // extension.
    adt::LongString executablePath;
    adt::LongString executablePathWithoutExtension;
    adt::LongString programName = "orvo-re";
    // Absolute, without a trailing "/".
    adt::LongString programFolder;
    // The class name under which instances find each other.
    adt::LongString windowClass;
    // The millisecond tick at start and the local time of it as a day serial.
    uint32_t startTick = 0;
    double startDaySerial = 0;
};

StartupSettings& startupSettings();
LaunchRequest& launchRequest();
ProgramIdentity& programIdentity();
// Every argument of this start (the first included), for the command line
// of a restarted client; secret values are left out (see appendRestartArgument).
std::vector<adt::LongString>& restartArguments();
// The value the program ends with; other parts set it.
int& applicationExitCode();

// Back to the defaults (tests, and a second start-up in one process).
void resetStartupState();

}  // namespace app

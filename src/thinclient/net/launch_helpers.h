// Start-up services that run before the first window exists: stored
// settings texts and numbers, the stored window placement, the launch
// settings of the process (program folders, user, computer and domain
// names, the older client's saved login), and the text of the last system
// error.
//
// Stored settings live in one file, $XDG_CONFIG_HOME/orvo-re/settings.ini
// (~/.config when unset), private to the user. Its sections are the key
// paths the program has always used ("Software\Veldor\Orvo\re\window"), its
// lines "name=value" with backslash, line feed and carriage return escaped.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace core {

// Where a setting is stored; only the user's own settings exist here.
enum RegistryRoot : int32_t {
    RegistryCurrentUser = 0,
};

// The settings file in use; its folder is created when a value is written.
adt::LongString settingsFilePath();

// The value, or the empty text when the key, the value or the file is
// missing. A value longer than 1023 UTF-16 units is cut there.
adt::LongString readRegistryString(const char* baseKey, const char* subKey, const char* valueName);
// 0 on success, else an errno value; the file is replaced as a whole, so a
// failed write leaves the old settings in place.
int writeRegistryString(int32_t root, const char* baseKey, const char* subKey, const char* valueName,
                        const adt::LongString& text);

// Window placement values under "Software\Veldor\Orvo\re\window" (with the
// profile name as a further level when it is not empty).
int readPlacementValue(const adt::LongString& profile, const char* valueName, int defaultValue);
// As readPlacementValue; a negative number also gives the default.
int readPlacementSize(const adt::LongString& profile, const char* valueName, int defaultValue);
void writePlacementValue(const adt::LongString& profile, const char* valueName, int value);

// A value of the older client's settings ("Software\Veldor\Orvo\5.x").
adt::LongString readOldClientSetting(const char* section, const char* valueName);

struct WindowPlacement {
    int32_t display = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 1024;
    int32_t height = 720;
    // 0 centred, 1 at the stored position, 2 maximized.
    int32_t style = 0;
};

// The process-wide launch settings.
struct LaunchSettings {
    adt::LongString executableName = "orvo-re";
    // Older client's saved login.
    adt::LongString serverAddress;
    adt::LongString databaseName;
    // The database name the relaunch passes with -n.
    adt::LongString relaunchDatabaseName;
    adt::LongString userName;
    adt::LongString password;
    bool windowsUserLogin = false;
    bool directoryLogin = false;
    bool loginWindow = true;
    // The path of the --authorized-key= option; the start-up sets it.
    adt::LongString authorizedKeyPath;
    // Folders: the per-user data root, the program's folder below it, the
    // older client's folder and its key folder, the shared program folder.
    adt::LongString dataRoot;
    adt::LongString programFolder;
    adt::LongString oldClientFolder;
    adt::LongString keyFolder;
    adt::LongString sharedProgramFolder;
    // The signed-in user, this computer and its Kerberos realm.
    adt::LongString osUserName;
    adt::LongString computerName;
    adt::LongString domainName;
    WindowPlacement placement;
    // The copy of x, y, width and height kept by the window code.
    WindowPlacement previousPlacement;
};
LaunchSettings& launchSettings();

// Fills the launch settings; called once by the main function after the
// profile option is known.
void loadLaunchSettings(const adt::LongString& profile);

// Whether the Shift key is held; the GUI layer installs the probe, without
// one Shift counts as not held.
using ShiftKeyProbe = bool (*)();
void setShiftKeyProbe(ShiftKeyProbe probe);
bool isShiftKeyHeld();

// The name of the signed-in user. With honourShift and Shift held: false,
// text unchanged.
bool getWindowsUserName(adt::LongString& text, bool honourShift);

// The message of the last system error (errno) followed by its number in
// parentheses, e.g. "No such file or directory(2)".
adt::LongString lastErrorText();
adt::LongString lastErrorText(int code);

}  // namespace core

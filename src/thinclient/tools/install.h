// Shortcuts to the client on the user's desktop and in the applications
// menu, for the runtime client or, with the amconsole option, for the
// agent-manager console (the same program started with "--amconsole"). A
// shortcut is a desktop entry file named after its caption; menu entries
// go to the "orvo" folder of the user's applications folder. Nothing here
// throws for a failed step: the result is a bit code (0 success) that the
// main window turns into its message, and partial work stays.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace tools {

enum InstallResult : uint32_t {
    InstallSaveFailed = 128,            // the shortcut file could not be written
    InstallNoProgramsFolder = 0x2000,   // the applications folder is unknown or cannot be made
    InstallNoStartMenuFolder = 0x4000,  // its "orvo" folder cannot be made
    InstallNoDesktopFolder = 0x8000,
    InstallNoExecutable = 0x10000,      // the program's own path names no file
};

constexpr const char* kClientShortcutCaption = "ОРВО-клиент (среда выполнения)";
constexpr const char* kConsoleShortcutCaption = "ОРВО Консоль Менеджера Агентов";
constexpr const char* kStartMenuFolderName = "orvo";
constexpr const char* kShortcutExtension = ".desktop";
constexpr const char* kConsoleArgument = "--amconsole";

// Start-up sets it from the amconsole option.
void setAmConsoleShortcuts(bool on);
bool amConsoleShortcuts();
const char* shortcutCaption();

bool checkIfDirectoryExists(const char* path);
// The path exists and is not a directory.
bool checkIfFileExists(const char* path);
// 0 when folder + name + extension is free, else the smallest n >= 1 for
// which folder + name + " (n)" + extension is. The folder ends with "/";
// the extension is empty or starts with "." and has more after it.
uint32_t findSuitableNumberForNewFile(const adt::LongString& fileName, const adt::LongString& folder,
                                      const adt::LongString& extension);

// With uniqueName an existing shortcut of the caption is kept and the new
// one numbered; without, it is replaced.
uint32_t createStartMenuShortcut(bool uniqueName);
// inCurrentFolder (the gen-desktop option): the shortcut goes into the
// current folder under the plain name, replacing one there.
uint32_t createDesktopShortcut(bool uniqueName, bool inCurrentFolder);
// The shortcut of the plain name is there.
bool startMenuShortcutExists();
bool desktopShortcutExists();

// Writes the shortcut file (replacing one there): a desktop entry that
// starts the target with the arguments (each one argument, as given) under
// the caption. 0 or InstallSaveFailed. In install_desktop.cpp.
uint32_t createLinkForFile(const adt::LongString& target, const adt::LongString& linkPath,
                           const adt::LongString& arguments, const adt::LongString& caption, bool launcher);

}  // namespace tools

#include "tools/install.h"

#include <sys/stat.h>

#include <cstring>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "platform/xdg_folders.h"

namespace tools {

namespace {

bool g_amConsole = false;

bool checkIfPathExists(const char* path, struct stat& st) {
    ADT_ASSERT_TEXT(path && *path, "!osEncodedPath.isEmpty()");
    return ::lstat(path, &st) == 0;
}

adt::LongString joined(const adt::LongString& folder, const char* name, const char* suffix = "") {
    adt::StringBuffer b;
    b.Append(folder);
    if (!folder.IsEmpty() && folder[folder.Length() - 1] != '/') b.Append('/');
    b.Append(name).Append(suffix);
    return adt::LongString(b);
}

// The user's applications folder, made when missing (a fresh account has
// none); empty when it cannot be.
adt::LongString programsFolder() {
    adt::LongString home = platform::dataHomeFolder();
    if (home.IsEmpty()) return home;
    adt::LongString apps = joined(home, "applications");
    if (!checkIfDirectoryExists(apps.c_str())) adt::CreateDirectories(apps.c_str());
    return checkIfDirectoryExists(apps.c_str()) ? apps : adt::LongString();
}

adt::LongString executablePath() {
    char path[4096];
    try {
        adt::GetExecutablePath(path, sizeof path);
    } catch (const adt::Exception&) {
        return adt::LongString();
    }
    return adt::LongString(path);
}

// The shortcut's file name in the folder (ending with "/"): the caption,
// numbered when asked to keep an existing one.
adt::LongString linkPathIn(const adt::LongString& folder, bool uniqueName) {
    const adt::LongString caption(shortcutCaption());
    const adt::LongString extension(kShortcutExtension);
    adt::StringBuffer path;
    path.Append(folder).Append(caption);
    if (uniqueName) {
        uint32_t n = findSuitableNumberForNewFile(caption, folder, extension);
        if (n) path.Append(" (").Append(n).Append(')');
    }
    path.Append(extension);
    return adt::LongString(path);
}

uint32_t createShortcut(const adt::LongString& linkPath, bool launcher) {
    adt::LongString target = executablePath();
    if (target.IsEmpty() || !checkIfFileExists(target.c_str())) return InstallNoExecutable;
    adt::LongString arguments(g_amConsole ? kConsoleArgument : "");
    return createLinkForFile(target, linkPath, arguments, adt::LongString(shortcutCaption()), launcher);
}

adt::LongString withSlash(const adt::LongString& folder) {
    return joined(folder, "");
}

}  // namespace

void setAmConsoleShortcuts(bool on) {
    g_amConsole = on;
}

bool amConsoleShortcuts() {
    return g_amConsole;
}

const char* shortcutCaption() {
    return g_amConsole ? kConsoleShortcutCaption : kClientShortcutCaption;
}

bool checkIfDirectoryExists(const char* path) {
    struct stat st;
    return checkIfPathExists(path, st) && (S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && ::stat(path, &st) == 0 &&
                                                                    S_ISDIR(st.st_mode)));
}

bool checkIfFileExists(const char* path) {
    struct stat st;
    return checkIfPathExists(path, st) && !S_ISDIR(st.st_mode) &&
           !(S_ISLNK(st.st_mode) && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode));
}

uint32_t findSuitableNumberForNewFile(const adt::LongString& fileName, const adt::LongString& folder,
                                      const adt::LongString& extension) {
    ADT_ASSERT_TEXT(!fileName.IsEmpty() && !folder.IsEmpty() && folder[folder.Length() - 1] == '/' &&
                        (extension.IsEmpty() || (extension[0] == '.' && extension.Length() > 1)),
                    "!osEncodedFileName.isEmpty() && !osEncodedFolder.isEmpty() && "
                    "osEncodedFolder.endsWith(Delimiter) && (osEncodedExtension.isEmpty() || "
                    "(osEncodedExtension.startsWith('.') && osEncodedExtension.length() > 1))");
    struct stat st;
    adt::StringBuffer path;
    path.Append(folder).Append(fileName).Append(extension);
    if (::lstat(path.c_str(), &st) != 0) return 0;
    for (uint32_t n = 1;; ++n) {
        path.Clear();
        path.Append(folder).Append(fileName).Append(" (").Append(n).Append(')').Append(extension);
        if (::lstat(path.c_str(), &st) != 0) return n;
    }
}

uint32_t createStartMenuShortcut(bool uniqueName) {
    adt::LongString programs = programsFolder();
    if (programs.IsEmpty()) return InstallNoProgramsFolder;
    adt::LongString folder = joined(programs, kStartMenuFolderName);
    if (!checkIfDirectoryExists(folder.c_str())) adt::TryCreateDirectory(folder.c_str());
    if (!checkIfDirectoryExists(folder.c_str())) return InstallNoStartMenuFolder;
    return createShortcut(linkPathIn(withSlash(folder), uniqueName), false);
}

uint32_t createDesktopShortcut(bool uniqueName, bool inCurrentFolder) {
    if (inCurrentFolder) return createShortcut(joined(adt::LongString(), shortcutCaption(), kShortcutExtension), true);
    adt::LongString desktop = platform::desktopFolder();
    if (desktop.IsEmpty() || !checkIfDirectoryExists(desktop.c_str())) return InstallNoDesktopFolder;
    return createShortcut(linkPathIn(withSlash(desktop), uniqueName), true);
}

bool startMenuShortcutExists() {
    adt::LongString home = platform::dataHomeFolder();
    if (home.IsEmpty()) return false;
    adt::LongString folder = joined(joined(home, "applications"), kStartMenuFolderName);
    if (!checkIfDirectoryExists(folder.c_str())) return false;
    return checkIfFileExists(joined(folder, shortcutCaption(), kShortcutExtension).c_str());
}

bool desktopShortcutExists() {
    adt::LongString desktop = platform::desktopFolder();
    if (desktop.IsEmpty()) return false;
    return checkIfFileExists(joined(desktop, shortcutCaption(), kShortcutExtension).c_str());
}

}  // namespace tools

#include "core/update_files.h"

#include <errno.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "adt/adt_file.h"
#include "core/client_version.h"
#include "core/request.h"

namespace core {

bool clientUpdateAllowed = true;

const char* const kUpdateMarkerNames[5] = {"version.cmd", ".noupdate", "_noupdate", ".svn", "_svn"};

namespace {

// A folder that cannot be emptied is given up for the frame after this long.
constexpr uint32_t kFolderSliceMs = 50;
// Numbered alternatives of a folder stop below this.
constexpr int kFolderNumberLimit = 100;

// File systems whose locking and renames cannot be trusted for an update
// that must be undone.
constexpr long kNfsMagic = 0x6969;
constexpr long kSmbMagic = 0x517B;
constexpr long kCifsMagic = 0xFF534D42;
constexpr long kSmb2Magic = 0xFE534D42;

adt::Array<adt::LongString>& updateBackupNames() {
    static adt::Array<adt::LongString> names;
    if (names.count() == 0) {
        names.add() = "settings";
        names.add() = "orvo-re";
    }
    return names;
}

// a, "/" when a does not end with one, and b; empty when too long.
std::string joinUpdatePath(const std::string& a, const std::string& b) {
    std::string path = a;
    if (path.empty() || path.back() != '/') path += '/';
    path += b;
    return path.size() > kUpdatePathLimit ? std::string() : path;
}

bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool isRealFolder(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool onNetworkFileSystem(const std::string& folder) {
    struct statfs fs;
    if (::statfs(folder.c_str(), &fs) != 0) return true;
    const long type = long(fs.f_type) & 0xFFFFFFFFL;
    return type == kNfsMagic || type == kSmbMagic || type == kCifsMagic || type == kSmb2Magic;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool folderAcceptsUpdate(const std::string& executablePath) {
    if (executablePath.size() < 2 || executablePath[0] != '/' || executablePath.size() > kUpdatePathLimit)
        return false;
    if (::access(executablePath.c_str(), W_OK) != 0) return false;
    std::string folder = folderOf(executablePath);
    if (folder.size() < 2) return false;
    if (::access(folder.c_str(), W_OK) != 0 || onNetworkFileSystem(folder)) return false;
    for (const char* marker : kUpdateMarkerNames) {
        if (pathExists(joinUpdatePath(folder, marker))) return false;
    }
    return true;
}

}  // namespace

const adt::Array<adt::LongString>& clientUpdateBackupList() {
    return updateBackupNames();
}

void setClientUpdateProgramName(const adt::LongString& name) {
    updateBackupNames()[1] = name;
}

std::string currentExecutablePath() {
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
    if (n <= 0 || size_t(n) > kUpdatePathLimit) return std::string();
    return std::string(path, size_t(n));
}

void checkUpdateFolder(const std::string& executablePath) {
    if (!clientUpdateAllowed) return;
    if (!folderAcceptsUpdate(executablePath)) clientUpdateAllowed = false;
}

bool computeUpdateFolders(const std::string& executablePath, const ClientVersion& offered,
                          UpdateFolders& folders) {
    folders = UpdateFolders();
    if (executablePath.empty() || executablePath[0] != '/') return false;
    std::string client = folderOf(executablePath);
    adt::LongString version;
    adt::AppendVersionText(version, offered);
    std::string update = joinUpdatePath(client, "autoupdate");
    if (client.empty() || update.empty()) return false;
    std::string backup = joinUpdatePath(update, "backup");
    std::string unpack = joinUpdatePath(update, version.c_str());
    if (backup.empty() || unpack.empty()) return false;
    folders = {client, update, backup, unpack};
    return true;
}

bool createFolderPath(const std::string& path) {
    if (path.empty() || path.size() > kUpdatePathLimit) return false;
    std::string parent = folderOf(path);
    if (!parent.empty() && parent != "/" && parent != path && !isRealFolder(parent) &&
        !createFolderPath(parent))
        return false;
    if (!pathExists(path) && ::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
    return isRealFolder(path);
}

bool deleteFolderContents(const std::string& path) {
    if (!pathExists(path)) return true;
    // A file or a link where the folder should be cannot be emptied.
    if (!isRealFolder(path)) return false;
    try {
        adt::DirectoryIterator it(path.c_str());
        for (; it.Valid(); it.Next()) {
            std::string entry = joinUpdatePath(path, it.Name());
            if (entry.empty()) return false;
            // The listing reports what a link points to; a link itself is
            // only ever removed.
            if (isRealFolder(entry)) {
                if (!deleteFolderContents(entry) || ::rmdir(entry.c_str()) != 0) return false;
            } else if (::unlink(entry.c_str()) != 0) {
                return false;
            }
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int prepareEmptyFolder(std::string& path, int firstNumber) {
    const uint32_t start = currentTicks();
    std::string candidate = path;
    for (int n = firstNumber;;) {
        if (n >= kFolderNumberLimit) return PrepareFailed;
        if (!deleteFolderContents(candidate)) {
            if (uint32_t(currentTicks() - start) > kFolderSliceMs) return PrepareOutOfTime;
            candidate = path + "-" + std::to_string(n);
            if (candidate.size() > kUpdatePathLimit) return PrepareFailed;
            ++n;
            continue;
        }
        path = candidate;
        if (isRealFolder(path)) return PrepareReady;
        if (::mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && isRealFolder(path))) return PrepareReady;
        ++n;
    }
}

bool moveFile(const adt::LongString& name, const std::string& sourceFolder, const std::string& targetFolder) {
    std::string source = joinUpdatePath(sourceFolder, name.c_str());
    std::string target = joinUpdatePath(targetFolder, name.c_str());
    if (source.empty() || target.empty()) return false;
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(target.c_str());
    return std::rename(source.c_str(), target.c_str()) == 0;
}

bool moveFileLogged(const adt::LongString& name, const std::string& sourceFolder,
                    const std::string& targetFolder, UpdateMoveLog& log) {
    if (!moveFile(name, sourceFolder, targetFolder)) return false;
    UpdateMove& move = log.add();
    move.name = name;
    move.targetFolder = targetFolder;
    move.sourceFolder = sourceFolder;
    return true;
}

void rollbackUpdateMoves(UpdateMoveLog& log) {
    for (size_t i = log.count(); i-- > 0;) {
        const UpdateMove& move = log[i];
        moveFile(move.name, move.targetFolder, move.sourceFolder);
    }
    log.clear();
}

}  // namespace core

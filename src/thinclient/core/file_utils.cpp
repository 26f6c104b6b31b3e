#include "core/file_utils.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "adt/adt_assert.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"

namespace tools {

namespace {

constexpr const char* kProgramName = "orvo-re";

enum BaseKind { BaseConfig, BaseCache, BaseTemp };

struct Folders {
    FolderType entries[kFolderHintCount] = {
        {"report", "-cache", false, false, {}},          {"blobs", "-cache", false, false, {}},
        {"configurations", "-config", false, false, {}}, {"node-content", "-cache", false, false, {}},
        {"email-temp", "-cache", false, false, {}},      {"configurations", "-config", false, false, {}},
        {"schemes", "-cache", false, false, {}},         {"local-conf", "-config", true, false, {}},
    };
    adt::LongString profile;
};

Folders& folders() {
    static Folders f;
    return f;
}

BaseKind baseOf(FolderHint hint) {
    switch (hint) {
        case FolderConfigurations:
        case FolderConsoleConfigurations:
        case FolderLocalConf:
            return BaseConfig;
        case FolderEmailTemp:
            return BaseTemp;
        default:
            return BaseCache;
    }
}

bool isDirectory(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates the folder and its missing parents, private to the user; errors
// are left for whoever uses the folder.
void makeFolders(const adt::LongString& path) {
    adt::StringBuffer partial;
    const char* p = path.c_str();
    const char* end = p + path.Length();
    while (p < end) {
        const char* slash =
            static_cast<const char*>(std::memchr(p + 1, '/', static_cast<size_t>(end - p - 1)));
        const char* stop = slash ? slash : end;
        partial.Append(p, static_cast<int>(stop - p));
        if (!isDirectory(partial.c_str())) ::mkdir(partial.c_str(), 0700);
        p = stop;
    }
}

// An absolute folder from the environment, or from HOME plus a fallback.
adt::LongString xdgHome(const char* variable, const char* fallback) {
    const char* v = std::getenv(variable);
    if (v && v[0] == '/') return adt::LongString(v);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
        adt::StringBuffer b;
        b.Append(home);
        if (b[b.Length() - 1] != '/') b.Append('/');
        b.Append(fallback);
        return adt::LongString(b);
    }
    return adt::LongString();
}

bool isPlainName(const adt::LongString& name) {
    return !name.IsEmpty() && name != "." && name != ".." && !std::strchr(name.c_str(), '/');
}

adt::LongString computeFolder(FolderHint hint, const FolderType& entry, const adt::LongString& profile) {
    const char* parent = hint == FolderConsoleConfigurations ? "amconsole" : kProgramName;
    BaseKind kind = baseOf(hint);
    adt::LongString base;
    if (kind == BaseConfig) base = xdgHome("XDG_CONFIG_HOME", ".config");
    if (kind == BaseCache) base = xdgHome("XDG_CACHE_HOME", ".cache");
    adt::StringBuffer path;
    if (!base.IsEmpty()) {
        path.Append(base);
        if (path[path.Length() - 1] != '/') path.Append('/');
        path.Append(parent);
    } else {
        // No home folder (or a temporary folder by nature): the private
        // temporary folder, with the parent named as on the other platforms.
        adt::LongString temp = privateTempFolder();
        if (temp.IsEmpty()) return temp;
        path.Append(temp).Append('/').Append(parent).Append(entry.suffix);
    }
    path.Append('/').Append(entry.name);
    if (entry.perProfile && !profile.IsEmpty()) {
        if (!isPlainName(profile)) {
            adt::StringBuffer msg;
            msg.Append("Profile name \"").Append(profile).Append("\" is not a plain folder name");
            adt::LogError(msg.c_str());
            return adt::LongString();
        }
        path.Append('/').Append(profile);
    }
    adt::LongString result(path);
    makeFolders(result);
    return result;
}

}  // namespace

// $TMPDIR/orvo-re-<uid>, made private to the user. A folder of that name
// that another user owns, or that is a link, is not used.
adt::LongString privateTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    adt::StringBuffer b;
    b.Append(tmp && tmp[0] == '/' ? tmp : "/tmp");
    if (b[b.Length() - 1] != '/') b.Append('/');
    b.Append(kProgramName).Append('-').Append(static_cast<unsigned>(::getuid()));
    ::mkdir(b.c_str(), 0700);
    struct stat st;
    if (::lstat(b.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        adt::StringBuffer msg;
        msg.Append("Temporary folder \"").Append(b).Append("\" is not a private folder of this user");
        adt::LogError(msg.c_str());
        return adt::LongString();
    }
    if ((st.st_mode & 077) != 0) ::chmod(b.c_str(), 0700);
    return adt::LongString(b);
}

FolderType& folderTypeName(FolderHint hint) {
    ADT_ASSERT_TEXT(static_cast<unsigned>(hint) < static_cast<unsigned>(kFolderHintCount),
                    "static_cast<unsigned>(folderHint) < _countof(folderTypeName)");
    return folders().entries[hint];
}

FolderType& getAppFolder(adt::LongString& path, FolderHint hint, bool& exists) {
    FolderType& entry = folderTypeName(hint);
    if (entry.computed) {
        path = entry.path;
        exists = true;
        return entry;
    }
    entry.computed = true;
    entry.path = computeFolder(hint, entry, folders().profile);
    path = entry.path;
    exists = !path.IsEmpty() && isDirectory(path.c_str());
    return entry;
}

void setAppFolderProfile(const adt::LongString& profile) {
    folders().profile = profile;
}

void resetAppFoldersForTesting() {
    Folders& f = folders();
    for (FolderType& e : f.entries) {
        e.computed = false;
        e.path = adt::LongString();
    }
    f.profile = adt::LongString();
}

void replaceFile(const char* path, const adt::MemoryBuffer& bytes) {
    if (adt::FileExists(path)) adt::RemoveFile(path);
    adt::File file;
    file.Open(path, adt::FileCreateNew);
    file.Write(bytes.Data(), bytes.Size());
    file.Close();
}

bool isPlainFile(const char* path) {
    struct stat st;
    return path && ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

bool hasCertificatesIn(const char* programFolder) {
    adt::StringBuffer folder;
    folder.Append(programFolder);
    if (folder.IsEmpty() || folder[folder.Length() - 1] != '/') folder.Append('/');
    folder.Append("cert");
    if (!isDirectory(folder.c_str())) return false;
    for (adt::DirectoryIterator it(folder.c_str()); it.Valid(); it.Next()) {
        if (it.Kind() & adt::DirectoryIterator::RegularFile) return true;
    }
    return false;
}

bool hasCertificates() {
    char path[4096];
    adt::GetExecutablePath(path, sizeof path);
    char* slash = std::strrchr(path, '/');
    if (slash) slash[1] = 0;
    return hasCertificatesIn(path);
}

}  // namespace tools

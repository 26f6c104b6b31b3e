#include "adt/adt_file.h"

#include <fcntl.h>
#include <glob.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "adt/adt_exception.h"
#include "adt/adt_memory.h"

extern char** environ;

namespace adt {

namespace {

const char kNotOpen[] = "Файл не открыт";

// Keeps errno across clean-up calls that may change it.
class ErrnoKeeper {
public:
    ErrnoKeeper() : _saved(errno) {}
    ~ErrnoKeeper() { errno = _saved; }

private:
    int _saved;
};

bool hasPattern(const char* path) {
    return std::strpbrk(path, "*?") != nullptr;
}

// stat of the path, or of the first entry matching it as a pattern.
bool findFirst(const char* path, struct stat& st) {
    if (!path || !*path) return false;
    if (::stat(path, &st) == 0) return true;
    if (!hasPattern(path)) return false;
    glob_t g{};
    bool found = false;
    if (::glob(path, GLOB_NOSORT | GLOB_NOESCAPE, nullptr, &g) == 0) {
        for (size_t i = 0; i < g.gl_pathc && !found; ++i) found = ::stat(g.gl_pathv[i], &st) == 0;
    }
    ::globfree(&g);
    return found;
}

bool isDirectory(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Both ends of a copy; the target is removed again when the copy fails.
bool copyFile(const char* from, const char* to, bool replace) {
    if (!from || !to) {
        errno = EINVAL;
        return false;
    }
    int src = ::open(from, O_RDONLY | O_CLOEXEC);
    if (src < 0) return false;
    struct stat st;
    if (::fstat(src, &st) != 0 || S_ISDIR(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) errno = EISDIR;
        ErrnoKeeper keep;
        ::close(src);
        return false;
    }
    int dst = ::open(to, O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? 0 : O_EXCL), st.st_mode & 0777);
    if (dst < 0) {
        ErrnoKeeper keep;
        ::close(src);
        return false;
    }
    bool ok = true;
    struct stat dstSt;
    if (::fstat(dst, &dstSt) != 0) {
        ok = false;
    } else if (dstSt.st_dev == st.st_dev && dstSt.st_ino == st.st_ino) {
        // Truncating the target would destroy the source.
        ::close(dst);
        ::close(src);
        errno = EINVAL;
        return false;
    }
    if (ok && ::ftruncate(dst, 0) != 0) ok = false;
    constexpr size_t kChunk = 1 << 16;
    char* buffer = ok ? static_cast<char*>(Allocate(kChunk)) : nullptr;
    while (ok) {
        ssize_t n = ::read(src, buffer, kChunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = ::write(dst, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                if (w == 0) errno = EIO;
                ok = false;
            } else {
                done += w;
            }
        }
    }
    Free(buffer);
    if (ok) {
        timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(dst, times);
    }
    if (::close(dst) != 0) ok = false;
    ErrnoKeeper keep;
    ::close(src);
    if (!ok) ::unlink(to);
    return ok;
}

// Starts the desktop's opener on one argument; the child is reaped in the
// background.
int spawnOpener(const char* target) {
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(target), nullptr};
    pid_t pid;
    if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return 2;
    try {
        std::thread([pid] {
            FaultStack faultStack;
            int status;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // Without a reaper the child stays a zombie until we exit.
    }
    return 33;
}

LongString expandHome(const char* path) {
    if (path[0] != '~') return LongString(path);
    StringBuffer b;
    if (const char* home = std::getenv("HOME")) b.Append(home);
    b.Append(path + 1);
    return LongString(b);
}

}  // namespace

// -------------------------------------------------------------- the file

FileHandle OpenFileHandle(const char* path, unsigned mode) {
    if (!path) {
        errno = EINVAL;
        return kInvalidFileHandle;
    }
    static const int access[4] = {O_RDONLY, O_RDONLY, O_WRONLY, O_RDWR};
    static const int disposition[4] = {0, O_CREAT | O_EXCL, O_CREAT, O_CREAT | O_TRUNC};
    int flags = access[mode & 3] | disposition[(mode >> 8) & 3] | O_CLOEXEC;
    int fd;
    do {
        fd = ::open(path, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return kInvalidFileHandle;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return kInvalidFileHandle;
    }
    return fd;
}

File::File(const char* path, unsigned mode) {
    Open(path, mode);
}

File::~File() {
    Close();
}

bool File::openWith(const char* path, unsigned mode) {
    FileHandle h = OpenFileHandle(path, mode);
    if (h == kInvalidFileHandle) return false;
    try {
        LongString p(path);
        Close();
        _handle = h;
        _path = static_cast<LongString&&>(p);
    } catch (...) {
        ::close(h);
        throw;
    }
    return true;
}

void File::Open(const char* path, unsigned mode) {
    if (!openWith(path, mode)) ThrowPathError(path);
}

bool File::TryOpen(const char* path, unsigned mode) {
    return openWith(path, mode);
}

void File::OpenUtf8(const char* path, unsigned mode) {
    if (!TryOpenUtf8(path, mode)) ThrowLastErrorText(path);
}

bool File::TryOpenUtf8(const char* path, unsigned mode) {
    return openWith(path, mode);
}

void File::CreateTemp(const char* folder, const char* extension) {
    if (!folder || !*folder) folder = std::getenv("TMPDIR");
    if (!folder || !*folder) folder = "/tmp";
    StringBuffer pattern;
    pattern.Append(folder);
    if (pattern[pattern.Length() - 1] != '/') pattern.Append('/');
    pattern.Append("orvoXXXXXX");
    int suffix = extension ? static_cast<int>(std::strlen(extension)) : 0;
    if (suffix) pattern.Append(extension, suffix);
    // The call fills the Xs in place, also on failure.
    const LongString asked(pattern);
    int fd = ::mkostemps(pattern.data(), suffix, O_CLOEXEC);
    if (fd < 0) ThrowPathError(asked.c_str());
    try {
        LongString path(pattern);
        Close();
        _handle = fd;
        _path = static_cast<LongString&&>(path);
    } catch (...) {
        ::close(fd);
        ::unlink(pattern.c_str());
        throw;
    }
}

void File::Close() {
    if (_handle != kInvalidFileHandle) {
        ::close(_handle);
        _handle = kInvalidFileHandle;
    }
}

uint32_t File::Read(void* buffer, uint32_t size) {
    ssize_t n;
    do {
        n = ::read(_handle, buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) ThrowPathError("");
    return static_cast<uint32_t>(n);
}

uint32_t File::Available() {
    if (!IsOpen()) return 0;
    off_t pos = ::lseek(_handle, 0, SEEK_CUR);
    if (pos < 0) return 0;
    uint64_t size = GetSize();
    if (static_cast<uint64_t>(pos) > size) return 0xFFFFFFFFu;
    uint64_t left = size - static_cast<uint64_t>(pos);
    return left > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(left);
}

void File::Skip(uint32_t count) {
    if (!IsOpen()) return;
    if (::lseek(_handle, static_cast<off_t>(count), SEEK_CUR) < 0) ThrowPathError("");
}

uint64_t File::GetSize() {
    if (!IsOpen()) return 0;
    struct stat st;
    if (::fstat(_handle, &st) != 0 || st.st_size < 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

void File::Seek(uint64_t position) {
    if (!IsOpen()) {
        if (position == 0) return;
        throw IOException(kNotOpen);
    }
    if (position > static_cast<uint64_t>(INT64_MAX)) {
        errno = EINVAL;
        ThrowPathError("");
    }
    if (::lseek(_handle, static_cast<off_t>(position), SEEK_SET) < 0) ThrowPathError("");
}

void File::SeekToEnd() {
    if (!IsOpen()) return;
    if (::lseek(_handle, 0, SEEK_END) < 0) ThrowPathError("");
}

void File::SetSize(uint64_t size) {
    if (!IsOpen()) throw IOException(kNotOpen);
    Seek(size);
    if (::ftruncate(_handle, static_cast<off_t>(size)) != 0) ThrowPathError("");
}

void File::Write(const void* data, uint32_t size) {
    const char* p = static_cast<const char*>(data);
    uint32_t done = 0;
    if (size == 0) {
        if (!IsOpen()) {
            errno = EBADF;
            ThrowPathError("");
        }
        return;
    }
    // A signal or a full disk can cut a write short; carry on until every
    // byte is out or the system reports why not.
    do {
        ssize_t w = ::write(_handle, p + done, size - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            ThrowPathError("");
        }
        if (w == 0) throw IOException("Ошибка записи в файл");
        done += static_cast<uint32_t>(w);
    } while (done < size);
}

void File::Flush() {
    if (IsOpen()) ::fsync(_handle);
}

// -------------------------------------------------------- free functions

bool GetFileInfo(const char* path, FileInfo& info) {
    struct stat st;
    if (!findFirst(path, st)) return false;
    // Windows file time: 100 ns units since 1601-01-01 UTC.
    int64_t seconds = static_cast<int64_t>(st.st_mtim.tv_sec) + 11644473600LL;
    info.lastWriteTime =
        static_cast<uint64_t>(seconds) * 10000000u + static_cast<uint64_t>(st.st_mtim.tv_nsec / 100);
    uint32_t a = 0;
    if (S_ISDIR(st.st_mode)) a |= FileAttributeDirectory;
    if (!(st.st_mode & S_IWUSR)) a |= FileAttributeReadOnly;
    info.attributes = a ? a : FileAttributeNormal;
    info.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    return true;
}

bool FileExists(const char* path) {
    struct stat st;
    return findFirst(path, st);
}

DateTime FileModificationTime(const char* path) {
    struct stat st;
    if (!path || ::stat(path, &st) != 0) return DateTime(0.0);
    tm local;
    if (!localtime_r(&st.st_mtim.tv_sec, &local)) return DateTime(0.0);
    DateTimeParts parts;
    parts.year = local.tm_year + 1900;
    parts.month = local.tm_mon + 1;
    parts.day = local.tm_mday;
    int day = EncodeDate(parts);
    double fraction =
        (local.tm_hour * 3600000.0 + local.tm_min * 60000.0 + local.tm_sec * 1000.0) / 86400000.0;
    return DateTime(day < 0 ? day - fraction : day + fraction);
}

int IsReadOnly(const char* path) {
    struct stat st;
    if (!path || ::stat(path, &st) != 0) return -1;
    return (st.st_mode & S_IWUSR) ? 0 : 1;
}

void SetReadOnly(const char* path, bool readOnly) {
    struct stat st;
    if (!path || ::stat(path, &st) != 0) ThrowPathError(path);
    mode_t m = st.st_mode & 07777;
    m = readOnly ? (m & ~static_cast<mode_t>(0222)) : (m | S_IWUSR);
    if (::chmod(path, m) != 0) ThrowPathError(path);
}

void Rename(const char* from, const char* to) {
    int rc = -1;
    if (from && to) {
        rc = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // File systems without the no-replace form.
            struct stat st;
            if (::lstat(to, &st) == 0) {
                errno = EEXIST;
            } else {
                rc = ::rename(from, to);
            }
        }
    } else {
        errno = EINVAL;
    }
    if (rc != 0) ThrowIOError("Rename(%s,%s)", from ? from : "", to ? to : "");
}

void CopyOverwrite(const char* from, const char* to) {
    if (!copyFile(from, to, true)) ThrowIOError("CopyOverwrite(%s,%s)", from ? from : "", to ? to : "");
}

bool CopyFile(const char* from, const char* to, bool replace) {
    return copyFile(from, to, replace);
}

void RemoveFile(const char* path) {
    if (!path || ::unlink(path) != 0) ThrowPathError(path);
}

bool TryCreateDirectory(const char* path) {
    if (!path) return false;
    return ::mkdir(path, 0777) == 0 || errno == EEXIST;
}

void CreateDirectory(const char* path) {
    if (!TryCreateDirectory(path)) ThrowPathError(path);
}

bool CreateDirectories(const char* path) {
    if (!path) return false;
    StringView text(path);
    if (text.Length() > 1 && text.EndsWith("/")) text.RemoveSuffix(1);
    // The missing directories, longest first.
    std::vector<LongString> missing;
    while (!text.IsEmpty()) {
        LongString prefix(text);
        if (isDirectory(prefix.c_str())) break;
        missing.push_back(prefix);
        const char* slash = text.FindLast('/');
        text = StringView(text.data(), slash ? static_cast<int>(slash - text.data()) : 0);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

void RemoveDirectory(const char* path) {
    if (!path || ::rmdir(path) != 0) throw LastError("RemoveDirectoryA");
}

void ShellOpen(const char* pathOrLink) {
    if (!pathOrLink || !*pathOrLink) return;
    spawnOpener(expandHome(pathOrLink).c_str());
}

int ShellExecuteVerb(const char* pathOrLink, const char* verb) {
    if (!pathOrLink || !*pathOrLink) return 0;
    LongString target = expandHome(pathOrLink);
    // The desktop knows one action per file type: opening it.
    if (verb && *verb && std::strcmp(verb, "open") != 0) return 31;
    return spawnOpener(target.c_str());
}

int GetExecutablePath(char* buffer, int size) {
    ADT_ASSERT(buffer);
    char path[4096];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) throw LastError("GetModuleFileNameA");
    if (size <= 0) return 0;
    if (n > size - 1) n = size - 1;
    std::memcpy(buffer, path, static_cast<size_t>(n));
    buffer[n] = 0;
    return static_cast<int>(n);
}

// ------------------------------------------------------------ path texts

bool FilePath::IsRelative(const char path[]) {
    ADT_ASSERT(path);
    return path[0] != '/';
}

void FilePath::append(char* buffer, int size, const char* piece, int length) {
    int used = static_cast<int>(std::strlen(buffer));
    if (used > 0 && buffer[used - 1] != '/' && used < size) buffer[used++] = '/';
    if (piece && length > 0) {
        int n = length < size - used ? length : size - used;
        if (n > 0) {
            std::memcpy(buffer + used, piece, static_cast<size_t>(n));
            used += n;
        }
    }
    buffer[used] = 0;
}

char* FilePath::extractDirectory(char* buffer) {
    char* slash = std::strrchr(buffer, '/');
    if (!slash) {
        buffer[0] = 0;
        return nullptr;
    }
    // The root keeps its "/": the directory of /x is /.
    if (slash == buffer) ++slash;
    *slash = 0;
    return slash;
}

void FilePath::extractFileName(char* buffer) {
    const char* name = FileNamePart(buffer);
    if (name != buffer) std::memmove(buffer, name, std::strlen(name) + 1);
}

const char* FilePath::FileNamePart(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void FilePath::changeExtension(char* buffer, int size, const char* extension) {
    char* dot = std::strrchr(buffer, '.');
    if (dot && std::strchr(dot, '/')) dot = nullptr;
    bool empty = !extension || !*extension;
    if (!dot && empty) return;
    // Where the new text goes and what goes there.
    int keep;
    bool addDot = false;
    if (dot) {
        if (empty || extension[0] == '.') {
            keep = static_cast<int>(dot - buffer);
        } else {
            keep = static_cast<int>(dot - buffer) + 1;
        }
    } else {
        keep = static_cast<int>(std::strlen(buffer));
        addDot = extension[0] != '.';
    }
    int extLength = empty ? 0 : static_cast<int>(std::strlen(extension));
    ADT_ASSERT_TEXT(keep + (addDot ? 1 : 0) + extLength <= size, "size>=dest_len");
    if (addDot) buffer[keep++] = '.';
    if (extLength) std::memcpy(buffer + keep, extension, static_cast<size_t>(extLength));
    buffer[keep + extLength] = 0;
}

bool FilePath::makeAbsolute(char* buffer, int size) {
    StringBuffer full;
    if (buffer[0] != '/') {
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd)) return false;
        full.Append(cwd).Append('/');
    }
    full.Append(buffer);
    // Resolve ".", ".." and doubled separators by text alone, as the
    // target need not exist.
    std::vector<StringView> parts;
    const char* p = full.c_str();
    const char* end = p + full.Length();
    while (p < end) {
        const char* slash = static_cast<const char*>(std::memchr(p, '/', static_cast<size_t>(end - p)));
        const char* stop = slash ? slash : end;
        StringView part(p, static_cast<int>(stop - p));
        if (part.Equals("..")) {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.IsEmpty() && !part.Equals(".")) {
            parts.push_back(part);
        }
        p = stop + 1;
    }
    StringBuffer result;
    for (const StringView& part : parts) result.Append('/').Append(part);
    if (result.IsEmpty()) result.Append('/');
    if (result.Length() > size) return false;
    std::memcpy(buffer, result.c_str(), static_cast<size_t>(result.Length()) + 1);
    return true;
}

// ------------------------------------------------------------- listings

DirectoryIterator::DirectoryIterator(const char* directory) {
    First(directory);
}

DirectoryIterator::~DirectoryIterator() {
    close();
}

void DirectoryIterator::close() {
    if (_finder) {
        ::closedir(_finder);
        _finder = nullptr;
    }
}

void DirectoryIterator::First(const char* directory) {
    close();
    if (!directory || !*directory) {
        _valid = false;
        return;
    }
    _directory = directory;
    _finder = ::opendir(directory);
    if (!_finder) {
        _valid = false;
        _kind = End;
        return;
    }
    advance();
}

void DirectoryIterator::Next() {
    ADT_ASSERT_TEXT(_finder != nullptr, "finder != INVALID_HANDLE_VALUE");
    if (!_valid) {
        _name = "";
        return;
    }
    advance();
}

void DirectoryIterator::advance() {
    for (;;) {
        errno = 0;
        dirent* e = ::readdir(_finder);
        if (!e) {
            _valid = false;
            _kind = End;
            return;
        }
        if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0)))
            continue;
        _valid = true;
        _name = e->d_name;
        unsigned char type = e->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            // Links count as what they point to.
            struct stat st;
            type =
                ::fstatat(::dirfd(_finder), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
        }
        _kind = type == DT_DIR ? Directory : RegularFile;
        return;
    }
}

}  // namespace adt

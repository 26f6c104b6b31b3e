#include "core/node_content_files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "adt/adt_exception.h"
#include "core/file_utils.h"
#include "core/node_info.h"

namespace core {

namespace {

constexpr uint32_t kSubfolderCount = 97;

struct FolderState {
    bool asked = false;
    adt::LongString path;
};

FolderState& folderState() {
    static FolderState s;
    return s;
}

// Closes a descriptor when the scope ends.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

uint32_t contentSubfolderIndex(double id) {
    return nodeIdBitsHash(id) % kSubfolderCount;
}

adt::LongString contentSubfolderPath(const adt::LongString& folder, double id) {
    uint32_t h = contentSubfolderIndex(id);
    adt::StringBuffer path;
    path.Append(folder).Append('/').Append(char('0' + h / 10)).Append(char('0' + h % 10));
    return adt::LongString(path);
}

adt::LongString contentFilePath(const adt::LongString& folder, double id, const char* extension) {
    adt::StringBuffer path;
    path.Append(contentSubfolderPath(folder, id)).Append('/').Append(id == 0 ? 0.0 : id).Append(extension);
    return adt::LongString(path);
}

const adt::LongString& contentFolder() {
    FolderState& s = folderState();
    if (!s.asked) {
        s.asked = true;
        bool exists = false;
        adt::LongString path;
        tools::getAppFolder(path, tools::FolderNodeContent, exists);
        if (exists && makePrivateFolder(path.c_str())) s.path = path;
    }
    return s.path;
}

void resetContentFolderForTesting() {
    folderState() = FolderState();
}

bool makePrivateFolder(const char* path) {
    if (::mkdir(path, 0700) != 0 && errno != EEXIST) return false;
    struct stat st;
    if (::lstat(path, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    if ((st.st_mode & 077) != 0 && ::chmod(path, st.st_mode & 0700) != 0) return false;
    return true;
}

ContentFileRead readContentFile(const char* path, adt::MemoryBuffer& out) {
    FileDescriptor file;
    do {
        file.fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    } while (file.fd < 0 && errno == EINTR);
    if (file.fd < 0) return ContentFileRead::Missing;
    struct stat st;
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return ContentFileRead::Missing;
    if (uint64_t(st.st_size) > kContentFileMaxSize) return ContentFileRead::Missing;
    uint32_t size = uint32_t(st.st_size);
    out.Clear();
    if (size) out.ReallocMemory(size);
    uint32_t done = 0;
    while (done < size) {
        uint32_t piece = std::min(size - done, kContentFileReadPiece);
        out.SetSize(done + piece);
        ssize_t n = ::read(file.fd, out.Data() + done, piece);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.SetSize(done);
            throw adt::LastError("ReadFile");
        }
        if (n == 0) {
            out.SetSize(done);
            return ContentFileRead::Short;
        }
        done += uint32_t(n);
        out.SetSize(done);
    }
    return ContentFileRead::Read;
}

void writeContentFile(const char* path, const void* data, uint32_t size) {
    FileDescriptor file;
    do {
        file.fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (file.fd < 0 && errno == EINTR);
    if (file.fd < 0) throw adt::LastError("CreateFile");
    // A file left by an earlier run with wider rights is narrowed.
    if (::fchmod(file.fd, 0600) != 0) throw adt::LastError("fchmod");
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t left = size;
    while (left > 0) {
        ssize_t n = ::write(file.fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw adt::LastError("WriteFile");
        }
        p += n;
        left -= uint32_t(n);
    }
    if (::ftruncate(file.fd, off_t(size)) != 0) throw adt::LastError("SetEndOfFile");
    if (::close(file.fd) != 0) {
        file.fd = -1;
        throw adt::LastError("CloseHandle");
    }
    file.fd = -1;
}

}  // namespace core

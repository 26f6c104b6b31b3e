#include "core/client_update_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "adt/adt_log.h"
#include "core/update_files.h"

namespace core {

namespace {

int& heldUpdateLock() {
    static int fd = -1;
    return fd;
}

// The lock file's folder: the user's runtime folder, private to the user.
// Without it no lock can be shared safely with the user's other processes.
std::string updateLockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') return std::string();
    struct stat st;
    if (::stat(runtime, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return std::string();
    return runtime;
}

}  // namespace

std::string clientUpdateLockName(const std::string& executablePath) {
    uint32_t hash = 0;
    for (unsigned char byte : executablePath) hash = byte ^ ((hash << 3) | (hash >> 29));
    size_t slash = executablePath.rfind('/');
    std::string name = slash == std::string::npos ? executablePath : executablePath.substr(slash + 1);
    return name + ":" + std::to_string(hash);
}

void lockClientUpdate(const std::string& executablePath) {
    if (heldUpdateLock() >= 0) return;
    std::string folder = updateLockFolder();
    std::string path = folder + "/" + clientUpdateLockName(executablePath);
    if (folder.empty() || executablePath.empty() || path.size() > kUpdatePathLimit) {
        clientUpdateAllowed = false;
        adt::WriteLog(
            adt::LogInfo,
            "update client: no runtime folder for the update lock, the update will not be executed");
        return;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        clientUpdateAllowed = false;
        adt::WriteLog(adt::LogInfo,
                      "update client: the update lock cannot be opened, the update will not be executed");
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        clientUpdateAllowed = false;
        adt::WriteLog(adt::LogInfo, "update client: running another client, the update will not be executed");
        return;
    }
    heldUpdateLock() = fd;
}

void releaseClientUpdateLock() {
    int& fd = heldUpdateLock();
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace core

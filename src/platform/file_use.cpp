#include "platform/file_use.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace platform {

namespace {

bool isNumber(const char* name) {
    if (!*name) return false;
    for (; *name; ++name) {
        if (*name < '0' || *name > '9') return false;
    }
    return true;
}

// One process's open descriptors hold the file.
bool holds(int procFd, const char* pid, const struct stat& target) {
    char fdPath[NAME_MAX + 4];
    std::snprintf(fdPath, sizeof fdPath, "%s/fd", pid);
    int dirFd = ::openat(procFd, fdPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return false;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return false;
    }
    bool found = false;
    while (dirent* e = ::readdir(dir)) {
        if (!isNumber(e->d_name)) continue;
        struct stat st;
        // The link leads to the open file itself, renamed or not.
        if (::fstatat(dirFd, e->d_name, &st, 0) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

bool isFileOpenByUserProcess(const char* path) {
    struct stat target;
    if (!path || ::stat(path, &target) != 0) return false;
    int procFd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procFd < 0) return false;
    DIR* proc = ::fdopendir(procFd);
    if (!proc) {
        ::close(procFd);
        return false;
    }
    const uid_t uid = ::geteuid();
    bool found = false;
    while (!found) {
        dirent* e = ::readdir(proc);
        if (!e) break;
        if (!isNumber(e->d_name)) continue;
        struct stat owner;
        if (::fstatat(procFd, e->d_name, &owner, 0) != 0 || owner.st_uid != uid) continue;
        found = holds(procFd, e->d_name, target);
    }
    ::closedir(proc);
    return found;
}

int openWithReadLock(const char* path) {
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        int code = errno;
        ::close(fd);
        errno = code;
        return -1;
    }
    return fd;
}

}  // namespace platform

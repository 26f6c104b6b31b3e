// Unix sockets between instances of the program: the folder, listening and
// serving, and the sender's walk over the other instances.
#include "platform/instance_channel.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

int64_t nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::string errnoText(const char* what, int code) {
    return std::string(what) + ": " + std::strerror(code);
}

// A folder we may keep sockets in: ours, a folder, no access for others.
bool privateFolder(const std::string& path, std::string* error) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            if (error) *error = errnoText(path.c_str(), errno);
            return false;
        }
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            if (error) *error = errnoText(path.c_str(), errno);
            return false;
        }
        if (lstat(path.c_str(), &st) != 0) {
            if (error) *error = errnoText(path.c_str(), errno);
            return false;
        }
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 0077)) {
        if (error) *error = path + ": not a private folder of this user";
        return false;
    }
    return true;
}

bool fillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

// The peer is this user (root may talk to anyone's instances is not
// assumed: the uid must match).
bool samePeerUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == geteuid();
}

// Waits until fd is ready for events or the deadline passes.
bool waitFor(int fd, short events, int64_t deadline) {
    for (;;) {
        const int64_t left = deadline - nowMs();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        const int r = poll(&p, 1, int(std::min<int64_t>(left, 1000)));
        if (r > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
        if (r < 0 && errno != EINTR) return false;
    }
}

bool readAll(int fd, void* data, size_t size, int64_t deadline) {
    auto* p = static_cast<char*>(data);
    while (size) {
        if (!waitFor(fd, POLLIN, deadline)) return false;
        const ssize_t n = recv(fd, p, size, 0);
        if (n == 0) return false;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool writeAll(int fd, const void* data, size_t size, int64_t deadline) {
    auto* p = static_cast<const char*>(data);
    while (size) {
        if (!waitFor(fd, POLLOUT, deadline)) return false;
        const ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

void putU32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF);
}
uint32_t getU32(const char* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(p[i])) << (8 * i);
    return v;
}

}  // namespace

std::string instanceChannelFolder(std::string* error) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        struct stat st{};
        if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()) {
            const std::string folder = std::string(runtime) + "/orvo";
            if (privateFolder(folder, error)) return folder;
            return {};
        }
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvo-" + std::to_string(geteuid());
    if (privateFolder(folder, error)) return folder;
    return {};
}

std::string instanceClassName(const std::string& className) {
    std::string s = className.empty() ? std::string("instance") : className;
    for (char& c : s) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '_' || c == '-';
        if (!keep) c = '_';
    }
    return s;
}

bool InstanceChannel::listen(const std::string& className) {
    close();
    const std::string folder = instanceChannelFolder(&_error);
    if (folder.empty()) return false;
    const std::string path = folder + "/" + instanceClassName(className) + "." + std::to_string(getpid());
    sockaddr_un address{};
    if (!fillAddress(path, address)) {
        _error = path + ": path too long for a socket";
        return false;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        _error = errnoText("socket", errno);
        return false;
    }
    // A socket left by an earlier process of the same id.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        _error = errnoText(path.c_str(), errno);
        ::close(fd);
        return false;
    }
    chmod(path.c_str(), 0600);
    _fd = fd;
    _path = path;
    _error.clear();
    return true;
}

void InstanceChannel::close() {
    if (_fd < 0) return;
    ::close(_fd);
    _fd = -1;
    unlink(_path.c_str());
    _path.clear();
}

int InstanceChannel::serve(const Handler& handler, int timeoutMs) {
    int handled = 0;
    while (_fd >= 0) {
        const int peer = accept4(_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (peer < 0) {
            if (errno == EINTR) continue;
            break;  // nobody else waiting (or a transient failure: next frame)
        }
        const int64_t deadline = nowMs() + timeoutMs;
        char head[8];
        std::string bytes;
        bool ok = samePeerUser(peer) && readAll(peer, head, sizeof head, deadline);
        uint32_t kind = 0;
        if (ok) {
            kind = getU32(head);
            const uint32_t size = getU32(head + 4);
            ok = size <= kInstanceMessageLimit;
            if (ok) {
                bytes.resize(size);
                ok = readAll(peer, bytes.data(), size, deadline);
            }
        }
        if (ok) {
            const uint8_t reply = handler(kind, bytes);
            writeAll(peer, &reply, 1, deadline);
            ++handled;
        }
        ::close(peer);
    }
    return handled;
}

bool sendToInstances(const std::string& className, uint32_t kind, const void* data, size_t size, int timeoutMs,
                     std::string* log) {
    if (size > kInstanceMessageLimit) return false;
    const std::string folder = instanceChannelFolder();
    if (folder.empty()) return false;
    const std::string prefix = instanceClassName(className) + ".";
    const std::string own = prefix + std::to_string(getpid());
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name.compare(0, prefix.size(), prefix) != 0 || name == own) continue;
            const std::string rest = name.substr(prefix.size());
            if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos) continue;
            names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    bool taken = false;
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        sockaddr_un address{};
        if (!fillAddress(path, address)) continue;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        const int64_t deadline = nowMs() + timeoutMs;
        uint8_t reply = InstanceReplyNotMine;
        bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (!ok && (errno == ECONNREFUSED || errno == ENOENT)) {
            // Its process is gone: the name goes with it.
            unlink(path.c_str());
            ::close(fd);
            continue;
        }
        if (ok) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            char head[8];
            putU32(head, kind);
            putU32(head + 4, uint32_t(size));
            ok = samePeerUser(fd) && writeAll(fd, head, sizeof head, deadline) &&
                 writeAll(fd, data, size, deadline) && readAll(fd, &reply, 1, deadline);
        }
        const int code = errno;
        ::close(fd);
        if (!ok) {
            if (log) *log += "Not redirecting to " + name + ": " + (code ? std::strerror(code) : "no answer") + "\n";
            continue;
        }
        if (reply == InstanceReplyTaken) taken = true;
        if (reply == InstanceReplyTakenStop || reply == InstanceReplyRaised) return true;
    }
    return taken;
}

}  // namespace platform

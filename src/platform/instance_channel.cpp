#include "platform/instance_channel.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_memorybuffer.h"
#include "platform/system_clock.h"

namespace platform {

namespace {

// Connections accepted but not yet answered; more are closed at once, so a
// flood of idle connections costs a bounded number of descriptors.
constexpr size_t kPendingLimit = 32;

class FdGuard {
public:
    explicit FdGuard(int fd) : _fd(fd) {}
    ~FdGuard() {
        if (_fd >= 0) ::close(_fd);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int get() const { return _fd; }
    int release() {
        int fd = _fd;
        _fd = -1;
        return fd;
    }

private:
    int _fd;
};

void logWithError(const char* what, const adt::LongString& path, int code) {
    adt::StringBuffer line;
    line.Append("Instance channel: ").Append(what).Append(" \"").Append(path).Append("\": ");
    adt::AppendSystemErrorText(code, line);
    adt::LogError(line.c_str());
}

void logLine(const char* what, const adt::LongString& path) {
    adt::StringBuffer line;
    line.Append("Instance channel: ").Append(what).Append(" \"").Append(path).Append('"');
    adt::LogError(line.c_str());
}

adt::LongString joinPath(const char* folder, const char* name, const char* suffix = "") {
    adt::StringBuffer b;
    b.Append(folder);
    if (b.Length() == 0 || b[b.Length() - 1] != '/') b.Append('/');
    b.Append(name).Append(suffix);
    return adt::LongString(b);
}

bool fillAddress(sockaddr_un& address, const adt::LongString& path) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (static_cast<size_t>(path.Length()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), static_cast<size_t>(path.Length()));
    return true;
}

// The effective user of the process at the other end; false when the
// kernel cannot say.
bool peerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    return credentials.uid == ::geteuid();
}

// Both directions of a blocking socket give up after the time left.
bool limitTo(int fd, uint64_t deadline) {
    const uint64_t now = tools::tickCount64();
    if (now >= deadline) return false;
    const uint64_t left = deadline - now;
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(left / 1000);
    tv.tv_usec = static_cast<suseconds_t>((left % 1000) * 1000);
    return ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0 &&
           ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0;
}

// Whether somebody listens on the socket file: 1 yes (or cannot tell, so
// the file is left alone), 0 a dead holder's file, -1 the file is gone.
int holderState(const sockaddr_un& address) {
    FdGuard probe(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (probe.get() < 0) return 1;
    int rc;
    do {
        rc = ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return 1;
    if (errno == ECONNREFUSED) return 0;
    if (errno == ENOENT) return -1;
    return 1;
}

}  // namespace

adt::LongString instanceSocketFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') return adt::LongString();
    adt::LongString folder = joinPath(runtime, "orvo");
    ::mkdir(folder.c_str(), 0700);
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        logLine("not a private folder of this user:", folder);
        return adt::LongString();
    }
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        logWithError("cannot make private", folder, errno);
        return adt::LongString();
    }
    return folder;
}

bool isUsableInstanceName(const char* folder, const char* name) {
    if (!folder || !name || !*folder || !*name) return false;
    if (std::strchr(name, '/') || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    sockaddr_un address;
    // The lock file's name is the longer one, but it need not fit a socket.
    return fillAddress(address, joinPath(folder, name));
}

InstanceOffer offerToInstance(const char* folder, const char* name, const void* data, uint32_t size,
                              uint8_t& answer, int timeoutMs) {
    answer = 0;
    const uint64_t deadline = tools::tickCount64() + static_cast<uint64_t>(timeoutMs > 0 ? timeoutMs : 0);
    if (!isUsableInstanceName(folder, name) || size > kInstanceMessageLimit) {
        adt::LogError("Instance channel: no usable name, or the message is too large");
        return InstanceOffer::Failed;
    }
    const adt::LongString path = joinPath(folder, name);
    sockaddr_un address;
    fillAddress(address, path);
    FdGuard socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (socket.get() < 0 || !limitTo(socket.get(), deadline)) {
        logWithError("cannot make a socket for", path, errno);
        return InstanceOffer::Failed;
    }
    int rc;
    do {
        rc = ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR && limitTo(socket.get(), deadline));
    if (rc != 0) {
        if (errno == ENOENT || errno == ECONNREFUSED) return InstanceOffer::NoInstance;
        logWithError("cannot reach", path, errno);
        return InstanceOffer::Failed;
    }
    if (!peerIsThisUser(socket.get())) {
        logLine("the holder is another user; nothing sent to", path);
        return InstanceOffer::OtherUser;
    }
    ssize_t sent;
    do {
        sent = limitTo(socket.get(), deadline) ? ::send(socket.get(), data, size, MSG_NOSIGNAL) : -1;
    } while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(size)) {
        logWithError("cannot send to", path, sent < 0 ? errno : EIO);
        return InstanceOffer::Failed;
    }
    ssize_t got;
    do {
        got = limitTo(socket.get(), deadline) ? ::recv(socket.get(), &answer, 1, 0) : -1;
    } while (got < 0 && errno == EINTR);
    if (got != 1) {
        answer = 0;
        logWithError("no answer from", path, got < 0 ? errno : ECONNRESET);
        return InstanceOffer::Failed;
    }
    return InstanceOffer::Answered;
}

InstanceChannel::Bind InstanceChannel::bind(const char* folder, const char* name) {
    close();
    if (!isUsableInstanceName(folder, name)) {
        adt::LogError("Instance channel: no usable instance name");
        return Bind::Failed;
    }
    const adt::LongString path = joinPath(folder, name);
    const adt::LongString lockPath = joinPath(folder, name, ".lock");
    FdGuard lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() < 0) {
        logWithError("cannot open the lock", lockPath, errno);
        return Bind::Failed;
    }
    // Held only while the name changes hands; released when the guard closes.
    int rc;
    do {
        rc = ::flock(lock.get(), LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        logWithError("cannot lock", lockPath, errno);
        return Bind::Failed;
    }
    sockaddr_un address;
    fillAddress(address, path);
    FdGuard socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0) {
        logWithError("cannot make a socket for", path, errno);
        return Bind::Failed;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            struct stat st;
            if (::chmod(path.c_str(), 0600) != 0 || ::listen(socket.get(), 16) != 0 ||
                ::lstat(path.c_str(), &st) != 0) {
                logWithError("cannot listen on", path, errno);
                ::unlink(path.c_str());
                return Bind::Failed;
            }
            _device = st.st_dev;
            _inode = st.st_ino;
            _path = path;
            _listen = socket.release();
            return Bind::Bound;
        }
        if (errno != EADDRINUSE) {
            logWithError("cannot bind", path, errno);
            return Bind::Failed;
        }
        const int holder = holderState(address);
        if (holder > 0) return Bind::Taken;
        if (holder == 0) {
            // Only a socket is ever replaced, never a file somebody put there.
            struct stat st;
            if (::lstat(path.c_str(), &st) == 0 && !S_ISSOCK(st.st_mode)) {
                logLine("not a socket:", path);
                return Bind::Failed;
            }
            ::unlink(path.c_str());
        }
    }
    logLine("cannot take", path);
    return Bind::Failed;
}

void InstanceChannel::acceptWaiting(uint64_t nowMs) {
    for (;;) {
        int fd = ::accept4(_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        if (!peerIsThisUser(fd)) {
            logLine("refused a connection of another user on", _path);
            ::close(fd);
            continue;
        }
        if (_pending.count() >= kPendingLimit) {
            ::close(fd);
            continue;
        }
        _pending.add(Pending{fd, nowMs + static_cast<uint64_t>(kInstanceTimeoutMs)});
    }
}

int InstanceChannel::poll(const Handler& handler) {
    return poll(handler, tools::tickCount64());
}

int InstanceChannel::poll(const Handler& handler, uint64_t nowMs) {
    if (_listen < 0) return 0;
    acceptWaiting(nowMs);
    int answered = 0;
    // One byte more than the limit tells an oversized message by its size
    // too, whatever the flags say.
    adt::MemoryBuffer buffer;
    for (size_t i = 0; i < _pending.count();) {
        const Pending p = _pending[i];
        if (buffer.Size() == 0) buffer.SetSize(kInstanceMessageLimit + 1);
        iovec part{buffer.Data(), kInstanceMessageLimit + 1};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        ssize_t n;
        do {
            n = ::recvmsg(p.fd, &message, MSG_DONTWAIT);
        } while (n < 0 && errno == EINTR);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && nowMs < p.deadline) {
            ++i;
            continue;
        }
        _pending.deleteAt(i);
        FdGuard connection(p.fd);
        if (n <= 0) continue;
        if ((message.msg_flags & MSG_TRUNC) || static_cast<uint32_t>(n) > kInstanceMessageLimit) {
            logLine("refused an oversized message on", _path);
            continue;
        }
        uint8_t answer = 0;
        try {
            answer = handler(buffer.Data(), static_cast<uint32_t>(n));
        } catch (const std::exception& e) {
            adt::LogException(e);
            answer = 0;
        }
        ::send(connection.get(), &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        ++answered;
    }
    return answered;
}

bool InstanceChannel::waitForActivity(int timeoutMs) const {
    if (_listen < 0) return false;
    adt::Array<pollfd> fds;
    fds.add(pollfd{_listen, POLLIN, 0});
    for (const Pending& p : _pending) fds.add(pollfd{p.fd, POLLIN, 0});
    int rc;
    do {
        rc = ::poll(fds.data(), fds.count(), timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

void InstanceChannel::close() {
    for (const Pending& p : _pending) ::close(p.fd);
    _pending.clear();
    if (_listen < 0) return;
    struct stat st;
    if (::lstat(_path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == _device && st.st_ino == _inode)
        ::unlink(_path.c_str());
    ::close(_listen);
    _listen = -1;
    _path = adt::LongString();
}

}  // namespace platform

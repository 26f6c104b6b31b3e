#include "adt/adt_socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "adt/adt_log.h"
#include "adt/adt_thread.h"

namespace adt {

namespace {

constexpr uint32_t kWaitSlice = 500;

struct ErrorText {
    int code;
    const char* text;
};

const ErrorText kErrorTexts[] = {
    {10013, "Permission denied"},
    {10048, "Address already in use"},
    {10049, "Cannot assign requested address"},
    {10047, "Address family not supported by protocol family"},
    {10037, "Operation already in progress"},
    {10053, "Software caused connection abort"},
    {10061, "Connection refused"},
    {10054, "Connection reset by peer"},
    {10039, "Destination address required"},
    {10014, "Bad address"},
    {10064, "Host is down"},
    {10065, "No route to host"},
    {10036, "Operation now in progress"},
    {10004, "Interrupted function call"},
    {10022, "Invalid argument"},
    {10056, "Socket is already connected"},
    {10024, "Too many open files"},
    {10040, "Message too long"},
    {10050, "Network is down"},
    {10052, "Network dropped connection on reset"},
    {10051, "Network is unreachable"},
    {10055, "No buffer space available"},
    {10042, "Bad protocol option"},
    {10057, "Socket is not connected"},
    {10038, "Socket operation on non-socket"},
    {10045, "Operation not supported"},
    {10046, "Protocol family not supported"},
    {10067, "Too many processes"},
    {10043, "Protocol not supported"},
    {10041, "Protocol wrong type for socket"},
    {10058, "Cannot send after socket shutdown"},
    {10044, "Socket type not supported"},
    {10060, "Connection timed out"},
    {10035, "Resource temporarily unavailable"},
    {11001, "Host not found"},
    {10093, "Successful WSAStartup not yet performed"},
    {11004, "Valid name, no data record of requested type"},
    {11003, "This is a non-recoverable error"},
    {10091, "Network subsystem is unavailable"},
    {11002, "Non-authoritative host not found"},
    {10092, "WINSOCK.DLL version out of range"},
    {10101, "Graceful shutdown in progress"},
};

struct ErrnoCode {
    int errnoValue;
    int code;
};

const ErrnoCode kErrnoCodes[] = {
    {EACCES, 10013},          {EPERM, 10013},        {EADDRINUSE, 10048},   {EADDRNOTAVAIL, 10049},
    {EAFNOSUPPORT, 10047},    {EALREADY, 10037},     {ECONNABORTED, 10053}, {ECONNREFUSED, 10061},
    {ECONNRESET, 10054},      {EPIPE, 10054},        {EDESTADDRREQ, 10039}, {EFAULT, 10014},
    {EHOSTDOWN, 10064},       {EHOSTUNREACH, 10065}, {EINPROGRESS, 10036},  {EINTR, 10004},
    {EINVAL, 10022},          {EISCONN, 10056},      {EMFILE, 10024},       {ENFILE, 10024},
    {EMSGSIZE, 10040},        {ENETDOWN, 10050},     {ENETRESET, 10052},    {ENETUNREACH, 10051},
    {ENOBUFS, 10055},         {ENOMEM, 10055},       {ENOPROTOOPT, 10042},  {ENOTCONN, 10057},
    {ENOTSOCK, 10038},        {EBADF, 10038},        {EOPNOTSUPP, 10045},   {EPFNOSUPPORT, 10046},
    {EPROTONOSUPPORT, 10043}, {EPROTOTYPE, 10041},   {ESHUTDOWN, 10058},    {ESOCKTNOSUPPORT, 10044},
    {ETIMEDOUT, 10060},       {EAGAIN, 10035},
};

std::atomic<Socket::SendObserver> g_sendObserver{nullptr};
std::atomic<void*> g_sendObserverContext{nullptr};

void notifySend(bool gather, const IOVector* pieces, int count) {
    if (Socket::SendObserver observer = g_sendObserver.load(std::memory_order_acquire))
        observer(g_sendObserverContext.load(std::memory_order_acquire), gather, pieces, count);
}

// Lets a worker thread that has been asked to stop leave the socket call.
void checkPoint() {
    if (Thread* thread = Thread::Current()) thread->Idle();
}

[[noreturn]] void throwErrno(const StringBuffer& callText, int errnoValue) {
    ThrowSocketError(callText.c_str(), SocketErrorFromErrno(errnoValue));
}

void appendAddress(StringBuffer& text, const sockaddr_in& sa) {
    text.Append("{family:").Append(unsigned(sa.sin_family));
    text.Append(",addr:").Append(unsigned(sa.sin_addr.s_addr));
    text.Append(",port:").Append(unsigned(ntohs(sa.sin_port))).Append('}');
}

sockaddr_in toSockaddr(const SocketAddress& address) {
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address.address;
    sa.sin_port = htons(address.port);
    return sa;
}

StringBuffer handleCall(const char* name, int handle) {
    StringBuffer text;
    text.Append(name).Append("(handle=").Append(unsigned(handle));
    return text;
}

// Waits for one readiness kind for at most slice ms: 1 ready, 0 not yet.
int pollOnce(int handle, WaitType type, uint32_t slice) {
    pollfd p;
    p.fd = handle;
    p.events = type == WaitRead ? POLLIN : POLLOUT;
    p.revents = 0;
    for (;;) {
        int r = ::poll(&p, 1, static_cast<int>(slice));
        if (r >= 0) return r > 0 ? 1 : 0;
        if (errno == EINTR) continue;
        int e = errno;
        StringBuffer text = handleCall("select", handle);
        text.Append(",timeout=").Append(slice).Append(')');
        throwErrno(text, e);
    }
}

int pendingError(int handle) {
    int error = 0;
    socklen_t len = sizeof error;
    if (::getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &len) != 0) {
        int e = errno;
        StringBuffer text = handleCall("getsockopt", handle);
        text.Append(",var_len=").Append(unsigned(sizeof error)).Append(')');
        throwErrno(text, e);
    }
    return error;
}

void setNonBlocking(int handle, bool on) {
    int flags = ::fcntl(handle, F_GETFL);
    if (flags < 0) return;
    int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (wanted != flags) ::fcntl(handle, F_SETFL, wanted);
}

}  // namespace

const char* SocketErrorText(int code) {
    for (const ErrorText& e : kErrorTexts)
        if (e.code == code) return e.text;
    return nullptr;
}

int SocketErrorFromErrno(int errnoValue) {
    for (const ErrnoCode& e : kErrnoCodes)
        if (e.errnoValue == errnoValue) return e.code;
    return errnoValue;
}

void ThrowSocketError(const char* callText, int code) {
    StringBuffer text;
    if (callText && *callText) text.Append(callText).Append(' ');
    if (const char* known = SocketErrorText(code))
        text.Append(known);
    else
        text.Append("Неизвестная ошибка сокета, код=").Append(code);
    throw SocketException(text.c_str(), code);
}

void Socket::SetSendObserver(SendObserver observer, void* context) {
    g_sendObserverContext.store(context, std::memory_order_release);
    g_sendObserver.store(observer, std::memory_order_release);
}

void Socket::Open() {
    Close();
    int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (handle < 0) ThrowSocketError("socket", SocketErrorFromErrno(errno));
    _handle = handle;
    _receiveSlice = 0;
}

void Socket::Close() {
    if (_handle == kInvalidHandle) return;
    ::close(_handle);
    _handle = kInvalidHandle;
    _receiveSlice = 0;
}

void Socket::Attach(Handle handle) {
    if (handle == _handle) return;
    Close();
    _handle = handle;
    _receiveSlice = 0;
}

void Socket::Bind(uint16_t port) {
    SocketAddress address;
    address.address = htonl(INADDR_ANY);
    address.port = port;
    Bind(address);
}

void Socket::Bind(const SocketAddress& address) {
    ADT_ASSERT(IsOpen());
    // A port whose last connections linger in TIME_WAIT can be bound again
    // at once, as the program expects from WinSock.
    int on = 1;
    ::setsockopt(_handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa = toSockaddr(address);
    if (::bind(_handle, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        int e = errno;
        StringBuffer text = handleCall("bind", _handle);
        text.Append(",addr=");
        appendAddress(text, sa);
        text.Append(')');
        throwErrno(text, e);
    }
}

void Socket::Connect(const SocketAddress& address, uint32_t timeout) {
    ADT_ASSERT(IsOpen());
    sockaddr_in sa = toSockaddr(address);
    auto callText = [&] {
        StringBuffer text = handleCall("connect", _handle);
        text.Append(",addr=");
        appendAddress(text, sa);
        text.Append(')');
        return text;
    };

    // The attempt runs without blocking so that it can be cut into slices
    // and given up at the caller's time rather than the system's.
    struct BlockingRestore {
        int handle;
        ~BlockingRestore() { setNonBlocking(handle, false); }
    } restore{_handle};
    setNonBlocking(_handle, true);

    const uint32_t start = TickCount();
    for (;;) {
        int error = 0;
        if (::connect(_handle, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return;
        error = errno;
        if (error == EINTR) continue;
        if (error == EINPROGRESS || error == EALREADY) {
            uint32_t elapsed = TickCount() - start;
            uint32_t slice = elapsed >= timeout ? 0 : std::min(timeout - elapsed, kWaitSlice);
            if (pollOnce(_handle, WaitWrite, slice)) {
                error = pendingError(_handle);
                if (error == 0) return;
            } else {
                error = ETIMEDOUT;
            }
        }
        if (error != ETIMEDOUT) throwErrno(callText(), error);
        checkPoint();
        if (TickCount() - start >= timeout) ThrowSocketError(callText().c_str(), kSocketErrorTimedOut);
        // A pending attempt goes on with the next connect (EALREADY);
        // one the system gave up on starts again.
    }
}

bool Socket::WaitForConnect(uint32_t timeout) {
    ADT_ASSERT_TEXT(_handle != kInvalidHandle, "handle");
    uint64_t elapsed = 0;
    for (;;) {
        uint32_t slice = static_cast<uint32_t>(std::min<uint64_t>(timeout - elapsed, kWaitSlice));
        if (pollOnce(_handle, WaitWrite, slice)) {
            // A failed attempt also makes the socket writable here.
            int error = pendingError(_handle);
            if (error != 0) ThrowSocketError("", SocketErrorFromErrno(error));
            return true;
        }
        int error = pendingError(_handle);
        if (error != 0) ThrowSocketError("", SocketErrorFromErrno(error));
        elapsed += slice;
        checkPoint();
        if (elapsed >= timeout) return false;
    }
}

bool WaitSocket(Socket::Handle handle, WaitType type, uint32_t timeout) {
    ADT_ASSERT_TEXT(handle >= 0, "handle");
    uint64_t elapsed = 0;
    for (;;) {
        uint32_t slice = static_cast<uint32_t>(std::min<uint64_t>(timeout - elapsed, kWaitSlice));
        if (pollOnce(handle, type, slice)) return true;
        elapsed += slice;
        checkPoint();
        if (elapsed >= timeout) return false;
    }
}

bool Socket::WaitForRead(uint32_t timeout) {
    ADT_ASSERT(IsOpen());
    int pending = 0;
    if (::ioctl(_handle, FIONREAD, &pending) == 0 && pending > 0) return true;
    return WaitSocket(_handle, WaitRead, timeout);
}

void Socket::sendPiece(const uint8_t* data, uint32_t size, bool more) {
    const uint32_t pieceSize = size;
    // More to come: the system may fill whole segments across pieces.
    const int flags = MSG_NOSIGNAL | MSG_DONTWAIT | (more ? MSG_MORE : 0);
    while (size > 0) {
        ssize_t r = ::send(_handle, data, size, flags);
        if (r > 0) {
            data += r;
            size -= static_cast<uint32_t>(r);
            continue;
        }
        int e = errno;
        if (r < 0 && e == EINTR) continue;
        if (r < 0 && (e == EAGAIN || e == EWOULDBLOCK)) {
            // The peer is not reading: wait as long as it takes, stoppable.
            while (!pollOnce(_handle, WaitWrite, kWaitSlice)) checkPoint();
            continue;
        }
        StringBuffer text = handleCall("send", _handle);
        text.Append(",sendSize=").Append(pieceSize).Append(')');
        throwErrno(text, r == 0 ? EPIPE : e);
    }
}

void Socket::Send(const void* data, uint32_t size) {
    ADT_ASSERT(IsOpen());
    sendAll(data, size, false);
}

void Socket::sendAll(const void* data, uint32_t size, bool moreAfter) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const uint32_t start = TickCount();
    uint32_t lastReport = start;
    uint32_t sent = 0;
    while (sent < size) {
        if (sent > 0) {
            checkPoint();
            uint32_t now = TickCount();
            if (now - lastReport >= kWaitSlice) {
                StringBuffer text;
                text.Append("!net Socket::Send transfered ").Append(sent).Append(" of ").Append(size);
                WriteLog(LogWarning, text.c_str());
                lastReport = now;
            }
        }
        uint32_t piece = std::min(size - sent, kMaxSendPiece);
        IOVector v{piece, bytes + sent};
        notifySend(false, &v, 1);
        sendPiece(bytes + sent, piece, moreAfter || sent + piece < size);
        sent += piece;
    }
    uint32_t took = TickCount() - start;
    if (took >= kWaitSlice) {
        StringBuffer text;
        text.Append("!net Socket::Send time: ").Append(took).Append(" size: ").Append(size);
        WriteLog(LogWarning, text.c_str());
    }
}

void Socket::gatherSend(const IOVector* pieces, int count, bool more) {
    iovec iov[kMaxGatherPieces];
    for (int i = 0; i < count; ++i) {
        iov[i].iov_base = const_cast<void*>(pieces[i].data);
        iov[i].iov_len = pieces[i].size;
    }
    iovec* next = iov;
    int left = count;
    while (left > 0) {
        msghdr msg;
        std::memset(&msg, 0, sizeof msg);
        msg.msg_iov = next;
        msg.msg_iovlen = static_cast<size_t>(left);
        ssize_t r = ::sendmsg(_handle, &msg, MSG_NOSIGNAL | MSG_DONTWAIT | (more ? MSG_MORE : 0));
        if (r > 0) {
            size_t done = static_cast<size_t>(r);
            while (left > 0 && done >= next->iov_len) {
                done -= next->iov_len;
                ++next;
                --left;
            }
            if (left > 0) {
                next->iov_base = static_cast<uint8_t*>(next->iov_base) + done;
                next->iov_len -= done;
            }
            continue;
        }
        int e = errno;
        if (r < 0 && e == EINTR) continue;
        if (r < 0 && (e == EAGAIN || e == EWOULDBLOCK)) {
            while (!pollOnce(_handle, WaitWrite, kWaitSlice)) checkPoint();
            continue;
        }
        ThrowSocketError("WSASend", SocketErrorFromErrno(r == 0 ? EPIPE : e));
    }
}

void Socket::SendVector(const IOVector* vector, int count) {
    ADT_ASSERT(IsOpen());
    // Whether bytes follow the pieces before index.
    auto moreFrom = [&](int index) {
        for (int k = index; k < count; ++k)
            if (vector[k].size) return true;
        return false;
    };
    int i = 0;
    while (i < count) {
        if (vector[i].size > kMaxSendPiece) {
            sendAll(vector[i].data, vector[i].size, moreFrom(i + 1));
            ++i;
            continue;
        }
        IOVector batch[kMaxGatherPieces];
        int n = 0;
        uint32_t total = 0;
        while (i < count && n < kMaxGatherPieces) {
            if (vector[i].size == 0) {
                ++i;
                continue;
            }
            if (vector[i].size > kMaxSendPiece) break;
            batch[n++] = vector[i];
            total += vector[i].size;
            ++i;
        }
        if (n == 0) continue;
        if (n == 1) {
            sendAll(batch[0].data, batch[0].size, moreFrom(i));
            continue;
        }
        uint32_t start = TickCount();
        notifySend(true, batch, n);
        gatherSend(batch, n, moreFrom(i));
        checkPoint();
        uint32_t took = TickCount() - start;
        if (took >= kWaitSlice) {
            StringBuffer text;
            text.Append("!net WSASend time: ").Append(took).Append(" size: ").Append(total);
            WriteLog(LogWarning, text.c_str());
        }
    }
}

bool Socket::setReceiveSlice(uint32_t slice) {
    if (slice == _receiveSlice) return true;
    timeval tv;
    tv.tv_sec = slice / 1000;
    tv.tv_usec = static_cast<suseconds_t>(slice % 1000) * 1000;
    if (::setsockopt(_handle, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) return false;
    _receiveSlice = slice;
    return true;
}

uint32_t Socket::Recv(void* buffer, uint32_t size) {
    ADT_ASSERT(IsOpen());
    // The receive itself waits, a slice at a time (the system's receive
    // time-out): one call when data comes, however long it takes.
    uint64_t waited = 0;
    for (;;) {
        uint32_t slice = static_cast<uint32_t>(std::min<uint64_t>(_timeout - waited, kWaitSlice));
        bool timed = slice != 0 && setReceiveSlice(slice);
        ssize_t r = ::recv(_handle, buffer, size, timed ? 0 : MSG_DONTWAIT);
        if (r >= 0) return static_cast<uint32_t>(r);
        int e = errno;
        if (e == EINTR) continue;
        if (e == EAGAIN || e == EWOULDBLOCK) {
            // A handle in non-blocking mode did not wait: poll instead.
            if (timed && (::fcntl(_handle, F_GETFL) & O_NONBLOCK)) timed = false;
            if (!timed && slice != 0 && pollOnce(_handle, WaitRead, slice)) continue;
            waited += slice;
            checkPoint();
            if (waited >= _timeout) return 0;
            continue;
        }
        StringBuffer text = handleCall("recv", _handle);
        text.Append(",len=").Append(size).Append(')');
        throwErrno(text, e);
    }
}

void Socket::Shutdown(HowShutdown how) {
    if (::shutdown(_handle, how) == 0) return;
    int e = errno;
    if (e == ENOTCONN) return;
    StringBuffer text = handleCall("shutdown", _handle);
    text.Append(",how=").Append(unsigned(how)).Append(')');
    throwErrno(text, e);
}

namespace {

void endPoint(int handle, SocketAddress* address, bool local) {
    ADT_ASSERT(address);
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof sa);
    socklen_t len = sizeof sa;
    int r = local ? ::getsockname(handle, reinterpret_cast<sockaddr*>(&sa), &len)
                  : ::getpeername(handle, reinterpret_cast<sockaddr*>(&sa), &len);
    if (r != 0) {
        int e = errno;
        StringBuffer text = handleCall(local ? "getsockname" : "getpeername", handle);
        text.Append(",addr=");
        appendAddress(text, sa);
        text.Append(",len=").Append(unsigned(len)).Append(')');
        throwErrno(text, e);
    }
    address->address = sa.sin_addr.s_addr;
    address->port = ntohs(sa.sin_port);
}

}  // namespace

void Socket::GetLocalEndPoint(SocketAddress* address) {
    endPoint(_handle, address, true);
}

void Socket::GetRemoteEndPoint(SocketAddress* address) {
    endPoint(_handle, address, false);
}

void ServerSocket::Listen() {
    ADT_ASSERT(IsOpen());
    if (::listen(_handle, 64) != 0) {
        int e = errno;
        StringBuffer text = handleCall("listen", _handle);
        text.Append(')');
        throwErrno(text, e);
    }
    // A connection that goes away between the wait and the accept must not
    // leave Accept blocked.
    setNonBlocking(_handle, true);
}

bool ServerSocket::Accept(Socket& client, SocketAddress* address, uint32_t timeout) {
    ADT_ASSERT(IsOpen());
    if (!WaitSocket(_handle, WaitRead, timeout)) return false;
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof sa);
    socklen_t len = sizeof sa;
    int handle;
    do {
        handle = ::accept4(_handle, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) {
        int e = errno;
        if (e == EAGAIN || e == EWOULDBLOCK || e == ECONNABORTED) return false;
        StringBuffer text = handleCall("accept", _handle);
        text.Append(",addr_len=").Append(unsigned(sizeof sa)).Append(')');
        throwErrno(text, e);
    }
    client.Attach(handle);
    if (address) {
        address->address = sa.sin_addr.s_addr;
        address->port = ntohs(sa.sin_port);
    }
    return true;
}

uint32_t SocketStream::Available() {
    ADT_ASSERT(IsOpen());
    int pending = 0;
    if (::ioctl(_handle, FIONREAD, &pending) != 0) {
        int e = errno;
        StringBuffer text = handleCall("ioctlsocket", _handle);
        text.Append(')');
        throwErrno(text, e);
    }
    return static_cast<uint32_t>(pending);
}

void SocketStream::Write(const void* data, uint32_t size) {
    ADT_ASSERT(IsOpen());
    Send(data, size);
}

namespace {

[[noreturn]] void throwHostNotFound(const char* name) {
    StringBuffer text;
    text.Append("Хост с именем \"").Append(name).Append("\" не найден");
    throw HostNotFoundSocketException(text.c_str());
}

bool isDottedNumbers(const char* name) {
    int dots = 0;
    for (const char* p = name; *p; ++p) {
        if (*p == '.')
            ++dots;
        else if (*p < '0' || *p > '9')
            return false;
    }
    return dots == 3;
}

}  // namespace

uint32_t HostAddress(const char* host_name) {
    ADT_ASSERT(host_name);
    if (isDottedNumbers(host_name)) {
        // A malformed dotted address ("300.1.1.1", "1..2.3") is no host,
        // not the broadcast address the old conversion gave for it.
        in_addr a;
        if (::inet_aton(host_name, &a) == 0) throwHostNotFound(host_name);
        return a.s_addr;
    }
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (::getaddrinfo(host_name, nullptr, &hints, &result) != 0 || !result) throwHostNotFound(host_name);
    uint32_t address = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(result);
    return address;
}

void GetSocketAddress(const char* host_name, SocketAddress* addr) {
    ADT_ASSERT(host_name);
    ADT_ASSERT(addr);
    const char* colon = std::strchr(host_name, ':');
    if (!colon) {
        addr->address = HostAddress(host_name);
        addr->port = 0;
        return;
    }
    String<1024> host;
    int hostLength = std::min<int>(static_cast<int>(colon - host_name), String<1024>::size);
    std::memcpy(host.data(), host_name, static_cast<size_t>(hostLength));
    host.data()[hostLength] = 0;
    // Read like atoi; a number outside the port range would silently name
    // another port, so it is refused.
    long port = std::strtol(colon + 1, nullptr, 10);
    if (port < 0 || port > 65535) {
        StringBuffer text;
        text.Append("port(").Append(colon + 1).Append(')');
        ThrowSocketError(text.c_str(), kSocketErrorInvalidArgument);
    }
    addr->address = HostAddress(host.c_str());
    addr->port = static_cast<uint16_t>(port);
}

LongString HostAddressText(uint32_t address) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&address);
    StringBuffer text;
    text.Append(unsigned(b[0])).Append('.').Append(unsigned(b[1])).Append('.');
    text.Append(unsigned(b[2])).Append('.').Append(unsigned(b[3]));
    return text.ToString();
}

}  // namespace adt

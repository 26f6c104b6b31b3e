#include "syswin/agents_list_loader.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "adt/adt_conv.h"
#include "adt/adt_exception.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_socket.h"
#include "adt/adt_tagged.h"
#include "net/connection_setup.h"
#include "net/login.h"

namespace gui {

namespace {

constexpr uint8_t kAgentsTagHeader = 201;
constexpr uint8_t kAgentsTagVersion = 7;
constexpr uint8_t kAgentsTagQuery = 32;
constexpr uint8_t kAgentsTagPath = 61;
constexpr uint8_t kAgentsTagHost = 44;
constexpr uint8_t kAgentsTagEnd = 9;
constexpr uint8_t kAgentsTagName = 54;
constexpr int32_t kAgentsProtocolVersion = 10;
constexpr uint8_t kAgentsStreamHeader[6] = {'t', 'i', 'o', 0, 1, 0};
// An agent name is a short text; anything near this is a broken stream, and
// the reader must not be made to buffer it.
constexpr uint32_t kAgentsMaxItem = 1u << 20;

std::atomic<LoadAgentsListTask::Clock> agentsClock{nullptr};

uint32_t agentsNow() {
    LoadAgentsListTask::Clock clock = agentsClock.load(std::memory_order_relaxed);
    return clock ? clock() : adt::TickCount();
}

[[noreturn]] void throwAgentsSocketError(const char* call, int errnoValue) {
    adt::ThrowSocketError(call, adt::SocketErrorFromErrno(errnoValue));
}

// The POSIX socket of one agent list exchange, closed with the thread.
class AgentsSocket {
public:
    AgentsSocket() = default;
    ~AgentsSocket() { close(); }
    AgentsSocket(const AgentsSocket&) = delete;
    AgentsSocket& operator=(const AgentsSocket&) = delete;

    void open() {
        close();
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (_fd < 0) throwAgentsSocketError("socket", errno);
    }
    void close() {
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
    }
    int fd() const { return _fd; }

private:
    int _fd = -1;
};

}  // namespace

// The worker: connects, sends the request and reads the names, checking for
// a stop between waits of at most one poll.
class LoadAgentsListTask::LoadAgentsThread : public adt::Thread {
public:
    LoadAgentsThread(std::shared_ptr<Result> result, const adt::LongString& serverText, bool wholeList)
        : _result(std::move(result)), _serverText(serverText), _wholeList(wholeList) {}

    void Execute() override {
        try {
            body();
        } catch (...) {
            _result->ready(true);
            throw;
        }
    }

private:
    void body() {
        while (_step < 3) {
            switch (_step) {
                case 0:
                    connectAndSend();
                    _step = 1;
                    break;
                case 1:
                    if (!waitForInput()) break;
                    if (!readItem()) throw adt::IOException("Invalid tag stream format");
                    checkHeader();
                    _step = 2;
                    break;
                case 2:
                    readNames();
                    _step = 3;
                    break;
            }
            Idle();
        }
        // The names go in before the mark: the UI thread takes them as soon
        // as it sees the task ready.
        _result->agents(std::move(_names));
        _result->ready(true);
    }

    void connectAndSend() {
        net::ParsedAddress address = net::parseAddressText(adt::Utf8ToAnsiLongString(_serverText));
        Idle();
        if (!address.found) throw adt::HostNotFoundSocketException("Server address has no host name");
        _socket.open();
        adt::SocketAddress target;
        target.address = adt::HostAddress(address.host.c_str());
        target.port = net::connectionSettings().defaultServerPort;
        if (const char* colon = std::strchr(address.hostWithPort.c_str(), ':')) {
            long number = std::strtol(colon + 1, nullptr, 10);
            if (number > 0 && number <= 65535) target.port = static_cast<uint16_t>(number);
        }
        Idle();
        connectWithin(target, kConnectTimeoutMs);
        Idle();

        adt::MemoryTaggedWriter query;
        if (!_wholeList) query.PutRaw(kAgentsTagPath, address.path.c_str(), uint32_t(address.path.Length()));
        query.PutRaw(kAgentsTagHost, address.host.c_str(), uint32_t(address.host.Length()));
        adt::MemoryTaggedWriter request;
        request.PutRaw(kAgentsTagHeader, kAgentsStreamHeader, sizeof kAgentsStreamHeader);
        request.PutInt32(kAgentsTagVersion, kAgentsProtocolVersion);
        request.PutTagged(kAgentsTagQuery, query);
        request.PutTag(kAgentsTagEnd);
        request.Flush();
        sendAll(request.Data(), request.Size());
    }

    void connectWithin(const adt::SocketAddress& target, uint32_t timeout) {
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = target.address;
        sa.sin_port = htons(target.port);
        const uint32_t start = agentsNow();
        if (::connect(_socket.fd(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return;
        if (errno != EINPROGRESS && errno != EINTR) throwAgentsSocketError("connect", errno);
        for (;;) {
            pollfd p{_socket.fd(), POLLOUT, 0};
            int n = ::poll(&p, 1, kPollMs);
            if (n < 0 && errno != EINTR) throwAgentsSocketError("poll", errno);
            if (n > 0) {
                int error = 0;
                socklen_t size = sizeof error;
                if (::getsockopt(_socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
                if (error != 0) throwAgentsSocketError("connect", error);
                return;
            }
            Idle();
            if (agentsNow() - start >= timeout) adt::ThrowSocketError("connect", adt::kSocketErrorTimedOut);
        }
    }

    void sendAll(const uint8_t* data, uint32_t size) {
        while (size > 0) {
            ssize_t n = ::send(_socket.fd(), data, size, MSG_NOSIGNAL);
            if (n > 0) {
                data += n;
                size -= uint32_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) throwAgentsSocketError("send", errno);
            pollfd p{_socket.fd(), POLLOUT, 0};
            if (::poll(&p, 1, kPollMs) < 0 && errno != EINTR) throwAgentsSocketError("poll", errno);
            Idle();
        }
    }

    // Waits one poll for more bytes; false when none came (the caller runs
    // the stop check and asks again). The end of the stream counts as
    // input: the next read sees it.
    bool waitForInput() {
        if (_eof) return true;
        pollfd p{_socket.fd(), POLLIN, 0};
        int n = ::poll(&p, 1, kPollMs);
        if (n < 0) {
            if (errno == EINTR) return false;
            throwAgentsSocketError("poll", errno);
        }
        if (n == 0) return false;
        receiveAvailable();
        return true;
    }

    void receiveAvailable() {
        uint8_t block[4096];
        for (;;) {
            ssize_t n = ::recv(_socket.fd(), block, sizeof block, 0);
            if (n > 0) {
                _input.Append(block, uint32_t(n));
                if (size_t(n) < sizeof block) return;
                continue;
            }
            if (n == 0) {
                _eof = true;
                return;
            }
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            throwAgentsSocketError("recv", errno);
        }
    }

    // The whole next item into _item (head and data), taking it from the
    // received bytes; a partly arrived item is waited for one poll at a
    // time with the stop check between. False at a clean end of the stream.
    bool readItem() {
        for (;;) {
            uint32_t itemSize = 0;
            if (completeItemSize(itemSize)) {
                _item.SetSize(0);
                _item.Append(_input.Data() + _consumed, itemSize);
                _consumed += itemSize;
                compactInput();
                return true;
            }
            if (_eof) {
                if (_consumed == _input.Size()) return false;
                throw adt::IOException("Unexpected end of tag stream");
            }
            if (!waitForInput()) Idle();
        }
    }

    // True with the size of the first item when all of it has arrived.
    bool completeItemSize(uint32_t& itemSize) const {
        const uint8_t* p = _input.Data() + _consumed;
        uint32_t left = _input.Size() - _consumed;
        uint64_t head = 0;
        uint64_t length = 0;
        if (left < 2) return false;
        if (p[0] != adt::TAG_LONG) {
            if (p[1] > adt::kTaggedShortMax) throw adt::IOException("Invalid tag stream format");
            head = 2;
            length = p[1];
        } else {
            if (left < 6) return false;
            head = 6;
            length = uint32_t(p[2]) | uint32_t(p[3]) << 8 | uint32_t(p[4]) << 16 | uint32_t(p[5]) << 24;
            if (length > kAgentsMaxItem) throw adt::IOException("Tag size too long");
        }
        if (left < head + length) return false;
        itemSize = uint32_t(head + length);
        return true;
    }

    void compactInput() {
        if (_consumed < 65536 && _consumed * 2 < _input.Size()) return;
        uint32_t rest = _input.Size() - _consumed;
        std::memmove(_input.Data(), _input.Data() + _consumed, rest);
        _input.SetSize(rest);
        _consumed = 0;
    }

    void checkHeader() const {
        const uint8_t* p = _item.Data();
        bool isLong = p[0] == adt::TAG_LONG;
        uint8_t tag = isLong ? p[1] : p[0];
        uint32_t head = isLong ? 6 : 2;
        if (tag != kAgentsTagHeader || _item.Size() - head != sizeof kAgentsStreamHeader ||
            std::memcmp(p + head, kAgentsStreamHeader, sizeof kAgentsStreamHeader) != 0)
            throw adt::IOException("Invalid tag stream format");
    }

    void readNames() {
        while (readItem()) {
            adt::TaggedBufferReader reader(_item);
            uint8_t tag = reader.NextTag();
            if (tag == kAgentsTagEnd) return;
            if (tag == kAgentsTagName) {
                adt::LongString name;
                reader.GetString(name);
                _names.add(std::move(name));
            }
            Idle();
        }
    }

    std::shared_ptr<Result> _result;
    adt::LongString _serverText;
    bool _wholeList;
    int _step = 0;
    AgentsSocket _socket;
    adt::MemoryBuffer _input;
    uint32_t _consumed = 0;
    bool _eof = false;
    adt::MemoryBuffer _item;
    adt::Array<adt::LongString> _names;
};

LoadAgentsListTask::Result::Result() : _mutex("'anonymous namespace'::LoadAgentsListTask::Result::_mutex") {}

bool LoadAgentsListTask::Result::ready() const {
    adt::MutexLock lock(_mutex, "'anonymous namespace'::LoadAgentsListTask::Result::ready() const");
    return _ready;
}

void LoadAgentsListTask::Result::ready(bool value) {
    adt::MutexLock lock(_mutex, "'anonymous namespace'::LoadAgentsListTask::Result::ready(bool)");
    _ready = value;
}

void LoadAgentsListTask::Result::agents(adt::Array<adt::LongString>&& names) {
    adt::MutexLock lock(
        _mutex, "'anonymous namespace'::LoadAgentsListTask::Result::agents(adt::Array<adt::LongString>&&)");
    std::swap(_agents, names);
}

adt::Array<adt::LongString> LoadAgentsListTask::Result::agents() {
    adt::MutexLock lock(_mutex, "'anonymous namespace'::LoadAgentsListTask::Result::agents()");
    return std::move(_agents);
}

LoadAgentsListTask::LoadAgentsListTask(LoadAgentsListTaskHost* host, const adt::LongString& serverText,
                                       bool wholeList)
    : adt::GenericTask(nullptr), _host(host) {
    _thread = new LoadAgentsThread(_result, serverText, wholeList);
    _notifier.schedule(this);
    Start();
}

LoadAgentsListTask::~LoadAgentsListTask() {
    _host = nullptr;
    // Every wait of the worker is one poll, so it ends within one; only a
    // name lookup can hold it longer, and then it is reported and left
    // running with its own hold on the result.
    if (_thread && _thread->StopAndWait()) delete _thread;
    _thread = nullptr;
    _notifier.detach();
}

bool LoadAgentsListTask::asyncStep() {
    if (!_host) return true;
    if (!_result->ready()) return false;
    ADT_ASSERT_TEXT(_host, "loadAgentsListTaskHost()");
    adt::Array<adt::LongString> agents = _result->agents();
    // The host may destroy this task: nothing of it is touched afterwards
    // (its destructor detaches the notifier, which then ends quietly).
    _host->agentsLoaded(std::move(agents));
    return true;
}

void LoadAgentsListTask::setClockForTesting(Clock clock) {
    agentsClock.store(clock, std::memory_order_relaxed);
}

}  // namespace gui

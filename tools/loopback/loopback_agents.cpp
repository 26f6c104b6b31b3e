#include "loopback/loopback_agents.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"

namespace loopback {

namespace {

constexpr uint8_t kAgentListHeaderTag = 201;
constexpr uint8_t kAgentListVersionTag = 7;
constexpr uint8_t kAgentListQueryTag = 32;
constexpr uint8_t kAgentListPathTag = 61;
constexpr uint8_t kAgentListHostTag = 44;
constexpr uint8_t kAgentListEndTag = 9;
constexpr uint8_t kAgentListNameTag = 54;
constexpr uint8_t kAgentListHeader[6] = {'t', 'i', 'o', 0, 1, 0};
// The request is a few short items.
constexpr size_t kAgentListMaxRequest = 64 * 1024;

struct AgentListItem {
    uint8_t tag = 0;
    std::string data;
};

// Splits whole items off the front of bytes; false when the next one has
// not fully arrived.
bool takeAgentListItem(std::string& bytes, AgentListItem& item) {
    if (bytes.size() < 2) return false;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t head = 2;
    size_t length = p[1];
    uint8_t tag = p[0];
    if (p[0] == adt::TAG_LONG) {
        if (bytes.size() < 6) return false;
        head = 6;
        tag = p[1];
        length = size_t(p[2]) | size_t(p[3]) << 8 | size_t(p[4]) << 16 | size_t(p[5]) << 24;
    } else if (length > adt::kTaggedShortMax) {
        throw std::runtime_error("agent list request: bad item length");
    }
    if (length > kAgentListMaxRequest) throw std::runtime_error("agent list request: item too long");
    if (bytes.size() < head + length) return false;
    item.tag = tag;
    item.data = bytes.substr(head, length);
    bytes.erase(0, head + length);
    return true;
}

void sendAgentListBytes(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= size_t(n);
    }
}

}  // namespace

void AgentListServer::start() {
    if (::pipe2(_wake, O_CLOEXEC) != 0) throw std::runtime_error("agent list server: pipe");
    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_listener < 0) throw std::runtime_error("agent list server: socket");
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof sa;
    if (::bind(_listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(_listener, 16) != 0 ||
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&sa), &size) != 0)
        throw std::runtime_error("agent list server: cannot listen");
    _port = ntohs(sa.sin_port);
    _acceptThread = std::thread([this] { acceptLoop(); });
}

void AgentListServer::stop() {
    {
        std::lock_guard<std::mutex> g(_lock);
        if (_stopping || _listener < 0) return;
        _stopping = true;
    }
    char byte = 1;
    (void)!::write(_wake[1], &byte, 1);
    if (_acceptThread.joinable()) _acceptThread.join();
    for (auto& t : _connections) t.join();
    _connections.clear();
    ::close(_listener);
    ::close(_wake[0]);
    ::close(_wake[1]);
    _listener = -1;
}

void AgentListServer::setNames(std::vector<std::string> utf8Names) {
    std::lock_guard<std::mutex> g(_lock);
    _names = std::move(utf8Names);
}

void AgentListServer::setBehaviour(AgentListBehaviour behaviour) {
    std::lock_guard<std::mutex> g(_lock);
    _behaviour = behaviour;
}

bool AgentListServer::waitForRequests(size_t count, uint32_t timeoutMs) {
    std::unique_lock<std::mutex> g(_lock);
    return _changed.wait_for(g, std::chrono::milliseconds(timeoutMs),
                             [&] { return _requests.size() >= count; });
}

std::vector<AgentListRequest> AgentListServer::requests() const {
    std::lock_guard<std::mutex> g(_lock);
    return _requests;
}

void AgentListServer::acceptLoop() {
    for (;;) {
        pollfd p[2] = {{_listener, POLLIN, 0}, {_wake[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 && errno != EINTR) return;
        if (p[1].revents) return;
        if (!(p[0].revents & POLLIN)) continue;
        int fd = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        _connections.emplace_back([this, fd] { serve(fd); });
    }
}

void AgentListServer::serve(int fd) {
    AgentListBehaviour behaviour;
    std::vector<std::string> names;
    {
        std::lock_guard<std::mutex> g(_lock);
        behaviour = _behaviour;
        names = _names;
    }
    if (behaviour == AgentListBehaviour::Reset) {
        linger l{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::close(fd);
        std::lock_guard<std::mutex> g(_lock);
        _requests.emplace_back();
        _changed.notify_all();
        return;
    }
    AgentListRequest request;
    bool whole = false;
    try {
        whole = readRequest(fd, request);
    } catch (const std::exception&) {
    }
    {
        std::lock_guard<std::mutex> g(_lock);
        _requests.push_back(request);
        _changed.notify_all();
    }
    if (whole) answer(fd, behaviour, names);
    // Keeps the connection until the client closes it or the server stops,
    // so that the client alone decides when the exchange is over.
    for (;;) {
        pollfd p[2] = {{fd, POLLIN, 0}, {_wake[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 && errno != EINTR) break;
        if (p[1].revents) break;
        char sink[256];
        if (p[0].revents && ::recv(fd, sink, sizeof sink, 0) <= 0) break;
    }
    ::close(fd);
}

bool AgentListServer::readRequest(int fd, AgentListRequest& request) {
    std::string bytes;
    int index = 0;
    for (;;) {
        AgentListItem item;
        while (takeAgentListItem(bytes, item)) {
            if (index == 0) {
                request.headerValid =
                    item.tag == kAgentListHeaderTag &&
                    item.data == std::string(reinterpret_cast<const char*>(kAgentListHeader), 6);
                if (!request.headerValid) return false;
            } else if (item.tag == kAgentListVersionTag && item.data.size() == 4) {
                std::memcpy(&request.version, item.data.data(), 4);
            } else if (item.tag == kAgentListQueryTag) {
                std::string nested = item.data;
                AgentListItem inner;
                while (takeAgentListItem(nested, inner)) {
                    if (inner.tag == kAgentListPathTag) {
                        request.hasPath = true;
                        request.path = inner.data;
                    } else if (inner.tag == kAgentListHostTag) {
                        request.host = inner.data;
                    }
                }
            } else if (item.tag == kAgentListEndTag) {
                request.ended = true;
                return true;
            }
            ++index;
        }
        if (bytes.size() > kAgentListMaxRequest) return false;
        pollfd p[2] = {{fd, POLLIN, 0}, {_wake[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 && errno != EINTR) return false;
        if (p[1].revents) return false;
        char block[1024];
        ssize_t n = ::recv(fd, block, sizeof block, 0);
        if (n <= 0) return false;
        bytes.append(block, size_t(n));
    }
}

void AgentListServer::answer(int fd, AgentListBehaviour behaviour, const std::vector<std::string>& names) {
    if (behaviour == AgentListBehaviour::Silent) return;
    adt::MemoryBuffer out;
    {
        adt::TaggedBufferWriter writer(out);
        if (behaviour == AgentListBehaviour::BadHeader) {
            const uint8_t header[6] = {'t', 'i', 'o', 0, 2, 0};
            writer.PutRaw(kAgentListHeaderTag, header, sizeof header);
        } else {
            writer.PutRaw(kAgentListHeaderTag, kAgentListHeader, sizeof kAgentListHeader);
        }
        if (behaviour == AgentListBehaviour::PartialItem) {
            const uint8_t half[3] = {kAgentListNameTag, 10, 'a'};
            writer.Flush();
            out.Append(half, sizeof half);
        } else {
            for (const std::string& name : names) {
                writer.PutString(kAgentListNameTag, adt::LongString(name.c_str(), int(name.size())));
                // Items the client does not know are skipped.
                writer.PutInt32(3, 1);
            }
            writer.PutTag(kAgentListEndTag);
            writer.PutString(kAgentListNameTag, "after-end");
            writer.Flush();
        }
    }
    sendAgentListBytes(fd, out.Data(), out.Size());
}

}  // namespace loopback

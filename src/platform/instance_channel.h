// Messages between running copies of the program, in place of window
// messages sent to every window of one class: each instance listens on a
// Unix socket of its own in a private folder of the user, named by the
// class and its process id; a sender walks the sockets of the class in
// turn. Both ends talk only to peers of their own user.
//
// On the wire (ours, not a contract with anything else): the sender writes
// the message kind (u32 little-endian), the size (u32 little-endian) and the
// bytes; the receiver answers with one byte. Every exchange with one peer
// has a time limit; a peer that does not keep it is dropped.
//
// The listening end is polled by its owner (the UI thread, once a frame);
// nothing here starts a thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// The receiver's answer.
enum InstanceReply : uint8_t {
    // Not for this instance: try the next one.
    InstanceReplyNotMine = 0,
    // Taken; other instances may take it too.
    InstanceReplyTaken = 1,
    // Taken; the sender stops here.
    InstanceReplyTakenStop = 2,
    // Taken, and the receiver brought its window to the front; the sender
    // stops here.
    InstanceReplyRaised = 3,
};

// The longest message a receiver reads; a longer one is refused.
constexpr uint32_t kInstanceMessageLimit = 1 << 20;
// Time allowed to one peer for one exchange.
constexpr int kInstancePeerTimeoutMs = 2000;

// The folder that holds the sockets: $XDG_RUNTIME_DIR/orvo when that is a
// folder of the user's, else orvo-<uid> in the temporary folder; created
// with mode 0700 and refused when another user owns it or others may enter
// it. Empty with an error text on failure.
std::string instanceChannelFolder(std::string* error = nullptr);

// The socket name of a class: letters, digits, '.', '_' and '-' kept,
// anything else '_'.
std::string instanceClassName(const std::string& className);

// The listening end of one instance.
class InstanceChannel {
public:
    // Answers one message of a peer.
    using Handler = std::function<uint8_t(uint32_t kind, const std::string& bytes)>;

    InstanceChannel() = default;
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;
    ~InstanceChannel() { close(); }

    // Listens as <class>.<pid>; a stale socket of that name is replaced.
    // False with the reason in error().
    bool listen(const std::string& className);
    void close();
    bool listening() const { return _fd >= 0; }
    const std::string& path() const { return _path; }
    const std::string& error() const { return _error; }

    // Serves every peer that is waiting now: reads its message (within
    // timeoutMs), asks the handler and writes its answer. Peers of another
    // user and malformed messages get no answer. Returns the number of
    // messages handled.
    int serve(const Handler& handler, int timeoutMs = kInstancePeerTimeoutMs);

private:
    int _fd = -1;
    std::string _path;
    std::string _error;
};

// Sends a message to every other instance of the class, one after another:
// an answer of 0 goes on to the next, 1 remembers it as taken and goes on,
// 2 or 3 stop. A socket that nobody listens on any more is removed. True
// when some instance took it; log, when given, receives one line per
// instance that could not be reached.
bool sendToInstances(const std::string& className, uint32_t kind, const void* data, size_t size,
                     int timeoutMs = kInstancePeerTimeoutMs, std::string* log = nullptr);

}  // namespace platform

// The single-instance hand-over between starts of the client: a Unix socket
// named by the instance name, in a folder of the user's own. A later start
// offers one message to the instance that holds the name and reads a
// one-byte answer; the holder's main loop polls the socket and answers each
// message with the byte its handler gives.
//
// The channel carries bytes only: what a message means belongs to its
// callers (activation links now, the toolkit's window records later), so
// one socket serves them all. Messages keep their bounds (SOCK_SEQPACKET),
// one per connection. Both ends read the other's user id from the kernel
// (SO_PEERCRED) and refuse another user, whatever the folder's rights
// allow.
#pragma once

#include <cstdint>
#include <functional>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace platform {

// Larger messages are refused by both ends.
constexpr uint32_t kInstanceMessageLimit = 65536;
// What one offer may take from connecting to the answer, and how long the
// holder waits for the message of a connection it accepted.
constexpr int kInstanceTimeoutMs = 2000;

// $XDG_RUNTIME_DIR/orvo, made when missing (mode 0700). Empty when the
// variable names no absolute folder, or when the folder is not a private
// folder of this user (logged); the caller then chooses another.
adt::LongString instanceSocketFolder();

// A name that can stand for a socket in a folder: not empty, no "/", not
// "." or "..", and short enough for a socket address with the folder.
bool isUsableInstanceName(const char* folder, const char* name);

enum class InstanceOffer : int32_t {
    Answered = 0,    // the holder answered; the byte is in answer
    NoInstance = 1,  // nobody holds the name (no socket, or a dead one)
    OtherUser = 2,   // the holder is another user: nothing was sent
    Failed = 3,      // no answer within the time, or the link broke (logged)
};

// Offers the message to the holder of the name and waits for its answer,
// at most timeoutMs in all.
InstanceOffer offerToInstance(const char* folder, const char* name, const void* data, uint32_t size,
                              uint8_t& answer, int timeoutMs = kInstanceTimeoutMs);

// The holder's end.
class InstanceChannel {
public:
    enum class Bind : int32_t {
        Bound = 0,   // this channel holds the name now
        Taken = 1,   // a live holder has it
        Failed = 2,  // the socket cannot be made there (logged)
    };
    // The answer for one message.
    using Handler = std::function<uint8_t(const uint8_t* data, uint32_t size)>;

    InstanceChannel() = default;
    ~InstanceChannel() { close(); }
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // Takes the name. A socket left behind by a holder that died is
    // replaced; of two starts that take one name at once, one gets it and
    // the other learns Taken (a lock file beside the socket orders them).
    Bind bind(const char* folder, const char* name);
    bool isBound() const { return _listen >= 0; }
    // Readable when a connection waits: for callers that sleep on it.
    int fd() const { return _listen; }

    // Never blocks: accepts the waiting connections, answers every message
    // that has arrived, drops connections of another user, connections that
    // sent nothing within kInstanceTimeoutMs and oversized messages.
    // Returns the number of messages answered.
    int poll(const Handler& handler);
    // The same with the caller's millisecond clock (tests).
    int poll(const Handler& handler, uint64_t nowMs);
    // Connections accepted and waiting for their message.
    int pendingCount() const { return static_cast<int>(_pending.count()); }
    // Sleeps until a connection or a message waits, at most timeoutMs; true
    // when one does. For loops that have nothing else to wait on.
    bool waitForActivity(int timeoutMs) const;

    // Gives the name up: the socket file goes when it is still ours.
    void close();

private:
    struct Pending {
        int fd = -1;
        uint64_t deadline = 0;
    };
    void acceptWaiting(uint64_t nowMs);

    int _listen = -1;
    adt::LongString _path;
    // The socket file as bound, to tell it from a later holder's.
    uint64_t _device = 0;
    uint64_t _inode = 0;
    adt::Array<Pending> _pending;
};

}  // namespace platform

// Blocking IPv4 TCP sockets. Every wait is cut into slices of at most
// 500 ms with the calling worker's Idle between them, so a thread blocked
// in network input or output stops soon after it is asked to. Failures
// throw SocketException carrying the WinSock-numbered error code, which
// the rest of the program and its texts are written against.
#pragma once

#include <cstdint>

#include "adt/adt_exception.h"
#include "adt/adt_stream.h"
#include "adt/adt_strings.h"

namespace adt {

struct SocketAddress {
    uint32_t address = 0;  // network byte order
    uint16_t port = 0;     // host byte order
};

enum WaitType : int {
    WaitRead = 0,
    WaitWrite = 1,
};

class SocketException : public IOException {
public:
    SocketException(const char* text, int errorCode) : IOException(text), _errorCode(errorCode) {}
    int errorCode() const { return _errorCode; }

private:
    int _errorCode;
};

class HostNotFoundSocketException : public SocketException {
public:
    explicit HostNotFoundSocketException(const char* text) : SocketException(text, 0) {}
};

// WinSock error codes used by the program.
enum SocketError : int {
    kSocketErrorInterrupted = 10004,
    kSocketErrorInvalidArgument = 10022,
    kSocketErrorWouldBlock = 10035,
    kSocketErrorNotConnected = 10057,
    kSocketErrorTimedOut = 10060,
    kSocketErrorRefused = 10061,
};

// The table text of a WinSock error code; null when the code has none.
const char* SocketErrorText(int code);
// The WinSock code of an errno value; values without one stay as they are.
int SocketErrorFromErrno(int errnoValue);
// Throws SocketException: the call text (when not empty), a blank and the
// code's text.
[[noreturn]] void ThrowSocketError(const char* callText, int code);

class Socket {
public:
    using Handle = int;
    static constexpr Handle kInvalidHandle = -1;
    // A receive time-out that never runs out.
    static constexpr uint32_t kNoTimeout = 0xFFFFFFFF;
    static constexpr uint32_t kMaxSendPiece = 32768;
    static constexpr int kMaxGatherPieces = 16;

    enum HowShutdown : int {
        ShutdownReceive = 0,
        ShutdownSend = 1,
        ShutdownBoth = 2,
    };

    Socket() = default;
    ~Socket() { Close(); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    void Open();
    void Close();
    bool IsOpen() const { return _handle != kInvalidHandle; }
    Handle GetHandle() const { return _handle; }
    // Takes over a handle made elsewhere; an open one is closed first.
    void Attach(Handle handle);

    uint32_t GetTimeout() const { return _timeout; }
    void SetTimeout(uint32_t milliseconds) { _timeout = milliseconds; }

    void Bind(uint16_t port);
    void Bind(const SocketAddress& address);
    // Tries again after each timed-out attempt until timeout ms have passed.
    void Connect(const SocketAddress& address, uint32_t timeout);
    bool WaitForConnect(uint32_t timeout = 10000);
    bool WaitForRead(uint32_t timeout);

    void Send(const void* data, uint32_t size);
    void SendVector(const IOVector* vector, int count);
    // Up to size bytes; 0 when the peer closed or nothing came in time.
    uint32_t Recv(void* buffer, uint32_t size);
    void Shutdown(HowShutdown how = ShutdownSend);

    void GetLocalEndPoint(SocketAddress* address);
    void GetRemoteEndPoint(SocketAddress* address);

    // Test seam: sees every send and gather send before it is made (the
    // pieces of one call; a send is one piece).
    using SendObserver = void (*)(void* context, bool gather, const IOVector* pieces, int count);
    static void SetSendObserver(SendObserver observer, void* context);

protected:
    Handle _handle = kInvalidHandle;
    uint32_t _timeout = kNoTimeout;

private:
    // The receive time-out set on the handle, 0 while none is.
    uint32_t _receiveSlice = 0;
    // Sets the receive time-out (1..500 ms); false when the system refused.
    bool setReceiveSlice(uint32_t slice);
    // moreAfter/more: bytes of the same call follow, so the system need not
    // push what it has.
    void sendAll(const void* data, uint32_t size, bool moreAfter);
    void sendPiece(const uint8_t* data, uint32_t size, bool more);
    void gatherSend(const IOVector* pieces, int count, bool more);
};

class ServerSocket : public Socket {
public:
    void Listen();
    // True when a connection came within the time and became the client's
    // handle; otherwise the client is left as it was.
    bool Accept(Socket& client, SocketAddress* address, uint32_t timeout);
};

class SocketStream : public Socket, public InputStream, public OutputStream {
public:
    uint32_t Read(void* buffer, uint32_t size) override { return Recv(buffer, size); }
    uint32_t Available() override;
    void Write(const void* data, uint32_t size) override;
    void WriteVector(const IOVector* vector, int vector_len) override { SendVector(vector, vector_len); }
    void Flush() override {}
};

// True when the handle became ready in time.
bool WaitSocket(Socket::Handle handle, WaitType type, uint32_t timeout);

// Dotted decimal text is converted directly, other names are resolved.
uint32_t HostAddress(const char* host_name);
// "host" or "host:port"; the port is 0 when absent.
void GetSocketAddress(const char* host_name, SocketAddress* addr);
LongString HostAddressText(uint32_t address);

}  // namespace adt

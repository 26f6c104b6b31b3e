// The socket stream of the server connection and its optional TLS session.
//
// The server's certificate is always verified, against the trusted
// certificates of the folder "cert" beside the executable or in the user's
// configuration folder (hashed names, as `openssl rehash` makes them), else
// against the system's default store; the host name is always checked.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_socket.h"
#include "adt/adt_strings.h"

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;
typedef struct bio_st BIO;

namespace net {

// One OpenSSL client context, held by reference count: copies share it,
// and the last holder frees it.
class TLSContext {
public:
    TLSContext() = default;
    // Takes over the caller's reference.
    explicit TLSContext(SSL_CTX* context) : _context(context) {}
    TLSContext(TLSContext&& other) noexcept : _context(other.release()) {}
    TLSContext& operator=(TLSContext&& other) noexcept;
    TLSContext(const TLSContext& other);
    TLSContext& operator=(const TLSContext& other);
    ~TLSContext();

    SSL_CTX* get() const { return _context; }
    SSL_CTX* release();

private:
    SSL_CTX* _context = nullptr;
};

// The folders of trusted certificates, in the order they are looked for:
// "cert" beside the executable, "cert" in the user's configuration folder
// ($XDG_CONFIG_HOME/orvo-re/cert).
adt::LongString programCertificateFolder();
adt::LongString userCertificateFolder();

// A new client context that verifies the peer. A context that cannot be
// made is kept empty; connecting with it then fails.
TLSContext createTLSContext();
// The client context of the current trust configuration: made once and
// shared by every connection while the trusted folders (and the system's
// store) stay as they are; a change to any of them makes a new one. Peer
// verification and the host-name check are per connection and never
// skipped: sessions are not resumed.
TLSContext clientTLSContext();

class TLSConnection {
public:
    explicit TLSConnection(TLSContext context) : context(static_cast<TLSContext&&>(context)) {}
    ~TLSConnection() { close(); }
    TLSConnection(const TLSConnection&) = delete;
    TLSConnection& operator=(const TLSConnection&) = delete;

    // The handshake over the connected socket, checking the certificate
    // against hostName. It waits at most the socket's receive time-out.
    // Failures throw adt::Exception with the system's texts.
    void connect(adt::Socket& socket, const char* hostName);
    void close();
    bool isConnected() const { return bio != nullptr; }

    TLSContext context;
    SSL* ssl = nullptr;
    // Set once the handshake succeeded.
    BIO* bio = nullptr;
};

class ClientSocketStream : public adt::SocketStream {
public:
    ClientSocketStream() = default;
    ~ClientSocketStream() override;

    // A new socket in place of the old one, without TLS; with nagleOff the
    // small-packet delay is switched off.
    void createSocket(bool nagleOff);
    // Connects within 10 s; with startTls the TLS handshake follows at once.
    // After a failure the stream holds no TLS session.
    void connect(const adt::SocketAddress& address, bool startTls, const char* hostName);
    // The handshake on the connected socket (after a proxy opened the way).
    void startTls(const char* hostName);
    void freeTls();
    bool hasTls() const { return bool(tls); }

    // True when input is ready: decrypted bytes held by the TLS session, or
    // bytes that arrive within timeout ms.
    bool waitForRead(uint32_t timeout);

    uint32_t Read(void* buffer, uint32_t size) override;
    uint32_t Available() override;
    void Write(const void* data, uint32_t size) override;
    void WriteVector(const adt::IOVector* vector, int vector_len) override;

    // Writes made while held are kept and leave together in one send (one
    // TLS record) at sendHeld: a message written in pieces then never waits
    // between them for the peer's acknowledgement. The bytes and their
    // order are those of the writes.
    void holdWrites() { _holding = true; }
    void sendHeld();
    // Forgets the held bytes (the message was not completed).
    void dropHeld();

    adt::UniquePtr<TLSConnection> tls;

private:
    void applyReceiveTimeout();
    void writeNow(const void* data, uint32_t size);
    uint32_t _appliedTimeout = 0;
    bool _holding = false;
    adt::MemoryBuffer _held;
};

// Holds a stream's writes for one message: they leave in one send at
// send(), or are dropped when the scope ends before (an exception).
class HeldWrites {
public:
    explicit HeldWrites(ClientSocketStream& stream) : _stream(&stream) { stream.holdWrites(); }
    ~HeldWrites() {
        if (_stream) _stream->dropHeld();
    }
    HeldWrites(const HeldWrites&) = delete;
    HeldWrites& operator=(const HeldWrites&) = delete;
    void send() {
        ClientSocketStream* stream = _stream;
        _stream = nullptr;
        stream->sendHeld();
    }

private:
    ClientSocketStream* _stream;
};

}  // namespace net

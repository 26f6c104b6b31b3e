// The first steps of a connection attempt: from a requested connect to an
// accepted agent prelude. ConnectionSetup is the part of the server
// connection that these steps use; the connection builds its login, its
// sending and receiving sides and its life cycle on top of it.
//
// One call of connectToServer performs one step (or waits briefly and
// returns), so connecting never holds the user interface for longer than
// one bounded socket call: preparing the attempt, the optional port probe,
// resolving, connecting, the optional HTTP proxy tunnel (before TLS, so
// that TLS runs end to end with the server), TLS, the client prelude and
// the agent prelude with its version check.
#pragma once

#include <cstdint>
#include <exception>

#include "adt/adt_ptr.h"
#include "adt/adt_socket.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "net/login.h"
#include "net/main_loop_iteration.h"
#include "net/proxy.h"
#include "net/tls.h"

class AuthenticationClient;

namespace net {

enum ConnectionState : int32_t {
    CS_DISCONNECTED = 0,
    CS_STARTING = 1,
    CS_CONNECTING = 2,
    CS_HANDSHAKE = 4,
    CS_CONNECTED = 5,
    CS_ERROR = 6,
    CS_PROXY = 8,
    CS_RECONNECT = 9,
};

// Error codes of the connection.
constexpr int32_t kErrorConnect = 0;
constexpr int32_t kErrorException = 1;
constexpr int32_t kErrorProtocolVersion = 8193;
constexpr int32_t kErrorLoginFailed = 8224;
constexpr int32_t kErrorAttemptLimit = 8256;
constexpr int32_t kErrorServerNotFound = 11001;

// Connects made within one attempt before it is given up.
constexpr int32_t kMaxConnectsPerAttempt = 5;
// The socket's receive time-out while an attempt is under way.
constexpr uint32_t kSetupReceiveTimeout = 90000;
constexpr uint16_t kDefaultProxyPort = 3128;

// Program-wide settings the connection reads; the application shell sets
// them from its options.
struct ConnectionSettings {
    uint16_t defaultServerPort = 5001;
    // The web port to ask for the client port (0: no probe).
    uint16_t httpLinkPort = 0;
    // The value of the start-up option "http-port=".
    uint16_t httpPortOption = 0;
    adt::LongString wsPath;
    bool nagleOff = false;
    bool tlsRequired = false;
    bool sendTimeZone = true;
    adt::LongString loginToken;
    // The host the user named; the server certificate must be issued to it.
    adt::LongString serverHostName;
    adt::LongString authorizationKeyName;
    // Where the authorization key files of a key-file login are kept.
    adt::LongString keysFolder;
    double effectiveUserId = 0;
    // major, minor, build, revision.
    uint32_t clientVersion[4] = {};
    adt::LongString buildKind = "r";
};
ConnectionSettings& connectionSettings();

// Program-wide values kept with the connection.
extern bool onlineFlag;
extern uint32_t stateChangeCount;
extern adt::SocketAddress serverEndpoint;
extern adt::LongString clientAddressText;
extern uint64_t bytesSent;
extern uint64_t bytesReceived;
extern double sessionId;
struct ServerVersion {
    uint32_t numbers[4] = {};
    adt::LongString text;
};
extern ServerVersion serverVersion;
extern bool serverTimeZoneKnown;
extern adt::LongString serverTimeZoneText;
extern adt::LongString clientTimeZoneText;

// "+03:00" for 10800 seconds east of UTC.
adt::LongString formatUtcOffset(int32_t seconds);

// The tagged reader and writer of the server stream; they count the bytes
// they move in bytesReceived and bytesSent.
class LoggableStreamTaggedReader : public adt::StreamTaggedReader {
public:
    using adt::StreamTaggedReader::StreamTaggedReader;
    uint32_t Read(void* buffer, uint32_t size) override;
    void NextInput() override;
    // Forgets buffered bytes and a pending item.
    void reset() { ResetState(); }
    // Whether an item that NextTag has not returned yet has begun in the
    // buffer. The unread data of the item just returned does not count: a
    // step that took it for more input would wait on the socket for an item
    // the server may never send (after an empty PONG, say).
    bool hasBufferedBytes() const {
        return _tag_back || (tag_ready ? next_input_size > _size : next_input_size > 0);
    }
    bool hasStream() const { return stream != nullptr; }
    // Moves the bytes read ahead (between items) to another reader of the
    // same stream, so that a hand-over loses nothing the server sent.
    void handOverTo(LoggableStreamTaggedReader& other);

private:
    adt::MemoryBuffer _carried;
};

class LoggableStreamTaggedWriter : public adt::StreamTaggedWriter {
public:
    using adt::StreamTaggedWriter::StreamTaggedWriter;
    void Write(const void* data, uint32_t size) override;
    void WriteVector(const adt::IOVector* vector, int vector_len) override;
    // Drops what is buffered without writing it.
    void discardBuffered() { DiscardBuffered(); }
};

// The state of one connection attempt.
struct ConnectionStepVars {
    explicit ConnectionStepVars(ClientSocketStream& stream);
    ~ConnectionStepVars();

    int32_t step = 0;
    // How often step 2 was entered during this attempt.
    int32_t attempts = 0;
    adt::SocketAddress address;
    uint32_t startedAt = 0;
    uint32_t connectTime = 0;
    uint32_t lastStepAt = 0;
    LoggableStreamTaggedReader reader;
    LoggableStreamTaggedWriter writer;
    // The endpoint description, later the login failure context.
    adt::LongString text;
    // The log line prepared for a domain login.
    adt::LongString adText;
    adt::UniquePtr<AuthenticationClient> authClient;
};

class ConnectionSetup : public MainLoopIteration {
public:
    ConnectionSetup();
    ~ConnectionSetup() override;

    // One step of the attempt under way, or the start of a new one.
    void connectToServer();
    // The set-up part of the connection's step: an attempt that ended
    // (error, connected, disconnected) is cleaned up; a requested reconnect
    // starts a new attempt; otherwise the next step of the attempt runs.
    // An exception is logged with "Network Error: " and its call stack and,
    // while an attempt is under way, becomes the connection error (code 0).
    void setupStep();
    bool attemptUnderWay() const { return bool(stepVars); }
    // Logs a failure of a step: "Network Error: " and its text, one line,
    // and for an adt::Exception its call stack only when the failure differs
    // from the one logged before (a server that stays down fails every
    // reconnect alike). A login forgets the failure. Gives the text with the
    // stack, as the connection error takes it.
    adt::LongString logStepFailure(const std::exception& e);

    void parseAddress();
    // The ways of logging in this login may take (after parseAddress).
    LoginMethods loginMethods() const;
    void resolveAddress(adt::SocketAddress& address);
    adt::LongString describeEndpoint(const adt::SocketAddress& address) const;
    bool proxyConnect();
    void logConnectTime(const char* event, uint32_t milliseconds);

    virtual void setState(int32_t state);
    // details may be null (none).
    virtual void setError(const adt::LongString& text, const adt::LongString* details, int32_t code);
    void reportException(const std::exception& e);
    void getLastError(adt::LongString& text, adt::LongString& details, int32_t& code) const;
    virtual bool isKilledByServer() const;
    virtual void shutdownSocket();

    // The connection as given and as worked on in the current attempt.
    adt::LongString addressText;
    adt::LongString databaseName;
    adt::LongString workingAddress;
    adt::LongString workingDatabase;
    adt::LongString hostName;
    uint16_t port = 0;
    adt::LongString userName;
    adt::LongString keyName;
    // A key was named: after a slash in the user name, or by the setting.
    bool keyNamed = false;
    adt::LongString password;
    adt::LongString proxyAddress;
    adt::LongString proxyUser;
    adt::LongString proxyPassword;
    ProxyAuthState proxyAuth;
    // Login-parameter flag bits (items 25, 26, 42 and 31 of the prelude).
    uint32_t loginFlags = 0;
    // From the last successful login.
    uint32_t connectionNumber = 0;

    bool killedByServer = false;
    bool stopped = false;
    int32_t failedLogins = 0;
    int32_t successfulLogins = 0;

    adt::LongString errorText;
    adt::LongString errorDetails;
    int32_t errorCode = 0;
    uint32_t lastActivity = 0;
    int32_t connectAttempts = 0;
    int32_t connectionState = CS_DISCONNECTED;

    ClientSocketStream stream;
    adt::AutoPtr<ConnectionStepVars> stepVars;

protected:
    // Step 6, the login conversation; called once per step after the agent
    // prelude was accepted.
    virtual void loginStep() {}
    // True while the receiving side is inside its step: an attempt then
    // waits for a later call.
    virtual bool receivingBusy() { return false; }
    // The session values outside the set-up, cleared when an attempt starts.
    virtual void clearSessionState() {}
    // The server's update offer, cleared before each client prelude.
    virtual void clearUpdateOffer() {}

private:
    void startAttempt();
    void stepProbe();
    void stepConnect();
    void stepConnected();
    void stepClientPrelude();
    void stepAgentPrelude();
    [[noreturn]] void connectFailed(const adt::SocketException& e);
    void failQueuedRequests(const adt::LongString& text);
    void restartSocket();
    const char* tlsHostName() const;

    // The text of the last failure logged with its call stack.
    adt::LongString _lastFailureLogged;
};

}  // namespace net

// A small server that speaks the server stream on loopback, for tests and
// manual runs: it takes plain and TLS connections on its stream port,
// answers the port probe ("/agent_info") on its web port, reads and checks
// the client prelude, answers with its own prelude and then hands every item
// to handlers registered by item tag or request code. It records everything
// it received, and faults can be switched on to see how the client copes.
//
// It is a test peer: it never runs anything it receives, and it answers
// malformed input with an error item or a closed connection.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adt/adt_tagged.h"
#include "loopback/loopback_prelude.h"

namespace loopback {

class Channel;

// Failures the server can act out.
struct Faults {
    // Stream port: close, or reset, every connection as soon as it came.
    bool closeOnAccept = false;
    bool resetOnAccept = false;
    // Stream port: after reading the client prelude, reset the connection
    // instead of answering, or answer only after a pause.
    bool resetBeforeAgentPrelude = false;
    uint32_t agentPreludeDelayMs = 0;
    // Stream port: answer with a broken stream header.
    bool badAgentHeader = false;
    // Web port: take the connection and never answer.
    bool silentWeb = false;
};

struct ServerConfig {
    // Listening address: loopback unless asked otherwise.
    std::string bindAddress = "127.0.0.1";
    // 0 picks a free port.
    uint16_t port = 0;
    bool webPortEnabled = true;
    uint16_t webPort = 0;
    // PEM files of the server's certificate (with its chain) and key; TLS
    // is accepted when both are set. A connection is TLS when its first byte
    // opens a TLS handshake.
    std::string certificateFile;
    std::string keyFile;
    // Plain connections are refused (closed) when TLS is required.
    bool tlsRequired = false;
    // The version in the agent prelude.
    uint32_t agentVersion = kProtocolVersion;
    // A client announcing another version is dropped after the preludes.
    uint32_t acceptedClientVersion = kProtocolVersion;
    // The body of "/agent_info"; empty gives "orvo-loopback#" and the
    // stream port.
    std::string agentInfoBody;
    // The web answer in chunked transfer coding instead of with a length.
    bool webChunked = false;
    // How long a connection may stay silent while the server waits for the
    // rest of a handshake or of an item.
    uint32_t readTimeoutMs = 10000;
    // How long a client past its preludes may send nothing before it counts
    // as gone. A quiet client pings after 10 minutes of silence, so a live
    // session is never dropped for being idle.
    uint32_t idleTimeoutMs = 15 * 60 * 1000;
    Faults faults;
};

// Everything one connection brought.
struct SessionRecord {
    int id = 0;
    bool web = false;
    bool tls = false;
    // The name the client asked for in its TLS hello (SNI).
    std::string serverName;
    // Every byte received, after TLS decryption.
    std::vector<uint8_t> received;
    // Stream port: the items read, the prelude's included, in order.
    std::vector<ReceivedItem> items;
    bool preludeRead = false;
    ClientPreludeRecord prelude;
    bool agentPreludeSent = false;
    // Web port: the request line.
    std::string httpRequestLine;
    // Why the server gave up on the input; empty when it did not.
    std::string error;
    bool finished = false;
};

// A request as the server reads it: item 1 (or 123 with its attachment)
// and its content item.
struct RequestItem {
    uint32_t id = 0;
    uint32_t rq = 0;
    double nodeId = 0;
    int32_t auxId = 0;
    std::vector<uint8_t> content;
    bool compressed = false;  // the content came as item 86 (it is inflated)
    std::vector<uint8_t> attachment;
};

class LoopbackServer;

// One connection on the stream port, handed to the handlers. Handlers write
// with writer() and flush it.
class Session {
public:
    Session(LoopbackServer& server, Channel& channel, int id);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    int id() const { return _id; }
    LoopbackServer& server() { return _server; }
    adt::TaggedReader& reader() { return *_reader; }
    adt::TaggedWriter& writer() { return *_writer; }
    const ClientPreludeRecord& prelude() const { return _prelude; }

    // Ends the conversation after the current handler.
    void close() { _closing = true; }
    // Waits up to the idle limit for the client's next item; false when
    // nothing came.
    bool waitForItem();
    // Resets the connection at once.
    void reset();

    // An error result for the request: item 5 with the header and the
    // message as item 3.
    void sendError(const RequestItem& request, const std::string& message);
    // A final result with the content as item 3 (none when empty).
    void sendResult(const RequestItem& request, const std::vector<uint8_t>& content);

private:
    friend class LoopbackServer;

    LoopbackServer& _server;
    Channel& _channel;
    int _id;
    std::unique_ptr<adt::StreamTaggedReader> _reader;
    std::unique_ptr<adt::TaggedWriter> _writer;
    ClientPreludeRecord _prelude;
    bool _closing = false;
};

using ItemHandler = std::function<void(Session&, const ReceivedItem&)>;
using RequestHandler = std::function<void(Session&, const RequestItem&)>;
using SessionHandler = std::function<void(Session&)>;

class LoopbackServer {
public:
    explicit LoopbackServer(ServerConfig config = ServerConfig());
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Binds and starts listening; throws when a port cannot be had or the
    // TLS files do not load.
    void start();
    // Closes the ports and every connection and waits for them to end.
    void stop();

    uint16_t port() const { return _port; }
    uint16_t webPort() const { return _webPort; }
    const ServerConfig& config() const { return _config; }
    // Changes take effect for connections accepted afterwards.
    void setFaults(const Faults& faults);
    void setAgentVersion(uint32_t version);

    // What follows the preludes (the login conversation); without one the
    // server goes straight on to the item loop.
    void onPreludes(SessionHandler handler);
    // Items after the preludes, by tag; requests (items 1 and 123) by code.
    // Unhandled requests get an error result, other items are only recorded.
    void onItem(uint8_t tag, ItemHandler handler);
    void onRequest(uint32_t rq, RequestHandler handler);
    // Told the code of every request no handler answered (it still gets its
    // error result); runs on the session's thread.
    void onUnhandledRequest(std::function<void(uint32_t rq)> listener);

    // Copies of the records, in the order the connections came.
    std::vector<SessionRecord> sessions() const;
    int sessionCount() const;
    // Waits until count stream-port connections have finished.
    bool waitForFinished(int count, uint32_t timeoutMs) const;
    // Waits until count connections reached the agent prelude.
    bool waitForPreludes(int count, uint32_t timeoutMs) const;
    void clearRecords();

private:
    friend class Session;
    friend class Channel;

    void acceptLoop(int listenerIndex);
    void serve(int fd, bool web);
    void serveStream(Channel& channel, int id);
    void serveWeb(Channel& channel, int id);
    void itemLoop(Session& session);
    bool readRequest(Session& session, uint8_t tag, RequestItem& request);

    int newRecord(bool web);
    template <class F>
    void update(int id, F&& change);
    void appendReceived(int id, const uint8_t* data, size_t size);

    ServerConfig _config;
    uint16_t _port = 0;
    uint16_t _webPort = 0;
    int _listeners[2] = {-1, -1};
    void* _tlsContext = nullptr;  // SSL_CTX
    std::atomic<bool> _stopping{false};
    bool _started = false;

    mutable std::mutex _lock;
    mutable std::condition_variable _changed;
    std::vector<SessionRecord> _records;
    std::vector<int> _openFds;
    // Connection threads with their end marks; ended ones are joined as
    // new connections come, so a long run does not gather them.
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Worker> _threads;
    std::vector<std::thread> _acceptThreads;
    SessionHandler _preludeHandler;
    std::map<uint8_t, ItemHandler> _itemHandlers;
    std::map<uint32_t, RequestHandler> _requestHandlers;
    std::function<void(uint32_t)> _unhandledListener;
};

}  // namespace loopback

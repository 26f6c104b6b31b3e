#include "loopback/loopback_server.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "adt/adt_conv.h"
#include "adt/adt_exception.h"

namespace loopback {

namespace {

// Largest item the server takes after the preludes.
constexpr uint32_t kMaxItem = 64u * 1024 * 1024;
// Largest HTTP request head on the web port.
constexpr size_t kMaxHttpHead = 16 * 1024;
// The first byte of a TLS handshake record.
constexpr uint8_t kTlsHandshake = 0x16;

std::string sslErrors() {
    std::string text;
    while (unsigned long e = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(e, buffer, sizeof buffer);
        if (!text.empty()) text += "; ";
        text += buffer;
    }
    return text.empty() ? "unknown TLS error" : text;
}

// Server threads never die of a write to a closed connection.
void blockSigpipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// 1 readable, 0 time out, -1 error.
int waitReadable(int fd, uint32_t timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        int r = ::poll(&p, 1, int(timeoutMs));
        if (r < 0 && errno == EINTR) continue;
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

std::vector<uint8_t> plainResultHeader(uint32_t id, uint32_t rq, uint32_t flags) {
    std::vector<uint8_t> h;
    putU32(h, id);
    putU32(h, rq);
    putU32(h, flags);
    h.resize(44, 0);
    return h;
}

bool inflateAll(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    uint8_t piece[4096];
    int r;
    do {
        z.next_out = piece;
        z.avail_out = sizeof piece;
        r = inflate(&z, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END) break;
        out.insert(out.end(), piece, piece + (sizeof piece - z.avail_out));
        if (out.size() > kMaxItem) r = Z_MEM_ERROR;
    } while (r == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
    inflateEnd(&z);
    return r == Z_STREAM_END;
}

}  // namespace

// One accepted connection: the socket and, once the handshake is done, its
// TLS session. Reads wait at most the configured time and record what came.
class Channel : public adt::InputStream, public adt::OutputStream {
public:
    Channel(LoopbackServer& server, int fd, int id) : _server(server), _fd(fd), _id(id) {}
    ~Channel() override {
        if (_ssl) {
            SSL_shutdown(_ssl);
            SSL_free(_ssl);
        }
        closeFd();
    }

    // The first byte, left in place; -1 when none came in time.
    int peek() {
        if (waitReadable(_fd, _server._config.readTimeoutMs) <= 0) return -1;
        uint8_t b;
        ssize_t r = ::recv(_fd, &b, 1, MSG_PEEK);
        return r == 1 ? b : -1;
    }

    bool acceptTls(SSL_CTX* context, std::string& serverName, std::string& error) {
        // The handshake must not hang on a client that stops half-way.
        timeval tv{time_t(_server._config.readTimeoutMs / 1000),
                   suseconds_t(_server._config.readTimeoutMs % 1000) * 1000};
        ::setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(_fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        ERR_clear_error();
        _ssl = SSL_new(context);
        if (!_ssl || SSL_set_fd(_ssl, _fd) != 1 || SSL_accept(_ssl) != 1) {
            error = "TLS handshake failed: " + sslErrors();
            return false;
        }
        if (const char* name = SSL_get_servername(_ssl, TLSEXT_NAMETYPE_host_name)) serverName = name;
        return true;
    }

    // Bytes already decrypted wait inside the TLS session.
    uint32_t Available() override { return _ssl ? uint32_t(std::max(SSL_pending(_ssl), 0)) : 0; }

    // Whether input (or the end of the connection) arrives within ms.
    bool waitForInput(uint32_t ms) {
        if (_fd < 0) return true;
        return Available() > 0 || waitReadable(_fd, ms) != 0;
    }

    uint32_t Read(void* buffer, uint32_t size) override {
        if (_fd < 0 || size == 0) return 0;
        if (!(_ssl && SSL_pending(_ssl) > 0) && waitReadable(_fd, _server._config.readTimeoutMs) <= 0)
            return 0;
        int n;
        if (_ssl) {
            n = SSL_read(_ssl, buffer, int(size));
        } else {
            ssize_t r;
            do r = ::recv(_fd, buffer, size, 0);
            while (r < 0 && errno == EINTR);
            n = int(r);
        }
        if (n <= 0) return 0;
        _server.appendReceived(_id, static_cast<const uint8_t*>(buffer), size_t(n));
        return uint32_t(n);
    }

    void Write(const void* data, uint32_t size) override {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        while (size > 0) {
            if (_fd < 0) throw adt::IOException("loopback: write on a closed connection");
            int n;
            if (_ssl) {
                n = SSL_write(_ssl, p, int(size));
            } else {
                ssize_t r;
                do r = ::send(_fd, p, size, MSG_NOSIGNAL);
                while (r < 0 && errno == EINTR);
                n = int(r);
            }
            if (n <= 0) throw adt::IOException("loopback: write failed");
            p += n;
            size -= uint32_t(n);
        }
    }

    void writeText(const std::string& text) { Write(text.data(), uint32_t(text.size())); }

    // An abortive close: the client sees a reset, not an orderly end.
    void reset() {
        if (_fd < 0) return;
        linger l{1, 0};
        ::setsockopt(_fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        if (_ssl) {
            SSL_free(_ssl);
            _ssl = nullptr;
        }
        closeFd();
    }

    int fd() const { return _fd; }

private:
    void closeFd() {
        if (_fd < 0) return;
        // The server's stop walks the open handles; a handle leaves that list
        // before it is closed so that a reused number is never shut down.
        std::unique_lock<std::mutex> g(_server._lock);
        auto& fds = _server._openFds;
        for (size_t i = 0; i < fds.size(); ++i)
            if (fds[i] == _fd) {
                fds.erase(fds.begin() + long(i));
                break;
            }
        ::close(_fd);
        _fd = -1;
    }

    LoopbackServer& _server;
    int _fd;
    int _id;
    SSL* _ssl = nullptr;
};

// Session ---------------------------------------------------------------------

Session::Session(LoopbackServer& server, Channel& channel, int id)
    : _server(server), _channel(channel), _id(id) {
    auto reader = std::make_unique<adt::StreamTaggedReader>(&channel);
    auto writer = std::make_unique<adt::StreamTaggedWriter>(&channel);
    writer->SetBufferSize(32768);
    _reader = std::move(reader);
    _writer = std::move(writer);
}

bool Session::waitForItem() {
    return _reader->HasNextData() || _channel.waitForInput(_server._config.idleTimeoutMs);
}

void Session::reset() {
    _closing = true;
    _channel.reset();
}

void Session::sendError(const RequestItem& request, const std::string& message) {
    std::vector<uint8_t> header = plainResultHeader(request.id, request.rq, 0);
    _writer->PutRaw(5, header.data(), uint32_t(header.size()));
    adt::LongString wire;
    adt::Utf8ToWireString(adt::StringView(message.c_str(), int(message.size())), wire);
    _writer->PutRaw(3, wire.c_str(), uint32_t(wire.Length()));
    _writer->Flush();
}

void Session::sendResult(const RequestItem& request, const std::vector<uint8_t>& content) {
    std::vector<uint8_t> header = plainResultHeader(request.id, request.rq, content.empty() ? 1 : 0);
    _writer->PutRaw(2, header.data(), uint32_t(header.size()));
    if (!content.empty()) _writer->PutRaw(3, content.data(), uint32_t(content.size()));
    _writer->Flush();
}

// Server ----------------------------------------------------------------------

LoopbackServer::LoopbackServer(ServerConfig config) : _config(std::move(config)) {}

LoopbackServer::~LoopbackServer() {
    stop();
    if (_tlsContext) SSL_CTX_free(static_cast<SSL_CTX*>(_tlsContext));
}

void LoopbackServer::start() {
    if (_started) return;
    if (!_config.certificateFile.empty() && !_config.keyFile.empty()) {
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        if (!context) throw std::runtime_error("loopback: " + sslErrors());
        _tlsContext = context;
        SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
        if (SSL_CTX_use_certificate_chain_file(context, _config.certificateFile.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(context, _config.keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_check_private_key(context) != 1)
            throw std::runtime_error("loopback: server certificate: " + sslErrors());
    }
    in_addr address;
    if (::inet_pton(AF_INET, _config.bindAddress.c_str(), &address) != 1)
        throw std::runtime_error("loopback: bad listening address " + _config.bindAddress);
    const int count = _config.webPortEnabled ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) throw std::runtime_error("loopback: socket: " + std::string(std::strerror(errno)));
        _listeners[i] = fd;
        int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr = address;
        sa.sin_port = htons(i == 0 ? _config.port : _config.webPort);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 64) != 0)
            throw std::runtime_error("loopback: bind/listen: " + std::string(std::strerror(errno)));
        socklen_t len = sizeof sa;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
        (i == 0 ? _port : _webPort) = ntohs(sa.sin_port);
    }
    _started = true;
    _stopping = false;
    for (int i = 0; i < count; ++i)
        _acceptThreads.emplace_back([this, i] {
            adt::FaultStack faultStack;
            acceptLoop(i);
        });
}

void LoopbackServer::stop() {
    if (!_started) return;
    _stopping = true;
    for (std::thread& t : _acceptThreads) t.join();
    _acceptThreads.clear();
    for (int& fd : _listeners) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    std::vector<Worker> threads;
    {
        std::lock_guard<std::mutex> g(_lock);
        for (int fd : _openFds) ::shutdown(fd, SHUT_RDWR);
        threads.swap(_threads);
    }
    for (Worker& w : threads) w.thread.join();
    _started = false;
}

void LoopbackServer::setFaults(const Faults& faults) {
    std::lock_guard<std::mutex> g(_lock);
    _config.faults = faults;
}

void LoopbackServer::setAgentVersion(uint32_t version) {
    std::lock_guard<std::mutex> g(_lock);
    _config.agentVersion = version;
}

void LoopbackServer::onPreludes(SessionHandler handler) {
    std::lock_guard<std::mutex> g(_lock);
    _preludeHandler = std::move(handler);
}

void LoopbackServer::onItem(uint8_t tag, ItemHandler handler) {
    std::lock_guard<std::mutex> g(_lock);
    _itemHandlers[tag] = std::move(handler);
}

void LoopbackServer::onRequest(uint32_t rq, RequestHandler handler) {
    std::lock_guard<std::mutex> g(_lock);
    _requestHandlers[rq] = std::move(handler);
}

void LoopbackServer::onUnhandledRequest(std::function<void(uint32_t)> listener) {
    std::lock_guard<std::mutex> g(_lock);
    _unhandledListener = std::move(listener);
}

std::vector<SessionRecord> LoopbackServer::sessions() const {
    std::lock_guard<std::mutex> g(_lock);
    return _records;
}

int LoopbackServer::sessionCount() const {
    std::lock_guard<std::mutex> g(_lock);
    return int(_records.size());
}

bool LoopbackServer::waitForFinished(int count, uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> g(_lock);
    return _changed.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] {
        int n = 0;
        for (const SessionRecord& r : _records)
            if (!r.web && r.finished) ++n;
        return n >= count;
    });
}

bool LoopbackServer::waitForPreludes(int count, uint32_t timeoutMs) const {
    std::unique_lock<std::mutex> g(_lock);
    return _changed.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] {
        int n = 0;
        for (const SessionRecord& r : _records)
            if (r.agentPreludeSent) ++n;
        return n >= count;
    });
}

void LoopbackServer::clearRecords() {
    std::lock_guard<std::mutex> g(_lock);
    _records.clear();
}

int LoopbackServer::newRecord(bool web) {
    std::lock_guard<std::mutex> g(_lock);
    SessionRecord r;
    r.id = _records.empty() ? 1 : _records.back().id + 1;
    r.web = web;
    _records.push_back(std::move(r));
    return _records.back().id;
}

template <class F>
void LoopbackServer::update(int id, F&& change) {
    {
        std::lock_guard<std::mutex> g(_lock);
        for (SessionRecord& r : _records)
            if (r.id == id) change(r);
    }
    _changed.notify_all();
}

void LoopbackServer::appendReceived(int id, const uint8_t* data, size_t size) {
    update(id, [&](SessionRecord& r) { r.received.insert(r.received.end(), data, data + size); });
}

void LoopbackServer::acceptLoop(int listenerIndex) {
    blockSigpipe();
    const int listener = _listeners[listenerIndex];
    while (!_stopping) {
        if (waitReadable(listener, 100) <= 0) continue;
        int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> g(_lock);
        if (_stopping) {
            ::close(fd);
            break;
        }
        _openFds.push_back(fd);
        // Answers leave at once, never held back for the client's
        // acknowledgement of the previous piece.
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        for (size_t i = 0; i < _threads.size();) {
            if (_threads[i].done->load()) {
                _threads[i].thread.join();
                _threads.erase(_threads.begin() + long(i));
            } else {
                ++i;
            }
        }
        bool web = listenerIndex == 1;
        auto done = std::make_shared<std::atomic<bool>>(false);
        _threads.push_back({std::thread([this, fd, web, done] {
                                adt::FaultStack faultStack;
                                serve(fd, web);
                                done->store(true);
                            }),
                            done});
    }
}

void LoopbackServer::serve(int fd, bool web) {
    blockSigpipe();
    const int id = newRecord(web);
    {
        Channel channel(*this, fd, id);
        Faults faults;
        {
            std::lock_guard<std::mutex> g(_lock);
            faults = _config.faults;
        }
        if (!web && faults.resetOnAccept) {
            channel.reset();
        } else if (!web && faults.closeOnAccept) {
            // The channel's end closes it.
        } else {
            int first = channel.peek();
            std::string error;
            if (first < 0) {
                error = "nothing received";
            } else if (first == kTlsHandshake) {
                std::string name;
                if (!_tlsContext) {
                    error = "TLS hello on a port without TLS";
                } else if (channel.acceptTls(static_cast<SSL_CTX*>(_tlsContext), name, error)) {
                    update(id, [&](SessionRecord& r) {
                        r.tls = true;
                        r.serverName = name;
                    });
                }
            } else if (_config.tlsRequired) {
                error = "plain connection where TLS is required";
            }
            if (!error.empty()) {
                update(id, [&](SessionRecord& r) { r.error = error; });
            } else {
                try {
                    if (web)
                        serveWeb(channel, id);
                    else
                        serveStream(channel, id);
                } catch (const std::exception& e) {
                    std::string text = e.what();
                    update(id, [&](SessionRecord& r) {
                        if (r.error.empty()) r.error = text;
                    });
                }
            }
        }
    }
    update(id, [](SessionRecord& r) { r.finished = true; });
}

void LoopbackServer::serveStream(Channel& channel, int id) {
    Session session(*this, channel, id);
    Faults faults;
    uint32_t agentVersion;
    SessionHandler preludeHandler;
    {
        std::lock_guard<std::mutex> g(_lock);
        faults = _config.faults;
        agentVersion = _config.agentVersion;
        preludeHandler = _preludeHandler;
    }

    std::vector<ReceivedItem> items;
    try {
        readClientPrelude(session.reader(), session._prelude, &items);
    } catch (const std::exception& e) {
        std::string text = e.what();
        bool headerCame = !items.empty();
        update(id, [&](SessionRecord& r) {
            r.items = items;
            r.error = text;
        });
        // A client that spoke the stream is told why it is dropped.
        if (headerCame) {
            writeAgentPrelude(session.writer(), agentVersion);
            uint32_t code = 1;
            session.writer().PutRaw(101, &code, 4);
            adt::LongString wire;
            adt::Utf8ToWireString(adt::StringView(text.c_str(), int(text.size())), wire);
            session.writer().PutRaw(13, wire.c_str(), uint32_t(wire.Length()));
            session.writer().Flush();
        }
        return;
    }
    update(id, [&](SessionRecord& r) {
        r.items = items;
        r.preludeRead = true;
        r.prelude = session._prelude;
    });

    if (faults.resetBeforeAgentPrelude) {
        channel.reset();
        return;
    }
    if (faults.agentPreludeDelayMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(faults.agentPreludeDelayMs));
    if (faults.badAgentHeader) {
        const uint8_t wrong[] = {201, 6, 't', 'i', 'x', 0, 1, 0};
        channel.Write(wrong, sizeof wrong);
        return;
    }
    writeAgentPrelude(session.writer(), agentVersion);
    session.writer().Flush();
    update(id, [](SessionRecord& r) { r.agentPreludeSent = true; });

    if (session._prelude.protocolVersion != _config.acceptedClientVersion) {
        std::string text = "client protocol version " + std::to_string(session._prelude.protocolVersion);
        update(id, [&](SessionRecord& r) { r.error = text; });
        return;
    }
    if (preludeHandler) preludeHandler(session);
    if (!session._closing) itemLoop(session);
}

bool LoopbackServer::readRequest(Session& session, uint8_t tag, RequestItem& request) {
    adt::TaggedReader& reader = session.reader();
    auto readItem = [&](uint8_t itemTag, std::vector<uint8_t>& data) {
        uint32_t size = reader.GetSize();
        if (size > kMaxItem) throw ProtocolError("item " + std::to_string(itemTag) + " too large");
        data.resize(size);
        if (size)
            reader.GetRaw(data.data(), size);
        else
            reader.SkipTag();
        update(session.id(), [&](SessionRecord& r) { r.items.push_back({itemTag, data}); });
    };
    std::vector<uint8_t> data;
    if (tag == 123) {
        readItem(tag, data);
        if (reader.NextTag() != 122) throw ProtocolError("attached request without its attachment");
        readItem(122, request.attachment);
        tag = reader.NextTag();
        if (tag != 1) throw ProtocolError("attached request without its header");
    }
    readItem(tag, data);
    if (data.size() != 20) throw ProtocolError("request header of " + std::to_string(data.size()) + " bytes");
    std::memcpy(&request.id, data.data(), 4);
    std::memcpy(&request.rq, data.data() + 4, 4);
    std::memcpy(&request.nodeId, data.data() + 8, 8);
    std::memcpy(&request.auxId, data.data() + 16, 4);
    uint8_t next = reader.NextTag();
    if (next == 3) {
        readItem(next, request.content);
    } else if (next == 86) {
        readItem(next, data);
        request.compressed = true;
        if (!inflateAll(data, request.content)) throw ProtocolError("request content is no zlib stream");
    } else if (next != 0) {
        reader.TagBack();
    }
    return true;
}

void LoopbackServer::itemLoop(Session& session) {
    adt::TaggedReader& reader = session.reader();
    while (!session._closing && !_stopping) {
        if (!session.waitForItem()) {
            std::string text = "the client sent nothing for " + std::to_string(_config.idleTimeoutMs) + " ms";
            update(session.id(), [&](SessionRecord& r) { r.error = text; });
            break;
        }
        uint8_t tag = reader.NextTag();
        if (tag == 0) break;
        if (tag == 1 || tag == 123) {
            RequestItem request;
            readRequest(session, tag, request);
            RequestHandler handler;
            std::function<void(uint32_t)> unhandled;
            {
                std::lock_guard<std::mutex> g(_lock);
                auto it = _requestHandlers.find(request.rq);
                if (it != _requestHandlers.end()) handler = it->second;
                else unhandled = _unhandledListener;
            }
            if (handler) {
                handler(session, request);
            } else {
                if (unhandled) unhandled(request.rq);
                session.sendError(request, "loopback: no handler for request " + std::to_string(request.rq));
            }
            continue;
        }
        ReceivedItem item;
        item.tag = tag;
        uint32_t size = reader.GetSize();
        if (size > kMaxItem) throw ProtocolError("item " + std::to_string(tag) + " too large");
        item.data.resize(size);
        if (size)
            reader.GetRaw(item.data.data(), size);
        else
            reader.SkipTag();
        update(session.id(), [&](SessionRecord& r) { r.items.push_back(item); });
        ItemHandler handler;
        {
            std::lock_guard<std::mutex> g(_lock);
            auto it = _itemHandlers.find(tag);
            if (it != _itemHandlers.end()) handler = it->second;
        }
        if (handler) handler(session, item);
    }
}

void LoopbackServer::serveWeb(Channel& channel, int id) {
    std::string head;
    char c;
    while (head.size() < kMaxHttpHead) {
        if (channel.Read(&c, 1) != 1) throw ProtocolError("HTTP request ends early");
        head += c;
        if (head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0) break;
    }
    if (head.size() >= kMaxHttpHead) throw ProtocolError("HTTP request head too long");
    std::string line = head.substr(0, head.find("\r\n"));
    update(id, [&](SessionRecord& r) { r.httpRequestLine = line; });

    Faults faults;
    std::string body;
    bool chunked;
    {
        std::lock_guard<std::mutex> g(_lock);
        faults = _config.faults;
        body = _config.agentInfoBody;
        chunked = _config.webChunked;
    }
    if (faults.silentWeb) {
        // Holds the connection until the client or the server gives up.
        while (!_stopping && waitReadable(channel.fd(), 100) == 0) {
        }
        return;
    }
    std::string status = "200 OK";
    if (line.rfind("GET /agent_info ", 0) != 0) {
        status = "404 Not Found";
        body = "not found";
    } else if (body.empty()) {
        body = "orvo-loopback#" + std::to_string(_port);
    }
    std::string answer = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nConnection: close\r\n";
    if (chunked) {
        answer += "Transfer-Encoding: chunked\r\n\r\n";
        // Two chunks, so that a reader must join them.
        size_t half = body.size() / 2;
        char size[32];
        for (const std::string& part : {body.substr(0, half), body.substr(half)}) {
            if (part.empty()) continue;
            std::snprintf(size, sizeof size, "%zx\r\n", part.size());
            answer += size + part + "\r\n";
        }
        answer += "0\r\n\r\n";
    } else {
        answer += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    channel.writeText(answer);
}

}  // namespace loopback

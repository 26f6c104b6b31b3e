#include "net/http_probe.h"

#include <cstdlib>
#include <cstring>

#include "adt/adt_ptr.h"
#include "adt/adt_socket.h"
#include "core/request.h"
#include "net/tls.h"

namespace core {

namespace {

// Failures numbered as the web client of the platform numbers them.
constexpr int kNameNotResolved = 12007;
constexpr int kTimeout = 12002;
constexpr int kCannotConnect = 12029;
constexpr int kConnectionAborted = 12030;
constexpr int kInvalidResponse = 12152;

const char* failureMessage(int code) {
    switch (code) {
        case kNameNotResolved:
            return "The server name or address could not be resolved";
        case kTimeout:
            return "The operation timed out";
        case kCannotConnect:
            return "A connection with the server could not be established";
        case kConnectionAborted:
            return "The connection with the server was terminated abnormally";
        default:
            return "The server returned an invalid or unrecognized response";
    }
}

bool startsWithNoCase(const char* text, const char* end, const char* prefix) {
    for (; *prefix; ++text, ++prefix) {
        if (text >= end) return false;
        char a = *text, b = *prefix;
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

enum BodyState { BodyIncomplete, BodyComplete, BodyMalformed };

// Joins the chunks of a chunked body; incomplete until the last chunk.
BodyState decodeChunked(const char* p, const char* end, adt::StringBuffer& body) {
    for (;;) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!eol) return BodyIncomplete;
        unsigned long size = 0;
        const char* digits = p;
        while (p < eol) {
            char c = *p;
            int v = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (v < 0) break;
            size = size * 16 + unsigned(v);
            if (size > kMaxProbeAnswer) return BodyMalformed;
            ++p;
        }
        if (p == digits) return BodyMalformed;
        p = eol + 1;
        if (size == 0) return BodyComplete;
        if (size_t(end - p) < size + 2) return BodyIncomplete;
        body.Append(p, int(size));
        p += size;
        if (p[0] != '\r' || p[1] != '\n') return BodyMalformed;
        p += 2;
    }
}

class Http2SocketProcess : public adt::RcObject {
public:
    Http2SocketProcess(const adt::LongString& host, uint16_t port) : _host(host), _port(port) {}
    ~Http2SocketProcess() override { closeHandles(); }

    int step();

    uint16_t learnedPort = 0;
    adt::LongString errorText;

private:
    int start();
    int read();
    int answer(const adt::StringBuffer& body);
    int fail(int code);
    bool sendRequest(const adt::SocketAddress& address, bool secure);
    // The body once the answer is complete.
    BodyState parse(bool ended, adt::StringBuffer& body);
    void closeHandles() { _connection.Close(); }

    adt::LongString _host;
    uint16_t _port;
    adt::StringBuffer _received;
    int _result = kProbeRunning;
    int _stage = 2;
    uint32_t _deadline = 0;
    net::ClientSocketStream _connection;
};

int Http2SocketProcess::fail(int code) {
    adt::StringBuffer text;
    text.Append("Ошибка подключения по HTTP: ")
        .Append('(')
        .Append(code)
        .Append("): ")
        .Append(failureMessage(code));
    errorText = text.ToString();
    closeHandles();
    _result = kProbeFailed;
    return _result;
}

bool Http2SocketProcess::sendRequest(const adt::SocketAddress& address, bool secure) {
    const ProbeTimeouts& t = probeTimeouts();
    try {
        _connection.createSocket(false);
        _connection.SetTimeout(t.handshakeMs);
        _connection.Connect(address, t.connectMs);
        if (secure) _connection.startTls(_host.c_str());
        adt::StringBuffer request;
        request.Append("GET /agent_info HTTP/1.1\r\nHost: ")
            .Append(_host)
            .Append(':')
            .Append(unsigned(_port));
        request.Append(
            "\r\nUser-Agent: orvo-re\r\nAccept: */*\r\nPragma: no-cache\r\nCache-Control: no-cache\r\n");
        request.Append("Connection: close\r\n\r\n");
        _connection.Write(request.data(), uint32_t(request.Length()));
        return true;
    } catch (const std::exception&) {
        _connection.Close();
        return false;
    }
}

int Http2SocketProcess::start() {
    adt::SocketAddress address;
    try {
        address.address = adt::HostAddress(_host.c_str());
    } catch (const std::exception&) {
        return fail(kNameNotResolved);
    }
    address.port = _port;
    // TLS first; a port that does not speak it is asked again in plain HTTP.
    if (!sendRequest(address, true) && !sendRequest(address, false)) return fail(kCannotConnect);
    _deadline = currentTicks() + probeTimeouts().answerMs;
    _stage = 5;
    return read();
}

BodyState Http2SocketProcess::parse(bool ended, adt::StringBuffer& body) {
    const char* data = _received.data();
    const char* end = data + _received.Length();
    const char* headEnd = adt::StringView(data, _received.Length()).Find("\r\n\r\n");
    if (!headEnd) return ended ? BodyMalformed : BodyIncomplete;
    bool chunked = false;
    long long length = -1;
    for (const char* p = data; p < headEnd;) {
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', size_t(headEnd - p)));
        const char* lineEnd = eol ? eol : headEnd;
        if (startsWithNoCase(p, lineEnd, "Content-Length:")) {
            length = std::strtoll(p + 15, nullptr, 10);
            if (length < 0) return BodyMalformed;
        } else if (startsWithNoCase(p, lineEnd, "Transfer-Encoding:")) {
            adt::StringView value(p + 18, int(lineEnd - p - 18));
            chunked = value.FindNoCase("chunked", 7) != nullptr;
        }
        p = eol ? eol + 1 : headEnd;
    }
    const char* start = headEnd + 4;
    body.Clear();
    if (chunked) {
        BodyState state = decodeChunked(start, end, body);
        return state == BodyIncomplete && ended ? BodyMalformed : state;
    }
    if (length >= 0) {
        if (end - start < length) return ended ? BodyMalformed : BodyIncomplete;
        body.Append(start, int(length));
        return BodyComplete;
    }
    if (!ended) return BodyIncomplete;
    body.Append(start, int(end - start));
    return BodyComplete;
}

int Http2SocketProcess::read() {
    adt::StringBuffer body;
    for (;;) {
        if (int32_t(currentTicks() - _deadline) > 0) return fail(kTimeout);
        bool ended = false;
        if (!_connection.waitForRead(0)) return kProbeRunning;
        char piece[4096];
        uint32_t n = 0;
        try {
            n = _connection.Read(piece, sizeof piece);
        } catch (const std::exception&) {
            // A TLS session closed by the peer reads as the end of the answer.
            if (!_connection.hasTls()) return fail(kConnectionAborted);
            ended = true;
        }
        if (n == 0) ended = true;
        _received.Append(piece, int(n));
        if (uint32_t(_received.Length()) > kMaxProbeAnswer) return fail(kInvalidResponse);
        switch (parse(ended, body)) {
            case BodyComplete:
                return answer(body);
            case BodyMalformed:
                return fail(kInvalidResponse);
            case BodyIncomplete:
                if (ended) return fail(kConnectionAborted);
                break;
        }
    }
}

int Http2SocketProcess::answer(const adt::StringBuffer& body) {
    closeHandles();
    const char* hash = static_cast<const char*>(std::memchr(body.data(), '#', size_t(body.Length())));
    if (!hash) {
        errorText = "Сервер не поддерживает определение порта по http-ссылке";
        _result = kProbeFailed;
        return _result;
    }
    learnedPort = uint16_t(std::strtol(hash + 1, nullptr, 10) & 0xFFFF);
    _result = kProbeLearned;
    return _result;
}

int Http2SocketProcess::step() {
    if (_result != kProbeRunning) return _result;
    if (_stage == 2) return start();
    return read();
}

adt::OwnedPtr<Http2SocketProcess>& probe() {
    static adt::OwnedPtr<Http2SocketProcess> p;
    return p;
}

}  // namespace

ProbeTimeouts& probeTimeouts() {
    static ProbeTimeouts t;
    return t;
}

int probeServerPort(const adt::LongString& host, uint16_t httpPort, uint16_t& learnedPort,
                    adt::LongString& errorText) {
    adt::OwnedPtr<Http2SocketProcess>& p = probe();
    if (!p) p = new Http2SocketProcess(host, httpPort);
    int result = p->step();
    if (result == kProbeRunning) return result;
    if (result == kProbeLearned)
        learnedPort = p->learnedPort;
    else
        errorText = p->errorText;
    p.reset();
    return result;
}

void cancelServerPortProbe() {
    probe().reset();
}

}  // namespace core

// The HTTP proxy tunnel: the request text, the Digest answer checked
// against OpenSSL's MD5, the challenge parser, the proxy's answer, and the
// prelude through real proxies (squid with Basic and Digest, tinyproxy with
// Basic) started by the tests on loopback.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <catch2/catch.hpp>

#include <atomic>
#include <cstring>
#include <thread>

#include "adt/adt_stream.h"
#include "log_capture.h"
#include "net/proxy.h"
#include "test_setup_util.h"
#include "test_helpers.h"
#include "test_peers.h"

using namespace setuptest;
using loopback::ProxyProcess;

namespace {

std::string md5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < size; ++i) out += std::string{hex[digest[i] >> 4], hex[digest[i] & 15]};
    return out;
}

class TextStream : public adt::InputStream {
public:
    explicit TextStream(std::string text) : _text(std::move(text)) {}
    uint32_t Read(void* buffer, uint32_t size) override {
        uint32_t n = uint32_t(std::min<size_t>(size, _text.size() - _pos));
        std::memcpy(buffer, _text.data() + _pos, n);
        _pos += n;
        return n;
    }
    size_t position() const { return _pos; }

private:
    std::string _text;
    size_t _pos = 0;
};

std::string raised(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// A proxy that answers every request with one fixed answer.
class FixedProxy {
public:
    explicit FixedProxy(std::string answer) : _answer(std::move(answer)) {
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        REQUIRE(::bind(_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0);
        REQUIRE(::listen(_fd, 4) == 0);
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&sa), &len);
        _port = ntohs(sa.sin_port);
        _thread = std::thread([this] {
            int client = ::accept(_fd, nullptr, nullptr);
            if (client < 0) return;
            std::string head;
            char c;
            while (head.find("\r\n\r\n") == std::string::npos && ::recv(client, &c, 1, 0) == 1) head += c;
            request = head;
            ::send(client, _answer.data(), _answer.size(), MSG_NOSIGNAL);
            ::close(client);
        });
    }
    ~FixedProxy() {
        ::shutdown(_fd, SHUT_RDWR);
        _thread.join();
        ::close(_fd);
    }
    uint16_t port() const { return _port; }
    std::string request;

private:
    std::string _answer;
    int _fd;
    uint16_t _port = 0;
    std::thread _thread;
};

}  // namespace

TEST_CASE("The CONNECT request carries Basic or Digest credentials", "[proxy]") {
    net::ProxyAuthState auth;
    CHECK(str(net::proxyConnectRequest("db.example", 5001, "u", "p", auth, "")) ==
          "CONNECT db.example:5001 HTTP/1.1\r\nUser-agent: Tallo\r\n\r\n");

    auth.kind = net::PROXY_AUTH_BASIC;
    // "orvo:s3cret" in Base64.
    CHECK(str(net::proxyConnectRequest("db.example", 5001, "orvo", "s3cret", auth, "")) ==
          "CONNECT db.example:5001 HTTP/1.1\r\nUser-agent: Tallo\r\n"
          "Proxy-authorization: basic b3J2bzpzM2NyZXQ=\r\n\r\n");

    auth.kind = net::PROXY_AUTH_DIGEST;
    auth.realm = "R";
    auth.nonce = "N1";
    auth.qop = "auth";
    auth.opaque = "OP";
    std::string ha1 = md5("orvo:R:s3cret");
    std::string ha2 = md5("CONNECT:db.example:5001");
    std::string response = md5(ha1 + ":N1:00000001:CN:auth:" + ha2);
    CHECK(str(net::proxyConnectRequest("db.example", 5001, "orvo", "s3cret", auth, "CN")) ==
          "CONNECT db.example:5001 HTTP/1.1\r\nUser-agent: Tallo\r\n"
          "Proxy-authorization: Digest username=\"orvo\",realm=\"R\",nonce=\"N1\",opaque=\"OP\",qop=auth,"
          "cnonce=\"CN\",nc=00000001,uri=\"db.example:5001\",algorithm=\"MD5\",response=\"" +
              response + "\"\r\n\r\n");

    // Without qop the short form of the response.
    auth.qop = adt::LongString();
    CHECK(str(net::digestResponse("orvo", "s3cret", auth, "db.example", 5001, "CN")) ==
          md5(ha1 + ":N1:" + ha2));
}

TEST_CASE("A host that could end the request line is refused", "[proxy]") {
    net::ProxyAuthState auth;
    for (const char* host : {"evil\r\nX-Injected: 1", "a b", "", "q\"uote"}) {
        INFO(host);
        CHECK(raised([&] { net::proxyConnectRequest(host, 1, "", "", auth, ""); }) ==
              "Ошибка при подключении к прокси-серверу.");
    }
}

TEST_CASE("Client nonces are fresh letters and digits", "[proxy]") {
    std::string a = str(net::makeClientNonce()), b = str(net::makeClientNonce());
    CHECK(a.size() == 16);
    CHECK(a != b);
    for (char c : a) CHECK(std::isalnum(static_cast<unsigned char>(c)));
}

TEST_CASE("Digest challenges are read with quoted and plain values", "[proxy]") {
    struct Case {
        const char* challenge;
        int kind;
        const char* realm;
        const char* nonce;
        const char* qop;
        const char* opaque;
    } cases[] = {
        {"realm=\"r1\", nonce=\"n1\", qop=\"auth\", stale=false", 2, "r1", "n1", "auth", ""},
        // Plain tokens: the form that would make a quote-only reader loop on 407.
        {"realm=\"r2\", nonce=\"n2\", algorithm=MD5, qop=auth", 2, "r2", "n2", "auth", ""},
        {"realm=\"a, b\",nonce=\"n=3\",opaque=\"o\\\"q\",algorithm=\"MD5\"", 2, "a, b", "n=3", "", "o\"q"},
        {"realm=\"r\", nonce=\"n\", algorithm=SHA-256", 0, "r", "n", "", ""},
        {"realm=\"r\", nonce=\"n\", algorithm=md5-sess", 0, "r", "n", "", ""},
    };
    for (const Case& t : cases) {
        INFO(t.challenge);
        net::ProxyAuthState auth;
        auth.kind = net::PROXY_AUTH_DIGEST;
        net::parseDigestChallenge(t.challenge, auth);
        CHECK(auth.kind == t.kind);
        CHECK(str(auth.realm) == t.realm);
        CHECK(str(auth.nonce) == t.nonce);
        CHECK(str(auth.qop) == t.qop);
        CHECK(str(auth.opaque) == t.opaque);
    }
}

TEST_CASE("The 407 answer chooses Digest over Basic", "[proxy]") {
    struct Case {
        const char* headers;
        int kind;
    } cases[] = {
        {"Proxy-Authenticate: Basic realm=\"x\"\r\n", 1},
        {"Proxy-Authenticate: Basic realm=\"x\"\r\nProxy-Authenticate: Digest realm=\"d\", nonce=\"n\"\r\n",
         2},
        {"proxy-authenticate: DIGEST realm=\"d\", nonce=\"n\"\r\nProxy-Authenticate: Basic realm=\"x\"\r\n",
         2},
        {"Proxy-Authenticate: NTLM\r\n", 0},
    };
    for (const Case& t : cases) {
        INFO(t.headers);
        net::ProxyAuthState auth;
        std::string answer =
            std::string("HTTP/1.1 407 Proxy Authentication Required\r\n") + t.headers + "\r\n";
        net::parseProxyAuthenticate(answer.c_str(), auth);
        CHECK(auth.kind == t.kind);
    }
}

TEST_CASE("The proxy's answer is read to its end and no further", "[proxy]") {
    TextStream s("HTTP/1.1 407 No\r\nContent-length: 5\r\nX: y\r\n\r\nabcdeTUNNEL");
    adt::LongString answer = net::readProxyResponse(s);
    CHECK(str(answer) == "HTTP/1.1 407 No\r\nContent-length: 5\r\nX: y\r\n\r\nabcde");
    CHECK(net::proxyStatus(answer) == 407);

    TextStream established("HTTP/1.1 200 Connection established\r\n\r\n\xC9\x06tio");
    CHECK(net::proxyStatus(net::readProxyResponse(established)) == 200);
    CHECK(established.position() == 39);

    for (const char* broken : {"HTTP/1.1 200 OK\r\n", "HTTP/1.1 407 x\r\nContent-Length: 10\r\n\r\nshort",
                               "HTTP/1.1 407 x\r\nContent-Length: 99999999\r\n\r\n"}) {
        TextStream b(broken);
        CHECK(raised([&] { net::readProxyResponse(b); }) == "Ошибка при подключении к прокси-серверу.");
    }
    CHECK(net::proxyStatus("HTTP/1.1") == -1);
    CHECK(net::proxyStatus("garbage") == -1);
    CHECK(std::string(net::proxyStatusLine("HTTP/1.1 403 Forbidden\r\nX: y").data(), 24) ==
          "HTTP/1.1 403 Forbidden\r\n");
}

TEST_CASE("A proxy that forbids the tunnel gives its status line", "[proxy]") {
    SetupEnv env;
    FixedProxy proxy("HTTP/1.1 403 Forbidden\r\nContent-Length: 3\r\n\r\nno!");
    TestConnection c;
    aim(c, "db.example:5001");
    c.proxyAddress = ("127.0.0.1:" + std::to_string(proxy.port())).c_str();
    LogCapture log;
    REQUIRE(runAttempt(c));
    CHECK(c.connectionState == net::CS_ERROR);
    CHECK(c.errorCode == net::kErrorConnect);
    CHECK(str(c.errorText) == "Ошибка при подключении к прокси-серверу.\nHTTP/1.1 403 Forbidden\r");
    CHECK(proxy.request == "CONNECT db.example:5001 HTTP/1.1\r\nUser-agent: Tallo\r\n\r\n");
    CHECK(log.count("connectToServer: Proxy connect conn_state == CS_ERROR") == 1);
    CHECK_FALSE(c.attemptUnderWay());
}

namespace {

// The prelude through a real proxy, optionally in TLS end to end.
void preludeThrough(ProxyProcess::Kind kind, bool tls) {
    SetupEnv env;
    std::string reason;
    ProxyProcess* proxy = ProxyProcess::shared(kind, reason);
    if (!proxy) {
        ORVO_PEER_MISSING(reason);
        return;
    }
    loopback::ServerConfig config;
    if (tls) {
        if (!env.certificates()) {
            ORVO_PEER_MISSING(env.certificateProblem());
            return;
        }
        env.trustTestAuthority();
        config.certificateFile = env.certificates()->serverCert;
        config.keyFile = env.certificates()->serverKey;
        config.tlsRequired = true;
        net::connectionSettings().tlsRequired = true;
        net::connectionSettings().serverHostName = "localhost";
    }
    loopback::LoopbackServer server(config);
    server.start();
    TestConnection c;
    aim(c, loopbackAddress(server.port(), tls ? "localhost" : "127.0.0.1"));
    c.proxyAddress = proxy->address().c_str();
    c.proxyUser = ProxyProcess::kUser;
    c.proxyPassword = ProxyProcess::kPassword;
    LogCapture log;

    REQUIRE(runAttempt(c));
    INFO(str(c.errorText) << "\n" << proxy->log());
    REQUIRE(c.step() == 6);
    CHECK(c.proxyAuth.kind ==
          (kind == ProxyProcess::SquidDigest ? net::PROXY_AUTH_DIGEST : net::PROXY_AUTH_BASIC));
    // One unauthenticated request, one with the credentials.
    CHECK(log.count("connectToServer: Additional proxy request") == 1);
    CHECK(c.stream.hasTls() == tls);
    REQUIRE(server.waitForPreludes(1, 5000));
    loopback::SessionRecord r = server.sessions().at(0);
    CHECK(r.tls == tls);
    CHECK(r.prelude.userName == "alice");
    CHECK(r.prelude.databaseName == "demo");

    // The next attempt asks again instead of replaying an old answer.
    c.stepVars.reset();
    LogCapture again;
    REQUIRE(runAttempt(c));
    CHECK(c.step() == 6);
    CHECK(again.count("connectToServer: Additional proxy request") == 1);
}

}  // namespace

TEST_CASE("The prelude arrives through squid with Basic authentication", "[proxy][squid]") {
    preludeThrough(ProxyProcess::SquidBasic, false);
}

TEST_CASE("The prelude arrives through squid with Digest authentication", "[proxy][squid]") {
    preludeThrough(ProxyProcess::SquidDigest, false);
}

TEST_CASE("TLS runs end to end through the squid tunnel", "[proxy][squid][tls]") {
    preludeThrough(ProxyProcess::SquidDigest, true);
}

TEST_CASE("The prelude arrives through tinyproxy with Basic authentication", "[proxy][tinyproxy]") {
    preludeThrough(ProxyProcess::TinyproxyBasic, false);
}

TEST_CASE("Wrong proxy credentials end in the proxy error", "[proxy][squid]") {
    SetupEnv env;
    std::string reason;
    ProxyProcess* proxy = ProxyProcess::shared(ProxyProcess::SquidBasic, reason);
    if (!proxy) {
        ORVO_PEER_MISSING(reason);
        return;
    }
    loopback::LoopbackServer server;
    server.start();
    TestConnection c;
    aim(c, loopbackAddress(server.port()));
    c.proxyAddress = proxy->address().c_str();
    c.proxyUser = ProxyProcess::kUser;
    c.proxyPassword = "wrong";
    REQUIRE(runAttempt(c));
    CHECK(c.connectionState == net::CS_ERROR);
    CHECK(c.errorCode == net::kErrorConnect);
    CHECK(str(c.errorText) ==
          "Ошибка при подключении к прокси-серверу.\nHTTP/1.1 407 Proxy Authentication Required\r");
    CHECK(server.sessionCount() == 0);
}

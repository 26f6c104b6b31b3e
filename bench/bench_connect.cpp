// Connection set-up time against the loopback server, from the start of an
// attempt to the accepted agent prelude: plain, TLS, and through squid and
// tinyproxy with Basic authentication. The peer does the same exchange with
// bare sockets and OpenSSL's own client: resolve the server's name (the
// proxy's address is numeric), connect, (CONNECT through the proxy,) TLS
// handshake with the same verification, one write of the same prelude
// bytes, and reading the agent prelude.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <cstring>
#include <memory>
#include <string>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_startup.h"
#include "adt/adt_tagged.h"
#include "bench_util.h"
#include "common/base64.h"
#include "loopback/loopback_env.h"
#include "loopback/loopback_server.h"
#include "net/connection_setup.h"
#include "net/launch_helpers.h"
#include "net/login_items.h"

namespace {

class BenchConnection : public net::ConnectionSetup {
public:
    bool reachedLogin() const { return stepVars && stepVars->step == 6; }
};

struct World {
    std::unique_ptr<loopback::TempFolder> config;
    std::unique_ptr<loopback::LoopbackServer> plain;
    std::unique_ptr<loopback::LoopbackServer> tls;
    const loopback::TestCertificates* certificates = nullptr;
    loopback::ProxyProcess* squid = nullptr;
    loopback::ProxyProcess* tinyproxy = nullptr;
    std::string proxyProblem;
    std::string problem;
    std::string prelude;  // the client prelude's bytes, for the peer
};

World& world() {
    static World w;
    static bool ready = false;
    if (ready) return w;
    ready = true;
    w.config = std::make_unique<loopback::TempFolder>("orvo-bench-config");
    ::setenv("XDG_CONFIG_HOME", w.config->path().c_str(), 1);
    w.certificates = loopback::TestCertificates::get(&w.problem);
    w.plain = std::make_unique<loopback::LoopbackServer>();
    w.plain->start();
    if (w.certificates) {
        loopback::runCommand("mkdir -p '" + w.config->path() + "/orvo-re' && cp -r '" +
                             w.certificates->trustFolder + "' '" + w.config->path() + "/orvo-re/cert'");
        loopback::ServerConfig c;
        c.certificateFile = w.certificates->serverCert;
        c.keyFile = w.certificates->serverKey;
        c.tlsRequired = true;
        w.tls = std::make_unique<loopback::LoopbackServer>(c);
        w.tls->start();
    }
    std::string reason;
    w.squid = loopback::ProxyProcess::shared(loopback::ProxyProcess::SquidBasic, reason);
    if (!w.squid) w.proxyProblem = reason;
    w.tinyproxy = loopback::ProxyProcess::shared(loopback::ProxyProcess::TinyproxyBasic, reason);
    if (!w.tinyproxy) w.proxyProblem = reason;
    core::launchSettings().osUserName = "bench";
    core::launchSettings().computerName = "benchbox";

    net::ClientPrelude p;
    p.hostName = "localhost";
    p.userName = "alice";
    p.loginName = "bench";
    p.computerName = "benchbox";
    p.databaseName = "demo";
    p.platform = "linux";
    p.architecture = "x64";
    adt::MemoryBuffer bytes;
    {
        adt::TaggedBufferWriter writer(bytes);
        net::writeClientPrelude(writer, p);
    }
    w.prelude.assign(bytes.Chars(), bytes.Size());
    return w;
}

void clearRecords() {
    World& w = world();
    w.plain->clearRecords();
    if (w.tls) w.tls->clearRecords();
}

bool runOurs(uint16_t port, bool tls, const std::string& proxy) {
    net::connectionSettings().tlsRequired = tls;
    net::connectionSettings().serverHostName = "localhost";
    BenchConnection c;
    c.addressText = ("localhost:" + std::to_string(port)).c_str();
    c.databaseName = "demo";
    c.userName = "alice";
    if (!proxy.empty()) {
        c.proxyAddress = proxy.c_str();
        c.proxyUser = loopback::ProxyProcess::kUser;
        c.proxyPassword = loopback::ProxyProcess::kPassword;
    }
    c.setState(net::CS_RECONNECT);
    for (int i = 0; i < 1000; ++i) {
        c.setupStep();
        if (c.reachedLogin()) return true;
        if (c.connectionState == net::CS_ERROR) return false;
    }
    return false;
}

// host: a name to resolve as any client must ("localhost", as ours is
// given), or null for the proxy's numeric address.
int connectTo(const char* host, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (host) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return -1;
        sa.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
        ::freeaddrinfo(found);
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sa.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool readExactly(int fd, SSL* ssl, char* out, size_t n) {
    size_t got = 0;
    while (got < n) {
        int r = ssl ? SSL_read(ssl, out + got, int(n - got)) : int(::recv(fd, out + got, n - got, 0));
        if (r <= 0) return false;
        got += size_t(r);
    }
    return true;
}

bool writeAll(int fd, SSL* ssl, const std::string& data) {
    if (ssl) return SSL_write(ssl, data.data(), int(data.size())) == int(data.size());
    return ::send(fd, data.data(), data.size(), MSG_NOSIGNAL) == ssize_t(data.size());
}

// The proxy's answer head, byte by byte as a tunnel must be read.
int proxyAnswer(int fd) {
    std::string head;
    char c;
    while (head.size() < 65536 && head.find("\r\n\r\n") == std::string::npos) {
        if (::recv(fd, &c, 1, 0) != 1) return -1;
        head += c;
    }
    return head.size() > 12 ? std::atoi(head.c_str() + 9) : -1;
}

bool runPeer(uint16_t port, SSL_CTX* context, uint16_t proxyPort) {
    World& w = world();
    std::string target = "CONNECT localhost:" + std::to_string(port) + " HTTP/1.1\r\n";
    if (proxyPort) {
        // As the client does: ask once without credentials, learn the scheme.
        int first = connectTo(nullptr, proxyPort);
        bool challenged =
            first >= 0 && writeAll(first, nullptr, target + "\r\n") && proxyAnswer(first) == 407;
        if (first >= 0) ::close(first);
        if (!challenged) return false;
    }
    int fd = proxyPort ? connectTo(nullptr, proxyPort) : connectTo("localhost", port);
    if (fd < 0) return false;
    bool ok = true;
    if (proxyPort) {
        adt::LongString credentials;
        std::string plain =
            std::string(loopback::ProxyProcess::kUser) + ":" + loopback::ProxyProcess::kPassword;
        EncodeBase64(plain.data(), uint32_t(plain.size()), credentials);
        std::string request = target + "Proxy-Authorization: Basic " + credentials.c_str() + "\r\n\r\n";
        ok = writeAll(fd, nullptr, request) && proxyAnswer(fd) == 200;
    }
    SSL* ssl = nullptr;
    if (ok && context) {
        ssl = SSL_new(context);
        SSL_set_fd(ssl, fd);
        SSL_set1_host(ssl, "localhost");
        SSL_set_tlsext_host_name(ssl, "localhost");
        ok = SSL_connect(ssl) == 1;
    }
    char agent[14];
    ok = ok && writeAll(fd, ssl, w.prelude) && readExactly(fd, ssl, agent, sizeof agent) &&
         agent[0] == char(201);
    if (ssl) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    ::close(fd);
    return ok;
}

SSL_CTX* peerContext() {
    static SSL_CTX* context = [] {
        SSL_CTX* c = SSL_CTX_new(TLS_client_method());
        const loopback::TestCertificates* certs = world().certificates;
        if (certs) SSL_CTX_load_verify_locations(c, certs->caFile.c_str(), nullptr);
        SSL_CTX_set_verify(c, SSL_VERIFY_PEER, nullptr);
        return c;
    }();
    return context;
}

enum Case { Plain, Tls, Squid, Tinyproxy };

void Connect(benchmark::State& state, Case kind, bool ours) {
    World& w = world();
    if (kind == Tls && !w.tls) {
        state.SkipWithError(w.problem.c_str());
        return;
    }
    loopback::ProxyProcess* proxy = kind == Squid ? w.squid : kind == Tinyproxy ? w.tinyproxy : nullptr;
    if ((kind == Squid || kind == Tinyproxy) && !proxy) {
        state.SkipWithError(w.proxyProblem.c_str());
        return;
    }
    uint16_t port = kind == Tls ? w.tls->port() : w.plain->port();
    int n = 0;
    for (auto _ : state) {
        bool ok = ours ? runOurs(port, kind == Tls, proxy ? proxy->address() : std::string())
                       : runPeer(port, kind == Tls ? peerContext() : nullptr, proxy ? proxy->port() : 0);
        if (!ok) {
            state.SkipWithError("the connection set-up failed");
            break;
        }
        if (++n % 256 == 0) clearRecords();
    }
    state.SetItemsProcessed(state.iterations());
}

void PlainOurs(benchmark::State& s) {
    Connect(s, Plain, true);
}
void PlainPeer(benchmark::State& s) {
    Connect(s, Plain, false);
}
void TlsOurs(benchmark::State& s) {
    Connect(s, Tls, true);
}
void TlsPeer(benchmark::State& s) {
    Connect(s, Tls, false);
}
void SquidOurs(benchmark::State& s) {
    Connect(s, Squid, true);
}
void SquidPeer(benchmark::State& s) {
    Connect(s, Squid, false);
}
void TinyproxyOurs(benchmark::State& s) {
    Connect(s, Tinyproxy, true);
}
void TinyproxyPeer(benchmark::State& s) {
    Connect(s, Tinyproxy, false);
}

BENCHMARK(PlainOurs)->Name("connect plain/ours")->UseRealTime();
BENCHMARK(PlainPeer)->Name("connect plain/peer")->UseRealTime();
BENCHMARK(TlsOurs)->Name("connect TLS/ours")->UseRealTime();
BENCHMARK(TlsPeer)->Name("connect TLS/peer")->UseRealTime();
BENCHMARK(SquidOurs)->Name("connect through squid/ours")->UseRealTime();
BENCHMARK(SquidPeer)->Name("connect through squid/peer")->UseRealTime();
BENCHMARK(TinyproxyOurs)->Name("connect through tinyproxy/ours")->UseRealTime();
BENCHMARK(TinyproxyPeer)->Name("connect through tinyproxy/peer")->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The set-up logs every attempt: into a folder of the run's own.
    loopback::TempFolder logs("orvo-bench-log");
    adt::setLogBasePathAtStartup(logs.path().c_str());
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// TLS of the server connection against the loopback server: the prelude
// over a verified session, the refusal of untrusted or mismatched
// certificates and of a server that does not speak TLS, the one context all
// connections share, and writes held for one send.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <catch2/catch.hpp>

#include "log_capture.h"
#include "test_setup_util.h"
#include "test_helpers.h"
#include "test_peers.h"

using namespace setuptest;

namespace {

loopback::ServerConfig tlsServer(const std::string& cert, const std::string& key) {
    loopback::ServerConfig config;
    config.certificateFile = cert;
    config.keyFile = key;
    config.tlsRequired = true;
    return config;
}

}  // namespace

TEST_CASE("The prelude travels over a verified TLS session", "[setup][tls]") {
    SetupEnv env;
    if (!env.certificates()) {
        ORVO_PEER_MISSING(env.certificateProblem());
        return;
    }
    env.trustTestAuthority();
    loopback::LoopbackServer server(tlsServer(env.certificates()->serverCert, env.certificates()->serverKey));
    server.start();
    net::connectionSettings().tlsRequired = true;
    net::connectionSettings().serverHostName = "localhost";
    TestConnection c;
    aim(c, loopbackAddress(server.port(), "localhost"));

    REQUIRE(runAttempt(c));
    INFO(str(c.errorText));
    REQUIRE(c.step() == 6);
    CHECK(c.stream.hasTls());
    REQUIRE(server.waitForPreludes(1, 5000));
    loopback::SessionRecord r = server.sessions().at(0);
    CHECK(r.tls);
    CHECK(r.serverName == "localhost");
    CHECK(r.prelude.userName == "alice");
    CHECK(r.prelude.hostName == "localhost");
    CHECK(r.prelude.databaseName == "demo");
}

TEST_CASE("A certificate that is not trusted or names another host is refused", "[setup][tls]") {
    SetupEnv env;
    if (!env.certificates()) {
        ORVO_PEER_MISSING(env.certificateProblem());
        return;
    }
    const loopback::TestCertificates& certs = *env.certificates();
    struct Case {
        const char* name;
        std::string cert;
        std::string key;
        bool trustAuthority;
        const char* logged;
    } cases[] = {
        {"signed by an unknown authority", certs.strangerCert, certs.strangerKey, true,
         "TLS: unable to get local issuer"},
        {"issued to another host", certs.otherHostCert, certs.otherHostKey, true, "TLS: hostname mismatch"},
        {"test authority not trusted", certs.serverCert, certs.serverKey, false,
         "TLS: unable to get local issuer"},
    };
    for (const Case& t : cases) {
        SetupEnv caseEnv;
        if (t.trustAuthority) caseEnv.trustTestAuthority();
        loopback::LoopbackServer server(tlsServer(t.cert, t.key));
        server.start();
        net::connectionSettings().tlsRequired = true;
        net::connectionSettings().serverHostName = "localhost";
        TestConnection c;
        aim(c, loopbackAddress(server.port(), "localhost"));
        LogCapture log;
        INFO(t.name);
        REQUIRE(runAttempt(c));
        CHECK(c.connectionState == net::CS_ERROR);
        CHECK(c.errorCode == net::kErrorConnect);
        CHECK(str(c.errorText).rfind("Network Error: Невозможно создать TLS подключение", 0) == 0);
        CHECK(log.count(t.logged) == 1);
        CHECK_FALSE(c.stream.hasTls());
        // Nothing of the prelude went out.
        server.waitForFinished(1, 5000);
        CHECK_FALSE(server.sessions().at(0).preludeRead);
    }
}

namespace {

// One accepted loopback connection, read from the test's side.
class Receiver {
public:
    Receiver() {
        _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        REQUIRE(::bind(_listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0);
        REQUIRE(::listen(_listener, 1) == 0);
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&sa), &len);
        address.address = htonl(INADDR_LOOPBACK);
        address.port = ntohs(sa.sin_port);
    }
    ~Receiver() {
        if (_peer >= 0) ::close(_peer);
        ::close(_listener);
    }
    void accept() { _peer = ::accept(_listener, nullptr, nullptr); }
    // True when bytes arrive within timeoutMs.
    bool arrives(int timeoutMs) {
        pollfd p{_peer, POLLIN, 0};
        return ::poll(&p, 1, timeoutMs) == 1;
    }
    // Exactly n bytes.
    std::string take(size_t n) {
        std::string out(n, 0);
        size_t got = 0;
        while (got < n) {
            ssize_t r = ::recv(_peer, out.data() + got, n - got, 0);
            if (r <= 0) break;
            got += size_t(r);
        }
        out.resize(got);
        return out;
    }

    adt::SocketAddress address;

private:
    int _listener = -1;
    int _peer = -1;
};

}  // namespace

TEST_CASE("Held writes leave together, in order, or not at all", "[setup][stream]") {
    Receiver receiver;
    net::ClientSocketStream stream;
    stream.createSocket(false);
    stream.connect(receiver.address, false, "");
    receiver.accept();

    {
        net::HeldWrites held(stream);
        stream.Write("tio", 3);
        adt::IOVector pieces[2] = {{2, "12"}, {3, "345"}};
        stream.WriteVector(pieces, 2);
        stream.Write("!", 1);
        CHECK_FALSE(receiver.arrives(20));
        held.send();
    }
    CHECK(receiver.take(9) == "tio12345!");

    // A message that was not completed is dropped; later writes go out.
    {
        net::HeldWrites held(stream);
        stream.Write("lost", 4);
    }
    stream.Write("next", 4);
    CHECK(receiver.take(4) == "next");
    CHECK_FALSE(receiver.arrives(20));
}

TEST_CASE("Connections share one context and still check every certificate and host name", "[setup][tls]") {
    SetupEnv env;
    if (!env.certificates()) {
        WARN("skipped: " << env.certificateProblem());
        return;
    }
    const loopback::TestCertificates& certs = *env.certificates();
    env.trustTestAuthority();
    loopback::LoopbackServer right(tlsServer(certs.serverCert, certs.serverKey));
    loopback::LoopbackServer otherHost(tlsServer(certs.otherHostCert, certs.otherHostKey));
    loopback::LoopbackServer stranger(tlsServer(certs.strangerCert, certs.strangerKey));
    for (loopback::LoopbackServer* s : {&right, &otherHost, &stranger}) s->start();
    net::connectionSettings().tlsRequired = true;
    net::connectionSettings().serverHostName = "localhost";
    net::TLSContext shared = net::clientTLSContext();
    REQUIRE(shared.get());

    // Each connection of the table after the first reuses the context the
    // first one made; the refusals are those of a fresh context.
    struct Case {
        const char* name;
        loopback::LoopbackServer* server;
        const char* hostName;
        const char* logged;  // null: the connection succeeds
    } cases[] = {
        {"the right host", &right, "localhost", nullptr},
        {"a server whose certificate names another host", &otherHost, "localhost", "TLS: hostname mismatch"},
        {"the right server asked for under another name", &right, "otherhost", "TLS: hostname mismatch"},
        {"a certificate of an authority nobody trusts", &stranger, "localhost", "TLS: unable to get local issuer"},
        {"the right host again", &right, "localhost", nullptr},
    };
    for (const Case& t : cases) {
        INFO(t.name);
        net::connectionSettings().serverHostName = t.hostName;
        TestConnection c;
        aim(c, loopbackAddress(t.server->port(), "localhost"));
        LogCapture log;
        REQUIRE(runAttempt(c));
        if (t.logged) {
            CHECK(c.connectionState == net::CS_ERROR);
            CHECK(log.count(t.logged) == 1);
            CHECK_FALSE(c.stream.hasTls());
        } else {
            CHECK(c.step() == 6);
            REQUIRE(c.stream.hasTls());
            CHECK(SSL_get_SSL_CTX(c.stream.tls->ssl) == shared.get());
            // A full handshake: the certificate was checked on this connection.
            CHECK_FALSE(SSL_session_reused(c.stream.tls->ssl));
        }
    }
    CHECK(net::clientTLSContext().get() == shared.get());
}

TEST_CASE("A change of the trusted folder gives a new context", "[setup][tls]") {
    SetupEnv env;
    if (!env.certificates()) {
        WARN("skipped: " << env.certificateProblem());
        return;
    }
    loopback::LoopbackServer server(tlsServer(env.certificates()->serverCert, env.certificates()->serverKey));
    server.start();
    net::connectionSettings().tlsRequired = true;
    net::connectionSettings().serverHostName = "localhost";
    auto attempt = [&] {
        TestConnection c;
        aim(c, loopbackAddress(server.port(), "localhost"));
        REQUIRE(runAttempt(c));
        return c.step() == 6;
    };
    // Not trusted yet; trusted once the folder is there; not trusted again
    // once the authority's files are gone, though the folder stays.
    CHECK_FALSE(attempt());
    net::TLSContext before = net::clientTLSContext();
    env.trustTestAuthority();
    CHECK(net::clientTLSContext().get() != before.get());
    CHECK(attempt());
    REQUIRE(loopback::runCommand("rm -f '" + env.configFolder() + "/orvo-re/cert/'*"));
    CHECK_FALSE(attempt());
}

TEST_CASE("A server without TLS is not talked to in the clear when TLS is required", "[setup][tls]") {
    SetupEnv env;
    loopback::LoopbackServer server;
    server.start();
    net::connectionSettings().tlsRequired = true;
    net::connectionSettings().serverHostName = "localhost";
    TestConnection c;
    aim(c, loopbackAddress(server.port(), "localhost"));
    REQUIRE(runAttempt(c));
    CHECK(c.connectionState == net::CS_ERROR);
    CHECK(str(c.errorText).rfind("Network Error: Невозможно создать TLS подключение", 0) == 0);
    REQUIRE(server.waitForFinished(1, 5000));
    loopback::SessionRecord r = server.sessions().at(0);
    CHECK(r.error == "TLS hello on a port without TLS");
    CHECK_FALSE(r.preludeRead);
}

TEST_CASE("The host name check is never switched off", "[setup][tls]") {
    net::TLSConnection connection(net::createTLSContext());
    adt::Socket socket;
    socket.Open();
    std::string text;
    try {
        connection.connect(socket, "");
    } catch (const std::exception& e) {
        text = e.what();
    }
    CHECK(text == "Ошибка установки имени сервера в проверке сертификата сервера");
    CHECK(connection.ssl == nullptr);
    CHECK_FALSE(connection.isConnected());
}

TEST_CASE("The trusted folders are beside the program and in the user's configuration", "[setup][tls]") {
    SetupEnv env;
    CHECK(str(net::userCertificateFolder()) == env.configFolder() + "/orvo-re/cert");
    std::string program = str(net::programCertificateFolder());
    CHECK(program.size() > 5);
    CHECK(program.compare(program.size() - 5, 5, "/cert") == 0);
}

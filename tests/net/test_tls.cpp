// TLS of the server connection against the loopback server: the prelude
// over a verified session, and the refusal of untrusted or mismatched
// certificates and of a server that does not speak TLS.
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

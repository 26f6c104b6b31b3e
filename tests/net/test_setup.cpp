// The connection set-up against the loopback server: the client prelude as
// the server reads it, the agent prelude and its version check, and the
// failures of resolving, connecting and of the attempt limit.
#include <catch2/catch.hpp>

#include <cstring>
#include <vector>

#include "core/test_request_util.h"
#include "log_capture.h"
#include "net/client_platform.h"
#include "platform/system_clock.h"
#include "test_setup_util.h"
#include "test_helpers.h"

using namespace setuptest;

namespace {

std::vector<int> tagsOf(const loopback::SessionRecord& r) {
    std::vector<int> tags;
    for (const loopback::ReceivedItem& item : r.items) tags.push_back(item.tag);
    return tags;
}

}  // namespace

TEST_CASE("The client prelude reaches the server item by item", "[setup]") {
    SetupEnv env;
    loopback::LoopbackServer server;
    server.start();
    TestConnection c;
    aim(c, loopbackAddress(server.port()));
    net::connectionSettings().clientVersion[0] = 5;
    net::connectionSettings().clientVersion[1] = 2;
    net::connectionSettings().clientVersion[2] = 3000;
    net::connectionSettings().clientVersion[3] = 7;
    uint64_t sentBefore = net::bytesSent;

    REQUIRE(runAttempt(c));
    CHECK(c.step() == 6);
    CHECK(c.connectionState == net::CS_HANDSHAKE);
    CHECK(c.errorText.IsEmpty());
    REQUIRE(server.waitForPreludes(1, 5000));

    loopback::SessionRecord r = server.sessions().at(0);
    CHECK(r.error.empty());
    CHECK_FALSE(r.tls);
    CHECK(tagsOf(r) ==
          std::vector<int>{201, 7, 30, 78, 97, 44, 20, 26, 27, 41, 134, 128, 71, 131, 138, 14, 9});
    const loopback::ClientPreludeRecord& p = r.prelude;
    CHECK(p.protocolVersion == 10);
    CHECK(p.hostName == "127.0.0.1");
    CHECK(p.userName == "alice");
    CHECK(p.loginName == "tester");
    CHECK(p.computerName == "testbox");
    CHECK(p.domainName == "TEST.REALM");
    CHECK(p.databaseName == "demo");
    CHECK(p.clientName == "orvo-re");
    // The self-update offers packages by these words: never Windows ones.
    CHECK(p.platform == "linux");
    CHECK(p.architecture == "x64");
    CHECK(p.platform == net::kClientPlatform);
    CHECK(p.buildKind == "r");
    CHECK(p.loginMethod == 2);
    CHECK(p.clientVersion[0] == 5);
    CHECK(p.clientVersion[2] == 3000);
    CHECK(p.clientVersion[3] == 7);
    CHECK(p.hasTimeZone);
    CHECK(p.utcOffset == -tools::timeZoneBiasSeconds());
    CHECK(str(net::clientTimeZoneText) == str(net::formatUtcOffset(p.utcOffset)));
    // Every byte the writer counted is a byte the server read.
    CHECK(net::bytesSent - sentBefore == r.received.size());
    CHECK(net::serverEndpoint.port == server.port());
    CHECK(str(net::clientAddressText) == "127.0.0.1");
    CHECK(str(net::serverVersion.text) == "r");

    // Further steps belong to the login conversation.
    c.setupStep();
    CHECK(c.loginSteps == 1);
}

TEST_CASE("Login flags, key name and token choose the optional prelude items", "[setup]") {
    SetupEnv env;
    loopback::LoopbackServer server;
    server.start();
    TestConnection c;
    aim(c, loopbackAddress(server.port()));
    c.userName = "alice/work";
    c.loginFlags = 1 | 4 | 32;
    net::connectionSettings().loginToken = "jwt-token";
    net::connectionSettings().effectiveUserId = 7;
    net::connectionSettings().sendTimeZone = false;

    REQUIRE(runAttempt(c));
    REQUIRE(c.step() == 6);
    REQUIRE(server.waitForPreludes(1, 5000));
    loopback::SessionRecord r = server.sessions().at(0);
    CHECK(tagsOf(r) == std::vector<int>{201, 7,  30,  78, 97, 44,  25,  20, 135, 26, 142,
                                        27,  41, 129, 42, 31, 134, 128, 71, 131, 14, 9});
    CHECK(r.prelude.userName == "alice");
    CHECK(r.prelude.keyName == "work");
    CHECK(r.prelude.loginName == "alice");
    CHECK(r.prelude.loginToken == "jwt-token");
    CHECK(r.prelude.loginMethod == 3);
    CHECK(r.prelude.effectiveUserId == 7);
    CHECK_FALSE(r.prelude.hasTimeZone);
    CHECK(net::clientTimeZoneText.IsEmpty());
}

TEST_CASE("The address text gives host and port, the user name its key name", "[setup]") {
    SetupEnv env;
    net::connectionSettings().authorizationKeyName = "default-key";
    struct Case {
        const char* address;
        const char* user;
        const char* host;
        uint16_t port;
        const char* userPart;
        const char* key;
    } cases[] = {
        {"srv", "bob", "srv", 5001, "bob", "default-key"},
        {"srv:0", "bob/k1", "srv", 5001, "bob", "k1"},
        {"srv:7000", "bob/bob", "srv", 7000, "bob", "default-key"},
        {"srv:99999", "bob/", "srv", 5001, "bob", "default-key"},
    };
    for (const Case& t : cases) {
        TestConnection c;
        c.workingAddress = t.address;
        c.userName = t.user;
        c.parseAddress();
        INFO(t.address << " " << t.user);
        CHECK(str(c.hostName) == t.host);
        CHECK(c.port == t.port);
        CHECK(str(c.userName) == t.userPart);
        CHECK(str(c.keyName) == t.key);
    }
}

TEST_CASE("Another protocol version of the server ends the attempt", "[setup]") {
    SetupEnv env;
    loopback::ServerConfig config;
    config.agentVersion = 9;
    loopback::LoopbackServer server(config);
    server.start();
    TestConnection c;
    aim(c, loopbackAddress(server.port()));
    LogCapture log;

    REQUIRE(runAttempt(c));
    CHECK(c.connectionState == net::CS_ERROR);
    CHECK(c.errorCode == net::kErrorProtocolVersion);
    CHECK(str(c.errorText) == "Несовпадение версий протокола взаимодействия клиента(10) и сервера(9)");
    CHECK_FALSE(c.attemptUnderWay());
    CHECK(log.count("connectToServer: Protocol version mismatch (connection time: ") == 1);
}

TEST_CASE("An unknown host and a refused connection give their errors", "[setup]") {
    SetupEnv env;
    SECTION("unknown host") {
        TestConnection c;
        // A dotted address that is no address fails without asking a resolver.
        aim(c, "300.1.1.1:5001");
        REQUIRE(runAttempt(c));
        CHECK(c.connectionState == net::CS_ERROR);
        CHECK(c.errorCode == net::kErrorServerNotFound);
        CHECK(str(c.errorText) == "Сервер по адресу \"300.1.1.1:5001\" не найден");
    }
    SECTION("unknown proxy host names the proxy") {
        TestConnection c;
        aim(c, "127.0.0.1:5001");
        c.proxyAddress = "300.2.2.2:3128";
        REQUIRE(runAttempt(c));
        CHECK(c.errorCode == net::kErrorServerNotFound);
        CHECK(str(c.errorText) == "Сервер по адресу \"300.2.2.2:3128\" не найден");
    }
    SECTION("refused") {
        TestConnection c;
        std::string address = loopbackAddress(loopback::refusedLoopbackPort());
        aim(c, address);
        LogCapture log;
        REQUIRE(runAttempt(c));
        CHECK(c.connectionState == net::CS_ERROR);
        CHECK(c.errorCode == net::kErrorConnect);
        CHECK(str(c.errorText) == "Невозможно установить соединение с сервером " + address);
        CHECK(str(c.errorDetails).find("Connection refused") != std::string::npos);
        CHECK_FALSE(c.attemptUnderWay());
        CHECK(log.count("connectToServer: Connection failed (connection time: ") == 1);
    }
}

TEST_CASE("The sixth connect of an attempt fails it and every queued request", "[setup]") {
    SetupEnv env;
    loopback::ServerConfig config;
    config.faults.resetBeforeAgentPrelude = true;
    loopback::LoopbackServer server(config);
    server.start();
    TestConnection c;
    std::string address = loopbackAddress(server.port());
    aim(c, address);

    reqtest::TestRequest queued(31), waiting(31);
    queued.changeState(core::SENDING);
    reqtest::sendOne(waiting);
    REQUIRE(core::sendList().count() == 1);
    REQUIRE(core::waitList().count() == 1);

    REQUIRE(runAttempt(c));
    CHECK(c.connectionState == net::CS_ERROR);
    CHECK(c.errorCode == net::kErrorAttemptLimit);
    std::string text = "Подключение к серверу невозможно[alice@127.0.0.1[" + address +
                       "]:" + std::to_string(server.port()) + "/demo]";
    CHECK(str(c.errorText) == text);
    CHECK_FALSE(core::connectPossible);
    CHECK(c.connectAttempts == 6);
    CHECK(server.waitForFinished(5, 5000));
    CHECK(server.sessionCount() == 5);
    for (reqtest::TestRequest* r : {&queued, &waiting}) {
        CHECK(r->state == core::ERROR_RESULT);
        CHECK(str(r->errorMessage).find(text) != std::string::npos);
    }
    CHECK(core::sendList().isEmpty());
    CHECK(core::waitList().isEmpty());
}

TEST_CASE("A server that ends the stream before its prelude fails the attempt", "[setup]") {
    SetupEnv env;
    loopback::ServerConfig config;
    config.faults.badAgentHeader = true;
    loopback::LoopbackServer server(config);
    server.start();
    TestConnection c;
    aim(c, loopbackAddress(server.port()));
    REQUIRE(runAttempt(c));
    CHECK(c.connectionState == net::CS_ERROR);
    CHECK(c.errorCode == net::kErrorConnect);
    CHECK(str(c.errorText).rfind("Network Error: Invalid tag stream format", 0) == 0);
    // The next step cleans the ended attempt up.
    c.setupStep();
    CHECK_FALSE(c.attemptUnderWay());
}

TEST_CASE("Connection times are logged in seconds and milliseconds", "[setup]") {
    TestConnection c;
    LogCapture log;
    c.logConnectTime("LoginOK", 1005);
    c.logConnectTime("Redirecting", 42);
    CHECK(log.count("connectToServer: LoginOK (connection time: 1.005sec)") == 1);
    CHECK(log.count("connectToServer: Redirecting (connection time: 0.042sec)") == 1);
}

TEST_CASE("UTC offsets are written with sign, hours and minutes", "[setup]") {
    CHECK(str(net::formatUtcOffset(10800)) == "+03:00");
    CHECK(str(net::formatUtcOffset(0)) == "+00:00");
    CHECK(str(net::formatUtcOffset(-16200)) == "-04:30");
    CHECK(str(net::formatUtcOffset(20700)) == "+05:45");
}

// The server port probe against the loopback server's web port: plain and
// TLS, answers with a length or in chunks, answers without a port, a silent
// server and a refused port; and the probe inside the connection set-up.
#include <catch2/catch.hpp>

#include <chrono>

#include "net/http_probe.h"
#include "test_setup_util.h"
#include "test_helpers.h"
#include "test_peers.h"

using namespace setuptest;

namespace {

struct ProbeOutcome {
    int result = -1;
    uint16_t port = 0;
    std::string error;
    int steps = 0;
    long long milliseconds = 0;
};

// Drops a probe a failed check left running, so that it cannot answer the
// next section's probe with its own late result.
struct ProbeCanceller {
    ~ProbeCanceller() { core::cancelServerPortProbe(); }
};

// Steps the probe until it answers. The probe bounds itself by its own
// time-outs; the deadline here is far beyond them and only keeps a broken
// probe from hanging the test.
ProbeOutcome probe(const char* host, uint16_t webPort) {
    ProbeCanceller cancel;
    ProbeOutcome o;
    auto start = std::chrono::steady_clock::now();
    auto deadline = start + std::chrono::seconds(60);
    adt::LongString error;
    do {
        o.result = core::probeServerPort(host, webPort, o.port, error);
        ++o.steps;
    } while (o.result == core::kProbeRunning && std::chrono::steady_clock::now() < deadline);
    o.error = str(error);
    o.milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    return o;
}

// Restores the probe's time-outs.
struct TimeoutGuard {
    core::ProbeTimeouts saved = core::probeTimeouts();
    ~TimeoutGuard() { core::probeTimeouts() = saved; }
};

}  // namespace

TEST_CASE("The probe learns the port after '#', with TLS or in plain HTTP", "[probe]") {
    SetupEnv env;
    struct Case {
        const char* name;
        bool tls;
        bool chunked;
        const char* body;
        uint16_t port;
    } cases[] = {
        {"plain, with a length", false, false, "orvo-agent#6123", 6123},
        {"plain, chunked", false, true, "agent 5.2#7001\r\n", 7001},
        {"TLS", true, false, "x#6124#9", 6124},
        {"TLS, chunked", true, true, "#65535", 65535},
        {"port beyond 16 bits keeps its low bits", false, false, "#70000", uint16_t(70000 & 0xFFFF)},
        {"no digits give 0", false, false, "v#x", 0},
    };
    if (!env.certificates())
        ORVO_PEER_MISSING("TLS cases: " << env.certificateProblem());
    else
        env.trustTestAuthority();
    for (const Case& t : cases) {
        if (t.tls && !env.certificates()) continue;
        INFO(t.name);
        loopback::ServerConfig config;
        config.agentInfoBody = t.body;
        config.webChunked = t.chunked;
        if (t.tls) {
            config.certificateFile = env.certificates()->serverCert;
            config.keyFile = env.certificates()->serverKey;
        }
        loopback::LoopbackServer server(config);
        server.start();
        ProbeOutcome o = probe("localhost", server.webPort());
        CHECK(o.error == "");
        CHECK(o.result == core::kProbeLearned);
        CHECK(o.port == t.port);
        REQUIRE(server.sessionCount() >= 1);
        std::vector<loopback::SessionRecord> records = server.sessions();
        const loopback::SessionRecord& last = records.back();
        CHECK(last.httpRequestLine == "GET /agent_info HTTP/1.1");
        CHECK(last.tls == t.tls);
    }
}

TEST_CASE("A web port without TLS is asked again in plain HTTP", "[probe]") {
    SetupEnv env;
    loopback::LoopbackServer server;
    server.start();
    ProbeOutcome o = probe("127.0.0.1", server.webPort());
    CHECK(o.result == core::kProbeLearned);
    CHECK(o.port == server.port());
    std::vector<loopback::SessionRecord> records = server.sessions();
    REQUIRE(records.size() == 2);
    CHECK(records[0].error == "TLS hello on a port without TLS");
    CHECK(records[1].httpRequestLine == "GET /agent_info HTTP/1.1");
}

TEST_CASE("Probe failures give their texts and never hang", "[probe]") {
    SetupEnv env;
    TimeoutGuard guard;
    SECTION("an answer without a port") {
        loopback::ServerConfig config;
        config.agentInfoBody = "no port here";
        loopback::LoopbackServer server(config);
        server.start();
        ProbeOutcome o = probe("127.0.0.1", server.webPort());
        CHECK(o.result == core::kProbeFailed);
        CHECK(o.error == "Сервер не поддерживает определение порта по http-ссылке");
    }
    SECTION("a server that never answers") {
        core::probeTimeouts().answerMs = 300;
        loopback::ServerConfig config;
        config.faults.silentWeb = true;
        loopback::LoopbackServer server(config);
        server.start();
        ProbeOutcome o = probe("127.0.0.1", server.webPort());
        CHECK(o.result == core::kProbeFailed);
        CHECK(o.error == "Ошибка подключения по HTTP: (12002): The operation timed out");
        CHECK(o.steps > 1);
        // Far below the minute the loop would allow, with room for a loaded
        // sanitizer run.
        CHECK(o.milliseconds < 30000);
    }
    SECTION("a refused port") {
        ProbeOutcome o = probe("127.0.0.1", loopback::refusedLoopbackPort());
        CHECK(o.result == core::kProbeFailed);
        CHECK(o.error ==
              "Ошибка подключения по HTTP: (12029): A connection with the server could not be established");
    }
    SECTION("an unknown host") {
        ProbeOutcome o = probe("300.1.1.1", 80);
        CHECK(o.result == core::kProbeFailed);
        CHECK(o.error ==
              "Ошибка подключения по HTTP: (12007): The server name or address could not be resolved");
    }
}

TEST_CASE("The connection asks the web port for its port before connecting", "[probe][setup]") {
    SetupEnv env;
    loopback::LoopbackServer server;
    server.start();
    net::connectionSettings().httpLinkPort = server.webPort();
    net::connectionSettings().httpPortOption = server.webPort();
    TestConnection c;
    // The address names the web port; the probe replaces it.
    aim(c, loopbackAddress(server.webPort()));
    REQUIRE(runAttempt(c));
    INFO(str(c.errorText));
    CHECK(c.step() == 6);
    CHECK(c.port == server.port());
    CHECK(net::connectionSettings().httpPortOption == 0);
    REQUIRE(server.waitForPreludes(1, 5000));
}

TEST_CASE("A failed probe is logged and the given port is used", "[probe][setup]") {
    SetupEnv env;
    loopback::ServerConfig config;
    config.agentInfoBody = "none";
    loopback::LoopbackServer server(config);
    server.start();
    net::connectionSettings().httpLinkPort = server.webPort();
    TestConnection c;
    aim(c, loopbackAddress(server.port()));
    REQUIRE(runAttempt(c));
    CHECK(c.step() == 6);
    CHECK(c.port == server.port());
}

// The connection's life cycle against the loopback server: a link lost in
// the middle of requests (which fail at once, which are resent, the resend
// and age limits), close and kill items, a TLS close, errors with and without
// a wait window, and the operations of the shell (drain, sendNow).
#include <catch2/catch.hpp>

#include <map>
#include <set>

#include "core/request_queue.h"
#include "log_capture.h"
#include "test_lifecycle_util.h"
#include "test_peers.h"

using namespace conntest;

namespace {

constexpr uint32_t kServerTask = 504;

struct NoWindow : net::WaitWindowService {
    void wait(core::IWaitState&, const adt::LongString&) override {}
};

// Steps the connection for ms of real time while its clock runs `rate`
// times as fast, so hours of idle time pass in a moment.
void idleFor(net::ServerConnection& conn, uint32_t ms, uint32_t rate) {
    const auto start = std::chrono::steady_clock::now();
    const uint32_t base = g_clock;
    pump(
        conn,
        [&] {
            const auto elapsed = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - start)
                                              .count());
            g_clock = base + elapsed * rate;
            return elapsed >= ms;
        },
        ms + 30000);
}

int finishedStreams(const loopback::LoopbackServer& server) {
    int n = 0;
    for (const loopback::SessionRecord& r : server.sessions())
        if (!r.web && r.finished) ++n;
    return n;
}

}  // namespace

TEST_CASE("A link dropped mid-request: the loss table, then the resent requests complete once", "[lifecycle]") {
    ConnEnv env;
    Peer peer;
    peer.service.reply(kEcho, loopback::Reply());
    peer.service.reply(kServerTask, loopback::Reply());
    loopback::LinkFaults faults;
    faults.dropAfterRequests = 3;
    peer.service.setFaults(faults);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));

    Collector collector;
    std::vector<uint32_t> echoes;
    std::map<uint32_t, uint32_t> firstIds;
    std::vector<core::RequestCallbackTask*> tasks;
    for (int i = 0; i < 6; ++i) tasks.push_back(submit(conn, collector, kEcho, "echo-" + std::to_string(i)));
    core::RequestCallbackTask* serverTask = submit(conn, collector, kServerTask, "task");
    const uint32_t serverTaskNo = serverTask->no;
    conn.sending.iterate();
    for (auto* t : tasks) {
        echoes.push_back(t->no);
        firstIds[t->no] = t->id;
    }
    const uint32_t taskId = serverTask->id;
    REQUIRE(pump(conn, [&] { return conn.successfulLogins == 2 && conn.connectionState == net::CS_CONNECTED; }));
    REQUIRE(pump(conn, [&] { return collector.outcomes.size() == 7; }));

    // The server task failed at once; every echo completed exactly once.
    const Outcome* failed = collector.of(serverTaskNo);
    REQUIRE(failed);
    CHECK_FALSE(failed->ok);
    CHECK(failed->message == "Разрыв соединение с сервером " + peer.address());
    int resent = 0;
    for (size_t i = 0; i < echoes.size(); ++i) {
        const uint32_t no = echoes[i];
        INFO(no);
        CHECK(collector.count(no) == 1);
        const Outcome* o = collector.of(no);
        REQUIRE(o);
        CHECK(o->ok);
        CHECK(o->result == "echo-" + std::to_string(i));
        if (o->resendCount > 0) {
            ++resent;
            CHECK(o->id > firstIds[no]);
            CHECK(o->id > taskId);
        }
    }
    CHECK(resent == 3);
    // The server saw three answered requests, the one that broke the link,
    // and the resent ones in the new session: no request twice there.
    std::set<uint32_t> secondSession;
    for (const auto& r : peer.service.requests())
        if (r.session != peer.service.requests().front().session) CHECK(secondSession.insert(r.id).second);
    CHECK(secondSession.size() == 3);
}

TEST_CASE("A request resent five times fails instead of a sixth time", "[lifecycle]") {
    ConnEnv env;
    Peer peer;
    loopback::Reply drop;
    drop.action = loopback::Reply::Drop;
    peer.service.reply(kEcho, drop);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    Collector collector;
    submit(conn, collector, kEcho, "doomed");
    REQUIRE(pump(conn, [&] { return !collector.outcomes.empty(); }, 15000));
    CHECK(collector.outcomes[0].resendCount == 5);
    CHECK(collector.outcomes[0].message == "Невозможно установить соединение с сервером " + peer.address());
    CHECK(peer.service.requests().size() == 6);
}

TEST_CASE("A request older than ten minutes is not resent", "[lifecycle]") {
    ConnEnv env;
    Peer peer;
    loopback::Reply hangup;
    hangup.action = loopback::Reply::Hangup;
    peer.service.reply(kSilent, hangup);
    loopback::Reply silent;
    silent.action = loopback::Reply::Silent;
    peer.service.reply(kEcho, silent);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    Collector collector;
    core::RequestCallbackTask* oldTask = submit(conn, collector, kEcho, "old");
    const uint32_t old = oldTask->no;
    conn.sending.iterate();
    REQUIRE(oldTask->state == core::WAITING_RESULT);
    g_clock += core::kResendAgeLimit + 1;
    submit(conn, collector, kSilent, "breaks the link");
    REQUIRE(pump(conn, [&] { return collector.of(old) != nullptr; }));
    const Outcome* o = collector.of(old);
    CHECK_FALSE(o->ok);
    CHECK(o->message == "соединение с сервером было разорвано");
    CHECK_THAT(o->details, Catch::StartsWith("запрос выполнялся: 600001ms"));
}

TEST_CASE("A closed link reconnects, plain and TLS alike", "[lifecycle]") {
    ConnEnv env;
    const bool tls = GENERATE(false, true);
    loopback::ServerConfig config;
    if (tls) {
        if (!env.certificates()) {
            ORVO_PEER_MISSING("no test certificates: " << env.certificateProblem());
            return;
        }
        env.trustTestAuthority();
        config.certificateFile = env.certificates()->serverCert;
        config.keyFile = env.certificates()->serverKey;
        net::connectionSettings().tlsRequired = true;
    }
    const loopback::Reply::Action action = GENERATE(loopback::Reply::Hangup, loopback::Reply::Close);
    Peer peer(config);
    loopback::Reply end;
    end.action = action;
    // A server task is never resent, so the link ends once.
    peer.service.reply(kServerTask, end);
    peer.service.reply(kEcho, loopback::Reply());
    net::ServerConnection conn;
    const std::string address = setuptest::loopbackAddress(peer.server.port(), tls ? "localhost" : "127.0.0.1");
    REQUIRE(login(conn, loginFor(address)));
    CHECK(conn.stream.hasTls() == tls);
    Collector collector;
    submit(conn, collector, kServerTask, "bye");
    REQUIRE(pump(conn, [&] { return conn.connectionState == net::CS_RECONNECT; }));
    REQUIRE(pump(conn, [&] { return conn.connectionState == net::CS_CONNECTED; }));
    CHECK(conn.successfulLogins == 2);
    CHECK(conn.errorText.IsEmpty());
    const uint32_t again = submit(conn, collector, kEcho, "again")->no;
    REQUIRE(pump(conn, [&] { return collector.of(again) != nullptr; }));
    CHECK(collector.of(again)->result == "again");
    REQUIRE(collector.outcomes.size() == 2);
    CHECK(collector.outcomes[0].message == "Разрыв соединение с сервером " + address);
}

TEST_CASE("An idle session stays up: the client pings, the server waits longer than that", "[lifecycle]") {
    ConnEnv env;
    // The server's own limit outlasts the client's ping interval.
    CHECK(loopback::ServerConfig().idleTimeoutMs > net::kPingWhenIdle);
    loopback::ServerConfig config;
    // A half-sent item ends a connection soon; silence between items does not.
    config.readTimeoutMs = 200;
    Peer peer(config);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    // Two hours of the client's time: a ping every 10 minutes.
    idleFor(conn, 1500, 4800);
    CHECK(conn.connectionState == net::CS_CONNECTED);
    CHECK(conn.successfulLogins == 1);
    CHECK(peer.service.loggedIn() == 1);
    CHECK(finishedStreams(peer.server) == 0);
    CHECK(peer.service.pings() >= 11);
}

TEST_CASE("The server lets a client go that sent nothing for its idle limit", "[lifecycle]") {
    ConnEnv env;
    loopback::ServerConfig config;
    config.idleTimeoutMs = 1000;
    Peer peer(config);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    SECTION("pings within the limit keep the session") {
        // 10 minutes of the client's time every 200 ms: a ping each.
        idleFor(conn, 3000, 3000);
        CHECK(conn.successfulLogins == 1);
        CHECK(finishedStreams(peer.server) == 0);
        CHECK(peer.service.pings() >= 5);
    }
    SECTION("a client whose clock stands still never pings and is let go") {
        REQUIRE(peer.server.waitForFinished(1, 30000));
        CHECK(peer.service.pings() == 0);
        CHECK(peer.server.sessions()[0].error == "the client sent nothing for 1000 ms");
    }
}

TEST_CASE("While the server is down each attempt logs one error line, the call stack once", "[lifecycle]") {
    ConnEnv env;
    auto peer = std::make_unique<Peer>();
    const uint16_t port = peer->server.port();
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer->address())));
    LogCapture log;
    const std::string failure =
        "Network Error: Невозможно установить соединение с сервером " + peer->address();
    // The shell asks for an attempt again and again while the link is lost.
    auto attempt = [&] {
        conn.setState(net::CS_RECONNECT);
        REQUIRE(pump(conn, [&] { return conn.connectionState == net::CS_ERROR; }));
    };
    peer.reset();
    REQUIRE(pump(conn, [&] { return conn.connectionState == net::CS_ERROR; }));
    for (int i = 0; i < 3; ++i) attempt();
    CHECK(log.count(failure) == 4);
    CHECK(log.count("Callstack:") == 1);
    CHECK(str(conn.errorText).rfind("Невозможно установить соединение с сервером", 0) == 0);

    // Back again: a later outage shows its call stack once more.
    loopback::ServerConfig config;
    config.port = port;
    peer = std::make_unique<Peer>(config);
    conn.setState(net::CS_RECONNECT);
    REQUIRE(pump(conn, [&] { return conn.connectionState == net::CS_CONNECTED; }));
    peer.reset();
    REQUIRE(pump(conn, [&] { return conn.connectionState == net::CS_ERROR; }));
    attempt();
    CHECK(log.count(failure) == 6);
    CHECK(log.count("Callstack:") == 2);
}

TEST_CASE("A kill item ends the link for good and leaves the waiting requests alone", "[lifecycle]") {
    ConnEnv env;
    Peer peer;
    loopback::Reply kill;
    kill.action = loopback::Reply::Kill;
    peer.service.reply(kSilent, kill);
    loopback::Reply silent;
    silent.action = loopback::Reply::Silent;
    peer.service.reply(kEcho, silent);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    Collector collector;
    core::RequestCallbackTask* waiting = submit(conn, collector, kEcho, "w");
    conn.sending.iterate();
    submit(conn, collector, kSilent, "k");
    REQUIRE(pump(conn, [&] { return conn.connectionState == net::CS_DISCONNECTED; }));
    CHECK(conn.killedByServer);
    CHECK(conn.isKilledByServer());
    CHECK(waiting->state == core::WAITING_RESULT);
    // A later reconnect only shuts the socket down again.
    LogCapture log;
    conn.setState(net::CS_RECONNECT);
    for (int i = 0; i < 5; ++i) conn.iterate();
    CHECK(conn.connectionState == net::CS_DISCONNECTED);
    CHECK(log.count("connectToServer: isKilledByServer") == 1);
    CHECK(peer.server.sessionCount() == 1);
    CHECK(collector.outcomes.empty());
}

TEST_CASE("Broken input: an error without a wait window, a reconnect with one", "[lifecycle]") {
    ConnEnv env;
    Peer peer;
    const loopback::Reply::Action action = GENERATE(loopback::Reply::Garbage, loopback::Reply::BadDeflate);
    const bool window = GENERATE(false, true);
    loopback::Reply bad;
    bad.action = action;
    peer.service.reply(kSilent, bad);
    NoWindow service;
    if (window) net::setWaitWindowService(&service);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    Collector collector;
    submit(conn, collector, kSilent, "x");
    REQUIRE(pump(conn, [&] { return conn.connectionState != net::CS_CONNECTED; }));
    if (window) {
        CHECK(conn.connectionState == net::CS_RECONNECT);
        CHECK(core::waitList().count() == 1);
    } else {
        CHECK(conn.connectionState == net::CS_ERROR);
        CHECK(conn.errorCode == net::kErrorException);
        CHECK_FALSE(conn.errorText.IsEmpty());
        // The error stays until the shell acts.
        for (int i = 0; i < 3; ++i) conn.iterate();
        CHECK(conn.connectionState == net::CS_ERROR);
        CHECK(peer.server.sessionCount() == 1);
    }
}

TEST_CASE("After one login and six failed ones no further attempt is made", "[lifecycle]") {
    ConnEnv env;
    Peer peer;
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    for (int i = 0; i < 6; ++i) {
        conn.setLoginParameters(loginFor(peer.address(), "alice", "wrong"));
        pump(conn, [&] { return conn.connectionState == net::CS_ERROR; });
    }
    CHECK(conn.failedLogins == 6);
    CHECK(conn.isKilledByServer());
    const int sessions = peer.server.sessionCount();
    conn.setLoginParameters(loginFor(peer.address()));
    for (int i = 0; i < 5; ++i) conn.iterate();
    CHECK(conn.connectionState == net::CS_DISCONNECTED);
    CHECK(peer.server.sessionCount() == sessions);
}

TEST_CASE("sendNow writes a queued request at once, but not during an attempt", "[lifecycle]") {
    ConnEnv env;
    Peer peer;
    peer.service.reply(kEcho, loopback::Reply());
    core::sendMode = 2;
    net::ServerConnection conn;
    Collector collector;
    conn.setLoginParameters(loginFor(peer.address()));
    conn.start();
    conn.iterate();
    REQUIRE(conn.attemptUnderWay());
    core::RequestCallbackTask* early = submit(conn, collector, kEcho, "early");
    CHECK(core::sendList().contains(early));
    REQUIRE(pump(conn, [&] { return conn.connectionState == net::CS_CONNECTED; }));
    core::RequestCallbackTask* now = submit(conn, collector, kEcho, "now");
    CHECK(core::waitList().contains(now));
}

TEST_CASE("drain on a connection that never connects returns", "[lifecycle]") {
    ConnEnv env;
    net::ServerConnection conn;
    conn.setLoginParameters(loginFor(setuptest::loopbackAddress(loopback::refusedLoopbackPort())));
    conn.start();
    conn.drain();
    CHECK((conn.connectionState == net::CS_ERROR || conn.connectionState == net::CS_DISCONNECTED));
}

TEST_CASE("stopIO fails what is queued and shuts the socket down", "[lifecycle]") {
    ConnEnv env;
    Peer peer;
    loopback::Reply silent;
    silent.action = loopback::Reply::Silent;
    peer.service.reply(kSilent, silent);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    Collector collector;
    core::RequestCallbackTask* sent = submit(conn, collector, kSilent, "a");
    conn.sending.iterate();
    core::RequestCallbackTask* queued = submit(conn, collector, kSilent, "b");
    conn.stopIO();
    CHECK(sent->state == core::ERROR_RESULT);
    CHECK(queued->state == core::ERROR_RESULT);
    CHECK(conn.connectionState == net::CS_DISCONNECTED);
    CHECK_FALSE(net::onlineFlag);
}

TEST_CASE("A responder answers each request by what it carries", "[lifecycle]") {
    ConnEnv env;
    Peer peer;
    peer.service.respond(kEcho, [](const loopback::RequestItem& request) {
        loopback::Reply r;
        if (request.content == bytes("fail")) {
            r.action = loopback::Reply::Error;
            r.message = "refused";
            return r;
        }
        r.echo = false;
        r.content.assign(request.content.rbegin(), request.content.rend());
        return r;
    });
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    Collector collector;
    const uint32_t first = submit(conn, collector, kEcho, "abc")->no;
    const uint32_t second = submit(conn, collector, kEcho, "fail")->no;
    REQUIRE(pump(conn, [&] { return collector.outcomes.size() == 2; }));
    REQUIRE(collector.of(first));
    CHECK(collector.of(first)->ok);
    CHECK(collector.of(first)->result == "cba");
    REQUIRE(collector.of(second));
    CHECK_FALSE(collector.of(second)->ok);
    CHECK(collector.of(second)->message == "refused");
}

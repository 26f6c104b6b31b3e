// The sending side against the loopback server: requests per step and in
// flight, one socket write per step, compression, keep-alive pings, cancels
// and chunk pieces.
#include <catch2/catch.hpp>

#include <random>

#include "core/request_queue.h"
#include "log_capture.h"
#include "test_lifecycle_util.h"

using namespace conntest;

namespace {


struct Connected {
    ConnEnv env;
    Peer peer;
    net::ServerConnection conn;
    Collector collector;

    Connected() {
        peer.service.reply(kEcho, loopback::Reply());
        loopback::Reply silent;
        silent.action = loopback::Reply::Silent;
        peer.service.reply(kSilent, silent);
        REQUIRE(login(conn, loginFor(peer.address())));
    }
    size_t serverRequests() const { return peer.service.requests().size(); }
};

std::string noise(size_t n, uint32_t seed) {
    std::string s(n, ' ');
    std::mt19937 gen(seed);
    for (char& ch : s) ch = char(gen());
    return s;
}

}  // namespace

TEST_CASE("The compression rule: size and saving thresholds", "[sending]") {
    struct Case {
        uint32_t plain, compressed;
        bool used;
    };
    const Case c = GENERATE(Case{256, 300, false}, Case{10000, 9600, true}, Case{300, 290, false},
                            Case{300, 280, true}, Case{300, 285, false}, Case{5200, 4944, true},
                            Case{6000, 5744, true}, Case{6000, 5745, false}, Case{1000, 1000, false});
    CHECK(net::useCompressedContent(c.plain, c.compressed) == c.used);
}

TEST_CASE("Twenty queued requests leave as 16, then 4, each step in one write", "[sending]") {
    Connected t;
    for (int i = 0; i < 20; ++i) submit(t.conn, t.collector, kEcho, "r" + std::to_string(i));
    REQUIRE(core::sendList().count() == 20);
    SendCounter sends;
    t.conn.sending.iterate();
    CHECK(sends.calls == 1);
    CHECK(countOf(itemTags(sends.data), 1) == 16);
    CHECK(core::sendList().count() == 4);
    CHECK(core::waitList().count() == 16);
    // The results come back before the next step, so the limit of eight in
    // flight does not hold the rest.
    REQUIRE(eventually([&] {
        t.conn.receiving.iterate();
        return core::waitList().isEmpty();
    }));
    sends.clear();
    t.conn.sending.iterate();
    CHECK(sends.calls == 1);
    CHECK(countOf(itemTags(sends.data), 1) == 4);
    CHECK(core::sendList().isEmpty());
    REQUIRE(pump(t.conn, [&] { return t.collector.outcomes.size() == 20; }));
    CHECK(t.serverRequests() == 20);
    CHECK(t.collector.outcomes.size() == 20);
}

TEST_CASE("A ninth request waits while eight are in flight, unless it has priority", "[sending]") {
    Connected t;
    for (int i = 0; i < 8; ++i) submit(t.conn, t.collector, kSilent, "s");
    t.conn.sending.iterate();
    CHECK(core::waitList().count() == 8);
    core::RequestCallbackTask* ninth = submit(t.conn, t.collector, kSilent, "ninth");
    LogCapture log;
    t.conn.sending.iterate();
    CHECK(core::sendList().contains(ninth));
    CHECK(t.conn.sending.stageCode == 134);
    t.conn.sending.sendPending();
    CHECK(log.count("Delayed send 1 request(s). Waiting 8 requests") == 1);
    core::RequestCallbackTask* urgent = submit(t.conn, t.collector, kSilent, "urgent", 1);
    CHECK(core::sendList().head() == urgent);
    t.conn.sending.iterate();
    CHECK(core::waitList().contains(urgent));
    CHECK(core::waitList().contains(ninth));
}

TEST_CASE("Large content goes deflated when the server takes it and it pays", "[sending]") {
    Connected t;
    struct Case {
        std::string content;
        bool compressed;
    };
    const std::vector<Case> cases{{std::string(255, 'x'), false},
                                  {std::string(4000, 'y'), true},
                                  {noise(4000, 7), false},
                                  {std::string(256, 'z'), true},
                                  {std::string(), false}};
    for (const Case& c : cases) submit(t.conn, t.collector, kEcho, c.content);
    REQUIRE(pump(t.conn, [&] { return t.collector.outcomes.size() == cases.size(); }));
    auto seen = t.peer.service.requests();
    REQUIRE(seen.size() == cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        INFO("case " << i);
        CHECK(seen[i].compressed == cases[i].compressed);
        CHECK(seen[i].contentSize == cases[i].content.size());
        CHECK(t.collector.outcomes[i].result == cases[i].content);
    }
    // A server that does not take compressed content gets it plain.
    t.conn.compressionAccepted = false;
    submit(t.conn, t.collector, kEcho, std::string(4000, 'y'));
    REQUIRE(pump(t.conn, [&] { return t.collector.outcomes.size() == cases.size() + 1; }));
    CHECK_FALSE(t.peer.service.requests().back().compressed);
}

TEST_CASE("Keep-alive pings after 30 s while results are awaited, after 10 min otherwise", "[sending]") {
    Connected t;
    SendCounter sends;
    auto pingAt = [&](uint32_t elapsed) {
        t.conn.lastActivity = 5000000;
        g_clock = 5000000 + elapsed;
        sends.clear();
        t.conn.sending.iterate();
        return countOf(itemTags(sends.data), 6) == 1;
    };
    CHECK_FALSE(pingAt(30000));
    CHECK_FALSE(pingAt(599999));
    CHECK(pingAt(600000));
    CHECK(t.conn.lastActivity == 5600000);
    submit(t.conn, t.collector, kSilent, "wait");
    t.conn.sending.iterate();
    REQUIRE(core::waitList().count() == 1);
    CHECK_FALSE(pingAt(29999));
    CHECK(pingAt(30000));
    // The server hears them and answers with a PONG.
    REQUIRE(eventually([&] { return t.peer.service.pings() == 2; }));
    LogCapture log;
    REQUIRE(pump(t.conn, [&] { return log.count("ReceivingThread::PONG") == 2; }));
}

TEST_CASE("One cancel per step; an id of 0 is dropped silently", "[sending]") {
    Connected t;
    core::addCancel(0);
    core::addCancel(501);
    core::addCancel(502);
    SendCounter sends;
    t.conn.sending.iterate();
    CHECK(sends.calls == 0);
    CHECK(core::cancelList().count() == 2);
    LogCapture log;
    t.conn.sending.iterate();
    CHECK(itemTags(sends.data) == std::vector<int>{15});
    CHECK(log.count("Request canceled [501]") == 1);
    t.conn.sending.iterate();
    CHECK(core::cancelList().isEmpty());
    REQUIRE(eventually([&] { return t.peer.service.cancels().size() == 2; }));
    CHECK(t.peer.service.cancels() == std::vector<uint32_t>{501, 502});
}

namespace {

class Pieces : public core::IChunkContainer {
public:
    explicit Pieces(int n) : _left(n) {}
    bool nextChunk(adt::MemoryBuffer& chunk, adt::OwnedPtr<core::IError>&) override {
        if (_left-- > 0) chunk.Assign("piece", 5);
        else chunk.Clear();
        return true;
    }

private:
    int _left;
};

}  // namespace

TEST_CASE("One chunk piece per step, after its request", "[sending]") {
    Connected t;
    core::RequestCallbackTask* task = submit(t.conn, t.collector, kSilent, "chunked");
    t.conn.sending.iterate();
    REQUIRE(task->state == core::WAITING_RESULT);
    REQUIRE(task->startChunks(adt::SharedPtr<core::IChunkContainer>(new Pieces(2))));
    SendCounter sends;
    std::vector<std::vector<int>> steps;
    for (int i = 0; i < 4; ++i) {
        sends.clear();
        t.conn.sending.iterate();
        steps.push_back(itemTags(sends.data));
    }
    CHECK(steps == std::vector<std::vector<int>>{{88, 3}, {88, 3}, {88, 89}, {}});
}

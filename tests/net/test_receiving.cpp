// The receiving side against the loopback server: results, partial results
// and errors reach their requests by wire id, notices and instant messages
// their handlers; a pass yields when partial results keep it busy; TLS bytes
// held inside OpenSSL are read in the same pass.
#include <catch2/catch.hpp>

#include "adt/adt_tagged.h"
#include "core/request_queue.h"
#include "log_capture.h"
#include "test_lifecycle_util.h"
#include "test_peers.h"

using namespace conntest;

namespace {


struct NoticeRecorder : net::ChangeNoticeSink {
    void tableChanged(double tableId, const uint8_t*, int32_t count) override {
        events.push_back("table " + std::to_string(int(tableId)) + "/" + std::to_string(count));
    }
    void nodeStale(double nodeId) override { events.push_back("node " + std::to_string(int(nodeId))); }
    void allStale() override { events.push_back("all"); }
    std::vector<std::string> events;
};

std::vector<uint8_t> noticeRecord() {
    adt::MemoryTaggedWriter record;
    uint8_t head[12];
    double table = 77;
    int32_t count = 2;
    std::memcpy(head, &table, 8);
    std::memcpy(head + 8, &count, 4);
    record.PutRaw(1, head, 12);
    std::vector<uint8_t> rows(64, 9);
    record.PutRaw(2, rows.data(), 64);
    record.PutDouble(3, 12.0);
    record.PutTag(5);
    adt::MemoryBuffer out;
    record.CopyTo(out);
    return std::vector<uint8_t>(out.Data(), out.Data() + out.Size());
}

}  // namespace

TEST_CASE("Only a next item begun in the buffer counts as input there", "[receiving]") {
    // The bytes that reached the client, and how far the step has read.
    struct Case {
        const char* what;
        std::vector<uint8_t> input;
        bool takeData;
        bool tagBack;
        bool buffered;
    };
    const std::vector<uint8_t> pong{103, 0}, result{2, 3, 'a', 'b', 'c'};
    std::vector<uint8_t> pongThenPing = pong;
    pongThenPing.insert(pongThenPing.end(), {6, 0});
    std::vector<uint8_t> resultThenHalf = result;
    resultThenHalf.push_back(6);
    const Case cases[] = {
        {"an empty PONG was the last item", pong, false, false, false},
        {"an item whose data is not read was the last", result, false, false, false},
        {"its data is read", result, true, false, false},
        {"a PING follows the PONG", pongThenPing, false, false, true},
        {"the first byte of the next item came", resultThenHalf, false, false, true},
        {"the item was handed back", pong, false, true, true},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        adt::MemoryBuffer bytes;
        bytes.Append(c.input.data(), uint32_t(c.input.size()));
        adt::SeekableMemoryInputStream stream(bytes);
        net::LoggableStreamTaggedReader reader(&stream);
        REQUIRE(reader.NextTag() == c.input[0]);
        if (c.takeData) reader.SkipTag();
        if (c.tagBack) reader.TagBack();
        CHECK(reader.hasBufferedBytes() == c.buffered);
    }
}

TEST_CASE("Results, errors and partial results reach their requests by wire id", "[receiving]") {
    ConnEnv env;
    Peer peer;
    loopback::Reply compressed;
    compressed.echo = false;
    compressed.content = bytes(std::string(3000, 'q'));
    compressed.compress = true;
    compressed.extraBlock = bytes("extra!");
    peer.service.reply(10, compressed);
    loopback::Reply error;
    error.action = loopback::Reply::Error;
    error.message = "Нет прав";
    error.details = "node 5";
    error.extra = "rq 11";
    peer.service.reply(11, error);
    loopback::Reply partial;
    partial.partials = 3;
    partial.partialItems = loopback::progressItems("Шаг", 40);
    peer.service.reply(12, partial);
    peer.service.reply(kEcho, loopback::Reply());
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));

    Collector collector;
    const uint32_t packed = submit(conn, collector, 10, "give")->no;
    const uint32_t failing = submit(conn, collector, 11, "no")->no;
    const uint32_t progress = submit(conn, collector, 12, "slow")->no;
    const uint32_t echo = submit(conn, collector, kEcho, "echo me")->no;
    REQUIRE(pump(conn, [&] { return collector.outcomes.size() == 4; }));
    const Outcome* o = collector.of(packed);
    REQUIRE(o);
    CHECK(o->ok);
    CHECK(o->result == std::string(3000, 'q'));
    o = collector.of(failing);
    REQUIRE(o);
    CHECK_FALSE(o->ok);
    CHECK(o->message == "Нет прав");
    CHECK(o->details == "node 5\nrq 11");
    o = collector.of(progress);
    REQUIRE(o);
    CHECK(o->ok);
    CHECK(collector.of(echo)->result == "echo me");
    CHECK(net::lastResultHeader.rq != 0);
}

TEST_CASE("Partial results update the request's progress", "[receiving]") {
    ConnEnv env;
    Peer peer;
    loopback::Reply partial;
    partial.partials = 2;
    partial.partialItems = loopback::progressItems("Загрузка", 55);
    partial.action = loopback::Reply::Result;
    peer.service.reply(12, partial);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    // A request outside any task list, read as its owner would.
    core::Request request;
    request.rq = 12;
    request.changeState(core::SENDING);
    REQUIRE(pump(conn, [&] { return request.state == core::COMPLETE; }));
    CHECK(request.partialSeq == 2);
    REQUIRE(request.serverStates.Count() == 1);
    CHECK(str(request.serverStates[0].text1) == "Загрузка");
    CHECK(request.serverStates[0].value4 == 55);
}

TEST_CASE("Change notices and instant messages reach their handlers", "[receiving]") {
    ConnEnv env;
    Peer peer;
    loopback::Reply reply;
    reply.pingFirst = true;
    reply.noticeRecord = noticeRecord();
    reply.instantMessage = bytes("привет");
    peer.service.reply(kEcho, reply);
    NoticeRecorder notices;
    net::setChangeNoticeSink(&notices);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    Collector collector;
    submit(conn, collector, kEcho, "x");
    submit(conn, collector, kEcho, "y");
    REQUIRE(pump(conn, [&] { return collector.outcomes.size() == 2; }));
    net::setChangeNoticeSink(nullptr);
    CHECK(notices.events == std::vector<std::string>{"table 77/2", "node 12", "all", "table 77/2", "node 12", "all"});
    std::vector<std::string> messages;
    while (net::ImMessage* m = conn.takeMessage()) {
        messages.emplace_back(m->data.Chars(), m->data.Size());
        delete m;
    }
    CHECK(messages == std::vector<std::string>{"привет", "привет"});
}

TEST_CASE("An unknown result is logged and its items skipped", "[receiving]") {
    ConnEnv env;
    loopback::LoopbackServer server;
    loopback::LoopbackService service(server);
    loopback::LoginConfig config;
    loopback::TestUser alice;
    alice.name = "alice";
    alice.password = "Secret-pw1";
    config.users.push_back(alice);
    service.setLogin(config);
    // Answers for a request id nobody sent, then the real answer.
    server.onRequest(kEcho, [](loopback::Session& s, const loopback::RequestItem& r) {
        uint8_t header[44] = {};
        uint32_t stranger = r.id + 1000;
        std::memcpy(header, &stranger, 4);
        header[8] = 4;
        s.writer().PutRaw(2, header, 44);
        s.writer().PutRaw(3, "lost", 4);
        s.writer().PutRaw(79, "lost-extra", 10);
        s.writer().PutRaw(4, header, 44);
        s.sendResult(r, r.content);
        std::memcpy(header, &r.id, 4);
        header[8] = 0;
        s.writer().PutRaw(4, header, 44);
        s.writer().Flush();
    });
    server.start();
    LogCapture log;
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(setuptest::loopbackAddress(server.port()))));
    Collector collector;
    submit(conn, collector, kEcho, "mine");
    REQUIRE(pump(conn, [&] { return collector.outcomes.size() == 1; }));
    CHECK(collector.outcomes[0].result == "mine");
    CHECK(log.count("result header skiped id: ") == 1);
    CHECK(log.count("result skiped id: ") == 1);
    CHECK(conn.connectionState == net::CS_CONNECTED);
}

TEST_CASE("A pass yields after 97 ms of partial results and goes on in the next pass", "[receiving]") {
    ConnEnv env;
    Peer peer;
    loopback::Reply flood;
    flood.partials = 300;
    flood.partialItems = loopback::progressItems("p", 1);
    peer.service.reply(12, flood);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    core::Request request;
    request.rq = 12;
    request.changeState(core::SENDING);
    conn.sending.iterate();
    // Everything has arrived before the receiving side looks.
    const uint32_t itemSize = 2 + 44 + 2 + uint32_t(flood.partialItems.size());
    REQUIRE(eventually([&] { return conn.stream.Available() >= 300 * itemSize + 2 * 46; }));
    // Each partial result takes 2 ms of the test clock.
    core::setPartialResultParser([](core::Request& r, adt::TaggedReader& items) {
        g_clock += 2;
        core::parsePartialResult(r, items);
    });
    conn.receiving.iterate();
    CHECK(request.partialSeq == 97);
    CHECK(conn.receiving.stopMark == net::mainLoopTick);
    // The rest of this main-loop pass reads nothing.
    conn.receiving.iterate();
    CHECK(request.partialSeq == 97);
    ++net::mainLoopTick;
    conn.receiving.iterate();
    CHECK(request.partialSeq == 194);
    ++net::mainLoopTick;
    conn.receiving.iterate();
    CHECK(request.partialSeq == 291);
    CHECK(request.state != core::COMPLETE);
    ++net::mainLoopTick;
    conn.receiving.iterate();
    CHECK(request.partialSeq == 300);
    CHECK(request.state == core::COMPLETE);
}

TEST_CASE("With TLS, bytes held inside OpenSSL are read in the same pass", "[receiving][tls]") {
    ConnEnv env;
    if (!env.certificates()) {
        ORVO_PEER_MISSING("no test certificates: " << env.certificateProblem());
        return;
    }
    env.trustTestAuthority();
    loopback::ServerConfig tls;
    tls.certificateFile = env.certificates()->serverCert;
    tls.keyFile = env.certificates()->serverKey;
    Peer peer(tls);
    loopback::Reply many;
    many.partials = 200;
    many.partialItems = loopback::progressItems("tls", 2);
    peer.service.reply(12, many);
    net::connectionSettings().tlsRequired = true;
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(setuptest::loopbackAddress(peer.server.port(), "localhost"))));
    REQUIRE(conn.stream.hasTls());
    REQUIRE(peer.server.sessions()[0].tls);
    core::Request request;
    request.rq = 12;
    request.changeState(core::SENDING);
    conn.sending.iterate();
    // One flush of some 12 KB: a single TLS record that the first read takes
    // only 4 KB of.
    REQUIRE(conn.stream.waitForRead(5000));
    REQUIRE(eventually([&] { return conn.stream.Available() >= 11800; }));
    conn.receiving.iterate();
    CHECK(request.partialSeq == 200);
    CHECK(request.state == core::COMPLETE);
}

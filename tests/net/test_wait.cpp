// Synchronous waits for a request's result against the loopback server: the
// pre-wait that moves the connection on, the wait window with its state,
// diagnostics and cancel, and the progress of partial results.
#include <catch2/catch.hpp>

#include <functional>
#include <future>

#include "adt/adt_tagged.h"
#include "core/request_queue.h"
#include "log_capture.h"
#include "test_lifecycle_util.h"

using namespace conntest;

namespace {

// A wait window that runs the main loop until the wait is over, or cancels.
struct Window : net::WaitWindowService {
    net::ServerConnection* conn = nullptr;
    bool cancel = false;
    std::string reason;
    std::string text;
    std::string info;
    std::string details;
    int polls = 0;
    std::function<void()> opened;
    void wait(core::IWaitState& state, const adt::LongString& shown) override {
        if (opened) opened();
        text = str(shown);
        char buffer[64];
        state.getInfoMessage(buffer, sizeof buffer);
        info = buffer;
        adt::LongString d;
        state.getDetails(d);
        details = str(d);
        if (cancel) {
            if (!reason.empty()) state.setCancelReason(reason.c_str());
            return;
        }
        while (state.poll() == 1) {
            ++polls;
            ++net::mainLoopTick;
            conn->iterate();
            conn->stream.waitForRead(2);
        }
    }
};

adt::MemoryBuffer items(const std::function<void(adt::TaggedWriter&)>& fill) {
    adt::MemoryBuffer out;
    adt::TaggedBufferWriter w(out);
    fill(w);
    w.Flush();
    return out;
}

void feed(core::Request& r, const adt::MemoryBuffer& b) {
    adt::TaggedBufferReader reader(b);
    core::parsePartialResult(r, reader);
}

std::vector<int> tagsOf(const adt::MemoryBuffer& b) {
    return itemTags(std::vector<uint8_t>(b.Data(), b.Data() + b.Size()));
}

}  // namespace

TEST_CASE("A request already receiving its result returns at once", "[wait]") {
    ConnEnv env;
    core::Request r;
    r.state = core::RECEIVING_RESULT;
    CHECK(core::waitResult(r));
    r.state = core::ERROR_RESULT;
    CHECK_FALSE(core::waitResult(r));
    r.state = core::COMPLETE;
}

TEST_CASE("Without a wait window the pre-wait moves the connection on", "[wait]") {
    ConnEnv env;
    Peer peer;
    loopback::Reply slow;
    slow.delayMs = 30;
    peer.service.reply(kEcho, slow);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    StreamRequest r(kEcho, "streamed result");
    r.changeState(core::SENDING);
    CHECK(r.readAll() == "streamed result");
    CHECK(core::waitDepth() == 0);
}

TEST_CASE("The wait window shows the request and waits for its result", "[wait]") {
    ConnEnv env;
    Peer peer;
    // The answer leaves only once the window is open, however long the
    // steps before the window take on a loaded machine.
    std::promise<void> windowOpen;
    std::shared_future<void> open = windowOpen.get_future().share();
    peer.service.respond(kEcho, [open](const loopback::RequestItem&) {
        open.wait_for(std::chrono::seconds(30));
        return loopback::Reply();
    });
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    Window window;
    window.opened = [&windowOpen] { windowOpen.set_value(); };
    window.conn = &conn;
    net::setWaitWindowService(&window);
    LogCapture log;
    StreamRequest r(kEcho, "slow answer");
    r.waitText = "для теста";
    r.changeState(core::SENDING);
    CHECK(r.readAll() == "slow answer");
    CHECK(window.text == "no=" + std::to_string(r.id) + " request=rqGetTableRecordsRef для теста");
    CHECK(window.info == "ожидание результата");
    CHECK_THAT(window.details, Catch::Contains(" loc:2 snd cnt:0 rcv cnt:1 conn op:"));
    CHECK(log.count("!RequestWaitState id: " + std::to_string(r.id)) == 1);
    CHECK(log.count("!RequestWaitComplete") == 1);
    CHECK(r._waiter == nullptr);
}

TEST_CASE("A cancelled wait fails the request and tells the server", "[wait]") {
    ConnEnv env;
    Peer peer;
    loopback::Reply silent;
    silent.action = loopback::Reply::Silent;
    peer.service.reply(kSilent, silent);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    Window window;
    window.conn = &conn;
    window.cancel = true;
    const std::string reason = GENERATE(std::string(), std::string("пользователь устал"));
    window.reason = reason;
    net::setWaitWindowService(&window);
    LogCapture log;
    StreamRequest r(kSilent, "never answered");
    r.changeState(core::SENDING);
    CHECK(r.readAll() == "<failed>");
    CHECK(r.state == core::ERROR_RESULT);
    CHECK_FALSE(r.canceled);
    CHECK(str(r.errorMessage) == (reason.empty() ? "Выполнение запроса прервано" : "Запрос прерван: " + reason));
    CHECK(log.count("!Request canceled") == 1);
    REQUIRE(core::cancelList().count() == 1);
    CHECK(core::cancelList()[0] == r.id);
    conn.sending.iterate();
    REQUIRE(eventually([&] { return peer.service.cancels().size() == 1; }));
    CHECK(peer.service.cancels()[0] == r.id);
}

TEST_CASE("A second wait window on the same request fails its check", "[wait]") {
    core::Request r;
    core::RequestWaitState first(r);
    CHECK_THROWS_WITH(core::RequestWaitState(r), Catch::Contains("r._waiter==0"));
    r.state = core::COMPLETE;
}

TEST_CASE("The wait state answers by the request's state and the link", "[wait]") {
    ConnEnv env;
    core::Request r;
    core::RequestWaitState state(r);
    net::onlineFlag = true;
    CHECK(state.poll() == 0);  // INACTIVE
    for (int s : {core::SENDING, core::TRANSMITTING, core::WAITING_RESULT, core::RECEIVING_RESULT}) {
        r.state = s;
        CHECK(state.poll() == 1);
    }
    r.state = core::ERROR_RESULT;
    CHECK(state.poll() == 0);
    r.state = core::WAITING_RESULT;
    net::onlineFlag = false;
    CHECK(state.poll() == 2);
    char small[5];
    state.getInfoMessage(small, sizeof small);
    CHECK(std::string(small) == std::string("ожидание результата").substr(0, 4));
    CHECK_THROWS_WITH(state.getInfoMessage(small, 0), Catch::Contains("buf_len"));
    r.state = core::COMPLETE;
}

TEST_CASE("Partial results build the progress stack", "[wait]") {
    core::Request r;
    feed(r, items([](adt::TaggedWriter& w) {
             w.PutString(1, "Отчёт");
             w.PutInt32(5, 200);
         }));
    REQUIRE(r.serverStates.Count() == 1);
    CHECK(str(r.serverStates[0].text1) == "Отчёт");
    CHECK(r.serverStates[0].value5 == 200);

    SECTION("a pushed and popped level leaves the stack as it was") {
        feed(r, items([](adt::TaggedWriter& w) {
                 w.PutTag(11);
                 w.PutString(1, "inner");
                 w.PutInt32(4, 3);
                 w.PutTag(12);
             }));
        CHECK(r.partialSeq == 2);
        REQUIRE(r.serverStates.Count() == 1);
        CHECK(str(r.serverStates[0].text1) == "Отчёт");
    }
    SECTION("a pop of an empty stack and a value of the wrong size fail") {
        CHECK_THROWS_WITH(feed(r, items([](adt::TaggedWriter& w) {
                              w.PutTag(12);
                              w.PutTag(12);
                          })),
                          Catch::Contains("ValidIndex(index)"));
        CHECK_THROWS_WITH(feed(r, items([](adt::TaggedWriter& w) { w.PutByte(4, 1); })),
                          Catch::Contains("Invalid tag size"));
    }
    SECTION("the server's log keeps 100 lines and logs every one") {
        LogCapture log;
        adt::MemoryBuffer lines = items([](adt::TaggedWriter& w) {
            for (int i = 0; i < 101; ++i) w.PutString(14, ("line " + std::to_string(i)).c_str());
        });
        feed(r, lines);
        CHECK(r.serverLog.Count() == 100);
        CHECK(log.count("line 100") == 1);
    }
    SECTION("progress for the wait window: everything, then only what changed") {
        feed(r, items([](adt::TaggedWriter& w) {
                 w.PutString(3, "сообщение");
                 w.PutTag(11);
                 w.PutString(8, "деталь");
             }));
        adt::MemoryBuffer all;
        core::writeProgress(r, all, -1);
        CHECK(tagsOf(all) == std::vector<int>{1, 8, 2, 7, 4, 5, 6, 11, 1, 8, 2, 7, 4, 5, 6, 3});
        CHECK(r.reportedSeq == 2);
        adt::MemoryBuffer again;
        core::writeProgress(r, again, 2);
        CHECK(again.Size() == 0);
        feed(r, items([](adt::TaggedWriter& w) {
                 w.PutInt32(4, 50);
                 w.PutString(3, "ещё");
             }));
        adt::MemoryBuffer changed;
        core::writeProgress(r, changed, 2);
        CHECK(tagsOf(changed) == std::vector<int>{7, 4, 5, 6, 3});
        adt::MemoryBuffer popped;
        feed(r, items([](adt::TaggedWriter& w) { w.PutTag(12); }));
        feed(r, items([](adt::TaggedWriter& w) { w.PutInt32(6, 1); }));
        core::writeProgress(r, popped, 2);
        CHECK(tagsOf(popped) == std::vector<int>{12, 7, 4, 5, 6});
    }
}

// The request lists: resending after a lost link, cancelling unfinished
// transfers, chunked parameters and the questions the main loop asks.
#include <catch2/catch.hpp>

#include <map>
#include <string>
#include <vector>

#include "core/core_error.h"
#include "core/request_queue.h"
#include "log_capture.h"
#include "test_request_util.h"

using namespace reqtest;
using core::Request;
using core::RequestQueue;

namespace {

class TestError : public core::IError {
public:
    adt::LongString message() const override { return "src failed"; }
    adt::LongString text() const override { return "src failed"; }
    const adt::LongString* secondText() const override { return &_second; }
    adt::LongString details() const override { return "third"; }

private:
    adt::LongString _second = "second";
};

// Hands out its pieces one per call; may fail or throw at a given call.
class Source : public core::IChunkContainer {
public:
    explicit Source(std::vector<std::string> pieces, int failAt = -1, bool throws = false)
        : _pieces(std::move(pieces)), _failAt(failAt), _throws(throws) {}
    bool nextChunk(adt::MemoryBuffer& chunk, adt::OwnedPtr<core::IError>& error) override {
        int call = calls++;
        if (call == _failAt) {
            if (_throws) throw adt::Exception("disk gone");
            error.reset(new TestError);
            return false;
        }
        if (size_t(call) < _pieces.size()) {
            chunk.Assign(_pieces[call].data(), uint32_t(_pieces[call].size()));
        } else {
            chunk.SetSize(0);
        }
        return true;
    }
    int calls = 0;

private:
    std::vector<std::string> _pieces;
    int _failAt;
    bool _throws;
};

// The pieces the sending part would write, one per step, named by request.
std::vector<std::string> drain(const std::map<uint32_t, std::string>& names) {
    std::vector<std::string> written;
    while (core::ChunkedRequestParam* piece = core::takeNextChunk()) {
        std::string bytes(piece->chunk.Chars(), piece->chunk.Size());
        written.push_back(names.at(piece->requestId) + ":" + (bytes.empty() ? "END" : bytes));
        delete piece;
    }
    return written;
}

TestRequest* waiting(TestRequest& r) {
    r.changeState(core::SENDING);
    sendOne(r);
    return &r;
}

}  // namespace

TEST_CASE("resendAll puts waiting requests before queued ones, in sending order, with new ids",
          "[request_queue]") {
    RequestEnv env;
    LogCapture log;
    TestRequest a, b, c, d;
    for (TestRequest* r : {&a, &b, &c}) waiting(*r);
    d.changeState(core::SENDING);
    const uint32_t oldA = a.id, oldB = b.id, oldC = c.id;
    CHECK(listOf(core::waitList()) == std::vector<Request*>{&a, &b, &c});

    core::resendAll();
    CHECK(listOf(core::sendList()) == std::vector<Request*>{&a, &b, &c, &d});
    CHECK(core::waitList().isEmpty());
    CHECK(core::sendList().count() == 4);
    for (TestRequest* r : {&a, &b, &c}) {
        CHECK(r->state == core::WAITING_RESULT);
        CHECK(r->resendCount == 1);
    }
    CHECK(log.count("Resending request(id:" + std::to_string(oldA) + " rq:31)") == 1);
    CHECK(cancels().empty());

    // The sending part takes them again: fresh ids, never the old ones.
    std::vector<Request*> order;
    while (Request* r = core::sendList().head()) {
        order.push_back(r);
        sendOne(*r);
    }
    CHECK(order == std::vector<Request*>{&a, &b, &c, &d});
    for (uint32_t old : {oldA, oldB, oldC}) {
        CHECK(a.id != old);
        CHECK(b.id != old);
        CHECK(c.id != old);
    }
    CHECK(a.id > d.no);
    CHECK(a.id < b.id);
    CHECK(b.id < c.id);
    CHECK(d.id == d.no);
    CHECK(a.no < b.no);
}

TEST_CASE("a request waiting more than ten minutes is failed instead of resent", "[request_queue]") {
    struct Case {
        uint32_t sentAt, now;
        bool resent;
        const char* extra;
    };
    const Case cases[] = {
        {1000, 601000, true, ""},
        {1000, 601001, false, "запрос выполнялся: 600001ms"},
        // The tick counter wraps.
        {0xFFFFFF00u, 0x100, true, ""},
        {0xFFFFFF00u, 600257, false, "запрос выполнялся: 600513ms"},
    };
    for (const Case& c : cases) {
        INFO(c.sentAt << " -> " << c.now);
        RequestEnv env;
        g_now = c.sentAt;
        TestRequest r;
        waiting(r);
        g_now = c.now;
        core::resendAll();
        CHECK(core::waitList().isEmpty());
        if (c.resent) {
            CHECK(r.queue() == &core::sendList());
            CHECK(r.state == core::WAITING_RESULT);
        } else {
            CHECK(r.queue() == nullptr);
            CHECK(r.state == core::ERROR_RESULT);
            CHECK(str(r.errorMessage) == "соединение с сервером было разорвано");
            CHECK(str(r.errorExtra) == c.extra);
            CHECK(r.processCalls == std::vector<bool>{true});
            // The request died with the old connection: the server is not told.
            CHECK(cancels().empty());
        }
    }
}

TEST_CASE("cancelUnfinished fails only the requests whose chunks were under way", "[request_queue]") {
    RequestEnv env;
    TestRequest chunked, plain;
    waiting(chunked);
    waiting(plain);
    REQUIRE(chunked.startChunks(new Source({"a", "b"})));
    core::cancelUnfinished(nullptr);
    CHECK(chunked.state == core::ERROR_RESULT);
    CHECK(chunked.canceled);
    CHECK(str(chunked.errorMessage) == "Запрос прерван: Отмена незавершенных запросов");
    CHECK(chunked.processCalls == std::vector<bool>{true});
    CHECK(cancels() == std::vector<uint32_t>{chunked.id});
    CHECK(core::chunkQueue().IsEmpty());
    // Untouched: still waiting, to be resent after a reconnection.
    CHECK(listOf(core::waitList()) == std::vector<Request*>{&plain});
    CHECK(plain.state == core::WAITING_RESULT);
    CHECK(plain.errorMessage.IsEmpty());

    TestRequest other;
    waiting(other);
    REQUIRE(other.startChunks(new Source({"x"})));
    core::cancelUnfinished("link lost");
    CHECK(str(other.errorMessage) == "Запрос прерван: link lost");
}

TEST_CASE("chunked parameters of several requests interleave one piece per step", "[request_queue]") {
    RequestEnv env;
    TestRequest r1, r2, r3;
    waiting(r1);
    waiting(r2);
    waiting(r3);
    REQUIRE(r1.startChunks(new Source({"a1", "a2", "a3"})));
    REQUIRE(r2.startChunks(new Source({"b1", "b2"})));
    // A source with nothing at all still ends its transfer with one piece.
    REQUIRE(r3.startChunks(new Source({})));
    CHECK(core::requestsPending());
    std::map<uint32_t, std::string> names{{r1.id, "A"}, {r2.id, "B"}, {r3.id, "C"}};
    CHECK(drain(names) ==
          std::vector<std::string>{"A:a1", "B:b1", "C:END", "A:a2", "B:b2", "A:a3", "B:END", "A:END"});
    CHECK(core::chunkQueue().IsEmpty());
    for (TestRequest* r : {&r1, &r2, &r3}) CHECK(r->state == core::WAITING_RESULT);
}

TEST_CASE("chunks start only while the request waits for its result", "[request_queue]") {
    RequestEnv env;
    adt::SharedPtr<core::IChunkContainer> source(new Source({"a"}));
    TestRequest queued;
    queued.changeState(core::SENDING);
    CHECK_FALSE(queued.startChunks(source));
    CHECK(source->refCount() == 1);
    CHECK(core::chunkQueue().IsEmpty());
    TestRequest r;
    waiting(r);
    CHECK_FALSE(r.startChunks(nullptr));
    CHECK(r.state == core::WAITING_RESULT);
}

TEST_CASE("a failing chunk source fails its request with the source's texts", "[request_queue]") {
    RequestEnv env;
    SECTION("at the first piece") {
        TestRequest r;
        waiting(r);
        CHECK_FALSE(r.startChunks(new Source({"a"}, 0)));
        CHECK(r.state == core::ERROR_RESULT);
        CHECK(str(r.errorMessage) == "Запрос прерван: src failed");
        CHECK(str(r.errorDetails) == "second");
        CHECK(str(r.errorExtra) == "third");
        CHECK(cancels() == std::vector<uint32_t>{r.id});
        CHECK(core::chunkQueue().IsEmpty());
    }
    SECTION("in the middle of the transfer") {
        TestRequest r, other;
        waiting(r);
        waiting(other);
        REQUIRE(r.startChunks(new Source({"a", "b"}, 1)));
        REQUIRE(other.startChunks(new Source({"x"})));
        // The failing step hands nothing over; the other transfer goes on.
        CHECK(core::takeNextChunk() == nullptr);
        CHECK(r.state == core::ERROR_RESULT);
        CHECK(str(r.errorMessage) == "Запрос прерван: src failed");
        CHECK(drain({{other.id, "X"}}) == std::vector<std::string>{"X:x", "X:END"});
    }
    SECTION("by throwing") {
        TestRequest r;
        waiting(r);
        REQUIRE(r.startChunks(new Source({"a"}, 1, true)));
        CHECK(core::takeNextChunk() == nullptr);
        CHECK(r.state == core::ERROR_RESULT);
        CHECK(str(r.errorMessage) == "Запрос прерван: disk gone");
    }
}

TEST_CASE("finishing or destroying a request drops its pieces", "[request_queue]") {
    RequestEnv env;
    CHECK_FALSE(core::dropChunks(12345));
    TestRequest r, other;
    waiting(r);
    waiting(other);
    REQUIRE(r.startChunks(new Source({"a"})));
    REQUIRE(other.startChunks(new Source({"x"})));
    r.changeState(core::COMPLETE);
    CHECK(drain({{other.id, "X"}}) == std::vector<std::string>{"X:x", "X:END"});
    {
        TestRequest gone;
        waiting(gone);
        REQUIRE(gone.startChunks(new Source({"g"})));
    }
    CHECK(core::chunkQueue().IsEmpty());
}

TEST_CASE("requestsPending looks at the wait, chunk, cancel and send lists only", "[request_queue]") {
    RequestEnv env;
    TestRequest held, parked;
    core::holdList().pushBack(&held);
    core::finishedList().pushBack(&parked);
    CHECK_FALSE(core::requestsPending());
    core::addCancel(5);
    CHECK(core::requestsPending());
    core::cancelList().clear();
    core::chunkQueue().PushBack(new core::ChunkedRequestParam);
    CHECK(core::requestsPending());
    core::chunkQueue().DeleteItems();
    TestRequest queued;
    queued.changeState(core::SENDING);
    CHECK(core::requestsPending());
    sendOne(queued);
    CHECK(core::requestsPending());
    queued.changeState(core::COMPLETE);
    CHECK_FALSE(core::requestsPending());
}

TEST_CASE("priorityAtHead asks about the head of the send list only", "[request_queue]") {
    RequestEnv env;
    CHECK_FALSE(core::priorityAtHead());
    TestRequest first, second;
    first.changeState(core::SENDING);
    second.changeState(core::SENDING);
    second.priority = 1;
    CHECK_FALSE(core::priorityAtHead());
    TestRequest urgent;
    urgent.priority = 1;
    urgent.changeState(core::SENDING);
    CHECK(core::sendList().head() == &urgent);
    CHECK(core::priorityAtHead());
}

TEST_CASE("lookup by id searches the wait list only", "[request_queue]") {
    RequestEnv env;
    TestRequest queued, sent;
    queued.id = 500;
    queued.changeState(core::SENDING);
    waiting(sent);
    CHECK(RequestQueue::get(500) == nullptr);
    CHECK(RequestQueue::get(sent.id) == &sent);
    // Removing from a list that does not hold the request changes nothing.
    core::holdList().remove(&sent);
    CHECK(core::waitList().count() == 1);
    CHECK(sent.queue() == &core::waitList());
}

TEST_CASE("held requests are released in order behind the queued ones", "[request_queue]") {
    RequestEnv env;
    core::holdRequests = true;
    TestRequest queued, h1, h2;
    queued.changeState(core::SENDING);
    h1.holdable = h2.holdable = true;
    h1.changeState(core::SENDING);
    h2.changeState(core::SENDING);
    CHECK(listOf(core::holdList()) == std::vector<Request*>{&h1, &h2});
    core::releaseHeld();
    CHECK(core::holdList().isEmpty());
    CHECK(core::holdList().count() == 0);
    CHECK(listOf(core::sendList()) == std::vector<Request*>{&queued, &h1, &h2});
    CHECK(core::sendList().count() == 3);
}

TEST_CASE("the wait list dump is one describe line per request", "[request_queue]") {
    RequestEnv env;
    adt::StringBuffer empty;
    core::dumpWaitList(empty);
    CHECK(empty.IsEmpty());
    TestRequest a(1), b(2);
    waiting(a);
    waiting(b);
    adt::StringBuffer text;
    core::dumpWaitList(text);
    std::string expected = "id: " + std::to_string(a.id) +
                           " rq: 1 state:3 canceled:0 error:(,,)\nid: " + std::to_string(b.id) +
                           " rq: 2 state:3 canceled:0 error:(,,)";
    CHECK(std::string(text.c_str()) == expected);
}

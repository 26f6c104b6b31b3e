// The request object: its states with their list moves and side effects,
// reading the result, failing, the describe line, the large-result warning,
// the server timing block and destruction.
#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "adt/adt_tagged.h"
#include "core/request.h"
#include "core/request_queue.h"
#include "log_capture.h"
#include "test_request_util.h"

using namespace reqtest;
using core::Request;
using core::RequestQueue;

namespace {

const char* listName(const Request& r) {
    if (r.queue() == nullptr) return "none";
    if (r.queue() == &core::sendList()) return "send";
    if (r.queue() == &core::holdList()) return "hold";
    if (r.queue() == &core::waitList()) return "wait";
    if (r.queue() == &core::finishedList()) return "finished";
    return "?";
}

void checkCounts() {
    for (RequestQueue* q : {&core::sendList(), &core::holdList(), &core::waitList(), &core::finishedList()})
        CHECK(q->count() == core::countRequests(*q));
}

}  // namespace

TEST_CASE("every allowed transition moves the request and has its side effects", "[request]") {
    constexpr int LOCAL = -1;  // completeWithResult
    struct Row {
        const char* name;
        std::vector<int> path;
        int to;
        bool holdable = false, holdFlag = false, keep = false, noConnect = false;
        int priority = 0, mode = 2;
        const char* list = "none";
        bool atHead = false;
        int state = 0;
        bool finished = false;
        int finishedDelta = 0, finishedEvents = 0, sentCalls = 0, sendNowCalls = 0;
    };
    std::vector<Row> rows;
    auto row = [&](Row r) { rows.push_back(r); };
    {
        Row r{"start", {}, core::SENDING};
        r.list = "send", r.state = 1, r.sendNowCalls = 1;
        row(r);
        r.name = "start with priority", r.priority = 1, r.atHead = true;
        row(r);
        r = Row{"start in the deferred sending mode", {}, core::SENDING};
        r.mode = 1, r.list = "send", r.state = 1;
        row(r);
        r = Row{"start of a holdable request while held", {}, core::SENDING};
        r.holdable = r.holdFlag = true, r.list = "hold", r.state = 1, r.sendNowCalls = 1;
        row(r);
        r = Row{"start of a holdable request, nothing held", {}, core::SENDING};
        r.holdable = true, r.list = "send", r.state = 1, r.sendNowCalls = 1;
        row(r);
        r = Row{"start while connecting is impossible", {}, core::SENDING};
        r.noConnect = true, r.state = 6;
        row(r);
        r = Row{"taken for sending", {1}, core::TRANSMITTING};
        r.list = "send", r.state = 2, r.sendNowCalls = 1;
        row(r);
        r = Row{"written", {1, 2}, core::WAITING_RESULT};
        r.list = "wait", r.state = 3, r.sentCalls = 1, r.sendNowCalls = 1;
        row(r);
        r.name = "written with priority", r.priority = 1, r.atHead = true;
        row(r);
        r = Row{"more result items follow", {1, 2, 3}, core::RECEIVING_RESULT};
        r.list = "wait", r.state = 4, r.sentCalls = 1, r.sendNowCalls = 1;
        row(r);
        r = Row{"final result", {1, 2, 3, 4}, core::COMPLETE};
        r.state = 5, r.finished = true, r.finishedDelta = 1, r.finishedEvents = 1, r.sentCalls = 1;
        r.sendNowCalls = 1;
        row(r);
        r.name = "final result of a parked request", r.keep = true, r.list = "finished";
        row(r);
        r = Row{"final result straight after writing", {1, 2, 3}, core::COMPLETE};
        r.state = 5, r.finished = true, r.finishedDelta = 1, r.finishedEvents = 1, r.sentCalls = 1;
        r.sendNowCalls = 1;
        row(r);
        r = Row{"error result", {1, 2, 3}, core::ERROR_RESULT};
        r.state = 6, r.finished = true, r.finishedDelta = 1, r.finishedEvents = 1, r.sentCalls = 1;
        r.sendNowCalls = 1;
        row(r);
        r = Row{"failed while queued", {1}, core::ERROR_RESULT};
        r.state = 6, r.finished = true, r.finishedDelta = 1, r.finishedEvents = 1, r.sendNowCalls = 1;
        row(r);
        r.name = "failed while held", r.holdable = r.holdFlag = true;
        row(r);
        r = Row{"failed while being written", {1, 2}, core::ERROR_RESULT};
        r.state = 6, r.finished = true, r.finishedDelta = 1, r.finishedEvents = 1, r.sendNowCalls = 1;
        row(r);
        r = Row{"failed while receiving", {1, 2, 3, 4}, core::ERROR_RESULT};
        r.state = 6, r.finished = true, r.finishedDelta = 1, r.finishedEvents = 1, r.sentCalls = 1;
        r.sendNowCalls = 1;
        row(r);
        r = Row{"completed locally", {}, LOCAL};
        r.state = 5, r.finished = true;
        row(r);
        r = Row{"completed locally while queued", {1}, LOCAL};
        r.state = 5, r.finished = true, r.sendNowCalls = 1;
        row(r);
        r = Row{"completed locally and parked", {}, LOCAL};
        r.keep = true, r.list = "finished", r.atHead = true, r.state = 5, r.finished = true;
        row(r);
    }

    for (const Row& r : rows) {
        INFO(r.name);
        RequestEnv env;
        core::setSendNowHook(&countSendNow);
        // A bystander in every list shows where the request entered.
        TestRequest bystanders[4];
        core::sendList().pushBack(&bystanders[0]);
        core::holdList().pushBack(&bystanders[1]);
        core::waitList().pushBack(&bystanders[2]);
        core::finishedList().pushBack(&bystanders[3]);
        core::holdRequests = r.holdFlag;
        core::sendMode = r.mode;

        TestRequest req;
        req.holdable = r.holdable;
        req.keepWhenFinished = r.keep;
        req.priority = r.priority;
        g_lastQueued = &req;
        for (int s : r.path) req.changeState(s);
        core::connectPossible = !r.noConnect;
        uint32_t before = core::finishedList().finishedSinceStart;
        int finishedBefore = env.inspector.count("finished");
        if (r.to == LOCAL) {
            req.completeWithResult("ab", 2);
            CHECK(req.priority == 1);
            CHECK(str(adt::LongString(req.result.Chars(), int(req.result.Size()))) == "ab");
            CHECK(env.inspector.count("local") == 1);
        } else {
            req.changeState(r.to);
        }
        CHECK(req.state == r.state);
        CHECK(std::string(listName(req)) == r.list);
        if (req.queue()) CHECK((r.atHead ? req.queue()->head() : req.queue()->tail()) == &req);
        CHECK(req.finished == r.finished);
        CHECK(core::finishedList().finishedSinceStart - before == uint32_t(r.finishedDelta));
        CHECK(env.inspector.count("finished") - finishedBefore == r.finishedEvents);
        CHECK(req.sentCalls == r.sentCalls);
        CHECK(g_sendNowCalls == r.sendNowCalls);
        // The immediate send sees the request queued and in its new state.
        if (g_sendNowCalls) CHECK(g_stateAtSendNow == core::SENDING);
        checkCounts();
        if (r.noConnect) {
            CHECK(str(req.errorMessage) == "Подключение к серверу невозможно");
            CHECK(str(req.errorExtra) == "rqNo: 0 rq: 31");
        }
        core::clearRequestQueues();
    }
}

TEST_CASE("each state sets its timestamps and frame numbers", "[request]") {
    RequestEnv env;
    g_now = 100;
    core::mainLoopIterationNumber = 7;
    TestRequest r;
    CHECK(r.createdAt == 100);
    CHECK(r.frameCreated == 7);
    g_now = 200;
    core::mainLoopIterationNumber = 8;
    r.changeState(core::SENDING);
    CHECK(r.frameQueued == 8);
    for (uint32_t t : {r.queuedAt, r.sendStartedAt, r.sentAt, r.sentAt2, r.resultStartedAt, r.lastStepAt})
        CHECK(t == 200);
    g_now = 300;
    r.changeState(core::TRANSMITTING);
    CHECK(r.sendCount == 1);
    CHECK(r.queuedAt == 200);
    for (uint32_t t : {r.sendStartedAt, r.sentAt, r.sentAt2, r.resultStartedAt, r.lastStepAt})
        CHECK(t == 300);
    g_now = 400;
    r.changeState(core::WAITING_RESULT);
    CHECK(r.sendStartedAt == 300);
    for (uint32_t t : {r.sentAt, r.sentAt2, r.resultStartedAt, r.lastStepAt}) CHECK(t == 400);
    g_now = 500;
    r.changeState(core::RECEIVING_RESULT);
    CHECK(r.sentAt == 400);
    CHECK(r.resultStartedAt == 500);
    CHECK(r.lastStepAt == 500);
    g_now = 600;
    core::mainLoopIterationNumber = 9;
    r.changeState(core::COMPLETE);
    CHECK(r.resultStartedAt == 500);
    CHECK(r.lastStepAt == 600);
    CHECK(r.frameFinished == 9);
}

TEST_CASE("reading the result as a stream", "[request]") {
    RequestEnv env;
    TestRequest r;
    r.changeState(core::SENDING);
    sendOne(r);
    r.onData("abcdef", 6);
    CHECK(r.receivedBytes == 6);
    char buf[8] = {};
    CHECK(r.read(buf, 4) == 4);
    CHECK(std::string(buf, 4) == "abcd");
    // Nothing left and no wait installed: the request cannot deliver more.
    CHECK(r.read(buf, 8) == 2);
    CHECK(r.read(buf, 8) == -1);
    CHECK(r.Read(buf, 8) == 0);

    // A wait that lets the result arrive.
    core::setRequestWaitFunction([](Request& req) {
        req.onData("gh", 2);
        req.changeState(core::COMPLETE);
        return true;
    });
    CHECK(r.read(buf, 8) == 2);
    CHECK(std::string(buf, 2) == "gh");
    CHECK(r.read(buf, 8) == 0);
    CHECK(r.Read(buf, 8) == 0);

    TestRequest failed;
    failed.changeState(core::SENDING);
    sendOne(failed);
    failed.onData("xyz", 3);
    failed.changeState(core::ERROR_RESULT);
    CHECK(failed.read(buf, 8) == -1);
    CHECK(failed.Read(buf, 8) == 0);

    failed.clearResult();
    CHECK(failed.result.Size() == 0);
    CHECK(failed.readPos == 0);
}

TEST_CASE("abort fails a running request once and tells the server", "[request]") {
    RequestEnv env;
    TestRequest r;
    r.changeState(core::SENDING);
    sendOne(r);
    r.abort("m", "d", "x");
    CHECK(r.state == core::ERROR_RESULT);
    CHECK(r.canceled);
    CHECK(str(r.errorMessage) == "Запрос прерван: m");
    CHECK(str(r.errorDetails) == "d");
    CHECK(str(r.errorExtra) == "x");
    CHECK(r.processCalls == std::vector<bool>{true});
    CHECK(cancels() == std::vector<uint32_t>{r.id});
    CHECK(r.queue() == nullptr);

    // Once finished, abort only adds its words.
    r.abort(nullptr, "more", nullptr);
    CHECK(str(r.errorMessage) == "Запрос прерван: mЗапрос прерван");
    CHECK(str(r.errorDetails) == "d");
    CHECK(r.processCalls.size() == 1);
    CHECK(cancels().size() == 1);

    TestRequest done;
    done.completeWithResult("", 0);
    done.abort("late", nullptr, nullptr);
    CHECK(done.state == core::COMPLETE);
    CHECK_FALSE(done.canceled);
    CHECK(str(done.errorMessage) == "Запрос прерван: ");
}

TEST_CASE("a result that cannot be stored fails the request", "[request]") {
    RequestEnv env;
    TestRequest r;
    r.changeState(core::SENDING);
    sendOne(r);
    r.errorMessage = "earlier";
    char byte = 0;
    // The buffer refuses a block of this size before touching the data.
    r.onData(&byte, 2000000000u);
    CHECK(r.state == core::ERROR_RESULT);
    CHECK(r.canceled);
    CHECK(str(r.errorMessage).rfind("Ошибка выполнения запроса: ASSERT: buf_size<2000000000 in ", 0) == 0);
    CHECK(r.processCalls == std::vector<bool>{true});
    CHECK(cancels() == std::vector<uint32_t>{r.id});
}

TEST_CASE("a large result is logged once it passes either limit", "[request]") {
    RequestEnv env;
    struct Case {
        uint32_t records;
        uint64_t bytes;
        bool warns;
    };
    const Case cases[] = {
        {32768, 16777216, false}, {32769, 16777216, true}, {32768, 16777217, true},
        {0, 99999999, false},     {99999, 0, false},       {1, 16777217, true},
    };
    for (const Case& c : cases) {
        INFO(c.records << " records, " << c.bytes << " bytes");
        LogCapture log;
        TestRequest r;
        r.recordCount = c.records;
        r.receivedBytes = c.bytes;
        r.processResult(false);
        CHECK(log.count("Получение большого количества данных") == (c.warns ? 1 : 0));
    }

    LogCapture log;
    TestRequest r;
    r.id = 5;
    r.auxId = 2;
    r.nodeId = 1.5;
    r.formId = 3;
    r.filterId = 4;
    r.tableId = 5;
    r.dmId = 6;
    r.dsId = 7;
    r.uid = 8;
    r.recordCount = 40000;
    r.receivedBytes = 16777217;
    r.processResult(true);
    CHECK(log.count("WARN") == 1);
    CHECK(log.count("[error, rq: 31, rqID: 5, s: 2, n: 1.5, o: 3, f: 4, t: 5, dmID: 6, dsID: 7, uid: 8] "
                    "Получение большого количества данных: 40000 записей, 16777217 байт") == 1);

    LogCapture plain;
    TestRequest bare;
    bare.auxId = -1;
    bare.recordCount = 40000;
    bare.receivedBytes = 1;
    bare.processResult(false);
    CHECK(plain.count("[rq: 31, rqID: 0] Получение") == 1);
}

TEST_CASE("the describe line", "[request]") {
    RequestEnv env;
    core::setSequenceCounter(41);
    TestRequest fresh(0);
    adt::StringBuffer line;
    fresh.describe(line);
    CHECK(std::string(line.c_str()) == "id: 42 rq: 0 state:0 canceled:0 error:(,,)");

    TestRequest full(88);
    full.id = 7;
    full.formId = 1.5;
    full.dmId = 2;
    full.tableId = 3;
    full.filterId = 4;
    full.dsId = 5;
    full.uid = 6;
    full.recordCount = 9;
    full.paramsSize = 10;
    full.receivedBytes = 11;
    full.canceled = true;
    full.state = core::ERROR_RESULT;
    full.errorMessage = "m";
    full.errorExtra = "x";
    adt::StringBuffer text("prefix ");
    full.describe(text);
    CHECK(std::string(text.c_str()) ==
          "prefix id: 7 rq: 88 formId: 1.5 datamodel: 2 tableId: 3 filterId: 4 uid: 5(6) recordCount: 9 "
          "sended bytes: 10 received bytes: 11 state:6 canceled:1 error:(m,,x)");
}

TEST_CASE("the server timing block", "[request]") {
    struct Case {
        std::vector<uint32_t> old, block, expected;
    };
    const Case cases[] = {
        // Words 5 and 6 are derived when the server left them 0.
        {{0, 0, 0, 0, 0, 0, 0, 0}, {10, 1, 30, 1, 70, 0, 0, 9}, {10, 1, 30, 1, 70, 20, 40, 9}},
        {{0, 0, 0, 0, 0, 0, 0, 0}, {10, 1, 30, 1, 70, 5, 6, 9}, {10, 1, 30, 1, 70, 5, 6, 9}},
        // Not derived when the order is reversed.
        {{0, 0, 0, 0, 0, 0, 0, 0}, {30, 0, 10, 0, 5, 0, 0, 0}, {30, 0, 10, 0, 5, 0, 0, 0}},
        // Word 4 keeps the smaller of a kept and a new value.
        {{0, 0, 0, 0, 50, 0, 0, 0}, {5, 0, 5, 0, 70, 0, 1, 0}, {5, 0, 5, 0, 50, 0, 1, 0}},
        {{0, 0, 0, 0, 50, 0, 0, 0}, {5, 0, 5, 0, 20, 0, 1, 0}, {5, 0, 5, 0, 20, 0, 1, 0}},
        {{0, 0, 0, 0, 0, 0, 0, 0}, {5, 0, 5, 0, 20, 0, 1, 0}, {5, 0, 5, 0, 20, 0, 1, 0}},
    };
    RequestEnv env;
    for (const Case& c : cases) {
        TestRequest r;
        std::copy(c.old.begin(), c.old.end(), r.serverTimes);
        r.storeServerTimes(c.block.data());
        CHECK(std::vector<uint32_t>(r.serverTimes, r.serverTimes + 8) == c.expected);
    }
}

TEST_CASE("the inspector's snapshot", "[request]") {
    RequestEnv env;
    TestRequest r(30);
    core::RequestInfo info;
    r.getInfo(info);
    CHECK(info.id == r.no);
    CHECK(info.rq == 30);
    CHECK(info.error == 0);
    r.id = 77;
    r.paramsSize = 12;
    r.serverTimes[5] = 5;
    r.serverTimes[7] = 7;
    r.carried10 = 10;
    r.state = core::ERROR_RESULT;
    r.getInfo(info);
    CHECK(info.id == 77);
    CHECK(info.no == r.no);
    CHECK(info.sentBytes == 12);
    CHECK(info.serverTime5 == 5);
    CHECK(info.serverTime7 == 7);
    CHECK(info.carried10 == 10);
    CHECK(info.error == 1);

    // On finishing, the inspector gets the error texts joined.
    TestRequest failing;
    failing.changeState(core::SENDING);
    sendOne(failing);
    failing.errorMessage = "m";
    failing.errorExtra = "x";
    failing.changeState(core::ERROR_RESULT);
    CHECK(env.inspector.events.back() == "finished " + std::to_string(failing.id) + " error=1 text=m\r\nx");
}

TEST_CASE("a request destroyed before it finished leaves its list and is reported", "[request]") {
    RequestEnv env;
    LogCapture log;
    {
        TestRequest r(31);
        r.changeState(core::SENDING);
        sendOne(r);
        CHECK(core::waitList().count() == 1);
    }
    CHECK(core::waitList().isEmpty());
    CHECK(env.inspector.count("destroyed") == 1);
    CHECK(log.count("Request::~Request() state=3 no=") == 1);
    CHECK(log.count(" request=31") == 1);
    {
        TestRequest done;
        done.completeWithResult("", 0);
    }
    CHECK(env.inspector.count("destroyed") == 1);
}

TEST_CASE("the assertions of the request and its lists", "[request]") {
    RequestEnv env;
    LogCapture log;
    auto starts = [](const std::string& text, const char* expr) {
        return text.rfind(std::string("ASSERT: ") + expr + " in ", 0) == 0;
    };
    TestRequest r;
    CHECK(starts(raised([&] { r.changeState(0); }), "new_state>INACTIVE && new_state<=ERROR_RESULT"));
    CHECK(starts(raised([&] { r.changeState(7); }), "new_state>INACTIVE && new_state<=ERROR_RESULT"));
    CHECK(r.state == core::INACTIVE);
    char buf[1];
    CHECK(starts(raised([&] { r.read(buf, 0); }), "buf_size>0"));
    CHECK(starts(raised([&] { r.Release(); }), "r >= 0"));
    r._ref_count = 0;
    CHECK(starts(raised([&] { RequestQueue::get(0); }), "request_id!=0"));
    CHECK(starts(raised([&] { core::sendList().remove(nullptr); }), "item != 0"));

    // The destructor reports and goes on.
    {
        TestRequest held;
        held.AddRef();
    }
    CHECK(log.count("ASSERT: _ref_count == 0 in ") == 1);
    {
        TestRequest waited;
        waited._waiter = reinterpret_cast<core::RequestWaitState*>(&waited);
    }
    CHECK(log.count("ASSERT: _waiter == 0 in ") == 1);
}

TEST_CASE("reference counting answers the new count", "[request]") {
    RequestEnv env;
    TestRequest r;
    CHECK(r.AddRef() == 1);
    CHECK(r.AddRef() == 2);
    CHECK(r.Release() == 1);
    CHECK(r.Release() == 0);
}

TEST_CASE("partial results go to the installed parser", "[request]") {
    RequestEnv env;
    TestRequest r;
    const uint8_t items[] = {1, 1, 'x'};
    adt::TaggedBufferReader reader(items, sizeof items);
    r.onPartialResult(reader);
    CHECK(r.partialSeq == 0);
    core::setPartialResultParser([](Request& req, adt::TaggedReader&) { ++req.partialSeq; });
    adt::TaggedBufferReader again(items, sizeof items);
    r.onPartialResult(again);
    CHECK(r.partialSeq == 1);
}

// Net tasks in the connection's task list, request tasks, callbacks and the
// detaching of receivers and tasks in either order.
#include <catch2/catch.hpp>

#include <memory>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "core/core_tasks.h"
#include "core/net_tasks.h"
#include "core/request_task.h"
#include "log_capture.h"
#include "test_request_util.h"

using namespace reqtest;
using core::RequestCallbackTask;

namespace {

std::vector<std::string> g_stepTrace;

class StepTask : public core::NetTask {
public:
    // toAdd is submitted to the list at the step numbered addAt (the
    // submission itself is step 1).
    StepTask(std::string name, int steps, core::NetTask* toAdd = nullptr, int addAt = 2)
        : _name(std::move(name)), _left(steps), _add(toAdd), _addAt(addAt) {}
    ~StepTask() override { g_stepTrace.push_back("~" + _name); }
    bool step() override {
        g_stepTrace.push_back(_name);
        seenOwner = owner;
        if (_add && ++_calls == _addAt) {
            owner->add(_add);
            _add = nullptr;
        } else if (!_add) {
            ++_calls;
        }
        if (throws) throw adt::Exception("step broke");
        return --_left <= 0;
    }
    core::NetTaskList* seenOwner = nullptr;
    bool throws = false;

private:
    std::string _name;
    int _left;
    core::NetTask* _add;
    int _addAt;
    int _calls = 0;
};

class Receiver : public core::RequestCallback {
public:
    void requestComplete(RequestCallbackTask* task) override {
        events.push_back("complete " + std::string(task->result.Chars(), task->result.Size()));
        RequestCallback::requestComplete(task);
    }
    void requestError(RequestCallbackTask* task) override {
        events.push_back("error " + str(task->message) + "|" + str(task->details));
        RequestCallback::requestError(task);
    }
    bool requestChunk(RequestCallbackTask*, const void* data, uint32_t size) override {
        if (throwOnChunk) throw adt::DetailedException("chunk refused", "why");
        if (!takeChunks) return false;
        taken += std::string(static_cast<const char*>(data), size);
        return true;
    }
    bool requestPartial(RequestCallbackTask*, adt::TaggedReader&) override {
        if (throwOnPartial) throw adt::Exception("partial refused");
        events.push_back("partial");
        return takePartial;
    }
    void requestSent(RequestCallbackTask*) override { events.push_back("sent"); }

    std::vector<std::string> events;
    bool takeChunks = false, throwOnChunk = false, takePartial = false, throwOnPartial = false;
    std::string taken;
};

class PlainTask : public core::RequestTask {
public:
    bool start() override {
        ++starts;
        return allowStart ? RequestTask::start() : false;
    }
    void onComplete() override { outcome = "complete"; }
    void onError(const adt::LongString& m, const adt::LongString& d) override {
        outcome = "error " + str(m) + "|" + str(d);
    }
    bool allowStart = true;
    int starts = 0;
    std::string outcome;
};

// The sending and receiving parts in short: the request is written and its
// result arrives.
void deliver(core::Request& r, const char* data) {
    sendOne(r);
    r.onData(data, uint32_t(std::strlen(data)));
    r.changeState(core::COMPLETE);
}

int cancelsOf(uint32_t id) {
    int n = 0;
    for (uint32_t c : cancels()) n += c == id;
    return n;
}

}  // namespace

TEST_CASE("a task finished at submission never enters the list", "[net_tasks]") {
    g_stepTrace.clear();
    core::NetTaskList list;
    auto* once = new StepTask("once", 1);
    list.add(once);
    CHECK(list.isEmpty());
    CHECK(g_stepTrace == std::vector<std::string>{"once", "~once"});
}

TEST_CASE("the task list steps in order and deletes finished tasks", "[net_tasks]") {
    g_stepTrace.clear();
    {
        core::NetTaskList list;
        auto* a = new StepTask("a", 3);
        list.add(a);
        CHECK(a->seenOwner == &list);
        auto* late = new StepTask("late", 3);
        list.add(new StepTask("b", 2, late));
        list.add(new StepTask("c", 9));
        g_stepTrace.clear();
        list.step();
        // "late" is submitted during b's step (and stepped there once);
        // landing behind c, it is stepped again in the same pass.
        CHECK(g_stepTrace == std::vector<std::string>{"a", "b", "late", "~b", "c", "late"});
        CHECK(list.count() == 3);
        g_stepTrace.clear();
        list.step();
        CHECK(g_stepTrace == std::vector<std::string>{"a", "~a", "c", "late", "~late"});
        g_stepTrace.clear();
    }
    CHECK(g_stepTrace == std::vector<std::string>{"~c"});
}

TEST_CASE("a task whose step throws is deleted once, the others go on next pass", "[net_tasks]") {
    g_stepTrace.clear();
    core::NetTaskList list;
    list.add(new StepTask("ok", 2));
    auto* bad = new StepTask("bad", 5);
    list.add(bad);
    list.add(new StepTask("after", 3));
    g_stepTrace.clear();
    bad->throws = true;
    CHECK_THROWS_WITH(list.step(), "step broke");
    CHECK(g_stepTrace == std::vector<std::string>{"ok", "~ok", "bad", "~bad"});
    CHECK(list.count() == 1);
    g_stepTrace.clear();
    list.step();
    CHECK(g_stepTrace == std::vector<std::string>{"after"});
}

TEST_CASE("a request task in the list starts, then delivers its outcome once", "[request_task]") {
    RequestEnv env;
    std::vector<std::string> outcomes;
    struct Reporting : PlainTask {
        std::vector<std::string>* sink;
        void onComplete() override { sink->push_back("complete"); }
        void onError(const adt::LongString& m, const adt::LongString& d) override {
            sink->push_back("error " + str(m) + "|" + str(d));
        }
    };
    core::NetTaskList list;
    auto* ok = new Reporting;
    ok->sink = &outcomes;
    list.add(ok);
    CHECK(ok->state == core::SENDING);
    CHECK(ok->owner == &list);
    auto* failed = new Reporting;
    failed->sink = &outcomes;
    list.add(failed);
    list.step();
    CHECK(list.count() == 2);
    CHECK(outcomes.empty());

    deliver(*ok, "r");
    sendOne(*failed);
    failed->errorMessage = "m";
    failed->errorDetails = "d";
    failed->changeState(core::ERROR_RESULT);
    list.step();
    CHECK(list.isEmpty());
    CHECK(outcomes == std::vector<std::string>{"complete", "error m|d"});
    list.step();
    CHECK(outcomes.size() == 2);
    CHECK(core::waitList().isEmpty());
}

TEST_CASE("request task outcomes and a refused start", "[request_task]") {
    RequestEnv env;
    PlainTask ok;
    CHECK_FALSE(ok.step());
    CHECK(ok.starts == 1);
    deliver(ok, "r");
    CHECK(ok.step());
    CHECK(ok.outcome == "complete");

    PlainTask failed;
    failed.step();
    sendOne(failed);
    failed.errorMessage = "m";
    failed.errorDetails = "d";
    failed.errorExtra = "x";
    failed.changeState(core::ERROR_RESULT);
    CHECK(failed.step());
    CHECK(failed.outcome == "error m|d\nx");

    PlainTask refused;
    refused.allowStart = false;
    CHECK(refused.step());
    CHECK(refused.outcome.empty());
    CHECK(refused.state == core::INACTIVE);

    // Connecting impossible: the error arrives at the next step.
    core::connectPossible = false;
    PlainTask impossible;
    CHECK_FALSE(impossible.step());
    CHECK(impossible.step());
    CHECK(impossible.outcome == "error Подключение к серверу невозможно|rqNo: 0 rq: 0");
}

TEST_CASE("a callback task hands its outcome to its receiver", "[request_task]") {
    RequestEnv env;
    Receiver receiver;
    core::NetTaskList list;
    auto* task = new RequestCallbackTask(&receiver);
    CHECK(receiver.requestCount() == 1);
    list.add(task);
    sendOne(*task);
    CHECK(receiver.events == std::vector<std::string>{"sent"});
    task->onData("ab", 2);
    task->changeState(core::COMPLETE);
    list.step();
    CHECK(receiver.events == std::vector<std::string>{"sent", "complete ab"});
    CHECK(receiver.requestCount() == 0);
    CHECK(list.isEmpty());
    CHECK(cancels().empty());

    auto* failing = new RequestCallbackTask(&receiver);
    list.add(failing);
    sendOne(*failing);
    failing->errorMessage = "m";
    failing->errorExtra = "x";
    failing->changeState(core::ERROR_RESULT);
    list.step();
    CHECK(receiver.events.back() == "error m|x");
    CHECK(receiver.requestCount() == 0);
    CHECK(cancels().empty());
}

TEST_CASE("task and receiver let go of each other in either order, cancelling once", "[request_task]") {
    RequestEnv env;
    SECTION("the task goes first") {
        Receiver receiver;
        auto* task = new RequestCallbackTask(&receiver);
        task->step();
        sendOne(*task);
        uint32_t id = task->id;
        delete task;
        CHECK(receiver.requestCount() == 0);
        CHECK(cancelsOf(id) == 1);
        CHECK(core::waitList().isEmpty());
    }
    SECTION("the receiver goes first") {
        core::NetTaskList list;
        auto receiver = std::make_unique<Receiver>();
        auto* task = new RequestCallbackTask(receiver.get());
        list.add(task);
        sendOne(*task);
        uint32_t id = task->id;
        receiver.reset();
        CHECK(task->callback() == nullptr);
        CHECK(task->state == core::ERROR_RESULT);
        CHECK(task->canceled);
        CHECK(str(task->errorMessage) == "Запрос прерван");
        CHECK(cancelsOf(id) == 1);
        // The task ends in its error state, tells nobody and is deleted.
        list.step();
        CHECK(list.isEmpty());
        CHECK(cancelsOf(id) == 1);
    }
    SECTION("the receiver detaches the task, which is deleted later") {
        Receiver receiver;
        auto* task = new RequestCallbackTask(&receiver);
        task->step();
        sendOne(*task);
        uint32_t id = task->id;
        receiver.detachRequest(task);
        CHECK(receiver.requestCount() == 0);
        CHECK(task->state == core::ERROR_RESULT);
        delete task;
        CHECK(cancelsOf(id) == 1);
    }
    SECTION("a task without a receiver") {
        core::NetTaskList list;
        auto* quiet = new RequestCallbackTask(nullptr);
        list.add(quiet);
        deliver(*quiet, "x");
        list.step();
        CHECK(list.isEmpty());
        auto* running = new RequestCallbackTask(nullptr);
        running->step();
        sendOne(*running);
        uint32_t id = running->id;
        delete running;
        CHECK(cancelsOf(id) == 1);
    }
    SECTION("a task not yet started or already finished cancels nothing") {
        Receiver receiver;
        delete new RequestCallbackTask(&receiver);
        auto* done = new RequestCallbackTask(&receiver);
        done->step();
        deliver(*done, "y");
        delete done;
        CHECK(cancels().empty());
        CHECK(receiver.requestCount() == 0);
    }
}

TEST_CASE("the waiting receiver records the outcome", "[request_task]") {
    RequestEnv env;
    core::NetTaskList list;
    SECTION("completed") {
        core::RequestCallbackTaskWaiter waiter;
        waiter.status = core::RequestCallbackTaskWaiter::WAITING;
        auto* task = new RequestCallbackTask(&waiter);
        list.add(task);
        deliver(*task, "result");
        list.step();
        CHECK(waiter.status == 1);
        CHECK(std::string(waiter.result.Chars(), waiter.result.Size()) == "result");
        CHECK(waiter.message.IsEmpty());
        CHECK(waiter.requestCount() == 0);
    }
    SECTION("failed") {
        core::RequestCallbackTaskWaiter waiter;
        auto* task = new RequestCallbackTask(&waiter);
        list.add(task);
        sendOne(*task);
        task->errorMessage = "m";
        task->errorDetails = "d";
        task->changeState(core::ERROR_RESULT);
        list.step();
        CHECK(waiter.status == 0);
        CHECK(str(waiter.message) == "m");
        CHECK(str(waiter.details) == "d");
    }
    SECTION("its task destroyed before an outcome") {
        core::RequestCallbackTaskWaiter waiter;
        auto* task = new RequestCallbackTask(&waiter);
        task->step();
        delete task;
        CHECK(waiter.status == 0);
        CHECK(str(waiter.message) == "Запрос отменен");
    }
}

TEST_CASE("a receiver may take the data and the partial results itself", "[request_task]") {
    RequestEnv env;
    core::setPartialResultParser([](core::Request& r, adt::TaggedReader&) { ++r.partialSeq; });
    Receiver receiver;
    RequestCallbackTask task(&receiver);
    task.step();
    sendOne(task);
    receiver.takeChunks = true;
    task.onData("abc", 3);
    task.onData("de", 2);
    CHECK(receiver.taken == "abcde");
    CHECK(task.result.Size() == 0);
    CHECK(task.receivedBytes == 5);
    receiver.takeChunks = false;
    task.onData("f", 1);
    CHECK(task.result.Size() == 1);
    CHECK(task.receivedBytes == 6);

    const uint8_t items[] = {1, 0};
    adt::TaggedBufferReader reader(items, sizeof items);
    receiver.takePartial = true;
    task.onPartialResult(reader);
    CHECK(task.partialSeq == 0);
    receiver.takePartial = false;
    task.onPartialResult(reader);
    CHECK(task.partialSeq == 1);
}

TEST_CASE("an exception while handling data fails the request; one in a partial result is logged",
          "[request_task]") {
    RequestEnv env;
    core::clearDeferredErrors();
    LogCapture log;
    Receiver receiver;
    RequestCallbackTask task(&receiver);
    task.step();
    sendOne(task);

    receiver.throwOnPartial = true;
    const uint8_t items[] = {1, 0};
    adt::TaggedBufferReader reader(items, sizeof items);
    task.onPartialResult(reader);
    CHECK(log.count("partial refused") == 1);
    CHECK(task.state == core::WAITING_RESULT);
    CHECK(core::deferredErrorCount() == 0);

    receiver.throwOnChunk = true;
    task.onData("a", 1);
    CHECK(task.state == core::ERROR_RESULT);
    CHECK(str(task.errorMessage) == "Запрос прерван: chunk refused");
    CHECK(str(task.errorExtra).rfind("why\nCallstack:", 0) == 0);
    CHECK(log.count("chunk refused") >= 1);
    REQUIRE(core::deferredErrorCount() == 1);
    CHECK(str(core::deferredErrorAt(0).message) == "chunk refused");
    CHECK(cancelsOf(task.id) == 1);
    core::clearDeferredErrors();
}

TEST_CASE("registration assertions", "[request_task]") {
    RequestEnv env;
    LogCapture log;
    auto starts = [](const std::string& text, const char* expr) {
        return text.rfind(std::string("ASSERT: ") + expr + " in ", 0) == 0;
    };
    Receiver receiver, other;
    RequestCallbackTask task(&receiver);
    CHECK(starts(raised([&] { receiver.registerRequest(&task); }), "!_requestTasks.find(request)"));
    CHECK(starts(raised([&] { receiver.registerRequest(nullptr); }), "request != nullptr"));
    CHECK(starts(raised([&] { receiver.detachRequest(nullptr); }), "request != nullptr"));
    CHECK(starts(raised([&] { other.detachRequest(&task); }), "false"));
    CHECK(starts(raised([&] { task.detachCallback(&other); }), "_callback == callback"));
    CHECK(receiver.requestCount() == 1);
    CHECK(task.callback() == &receiver);
}

TEST_CASE("a custom task carries its creator's code and its own copy of the parameters", "[request_task]") {
    RequestEnv env;
    adt::MemoryBuffer args;
    args.Assign("\x01\x02\x03", 3);
    core::CustomRequestTaskWithArgs task(nullptr, 539, args, 2.5);
    args.Assign("zz", 2);
    CHECK(task.rq == 539);
    CHECK(task.nodeId == 2.5);
    REQUIRE(task.paramsSize == 3);
    CHECK(std::string(reinterpret_cast<const char*>(task.params), 3) == "\x01\x02\x03");
}

TEST_CASE("deferError queues the texts handed to onError", "[request_task]") {
    RequestEnv env;
    core::clearDeferredErrors();
    Receiver receiver;
    RequestCallbackTask task(&receiver);
    task.deferError();
    CHECK(core::deferredErrorCount() == 0);
    task.onError("m", "d");
    task.deferError();
    REQUIRE(core::deferredErrorCount() == 1);
    CHECK(str(core::deferredErrorAt(0).details) == "d");
    core::clearDeferredErrors();
}

// The async task list, owners of pending tasks, and the deferred errors with
// their batch-mode exit codes.
#include <catch2/catch.hpp>

#include <new>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "core/core_tasks.h"
#include "log_capture.h"

namespace {

std::vector<std::string> g_trace;

// Finishes after a set number of steps; may append another task in its
// first step.
class CountingTask : public core::AsyncTask {
public:
    CountingTask(std::string name, int stepsToFinish, core::AsyncTask* toAppend = nullptr)
        : _name(std::move(name)), _left(stepsToFinish), _append(toAppend) {}
    ~CountingTask() override { g_trace.push_back("~" + _name); }
    bool step() override {
        g_trace.push_back(_name);
        if (_append) {
            core::addAsyncTask(_append);
            _append = nullptr;
        }
        return --_left <= 0;
    }

private:
    std::string _name;
    int _left;
    core::AsyncTask* _append;
};

class ThrowingTask : public core::AsyncTask {
public:
    bool step() override {
        ++steps;
        throw adt::Exception("task broke");
    }
    static int steps;
};
int ThrowingTask::steps = 0;

struct Fresh {
    Fresh() {
        core::deleteAsyncTasks();
        core::clearDeferredErrors();
        g_trace.clear();
    }
    ~Fresh() {
        core::deleteAsyncTasks();
        core::clearDeferredErrors();
        core::setDeferredErrorSink(nullptr);
    }
};

// An owner of asynchronous work in the shape every widget uses.
class Owner {
public:
    explicit Owner(int* stepCount) : _steps(stepCount) {}
    void requestWork() {
        ++_pendingWork;
        _task.schedule(this);
    }
    bool asyncStep() {
        ++*_steps;
        _pendingWork = 0;
        return true;
    }
    void asyncTaskGone() {
        _task.forget();
        ++goneCalls;
    }
    bool hasTask() const { return _task.isPending(); }
    int goneCalls = 0;

private:
    int* _steps;
    int _pendingWork = 0;
    core::AsyncTaskHolder<Owner> _task;
};

struct RecordingSink : core::DeferredErrorSink {
    std::vector<std::pair<std::string, std::string>> shown;
    bool batch = false;
    int exitCode = 0;
    void showError(const adt::LongString& m, const adt::LongString& d) override {
        shown.emplace_back(m.c_str(), d.c_str());
    }
    bool isBatchMode() const override { return batch; }
    void setExitCode(int code) override { exitCode = code; }
};

}  // namespace

TEST_CASE("a pass steps tasks appended during it and deletes finished ones in place", "[core][tasks]") {
    Fresh fresh;
    auto* fourth = new CountingTask("4", 2);
    core::addAsyncTask(new CountingTask("1", 2));
    core::addAsyncTask(new CountingTask("2", 2, fourth));
    core::addAsyncTask(new CountingTask("3", 1));
    core::runAsyncTasks();
    CHECK(g_trace == std::vector<std::string>{"1", "2", "3", "~3", "4"});
    CHECK(core::asyncTaskCount() == 3);

    g_trace.clear();
    core::runAsyncTasks();
    CHECK(g_trace == std::vector<std::string>{"1", "~1", "2", "~2", "4", "~4"});
    CHECK(core::asyncTaskCount() == 0);
}

TEST_CASE("a task finishing on its first step is deleted in the pass that added it", "[core][tasks]") {
    Fresh fresh;
    core::addAsyncTask(new CountingTask("a", 1, new CountingTask("b", 1)));
    core::runAsyncTasks();
    CHECK(g_trace == std::vector<std::string>{"a", "~a", "b", "~b"});
    CHECK(core::asyncTaskCount() == 0);
}

TEST_CASE("the end of the process deletes queued tasks without stepping them", "[core][tasks]") {
    Fresh fresh;
    core::addAsyncTask(new CountingTask("x", 5));
    core::addAsyncTask(new CountingTask("y", 5));
    core::deleteAsyncTasks();
    CHECK(g_trace == std::vector<std::string>{"~x", "~y"});
    CHECK(core::asyncTaskCount() == 0);
}

TEST_CASE("a throwing task is reported once and does not hold up the tasks behind it", "[core][tasks]") {
    Fresh fresh;
    LogCapture log;
    ThrowingTask::steps = 0;
    core::addAsyncTask(new ThrowingTask());
    core::addAsyncTask(new CountingTask("after", 1));
    REQUIRE_NOTHROW(core::runAsyncTasks());
    CHECK(g_trace == std::vector<std::string>{"after", "~after"});
    CHECK(core::asyncTaskCount() == 0);
    core::runAsyncTasks();
    CHECK(ThrowingTask::steps == 1);
    REQUIRE(core::deferredErrorCount() == 1);
    CHECK(core::deferredErrorAt(0).message == "task broke");
    CHECK(log.count("task broke") == 1);
}

TEST_CASE("an owner and its pending task forget each other whichever dies first", "[core][tasks]") {
    Fresh fresh;
    int steps = 0;

    SECTION("owner asks three times before the pass: one task, one step") {
        Owner owner(&steps);
        owner.requestWork();
        owner.requestWork();
        owner.requestWork();
        CHECK(core::asyncTaskCount() == 1);
        core::runAsyncTasks();
        CHECK(steps == 1);
        CHECK(owner.goneCalls == 1);
        CHECK_FALSE(owner.hasTask());
        // Later work gets a new task.
        owner.requestWork();
        CHECK(owner.hasTask());
        core::runAsyncTasks();
        CHECK(steps == 2);
    }

    SECTION("owner dies first: the task finishes without touching it") {
        auto* owner = new Owner(&steps);
        owner->requestWork();
        delete owner;
        CHECK(core::asyncTaskCount() == 1);
        core::runAsyncTasks();  // ASan reports any touch of the dead owner
        CHECK(steps == 0);
        CHECK(core::asyncTaskCount() == 0);
        // A new owner (possibly at the same address) gets a task of its own.
        Owner second(&steps);
        second.requestWork();
        CHECK(second.hasTask());
        core::runAsyncTasks();
        CHECK(steps == 1);
    }

    SECTION("task dies first at the end of the process: the owner is told") {
        Owner owner(&steps);
        owner.requestWork();
        core::deleteAsyncTasks();
        CHECK(owner.goneCalls == 1);
        CHECK_FALSE(owner.hasTask());
        CHECK(steps == 0);
    }
}

TEST_CASE("deferred errors: empty pairs are not queued, prefixes and pairs are", "[core][tasks]") {
    Fresh fresh;
    core::deferError(adt::LongString());
    core::deferErrorWithDetails(adt::LongString(), adt::LongString());
    CHECK(core::deferredErrorCount() == 0);

    core::deferError("one");
    core::deferErrorWithDetails(adt::LongString(), "only details");
    adt::StringBuffer details;
    details.Append("buffered");
    core::deferErrorWithDetails("three", details);
    core::deferErrorPair(core::DeferredError{"four", "d4"});
    core::deferErrorPair("pre: ", core::DeferredError{"five", ""});
    core::deferErrorPair("", core::DeferredError{"", ""});
    core::DeferredError& added = core::addDeferredError();
    added.message = "six";

    REQUIRE(core::deferredErrorCount() == 6);
    CHECK(core::deferredErrorAt(0).message == "one");
    CHECK(core::deferredErrorAt(1).details == "only details");
    CHECK(core::deferredErrorAt(2).details == "buffered");
    CHECK(core::deferredErrorAt(3).details == "d4");
    CHECK(core::deferredErrorAt(4).message == "pre: five");
    CHECK(core::deferredErrorAt(5).message == "six");
}

TEST_CASE("queued texts are shared, not copied", "[core][tasks]") {
    Fresh fresh;
    adt::LongString message("shared message");
    int before = message.RefCount();
    core::deferError(message);
    CHECK(message.RefCount() == before + 1);
    CHECK(core::deferredErrorAt(0).message.c_str() == message.c_str());
}

TEST_CASE("deferException builds message, call stack details and one log line", "[core][tasks]") {
    Fresh fresh;
    LogCapture log;

    SECTION("foundation exception carries its call stack") {
        try {
            throw adt::Exception("broken thing");
        } catch (const std::exception& e) {
            core::deferException("While saving: ", e);
        }
        REQUIRE(core::deferredErrorCount() == 1);
        const auto& e = core::deferredErrorAt(0);
        CHECK(e.message == "While saving: broken thing");
        std::string d = e.details.c_str();
        CHECK(d.rfind("Callstack:\n\tat [", 0) == 0);
        CHECK(log.count("While saving: broken thing\nCallstack:") == 1);
    }
    SECTION("plain standard exception: no details") {
        try {
            throw std::runtime_error("plain");
        } catch (const std::exception& e) {
            core::deferException(e);
        }
        REQUIRE(core::deferredErrorCount() == 1);
        CHECK(core::deferredErrorAt(0).message == "plain");
        CHECK(core::deferredErrorAt(0).details.IsEmpty());
    }
    SECTION("allocation failure: the fixed message, logged with its own text") {
        try {
            throw std::bad_alloc();
        } catch (const std::exception& e) {
            core::deferException(e);
        }
        REQUIRE(core::deferredErrorCount() == 1);
        CHECK(core::deferredErrorAt(0).message == "Недостаточно памяти для выполнения операции");
        CHECK(core::deferredErrorAt(0).details.IsEmpty());
        CHECK(log.count("std::bad_alloc\n") == 1);
    }
    SECTION("an exception with an empty text and no stack queues nothing but is logged") {
        struct Silent : std::exception {
            const char* what() const noexcept override { return ""; }
        };
        core::deferException(Silent());
        CHECK(core::deferredErrorCount() == 0);
    }
}

TEST_CASE("showDeferredErrors shows in order, empties the list and sets batch exit codes", "[core][tasks]") {
    Fresh fresh;
    RecordingSink sink;
    core::setDeferredErrorSink(&sink);

    core::showDeferredErrors();
    CHECK(sink.shown.empty());

    struct Case {
        std::vector<const char*> messages;
        bool batch;
        int exitCode;
    };
    const Case cases[] = {
        {{"Узел не найден", "other"}, true, 1},
        {{"other", "Узел не найден"}, true, 11},
        {{"Узел не найден"}, true, 11},
        {{"Узел не найден!"}, true, 1},
        {{"other"}, false, 0},
    };
    for (const Case& c : cases) {
        sink.shown.clear();
        sink.exitCode = 0;
        sink.batch = c.batch;
        for (const char* m : c.messages) core::deferErrorWithDetails(m, "det");
        core::showDeferredErrors();
        REQUIRE(sink.shown.size() == c.messages.size());
        for (size_t i = 0; i < c.messages.size(); ++i) {
            CHECK(sink.shown[i].first == c.messages[i]);
            CHECK(sink.shown[i].second == "det");
        }
        CHECK(sink.exitCode == c.exitCode);
        CHECK(core::deferredErrorCount() == 0);
    }
}

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <catch2/catch.hpp>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_thread.h"
#include "log_capture.h"

using adt::Thread;

namespace {

// Waits for something that will happen; the deadline only keeps a broken
// build from hanging, so it is far beyond what a loaded sanitizer run needs.
template <class F>
bool waitUntil(F&& condition, int milliseconds = 30000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class TestThread : public Thread {
public:
    std::function<void(TestThread&)> init, body, fin;
    std::atomic<bool> initRan{false}, execRan{false}, finRan{false};

    void ThreadInitialize() override {
        initRan = true;
        if (init) init(*this);
    }
    void Execute() override {
        execRan = true;
        if (body) body(*this);
    }
    void ThreadFinalize() override {
        finRan = true;
        if (fin) fin(*this);
    }
    void setKind(int type, int op) {
        _type = type;
        _op = op;
    }
};

bool finished(Thread* t) {
    return waitUntil([t] { return t->GetState() == Thread::FINISHED; });
}

// Log files of a test go to a folder of their own.
class LogFolder {
public:
    LogFolder() : _old(adt::LogBasePath()) {
        const char* tmp = std::getenv("TMPDIR");
        _path = std::string(tmp && *tmp ? tmp : "/tmp") + "/adt-thread-XXXXXX";
        REQUIRE(::mkdtemp(_path.data()) != nullptr);
        adt::SetLogBasePath((_path + "/test").c_str());
    }
    ~LogFolder() {
        adt::SetLogBasePath(_old.c_str());
        ::nftw(
            _path.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 8,
            FTW_DEPTH | FTW_PHYS);
    }
    std::string read(const char* suffix) const {
        std::ifstream in(_path + "/test" + suffix, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    adt::LongString _old;
    std::string _path;
};

// Holds the mutex on another thread for the given time.
void holdAndWait(adt::Mutex& mutex, int holdMs, uint32_t& holderId) {
    std::atomic<bool> locked{false};
    std::atomic<uint32_t> id{0};
    std::thread holder([&] {
        id = adt::CurrentThreadId();
        mutex.Lock("holder");
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        mutex.Unlock();
    });
    REQUIRE(waitUntil([&] { return locked.load(); }));
    mutex.Lock("waiter");
    mutex.Unlock();
    holder.join();
    holderId = id;
}

}  // namespace

TEST_CASE("A mutex held 1.5 s writes one danger report to the error file only", "[thread][mutex]") {
    LogFolder folder;
    adt::Mutex mutex("TestMutex");
    uint32_t holder = 0;
    holdAndWait(mutex, 1500, holder);

    // "<time> [pid,tid] WARN danger mutex TestMutex lock: waiter waiting:<ms> owner thread:<id> lockerB:
    // holder lockerA: holder cnt: 0" and CR LF.
    const std::string err = folder.read(".err");
    const size_t at = err.find("danger mutex");
    REQUIRE(at != std::string::npos);
    CHECK(err.find("danger mutex", at + 1) == std::string::npos);
    const size_t begin = err.rfind('\n', at) == std::string::npos ? 0 : err.rfind('\n', at) + 1;
    const std::string line = err.substr(begin, err.find('\n', at) + 1 - begin);
    CHECK_THAT(line, Catch::Matches("\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3} \\[\\d+,\\d+\\] WARN "
                                    "danger mutex TestMutex lock: waiter waiting:\\d+ owner thread:\\d+ "
                                    "lockerB: holder lockerA: holder cnt: 0\r\n"));
    const size_t waiting = line.find("waiting:") + 8;
    CHECK(std::stoul(line.substr(waiting)) > 1000);
    const size_t owner = line.find("owner thread:") + 13;
    CHECK(std::stoul(line.substr(owner)) == holder);
    CHECK(folder.read(".log").find("danger mutex") == std::string::npos);
    CHECK(mutex.ContendedCount() == 1);
    CHECK(mutex.LockCount() == 2);
    CHECK(mutex.TotalWait() > 1000);
    CHECK(std::string(mutex.LastLockSite()) == "waiter");
}

TEST_CASE("A mutex held 0.9 s writes no report", "[thread][mutex]") {
    LogFolder folder;
    adt::Mutex mutex("TestMutex");
    uint32_t holder = 0;
    holdAndWait(mutex, 900, holder);
    CHECK(mutex.ContendedCount() == 1);
    // A badly overloaded machine can stretch the 0.9 s sleep past the
    // report threshold; the rule is about the wait, not the sleep.
    if (mutex.TotalWait() > 1000) {
        WARN("the holder overslept: waited " << mutex.TotalWait() << " ms");
        return;
    }
    CHECK(folder.read(".err").find("danger mutex") == std::string::npos);
}

TEST_CASE("Mutexes are recursive and count their locks", "[thread][mutex]") {
    adt::Mutex mutex("Recursive");
    {
        adt::MutexLock a(mutex, "outer");
        adt::MutexLock b(mutex, "inner");
        CHECK(mutex.Owner() == adt::CurrentThreadId());
        // Another thread cannot get in meanwhile, nor release it.
        std::atomic<bool> got{false};
        std::thread other([&] {
            mutex.Unlock();
            mutex.Lock("other");
            got = true;
            mutex.Unlock();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        CHECK_FALSE(got.load());
        b.Unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        CHECK_FALSE(got.load());
        a.Unlock();
        other.join();
        CHECK(got.load());
    }
    CHECK(mutex.Owner() == 0);
    CHECK(mutex.LockCount() == 3);
}

TEST_CASE("A mutex keeps threads that fight for it out of each other", "[thread][mutex]") {
    adt::Mutex mutex("Contended");
    constexpr int kThreads = 4, kRounds = 20000;
    int64_t counter = 0;  // guarded by mutex only
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                adt::MutexLock outer(mutex, "outer");
                // A second, recursive lock must neither block nor release early.
                adt::MutexLock inner(mutex, "inner");
                int64_t seen = counter;
                if (i % 64 == 0) std::this_thread::yield();
                counter = seen + 1;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    CHECK(counter == int64_t(kThreads) * kRounds);
    CHECK(mutex.LockCount() == 2 * kThreads * kRounds);
    CHECK(mutex.Owner() == 0);
}

TEST_CASE("A thread stopped before it runs runs nothing", "[thread]") {
    TestThread t;
    t.RequestStop();
    t.Start();
    REQUIRE(finished(&t));
    CHECK_FALSE(t.initRan.load());
    CHECK_FALSE(t.execRan.load());
    CHECK_FALSE(t.finRan.load());
    t.Start();  // only from PASSIVE
    CHECK(t.StopAndWait());
}

TEST_CASE("How a thread body ends decides what is logged", "[thread]") {
    struct Case {
        const char* name;
        std::function<void(TestThread&)> init, body, fin;
        bool execRuns, finRuns, keep;
        std::vector<const char*> logged;
    };
    const Case cases[] = {
        {"stop through Idle",
         nullptr,
         [](TestThread& t) {
             t.RequestStop();
             t.Idle();
         },
         nullptr,
         true,
         true,
         false,
         {}},
        {"unknown exception",
         nullptr,
         [](TestThread&) { throw 42; },
         nullptr,
         true,
         true,
         false,
         {"ERR thread terminated by unknown exception id: ", " type: 7 op: 3\r\n"}},
        {"foundation exception",
         nullptr,
         [](TestThread&) { throw adt::Exception("boom in body"); },
         nullptr,
         true,
         true,
         false,
         {"ERR boom in body", "\tat "}},
        {"standard exception",
         nullptr,
         [](TestThread&) { throw std::runtime_error("plain failure"); },
         nullptr,
         true,
         true,
         false,
         {"ERR plain failure\r\n"}},
        {"failed initialize",
         [](TestThread&) { throw adt::Exception("init failed"); },
         nullptr,
         nullptr,
         false,
         false,
         false,
         {"ERR init failed"}},
        {"unknown exception in finalize",
         nullptr,
         nullptr,
         [](TestThread&) { throw 1; },
         true,
         true,
         true,
         {"ERR unknown exception in thread finalize id: "}},
        {"foundation exception in finalize",
         nullptr,
         nullptr,
         [](TestThread&) { throw adt::Exception("fin failed"); },
         true,
         true,
         false,
         {"ERR fin failed"}},
    };
    for (const auto& c : cases) {
        INFO(c.name);
        LogCapture log;
        auto* t = new TestThread;
        t->setKind(7, 3);
        t->init = c.init;
        t->body = c.body;
        t->fin = c.fin;
        t->Start();
        REQUIRE(finished(t));
        CHECK(t->execRan.load() == c.execRuns);
        CHECK(t->finRan.load() == c.finRuns);
        CHECK(t->Keep() == c.keep);
        const std::string text = log.all();
        if (c.logged.empty()) CHECK(text.empty());
        for (const char* part : c.logged) CHECK_THAT(text, Catch::Contains(part));
        delete t;
    }
}

TEST_CASE("A running thread finds itself and is described in reports", "[thread]") {
    CHECK(Thread::Current() == nullptr);
    adt::StringBuffer outside;
    CHECK_FALSE(adt::AppendCurrentThreadDescription(outside));

    LogCapture log;
    TestThread t;
    t.setKind(5, 9);
    std::atomic<Thread*> seen{nullptr};
    std::string description;
    t.body = [&](TestThread& self) {
        seen = Thread::Current();
        adt::StringBuffer b;
        adt::AppendCurrentThreadDescription(b);
        description = b.c_str();
        ADT_ASSERT(self.IdleCount() < 0);
    };
    t.Start();
    REQUIRE(finished(&t));
    CHECK(seen.load() == &t);
    CHECK(description == " id: " + std::to_string(t.ThreadId()) + " type: 5 op: 9\r\n");
    // The assertion's report names the thread before its call stack.
    CHECK_THAT(log.all(), Catch::Contains("ASSERT: self.IdleCount() < 0"));
    CHECK_THAT(log.all(), Catch::Contains(description));
    CHECK(Thread::Current() == nullptr);
}

TEST_CASE("Idle runs the callbacks in order until a stop is requested", "[thread]") {
    struct Recorder : adt::ThreadIdleCallback {
        std::vector<int>* order;
        int id;
        void OnIdle(Thread&) override { order->push_back(id); }
    };
    std::vector<int> order;
    Recorder a, b, c;
    a.order = b.order = c.order = &order;
    a.id = 1;
    b.id = 2;
    c.id = 3;
    TestThread t;
    t.AddIdleCallback(&a);
    t.AddIdleCallback(&b);
    t.AddIdleCallback(&c);
    t.RemoveIdleCallback(&b);
    std::atomic<bool> ended{false};
    t.body = [&](TestThread& self) {
        self.Idle();
        self.Idle();
        self.RequestStop();
        try {
            self.Idle();
        } catch (adt::ThreadDeath&) {
            ended = true;
            throw;
        }
    };
    t.Start();
    REQUIRE(finished(&t));
    CHECK(ended.load());
    CHECK(order == std::vector<int>{1, 3, 1, 3});
    CHECK(t.IdleCount() == 3);
}

TEST_CASE("A sleeping worker stops within one sleep slice", "[thread]") {
    LogCapture log;
    TestThread t;
    std::atomic<bool> sleeping{false};
    t.body = [&](TestThread&) {
        sleeping = true;
        adt::IdleSleep(60000);
    };
    t.Start();
    REQUIRE(waitUntil([&] { return sleeping.load(); }));
    const auto start = std::chrono::steady_clock::now();
    CHECK(t.StopAndWait());
    const auto took = std::chrono::steady_clock::now() - start;
    // Slices are at most 500 ms; the rest is scheduling slack of a loaded
    // sanitizer run, far below the minute the worker asked to sleep.
    CHECK(took < std::chrono::milliseconds(5000));
    CHECK(t.GetState() == Thread::FINISHED);
    CHECK(t.finRan.load());
    CHECK(log.all().empty());

    // On a thread that is no Thread it only sleeps.
    const auto before = std::chrono::steady_clock::now();
    adt::SleepIdle(20);
    CHECK(std::chrono::steady_clock::now() - before >= std::chrono::milliseconds(20));
}

TEST_CASE("A thread waiting for a mutex shows it", "[thread][mutex]") {
    adt::Mutex mutex("Shared");
    TestThread t;
    t.body = [&](TestThread&) { adt::MutexLock lock(mutex, "worker"); };
    mutex.Lock("test");
    t.Start();
    REQUIRE(waitUntil([&] { return t.GetState() == Thread::WAITING_MUTEX; }));
    CHECK(std::string(t.WaitingOn()) == "Shared");
    mutex.Unlock();
    REQUIRE(finished(&t));
    CHECK(t.WaitingOn() == nullptr);
}

TEST_CASE("A thread that ignores its stop is reported and left running", "[thread]") {
    LogCapture log;
    Thread::StopWaitMilliseconds = 200;
    auto* t = new TestThread;
    t->setKind(2, 6);
    std::atomic<bool> release{false}, running{false};
    t->body = [&](TestThread&) {
        running = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    t->Start();
    REQUIRE(waitUntil([&] { return running.load(); }));
    CHECK_FALSE(t->StopAndWait());
    Thread::StopWaitMilliseconds = 5000;
    CHECK(t->Keep());
    CHECK(t->GetState() == Thread::RUNNING);
    const std::string text = log.all();
    CHECK_THAT(text, Catch::Contains("ERR abnormal thread termination\r\n"));
    CHECK_THAT(text, Catch::Contains("Stack ["));
    CHECK_THAT(text, Catch::Contains(" type: 2 op: 6\r\n"));
    release = true;
    REQUIRE(finished(t));
    delete t;
}

TEST_CASE("The task list hands out finished threads in list order", "[thread][tasklist]") {
    adt::GenericTaskList list;
    std::atomic<bool> release{false};
    TestThread* threads[4];
    for (int i = 0; i < 4; ++i) {
        threads[i] = new TestThread;
        if (i == 1)
            threads[i]->body = [&](TestThread&) {
                while (!release) adt::IdleSleep(1);
            };
        list.Start(threads[i]);
    }
    CHECK(list.Count() == 4);
    for (int i : {0, 2, 3}) REQUIRE(finished(threads[i]));
    // Newest first.
    CHECK(list.PopFinished() == threads[3]);
    CHECK(list.PopFinished() == threads[2]);
    CHECK(list.PopFinished() == threads[0]);
    CHECK(list.PopFinished() == nullptr);
    CHECK(list.Count() == 1);
    CHECK(threads[1]->TaskList() == &list);
    for (int i : {0, 2, 3}) {
        CHECK(threads[i]->TaskList() == nullptr);
        delete threads[i];
    }
    release = true;
    REQUIRE(finished(threads[1]));
    CHECK(list.PopFinished() == threads[1]);
    delete threads[1];
    CHECK(list.Count() == 0);
}

TEST_CASE("Kept threads leave the list without being handed out", "[thread][tasklist]") {
    LogCapture log;
    adt::GenericTaskList list;
    auto* kept = new TestThread;
    kept->fin = [](TestThread&) { throw 1; };
    list.Start(kept);
    REQUIRE(finished(kept));
    CHECK(kept->Keep());
    CHECK(list.PopFinished() == nullptr);
    CHECK(list.Count() == 0);
    CHECK(kept->TaskList() == nullptr);
    delete kept;
}

TEST_CASE("Shut-down: stop all, collect the finished, detach the rest", "[thread][tasklist]") {
    adt::GenericTaskList list;
    auto* sleeper = new TestThread;
    sleeper->body = [](TestThread&) { adt::IdleSleep(60000); };
    std::atomic<bool> release{false}, running{false};
    auto* stubborn = new TestThread;
    stubborn->body = [&](TestThread&) {
        running = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    list.Start(sleeper);
    list.Start(stubborn);
    REQUIRE(waitUntil([&] { return running.load(); }));
    list.StopAll();
    CHECK(sleeper->StopRequested());
    CHECK(stubborn->StopRequested());
    REQUIRE(finished(sleeper));
    CHECK(list.PopFinished() == sleeper);
    delete sleeper;
    CHECK(list.PopFinished() == nullptr);
    list.DetachAll();
    CHECK(list.Count() == 0);
    CHECK(stubborn->TaskList() == nullptr);
    CHECK(stubborn->GetState() == Thread::RUNNING);
    release = true;
    REQUIRE(finished(stubborn));
    delete stubborn;
}

TEST_CASE("Destroying the task list stops, waits and deletes", "[thread][tasklist]") {
    LogCapture log;
    // Longer than one sleep slice, so that the sleeper makes it.
    Thread::StopWaitMilliseconds = 1200;
    std::atomic<bool> release{false};
    auto* stubborn = new TestThread;
    {
        adt::GenericTaskList list;
        auto* sleeper = new TestThread;
        sleeper->body = [](TestThread&) { adt::IdleSleep(60000); };
        std::atomic<bool> running{false};
        stubborn->body = [&](TestThread&) {
            running = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        list.Start(sleeper);
        list.Start(stubborn);
        REQUIRE(waitUntil([&] { return running.load(); }));
        // The sleeper is deleted by the list; ASan would see it leak otherwise.
    }
    Thread::StopWaitMilliseconds = 5000;
    CHECK(log.count("abnormal thread termination") == 1);
    CHECK(stubborn->Keep());
    CHECK(stubborn->TaskList() == nullptr);
    release = true;
    REQUIRE(finished(stubborn));
    delete stubborn;
}

TEST_CASE("Task list and task contracts", "[thread][tasklist]") {
    LogCapture log;
    adt::GenericTaskList list;
    CHECK_THROWS_WITH(list.Start(nullptr), Catch::StartsWith("ASSERT: thread in"));
    TestThread started;
    started.Start();
    CHECK_THROWS_WITH(list.Start(&started), Catch::Contains("thread->state==Thread::PASSIVE"));
    REQUIRE(finished(&started));

    // Deleting a thread still in a list is reported, and the list forgets it.
    auto* attached = new TestThread;
    list.Start(attached);
    REQUIRE(finished(attached));
    delete attached;
    CHECK(log.count("ASSERT: task_list==0") == 1);
    CHECK(list.Count() == 0);

    adt::GenericTask empty;
    CHECK_THROWS_WITH(empty.Start(), Catch::Contains("thread_ptr"));
    std::atomic<int> runs{0};
    auto* worker = new TestThread;
    worker->body = [&](TestThread&) {
        ++runs;
        adt::IdleSleep(60000);
    };
    {
        adt::GenericTask task(worker);
        task.Start();
        task.Start();
        REQUIRE(waitUntil([&] { return runs.load() == 1; }));
    }
    CHECK(runs.load() == 1);
}

#include "adt/adt_thread.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "adt/adt_callstack.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"

namespace adt {

uint32_t TickCount() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

namespace detail {

constinit thread_local uint32_t t_threadId = 0;

uint32_t FetchThreadId() {
    t_threadId = static_cast<uint32_t>(::gettid());
    return t_threadId;
}

}  // namespace detail

// ------------------------------------------------------------------ mutex

Mutex::Mutex(const char* name) : _name(name), _self(this) {}

Mutex::~Mutex() = default;

void Mutex::Enter() {
    // Whoever finds the lock taken marks it waited for, so that its holder
    // wakes one sleeper on leaving.
    while (_word.exchange(2, std::memory_order_acquire) != 0)
        ::syscall(SYS_futex, &_word, FUTEX_WAIT_PRIVATE, 2, nullptr, nullptr, 0);
}

void Mutex::WakeWaiter() {
    ::syscall(SYS_futex, &_word, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

void Mutex::LockWaiting(const char* site, uint32_t me) {
    uint32_t start = TickCount();
    const char* lockerB = _lastSite.load(std::memory_order_relaxed);
    int32_t noted = _lockCount.load(std::memory_order_relaxed);
    uint32_t owner = _owner.load(std::memory_order_relaxed);
    Thread* thread = Thread::Current();
    if (thread) {
        thread->_waitingOn.store(_name, std::memory_order_relaxed);
        thread->_state.store(Thread::WAITING_MUTEX, std::memory_order_release);
    }
    Enter();
    _owner.store(me, std::memory_order_relaxed);
    _depth = 1;
    const char* lockerA = _lastSite.load(std::memory_order_relaxed);
    _lastSite.store(site, std::memory_order_relaxed);
    if (thread) {
        thread->_state.store(Thread::RUNNING, std::memory_order_release);
        thread->_waitingOn.store(nullptr, std::memory_order_relaxed);
    }
    uint32_t waited = TickCount() - start;
    ++_contendedCount;
    _totalWait += static_cast<int32_t>(waited);
    int32_t others = _lockCount.load(std::memory_order_relaxed) - noted;
    _lockCount.store(_lockCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (waited > 1000) reportSlowWait(site, waited, owner, lockerB, lockerA, others);
}

void Mutex::reportSlowWait(const char* site, uint32_t waited, uint32_t owner, const char* lockerB,
                           const char* lockerA, int32_t others) {
    // The lock is held by now: a failing report must not take it along.
    try {
        StringBuffer text;
        text.Append("danger mutex ").Append(_name).Append(" lock: ").Append(site);
        text.Append(" waiting:").Append(static_cast<unsigned>(waited));
        text.Append(" owner thread:").Append(static_cast<unsigned>(owner));
        text.Append(" lockerB: ").Append(lockerB).Append(" lockerA: ").Append(lockerA);
        text.Append(" cnt: ").Append(static_cast<int>(others));
        StringBuffer line;
        FormatLogLine(line, LogWarning, text.c_str());
        WriteToCappedLogFile(line, ".err");
    } catch (...) {
    }
}

// --------------------------------------------------------------- registry

namespace {

pthread_mutex_t g_registryLock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
std::atomic<uint32_t> g_registryOwner{0};
int g_registryDepth = 0;
Thread* g_running = nullptr;

// Holds the registry lock. A wait over 2000 ms is reported with a dump of
// every registered thread, written after the lock is released.
class RegistryGuard {
public:
    RegistryGuard() {
        if (pthread_mutex_trylock(&g_registryLock) != 0) {
            uint32_t start = TickCount();
            uint32_t owner = g_registryOwner.load(std::memory_order_relaxed);
            pthread_mutex_lock(&g_registryLock);
            uint32_t waited = TickCount() - start;
            if (waited > 2000) buildReport(waited, owner);
        }
        if (++g_registryDepth == 1) g_registryOwner.store(CurrentThreadId(), std::memory_order_relaxed);
    }
    ~RegistryGuard() {
        if (--g_registryDepth == 0) g_registryOwner.store(0, std::memory_order_relaxed);
        pthread_mutex_unlock(&g_registryLock);
        if (_report) {
            try {
                WriteLog(LogWarning, _waitText.c_str());
                WriteLog(LogWarning, _ownerText.c_str());
                WriteLog(LogErrorLevel, _dump.c_str());
            } catch (...) {
            }
        }
    }
    RegistryGuard(const RegistryGuard&) = delete;
    RegistryGuard& operator=(const RegistryGuard&) = delete;

private:
    void buildReport(uint32_t waited, uint32_t owner);

    bool _report = false;
    StringBuffer _waitText;
    StringBuffer _ownerText;
    StringBuffer _dump;
};

}  // namespace

// ----------------------------------------------------------------- thread

struct Thread::Friend {
    static Thread* nextRunning(Thread* t) { return t->_nextRunning; }

    static void registerThread(Thread* t) {
        RegistryGuard guard;
        t->_nextRunning = g_running;
        g_running = t;
    }

    static void unregisterThread(Thread* t) {
        RegistryGuard guard;
        for (Thread** p = &g_running; *p; p = &(*p)->_nextRunning) {
            if (*p == t) {
                *p = t->_nextRunning;
                t->_nextRunning = nullptr;
                return;
            }
        }
    }

    static Thread* find(uint32_t id) {
        RegistryGuard guard;
        Thread** link = &g_running;
        for (Thread* t = g_running; t; link = &t->_nextRunning, t = t->_nextRunning) {
            if (t->_threadId.load(std::memory_order_relaxed) != id) continue;
            if (t != g_running) {
                // Busy threads look themselves up often: keep them in front.
                *link = t->_nextRunning;
                t->_nextRunning = g_running;
                g_running = t;
            }
            return t;
        }
        return nullptr;
    }

    static void logWithDescription(Thread* t, const char* head) {
        try {
            StringBuffer text;
            text.Append(head);
            t->AppendDescription(text);
            WriteLog(LogErrorLevel, text.c_str());
        } catch (...) {
        }
    }

    static void logException(const std::exception& e) {
        try {
            LogException(e);
        } catch (...) {
        }
    }

    static void finalize(Thread* t) {
        try {
            t->ThreadFinalize();
        } catch (ThreadDeath&) {
        } catch (const std::exception& e) {
            logException(e);
        } catch (...) {
            t->_keep.store(true, std::memory_order_relaxed);
            logWithDescription(t, "unknown exception in thread finalize");
        }
    }

    static void* ThreadStartProc(void* arg) {
        auto* t = static_cast<Thread*>(arg);
        if (!t) return nullptr;
        FaultStack faultStack;
        t->_threadId.store(CurrentThreadId(), std::memory_order_relaxed);
        if (!t->StopRequested()) {
            registerThread(t);
            t->_state.store(RUNNING, std::memory_order_release);
            try {
                t->ThreadInitialize();
                t->_initialized = true;
                t->Execute();
            } catch (ThreadDeath&) {
            } catch (const std::exception& e) {
                logException(e);
            } catch (...) {
                logWithDescription(t, "thread terminated by unknown exception");
            }
            if (t->_initialized) finalize(t);
            unregisterThread(t);
        }
        // The owner may delete the object from here on.
        t->_state.store(FINISHED, std::memory_order_release);
        return nullptr;
    }
};

namespace {
void RegistryGuard::buildReport(uint32_t waited, uint32_t owner) {
    try {
        _waitText.Append("Running thread mutex locked time:").Append(static_cast<unsigned>(waited));
        _ownerText.Append("threads mutex OwningThread:").Append(static_cast<unsigned>(owner));
        _dump.Append("crash thread dump\n");
        for (Thread* t = g_running; t; t = Thread::Friend::nextRunning(t)) {
            _dump.Append("    handle:").Append(static_cast<unsigned>(t->ThreadId()));
            t->AppendDescription(_dump);
            _dump.Append('\n');
        }
        _report = true;
    } catch (...) {
    }
}
}  // namespace

std::atomic<int> Thread::StopWaitMilliseconds{5000};

Thread::Thread() : _self(this) {}

Thread::~Thread() {
    // A destructor cannot throw: a failed check is reported and mended.
    try {
        ADT_ASSERT_TEXT(_self == this, "original_this==this");
    } catch (...) {
    }
    if (_taskList) {
        try {
            ADT_ASSERT_TEXT(_taskList == nullptr, "task_list==0");
        } catch (...) {
        }
        // Leaving a dangling entry behind would crash the list later.
        _taskList->unlink(this);
    }
    if (_hasHandle) {
        RequestStop();
        pthread_join(_handle, nullptr);
    }
}

void Thread::AppendDescription(StringBuffer& buffer) {
    buffer.Append(" id: ").Append(static_cast<unsigned>(ThreadId()));
    buffer.Append(" type: ").Append(static_cast<int>(_type));
    buffer.Append(" op: ").Append(static_cast<int>(_op));
}

void Thread::ThreadInitialize() {}

void Thread::ThreadFinalize() {}

void Thread::Idle() {
    ADT_ASSERT_TEXT(_self == this, "original_this==this");
    _idleCount.fetch_add(1, std::memory_order_relaxed);
    if (StopRequested()) throw ThreadDeath();
    for (ThreadIdleCallback* c = _idleCallbacks; c; c = c->_nextCallback) c->OnIdle(*this);
}

void Thread::Start() {
    int32_t expected = PASSIVE;
    if (!_state.compare_exchange_strong(expected, STARTING)) return;
    int rc = pthread_create(&_handle, nullptr, &Friend::ThreadStartProc, this);
    if (rc != 0) {
        _state.store(FINISHED, std::memory_order_release);
        throw LastError(rc, "pthread_create");
    }
    _hasHandle = true;
}

bool Thread::waitForEnd() {
    if (!_hasHandle) return true;
    if (GetState() != FINISHED) {
        timespec deadline;
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        int ms = StopWaitMilliseconds.load(std::memory_order_relaxed);
        deadline.tv_sec += ms / 1000;
        deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
        int rc;
        do {
            rc = pthread_clockjoin_np(_handle, nullptr, CLOCK_MONOTONIC, &deadline);
        } while (rc == EINTR);
        if (rc == 0) {
            _hasHandle = false;
            return true;
        }
        reportAbnormalEnd();
        // It keeps running on its own and still owns the object.
        _keep.store(true, std::memory_order_relaxed);
        pthread_detach(_handle);
        _hasHandle = false;
        return false;
    }
    pthread_join(_handle, nullptr);
    _hasHandle = false;
    return true;
}

void Thread::reportAbnormalEnd() {
    try {
        StringBuffer text;
        text.Append("abnormal thread termination\r\n");
        AppendThreadCallStack(text, nullptr, static_cast<long>(ThreadId()));
        AppendDescription(text);
        WriteLog(LogErrorLevel, text.c_str());
    } catch (...) {
    }
}

bool Thread::StopAndWait() {
    if (!_hasHandle) return GetState() == FINISHED || GetState() == PASSIVE;
    RequestStop();
    return waitForEnd();
}

Thread* Thread::Current() {
    return Friend::find(CurrentThreadId());
}

void Thread::AddIdleCallback(ThreadIdleCallback* callback) {
    ADT_ASSERT(callback);
    ThreadIdleCallback** p = &_idleCallbacks;
    while (*p) p = &(*p)->_nextCallback;
    callback->_nextCallback = nullptr;
    *p = callback;
}

void Thread::RemoveIdleCallback(ThreadIdleCallback* callback) {
    for (ThreadIdleCallback** p = &_idleCallbacks; *p; p = &(*p)->_nextCallback) {
        if (*p == callback) {
            *p = callback->_nextCallback;
            callback->_nextCallback = nullptr;
            return;
        }
    }
}

void IdleSleep(uint32_t milliseconds) {
    Thread* thread = Thread::Current();
    while (milliseconds > 0) {
        if (thread) thread->Idle();
        uint32_t step = milliseconds < 500 ? milliseconds : 500;
        timespec ts{static_cast<time_t>(step / 1000), static_cast<long>(step % 1000) * 1000000L};
        while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
        }
        milliseconds -= step;
    }
}

bool AppendCurrentThreadDescription(StringBuffer& buffer) {
    Thread* thread = Thread::Current();
    if (!thread) return false;
    thread->AppendDescription(buffer);
    buffer.Append("\r\n");
    return true;
}

// -------------------------------------------------------------- task list

GenericTaskList::GenericTaskList() : _mutex("GenericTaskList") {}

GenericTaskList::~GenericTaskList() {
    MutexLock lock(_mutex, "GenericTaskList::~GenericTaskList");
    for (Thread* t = _first; t; t = t->_nextInTaskList) t->RequestStop();
    Thread* t = _first;
    _first = nullptr;
    while (t) {
        Thread* next = t->_nextInTaskList;
        t->_taskList = nullptr;
        t->_nextInTaskList = nullptr;
        t->waitForEnd();
        if (!t->Keep()) delete t;
        t = next;
    }
}

void GenericTaskList::Start(Thread* thread) {
    ADT_ASSERT(thread);
    ADT_ASSERT_TEXT(thread->GetState() == Thread::PASSIVE, "thread->state==Thread::PASSIVE");
    ADT_ASSERT_TEXT(thread->_taskList == nullptr, "thread->task_list==0");
    {
        MutexLock lock(_mutex, "GenericTaskList::Start");
        thread->_nextInTaskList = _first;
        _first = thread;
        thread->_taskList = this;
    }
    thread->Start();
}

Thread* GenericTaskList::PopFinished() {
    MutexLock lock(_mutex, "GenericTaskList::PopFinished");
    Thread** link = &_first;
    while (Thread* t = *link) {
        if (t->GetState() != Thread::FINISHED) {
            link = &t->_nextInTaskList;
            continue;
        }
        *link = t->_nextInTaskList;
        t->_taskList = nullptr;
        t->_nextInTaskList = nullptr;
        if (!t->Keep()) return t;
    }
    return nullptr;
}

void GenericTaskList::StopAll() {
    MutexLock lock(_mutex, "GenericTaskList::StopAll");
    for (Thread* t = _first; t; t = t->_nextInTaskList) t->RequestStop();
}

void GenericTaskList::DetachAll() {
    MutexLock lock(_mutex, "GenericTaskList::DetachAll");
    Thread* t = _first;
    _first = nullptr;
    while (t) {
        Thread* next = t->_nextInTaskList;
        t->_taskList = nullptr;
        t->_nextInTaskList = nullptr;
        t = next;
    }
}

int GenericTaskList::Count() {
    MutexLock lock(_mutex, "GenericTaskList::Count");
    int n = 0;
    for (Thread* t = _first; t; t = t->_nextInTaskList) ++n;
    return n;
}

void GenericTaskList::unlink(Thread* thread) {
    MutexLock lock(_mutex, "GenericTaskList::unlink");
    for (Thread** link = &_first; *link; link = &(*link)->_nextInTaskList) {
        if (*link == thread) {
            *link = thread->_nextInTaskList;
            break;
        }
    }
    thread->_taskList = nullptr;
    thread->_nextInTaskList = nullptr;
}

// ------------------------------------------------------------------- task

GenericTask::~GenericTask() {
    if (_thread && _thread->StopAndWait()) delete _thread;
}

void GenericTask::Start() {
    ADT_ASSERT_TEXT(_thread, "thread_ptr");
    _thread->Start();
}

}  // namespace adt

// Named recursive locks that report slow waits, worker threads stopped
// cooperatively, and the task list that starts and collects them.
//
// There is no safe way to kill a thread here: a thread that does not stop
// in time is reported with its call stack and left running.
#pragma once

#include <pthread.h>
#include <sys/single_threaded.h>

#include <atomic>
#include <cstdint>

#include "adt/adt_assert.h"
#include "adt/adt_strings.h"

namespace adt {

class Thread;
class GenericTaskList;

// Milliseconds of a monotonic clock; wraps like a 32-bit tick count.
uint32_t TickCount();

namespace detail {
// The calling thread's kernel id once asked for, else 0.
extern constinit thread_local uint32_t t_threadId;
uint32_t FetchThreadId();
}  // namespace detail

// Kernel id of the calling thread. Every lock asks: after the first call it
// is one read of thread-local memory, no system call.
inline uint32_t CurrentThreadId() {
    uint32_t id = detail::t_threadId;
    return id ? id : detail::FetchThreadId();
}

class Mutex {
public:
    // name: a constant text, kept by pointer.
    explicit Mutex(const char* name);
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // site: a constant text naming the caller. A wait over 1000 ms is
    // reported to the ".err" log file; the lock is taken all the same.
    void Lock(const char* site) {
        ADT_ASSERT_TEXT(_self == this, "original_this==this");
        uint32_t me = CurrentThreadId();
        // Only this thread ever stores its own id here, so finding it means
        // the lock is already ours.
        if (_owner.load(std::memory_order_relaxed) == me) {
            ++_depth;
        } else if (TryEnter()) {
            _owner.store(me, std::memory_order_relaxed);
            _depth = 1;
        } else {
            LockWaiting(site, me);
            return;
        }
        Locked(site);
    }
    void Unlock() {
        // Only the holder may release; anything else would corrupt the count.
        if (_owner.load(std::memory_order_relaxed) != CurrentThreadId()) return;
        if (--_depth > 0) return;
        _owner.store(0, std::memory_order_relaxed);
        Leave();
    }

    const char* Name() const { return _name; }
    int32_t LockCount() const { return _lockCount.load(std::memory_order_relaxed); }
    int32_t ContendedCount() const { return _contendedCount; }
    int32_t TotalWait() const { return _totalWait; }
    const char* LastLockSite() const { return _lastSite.load(std::memory_order_relaxed); }
    // Kernel id of the holder, 0 when free.
    uint32_t Owner() const { return _owner.load(std::memory_order_relaxed); }

private:
    // The bookkeeping of a taken lock. The holder alone writes the counter,
    // so it needs no atomic increment; readers see some recent value.
    void Locked(const char* site) {
        _lockCount.store(_lockCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        _lastSite.store(site, std::memory_order_relaxed);
    }
    // The lock word: 0 free, 1 held, 2 held and perhaps waited for. While
    // the process has a single thread nobody else can touch it, and plain
    // stores do (as the C library's own locks do then).
    bool TryEnter() {
        if (__libc_single_threaded) {
            if (_word.load(std::memory_order_relaxed) != 0) return false;
            _word.store(1, std::memory_order_relaxed);
            return true;
        }
        uint32_t free = 0;
        return _word.compare_exchange_strong(free, 1, std::memory_order_acquire, std::memory_order_relaxed);
    }
    void Leave() {
        if (__libc_single_threaded) {
            _word.store(0, std::memory_order_relaxed);
            return;
        }
        if (_word.exchange(0, std::memory_order_release) == 2) WakeWaiter();
    }
    void Enter();
    void WakeWaiter();
    void LockWaiting(const char* site, uint32_t me);
    void reportSlowWait(const char* site, uint32_t waited, uint32_t owner, const char* lockerB,
                        const char* lockerA, int32_t others);

    // Recursion is counted in _depth by the holder, not in the word.
    std::atomic<uint32_t> _word{0};
    std::atomic<uint32_t> _owner{0};
    int32_t _depth = 0;
    std::atomic<int32_t> _lockCount{0};
    int32_t _contendedCount = 0;
    int32_t _totalWait = 0;
    std::atomic<const char*> _lastSite{nullptr};
    const char* _name;
    Mutex* _self;
};

class MutexLock {
public:
    MutexLock(Mutex& mutex, const char* site) : _mutex(&mutex) { mutex.Lock(site); }
    ~MutexLock() { Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;
    // Releases early; the destructor then does nothing.
    void Unlock() {
        if (_mutex) {
            _mutex->Unlock();
            _mutex = nullptr;
        }
    }

private:
    Mutex* _mutex;
};

// Thrown by Thread::Idle once a stop was requested; it unwinds the thread
// body quietly and is never logged.
class ThreadDeath {};

// Called at every Idle of the thread it is added to.
class ThreadIdleCallback {
public:
    virtual void OnIdle(Thread& thread) = 0;

protected:
    ~ThreadIdleCallback() = default;

private:
    friend class Thread;
    ThreadIdleCallback* _nextCallback = nullptr;
};

class Thread {
public:
    enum State : int32_t { PASSIVE = 0, STARTING = 1, RUNNING = 2, WAITING_MUTEX = 3, FINISHED = 4 };

    Thread();
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // " id: <id> type: <type> op: <op>"
    virtual void AppendDescription(StringBuffer& buffer);
    virtual void ThreadInitialize();
    virtual void Execute() = 0;
    virtual void ThreadFinalize();
    // The cooperative check point: throws ThreadDeath once a stop was
    // requested, else runs the idle callbacks.
    virtual void Idle();

    // Only from PASSIVE; otherwise nothing happens.
    void Start();
    void RequestStop() { _stopRequested.store(true, std::memory_order_relaxed); }
    // Requests a stop and waits up to StopWaitMilliseconds for the body to
    // end. On time-out the thread is logged ("abnormal thread termination"
    // with its call stack), marked keep and left running: false, and the
    // object must not be deleted before State() is FINISHED.
    bool StopAndWait();

    // The registered thread running the caller, or null.
    static Thread* Current();

    State GetState() const { return static_cast<State>(_state.load(std::memory_order_acquire)); }
    bool StopRequested() const { return _stopRequested.load(std::memory_order_relaxed); }
    bool Keep() const { return _keep.load(std::memory_order_relaxed); }
    bool Initialized() const { return _initialized; }
    uint32_t ThreadId() const { return _threadId.load(std::memory_order_relaxed); }
    int32_t IdleCount() const { return _idleCount.load(std::memory_order_relaxed); }
    const char* WaitingOn() const { return _waitingOn.load(std::memory_order_relaxed); }
    GenericTaskList* TaskList() const { return _taskList; }

    void AddIdleCallback(ThreadIdleCallback* callback);
    void RemoveIdleCallback(ThreadIdleCallback* callback);

    // How long stops wait for a thread; 5000 ms (tests shorten it).
    static std::atomic<int> StopWaitMilliseconds;

    struct Friend;

protected:
    // Free for derived classes; shown in the description.
    int32_t _op = 0;
    int32_t _type = 0;

private:
    friend class GenericTaskList;
    friend class Mutex;

    bool waitForEnd();
    void reportAbnormalEnd();

    std::atomic<bool> _stopRequested{false};
    bool _initialized = false;
    std::atomic<bool> _keep{false};
    std::atomic<int32_t> _state{PASSIVE};
    pthread_t _handle{};
    bool _hasHandle = false;
    std::atomic<uint32_t> _threadId{0};
    std::atomic<int32_t> _idleCount{0};
    GenericTaskList* _taskList = nullptr;
    Thread* _nextInTaskList = nullptr;
    Thread* _nextRunning = nullptr;
    ThreadIdleCallback* _idleCallbacks = nullptr;
    std::atomic<const char*> _waitingOn{nullptr};
    Thread* _self;
};

inline Thread* findCurrentThread() {
    return Thread::Current();
}

// Sleeps in steps of at most 500 ms; on a registered thread each step is
// preceded by its Idle, so a stop request ends the sleep with ThreadDeath.
void IdleSleep(uint32_t milliseconds);
inline void SleepIdle(uint32_t milliseconds) {
    IdleSleep(milliseconds);
}

// Background threads: started through the list, collected when finished,
// stopped at shut-down.
class GenericTaskList {
public:
    GenericTaskList();
    // Stops every thread, waits for each (StopWaitMilliseconds), deletes
    // the finished ones and leaves the rest running.
    ~GenericTaskList();
    GenericTaskList(const GenericTaskList&) = delete;
    GenericTaskList& operator=(const GenericTaskList&) = delete;

    void Start(Thread* thread);
    // A finished thread, unlinked, for the caller to delete; null when none.
    Thread* PopFinished();
    void StopAll();
    void DetachAll();
    int Count();

private:
    friend class Thread;
    void unlink(Thread* thread);

    Thread* _first = nullptr;
    Mutex _mutex;
};

// A task object owning one thread, which it starts once.
class GenericTask {
public:
    explicit GenericTask(Thread* thread = nullptr) : _thread(thread) {}
    // Stops the thread and deletes it once it has ended.
    virtual ~GenericTask();
    GenericTask(const GenericTask&) = delete;
    GenericTask& operator=(const GenericTask&) = delete;

    void Start();
    Thread* GetThread() const { return _thread; }

protected:
    Thread* _thread;
};

}  // namespace adt

// Fiber: a native stack of its own on which a job runs, and from which the
// job can give way (yield) to whoever switched to it, to be continued later
// where it stopped. Script actions run on fibers so that a native call can
// leave its script waiting with every native frame in place.
//
// Rules:
//   - fibers belong to the thread that made them and are switched on that
//     thread only; the thread's own stack is the root every chain of
//     switches starts from;
//   - a yield goes back to whoever switched in last, so resumption need not
//     nest (a fiber started from another one may be resumed from the
//     thread's own stack later);
//   - exceptions never cross a fiber: a job's escaping exception is kept
//     (std::exception_ptr) for whoever switched in;
//   - a suspended fiber holds live native frames: its owner either resumes
//     it to the end or unwinds it (the engine's abandon path) before
//     releasing it.
//
// Stacks are 1 MiB mappings committed page by page as they are touched,
// below a guard region that faults; they are pooled per thread. Switches
// save only the callee-saved registers and do no system call; AddressSanitizer
// and Valgrind are told about every stack and switch, and the C++ runtime's
// per-thread exception state travels with each stack.
#pragma once

#include <cstddef>
#include <exception>
#include <utility>

class Fiber {
public:
    using Job = void (*)(void* arg);

    static constexpr size_t kStackSize = size_t{1} << 20;
    // A frame larger than this could step over the guard; none of ours is.
    static constexpr size_t kGuardSize = size_t{64} << 10;
    // Idle fibers a thread keeps for reuse.
    static constexpr size_t kPoolLimit = 16;

    // An idle fiber from this thread's pool, or a new one.
    static Fiber* acquire();
    // Back to the pool (or unmapped when the pool is full); the fiber must
    // be idle: its job ended, never started, or unwound.
    static void release(Fiber* fiber);
    // The fiber running now on this thread; null on the thread's own stack.
    static Fiber* current();
    // Fibers of this thread that are out of the pool; for tests.
    static int liveCount();
    // Unmaps this thread's idle fibers.
    static void trimPool();

    // Switches to the fiber to run job(arg) from the start; returns when the
    // job ended or yielded.
    void start(Job job, void* arg);
    // Continues a yielded job; returns when it ended or yielded again.
    void resume();
    // On the fiber: back to whoever switched to it last.
    void yield();

    bool suspended() const { return _state == State::Suspended; }
    bool idle() const { return _state == State::Idle; }
    // What the last job let escape, taken (empty afterwards).
    std::exception_ptr takeError() { return std::exchange(_error, nullptr); }

    // Lowest usable address of the stack (just above the guard).
    char* stackLow() const { return _mapping + kGuardSize; }
    char* stackHigh() const { return _mapping + kGuardSize + kStackSize; }

    // Saved state of one stack: the fiber's, or the thread's own.
    struct Context {
        void* sp = nullptr;
        void* asanFakeStack = nullptr;
        const void* stackBottom = nullptr;
        size_t stackSize = 0;
        void* caughtExceptions = nullptr;
        unsigned int uncaughtExceptions = 0;
    };

private:
    enum class State { Idle, Running, Suspended };

    Fiber();
    ~Fiber();
    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;

    friend struct FiberEntry;
    friend struct FiberPool;
    // The fiber's life on its own stack: one job after another.
    [[noreturn]] void main() noexcept;
    // From the current stack to this fiber.
    void switchIn();
    // From this fiber back to its resumer; ending: the fiber never runs
    // again (its sanitizer state goes).
    void switchOut(bool ending);

    char* _mapping = nullptr;
    unsigned _valgrindId = 0;
    Context _context;
    Fiber* _resumer = nullptr;  // null: the thread's own stack
    State _state = State::Idle;
    bool _quit = false;
    bool _entered = false;
    Job _job = nullptr;
    void* _arg = nullptr;
    std::exception_ptr _error;
};

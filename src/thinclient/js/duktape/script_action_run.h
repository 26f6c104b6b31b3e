// ScriptActionRun: the script code of one action (an event handler, or a
// module being loaded) running on a fiber of its own, on one engine thread.
//
// start() runs the code until it ends or its script waits (a native call
// marked the thread with duk_async_wait); resume() continues a waiting run
// where it stopped, which calls that native again; abandon() unwinds a
// waiting run, so that its thread takes calls again and its fiber goes
// back to the pool. The protected call lives on the fiber; what the code
// left behind (its result, the engine error it threw, or the native
// exception that kept it from being called) is read there and kept here,
// so nothing but plain records crosses between stacks.
//
// While a run is on its fiber, the engine heap carries the fiber's own
// state (current thread, call depth, catch point, stack limit); every
// switch exchanges it with the state of the stack left.
#pragma once

#include <cstddef>
#include <exception>

#include "js/duktape/duk_engine.h"
#include "js/duktape/fiber.h"
#include "js/duktape/script_error.h"
#include "js/duktape/script_value.h"

class ScriptActionRun {
public:
    enum class Outcome {
        Pending,       // not ended: running or waiting
        Completed,     // the result is there
        ScriptFailed,  // the engine error's texts are there
        NativeFailed,  // the native exception is there
        Abandoned,     // unwound while it waited
    };

    // Stack kept free below the deepest call a fiber allows (error
    // handling, finalizers and sanitizer frames run there).
    static constexpr size_t kStackReserve = size_t{256} << 10;

    explicit ScriptActionRun(duk_context* thread) : _thread(thread) {}
    // Made ready for another start on thread; only a run that is not on a
    // fiber (never started, or ended).
    void recycle(duk_context* thread);
    // A run still waiting is abandoned first.
    virtual ~ScriptActionRun();
    // Ends the run's life (abandoned first when it waits): deleted, or kept
    // for reuse by the kind of run that keeps one.
    virtual void dispose() { delete this; }
    struct Disposer {
        void operator()(ScriptActionRun* run) const { run->dispose(); }
    };
    ScriptActionRun(const ScriptActionRun&) = delete;
    ScriptActionRun& operator=(const ScriptActionRun&) = delete;

    // Runs the code from the start; true when it ended, false when it waits.
    // A value the code ends with at once goes to result when given (else to
    // the run's own result).
    bool start(ScriptVar* result = nullptr);
    // Continues the waiting code; true when it ended, false when it waits
    // again.
    bool resume();
    // Unwinds the waiting code: the protected calls on its fiber restore
    // their threads, the native frames are left by an exception the engine
    // lets pass. Nothing when the run does not wait.
    void abandon();

    bool waiting() const { return _fiber && _fiber->suspended(); }
    duk_context* thread() const { return _thread; }
    // Whether the current wait lets queued events of the context run.
    bool eventsPass() const { return _eventsPass; }
    // The thread was busy when the run started (native code in a call on
    // it further down): the code runs as a nested call and may not wait,
    // for that code's frames lie below the run's on the thread.
    bool nested() const { return _nested; }

    Outcome outcome() const { return _outcome; }
    ScriptVar& result() { return _result; }
    ScriptErrorText& error() { return _error; }
    const std::exception_ptr& nativeError() const { return _nativeError; }

    // The run whose code is running now on this thread (the innermost one);
    // null on the thread's own stack.
    static ScriptActionRun* current();
    // On the run's fiber (the engine's duk_async_yield): the code of
    // waitingThread gives way until it is resumed, as its request says
    // (wait, or cancelled); throws duk_fiber_unwind when it is abandoned
    // instead.
    void suspend(duk_context* waitingThread, int32_t request);

protected:
    // On the fiber, in a protected call on ctx (the run's thread): pushes
    // the function, 'this' and the arguments; returns the argument count.
    virtual duk_idx_t prepare(duk_context* ctx) = 0;

private:
    static void job(void* arg);
    static duk_ret_t callProtected(duk_context* ctx, void* udata);
    // Enters the fiber (start or resume) and comes back when it ended or
    // waits; true when it ended.
    bool enter(bool first);

    duk_context* _thread;
    Fiber* _fiber = nullptr;
    ScriptActionRun* _outer = nullptr;  // current when this one was entered
    duk_async_heap_state _heapState{};
    bool _abandoning = false;
    bool _nested = false;
    bool _eventsPass = false;
    Outcome _outcome = Outcome::Pending;
    ScriptVar _result;
    ScriptVar* _resultTarget = nullptr;
    ScriptErrorText _error;
    std::exception_ptr _nativeError;
};

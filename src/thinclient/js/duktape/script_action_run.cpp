#include "js/duktape/script_action_run.h"

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "js/duktape/duk_args.h"
#include "js/duktape/duk_async.h"
#include "js/duktape/duk_errors.h"

namespace {

__attribute__((tls_model("initial-exec"))) thread_local ScriptActionRun* t_currentRun = nullptr;

// An abandoned run whose native code swallows the unwinding and waits
// again is asked this many times before it is given up.
constexpr int kAbandonAttempts = 16;

void clearWaitState(duk_context* thread) {
    duk_set_async_state(thread, 0);
    duk_set_async_request(thread, 0);
    duk_set_async_events_pass(thread, 0);
}

}  // namespace

ScriptActionRun::~ScriptActionRun() {
    try {
        abandon();
    } catch (const std::exception& e) {
        adt::LogException(e);
    }
    if (_fiber && _fiber->idle()) Fiber::release(_fiber);
}

void ScriptActionRun::recycle(duk_context* thread) {
    ADT_ASSERT(!_fiber);
    _thread = thread;
    _outer = nullptr;
    _abandoning = false;
    _nested = false;
    _eventsPass = false;
    _outcome = Outcome::Pending;
    _resultTarget = nullptr;
    _result.type = ScriptTypeUndefined;
    _result.number = 0;
    _result.object = nullptr;
    if (!_result.text.IsSharedEmpty()) _result.text = adt::LongString();
    if (_result.buffer.IsOwned() || !_result.buffer.IsEmpty()) _result.buffer = adt::MemoryBuffer();
    if (_error.text.Length() || _error.detail.Length() || _error.stack.Length()) _error = ScriptErrorText();
    _nativeError = nullptr;
}

ScriptActionRun* ScriptActionRun::current() {
    return t_currentRun;
}

bool ScriptActionRun::start(ScriptVar* result) {
    ADT_ASSERT(!_fiber);
    _resultTarget = result;
    _fiber = Fiber::acquire();
    // A fiber starts with no calls and no catch point: an error thrown
    // outside the run's protected call is the engine's fatal error, never a
    // jump onto another stack.
    _nested = duk_async_init_heap_state(_thread, &_heapState, _fiber->stackLow() + kStackReserve) != 0;
    bool ended = enter(true);
    // A value that comes only after a wait stays with the run.
    _resultTarget = nullptr;
    return ended;
}

bool ScriptActionRun::resume() {
    ADT_ASSERT(waiting());
    clearWaitState(_thread);
    return enter(false);
}

bool ScriptActionRun::enter(bool first) {
    duk_async_exchange_heap_state(_thread, &_heapState);
    _outer = t_currentRun;
    t_currentRun = this;
    if (first) {
        _fiber->start(&ScriptActionRun::job, this);
    } else {
        _fiber->resume();
    }
    t_currentRun = _outer;
    _outer = nullptr;
    if (_fiber->suspended()) return false;
    Fiber::release(_fiber);
    _fiber = nullptr;
    return true;
}

void ScriptActionRun::abandon() {
    if (!waiting()) return;
    _abandoning = true;
    for (int attempt = 0; attempt < kAbandonAttempts && waiting(); ++attempt) {
        clearWaitState(_thread);
        enter(false);
    }
    if (waiting()) {
        // Native code on the fiber keeps catching the unwinding: its stack
        // stays mapped rather than being reused under live frames.
        adt::WriteLog(adt::LogErrorLevel, "abandoned script action does not unwind; its stack is kept");
        _fiber = nullptr;
        return;
    }
    _outcome = Outcome::Abandoned;
}

void ScriptActionRun::suspend(duk_context* waitingThread, int32_t request) {
    ADT_ASSERT(Fiber::current() == _fiber);
    _eventsPass = request == DUK_ASYNC_STATE_WAITING && duk_get_async_events_pass(waitingThread) != 0;
    // The action's own thread shows the wait (state 6, or 7 when it was
    // cancelled), also when the code waiting runs on another thread (a
    // coroutine it resumed).
    for (duk_context* thread : {waitingThread, _thread}) {
        duk_set_async_request(thread, 0);
        duk_set_async_state(thread, request);
        duk_set_async_events_pass(thread, _eventsPass ? 1 : 0);
    }
    duk_async_exchange_heap_state(_thread, &_heapState);
    _fiber->yield();
    // Resumed: whoever switched in has exchanged the heap state back.
    clearWaitState(waitingThread);
    if (_abandoning) throw duk_fiber_unwind();
}

void ScriptActionRun::job(void* arg) {
    auto* run = static_cast<ScriptActionRun*>(arg);
    duk_context* ctx = run->_thread;
    // However the code ends, the heap gets back the state of the stack that
    // switched in, and no wait mark outlives the run.
    struct Leave {
        ScriptActionRun* run;
        ~Leave() {
            clearWaitState(run->_thread);
            duk_async_exchange_heap_state(run->_thread, &run->_heapState);
        }
    } leave{run};
    try {
        duk_int_t rc = duk_safe_call(ctx, &ScriptActionRun::callProtected, run, 0, 1);
        if (run->_nativeError) {
            run->_outcome = Outcome::NativeFailed;
        } else if (rc == DUK_EXEC_SUCCESS) {
            run->_outcome = Outcome::Completed;
        } else {
            dukGetScriptError(ctx, -1, run->_error);
            run->_outcome = Outcome::ScriptFailed;
        }
        duk_pop(ctx);
    } catch (const duk_fiber_unwind&) {
        run->_outcome = Outcome::Abandoned;
    } catch (...) {
        run->_nativeError = std::current_exception();
        run->_outcome = Outcome::NativeFailed;
    }
}

duk_ret_t ScriptActionRun::callProtected(duk_context* ctx, void* udata) {
    auto* run = static_cast<ScriptActionRun*>(udata);
    duk_idx_t nargs = 0;
    // Native exceptions of the preparation stay native (the caller reports
    // them as they are); engine errors go to the protected call.
    try {
        nargs = run->prepare(ctx);
    } catch (const std::exception&) {
        run->_nativeError = std::current_exception();
        return 0;
    }
    duk_call_method(ctx, nargs);
    dukArgToScriptVar(ctx, -1, run->_resultTarget ? *run->_resultTarget : run->_result);
    return 1;
}

void duk_async_yield(duk_context* ctx) {
    ScriptActionRun* run = ScriptActionRun::current();
    int32_t request = duk_get_async_request(ctx);
    if (!run || duk_get_heap_ptr(run->thread()) != duk_get_heap_ptr(ctx)) {
        // Only duk_async_wait asks for a wait, and it refuses outside an
        // action of this heap: a request made otherwise is dropped.
        clearWaitState(ctx);
        if (request == DUK_ASYNC_STATE_WAITING) dukThrowWaitRefused();
        return;
    }
    run->suspend(ctx, request);
}

#include "js/duktape/duk_async.h"

#include <memory>

#include "adt/adt_assert.h"
#include "adt/adt_callstack.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "js/duktape/duk_context.h"
#include "js/duktape/duk_errors.h"
#include "js/duktape/duk_events.h"
#include "js/duktape/script_action_run.h"

namespace {

int g_waitTraceCountdown = 0;

void markWaiting(duk_context* ctx, bool eventsPass) {
    ScriptActionRun* run = ScriptActionRun::current();
    // The native asking must run on its own action's code: only there can
    // the call be made again once the wait is over.
    if (!ctx || !run || run->nested() || duk_get_heap_ptr(run->thread()) != duk_get_heap_ptr(ctx) ||
        !duk_async_wait_allowed(ctx))
        dukThrowWaitRefused();
    if (!eventsPass && g_waitTraceCountdown > 0) {
        --g_waitTraceCountdown;
        adt::StringBuffer text;
        text.Append("duk_async_wait");
        adt::CallStack stack;
        stack.AppendText(0, text, "\t at");
        adt::WriteLog(adt::LogErrorLevel, text.c_str());
    }
    duk_set_async_request(ctx, DUK_ASYNC_STATE_WAITING);
    duk_set_async_events_pass(ctx, eventsPass ? 1 : 0);
}

// Whether a queued event may run before the top action goes on: no native
// task, and no action whose wait keeps the queue closed.
bool queuedEventsMayRun(ScriptContextExtension* ext) {
    for (int i = 0; i < ext->actionCount; ++i) {
        const ScriptEventAction& action = ext->actions[i];
        if (action.disabled) continue;
        if (action.native) return false;
        duk_context* thread = action.eventThread;
        if (thread && duk_is_async_wait(thread) && !duk_get_async_events_pass(thread)) return false;
    }
    return true;
}

bool isListed(ScriptContextExtension* ext) {
    for (ScriptContextExtension* e = ScriptContextExtension::activeListHead(); e; e = e->_nextActiveExt)
        if (e == ext) return true;
    return false;
}

// The top action's code ended after it was resumed: its receiver learns
// how, and the action goes, also when the receiver throws or there is none
// and the error propagates (the next pass must not meet an ended action).
void completeResumed(ScriptEventLock& lock, ScriptActionRun& run) {
    lock.activate();
    ScriptEventAction& action = lock.peekEvent();
    ScriptCallback* callback = action.call.callback;
    int index = action.call.callbackIndex;
    duk_context* waitingThread = run.thread();
    switch (run.outcome()) {
        case ScriptActionRun::Outcome::Completed:
            if (callback) callback->scriptComplete(action.raisingThread, index, run.result());
            break;
        case ScriptActionRun::Outcome::NativeFailed: {
            if (!callback) std::rethrow_exception(run.nativeError());
            ScriptError error;
            try {
                std::rethrow_exception(run.nativeError());
            } catch (const std::exception& e) {
                error = scriptErrorFromException(e);
            }
            callback->scriptCompleteWithError(waitingThread, index, error);
            dukLogEventError("dukResumeContext std", action.call, error);
            break;
        }
        case ScriptActionRun::Outcome::ScriptFailed: {
            if (!callback) dukRaiseScriptError(run.error());
            run.error().foldStack();
            ScriptError error = run.error().toError();
            callback->scriptCompleteWithError(waitingThread, index, error);
            dukLogEventError("dukResumeContext ...", action.call, error);
            break;
        }
        default:
            break;
    }
    lock.popEvent();
}

}  // namespace

void duk_async_wait(duk_context* ctx) {
    markWaiting(ctx, false);
}

void duk_async_wait_modal(duk_context* ctx) {
    markWaiting(ctx, true);
}

void dukThrowWaitRefused() {
    throw adt::DetailedException("Переход в асинхронный режим заблокирован",
                                 "Выражение невозможно вычислить без перехода в асинхронный режим\n"
                                 "Используйте asNumber, asString и.т.п");
}

void dukSetWaitTraceCountdown(int count) {
    g_waitTraceCountdown = count;
}

int dukWaitTraceCountdown() {
    return g_waitTraceCountdown;
}

void dukInvokeNativeTask(duk_context* ctx, ScriptCallback* callback, int index) {
    ADT_ASSERT_TEXT(callback, "callback");
    ScriptEventCall call;
    call.name = "native task";
    call.source = "";
    call.callback = callback;
    call.callbackIndex = index;
    if (!ctx) dukThrowEventError(call, "dukInvokeNativeTask context is null");
    ScriptContextExtension* ext = getRootExt(ctx);
    if (ext->actionCount >= ScriptContextExtension::MAX_ACTION_COUNT)
        dukThrowEventError(call, "native task recursion limit");
    ext->pushNativeTask(call, ctx);
    dukResumeNativeTask(ctx, ext);
}

void dukResumeNativeTask(duk_context* ctx, ScriptContextExtension* ext) {
    ADT_ASSERT_TEXT(ctx, "ctx");
    ADT_ASSERT_TEXT(ext, "ext");
    int top = ext->actionCount > 0 ? ext->actionCount - 1 : 0;
    ScriptEventAction& action = ext->peekEvent(top);
    ADT_ASSERT_TEXT(action.native, "topAct.native");
    ADT_ASSERT_TEXT(action.call.callback, "callback");
    ScriptCallback* callback = action.call.callback;
    int index = action.call.callbackIndex;
    bool complete = false;
    try {
        complete = callback->isNativeTaskComplete(ctx, index);
    } catch (const std::exception& e) {
        ext->popEvent(top);
        callback->scriptCompleteWithError(ctx, index, scriptErrorFromException(e));
        return;
    }
    if (!complete) return;
    ext->popEvent(top);
    ScriptVar undefined;
    callback->scriptComplete(ctx, index, undefined);
}

void dukResumeContext(ScriptContextExtension* ext) {
    ADT_ASSERT_TEXT(ext != nullptr, "ext != nullptr");
    ADT_ASSERT_TEXT(ext->_parentExt == nullptr, "ext->_parentExt == nullptr");
    if (ext->actionCount == 0) {
        if (ext->pendingEvents.empty()) {
            dukReleaseDeadChildren(ext);
            ext->unlinkFromActiveList();
        } else {
            ext->runPendingEvent();
        }
        return;
    }
    if (!ext->pendingEvents.empty() && queuedEventsMayRun(ext)) {
        ext->runPendingEvent();
        return;
    }

    ScriptEventLock lock(ext);
    ScriptEventAction& top = lock.peekEvent();
    // A disabled top goes when the lock ends; its waiting code is unwound
    // with it, so its thread serves the next action at that depth.
    if (top.disabled) return;
    if (top.native) {
        lock.deactivate();
        dukResumeNativeTask(top.raisingThread, ext);
        return;
    }
    ScriptActionRun* run = top.run;
    ADT_ASSERT_TEXT(run && run->waiting(), "false");
    lock.deactivate();
    if (!run->resume()) return;

    // Ended: the run leaves the action, and the lock pops it from here on.
    std::unique_ptr<ScriptActionRun, ScriptActionRun::Disposer> ended(run);
    ScriptEventAction& action = lock.peekEvent();
    if (action.run == run) action.run = nullptr;
    completeResumed(lock, *ended);
}

void dukProcessAsyncJobs() {
    ScriptContextExtension* ext = ScriptContextExtension::activeListHead();
    while (ext) {
        ScriptContextExtension* next = ext->_nextActiveExt;
        dukResumeContext(ext);
        // The scripts may have changed the list: a successor that left it
        // ends the pass rather than a stale link being followed.
        if (!next || !isListed(next)) break;
        ext = next;
    }
}

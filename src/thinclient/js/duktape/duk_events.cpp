#include "js/duktape/duk_events.h"

#include <cstring>
#include <memory>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "js/duktape/duk_errors.h"
#include "js/duktape/duk_push.h"
#include "js/duktape/script_action_run.h"
#include "js/duktape/scriptable_object.h"

namespace {

// An event handler as the code of an action: the handler, 'this' and the
// call's arguments, pushed when the run starts.
class EventRun;
// A run that ended is kept for the next event: the next one needs the same
// record.
thread_local std::unique_ptr<EventRun> t_spareRun;

class EventRun : public ScriptActionRun {
public:
    EventRun() : ScriptActionRun(nullptr) {}
    void rebind(duk_context* thread, const ScriptEventCall& call) {
        recycle(thread);
        _call = &call;
    }
    void dispose() override;

protected:
    duk_idx_t prepare(duk_context* ctx) override {
        dukPushEventFunction(ctx, *_call);
        int count = _call->args && _call->argCount > 0 ? _call->argCount : 0;
        duk_require_stack(ctx, count);
        for (int i = 0; i < count; ++i) dukPushScriptVar(ctx, _call->args[i]);
        return count;
    }

private:
    const ScriptEventCall* _call = nullptr;  // read only while the run starts
};

void EventRun::dispose() {
    abandon();
    if (!t_spareRun && !waiting()) {
        t_spareRun.reset(this);
        return;
    }
    delete this;
}

bool emptySource(const ScriptEventCall& call) {
    return !call.source || !*call.source;
}

void completeEmpty(duk_context* ctx, const ScriptEventCall& call) {
    if (!call.callback) return;
    ScriptVar undefined;
    call.callback->scriptComplete(ctx, call.callbackIndex, undefined);
}

// A handler that ended when it was started (its value is in the caller's
// result already): its error goes to the action's callback (it may have been
// cleared meanwhile) or propagates.
int completeAtOnce(duk_context* thread, ScriptEventAction& action, ScriptActionRun& run) {
    switch (run.outcome()) {
        case ScriptActionRun::Outcome::Completed:
            return 0;
        case ScriptActionRun::Outcome::NativeFailed: {
            ScriptCallback* callback = action.call.callback;
            if (!callback) std::rethrow_exception(run.nativeError());
            ScriptError error;
            try {
                std::rethrow_exception(run.nativeError());
            } catch (const std::exception& e) {
                error = scriptErrorFromException(e);
            }
            dukLogEventError("scriptCompleteWithError", action.call, error);
            callback->scriptCompleteWithError(thread, action.call.callbackIndex, error);
            return 2;
        }
        case ScriptActionRun::Outcome::ScriptFailed: {
            ScriptErrorText& text = run.error();
            ScriptCallback* callback = action.call.callback;
            if (!callback) dukRaiseScriptError(text);
            if (text.kind != ScriptErrorExceptionObject) {
                if (!text.detail.IsEmpty()) text.detail.Append('\n');
                text.detail.Append("event: ").Append(action.call.name ? action.call.name : "").Append(": ");
                text.detail.Append(action.call.source ? action.call.source : "");
            }
            text.foldStack();
            ScriptError error = text.toError();
            callback->scriptCompleteWithError(thread, action.call.callbackIndex, error);
            dukLogEventError("scriptCompleteWithError", action.call, error);
            return 2;
        }
        default:
            ADT_ASSERT_TEXT(false, "run.outcome()");
            return 2;
    }
}

// Pushes an action for call, runs it and settles it: what dukInvokeEvent
// and dukCallEventSync share.
int invokeEvent(duk_context* ctx, const ScriptEventCall& call, bool complete) {
    ScriptContextExtension* ext = getRootExt(ctx);
    if (ext->actionCount >= ScriptContextExtension::MAX_ACTION_COUNT) dukThrowEventError(call, "event recursion limit");
    ext->pushEvent(call, ctx);
    ScriptEventLock lock(ext);
    ScriptEventAction& action = lock.peekEvent();
    duk_context* thread = lock.thread() ? lock.thread() : ext->context;
    ScriptVar result;
    int rc = dukCallEventFunction(thread, complete ? &result : nullptr, action.call, action);
    if (rc == 0) {
        ScriptEventAction& done = lock.peekEvent();
        if (complete && done.call.callback) done.call.callback->scriptComplete(ctx, done.call.callbackIndex, result);
        lock.popEvent();
    } else if (rc == 1) {
        lock.deactivate();
        ext->cancelWaitingBelow();
    }
    return rc;
}

}  // namespace

int dukInvokeEvent(duk_context* ctx, const ScriptEventCall& call) {
    ADT_ASSERT(ctx);
    if (emptySource(call)) {
        completeEmpty(ctx, call);
        return 0;
    }
    return invokeEvent(ctx, call, true);
}

bool dukCallEventSync(duk_context* ctx, const ScriptEventCall& call) {
    ADT_ASSERT(ctx);
    if (emptySource(call)) return true;
    return invokeEvent(ctx, call, false) == 0;
}

void dukQueueEvent(duk_context* ctx, const ScriptEventCall& call) {
    ADT_ASSERT(ctx);
    if (emptySource(call)) {
        completeEmpty(ctx, call);
        return;
    }
    ScriptContextExtension* ext = getRootExt(ctx);
    if (ext->actionCount == 0 && ext->pendingEvents.empty()) {
        dukInvokeEvent(ctx, call);
        return;
    }
    ext->pendingEvents.emplace_back(call, ctx);
    ext->linkToActiveList();
}

int dukCallEventFunction(duk_context* thread, ScriptVar* result, const ScriptEventCall& call,
                         ScriptEventAction& action) {
    ADT_ASSERT(thread);
    std::unique_ptr<EventRun, ScriptActionRun::Disposer> run(t_spareRun ? t_spareRun.release() : new EventRun());
    run->rebind(thread, call);
    if (!run->start(result)) {
        // The caller's texts and arguments may go before the handler ends.
        action.holdCallTexts();
        action.run = run.release();
        return 1;
    }
    return completeAtOnce(thread, action, *run);
}

void dukPushEventFunction(duk_context* thread, const ScriptEventCall& call) {
    if (isInplaceScript(call.source)) {
        duk_compile_string(thread, DUK_COMPILE_EVAL, call.source);
    } else {
        duk_get_global_string(thread, call.source);
        if (!duk_is_callable(thread, -1)) {
            duk_pop(thread);
            dukThrowEventError(call, "не найдена функция для события");
        }
    }
    if (call.self) {
        dukPushNativeObject(thread, call.self);
    } else {
        duk_push_global_object(thread);
    }
}

bool isInplaceScript(const char* source) {
    ADT_ASSERT_TEXT(source != nullptr, "source != nullptr");
    return std::strpbrk(source, "(),.;?{}") != nullptr;
}

bool dukHasEventHandler(duk_context* ctx, const char* source) {
    if (!source || !*source) return false;
    if (isInplaceScript(source)) return true;
    bool callable = duk_get_global_string(ctx, source) && duk_is_callable(ctx, -1);
    duk_pop(ctx);
    return callable;
}

void dukThrowEventError(const ScriptEventCall& call, const char* message) {
    adt::StringBuffer text;
    text.Append("event: ").Append(call.name ? call.name : "").Append(": ").Append(call.source ? call.source : "");
    text.Append("\nerror: ").Append(message).Append('\n');
    if (call.self) call.self->appendScriptDescription(text);
    throw adt::Exception(adt::LongString(text));
}

void dukLogEventError(const char* label, const ScriptEventCall& call, const ScriptError& error) {
    adt::StringBuffer text;
    text.Append(label).Append(": ").Append(call.name ? call.name : "").Append(": ");
    text.Append(call.source ? call.source : "").Append("\nerror: ").Append(error.text).Append('\n');
    text.Append(error.detail).Append('\n');
    adt::WriteLog(adt::LogErrorLevel, text.c_str());
}

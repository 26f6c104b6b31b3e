// Asynchronous native work and the resumption of waiting scripts.
//
// A native function that needs something that takes time starts it (often
// as a native task, with itself as the receiver), calls duk_async_wait and
// returns; whatever it returns is dropped. Its script waits: the action's
// fiber gives way with every frame in place, and the action stays on its
// root's stack. Once per main-loop iteration dukProcessAsyncJobs walks the
// active contexts; when the waiting action is on top again, the engine
// calls the same native once more with the same 'this' and arguments (a
// waiting getter or item read is made again likewise), and the native
// either returns its result (or throws) or waits again. Between a native
// task's completion and the resumption of the script below it one more
// pass is needed: each context takes one step per pass.
//
// Waiting is refused (adt::DetailedException "Переход в асинхронный режим
// заблокирован") where the call could not be made again: outside any action
// (a plain protected call, a finalizer), inside valueOf or toString reached
// through a conversion, inside property resolution, error hooks or garbage
// collection.
#pragma once

#include "js/duktape/duk_engine.h"
#include "js/duktape/script_callback.h"
#include "js/duktape/script_context.h"

// Marks the running thread waiting (state 6); queued events of the context
// stay queued meanwhile.
void duk_async_wait(duk_context* ctx);
// The same, but queued events run meanwhile (a form opened from the script
// is shown and its own events must run).
void duk_async_wait_modal(duk_context* ctx);
// The refusal, as duk_async_wait throws it.
[[noreturn]] void dukThrowWaitRefused();

// While above 0 each duk_async_wait logs "duk_async_wait" with the native
// call stack at error level and takes one off (the shell's script
// diagnostics set 5).
void dukSetWaitTraceCountdown(int count);
int dukWaitTraceCountdown();

// Starts a native task on the context's root stack: an action that only
// waits for the receiver, asked at once and then once per pass whether it
// is complete. A receiver done already completes it before this returns.
void dukInvokeNativeTask(duk_context* ctx, ScriptCallback* callback, int index);
// Asks the top native task's receiver whether it is complete and completes
// it (scriptComplete with undefined, or scriptCompleteWithError when the
// question threw).
void dukResumeNativeTask(duk_context* ctx, ScriptContextExtension* ext);
// One resume step of a root context: a queued event, a native task's
// question, the top action resumed, or a disabled top popped.
void dukResumeContext(ScriptContextExtension* ext);
// The main loop's "Process JS async job" stage: one step per active root,
// each at most once per pass.
void dukProcessAsyncJobs();

// Event calls: running a script handler as an action of a context, now or
// once the context is free, and the texts of event errors.
//
// Results of dukInvokeEvent and dukCallEventFunction: 0 the handler
// completed (the callback got scriptComplete), 1 it waits and will be
// resumed by the main loop (duk_async.h), 2 it failed and the callback got
// scriptCompleteWithError. Completion callbacks receive the raising context
// thread, error callbacks the thread the handler ran on. Without a callback
// a failure propagates as a native exception.
#pragma once

#include "adt/adt_strings.h"
#include "js/duktape/duk_engine.h"
#include "js/duktape/script_context.h"
#include "js/duktape/script_error.h"

// Runs the handler now; an empty source completes at once with undefined.
// More than 16 nested actions: "event recursion limit".
int dukInvokeEvent(duk_context* ctx, const ScriptEventCall& call);
// The same without a result and without scriptComplete; true when the
// handler completed at once (or the source is empty).
bool dukCallEventSync(duk_context* ctx, const ScriptEventCall& call);
// An empty source completes at once; a free root runs the call now;
// otherwise it is queued (texts and arguments copied).
void dukQueueEvent(duk_context* ctx, const ScriptEventCall& call);
// Runs the handler of the action (the top of ext) on its own fiber on
// thread; result 0, 1 or 2 as above. A handler that waits stays with the
// action. result (when given) receives the completed handler's value.
int dukCallEventFunction(duk_context* thread, ScriptVar* result, const ScriptEventCall& call,
                         ScriptEventAction& action);
// Pushes the handler and 'this': code in place is compiled as evaluation
// code without a file name; otherwise the global function of that name,
// "не найдена функция для события" when there is none.
void dukPushEventFunction(duk_context* thread, const ScriptEventCall& call);
// Whether the text is code to run in place: it holds any of ( ) , . ; ? { }
bool isInplaceScript(const char* source);
// Empty: false; code in place: true; else whether a callable global of
// that name exists.
bool dukHasEventHandler(duk_context* ctx, const char* source);
// adt::Exception "event: <name>: <source>\nerror: <message>\n" followed by
// the description of the call's 'this'.
[[noreturn]] void dukThrowEventError(const ScriptEventCall& call, const char* message);
// At error level: "<label>: <name>: <source>\nerror: <text>\n<detail>\n".
void dukLogEventError(const char* label, const ScriptEventCall& call, const ScriptError& error);

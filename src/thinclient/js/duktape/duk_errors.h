// Errors crossing between scripts and native code: reading a thrown script
// value into texts, turning it into a native exception, the native texts
// that script errors made from native exceptions carry, and the logging
// hooks the engine calls.
#pragma once

#include "js/duktape/duk_engine.h"
#include "js/duktape/script_error.h"

// Reads the thrown value at index into the builder: kind, text, detail,
// stack and icon by the value's form (Error object with or without native
// texts, exception object with "exceptionText", any other value). The index
// must lie within the stack (an engine error otherwise). Property reads
// that fail are taken as missing, so reading never raises a second error.
void dukGetScriptError(duk_context* ctx, duk_idx_t index, ScriptErrorText& out);
// dukGetScriptError on the stack top, which is then popped; nothing on an
// empty stack.
void dukPopScriptError(duk_context* ctx, ScriptErrorText& out);
// Throws the error value at the stack top (popped) as a native exception:
// adt::DetailedException for kind 1, ScriptException otherwise; the stack
// is folded into the detail.
[[noreturn]] void dukThrowError(duk_context* ctx);
// The same for texts read already (dukGetScriptError).
[[noreturn]] void dukRaiseScriptError(ScriptErrorText& error);
// Throws adt::DetailedException "define property '<name>'\n" followed by the
// texts of the engine error at the stack top (popped).
[[noreturn]] void dukThrowDefinePropertyError(duk_context* ctx, const char* name);

// Logs "critical_error: <message>" with the script stack and throws
// adt::Exception "javascript critical error: <message>". Entered while the
// error hook or another critical error runs, it only logs
// "critical_error recursion" and returns.
void dukCriticalError(duk_context* ctx, const char* message);

// The heap's fatal handler: throws adt::Exception with the engine's message.
void dukFatalHandler(void* udata, const char* message);

// Engine hooks (declared in duktape.h): duk_add_native_exception_info,
// dukErrorHook, duk_log_native_exception.

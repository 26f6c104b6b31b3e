// Pushing native values onto the script stack, native objects included:
// the first push of a native object makes its counterpart.
#pragma once

#include "js/duktape/duk_engine.h"
#include "js/duktape/script_value.h"

class ScriptableObject;

// Undefined for type 1 and codes without a value (0, 6, 8, 9 and unknown
// ones); null; boolean; number; string (null without text); a new dynamic
// buffer with a copy of the bytes; the native object; a Date; the value a
// Zelt buffer holds (undefined when decoding reports failure).
void dukPushScriptVar(duk_context* ctx, const ScriptVar& value);

// A new Date (the engine's Date prototype) for a day number; NaN stays NaN.
void dukPushDate(duk_context* ctx, double days);

// Null for null; the existing counterpart of a bound object (which must
// belong to this context's heap); a new counterpart otherwise.
void dukPushNativeObject(duk_context* ctx, ScriptableObject* obj);
// Makes and pushes the counterpart of an unbound object: a plain object
// whose prototype is the class prototype of this global environment (built
// by initScriptClass on first use and kept in the global object under
// 0xFF <className> "Proto"), carrying the native pointer, the class flags
// with kFlagBinding and kFlagInstance, and the finalizer; then
// initScriptObject runs with it at the top.
void dukPushNewNativeObject(duk_context* ctx, ScriptableObject* obj);

// Pushes the text *text points to, or null; returns 1 (a getter body).
int dukPushTextOrNull(duk_context* ctx, const char* const* text);

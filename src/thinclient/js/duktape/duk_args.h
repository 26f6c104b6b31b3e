// Reading script values: classification and conversion of the value at a
// stack index into native values. Type mismatches give defaults, not errors.
#pragma once

#include "adt/adt_strings.h"
#include "js/duktape/duk_engine.h"
#include "js/duktape/script_value.h"

class ScriptableObject;

// ScriptType of the value: the engine's type for everything but objects;
// objects bound to a native object are 10, other Dates 11, others 6; 0 for
// an index outside the stack.
int dukGetScriptType(duk_context* ctx, duk_idx_t index);

// Booleans as they are, numbers unless exactly 0 (NaN is true), every
// object true; everything else (every string too) false.
bool dukArgToBool(duk_context* ctx, duk_idx_t index);

// Appends the value's text: booleans "Да"/"Нет", numbers as StringBuffer
// writes doubles, strings as they are, objects through the engine's string
// conversion of a copy (their toString; waiting refused meanwhile); other
// types append nothing.
void dukArgAppendText(duk_context* ctx, duk_idx_t index, adt::StringBuffer& out);
// The text dukArgAppendText appends (empty for undefined and null).
adt::LongString dukArgToString(duk_context* ctx, duk_idx_t index);

// Booleans 0/1, numbers, strings converted by the engine (NaN stays NaN),
// Dates as day numbers, other objects through their valueOf (waiting
// refused; NaN or infinite gives the default); other types the default.
double dukArgToDoubleOr(duk_context* ctx, duk_idx_t index, double defaultValue);
inline double dukArgToDouble(duk_context* ctx, duk_idx_t index) {
    return dukArgToDoubleOr(ctx, index, 0);
}
// dukArgToDouble truncated toward zero; NaN and numbers beyond the int32
// range give -2147483648.
int dukArgToInt(duk_context* ctx, duk_idx_t index);
// Numbers are day numbers already; Dates convert their time value; other
// objects convert time value 0; other types give 0.
double dukArgToDate(duk_context* ctx, duk_idx_t index);

// The native object bound to the object at index; null when the value is no
// object, has no native pointer, or the native object is bound elsewhere.
ScriptableObject* dukArgToNativeObject(duk_context* ctx, duk_idx_t index);

// out becomes a fresh value of type dukGetScriptType: booleans, numbers,
// strings, buffers (bytes copied), native objects and Dates carry their
// value; codes 0, 6, 8 and 9 carry the type alone.
void dukArgToScriptVar(duk_context* ctx, duk_idx_t index, ScriptVar& out);

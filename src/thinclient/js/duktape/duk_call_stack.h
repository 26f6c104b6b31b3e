// The script call stack as text, for logs and error reports.
#pragma once

#include "adt/adt_strings.h"
#include "js/duktape/duk_engine.h"

// Per running activation, innermost first: "  at " name " " file name ":"
// line "\n" (the line of the instruction being executed in script
// functions, 0 in native ones). Nothing for a null context. Reads the engine
// without side effects, so it is usable while an error is being raised.
void dukAppendCallStack(duk_context* ctx, adt::StringBuffer& out);

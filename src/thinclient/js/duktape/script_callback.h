// ScriptCallback: a native receiver of asynchronous script results.
#pragma once

#include "js/duktape/duk_engine.h"
#include "js/duktape/script_error.h"
#include "js/duktape/script_value.h"

// The int index is the caller's own tag, handed back unchanged, so one
// receiver can tell its pending calls apart.
class ScriptCallback {
public:
    virtual ~ScriptCallback() = default;
    virtual void scriptComplete(duk_context* ctx, int index, ScriptVar& result) = 0;
    // By default the error becomes a ScriptException.
    virtual void scriptCompleteWithError(duk_context* ctx, int index, const ScriptError& error) { error.raise(); }
    virtual bool isNativeTaskComplete(duk_context* ctx, int index) { return true; }
};

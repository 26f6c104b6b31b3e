#include "js/duktape/duk_errors.h"

#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "core/core_error.h"
#include "js/duktape/duk_args.h"
#include "js/duktape/duk_call_stack.h"

namespace {

// Shared by the error hook and the critical error: set while either runs
// on this thread (the engine's thread).
thread_local bool hookRunning = false;

class HookRunningScope {
public:
    HookRunningScope() { hookRunning = true; }
    ~HookRunningScope() { hookRunning = false; }
    HookRunningScope(const HookRunningScope&) = delete;
    HookRunningScope& operator=(const HookRunningScope&) = delete;
};

struct PropertyRead {
    const char* key;
    adt::StringBuffer* out;
    bool present = false;
};

// [... value] -> reads value[key]; a property counts as present when the
// read finds a value other than undefined. Runs inside a safe call, which
// works on the caller's frame: the value is its top.
duk_ret_t readTextProperty(duk_context* ctx, void* udata) {
    auto* read = static_cast<PropertyRead*>(udata);
    if (!duk_get_prop_string(ctx, -1, read->key) || duk_is_undefined(ctx, -1)) return 0;
    duk_size_t length = 0;
    const char* text = duk_safe_to_lstring(ctx, -1, &length);
    read->out->Append(text, static_cast<int>(length));
    read->present = true;
    return 0;
}

// The text of value[key] appended to out; false (out untouched) when the
// property is missing or reading it failed.
bool appendProperty(duk_context* ctx, duk_idx_t index, const char* key, adt::StringBuffer& out) {
    adt::StringBuffer text;
    PropertyRead read{key, &text};
    duk_dup(ctx, index);
    duk_int_t rc = duk_safe_call(ctx, readTextProperty, &read, 1, 1);
    duk_pop(ctx);
    if (rc != DUK_EXEC_SUCCESS || !read.present) return false;
    out.Append(text);
    return true;
}

bool readProperty(duk_context* ctx, duk_idx_t index, const char* key, adt::StringBuffer& out) {
    out.Clear();
    return appendProperty(ctx, index, key, out);
}

void appendAfter(adt::StringBuffer& out, const char* separator, const adt::StringBuffer& part) {
    if (!out.IsEmpty()) out.Append(separator);
    out.Append(part);
}

// The labelled part ("file: x") after a line break when out is not empty.
void appendLabelled(duk_context* ctx, duk_idx_t index, const char* key, const char* label, adt::StringBuffer& out) {
    adt::StringBuffer value;
    if (!readProperty(ctx, index, key, value)) return;
    if (!out.IsEmpty()) out.Append('\n');
    out.Append(label).Append(": ").Append(value);
}

struct ValueText {
    adt::StringBuffer* out;
};

duk_ret_t appendValueText(duk_context* ctx, void* udata) {
    dukArgAppendText(ctx, -1, *static_cast<ValueText*>(udata)->out);
    return 0;
}

// dukArgAppendText in a safe call: a toString that throws adds nothing.
void appendText(duk_context* ctx, duk_idx_t index, adt::StringBuffer& out) {
    adt::StringBuffer text;
    ValueText value{&text};
    duk_dup(ctx, index);
    duk_int_t rc = duk_safe_call(ctx, appendValueText, &value, 1, 1);
    duk_pop(ctx);
    if (rc == DUK_EXEC_SUCCESS) out.Append(text);
}

void readErrorObject(duk_context* ctx, duk_idx_t index, ScriptErrorText& out) {
    adt::StringBuffer part;
    if (readProperty(ctx, index, "nativeText", part)) {
        appendAfter(out.text, "\n", part);
        if (readProperty(ctx, index, "nativeDetail", part)) appendAfter(out.detail, "\n", part);
        appendLabelled(ctx, index, "fileName", "file", out.detail);
        appendLabelled(ctx, index, "lineNumber", "line", out.detail);
        appendLabelled(ctx, index, "expression", "expression", out.detail);
    } else {
        if (readProperty(ctx, index, "name", part)) appendAfter(out.text, "\n", part);
        if (readProperty(ctx, index, "message", part)) appendAfter(out.text, ": ", part);
        appendLabelled(ctx, index, "fileName", "file", out.text);
        appendLabelled(ctx, index, "lineNumber", "line", out.text);
        appendLabelled(ctx, index, "expression", "expression", out.text);
    }
    if (readProperty(ctx, index, "stack", part)) {
        const char* at = adt::StringView(part).Find("    at");
        if (at) {
            out.stack.Append(at, static_cast<int>(part.c_str() + part.Length() - at));
        } else {
            out.stack.Append(part);
        }
    }
    if (readProperty(ctx, index, "nativeStack", part)) out.stack.Append("\nnative stack:").Append(part);
}

}  // namespace

void dukGetScriptError(duk_context* ctx, duk_idx_t index, ScriptErrorText& out) {
    index = duk_require_normalize_index(ctx, index);
    bool errorObject = duk_is_error(ctx, index) != 0;
    out.kind = errorObject ? ScriptErrorErrorObject : ScriptErrorPlainValue;
    switch (duk_get_type(ctx, index)) {
        case DUK_TYPE_UNDEFINED:
            out.text.Append("undefined");
            return;
        case DUK_TYPE_NULL:
            out.text.Append("null");
            return;
        case DUK_TYPE_BOOLEAN:
        case DUK_TYPE_NUMBER:
            dukArgAppendText(ctx, index, out.text);
            return;
        default:
            break;
    }
    if (errorObject) {
        readErrorObject(ctx, index, out);
        return;
    }
    adt::StringBuffer part;
    if (readProperty(ctx, index, "exceptionText", part)) {
        appendAfter(out.text, "\n", part);
        if (readProperty(ctx, index, "exceptionDetail", part)) appendAfter(out.detail, "\n", part);
        if (readProperty(ctx, index, "exceptionIcon", part)) {
            duk_push_lstring(ctx, part.c_str(), static_cast<duk_size_t>(part.Length()));
            out.icon = duk_to_int(ctx, -1);
            duk_pop(ctx);
        }
        out.kind = ScriptErrorExceptionObject;
        return;
    }
    appendText(ctx, index, out.text);
}

void dukPopScriptError(duk_context* ctx, ScriptErrorText& out) {
    if (duk_get_top(ctx) == 0) return;
    dukGetScriptError(ctx, -1, out);
    duk_pop(ctx);
}

void dukThrowError(duk_context* ctx) {
    ScriptErrorText error;
    dukPopScriptError(ctx, error);
    dukRaiseScriptError(error);
}

void dukRaiseScriptError(ScriptErrorText& error) {
    error.foldStack();
    if (error.kind == ScriptErrorErrorObject) throw adt::DetailedException(error.text.c_str(), error.detail.c_str());
    throw ScriptException(adt::LongString(error.text), adt::LongString(error.detail), error.icon, error.kind);
}

void dukThrowDefinePropertyError(duk_context* ctx, const char* name) {
    ScriptErrorText error;
    error.text.Append("define property '").Append(name).Append("'\n");
    dukPopScriptError(ctx, error);
    error.foldStack();
    throw adt::DetailedException(error.text.c_str(), error.detail.c_str());
}

void dukCriticalError(duk_context* ctx, const char* message) {
    if (hookRunning) {
        adt::WriteLog(adt::LogErrorLevel, "critical_error recursion");
        return;
    }
    adt::StringBuffer text;
    {
        HookRunningScope running;
        text.Append("critical_error: ").Append(message).Append("\r\nstacktrace:\r\n");
        dukAppendCallStack(ctx, text);
        adt::WriteLog(adt::LogErrorLevel, text.c_str());
    }
    text.Clear();
    text.Append("javascript critical error: ").Append(message);
    throw adt::Exception(adt::LongString(text));
}

void dukFatalHandler(void* udata, const char* message) {
    throw adt::Exception(message ? message : "");
}

void duk_add_native_exception_info(duk_context* ctx, const std::exception* exc) {
    ADT_ASSERT(ctx);
    if (!exc || !duk_is_error(ctx, -1)) return;
    adt::LongString text = nativeExceptionText(*exc);
    duk_push_lstring(ctx, text.c_str(), static_cast<duk_size_t>(text.Length()));
    duk_put_prop_string(ctx, -2, "nativeText");
    if (auto* detailed = dynamic_cast<const adt::DetailedException*>(exc)) {
        adt::LongString detail = core::detailedExceptionDetails(*detailed);
        duk_push_lstring(ctx, detail.c_str(), static_cast<duk_size_t>(detail.Length()));
        duk_put_prop_string(ctx, -2, "nativeDetail");
    }
    if (auto* native = dynamic_cast<const adt::Exception*>(exc)) {
        adt::StringBuffer stack;
        native->callStack().AppendText(native->stackSkipCount(), stack, "\tat ");
        if (!stack.IsEmpty()) {
            duk_push_lstring(ctx, stack.c_str(), static_cast<duk_size_t>(stack.Length()));
            duk_put_prop_string(ctx, -2, "nativeStack");
        }
    }
}

void dukErrorHook(duk_context* ctx, const char* message) {
    if (hookRunning) {
        try {
            adt::WriteLog(adt::LogErrorLevel, "error_hook recursion");
        } catch (const std::exception&) {
        }
        return;
    }
    HookRunningScope running;
    // Called from inside the engine while it raises an error: nothing may
    // escape from here but the engine's own errors.
    try {
        adt::StringBuffer text;
        text.Append("error_hook: ").Append(message).Append("\r\nstacktrace:\r\n");
        dukAppendCallStack(ctx, text);
        adt::WriteLog(adt::LogErrorLevel, text.c_str());
    } catch (const std::exception&) {
    }
}

void duk_log_native_exception(const char* where, const char* message) {
    try {
        adt::StringBuffer text;
        text.Append(where).Append(' ').Append(message);
        adt::WriteLog(adt::LogErrorLevel, text.c_str());
    } catch (const std::exception&) {
    }
}

// The clock, GUIDs, the desktop's opener and child processes for scripts.
#include <memory>

#include "adt/adt_conv.h"
#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "core/request.h"
#include "js/duktape/duk_args.h"
#include "js/duktape/duk_push.h"
#include "js/duktape/scriptable_object.h"
#include "js/pkg_system.h"
#include "js/pkg_system_functions.h"

namespace {

constexpr const char* kShellTooManyText =
    "native_shellExecute: You only can pass no more than 2 and at least 1 parameters: the path or/and the "
    "verb";
constexpr const char* kShellPathText = "native_shellExecute: The first parameter must be a path";
constexpr const char* kShellVerbText = "native_shellExecute: The second parameter must be a verb";
constexpr const char* kNoProcessesText = "Запуск процессов недоступен";

// A text argument of createProcess: a non-empty string, else empty.
adt::LongString processArgumentText(duk_context* ctx, duk_idx_t index) {
    return duk_is_string(ctx, index) ? dukArgToString(ctx, index) : adt::LongString();
}

}  // namespace

duk_ret_t systemGetTickCount(duk_context* ctx) {
    duk_push_number(ctx, core::currentTicks());
    return 1;
}

duk_ret_t systemCreateGuid(duk_context* ctx) {
    adt::LongString guid;
    adt::CreateGuidText(guid);
    // Without the braces of the registry form.
    duk_push_lstring(ctx, guid.c_str() + 1, static_cast<duk_size_t>(guid.Length() - 2));
    return 1;
}

duk_ret_t systemCollectGarbage(duk_context*) {
    return 0;
}

// shellExecute (path[, verb]): hands the path to the desktop; "~" at its
// start stands for the home folder. Nothing comes back.
duk_ret_t systemShellExecute(duk_context* ctx) {
    const duk_idx_t count = duk_get_top(ctx);
    if (count > 2 && duk_is_string(ctx, 2) && duk_get_length(ctx, 2) > 0)
        throw adt::Exception(kShellTooManyText);
    if (!duk_is_string(ctx, 0)) throw adt::Exception(kShellPathText);
    const adt::LongString path = dukArgToString(ctx, 0);
    adt::LongString verb("open");
    if (count >= 2) {
        if (!duk_is_string(ctx, 1)) throw adt::Exception(kShellVerbText);
        verb = dukArgToString(ctx, 1);
    }
    // The desktop opens; other verbs have no action there and do nothing.
    adt::ShellExecuteVerb(path.c_str(), verb.c_str());
    return 0;
}

// createProcess (application, arguments...): a process object that is not
// started yet.
duk_ret_t systemCreateProcess(duk_context* ctx) {
    const ScriptSystemHost& host = scriptSystemHost();
    if (!host.createProcess) throw adt::Exception(kNoProcessesText);
    adt::LongString application;
    adt::Array<adt::LongString> arguments;
    const duk_idx_t count = duk_get_top(ctx);
    if (count > 0) application = processArgumentText(ctx, 0);
    for (duk_idx_t i = 1; i < count; ++i) arguments.add(processArgumentText(ctx, i));
    std::unique_ptr<ScriptableObject> process(host.createProcess(application, arguments));
    if (!process) throw adt::Exception(kNoProcessesText);
    dukPushNewNativeObject(ctx, process.get());
    process.release();  // the counterpart's finalizer ends it
    return 1;
}

#include "tools/runnable_process_script.h"

#include <cmath>
#include <memory>

#include "js/duktape/duk_args.h"
#include "js/duktape/duk_async.h"
#include "js/duktape/duk_define.h"
#include "js/duktape/duk_native_call.h"

namespace tools {

namespace {

void pushProcessText(duk_context* ctx, const adt::LongString& text) {
    duk_push_lstring(ctx, text.c_str(), static_cast<duk_size_t>(text.Length()));
}

}  // namespace

adt::LongString processTextArgument(duk_context* ctx, int index) {
    return duk_is_string(ctx, index) ? dukArgToString(ctx, index) : adt::LongString();
}

int32_t processWaitArgument(duk_context* ctx, int index) {
    const double value = std::trunc(dukArgToDoubleOr(ctx, index, 0));
    if (std::isnan(value)) return 0;
    if (value <= -2147483648.0) return INT32_MIN;
    if (value >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(value);
}

void RunnableProcessScript::initScriptClass(duk_context* ctx) {
    using Self = RunnableProcessScript;
    duk_c_function method = dukMethodTrampoline<Self>;
    duk_c_function accessor = dukAccessorTrampoline<Self>;
    dukDefineMethodBothCases(ctx, "toString", method, 0, &Self::scriptToString);
    dukDefineMethodBothCases(ctx, "addArgument", method, 1, &Self::scriptAddArgument);
    dukDefineMethodBothCases(ctx, "addFileArgument", method, 1, &Self::scriptAddFileArgument);
    dukDefineMethodBothCases(ctx, "addFileToArgument", method, 1, &Self::scriptAddFileArgument);
    dukDefineMethodBothCases(ctx, "clearArguments", method, 0, &Self::scriptClearArguments);
    dukDefineMethodBothCases(ctx, "addEnvironmentVariable", method, 1, &Self::scriptAddEnvironmentVariable);
    dukDefineMethodBothCases(ctx, "run", method, 0, &Self::scriptRun);
    dukDefineMethodBothCases(ctx, "wait", method, 1, &Self::scriptWait);
    dukDefineMethodBothCases(ctx, "terminate", method, 0, &Self::scriptTerminate);
    dukDefineAccessorBothCases<Self>(ctx, "application", accessor, &Self::getApplication,
                                     &Self::setApplication);
    dukDefineAccessorBothCases<Self>(ctx, "isRunning", accessor, &Self::getIsRunning, nullptr);
    dukDefineAccessorBothCases<Self>(ctx, "resultCode", accessor, &Self::getResultCode, nullptr);
    dukDefineAccessorBothCases<Self>(ctx, "consoleOutput", accessor, &Self::getConsoleOutput, nullptr);
    dukDefineAccessorBothCases<Self>(ctx, "consoleError", accessor, &Self::getConsoleError, nullptr);
}

int RunnableProcessScript::scriptToString(duk_context* ctx) {
    duk_push_string(ctx, RunnableProcess::kObjectText);
    return 1;
}

int RunnableProcessScript::scriptAddArgument(duk_context* ctx) {
    _process.addArgument(processTextArgument(ctx, 0));
    duk_push_this(ctx);
    return 1;
}

int RunnableProcessScript::scriptAddFileArgument(duk_context* ctx) {
    _process.addFileArgument(processTextArgument(ctx, 0));
}

int RunnableProcessScript::scriptClearArguments(duk_context*) {
    _process.clearArguments();
    return 0;
}

int RunnableProcessScript::scriptAddEnvironmentVariable(duk_context* ctx) {
    _process.addEnvironmentVariable(processTextArgument(ctx, 0));
    duk_push_this(ctx);
    return 1;
}

int RunnableProcessScript::scriptRun(duk_context*) {
    _process.run();
    return 0;
}

int RunnableProcessScript::scriptWait(duk_context* ctx) {
    const core::AsyncBool answer = _process.wait(processWaitArgument(ctx, 0));
    if (answer == core::AsyncBool::Wait) {
        duk_async_wait(ctx);
        return 0;
    }
    duk_push_boolean(ctx, answer == core::AsyncBool::True);
    return 1;
}

int RunnableProcessScript::scriptTerminate(duk_context*) {
    _process.terminate();
    return 0;
}

int RunnableProcessScript::getApplication(duk_context* ctx) {
    pushProcessText(ctx, _process.application());
    return 1;
}

int RunnableProcessScript::setApplication(duk_context* ctx) {
    _process.setApplication(processTextArgument(ctx, 0));
    return 0;
}

int RunnableProcessScript::getIsRunning(duk_context* ctx) {
    duk_push_boolean(ctx, _process.isRunning());
    return 1;
}

int RunnableProcessScript::getResultCode(duk_context* ctx) {
    duk_push_int(ctx, _process.resultCode());
    return 1;
}

int RunnableProcessScript::getConsoleOutput(duk_context* ctx) {
    pushProcessText(ctx, _process.consoleOutput());
    return 1;
}

int RunnableProcessScript::getConsoleError(duk_context* ctx) {
    pushProcessText(ctx, _process.consoleError());
    return 1;
}

ScriptableObject* createScriptProcess(const adt::LongString& application,
                                      const adt::Array<adt::LongString>& arguments) {
    auto object = std::make_unique<RunnableProcessScript>();
    object->process().setApplication(application);
    for (const adt::LongString& argument : arguments) object->process().addArgument(argument);
    return object.release();
}

}  // namespace tools

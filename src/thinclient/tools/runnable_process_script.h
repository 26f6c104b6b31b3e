// RunnableProcessScript: the script object through which application
// scripts start and watch another program ("System.createProcess"). It
// owns the RunnableProcess that keeps the settings and, after run, the
// started process; every member maps onto it (see runnable_process.h).
// Each method and property exists also with its first letter capitalised.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "js/duktape/scriptable_object.h"
#include "tools/runnable_process.h"

namespace tools {

class RunnableProcessScript : public ScriptableObject {
public:
    RunnableProcessScript() = default;

    RunnableProcess& process() { return _process; }

    void initScriptClass(duk_context* ctx) override;
    // The object lives as long as scripts reach it; a started program
    // keeps running after it.
    void onScriptFinalize() override { delete this; }

    int scriptToString(duk_context* ctx);
    int scriptAddArgument(duk_context* ctx);      // returns the object
    int scriptAddFileArgument(duk_context* ctx);  // always "not implemented"
    int scriptClearArguments(duk_context* ctx);
    int scriptAddEnvironmentVariable(duk_context* ctx);  // returns the object
    int scriptRun(duk_context* ctx);
    // wait (ms): the script waits until the program ended (false) or the
    // time ran out (true); false at once without a started program.
    int scriptWait(duk_context* ctx);
    int scriptTerminate(duk_context* ctx);
    int getApplication(duk_context* ctx);
    int setApplication(duk_context* ctx);
    int getIsRunning(duk_context* ctx);
    int getResultCode(duk_context* ctx);
    int getConsoleOutput(duk_context* ctx);
    int getConsoleError(duk_context* ctx);

private:
    RunnableProcess _process;
};

// The process object of "System.createProcess": the application and the
// arguments set, nothing started.
ScriptableObject* createScriptProcess(const adt::LongString& application,
                                      const adt::Array<adt::LongString>& arguments);

// A text argument as the process object takes it: a string's value, else
// empty.
adt::LongString processTextArgument(duk_context* ctx, int index);
// The wait argument: a number cut toward zero and kept within 32 bits; 0
// for anything that is not a number.
int32_t processWaitArgument(duk_context* ctx, int index);

}  // namespace tools

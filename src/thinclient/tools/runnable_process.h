// What a script's process object keeps and does: the application, its
// arguments and environment additions as the script sets them, and after
// run the started process, kept for the object's life. The script binding
// wraps one of these and maps each member to it: texts from the script are
// string values (anything else an empty text), the wait argument a number
// turned into a 32-bit integer, and a Wait answer of wait() puts the
// calling script into the engine's asynchronous wait until it asks again.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/core_tasks.h"
#include "tools/client_process.h"

namespace tools {

class RunnableProcess {
public:
    // What toString gives to scripts.
    static constexpr const char* kObjectText = "[object RunnableProcess]";

    RunnableProcess() = default;
    RunnableProcess(const RunnableProcess&) = delete;
    RunnableProcess& operator=(const RunnableProcess&) = delete;

    const adt::LongString& application() const { return _application; }
    void setApplication(const adt::LongString& application) { _application = application; }
    const adt::Array<adt::LongString>& arguments() const { return _arguments; }
    const adt::Array<adt::LongString>& environment() const { return _environment; }
    ClientProcess* process() const { return _process.get(); }

    RunnableProcess& addArgument(const adt::LongString& text);
    // File arguments are not supported: always "not implemented".
    [[noreturn]] void addFileArgument(const adt::LongString& text);
    // Empties the arguments; the environment additions stay.
    void clearArguments() { _arguments.clear(); }
    RunnableProcess& addEnvironmentVariable(const adt::LongString& text);

    // Starts the program; a failure throws the launch error and leaves the
    // object without a process. An object keeps its first process: a
    // second run fails the pointer check.
    void run();
    // False at once without a process; otherwise the process's waitAsync
    // with the milliseconds as an unsigned count (-1: no time-out): Wait
    // until the end, then True when the time ran out first, False when the
    // program ended.
    core::AsyncBool wait(int32_t milliseconds);
    // Ends a started program with exit code 1.
    void terminate();
    bool isRunning();
    // -1 while running, the exit code after the end; without a process it
    // throws "process was not launched".
    int32_t resultCode();
    // What the program wrote to its standard error (sic: the names of the
    // two are swapped, and scripts rely on it), taken out of the pipe.
    adt::LongString consoleOutput();
    // What the program wrote to its standard output.
    adt::LongString consoleError();

private:
    adt::OwnedPtr<ClientProcess> _process;
    adt::Array<adt::LongString> _arguments;
    adt::Array<adt::LongString> _environment;
    adt::LongString _application;
};

}  // namespace tools

// A program started for a script. It runs hidden from any terminal in a
// session of its own; its standard output and standard error go into two
// pipes that the client reads without blocking; its end is seen through a
// pidfd, so waiting needs neither a thread nor a blocking call: the caller
// asks again (from the main loop) until the answer is there.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/core_tasks.h"
#include "platform/child_process.h"

namespace tools {

// A wait without a time-out.
constexpr uint32_t kInfiniteWait = 0xFFFFFFFF;

class ClientProcess {
public:
    ClientProcess() = default;
    // Closes the process's descriptor and both pipes; the program keeps
    // running, and is reaped from the main loop when it ends.
    ~ClientProcess();
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    uint32_t processId() const { return static_cast<uint32_t>(_child.pid()); }
    // The read ends: the program's standard output and standard error.
    int outputPipe() const { return _child.outputPipe(); }
    int errorPipe() const { return _child.errorPipe(); }
    // Readable once the program has ended, for a loop that waits on it.
    int endDescriptor() const { return _child.pidfd(); }

    bool isRunning() { return _child.isRunning(); }
    // -1 while running; then the exit code (1 after terminate, 128 + n after
    // signal n), or 0 when it cannot be read (logged).
    int32_t exitCode() { return _child.exitCode(); }
    // Ends the program as TerminateProcess would with exit code 1.
    bool terminate() { return _child.terminate(); }

    // The first call starts a wait of the given length (kInfiniteWait: no
    // time-out, 0: one look) and answers Wait; later calls answer Wait until
    // the program has ended (False) or the time ran out first (True), which
    // ends that wait; the next call starts a new one.
    core::AsyncBool waitAsync(uint32_t milliseconds);

private:
    friend adt::OwnedPtr<ClientProcess> launchClientProcess(const adt::LongString&,
                                                            const adt::Array<adt::LongString>&,
                                                            const adt::Array<adt::LongString>&);

    platform::ChildProcess _child;
    bool _waiting = false;
    bool _waitForever = false;
    uint64_t _deadline = 0;
};

// Starts the application (looked up in PATH when it holds no "/") with each
// argument as one argument of the program, exactly as given, and the
// environment additions ("NAME=VALUE", see platform/environment_block.h).
// A failure throws adt::LastError with the text "Error launching process "
// and the application in double quotes.
adt::OwnedPtr<ClientProcess> launchClientProcess(const adt::LongString& application,
                                                 const adt::Array<adt::LongString>& arguments,
                                                 const adt::Array<adt::LongString>& environment);

// Everything the pipe holds at this moment, taken out of it; empty when
// nothing waits (or for -1). Never blocks. Each chunk of up to 1023 bytes
// read counts up to its first zero byte: the texts carry no zeros.
adt::LongString readPipeText(int pipe);

}  // namespace tools

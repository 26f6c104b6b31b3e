// Child processes started without a shell. The argument vector reaches the
// program element by element; standard input reads /dev/null; the child
// leads a session of its own, so no terminal signal of ours reaches it; it
// inherits no descriptor of ours but the pipes handed to it, and no ignored
// or blocked signal. A pidfd stands for the child: it answers whether the
// child runs and how it ended, and a signal sent through it cannot reach
// another process that was given the same number after the child was
// reaped.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include "adt/adt_strings.h"

namespace platform {

struct SpawnOptions {
    // Looked up in PATH when it holds no "/".
    const char* program = nullptr;
    // Null-terminated, argv[0] included.
    char* const* argv = nullptr;
    // Null-terminated "NAME=VALUE" texts; null: this process's environment.
    char* const* envp = nullptr;
    // Standard output and error go into two pipes whose read ends stay
    // here; otherwise the child shares ours.
    bool capture = false;
    // A descriptor of ours the child receives as its descriptor 3 (a pipe
    // that carries a secret no command line may show); -1 for none.
    int passedDescriptor = -1;
    // The child's current folder; null: ours. A folder that cannot be
    // entered fails the start.
    const char* workingFolder = nullptr;
};

// The child's number of SpawnOptions::passedDescriptor.
constexpr int kPassedDescriptorNumber = 3;

// Pipes made for captured output hold this much before the child waits.
constexpr int kChildPipeSize = 262144;

// One started child. Destroying the record does not end the child: one
// still running is handed to the reaper (child_reaper.h).
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { release(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // 0, or the errno value that kept the program from starting (a program
    // that is missing or cannot be executed included).
    int start(const SpawnOptions& options);

    bool started() const { return _pidfd >= 0; }
    pid_t pid() const { return _pid; }
    // Readable once the child has ended: what an event loop waits on.
    int pidfd() const { return _pidfd; }
    // Non-blocking read ends of the child's standard output and error; -1
    // without capture.
    int outputPipe() const { return _output; }
    int errorPipe() const { return _error; }

    // True until the child has ended; also true when the check itself fails
    // (logged). An ended child is reaped here.
    bool isRunning();
    // -1 while running; the exit code after the end; 1 when terminate()
    // ended it; 128 + n when signal n did; 0 when no status can be read
    // (logged).
    int32_t exitCode();
    // SIGKILL through the pidfd; false when the child is gone already.
    bool terminate();

    // Closes every descriptor; a child still running goes to the reaper.
    // True when it did.
    bool release();

private:
    // Takes the ended child's status; true when it was there to take.
    bool collect();

    pid_t _pid = -1;
    int _pidfd = -1;
    int _output = -1;
    int _error = -1;
    bool _reaped = false;
    bool _statusKnown = false;
    bool _terminated = false;
    int _statusCode = 0;  // CLD_EXITED, CLD_KILLED or CLD_DUMPED
    int _status = 0;      // exit code or signal number
    int _waitError = 0;
};

// Whether the process behind a pidfd still runs: false once it has ended,
// true otherwise, and true when the check fails (logged as
// "WaitForSingleObject failed: " and the system's text). Never blocks and
// never reaps.
bool isProcessRunning(int pidfd);

// Starts a program nobody waits for (a desktop hand-off): standard input
// from /dev/null, output shared with ours, its end reaped by the reaper.
// 0 or the errno value of the failure.
int startDetached(const char* program, char* const argv[]);

// Runs a program to its end, collecting its standard output (standard error
// is dropped). 0 with exitCode set, ETIMEDOUT (the child is killed) when it
// outlives the time-out, or the errno value of a failed start.
int runForOutput(const char* program, char* const argv[], uint32_t timeoutMs, adt::StringBuffer& output,
                 int32_t& exitCode);

}  // namespace platform

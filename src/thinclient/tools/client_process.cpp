#include "tools/client_process.h"

#include <errno.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

#include "adt/adt_exception.h"
#include "core/child_reaper_task.h"
#include "platform/environment_block.h"
#include "platform/system_clock.h"

namespace tools {

namespace {

constexpr int kPipeChunk = 1023;

}  // namespace

ClientProcess::~ClientProcess() {
    if (_child.release()) core::watchAdoptedChildren();
}

core::AsyncBool ClientProcess::waitAsync(uint32_t milliseconds) {
    if (!_waiting) {
        _waiting = true;
        _waitForever = milliseconds == kInfiniteWait;
        _deadline = tickCount64() + milliseconds;
        return core::AsyncBool::Wait;
    }
    if (!isRunning()) {
        _waiting = false;
        return core::AsyncBool::False;
    }
    if (!_waitForever && tickCount64() >= _deadline) {
        _waiting = false;
        return core::AsyncBool::True;
    }
    return core::AsyncBool::Wait;
}

adt::OwnedPtr<ClientProcess> launchClientProcess(const adt::LongString& application,
                                                 const adt::Array<adt::LongString>& arguments,
                                                 const adt::Array<adt::LongString>& environment) {
    adt::Array<char*> argv;
    argv.add(const_cast<char*>(application.c_str()));
    for (const adt::LongString& a : arguments) argv.add(const_cast<char*>(a.c_str()));
    argv.add(nullptr);
    platform::EnvironmentBlock block;
    block.build(environment);
    adt::OwnedPtr<ClientProcess> process(new ClientProcess);
    platform::SpawnOptions options;
    options.program = application.c_str();
    options.argv = argv.data();
    options.envp = block.envp();
    options.capture = true;
    int rc = process->_child.start(options);
    if (rc != 0) {
        adt::StringBuffer text;
        text.Append("Error launching process \"").Append(application).Append('"');
        throw adt::LastError(rc, text.c_str());
    }
    return process;
}

adt::LongString readPipeText(int pipe) {
    if (pipe < 0) return adt::LongString();
    // What waits now, and no more: a program that writes without pause
    // cannot keep the caller reading.
    int waiting = 0;
    if (::ioctl(pipe, FIONREAD, &waiting) != 0 || waiting <= 0) return adt::LongString();
    adt::StringBuffer text;
    char chunk[kPipeChunk];
    while (waiting > 0) {
        ssize_t n = ::read(pipe, chunk, static_cast<size_t>(waiting < kPipeChunk ? waiting : kPipeChunk));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        waiting -= static_cast<int>(n);
        text.Append(chunk, static_cast<int>(::strnlen(chunk, static_cast<size_t>(n))));
    }
    return adt::LongString(text);
}

}  // namespace tools

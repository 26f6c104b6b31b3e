#include "platform/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "platform/child_reaper.h"
#include "platform/system_clock.h"

extern char** environ;

namespace platform {

namespace {

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// A pipe whose read end stays with us, never blocks and never reaches a
// child; the write end is given to the child by dup2 only.
bool makePipe(int ends[2]) {
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    // A smaller pipe is no fault: the child only waits for us sooner.
    ::fcntl(ends[0], F_SETPIPE_SZ, kChildPipeSize);
    return true;
}

void logWaitFailure(int code) {
    adt::StringBuffer line;
    line.Append("WaitForSingleObject failed: ");
    adt::AppendSystemErrorText(code, line);
    adt::LogError(line.c_str());
}

// The spawn settings every child gets: a session of its own, no blocked
// signal, every signal at its default action.
class SpawnAttributes {
public:
    SpawnAttributes() {
        ::posix_spawnattr_init(&_attr);
        sigset_t set;
        sigemptyset(&set);
        ::posix_spawnattr_setsigmask(&_attr, &set);
        sigfillset(&set);
        ::posix_spawnattr_setsigdefault(&_attr, &set);
        ::posix_spawnattr_setflags(&_attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&_attr); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* get() const { return &_attr; }

private:
    posix_spawnattr_t _attr;
};

class FileActions {
public:
    FileActions() { ::posix_spawn_file_actions_init(&_actions); }
    ~FileActions() { ::posix_spawn_file_actions_destroy(&_actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &_actions; }

private:
    posix_spawn_file_actions_t _actions;
};

}  // namespace

bool isProcessRunning(int pidfd) {
    pollfd p{pidfd, POLLIN, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, 0);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0 || (p.revents & POLLNVAL)) {
        logWaitFailure(rc < 0 ? errno : EBADF);
        return true;
    }
    return rc == 0;
}

int ChildProcess::start(const SpawnOptions& options) {
    ADT_ASSERT(!started());
    ADT_ASSERT(options.program && options.argv);
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (options.capture && (!makePipe(out) || !makePipe(err))) {
        int code = errno;
        closeFd(out[0]);
        closeFd(out[1]);
        return code;
    }
    int rc;
    pid_t pid = -1;
    {
        FileActions actions;
        ::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
        if (options.capture) {
            ::posix_spawn_file_actions_adddup2(actions.get(), out[1], 1);
            ::posix_spawn_file_actions_adddup2(actions.get(), err[1], 2);
        }
        if (options.workingFolder && options.workingFolder[0])
            ::posix_spawn_file_actions_addchdir_np(actions.get(), options.workingFolder);
        int firstClosed = kPassedDescriptorNumber;
        if (options.passedDescriptor >= 0) {
            // dup2 onto itself would leave close-on-exec set; go through a
            // free number first.
            if (options.passedDescriptor == kPassedDescriptorNumber)
                ::posix_spawn_file_actions_adddup2(actions.get(), kPassedDescriptorNumber, kPassedDescriptorNumber + 1);
            int from = options.passedDescriptor == kPassedDescriptorNumber ? kPassedDescriptorNumber + 1
                                                                         : options.passedDescriptor;
            ::posix_spawn_file_actions_adddup2(actions.get(), from, kPassedDescriptorNumber);
            firstClosed = kPassedDescriptorNumber + 1;
        }
        // Descriptors another thread opened without O_CLOEXEC stay ours.
        ::posix_spawn_file_actions_addclosefrom_np(actions.get(), firstClosed);
        SpawnAttributes attributes;
        rc = ::posix_spawnp(&pid, options.program, actions.get(), attributes.get(), options.argv,
                            options.envp ? options.envp : environ);
    }
    closeFd(out[1]);
    closeFd(err[1]);
    if (rc != 0) {
        closeFd(out[0]);
        closeFd(err[0]);
        return rc;
    }
    // The child cannot be reaped before we do, so its number is still its own.
    int fd = ::pidfd_open(pid, 0);
    if (fd < 0) {
        int code = errno;
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        closeFd(out[0]);
        closeFd(err[0]);
        return code;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    _pid = pid;
    _pidfd = fd;
    _output = out[0];
    _error = err[0];
    return 0;
}

bool ChildProcess::collect() {
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    int rc;
    do {
        rc = ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(_pidfd), &info, WEXITED | WNOHANG);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        // Someone else reaped it: it has ended, how is unknown.
        _reaped = true;
        _waitError = errno;
        return true;
    }
    if (info.si_pid == 0) return false;
    _reaped = true;
    _statusKnown = true;
    _statusCode = info.si_code;
    _status = info.si_status;
    return true;
}

bool ChildProcess::isRunning() {
    if (!started() || _reaped) return false;
    if (isProcessRunning(_pidfd)) return true;
    // Ended: the status is there to take at once.
    return !collect();
}

int32_t ChildProcess::exitCode() {
    if (isRunning()) return -1;
    if (!_statusKnown) {
        logWaitFailure(_waitError ? _waitError : ECHILD);
        return 0;
    }
    if (_statusCode == CLD_EXITED) return _status;
    if (_status == SIGKILL && _terminated) return 1;
    return 128 + _status;
}

bool ChildProcess::terminate() {
    if (!started() || _reaped) return false;
    if (::pidfd_send_signal(_pidfd, SIGKILL, nullptr, 0) != 0) return false;
    _terminated = true;
    return true;
}

bool ChildProcess::release() {
    closeFd(_output);
    closeFd(_error);
    if (_pidfd < 0) return false;
    bool adopted = false;
    if (!_reaped && !collect()) {
        adoptChild(_pidfd);
        _pidfd = -1;
        adopted = true;
    }
    closeFd(_pidfd);
    return adopted;
}

int startDetached(const char* program, char* const argv[]) {
    ChildProcess child;
    SpawnOptions options;
    options.program = program;
    options.argv = argv;
    int rc = child.start(options);
    if (rc == 0) child.release();
    return rc;
}

int runForOutput(const char* program, char* const argv[], uint32_t timeoutMs, adt::StringBuffer& output,
                 int32_t& exitCode) {
    ChildProcess child;
    SpawnOptions options;
    options.program = program;
    options.argv = argv;
    options.capture = true;
    int rc = child.start(options);
    if (rc != 0) return rc;
    const uint64_t deadline = tools::tickCount64() + timeoutMs;
    // Standard error is read only so that the child never waits on a full
    // pipe; a pipe at its end is left out of the poll.
    int pipes[2] = {child.outputPipe(), child.errorPipe()};
    char chunk[4096];
    bool ended = false;
    for (;;) {
        for (int i = 0; i < 2; ++i) {
            ssize_t n = -1;
            while (pipes[i] >= 0 && (n = ::read(pipes[i], chunk, sizeof chunk)) != 0) {
                if (n < 0) break;
                if (i == 0) output.Append(chunk, static_cast<int>(n));
            }
            if (pipes[i] >= 0 && n == 0) pipes[i] = -1;
        }
        if (ended) break;
        const uint64_t now = tools::tickCount64();
        if (now >= deadline) {
            child.terminate();
            return ETIMEDOUT;
        }
        pollfd p[3] = {{child.pidfd(), POLLIN, 0}, {pipes[0], POLLIN, 0}, {pipes[1], POLLIN, 0}};
        int n = ::poll(p, 3, static_cast<int>(deadline - now));
        if (n < 0 && errno != EINTR) return errno;
        // One more pass after the end takes what was written last.
        if (n > 0 && p[0].revents) ended = true;
    }
    exitCode = child.exitCode();
    return 0;
}

}  // namespace platform

// Starting /bin/true and reaping it: our child process (pipes for its
// output, /dev/null input, its own session, signals reset, descriptors
// closed, a pidfd to wait on) beside a bare posix_spawn and waitpid.
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

#include "bench_util.h"
#include "platform/child_process.h"

extern char** environ;

namespace {

char* kArgv[] = {const_cast<char*>("/bin/true"), nullptr};

void spawn_true_ours(benchmark::State& state) {
    for (auto _ : state) {
        platform::ChildProcess child;
        platform::SpawnOptions o;
        o.program = kArgv[0];
        o.argv = kArgv;
        o.capture = true;
        if (child.start(o) != 0) {
            state.SkipWithError("start failed");
            break;
        }
        pollfd p{child.pidfd(), POLLIN, 0};
        ::poll(&p, 1, -1);
        if (child.exitCode() != 0) state.SkipWithError("exit code");
    }
}

void spawn_true_peer(benchmark::State& state) {
    for (auto _ : state) {
        pid_t pid;
        if (::posix_spawn(&pid, kArgv[0], nullptr, nullptr, kArgv, environ) != 0) {
            state.SkipWithError("spawn failed");
            break;
        }
        int status;
        ::waitpid(pid, &status, 0);
        if (status != 0) state.SkipWithError("exit code");
    }
}

}  // namespace

BENCHMARK(spawn_true_ours)->Name("start_and_reap_true/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(spawn_true_peer)->Name("start_and_reap_true/peer")->Unit(benchmark::kMicrosecond);

ORVO_BENCH_MAIN();

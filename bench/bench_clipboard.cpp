// Serving 50 MB of "orvo/records" on the CLIPBOARD to `xclip -o`: our
// selection owner, sending INCR chunks as xclip asks for them, beside
// `xclip -i` serving the same bytes. One run is one `xclip -o` from its
// start to its exit, all output read. Needs $DISPLAY (run under xvfb-run)
// and /usr/bin/xclip.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_util.h"
#include "platform/child_process.h"
#include "platform/x11_selection.h"

namespace {

constexpr uint32_t kRecordsBytes = 50u << 20;
constexpr const char* kRecordsTarget = "orvo/records";

const adt::SharedPtr<platform::SelectionBytes>& clipboardRecords() {
    static const adt::SharedPtr<platform::SelectionBytes> records = [] {
        adt::SharedPtr<platform::SelectionBytes> r(new platform::SelectionBytes());
        r->bytes.SetSize(kRecordsBytes);
        for (uint32_t i = 0; i < kRecordsBytes; ++i) r->bytes.Data()[i] = uint8_t(i * 131 + (i >> 12));
        return r;
    }();
    return records;
}

// Starts xclip with the arguments; output is captured.
bool startXclip(platform::ChildProcess& child, std::initializer_list<const char*> args) {
    std::vector<char*> argv{const_cast<char*>("xclip")};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    platform::SpawnOptions options;
    options.program = "/usr/bin/xclip";
    options.argv = argv.data();
    options.capture = true;
    return child.start(options) == 0;
}

// One `xclip -o` of the records, our owner (when given) served meanwhile;
// the bytes it wrote, or -1 when it failed or took longer than a minute.
int64_t pasteWithXclip(platform::X11Selection* owner) {
    platform::ChildProcess child;
    if (!startXclip(child, {"-selection", "clipboard", "-t", kRecordsTarget, "-o"})) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int64_t total = 0;
    static char block[1 << 16];
    for (;;) {
        if (owner) owner->serve();
        for (ssize_t n; (n = ::read(child.outputPipe(), block, sizeof block)) > 0;) total += n;
        if (!child.isRunning()) {
            for (ssize_t n; (n = ::read(child.outputPipe(), block, sizeof block)) > 0;) total += n;
            return child.exitCode() == 0 ? total : -1;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            child.terminate();
            return -1;
        }
        pollfd fds[3] = {{child.outputPipe(), POLLIN, 0},
                         {child.pidfd(), POLLIN, 0},
                         {owner ? owner->connectionFd() : -1, POLLIN, 0}};
        ::poll(fds, 3, 50);
    }
}

bool peersThere(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || ::access("/usr/bin/xclip", X_OK) != 0) {
        state.SkipWithError("needs $DISPLAY and xclip (run under xvfb-run)");
        return false;
    }
    return true;
}

void serve_records_ours(benchmark::State& state) {
    if (!peersThere(state)) return;
    platform::X11Selection owner;
    if (!owner.open() || !owner.takeOwnership()) {
        state.SkipWithError("could not own the clipboard");
        return;
    }
    owner.offer(owner.atom(kRecordsTarget), clipboardRecords());
    for (auto _ : state) {
        if (pasteWithXclip(&owner) != kRecordsBytes) {
            state.SkipWithError("xclip -o did not get the records");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRecordsBytes);
}

void serve_records_peer(benchmark::State& state) {
    if (!peersThere(state)) return;
    const std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                             "/orvo-bench-records-" + std::to_string(::getpid());
    const adt::MemoryBuffer& bytes = clipboardRecords()->bytes;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.Data()), bytes.Size());
    // xclip -i takes the clipboard from us: that is how we learn it serves.
    platform::X11Selection watcher;
    platform::ChildProcess server;
    bool ready = watcher.open() && watcher.takeOwnership() &&
                 startXclip(server, {"-quiet", "-selection", "clipboard", "-t", kRecordsTarget, "-i", file.c_str()});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ready && watcher.owns() && std::chrono::steady_clock::now() < deadline) {
        pollfd p{watcher.connectionFd(), POLLIN, 0};
        ::poll(&p, 1, 50);
        watcher.serve();
    }
    if (!ready || watcher.owns()) {
        state.SkipWithError("xclip -i did not take the clipboard");
    } else {
        for (auto _ : state) {
            if (pasteWithXclip(nullptr) != kRecordsBytes) {
                state.SkipWithError("xclip -o did not get the records");
                break;
            }
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * kRecordsBytes);
    }
    if (server.started() && server.isRunning()) server.terminate();
    ::unlink(file.c_str());
}

}  // namespace

BENCHMARK(serve_records_ours)->Name("serve_50MB_records_to_xclip/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(serve_records_peer)->Name("serve_50MB_records_to_xclip/peer")->Unit(benchmark::kMillisecond)->UseRealTime();

ORVO_BENCH_MAIN();

// Text typed through the X server reaches an edit field in a real window,
// Cyrillic letters included, and copies out to another program.
#include <catch2/catch.hpp>

#include <poll.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/child_process.h"
#include "private_x_server.h"
#include "x11_clipboard_peer.h"

namespace {

// A program run with its output read line by line.
class FieldProbeRun {
public:
    explicit FieldProbeRun(std::vector<std::string> args) : _args(std::move(args)) {
        std::vector<char*> argv;
        for (std::string& a : _args) argv.push_back(a.data());
        argv.push_back(nullptr);
        platform::SpawnOptions options;
        options.program = _args[0].c_str();
        options.argv = argv.data();
        options.capture = true;
        started = _child.start(options) == 0;
    }
    FieldProbeRun(const FieldProbeRun&) = delete;
    FieldProbeRun& operator=(const FieldProbeRun&) = delete;
    ~FieldProbeRun() {
        if (_child.started() && _child.isRunning()) _child.terminate();
    }

    // The next line starting with prefix within the time; empty when none.
    std::string line(const std::string& prefix, int timeoutMs = 20000) {
        const auto deadline = x11Deadline(timeoutMs);
        for (;;) {
            size_t nl;
            while ((nl = _buffer.find('\n')) != std::string::npos) {
                std::string l = _buffer.substr(0, nl);
                _buffer.erase(0, nl + 1);
                seen += l + "\n";
                if (l.compare(0, prefix.size(), prefix) == 0) return l;
            }
            const int left = msUntil(deadline);
            if (left == 0) return {};
            pollfd p{_child.outputPipe(), POLLIN, 0};
            if (::poll(&p, 1, left) <= 0) return {};
            char buf[4096];
            const ssize_t n = ::read(_child.outputPipe(), buf, sizeof buf);
            if (n <= 0) return {};
            _buffer.append(buf, size_t(n));
        }
    }
    // Waits for the end; the exit code, or -1 past the time.
    int finish(int timeoutMs = 20000) {
        const auto deadline = x11Deadline(timeoutMs);
        while (_child.isRunning()) {
            if (msUntil(deadline) == 0) return -1;
            pollfd p{_child.pidfd(), POLLIN, 0};
            ::poll(&p, 1, 50);
            char buf[4096];
            while (::read(_child.outputPipe(), buf, sizeof buf) > 0) {
            }
        }
        return _child.exitCode();
    }

    bool started = false;
    std::string seen;

private:
    std::vector<std::string> _args;
    platform::ChildProcess _child;
    std::string _buffer;
};

int runFieldTool(std::vector<std::string> args) {
    FieldProbeRun tool(std::move(args));
    return tool.started ? tool.finish() : -1;
}

}  // namespace

TEST_CASE("Cyrillic typed through the X server reaches an edit field", "[input-field][x11][process]") {
    if (!x11PeersPresent()) return;
    if (access("/usr/bin/xdotool", X_OK) != 0) {
        ORVO_PEER_MISSING("xdotool");
        return;
    }
    PrivateXServer server;
    if (!server.active()) return;
    FieldProbeRun probe({ORVO_INPUT_FIELD_PROBE, "60"});
    REQUIRE(probe.started);
    REQUIRE(probe.line("READY") == "READY");
    FieldProbeRun search({"/usr/bin/xdotool", "search", "--sync", "--name", "input-field-probe"});
    const std::string id = search.line("");
    search.finish();
    REQUIRE(!id.empty());
    const std::string xdotool = "/usr/bin/xdotool";
    REQUIRE(runFieldTool({xdotool, "windowfocus", "--sync", id}) == 0);
    REQUIRE(runFieldTool({xdotool, "type", "--delay", "40", "Ok "}) == 0);
    // xdotool borrows a key code for a letter outside the keymap and gives
    // it back right after the key; a window that reads the mapping later
    // never sees the letter. A letter that does not arrive is typed again.
    for (const char* letter : {"Ж", "ё", "я"}) {
        const std::string text = std::string("[") + letter + "]";
        const auto end = x11Deadline(30000);
        bool arrived = false;
        while (!arrived && msUntil(end) > 0) {
            REQUIRE(runFieldTool({xdotool, "type", "--delay", "80", letter}) == 0);
            const auto wait = x11Deadline(3000);
            for (std::string l; !arrived && !(l = probe.line("KEY", msUntil(wait))).empty();)
                arrived = l.find(text) != std::string::npos;
        }
        INFO(probe.seen);
        REQUIRE(arrived);
    }
    REQUIRE(runFieldTool({xdotool, "key", "--delay", "40", "ctrl+a", "ctrl+c"}) == 0);
    REQUIRE(!probe.line("KEY 99 ").empty());
    Xclip out({"-o", "-selection", "clipboard"});
    REQUIRE(out.run(nullptr) == 0);
    CHECK(out.output == "Ok Жёя");
    REQUIRE(runFieldTool({xdotool, "key", "Escape"}) == 0);
    const std::string value = probe.line("VALUE");
    INFO(probe.seen);
    CHECK(value == "VALUE Ok Жёя");
    CHECK(probe.line("DONE") == "DONE");
    CHECK(probe.finish() == 0);
}

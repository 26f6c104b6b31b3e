// Copy and paste of text inputs through the proxy clipboard and the X11
// clipboard, with xclip as the other program.
#include <catch2/catch.hpp>

#include <poll.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/core_tasks.h"
#include "core/system_clipboard.h"
#include "gui/fltk/Fl_Input.h"
#include "gui_test_util.h"
#include "input_test_util.h"
#include "toolkit_fixture.h"
#include "tools/proxy_clipboard.h"
#include "platform/child_process.h"
#include "private_x_server.h"
#include "x11_clipboard_peer.h"

using namespace guitest;

namespace {

// The X11 clipboard behind the proxy for the test; emptied afterwards.
struct InputX11Clipboard {
    InputX11Clipboard() {
        core::setSystemClipboard(nullptr);
        opened = core::openX11Clipboard(nullptr);
        selection = core::x11ClipboardSelection();
        if (selection) selection->setTimeoutMs(platform::X11Selection::kDefaultTimeoutMs);
    }
    InputX11Clipboard(const InputX11Clipboard&) = delete;
    InputX11Clipboard& operator=(const InputX11Clipboard&) = delete;
    ~InputX11Clipboard() {
        if (selection) selection->disown();
        core::ProxyClipboard::instance().clear();
        core::runAsyncTasks();
    }
    bool opened = false;
    platform::X11Selection* selection = nullptr;
};

}  // namespace

TEST_CASE("Inputs copy to and paste from other programs", "[input][clipboard][x11]") {
    if (!x11PeersPresent()) return;
    ToolkitState guard;
    InputEventFields fields;
    Recording rec;
    InputX11Clipboard x11;
    REQUIRE(x11.opened);
    ProbeInput in(0, 0, 300, 24);
    Fl::focus(&in);
    SECTION("Ctrl+A, Ctrl+C: xclip reads the text") {
        in.value("Ёлка and tree");
        pressKey(in, 'a', FL_CTRL);
        pressKey(in, 'c', FL_CTRL);
        Xclip out({"-o", "-selection", "clipboard"});
        REQUIRE(out.run(x11.selection) == 0);
        CHECK(out.output == "Ёлка and tree");
    }
    SECTION("text put by xclip pastes in with Ctrl+V") {
        XclipOwner owner(*x11.selection, "UTF8_STRING", "вставка from xclip");
        REQUIRE(owner.ready);
        in.value("> ");
        CHECK(pressKey(in, 'v', FL_CTRL) == 1);
        CHECK(std::string(in.value()) == "> вставка from xclip");
    }
}

namespace {

// A program run with its output read line by line.
class InputProbeRun {
public:
    explicit InputProbeRun(std::vector<std::string> args) : _args(std::move(args)) {
        std::vector<char*> argv;
        for (std::string& a : _args) argv.push_back(a.data());
        argv.push_back(nullptr);
        platform::SpawnOptions options;
        options.program = _args[0].c_str();
        options.argv = argv.data();
        options.capture = true;
        started = _child.start(options) == 0;
    }
    InputProbeRun(const InputProbeRun&) = delete;
    InputProbeRun& operator=(const InputProbeRun&) = delete;
    ~InputProbeRun() {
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
    // Every line read so far.
    std::string seen;

private:
    std::vector<std::string> _args;
    platform::ChildProcess _child;
    std::string _buffer;
};

int runInputTool(std::vector<std::string> args) {
    InputProbeRun tool(std::move(args));
    return tool.started ? tool.finish() : -1;
}

}  // namespace

TEST_CASE("Text typed through the X server lands in an input and copies out", "[input][x11][process]") {
    if (!x11PeersPresent()) return;
    if (access("/usr/bin/xdotool", X_OK) != 0) {
        ORVO_PEER_MISSING("xdotool");
        return;
    }
    PrivateXServer server;
    if (!server.active()) return;
    InputProbeRun probe({ORVO_FL_INPUT_PROBE, "60"});
    REQUIRE(probe.started);
    REQUIRE(probe.line("READY") == "READY");
    InputProbeRun search({"/usr/bin/xdotool", "search", "--sync", "--name", "fl-input-probe"});
    const std::string id = search.line("");
    search.finish();
    REQUIRE(!id.empty());
    const std::string xdotool = "/usr/bin/xdotool";
    REQUIRE(runInputTool({xdotool, "windowfocus", "--sync", id}) == 0);
    REQUIRE(runInputTool({xdotool, "type", "--delay", "40", "Hello "}) == 0);
    // Letters outside the keymap: xdotool borrows a key code for each and
    // gives it back right after the key, and a window that reads the
    // mapping after that never sees the letter. That race is xdotool's, so
    // a letter that does not arrive is typed again, within a deadline.
    for (const char* letter : {"М", "и", "р"}) {
        const std::string text = std::string("[") + letter + "]";
        const auto end = x11Deadline(30000);
        bool arrived = false;
        while (!arrived && msUntil(end) > 0) {
            REQUIRE(runInputTool({xdotool, "type", "--delay", "80", letter}) == 0);
            const auto wait = x11Deadline(3000);
            for (std::string l; !arrived && !(l = probe.line("KEY", msUntil(wait))).empty();)
                arrived = l.find(text) != std::string::npos;
        }
        INFO(probe.seen);
        REQUIRE(arrived);
    }
    REQUIRE(runInputTool({xdotool, "key", "--delay", "40", "ctrl+a", "ctrl+c"}) == 0);
    // The copy is served by the probe once it has handled Ctrl+C.
    REQUIRE(!probe.line("KEY 99 ").empty());
    Xclip out({"-o", "-selection", "clipboard"});
    REQUIRE(out.run(nullptr) == 0);
    CHECK(out.output == "Hello Мир");
    REQUIRE(runInputTool({xdotool, "key", "Escape"}) == 0);
    const std::string value = probe.line("VALUE");
    INFO(probe.seen);
    CHECK(value == "VALUE Hello Мир");
    CHECK(probe.line("DONE") == "DONE");
    CHECK(probe.finish() == 0);
}

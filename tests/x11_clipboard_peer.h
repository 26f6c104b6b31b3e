// xclip on the test's X server as the other program on the clipboard, and
// an owner that never answers. Tests need $DISPLAY (CI runs them under
// Xvfb) and xclip; without them they skip, or fail under CI=true.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/x11_selection.h"
#include "test_peers.h"

inline bool x11PeersPresent() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        ORVO_PEER_MISSING("an X server ($DISPLAY; run under xvfb-run)");
        return false;
    }
    if (access("/usr/bin/xclip", X_OK) != 0) {
        ORVO_PEER_MISSING("xclip");
        return false;
    }
    // Xvfb starts over when its last client leaves, and refuses connections
    // meanwhile: one connection held for the whole test program keeps it
    // from doing so between the test's own connections.
    static platform::X11Selection anchor;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!anchor.isOpen() && !anchor.open() && std::chrono::steady_clock::now() < deadline) {
        // Refused while the server starts over: ask again shortly.
        ::poll(nullptr, 0, 20);
    }
    if (!anchor.isOpen()) {
        ORVO_PEER_MISSING("a connection to the X server");
        return false;
    }
    return true;
}

inline std::chrono::steady_clock::time_point x11Deadline(int ms) {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

inline int msUntil(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// One xclip run; its output is collected while the caller's selection is
// served, so that the two can talk.
class Xclip {
public:
    explicit Xclip(std::vector<std::string> args) : _args(std::move(args)) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>("xclip"));
        for (std::string& a : _args) argv.push_back(a.data());
        argv.push_back(nullptr);
        platform::SpawnOptions options;
        options.program = "/usr/bin/xclip";
        options.argv = argv.data();
        options.capture = true;
        started = _child.start(options) == 0;
    }
    ~Xclip() {
        if (_child.started() && _child.isRunning()) _child.terminate();
    }

    // Serves the selection and reads xclip's output until xclip ends or the
    // deadline passes; the exit code, or -1 when it still runs.
    int run(platform::X11Selection* serving, int timeoutMs = 20000) {
        auto deadline = x11Deadline(timeoutMs);
        for (;;) {
            if (serving) serving->serve();
            drain();
            if (!_child.isRunning()) {
                drain();
                return _child.exitCode();
            }
            int left = msUntil(deadline);
            if (left == 0) return -1;
            pollfd fds[3] = {{_child.outputPipe(), POLLIN, 0}, {_child.pidfd(), POLLIN, 0},
                             {serving ? serving->connectionFd() : -1, POLLIN, 0}};
            ::poll(fds, 3, left < 50 ? left : 50);
        }
    }
    void terminate() { _child.terminate(); }
    bool running() { return _child.isRunning(); }

    bool started = false;
    std::string output;

private:
    void drain() {
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(_child.outputPipe(), buffer, sizeof buffer);
            if (n <= 0) break;
            output.append(buffer, size_t(n));
        }
    }
    std::vector<std::string> _args;
    platform::ChildProcess _child;
};

// Starts `xclip -i` owning the clipboard with the bytes under a target; the
// selection given loses the clipboard to it, which is how the test learns
// that xclip is ready.
class XclipOwner {
public:
    XclipOwner(platform::X11Selection& ours, const std::string& target, const std::string& bytes)
        : _file(std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/orvo-xclip-" +
                std::to_string(::getpid()) + "-" + std::to_string(++serial())) {
        std::ofstream(_file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        ours.takeOwnership();
        _xclip = new Xclip({"-quiet", "-selection", "clipboard", "-t", target, "-i", _file});
        auto deadline = x11Deadline(10000);
        while (ours.owns() && msUntil(deadline) > 0) {
            pollfd p{ours.connectionFd(), POLLIN, 0};
            ::poll(&p, 1, msUntil(deadline));
            ours.serve();
        }
        ready = !ours.owns();
    }
    ~XclipOwner() {
        delete _xclip;
        ::unlink(_file.c_str());
    }
    bool ready = false;

private:
    static int& serial() {
        static int n = 0;
        return n;
    }
    std::string _file;
    Xclip* _xclip = nullptr;
};

// Takes the clipboard on a connection of its own and never reads an event
// again: a hung program.
class SilentOwner {
public:
    SilentOwner() { _ready = _selection.open() && _selection.takeOwnership(); }
    bool ready() const { return _ready; }

private:
    platform::X11Selection _selection;
    bool _ready = false;
};

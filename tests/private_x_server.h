// An X server of the test's own for tests that type through the X server.
// Keys go to whichever window holds the input focus, and every test program
// that maps a window on the shared Xvfb may take it; on a server of its own
// a typing test cannot lose its keys to a window of another program.
// DISPLAY names the private server while the guard lives, so that every
// child the test starts (the probe, xdotool, xclip) uses it.
#pragma once

#include <catch2/catch.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "test_peers.h"

extern char** environ;

class PrivateXServer {
public:
    PrivateXServer() {
        if (access(kServer, X_OK) != 0) {
            ORVO_PEER_MISSING("Xvfb");
            return;
        }
        int ready[2];
        REQUIRE(pipe2(ready, O_CLOEXEC) == 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The server writes its display number on descriptor 3 once it
        // accepts connections.
        posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {kServer, "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr};
        const int rc = posix_spawn(&_pid, kServer, &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        if (rc != 0) {
            close(ready[0]);
            _pid = -1;
            FAIL("Xvfb did not start");
        }
        std::string number = readDisplayNumber(ready[0]);
        close(ready[0]);
        REQUIRE(!number.empty());
        if (const char* old = std::getenv("DISPLAY")) {
            _hadDisplay = true;
            _oldDisplay = old;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        _active = true;
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    ~PrivateXServer() {
        if (_active) {
            if (_hadDisplay)
                setenv("DISPLAY", _oldDisplay.c_str(), 1);
            else
                unsetenv("DISPLAY");
        }
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    // False when Xvfb is missing outside CI (the test then skips).
    bool active() const { return _active; }

private:
    static constexpr const char* kServer = "/usr/bin/Xvfb";

    // The number up to its line feed, within a deadline; empty when the
    // server ends or stays silent.
    static std::string readDisplayNumber(int fd) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::string text;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) return {};
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, int(left)) <= 0) continue;
            char c;
            if (read(fd, &c, 1) != 1) return {};
            if (c == '\n') return text;
            text += c;
        }
    }

    pid_t _pid = -1;
    bool _active = false;
    bool _hadDisplay = false;
    std::string _oldDisplay;
};

// Helpers of the shell's tests: a guard that puts the start-up settings,
// the launch request and the argument list back to their defaults, and an
// argument vector built from texts.
#pragma once

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/startup_settings.h"

// Fresh start-up state for the guard's life, and again after it.
class StartupStateGuard {
public:
    StartupStateGuard() { app::resetStartupState(); }
    ~StartupStateGuard() {
        app::resetStartupState();
        app::setActivationLinkReader(nullptr);
    }
    StartupStateGuard(const StartupStateGuard&) = delete;
    StartupStateGuard& operator=(const StartupStateGuard&) = delete;
};

// argv of the texts, the program path first.
class ArgumentVector {
public:
    explicit ArgumentVector(std::vector<std::string> args) : _texts(std::move(args)) {
        _texts.insert(_texts.begin(), "/opt/orvo/orvo-re");
        for (std::string& t : _texts) _pointers.push_back(t.data());
        _pointers.push_back(nullptr);
    }
    int argc() const { return int(_texts.size()); }
    char** argv() { return _pointers.data(); }

private:
    std::vector<std::string> _texts;
    std::vector<char*> _pointers;
};

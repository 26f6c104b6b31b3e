// Test helpers for code that touches the user's folders and starts
// programs: a private folder removed at the end, environment variables
// restored by a guard, small file helpers, and stand-in programs that
// record the arguments they were given.
#pragma once

#include <ftw.h>
#include <poll.h>
#include <sys/inotify.h>
#include <time.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sandbox {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it.
class TempDir {
public:
    TempDir() {
        const char* tmp = ::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvo_sandbox_XXXXXX";
        if (::mkdtemp(pattern.data())) _path = pattern;
    }
    ~TempDir() {
        if (_path.empty()) return;
        // Files made read-only by the code under test are removed too.
        ::nftw(_path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

private:
    static int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }
    std::string _path;
};

// Sets (or, with null, unsets) a variable for the guard's life.
class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : _name(name) {
        const char* old = ::getenv(name);
        _had = old != nullptr;
        if (old) _old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    EnvGuard(const char* name, const std::string& value) : EnvGuard(name, value.c_str()) {}
    ~EnvGuard() {
        if (_had)
            ::setenv(_name.c_str(), _old.c_str(), 1);
        else
            ::unsetenv(_name.c_str());
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::string _name;
    std::string _old;
    bool _had = false;
};

inline void writeText(const std::string& path, const std::string& text, mode_t mode = 0644) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    ::chmod(path.c_str(), mode);
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

inline mode_t modeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A program at `program` that writes each of its arguments followed by a
// zero byte into `record` (replacing the file once all are written).
inline void writeArgvRecorder(const std::string& program, const std::string& record) {
    writeText(program,
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + record + ".tmp'\nmv '" + record +
                  ".tmp' '" + record + "'\n",
              0755);
}

// The arguments a recorder wrote.
inline std::vector<std::string> readRecord(const std::string& record) {
    std::vector<std::string> args;
    std::string text = readText(record);
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != 0) continue;
        args.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return args;
}

// Waits until the file appears (created or moved into place); false at
// the deadline. Waits on the folder's events, not by sleeping.
inline bool waitForFile(const std::string& path, int timeoutMs = 10000) {
    const std::string folder = path.substr(0, path.rfind('/'));
    int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0) return false;
    ::inotify_add_watch(fd, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
    timespec start;
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    bool found = false;
    for (;;) {
        if (exists(path)) {
            found = true;
            break;
        }
        timespec now;
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        long elapsed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (elapsed >= timeoutMs) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(timeoutMs - elapsed)) > 0) {
            char events[4096];
            while (::read(fd, events, sizeof events) > 0) {
            }
        }
    }
    ::close(fd);
    return found;
}

// Whether peers must be there: with CI=true a missing one fails the test.
inline bool peersRequired() {
    const char* ci = ::getenv("CI");
    return ci && std::string(ci) == "true";
}

// Whether a program can be found in PATH.
inline bool havePeer(const char* program) {
    std::string command = std::string("command -v '") + program + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace sandbox

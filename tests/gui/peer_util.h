// Helpers of the tests that check our pictures against peer programs:
// whether a peer must be there (CI) and running a command for its output.
#pragma once

#include <stdio.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace guitest {

inline bool runningInCi() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

// The command's standard output (and its exit status in status).
inline std::string runCommand(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status) *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    const int rc = pclose(pipe);
    if (status) *status = rc;
    return out;
}

// Debian's interpreter, which has Pillow (python3-pil); a python3 earlier
// on PATH may not.
inline std::string systemPython() {
    return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

}  // namespace guitest

// The count of live launcher tasks. Every launcher task is also a
// StartupTasks for exactly its life; the application shell does not close
// the program after its last form closed while the count is above zero, so
// a launch under way keeps it running. UI thread only.
#pragma once

#include <cstdint>

namespace tools {

extern int32_t startupTaskCount;

class StartupTasks {
public:
    StartupTasks() { ++startupTaskCount; }
    StartupTasks(const StartupTasks&) = delete;
    StartupTasks& operator=(const StartupTasks&) = delete;
    virtual ~StartupTasks() { --startupTaskCount; }
};

}  // namespace tools

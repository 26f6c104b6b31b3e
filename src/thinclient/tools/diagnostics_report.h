// The diagnostics report: a plain-text account of the running client, its
// machine, displays and memory, ending with the tail of today's log; and
// its storing in a file the user chooses. Values that belong to the
// program's shell (the frame rates, the viewport, the server connection)
// come through sources the shell installs; without them those lines stay
// empty.
//
// UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "adt/adt_datetime.h"
#include "adt/adt_strings.h"
#include "core/client_version.h"

struct SDL_Window;

namespace tools {

// The shell's frame and viewport values.
struct DiagnosticsFrame {
    uint32_t framePaintRate = 0;
    uint32_t frameRate = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;
    int pixelWidth = 0;
    // The main window, whose display is marked "current"; may be null.
    SDL_Window* mainWindow = nullptr;
};

// What the server connection knows; all empty without one.
struct DiagnosticsConnection {
    adt::LongString computerName;
    adt::LongString computerUserName;
    adt::LongString computerIP;
    adt::LongString serverName;
    adt::LongString agentName;
    bool agentVersionKnown = false;
    core::ClientVersion agentVersion;
    adt::LongString agentPid;
    uint64_t trafficOut = 0;
    uint64_t trafficIn = 0;
};

struct DiagnosticsSources {
    void (*frame)(DiagnosticsFrame& out) = nullptr;
    void (*connection)(DiagnosticsConnection& out) = nullptr;
};
// The shell installs its sources at start-up (a copy is kept).
void setDiagnosticsSources(const DiagnosticsSources& sources);
const DiagnosticsSources& diagnosticsSources();

// One display as the display section writes it.
struct DisplayDescription {
    adt::LongString name;  // empty: "Unknown"
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    bool dpiKnown = false;
    float diagonalDpi = 0;
    float horizontalDpi = 0;
    float verticalDpi = 0;
};

// The display section from a count (negative: the query's error), the index
// of the main window's display and count descriptions. LF alone between
// its lines.
void appendDisplaySection(adt::StringBuffer& out, int count, int current, const DisplayDescription* displays);

// The memory section's system figures from the texts of /proc/self/status
// and /proc/meminfo (null: not readable, errno telling why) and the
// process's page-fault count. Each item begins with CR LF.
void appendSystemMemory(adt::StringBuffer& out, const char* processStatus, uint64_t pageFaults,
                        const char* memoryInfo);

// Appends the whole report.
void diagnosticsReport(adt::StringBuffer& out);

// "2024-05-06-093015_orvo-re_diagnostics.txt" for that local time.
adt::LongString diagnosticsFileName(adt::DateTime localTime);

// Asks for a file (proposing diagnosticsFileName of the local clock) and
// writes the text there; then the file's folder opens in the desktop's file
// browser. True when the file was written; a cancelled dialog writes and
// opens nothing.
bool saveDiagnosticsReport(const char* text, size_t length);

}  // namespace tools

#include "tools/diagnostics_report.h"

#include <SDL.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#include "adt/adt_array.h"
#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"
#include "adt/adt_memory.h"
#include "core/core_consts.h"
#include "core/core_files.h"
#include "core/local_clock.h"
#include "net/client_platform.h"
#include "tools/build_info.h"

namespace tools {

namespace {

constexpr const char* kProgramName = "orvo-re";
constexpr const char* kCrLf = "\r\n";
// The biggest status or meminfo text read; both are a few kilobytes.
constexpr size_t kProcTextLimit = 64 * 1024;

DiagnosticsSources& sources() {
    static DiagnosticsSources installed;
    return installed;
}

void appendVersion(adt::StringBuffer& out, const core::ClientVersion& version) {
    adt::LongString text;
    adt::AppendVersionText(text, version);
    out.Append(text);
}

// The value of a "Name:   1234 kB" line, in bytes; 0 when the line is
// missing or unreadable.
uint64_t procBytes(const char* text, const char* name) {
    const size_t nameLength = std::strlen(name);
    for (const char* line = text; line && *line;) {
        if (std::strncmp(line, name, nameLength) == 0 && line[nameLength] == ':') {
            const char* p = line + nameLength + 1;
            while (*p == ' ' || *p == '\t') ++p;
            char* end = nullptr;
            errno = 0;
            const unsigned long long value = std::strtoull(p, &end, 10);
            if (end == p || errno != 0) return 0;
            while (*end == ' ' || *end == '\t') ++end;
            const bool kilobytes = std::strncmp(end, "kB", 2) == 0;
            return kilobytes ? uint64_t(value) * 1024u : uint64_t(value);
        }
        line = std::strchr(line, '\n');
        if (line) ++line;
    }
    return 0;
}

// The whole of a small /proc file; false with errno kept when it cannot be
// read.
bool readProcText(const char* path, adt::StringBuffer& out) {
    FILE* file = std::fopen(path, "re");
    if (!file) return false;
    char chunk[4096];
    size_t total = 0;
    while (total < kProcTextLimit) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got == 0) break;
        out.Append(chunk, int(got));
        total += got;
    }
    const bool failed = std::ferror(file) != 0;
    const int saved = errno;
    std::fclose(file);
    errno = saved;
    return !failed;
}

void logQueryError(const char* head, int error) {
    adt::StringBuffer line;
    line.Append(head).Append(error);
    adt::WriteLog(adt::LogErrorLevel, line.c_str());
}

void appendBytesLine(adt::StringBuffer& out, const char* label, uint64_t bytes) {
    out.Append(kCrLf).Append(label).Append(static_cast<unsigned long long>(bytes)).Append(" bytes");
}

void appendSdlDisplays(adt::StringBuffer& out, SDL_Window* mainWindow) {
    const int count = SDL_GetNumVideoDisplays();
    if (count <= 0) {
        appendDisplaySection(out, count, -1, nullptr);
        return;
    }
    const int current = mainWindow ? SDL_GetWindowDisplayIndex(mainWindow) : -1;
    adt::Array<DisplayDescription> displays;
    for (int i = 0; i < count; ++i) {
        DisplayDescription d;
        if (const char* name = SDL_GetDisplayName(i)) d.name = name;
        SDL_DisplayMode mode{};
        if (SDL_GetCurrentDisplayMode(i, &mode) == 0) {
            d.width = mode.w;
            d.height = mode.h;
            d.refreshRate = mode.refresh_rate;
        }
        d.dpiKnown = SDL_GetDisplayDPI(i, &d.diagonalDpi, &d.horizontalDpi, &d.verticalDpi) == 0;
        displays.add(d);
    }
    appendDisplaySection(out, count, current, displays.data());
}

void appendLocale(adt::StringBuffer& out, const char* label, int category) {
    out.Append(kCrLf).Append(label);
    if (const char* name = std::setlocale(category, nullptr)) out.Append(name);
}

void appendMemorySection(adt::StringBuffer& out) {
    const int32_t blocks = ::MemoryManager::blockCount();
    if (blocks != 0) out.Append(kCrLf).Append("InternalAllocationsTotalCount: ").Append(int(blocks));
    appendBytesLine(out, "InternalMemoryUsed: ", ::MemoryManager::bytesUsed());

    rusage usage{};
    uint64_t faults = 0;
    if (::getrusage(RUSAGE_SELF, &usage) == 0) faults = uint64_t(usage.ru_minflt) + uint64_t(usage.ru_majflt);
    adt::StringBuffer status, memoryInfo;
    const bool statusRead = readProcText("/proc/self/status", status);
    const int statusError = errno;
    const bool memoryInfoRead = readProcText("/proc/meminfo", memoryInfo);
    const int memoryInfoError = errno;
    errno = statusError;
    if (!statusRead) {
        appendSystemMemory(out, nullptr, faults, nullptr);
        return;
    }
    errno = memoryInfoError;
    appendSystemMemory(out, status.c_str(), faults, memoryInfoRead ? memoryInfo.c_str() : nullptr);
}

// The text the writer of the save puts into the file.
struct PendingReport {
    const char* text = nullptr;
    size_t length = 0;
};
PendingReport& pendingReport() {
    static PendingReport pending;
    return pending;
}

void writePendingReport(adt::MemoryBuffer& bytes, const adt::LongString&) {
    const PendingReport& pending = pendingReport();
    if (pending.length) bytes.Append(pending.text, static_cast<uint32_t>(pending.length));
}

void logOpenFailure(const adt::LongString& path, const char* tail, const char* reason) {
    adt::StringBuffer line;
    line.Append("Не удалось открыть файл \"").Append(path).Append("\" для записи").Append(tail);
    adt::WriteLog(adt::LogErrorLevel, line.c_str());
    if (reason) adt::WriteLog(adt::LogErrorLevel, reason);
}

constexpr const char* kChooseAnotherPath = ". Попробуйте выбрать другой путь для сохранения.";

}  // namespace

void setDiagnosticsSources(const DiagnosticsSources& installed) {
    sources() = installed;
}

const DiagnosticsSources& diagnosticsSources() { return sources(); }

void appendDisplaySection(adt::StringBuffer& out, int count, int current, const DisplayDescription* displays) {
    if (count < 0) {
        out.Append("\nSDL_GetNumVideoDisplays error: ").Append(count);
        return;
    }
    if (count == 0) {
        out.Append("\nNo display");
        return;
    }
    out.Append("\nDisplays: ").Append(count);
    for (int i = 0; i < count; ++i) {
        const DisplayDescription& d = displays[i];
        out.Append("\n-- Display ").Append(i).Append(" --").Append(i == current ? " current\n" : "\n");
        out.Append("Display name: ").Append(d.name.IsEmpty() ? adt::LongString("Unknown") : d.name).Append("\n");
        out.Append("DisplayMode: ").Append(d.width).Append("x").Append(d.height);
        out.Append("(").Append(d.refreshRate).Append(" Hz)");
        if (d.dpiKnown) {
            out.Append("\nDisplayDPI: diagonal ").Append(double(d.diagonalDpi));
            out.Append(", horizontal ").Append(double(d.horizontalDpi));
            out.Append(", vertical ").Append(double(d.verticalDpi));
        }
    }
}

void appendSystemMemory(adt::StringBuffer& out, const char* processStatus, uint64_t pageFaults,
                        const char* memoryInfo) {
    if (!processStatus) {
        logQueryError("diagnostics process memory error: ", errno);
        return;
    }
    out.Append(kCrLf).Append("PageFaultCount: ").Append(static_cast<unsigned long long>(pageFaults));
    // The resident set stands for the working set, swap for the page file;
    // the kernel keeps no pool counters.
    appendBytesLine(out, "WorkingSetSize: ", procBytes(processStatus, "VmRSS"));
    appendBytesLine(out, "PeakWorkingSetSize: ", procBytes(processStatus, "VmHWM"));
    appendBytesLine(out, "PagefileUsage: ", procBytes(processStatus, "VmSwap"));

    if (!memoryInfo) {
        logQueryError("diagnostics global memory error: ", errno);
        return;
    }
    const uint64_t total = procBytes(memoryInfo, "MemTotal");
    const uint64_t available = procBytes(memoryInfo, "MemAvailable");
    const uint64_t commitLimit = procBytes(memoryInfo, "CommitLimit");
    const uint64_t committed = procBytes(memoryInfo, "Committed_AS");
    const uint64_t used = total > available ? total - available : 0;
    const unsigned load = total ? unsigned(used * 100 / total) : 0;
    out.Append(kCrLf).Append("SystemMemoryLoad: ").Append(load).Append("%");
    appendBytesLine(out, "SystemMemoryPhysicalAvailable: ", available);
    appendBytesLine(out, "SystemMemoryPhysicalTotal: ", total);
    // The commit limit is what the page-file figures count elsewhere.
    appendBytesLine(out, "SystemMemoryPageFileAvailable: ", commitLimit > committed ? commitLimit - committed : 0);
    appendBytesLine(out, "SystemMemoryPageFile: ", commitLimit);
}

void diagnosticsReport(adt::StringBuffer& out) {
    out.Append("Self: ").Append(kProgramName).Append(" v ");
    appendVersion(out, core::programClientVersion());
    out.Append("[").Append(int(::getpid())).Append("]").Append(" ").Append(buildCommitId());

    out.Append(kCrLf).Append("WorkingDir: ");
    char folder[4096];
    if (::getcwd(folder, sizeof folder)) out.Append(folder);
    out.Append(kCrLf).Append("Home: ");
    if (const char* home = std::getenv("HOME")) out.Append(home);
    out.Append(kCrLf).Append("Platform: ").Append(net::kClientPlatform);
    utsname system{};
    if (::uname(&system) == 0) out.Append(" ").Append(system.release);
    out.Append(kCrLf).Append("Architecture: ").Append(net::kClientArchitecture);

    DiagnosticsFrame frame;
    if (sources().frame) sources().frame(frame);
    out.Append(kCrLf).Append("FramePaintRate: ").Append(frame.framePaintRate);
    out.Append(kCrLf).Append("FrameRate: ").Append(frame.frameRate);
    out.Append(kCrLf).Append("ViewPort: ").Append(frame.viewportWidth).Append("x").Append(frame.viewportHeight);
    out.Append(kCrLf).Append("PixelWidth: ").Append(frame.pixelWidth);
    appendSdlDisplays(out, frame.mainWindow);

    appendLocale(out, "LC_NUMERIC: ", LC_NUMERIC);
    appendLocale(out, "LC_TIME: ", LC_TIME);
    appendLocale(out, "LC_ALL: ", LC_ALL);

    DiagnosticsConnection connection;
    if (sources().connection) sources().connection(connection);
    out.Append(kCrLf).Append("ComputerName: ").Append(connection.computerName);
    out.Append(kCrLf).Append("ComputerUserName: ").Append(connection.computerUserName);
    out.Append(kCrLf).Append("ComputerIP: ").Append(connection.computerIP);
    out.Append(kCrLf).Append("ServerName: ").Append(connection.serverName);
    out.Append(kCrLf).Append("AgentName: ").Append(connection.agentName);
    out.Append(kCrLf).Append("AgentVersion: ");
    if (connection.agentVersionKnown) appendVersion(out, connection.agentVersion);
    out.Append(kCrLf).Append("AgentPID: ").Append(connection.agentPid);
    appendBytesLine(out, "TrafficOut: ", connection.trafficOut);
    appendBytesLine(out, "TrafficIn: ", connection.trafficIn);
    // No printer list exists in this program: the printer section is empty.

    appendMemorySection(out);

    out.Append(kCrLf).Append("DemangledType: ").Append(core::typeName(typeid(adt::StringBuffer)));

    adt::StringBuffer tail;
    if (adt::ReadLogTail(tail) > 0) out.Append(kCrLf).Append(kCrLf).Append(tail);
    out.Append(kCrLf);
}

adt::LongString diagnosticsFileName(adt::DateTime localTime) {
    adt::DateTimeParts parts;
    localTime.Decode(parts);
    char name[96];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d-%02d%02d%02d_%s_diagnostics.txt", int(parts.year),
                  int(parts.month), int(parts.day), int(parts.hour), int(parts.minute), int(parts.second),
                  kProgramName);
    return adt::LongString(name);
}

bool saveDiagnosticsReport(const char* text, size_t length) {
    const adt::LongString name = diagnosticsFileName(core::localNow());
    PendingReport& pending = pendingReport();
    pending.text = text;
    pending.length = text ? length : 0;
    adt::LongString path;
    core::SaveFileOutcome outcome = core::SaveFileOutcome::Cancelled;
    try {
        outcome = core::saveFile(name.c_str(), "Текстовый документ|*.txt", ".txt", &writePendingReport, &path);
    } catch (const adt::IOException& e) {
        pending = PendingReport();
        logOpenFailure(path, "", e.what());
        return false;
    } catch (const std::exception& e) {
        pending = PendingReport();
        // Without a chosen path the dialog itself failed; the save logged it.
        if (!path.IsEmpty()) logOpenFailure(path, kChooseAnotherPath, e.what());
        return false;
    }
    pending = PendingReport();
    if (outcome == core::SaveFileOutcome::NotCreated) logOpenFailure(path, kChooseAnotherPath, nullptr);
    if (outcome != core::SaveFileOutcome::Saved) return false;

    const int slash = [&] {
        for (int i = path.Length() - 1; i >= 0; --i)
            if (path[i] == '/') return i;
        return -1;
    }();
    if (slash > 0) adt::ShellOpen(adt::LongString(path.c_str(), slash).c_str());
    else if (slash == 0) adt::ShellOpen("/");
    return true;
}

}  // namespace tools

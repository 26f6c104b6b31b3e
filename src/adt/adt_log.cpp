#include "adt/adt_log.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "adt/adt_strings.h"

namespace adt {

namespace {
std::atomic<LogObserver> g_observer{nullptr};

const char* levelText(int level) {
    switch (level) {
        case 0: return "DBG";
        case 1: return "INFO ";
        case 2: return "WARN";
        case 3: return "ERR";
        case 4: return "DDL";
        case 5: return "DANGER";
        case 6: return "SEC";
        default: return "";
    }
}
}  // namespace

void SetLogObserver(LogObserver observer) { g_observer.store(observer); }

void WriteSystemLog(int level, const char* text) {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local;
    localtime_r(&ts.tv_sec, &local);
    StringBuffer line;
    line.AppendFormat("%04d/%02d/%02d %02d:%02d:%02d:%03d [%d,%ld] %s ", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ts.tv_nsec / 1000000),
                      static_cast<int>(getpid()), static_cast<long>(syscall(SYS_gettid)), levelText(level));
    if (text) line.Append(text);
    line.Append("\r\n");
    if (auto observer = g_observer.load()) observer(level, line.c_str(), line.Length());
    std::fwrite(line.c_str(), 1, static_cast<size_t>(line.Length()), stderr);
}

void WriteLog(int level, const char* text) { WriteSystemLog(level, text); }
void WriteLog(int level, const LongString& text) { WriteSystemLog(level, text.c_str()); }
void LogError(const char* text) { WriteSystemLog(LogErrorLevel, text); }

}  // namespace adt

#include "adt/adt_log.h"

#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "adt/adt_datetime.h"
#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_memory.h"
#include "adt/adt_thread.h"

namespace adt {

namespace {

// Past this many queued bytes the queue is dropped.
constexpr int kPendingLimit = 0x10000;
constexpr int kTailBytes = 0x10000;
constexpr uint64_t kHugeLogFile = 0x40000000;
// Log files: read-write, others may read, created when missing.
constexpr unsigned kLogFileMode = 0x213;
const char kCutMarker[] = "Log above is cutted\n";

// Created on first use and never destroyed, so threads still logging
// while the process exits find it intact.
struct LogState {
    Mutex sysLog{"SysLog"};
    Mutex stdWriter{"StdWriter"};
    Mutex errLog{"ErrLog"};
    // Guards the settings below; held only to copy or assign them.
    std::mutex settingsLock;
    LongString basePath;
    LogFileCap mainCap;
    LongString context;
    // Under sysLog.
    StringBuffer pending;
    bool writerActive = false;
    std::atomic<bool> firstWriteDone{false};
};

LogState& state() {
    static LogState* s = new LogState;
    return *s;
}

// Makes sure the state exists before main, while there is one thread.
[[maybe_unused]] const LogState& g_early = state();

std::atomic<LogObserver> g_observer{nullptr};

const char* levelText(int level) {
    switch (level) {
        case LogDebug:
            return "DBG";
        case LogInfo:
            return "INFO ";
        case LogWarning:
            return "WARN";
        case LogErrorLevel:
            return "ERR";
        case LogDdl:
            return "DDL";
        case LogDanger:
            return "DANGER";
        case LogSecurity:
            return "SEC";
        default:
            return "";
    }
}

const char* sideFileSuffix(int level) {
    switch (level) {
        case LogErrorLevel:
            return ".err";
        case LogDdl:
            return ".ddl.log";
        case LogDanger:
            return ".danger.log";
        default:
            return nullptr;
    }
}

LongString logFilePath(const char* suffix) {
    StringBuffer path;
    path.Append(LogBasePath()).Append(suffix);
    return LongString(path);
}

void appendProcessAndThread(StringBuffer& buffer) {
    buffer.Append('[').Append(static_cast<int>(::getpid())).Append(',');
    buffer.Append(static_cast<unsigned>(CurrentThreadId())).Append(']');
}

// Reads until size bytes are in or the file ends.
uint32_t readFully(File& file, char* buffer, uint32_t size) {
    uint32_t got = 0;
    while (got < size) {
        uint32_t n = file.Read(buffer + got, size - got);
        if (n == 0) break;
        got += n;
    }
    return got;
}

class HeapBlock {
public:
    explicit HeapBlock(size_t size) : _p(static_cast<char*>(Allocate(size ? size : 1))) {}
    ~HeapBlock() { Free(_p); }
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;
    char* get() const { return _p; }

private:
    char* _p;
};

}  // namespace

// ------------------------------------------------------------ formatting

void AppendLogTime(StringBuffer& buffer) {
    DateTimeParts t;
    GetLocalTimeParts(t);
    buffer.AppendFormat("%04d/%02d/%02d %02d:%02d:%02d:%03d ", t.year, t.month, t.day, t.hour, t.minute,
                        t.second, t.millisecond);
}

void FormatLogLine(StringBuffer& buffer, int level, const char* text) {
    AppendLogTime(buffer);
    appendProcessAndThread(buffer);
    buffer.Append(' ').Append(levelText(level));
    if (level == LogErrorLevel) {
        LongString context = LogContextText();
        if (!context.IsEmpty()) buffer.Append(' ').Append(context);
    }
    buffer.Append(' ');
    if (text) buffer.Append(text);
    buffer.Append("\r\n");
}

// -------------------------------------------------------------- settings

LongString DefaultLogFolder() {
    StringBuffer folder;
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') {
        folder.Append(state);
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
        }
        folder.Append(home).Append("/.local/state");
    }
    folder.Append("/orvo-re/logs");
    return LongString(folder);
}

LongString LogBasePath() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.settingsLock);
    if (s.basePath.IsEmpty()) {
        char exe[4096];
        GetExecutablePath(exe, sizeof exe);
        String<260> name(FilePath::FileNamePart(exe));
        if (char* dot = std::strrchr(name.data(), '.')) *dot = 0;
        LongString folder = DefaultLogFolder();
        CreateDirectories(folder.c_str());
        StringBuffer base;
        base.Append(folder).Append('/').Append(name.c_str());
        s.basePath = base;
    }
    return s.basePath;
}

void SetLogBasePath(const char* basePath) {
    LogState& s = state();
    LongString path(basePath);
    std::lock_guard<std::mutex> lock(s.settingsLock);
    s.basePath = path;
}

void SetMainLogCap(const LogFileCap& cap) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.settingsLock);
    s.mainCap = cap;
}

LogFileCap MainLogCap() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.settingsLock);
    return s.mainCap;
}

void setLogContextText(const LongString& text) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.settingsLock);
    s.context = text;
}

LongString LogContextText() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.settingsLock);
    return s.context;
}

void appendLogDate(char* path, int size, double dateTime) {
    DateTimeParts parts;
    DateTime(dateTime).Decode(parts);
    char text[48];
    std::snprintf(text, sizeof text, "-%04d-%02d-%02d", parts.year, parts.month, parts.day);
    AddToString(path, text, size);
}

void SetLogObserver(LogObserver observer) {
    g_observer.store(observer);
}

Mutex& MainLogFileMutex() {
    return state().stdWriter;
}

void ResetLogStateForTesting() {
    LogState& s = state();
    MutexLock lock(s.sysLog, "ResetLogStateForTesting");
    s.pending.Clear();
    s.writerActive = false;
    s.firstWriteDone.store(false);
}

// ----------------------------------------------------------------- files

void AppendToLogFile(const char* path, StringView text, const LogFileCap& cap) {
    File file;
    if (!file.TryOpen(path, kLogFileMode)) return;
    // Another instance of the program may write the same file.
    while (::flock(file.Handle(), LOCK_EX) != 0 && errno == EINTR) {
    }
    uint64_t size = file.GetSize();
    if (cap.limit != 0 && size >= cap.limit) {
        uint64_t end = 0;
        if (cap.keep != 0 && size > cap.keep) {
            HeapBlock tail(cap.keep);
            file.Seek(size - cap.keep);
            uint32_t got = readFully(file, tail.get(), cap.keep);
            file.Seek(0);
            file.Write(kCutMarker, sizeof kCutMarker - 1);
            file.Write(tail.get(), got);
            end = sizeof kCutMarker - 1 + got;
        }
        file.SetSize(end);
    }
    file.SeekToEnd();
    if (!state().firstWriteDone.exchange(true)) {
        if (file.GetSize() > kHugeLogFile) file.SetSize(0);
        char exe[4096];
        GetExecutablePath(exe, sizeof exe);
        StringBuffer start;
        AppendLogTime(start);
        appendProcessAndThread(start);
        start.Append(" Program start: ").Append(exe).Append(" logtail: ").Append('0').Append("\r\n");
        file.Write(start.c_str(), static_cast<uint32_t>(start.Length()));
    }
    if (text.Length() > 0) file.Write(text.data(), static_cast<uint32_t>(text.Length()));
}

void WriteToCappedLogFile(StringView line, const char* suffix) {
    LogState& s = state();
    MutexLock lock(s.errLog, suffix);
    AppendToLogFile(logFilePath(suffix).c_str(), line, kSideLogFileCap);
}

void WriteToMainLogFile(StringView text) {
    LogState& s = state();
    MutexLock lock(s.stdWriter, "InternalWriteToStdFile");
    AppendToLogFile(logFilePath(".log").c_str(), text, MainLogCap());
}

// ---------------------------------------------------------------- writer

void WriteSystemLog(int level, const char* text) {
    StringBuffer line;
    FormatLogLine(line, level, text);
    if (LogObserver observer = g_observer.load()) observer(level, line.c_str(), line.Length());
    if (const char* suffix = sideFileSuffix(level)) WriteToCappedLogFile(line, suffix);

    LogState& s = state();
    StringBuffer taken;
    {
        MutexLock lock(s.sysLog, "SystemWriteLog1");
        if (s.writerActive) {
            // Whoever writes now will take this line along.
            if (s.pending.Length() > kPendingLimit) s.pending.Clear();
            s.pending.Append(line);
            return;
        }
        taken = static_cast<StringBuffer&&>(s.pending);
        s.writerActive = true;
    }
    try {
        if (!taken.IsEmpty()) WriteToMainLogFile(taken);
        WriteToMainLogFile(line);
        MutexLock lock(s.sysLog, "SystemWriteLog2");
        if (!s.pending.IsEmpty()) {
            taken = static_cast<StringBuffer&&>(s.pending);
            lock.Unlock();
            WriteToMainLogFile(taken);
            MutexLock again(s.sysLog, "SystemWriteLog3");
            s.writerActive = false;
            return;
        }
        s.writerActive = false;
    } catch (...) {
        // A failed write must not leave every later line queued forever.
        MutexLock lock(s.sysLog, "SystemWriteLog3");
        s.writerActive = false;
        throw;
    }
}

void WriteLog(int level, const char* text) {
    WriteSystemLog(level, text);
}
void WriteLog(int level, const LongString& text) {
    WriteSystemLog(level, text.c_str());
}
void LogError(const char* text) {
    WriteSystemLog(LogErrorLevel, text);
}

StringBuffer& AppendLogSafe(StringBuffer& buffer, StringView text) {
    const char* p = text.data();
    const char* end = p + (text.Length() > 0 ? text.Length() : 0);
    while (p < end) {
        const char* run = p;
        while (p < end && static_cast<unsigned char>(*p) >= 0x20 && *p != 0x7F) ++p;
        buffer.Append(run, static_cast<int>(p - run));
        if (p == end) break;
        unsigned char c = static_cast<unsigned char>(*p++);
        if (c == '\r') {
            buffer.Append("\\r");
        } else if (c == '\n') {
            buffer.Append("\\n");
        } else if (c == '\t') {
            buffer.Append("\\t");
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            buffer.Append(escaped, 4);
        }
    }
    return buffer;
}

// ------------------------------------------------------------------ tail

int ReadLogTail(StringBuffer& out) {
    LogState& s = state();
    HeapBlock buffer(kTailBytes);
    MutexLock lock(s.sysLog, "ReadSysLogLock");
    LongString path = logFilePath(".log");
    File file;
    try {
        file.Open(path.c_str(), 0x11);
    } catch (const LastError& e) {
        lock.Unlock();
        StringBuffer head;
        head.Append("Не удалось открыть файл \"").Append(path).Append("\" для чтения.");
        WriteLog(LogErrorLevel, head.c_str());
        WriteLog(LogErrorLevel, e.what());
        return 0;
    } catch (const IOException& e) {
        lock.Unlock();
        StringBuffer head;
        head.Append("Не удалось открыть файл \"").Append(path).Append("\" для чтения");
        WriteLog(LogWarning, head.c_str());
        WriteLog(LogWarning, e.what());
        return 0;
    }
    uint64_t size = file.GetSize();
    if (size > kTailBytes) file.Seek(size - kTailBytes);
    uint32_t got = readFully(file, buffer.get(), kTailBytes);
    lock.Unlock();
    const char* lf = static_cast<const char*>(std::memchr(buffer.get(), '\n', got));
    if (!lf) return 0;
    int length = static_cast<int>(buffer.get() + got - (lf + 1));
    out.Append(lf + 1, length);
    return length;
}

}  // namespace adt

// The program log: one entry point taking a level and a text, callable
// from any thread. Every line goes to <base>.log; error, DDL and danger
// lines are also copied to <base>.err, <base>.ddl.log and <base>.danger.log,
// capped in size. The base path is the log folder plus the program's name.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace adt {

class Mutex;

enum LogLevel : int {
    LogDebug = 0,
    LogInfo = 1,
    LogWarning = 2,
    LogErrorLevel = 3,
    LogDdl = 4,
    LogDanger = 5,
    LogSecurity = 6,
};

// Formats the line and writes it; a failing file write throws the file
// layer's exception to the caller.
void WriteLog(int level, const char* text);
void WriteLog(int level, const LongString& text);
// Level 3 shorthand.
void LogError(const char* text);
// Appends text from outside (what a server sends) so that it stays inside
// one log line: CR, LF, TAB and the other bytes below 0x20 and 0x7F become
// \r, \n, \t or \xNN, and nobody can forge lines of their own.
StringBuffer& AppendLogSafe(StringBuffer& buffer, StringView text);
void WriteSystemLog(int level, const char* text);

// "yyyy/mm/dd hh:mm:ss:mmm [pid,tid] LEVEL text\r\n"
void FormatLogLine(StringBuffer& buffer, int level, const char* text);
// The local time as "yyyy/mm/dd hh:mm:ss:mmm ".
void AppendLogTime(StringBuffer& buffer);

// A file that reaches limit bytes is cut to its last keep bytes behind the
// line "Log above is cutted"; limit 0 means no cap.
struct LogFileCap {
    uint64_t limit = 0;
    uint32_t keep = 0;
};
constexpr LogFileCap kSideLogFileCap{0xA00000, 0x100000};

// Appends a line to the side file <base><suffix> under the side-file lock.
void WriteToCappedLogFile(StringView line, const char* suffix);
// Appends text to <base>.log under the main-file lock.
void WriteToMainLogFile(StringView text);
// Opens, caps, writes the start line on the first write of the process,
// appends and closes. A file that cannot be opened loses the text quietly.
void AppendToLogFile(const char* path, StringView text, const LogFileCap& cap);

// The log folder plus the program's name without extension; derived on
// first use when nobody set it (DefaultLogFolder, created when missing).
LongString LogBasePath();
inline LongString getLogBasePath() {
    return LogBasePath();
}
void SetLogBasePath(const char* basePath);
// $XDG_STATE_HOME/orvo-re/logs, by default ~/.local/state/orvo-re/logs.
LongString DefaultLogFolder();
void SetMainLogCap(const LogFileCap& cap);
LogFileCap MainLogCap();
// Appends "-yyyy-mm-dd" of a date-time to a path of at most size bytes.
void appendLogDate(char* path, int size, double dateTime);

// The text error lines carry after "ERR" (the server connection sets the
// client platform and version); empty until set.
void setLogContextText(const LongString& text);
LongString LogContextText();

// Appends the last whole lines of <base>.log, at most 64 KiB, to out;
// returns the bytes appended. An open failure is logged and gives 0.
int ReadLogTail(StringBuffer& out);

// Test seam: every formatted line is also handed to the observer (the
// line as written to the main file, CR LF included). Null removes it.
using LogObserver = void (*)(int level, const char* line, int length);
void SetLogObserver(LogObserver observer);

// Test seams: the main-file lock, and a reset of the per-process state
// (first-write flag, queued lines, writer flag).
Mutex& MainLogFileMutex();
void ResetLogStateForTesting();

}  // namespace adt

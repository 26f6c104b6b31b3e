// The program log: one entry point taking a level and a text.
#pragma once

namespace adt {

class LongString;
class StringBuffer;

enum LogLevel : int {
    LogDebug = 0,
    LogInfo = 1,
    LogWarning = 2,
    LogErrorLevel = 3,
    LogDdl = 4,
    LogDanger = 5,
    LogSecurity = 6,
};

void WriteLog(int level, const char* text);
void WriteLog(int level, const LongString& text);
// Level 3 shorthand.
void LogError(const char* text);
void WriteSystemLog(int level, const char* text);

// Test seam: every formatted line is also handed to the observer (the
// line as written to the main file, CR LF included). Null removes it.
using LogObserver = void (*)(int level, const char* line, int length);
void SetLogObserver(LogObserver observer);

}  // namespace adt

#include "core/script_log.h"

#include "adt/adt_log.h"

namespace core {

namespace {

DebugLogWindowAppend g_append = nullptr;

}  // namespace

void setDebugLogWindowAppend(DebugLogWindowAppend append) {
    g_append = append;
}

void scriptLogLine(const adt::LongString& text, bool quiet) {
    adt::StringBuffer line;
    line.Append("[JS] ").Append(text);
    adt::WriteLog(adt::LogInfo, line.c_str());
    if (quiet || !g_append) return;
    adt::LongString shown(text);
    shown += "\n";
    g_append(shown);
}

}  // namespace core

// The script log line: what scripts and server tasks write to the program
// log with the "[JS] " prefix, also shown in the debug log window while
// that window is on.
#pragma once

#include "adt/adt_strings.h"

namespace core {

// Appends one line's text to the debug log window; installed while the
// window is switched on.
using DebugLogWindowAppend = void (*)(const adt::LongString& text);
void setDebugLogWindowAppend(DebugLogWindowAppend append);

// Logs "[JS] " and the text at info level; unless quiet, also appends the
// text and "\n" to the debug log window when it is on.
void scriptLogLine(const adt::LongString& text, bool quiet);

}  // namespace core

// Failures of background work (server requests, the data model, the records
// cache) wait here as text until the main window's next frame moves them
// into the one "Ошибки" window. UI thread only.
#pragma once

#include "adt/adt_strings.h"

namespace core {

// The process-wide text of failures not shown yet: each report appends its
// message and its details, each followed by CR LF.
adt::LongString& pendingErrorText();

// Appends a failure as background work reports it; empty details add
// nothing for them.
void appendPendingError(const adt::LongString& message, const adt::LongString& details);

}  // namespace core

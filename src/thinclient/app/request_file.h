// The ".rql" file that the status button's menu saves: the request
// inspector's history in a zip archive, after the server's side of the
// trace when one is held. The name proposed for it, the folder the save
// dialog starts in, and the server's trace kept between its arrival and
// the next file written.
//
// UI thread only.
#pragma once

#include "adt/adt_datetime.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "core/core_files.h"

namespace app {

// The save dialog's filter and the extension a chosen name gets.
constexpr const char* kRequestFileFilter = "Файл инспектора запросов (*.rql)|*.rql";
constexpr const char* kRequestFileExtension = ".rql";

// database "_" server "-" year "-" month "-" day "-" hour minute second
// ".rql", everything but the year two digits at least:
// "main_srv:5002-2024-03-07-090503.rql".
adt::LongString requestFileName(const adt::LongString& database, const adt::LongString& server,
                                const adt::DateTimeParts& now);
// The folder the dialog starts in: the request inspector's folder of the
// command line when given, else the program's; made absolute when it
// exists, with a "/" at its end; empty when both are empty.
adt::LongString requestFileFolder(const adt::LongString& inspectorFolder,
                                  const adt::LongString& programFolder);

// The server's side of the trace that the next file written will hold;
// null while none is held.
const adt::MemoryBuffer* heldServerTrace();
// Holds a copy of the trace, or lets the held one go for null.
void holdServerTrace(const adt::MemoryBuffer* trace);

// Who the trace belongs to and where it comes from.
struct RequestFileOrigin {
    adt::LongString userName;
    adt::LongString databaseName;
    adt::LongString serverAddress;
    adt::LongString inspectorFolder;
    adt::LongString programFolder;
};
// Shows the save dialog with the proposed path and writes the archive into
// the chosen file, readable by its owner only: the requests' parameters
// are the user's data. A held server trace is written first and let go
// once the file is written; a cancelled dialog keeps it. Failures of the
// file throw, as core::saveFile's do.
core::SaveFileOutcome saveRequestHistoryFile(const RequestFileOrigin& origin,
                                             adt::LongString* chosenPath = nullptr);

}  // namespace app

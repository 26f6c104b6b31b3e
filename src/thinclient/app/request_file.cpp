#include "app/request_file.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/local_clock.h"
#include "net/request_trace.h"

namespace app {

namespace {

std::unique_ptr<adt::MemoryBuffer>& serverTraceHolder() {
    static std::unique_ptr<adt::MemoryBuffer> holder;
    return holder;
}

// What the writer puts into the file; set while the save dialog runs.
adt::LongString& pendingTraceUser() {
    static adt::LongString user;
    return user;
}

void writeRequestArchive(adt::MemoryBuffer& bytes, const adt::LongString&) {
    net::TraceOrigin origin = net::currentTraceOrigin(pendingTraceUser());
    net::writeTraceArchive(bytes, origin, heldServerTrace());
}

}  // namespace

adt::LongString requestFileName(const adt::LongString& database, const adt::LongString& server,
                                const adt::DateTimeParts& now) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "-%d-%02d-%02d-%02d%02d%02d", int(now.year), int(now.month),
                  int(now.day), int(now.hour), int(now.minute), int(now.second));
    adt::StringBuffer name;
    name.Append(database).Append("_").Append(server).Append(stamp).Append(kRequestFileExtension);
    return adt::LongString(name);
}

adt::LongString requestFileFolder(const adt::LongString& inspectorFolder,
                                  const adt::LongString& programFolder) {
    adt::LongString folder = inspectorFolder.IsEmpty() ? programFolder : inspectorFolder;
    if (folder.IsEmpty()) return folder;
    // A folder that cannot be resolved is proposed as it was given.
    char absolute[PATH_MAX];
    if (::realpath(folder.c_str(), absolute)) folder = absolute;
    if (folder[folder.Length() - 1] != '/') folder.Append("/");
    return folder;
}

const adt::MemoryBuffer* heldServerTrace() {
    return serverTraceHolder().get();
}

void holdServerTrace(const adt::MemoryBuffer* trace) {
    std::unique_ptr<adt::MemoryBuffer>& holder = serverTraceHolder();
    holder.reset();
    if (!trace) return;
    holder = std::make_unique<adt::MemoryBuffer>();
    holder->Append(trace->Data(), trace->Size());
}

core::SaveFileOutcome saveRequestHistoryFile(const RequestFileOrigin& origin, adt::LongString* chosenPath) {
    adt::DateTimeParts now;
    core::localNow().Decode(now);
    adt::StringBuffer proposal;
    proposal.Append(requestFileFolder(origin.inspectorFolder, origin.programFolder))
        .Append(requestFileName(origin.databaseName, origin.serverAddress, now));
    pendingTraceUser() = origin.userName;
    struct UserReset {
        ~UserReset() { pendingTraceUser() = adt::LongString(); }
    } reset;
    const core::SaveFileOutcome outcome = core::saveFile(
        proposal.c_str(), kRequestFileFilter, kRequestFileExtension, &writeRequestArchive, chosenPath, true);
    // The server's part is let go only once a file holds it.
    if (outcome == core::SaveFileOutcome::Saved) holdServerTrace(nullptr);
    return outcome;
}

}  // namespace app

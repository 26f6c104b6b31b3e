// The file side of the client self-update: which folder may be updated,
// the folders of one update, and the moves that set the old client aside,
// put the new one in place and are undone in reverse order when anything
// fails. Nothing is ever deleted from the client folder: replaced files
// stay in the backup folder until the next update empties it.
//
// Paths are whole: one longer than the system allows is refused, never cut
// (a cut path would name another file).
#pragma once

#include <limits.h>

#include <string>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"

namespace core {

struct ClientVersion;

// Whether this process may still replace its installation. True at start;
// once cleared it stays cleared for the life of the process.
extern bool clientUpdateAllowed;

// The longest path, terminator excluded, that the update works with.
constexpr size_t kUpdatePathLimit = PATH_MAX - 1;

// The names that, present in the client folder, forbid updating it.
extern const char* const kUpdateMarkerNames[5];

// The names moved aside at every update, whether the package holds them or
// not: "settings" and the program itself. Never Windows files.
const adt::Array<adt::LongString>& clientUpdateBackupList();
// The program's file name; the launch settings set it at start.
void setClientUpdateProgramName(const adt::LongString& name);

// The running program's absolute path; empty when it cannot be read or is
// too long.
std::string currentExecutablePath();

// Clears clientUpdateAllowed unless the program at executablePath may be
// replaced: an absolute path, the program and its folder writable by us,
// the folder on a local file system (not NFS or CIFS) and free of every
// marker name. Does nothing once the flag is cleared.
void checkUpdateFolder(const std::string& executablePath);

// The folders of one update.
struct UpdateFolders {
    std::string client;  // the program's folder
    std::string update;  // client + "/autoupdate"
    std::string backup;  // update + "/backup"
    std::string unpack;  // update + "/" + the offered version's text
};
// False when a folder would exceed kUpdatePathLimit or the program's path
// has no folder.
bool computeUpdateFolders(const std::string& executablePath, const ClientVersion& offered,
                          UpdateFolders& folders);

// Creates a folder and every missing parent; true when it exists at the end.
bool createFolderPath(const std::string& path);
// Deletes everything inside a folder; the folder stays. True at once when
// it does not exist; false when a file or link stands in its place. A link
// inside is removed, never followed.
bool deleteFolderContents(const std::string& path);

enum PrepareFolderResult : int { PrepareFailed = 0, PrepareReady = 1, PrepareOutOfTime = 2 };
// Empties the folder (or, when it cannot be emptied, a numbered one beside
// it: path-0, path-1 ... up to 99) and makes sure it exists; path becomes
// the folder chosen. Gives up for this frame after 50 ms.
int prepareEmptyFolder(std::string& path, int firstNumber);

// One move made by the update, undone by moving name back from target to
// source.
struct UpdateMove {
    adt::LongString name;
    std::string targetFolder;
    std::string sourceFolder;
};
// The moves that succeeded, in order.
using UpdateMoveLog = adt::Array<UpdateMove>;

// Moves source/name to target/name, replacing a file (not a folder) found
// there; files and folders alike move by rename.
bool moveFile(const adt::LongString& name, const std::string& sourceFolder, const std::string& targetFolder);
// moveFile, recorded in the log when it succeeds.
bool moveFileLogged(const adt::LongString& name, const std::string& sourceFolder,
                    const std::string& targetFolder, UpdateMoveLog& log);
// Undoes the log from its last move to its first (failures ignored) and
// empties it.
void rollbackUpdateMoves(UpdateMoveLog& log);

}  // namespace core

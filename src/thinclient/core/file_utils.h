// The per-user folders of the client, created on first use and remembered
// for the rest of the process, and two small file helpers.
//
// Configuration folders live under $XDG_CONFIG_HOME (~/.config), caches
// under $XDG_CACHE_HOME (~/.cache), both in "orvo-re"; temporary files
// (and every folder when no home folder is known) go to a folder of this
// user alone under $TMPDIR (/tmp): "orvo-re-<uid>", mode 0700.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"

namespace tools {

enum FolderHint : int32_t {
    FolderReport = 0,
    FolderBlobs = 1,
    FolderConfigurations = 2,
    FolderNodeContent = 3,
    FolderEmailTemp = 4,
    FolderConsoleConfigurations = 5,
    FolderSchemes = 6,
    FolderLocalConf = 7,
};
constexpr int kFolderHintCount = 8;

struct FolderType {
    const char* name;    // the folder itself: "report", "configurations" ...
    const char* suffix;  // of its parent in the temporary folder: "-cache", "-config"
    bool perProfile;     // one more level named after the profile option
    bool computed;
    adt::LongString path;
};

// The table entry of a folder kind; a hint above 7 fails a check.
FolderType& folderTypeName(FolderHint hint);
// Fills path with the folder of the kind, creating it when needed; the path
// is computed once per process (exists is then true without a look at the
// disk). An unusable base folder gives an empty path and exists false.
FolderType& getAppFolder(adt::LongString& path, FolderHint hint, bool& exists);

// $TMPDIR/orvo-re-<uid>, this user's private temporary folder (made when
// missing); empty when it cannot be had safely.
adt::LongString privateTempFolder();

// The value of the profile option; set by start-up before the first folder
// is asked for. Only a plain folder name is accepted.
void setAppFolderProfile(const adt::LongString& profile);


// Writes bytes as the whole new content of the file (the old file is
// removed first); failures throw adt::IOException.
void replaceFile(const char* path, const adt::MemoryBuffer& bytes);
// An existing entry that is not a directory.
bool isPlainFile(const char* path);
// The folder "cert" beside the executable holds at least one file.
bool hasCertificates();
bool hasCertificatesIn(const char* programFolder);

// Forgets every computed folder and the profile (tests only).
void resetAppFoldersForTesting();

}  // namespace tools

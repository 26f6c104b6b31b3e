// The node content files: one file per node and content kind, holding
// exactly the content bytes, under the user's node-content cache folder
// ($XDG_CACHE_HOME/orvo-re/node-content) in a two-digit subfolder:
// <folder>/<hh>/<id><extension>, hh = (low 32 bits XOR high 32 bits of the
// id's bit pattern) mod 97. Folders are made private to the user (0700),
// files readable by the user alone (0600); links are never followed.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"

namespace core {

// Contents shorter than this stay in memory only.
constexpr uint32_t kContentFileMinSize = 256;
// A file is read in pieces of at most this many bytes.
constexpr uint32_t kContentFileReadPiece = 1048576;
// Files larger than a content buffer can hold are not read.
constexpr uint64_t kContentFileMaxSize = 2000000000u - 1;

uint32_t contentSubfolderIndex(double id);
// The two-digit subfolder name and the file name joined to the folder.
adt::LongString contentSubfolderPath(const adt::LongString& folder, double id);
adt::LongString contentFilePath(const adt::LongString& folder, double id, const char* extension);

// The content folder, asked for once per process; empty when there is
// none, and then the caches keep their contents in memory only.
const adt::LongString& contentFolder();
// Forgets the folder (tests, after they point the cache folder elsewhere).
void resetContentFolderForTesting();

// Creates the folder when missing, private to the user; false when it
// cannot be had or is not a folder of this user.
bool makePrivateFolder(const char* path);

enum class ContentFileRead {
    Missing,  // no file, or it cannot be opened
    Read,     // out holds the whole file
    Short,    // a read ended before the size the file had
};
// Reads a whole file. A failing read raises the system error.
ContentFileRead readContentFile(const char* path, adt::MemoryBuffer& out);
// Creates or truncates the file and writes every byte; failures throw.
void writeContentFile(const char* path, const void* data, uint32_t size);

}  // namespace core

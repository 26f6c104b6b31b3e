// Small helpers for files named by UTF-8 texts, the Windows-1251 forms that
// request texts travel in, the filter texts of file dialogs, and the one
// routine that asks the user where to save a generated file and writes it.
//
// Paths here are the system's own: UTF-8 with "/" between folders.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"

namespace core {

// Makes a file name safe in place: each of " % & * / : < > ? \ | becomes
// '_', each byte below 32 becomes 'x', everything else (UTF-8 included)
// stays. A null name fails the check "fileName".
void modifyInvalidPathChars(char* fileName);

// A file or folder is at the path (no wildcards); false for null.
bool fileExists(const char* path);

// The path as the system's file functions take it: the same UTF-8 text.
adt::LongString nativePath(const char* path);

// The Windows-1251 form of a UTF-8 text (characters the code page lacks
// become '?'); empty for null.
void toAnsi(adt::LongString& out, const char* text);
// The UTF-8 form of a Windows-1251 text; empty for null.
adt::LongString fromAnsi(const char* text);

// The text's bytes as one item, unchanged: no marker, no conversion.
void putRawText(adt::TaggedWriter& writer, uint8_t tag, const adt::LongString& text);

// Turns "Описание|*.ext;*.ext2|Описание 2|*.ext3" into what the save dialog
// takes: one description per pair, and the extension groups "ext,ext2;ext3"
// ("*.*" becomes "*"). Empty or null gives empty outputs; a text whose
// descriptions and patterns do not pair up throws adt::Exception.
void convertFileFilters(const char* filters, adt::LongString& extensions,
                        adt::Array<adt::LongString>& descriptions);

// Writes bytes as the file's whole content: beside it under a temporary
// name first, then in its place, so readers see the old file or the new one
// and never a part. Failures throw, and an existing file stays as it was.
void replaceFileAtomically(const char* path, const adt::MemoryBuffer& bytes);
// The same for a file only its owner may read (logins, saved connections):
// it is made 0600 whatever the old file's mode was.
void replacePrivateFileAtomically(const char* path, const adt::MemoryBuffer& bytes);

// The client's own settings folder, $XDG_CONFIG_HOME/orvo-client (else
// ~/.config/orvo-client); empty when neither names an absolute folder.
// Nothing is created.
adt::LongString clientConfigFolder();

// Fills bytes (handed over empty) with the file's content; path is the one
// the user chose, without an appended extension.
using SaveFileWriter = void (*)(adt::MemoryBuffer& bytes, const adt::LongString& path);

// Asks where to save (the save dialog with the suggested folder and name
// and the filters), appends defaultExtension (give it in lower case, dot
// included) when the chosen name does not end with it, and writes what
// the writer produces. The file is written beside the target under a
// temporary name and then put in its place, so a failing writer or a full
// disk leaves an existing file as it was.
//
// Cancelling does nothing; a dialog error is logged and thrown; a target
// folder where no file can be made is only logged; write failures throw.
// The answer tells which of these happened; chosenPath, when given, gets
// the path the file went (or would have gone) to. An ownerOnly file is
// made readable by its owner alone (0600), for content that holds the
// user's data; any other takes the mode of the file it replaces.
enum class SaveFileOutcome { Saved, Cancelled, NotCreated };
SaveFileOutcome saveFile(const char* suggestedPath, const char* filters, const char* defaultExtension,
                         SaveFileWriter writer, adt::LongString* chosenPath = nullptr, bool ownerOnly = false);
inline SaveFileOutcome saveFile(const char* suggestedPath, const char* filters, SaveFileWriter writer) {
    return saveFile(suggestedPath, filters, "", writer);
}

}  // namespace core

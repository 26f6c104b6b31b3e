// Change-history files (".chl"): a zip archive that keeps a record's
// history as the server sent it, so that it can be shown again without the
// server. Entries, in this order: "readme.txt" (a readable note, CR LF
// between lines, none after the last), ".ChlInfo" (tagged items: 1 table
// id, 2 record id, 3 field id, 4 source number), "history.dat" (the
// record-history reply, unchanged) and per field with values
// "fields\<id>.dat" (the field's part of the value-history reply; the
// separator is a backslash on every system).
//
// Files come from outside: reading is bounded (file, entry and entry-count
// limits), refuses entry names that would leave a folder, and every damage
// raises adt::Exception; nothing is read past an entry's end.
#pragma once

#include <cstdint>

#include "adt/adt_datetime.h"
#include "adt/adt_exception.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "common/zip.h"

namespace gui {

constexpr const char kChlExtension[] = ".chl";
constexpr const char kChlFilter[] = "Data history files (*.chl)";
constexpr const char kChlReadmeEntry[] = "readme.txt";
constexpr const char kChlInfoEntry[] = ".ChlInfo";
constexpr const char kChlHistoryEntry[] = "history.dat";
constexpr const char kChlNotSupported[] = "Загруженный файл не поддерживает CHL-формат!";
constexpr const char kChlWrongDatabase[] = "Загружаемый файл должен соответствовать базе данных!";

// Limits on files from outside.
constexpr uint64_t kChlMaxFileSize = 128ull << 20;
constexpr uint64_t kChlMaxEntrySize = 64ull << 20;
constexpr int kChlMaxEntries = 4096;

// A file that is a zip archive but not a change-history file (no
// ".ChlInfo", or entries no change-history file has); its text is
// kChlNotSupported.
class ChlFormatError : public adt::Exception {
public:
    ChlFormatError() : adt::Exception(kChlNotSupported) {}
};

// What ".ChlInfo" says; -1 where the entry is silent.
struct ChlInfo {
    double tableId = -1.0;
    double recordId = -1.0;
    // The field of the column the history was opened from.
    int32_t fieldId = -1;
    // The caller's data source number, only carried.
    int32_t sourceNumber = -1;
    // The entry had content.
    bool present = false;
};

void writeChlInfo(adt::MemoryBuffer& out, const ChlInfo& info);
// Items 1 to 4 set their values, others are skipped; a wrong size is the
// tagged reader's error.
ChlInfo readChlInfo(const adt::MemoryBuffer& bytes);

// The connection and program texts of "readme.txt".
struct ChlOrigin {
    adt::LongString server;
    adt::LongString database;
    adt::LongString user;
    adt::LongString clientVersion;
};
// The text of "readme.txt" (UTF-8) written at the local time created.
adt::LongString chlReadmeText(double tableId, double recordId, const ChlOrigin& origin, adt::DateTime created);

// "audit-yyyy-mm-dd hhnn-<table>-<record>.chl".
adt::LongString proposedChlFileName(double tableId, double recordId, adt::DateTime now);
// The chosen path, with ".chl" appended unless it already ends in ".chl"
// (case-sensitive).
adt::LongString chlTargetPath(const adt::LongString& chosen);
// "fields\<id>.dat".
adt::LongString chlFieldEntryName(int32_t fieldId);

// Writes an archive entry by entry, in the file's order.
class ChlWriter {
public:
    // The archive is appended to out, which is emptied first.
    explicit ChlWriter(adt::MemoryBuffer& out);
    ~ChlWriter();
    ChlWriter(const ChlWriter&) = delete;
    ChlWriter& operator=(const ChlWriter&) = delete;

    // "readme.txt" and ".ChlInfo".
    void writeHeader(const adt::LongString& readme, const ChlInfo& info);
    void writeHistory(const adt::MemoryBuffer& recordReply);
    void writeField(int32_t fieldId, const adt::MemoryBuffer& part);
    // Writes the central directory; the archive is complete.
    void finish();

private:
    void writeEntry(const adt::LongString& name, const void* data, uint32_t size);

    adt::UniquePtr<zip::ZipWriter> _zip;
};

// An opened change-history file.
class ChlArchive {
public:
    // Takes the file's bytes over (file is left empty). Not a zip archive,
    // a damaged one or one beyond the limits raises adt::Exception;
    // entry names that are absolute, carry a drive, a ".." component or a
    // NUL raise ChlFormatError. A missing ".ChlInfo" is not an error here:
    // hasInfo tells.
    explicit ChlArchive(adt::MemoryBuffer& file);

    bool hasInfo() const;
    ChlInfo info();
    bool hasField(int32_t fieldId) const;
    // The field's part; empty when the archive has no entry for it.
    void field(int32_t fieldId, adt::MemoryBuffer& out);
    // "history.dat"; the archive reader's missing-entry error when absent.
    void history(adt::MemoryBuffer& out);
    int entryCount() const { return _zip->count(); }
    const adt::LongString& entryName(int index) const { return _zip->entries[index].name; }

private:
    void readEntry(int index, adt::MemoryBuffer& out);

    adt::UniquePtr<zip::ZipReader> _zip;
};

// Reads a change-history file whole into out. False, with the error line
// " Problem open chl-file. " logged, when it cannot be opened; a file
// beyond kChlMaxFileSize, or one that changes size while read, raises
// adt::Exception without being read.
bool readChlFile(const adt::LongString& path, adt::MemoryBuffer& out);

// Writes the archive as the file at path: beside it under a temporary name
// first, then renamed into place, so that a failure leaves an existing file
// as it was. Failures throw adt::IOException.
void saveChlFile(const adt::LongString& path, const adt::MemoryBuffer& archive);

}  // namespace gui

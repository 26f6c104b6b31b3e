// The local cache of files the user opens from the client (a document kept
// in a data field, a report output), and the traces of those the user may
// edit, so that the data model can notice when the external program has
// finished with a file and changed it, and read the new bytes back.
//
// Files lie in the user's private temporary folder under
// VYR_CACHE/FILE_TRACE, then up to three folders the caller names (record
// and field numbers), then "ro" for files opened only for viewing. A view is
// made read-only (0400) and, when the user's setting asks for it, also
// locked against writing while it is shown: an advisory read lock, held in
// one of four slots used in turn. "In use" means a process of this user
// holds the file open.
//
// One process-wide instance, UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_hash.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "tools/trace_file.h"

namespace tools {

class TraceManager {
public:
    // What a save reports besides its key.
    struct SaveResult {
        adt::LongString errorText;  // for the error box; empty when all went well
        adt::LongString fullPath;   // the cache file ("mailto" hands it on)
        bool printNotSupported = false;
    };

    // The verb that saves without opening: the caller mails the file.
    static constexpr const char* kMailVerb = "mailto";
    // A file that an external program has let go counts as busy this long.
    static constexpr uint64_t kSettlingMs = 10000;
    static constexpr int kLockSlotCount = 4;

    static TraceManager& instance();
    TraceManager() = default;
    ~TraceManager();
    TraceManager(const TraceManager&) = delete;
    TraceManager& operator=(const TraceManager&) = delete;

    // Writes the content into the cache as name.extension ("temp" and
    // "blob" when empty; only the last part of a path counts, for the
    // folders too) and hands it to the desktop: an empty verb opens it,
    // "mailto" only saves it, another verb (such as "print") is asked of
    // the desktop. A file another program has open is not rewritten but
    // opened as it is. Returns the key of the new trace of an editable file;
    // empty for a view, and for any failure (told in result.errorText,
    // except when the cache folder cannot be made).
    adt::LongString saveAndOpen(const adt::MemoryBuffer& content, const adt::LongString& name,
                                const adt::LongString& extension, bool readOnly, const adt::LongString& folder1,
                                const adt::LongString& folder2, const adt::LongString& folder3,
                                const adt::LongString& verb, bool lockOnRead, SaveResult& result);
    // Reads the traced file into out, again while it keeps changing (at
    // most five reads). False for an unknown key or an unreadable file
    // (logged).
    bool getContentFile(const adt::LongString& key, adt::MemoryBuffer& out);
    // Looks at a traced file: in use by a program, changed since the last
    // look (told once per change), settling (let go less than
    // kSettlingMs ago: still reported in use). False for an unknown key.
    bool checkFile(const adt::LongString& key, bool& inUse, bool& changed, bool& settling);
    // Opens a traced file again (write access given back first).
    void reopen(const adt::LongString& key);
    // Deletes the file (a failure is only logged) and forgets the trace;
    // false for an unknown key.
    bool remove(const adt::LongString& key);
    // The file exists and a process of this user holds it open.
    static bool isFileInUse(const char* path);

    adt::SharedPtr<message::TraceFile> find(const adt::LongString& key) const;
    // A new trace of the file under the key, with the file's state noted.
    adt::SharedPtr<message::TraceFile> add(const adt::LongString& key, const adt::LongString& path);
    // The lock slot (0..3) holding the file, or -1.
    int lockSlotOf(const adt::LongString& path) const;

    // Tests: the millisecond clock that settling is measured by (null: the
    // tick count), and a fresh start (traces and locks dropped, keys from 1).
    using TickSource = uint64_t (*)();
    void setTickSourceForTesting(TickSource source) { _tickSource = source; }
    void resetForTesting();

private:
    struct LockSlot {
        int fd = -1;
        adt::LongString path;
    };

    uint64_t now() const;
    void noteState(message::TraceFile& trace) const;
    void releaseLock(const adt::LongString& path);
    // Locks a view in its slot; false with the error text set.
    bool lockView(const adt::LongString& path, SaveResult& result);

    adt::HashTable<message::TraceFileTraits> _traces{31};
    uint64_t _nextKey = 1;
    LockSlot _locks[kLockSlotCount];
    int _lastSlot = 0;
    TickSource _tickSource = nullptr;
};

}  // namespace tools

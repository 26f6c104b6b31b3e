// The request inspector: a process-wide, in-memory recorder of server
// requests and trace notes kept for diagnostics, its read-only snapshots for
// the developer tools and the ".rql" archive entries.
#pragma once

#include <cstdint>
#include <vector>

#include "adt/adt_list.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/request.h"

namespace zip {
class ZipWriter;
}

namespace net {

// Pseudo request codes of the records that are not requests.
constexpr uint32_t kTraceNoteCode = 9001;
constexpr uint32_t kTraceNoteAltCode = 9002;
constexpr uint32_t kToolNoteCode = 9003;
constexpr uint32_t kDataNoteCode = 9004;
// A request that counts as a non-request when ids are collected.
constexpr uint32_t kUncollectedRequestCode = 112;

// The fixed part of a record's memory charge.
constexpr uint64_t kRecordBaseCharge = 248;

// What the recorder keeps and how much.
struct RequestInspectorSettings {
    int32_t maxRecords = 8096;    // "rqi-limit="
    bool keepServerTrace = true;  // read by the inspector window only
    bool recordParameters = false;
    int32_t maxMegabytes = 64;  // "rqi-mem-limit="
};

// One record of a request or note, recycled through the pool.
class RequestInspectingItem : public adt::ListItem {
public:
    uint64_t charge() const {
        return kRecordBaseCharge + parameters.Size() + secondBlock.Size() + uint64_t(errorText.Length()) +
               uint64_t(note.Length());
    }
    // Frees the buffers and texts for reuse from the pool. The snapshot
    // stays: whoever takes the item from the pool writes it whole.
    void reset();

    // What trimming and recycling touch comes first, next to the links, so
    // that evicting a record that has gone cold in the cache loads the
    // fewest lines; the snapshot, written whole on reuse, comes last.

    // The recorder's index: the next record of the bucket and the key the
    // record is filed under.
    RequestInspectingItem* indexNext = nullptr;
    uint32_t indexKey = 0;
    // The list that holds the record (the recorder's kIn… values).
    int8_t list = -1;
    // The request carries a secret: its parameters are never copied.
    bool secret = false;
    // The charge added to the history total when the record entered it.
    uint64_t chargedBytes = 0;
    double nodeId = 0;
    adt::LongString errorText;
    adt::LongString note;
    adt::MemoryBuffer parameters;
    adt::MemoryBuffer secondBlock;
    core::RequestInfo info{};
};

// The flattened, read-only form of one record inside a slice.
class RequestInspecting : public adt::RcObject {
public:
    enum Flags : uint32_t {
        FlagError = 0x01,
        FlagCarried7 = 0x02,
        FlagParameters = 0x04,
        FlagSecondBlock = 0x08,
        FlagErrorText = 0x10,
        FlagNote = 0x20,
    };
    enum ListKind : uint32_t { ListCreated = 0, ListSent = 1, ListHistory = 2 };

    // Highest id first; empty entries last.
    struct DefaultComparator {
        bool operator()(const adt::SharedPtr<RequestInspecting>& a,
                        const adt::SharedPtr<RequestInspecting>& b) const;
    };

    uint32_t id = 0;
    double tableId = 0;
    double filterId = 0;
    double formId = 0;
    double nodeId = 0;
    uint32_t rq = 0;
    uint32_t no = 0;
    uint32_t crc1 = 0;
    uint32_t crc2 = 0;
    uint32_t dmId = 0;
    uint32_t dsId = 0;
    uint32_t uid = 0;
    uint32_t createdAt = 0;
    uint32_t queuedAt = 0;
    uint32_t sendStartedAt = 0;
    uint32_t sentAt = 0;
    uint32_t resultStartedAt = 0;
    uint32_t lastStepAt = 0;
    uint64_t sentBytes = 0;
    uint64_t receivedBytes = 0;
    uint32_t recordCount = 0;
    uint32_t flags = 0;
    uint32_t carried6 = 0;
    uint32_t listKind = ListHistory;
    uint32_t sendCount = 0;
    uint32_t serverTime5 = 0;
    uint32_t serverTime6 = 0;
    uint32_t serverTime7 = 0;
    uint32_t frameCreated = 0;
    uint32_t frameQueued = 0;
    uint32_t frameFirstResult = 0;
    uint32_t frameFinished = 0;
    uint32_t carried1 = 0;
    uint32_t carried2 = 0;
    uint32_t carried3 = 0;
    uint32_t carried4 = 0;
    uint32_t carried9 = 0;
    uint32_t carried10 = 0;
    adt::MemoryBuffer parameters;
    adt::MemoryBuffer secondBlock;
    adt::LongString note;
    adt::LongString errorText;
    // The request carried a secret: its parameters were never copied.
    bool secret = false;
};

// A snapshot of the three lists that the tools may keep while the lists change.
class RequestInspectorSlice : public adt::RcObject {
public:
    using Records = std::vector<adt::SharedPtr<RequestInspecting>>;
    Records created;
    Records sent;
    Records history;
    Records all;
};

// The recorder. One process-wide instance serves the program; tests make
// their own and install it as the request hooks while they run.
class RequestInspector : public core::RequestInspectorHooks {
public:
    // The pool starts with this many free items.
    static constexpr int kInitialPoolItems = 10;

    RequestInspector();
    ~RequestInspector() override;
    RequestInspector(const RequestInspector&) = delete;
    RequestInspector& operator=(const RequestInspector&) = delete;

    // core::RequestInspectorHooks
    void requestCreated(core::Request& request) override;
    void requestSent(core::Request& request) override;
    void requestFinished(core::Request& request, const core::RequestInfo& info,
                         const adt::LongString* errorText, const adt::LongString& serverLog) override;
    void requestCompletedLocally(core::Request& request) override;
    void requestDestroyedUnfinished(const core::RequestInfo& info, double nodeId) override;

    void addTraceNote(double nodeId, const adt::LongString& text) { addNote(kTraceNoteCode, nodeId, text); }
    void addDataNote(double nodeId, const adt::LongString& text) { addNote(kDataNoteCode, nodeId, text); }
    // A finished record with a pseudo code (9001 to 9004).
    void addNote(uint32_t code, double nodeId, const adt::LongString& text);

    // Any pointer may be null.
    void finishRecord(const core::RequestInfo& info, double nodeId, const adt::MemoryBuffer* parameters,
                      const adt::LongString* errorText, const adt::LongString* note,
                      const adt::LongString* secondNote, bool secret = false);
    void recordRequestDestroyed(double nodeId, const core::RequestInfo& info);
    void clearRecords();
    void fillSlice(RequestInspectorSlice& slice, bool sort) const;

    // The reference pair of the millisecond counter and the local time read
    // together at start-up, which turns tick stamps into wall-clock times.
    void setClockBase(uint32_t tick, double daySerial);
    double wallClock(uint32_t tick) const;

    int createdCount() const { return _createdCount; }
    int sentCount() const { return _sentCount; }
    int historyCount() const { return _historyCount; }
    int poolCount() const { return _poolCount; }
    uint64_t historyCharge() const { return _historyCharge; }

    RequestInspectorSettings settings;

private:
    static constexpr int8_t kInNoList = -1;
    static constexpr int8_t kInCreated = 0;
    static constexpr int8_t kInSent = 1;
    static constexpr int8_t kInHistory = 2;

    static uint32_t recordKey(const core::RequestInfo& info);
    RequestInspectingItem* takeFromPool();
    // The record of the request with the serial number (or note id), in
    // whichever list holds it.
    RequestInspectingItem* findRecord(const core::RequestInfo& info) const;
    // Links the record into the list (history at the front, with its charge).
    void link(RequestInspectingItem* item, int8_t list);
    void unlink(RequestInspectingItem* item);
    void indexInsert(RequestInspectingItem* item);
    void indexErase(RequestInspectingItem* item);
    // Deletes the item or hands it back to the pool.
    void recycle(RequestInspectingItem* item);
    void trim();

    adt::GenericList _pool;
    adt::GenericList _created;
    adt::GenericList _sent;
    adt::GenericList _history;
    int _poolCount = 0;
    int _createdCount = 0;
    int _sentCount = 0;
    int _historyCount = 0;
    uint64_t _historyCharge = 0;
    // Every linked record by its key, chained through the records so that
    // filing one allocates nothing and finding one never walks a list.
    std::vector<RequestInspectingItem*> _buckets;
    size_t _indexed = 0;
    uint32_t _baseTick = 0;
    double _baseDaySerial = 0;
};

// The process-wide recorder.
RequestInspector& requestInspector();
// Installs the process-wide recorder as the requests' hooks and as the sink
// of the partial results' trace notes.
void installRequestInspector();

// Appends the record's one-line description.
void describeRecord(const RequestInspecting& record, adt::StringBuffer& text,
                    const RequestInspector& clock = requestInspector());
// Logs "rql:" and the description of every record that concerns the node
// (as form, node, filter or table; every record for 0.0).
void logMatchingRecords(const RequestInspectorSlice& slice, double nodeId,
                        const RequestInspector& clock = requestInspector());
// Appends the id of every record that is a request.
void collectRequestIds(const RequestInspectorSlice& slice, std::vector<int32_t>& ids);
// Milliseconds the server worked and the result travelled; 0 unless the
// send, result and last stamps are all set.
uint32_t serverTime(const RequestInspecting& record);
uint32_t transferTime(const RequestInspecting& record);

// Who made the trace, for its read-me entry.
struct TraceOrigin {
    adt::LongString userName;
    adt::LongString databaseName;
    uint32_t version[3] = {};  // major, minor, build
};
// The signed-in user's origin from the connection's program-wide values.
TraceOrigin currentTraceOrigin(const adt::LongString& userName);

// Writes the entries ".data" and ".readme.txt" into an open archive.
void storeTrace(zip::ZipWriter& zip, const TraceOrigin& origin,
                RequestInspector& inspector = requestInspector());
// The whole ".rql" archive into out: the server's side of the trace as the
// stored entry ".srql" first when one is given, then the entries of
// storeTrace.
void writeTraceArchive(adt::MemoryBuffer& out, const TraceOrigin& origin,
                       const adt::MemoryBuffer* serverTrace,
                       RequestInspector& inspector = requestInspector());
// Saves that archive at the path as a file only its owner may read (0600):
// the trace holds the user's data and the requests' parameters. The file is
// written beside the target first, so a failure leaves an old file as it
// was; failures throw.
void saveTraceArchive(const char* path, const TraceOrigin& origin, const adt::MemoryBuffer* serverTrace,
                      RequestInspector& inspector = requestInspector());
// The ".data" entry's bytes for a sorted slice; now is the local date-time
// and tick written after the last record.
void writeTraceData(const RequestInspectorSlice& slice, double nowDaySerial, uint32_t nowTick,
                    adt::MemoryBuffer& out);
// The ".readme.txt" entry's bytes (Windows-1251, CR LF).
void writeTraceReadme(const TraceOrigin& origin, size_t recordCount, double nowDaySerial,
                      adt::MemoryBuffer& out);

}  // namespace net

// The histories of one record and the steps that fill them: the record
// history (request 120), the value histories of the shown fields (request
// 121, one field or all of them), the names of users, forms and
// replications, and the join that puts each change's field values beside
// it. The change history window owns one and drives its steps from
// zero-delay toolkit timeouts: a step answering Wait is run again later.
//
// UI thread only. Replies arrive through the request callback; a damaged
// reply raises adt::Exception from the step that reads it, and the data
// read before stays as it was.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "core/core_tasks.h"
#include "core/core_waiter.h"
#include "core/dm_table_description.h"
#include "core/request_task.h"
#include "syswin/chl_file.h"
#include "syswin/history_entries.h"
#include "syswin/users_table.h"
#include "syswin/wait_task.h"

namespace gui {

// What the history steps change in the window that shows them (its three
// grids, the RowID input and the wait task).
class HistoryView {
public:
    virtual ~HistoryView() = default;
    virtual void setRowIdText(const adt::LongString& text) = 0;
    virtual void setRecordRowCount(int rows) = 0;
    virtual void setValueRowCount(int rows) = 0;
    // Makes a record row current, which fills the changed-fields grid.
    virtual void makeRecordRowCurrent(int row) = 0;
    // The changed-fields grid's "Новое значение" column.
    virtual void showNewValueColumn(bool shown) = 0;
    virtual void endWaitTask() = 0;
    virtual void applySettings() = 0;
};

// What exporting to a change-history file asks of the window.
class ChlExportHost {
public:
    virtual ~ChlExportHost() = default;
    // The save dialog (filter kChlFilter, extension "chl") with the
    // proposed name; false on anything but OK.
    virtual bool askSavePath(const adt::LongString& proposed, adt::LongString& chosen) = 0;
    virtual WaitTask& waitTask() = 0;
    // The connection's and the program's texts for "readme.txt".
    virtual ChlOrigin origin() = 0;
};

// Histories of one record of one table, and their requests.
class HistoryData : public core::RequestCallback {
public:
    // What a request task's kind says it asked for.
    enum RequestKind : int { RecordHistoryRequest = 0, ValueHistoryRequest = 1 };
    // Request states.
    enum : int { Idle = 0, Waiting = 1, Answered = 2 };
    // Dates of a change and of a field's value join within this many days.
    static constexpr double kJoinDays = 1e-5;

    explicit HistoryData(HistoryView& view);
    ~HistoryData() override;

    // The record-history request step.
    core::AsyncBool getRecordHistory();
    // The all-fields value-history step.
    core::AsyncBool loadValHistories();
    // The one-field value-history step for the current value history.
    core::AsyncBool getValHistory();
    // Makes sure what reading a value-history part needs is there: the
    // descriptors and, for a link field, the linked records it names.
    core::AsyncBool prepareValHistoryFromReader(adt::TaggedReader& reader);
    void fillValHistoryFromReader(adt::TaggedReader& reader);
    void fillRecordHistoryFromReader(adt::TaggedReader& reader);
    // Makes a field current in the value pane.
    core::AsyncBool selectField(int32_t fieldId);
    // Joins the histories and fills the grids; False when the table has no
    // valid description.
    core::AsyncBool fillGrids();

    // The descriptor cache of the data model, else the process-wide one.
    dm::TableDescriptorCache* descriptorCache() const;
    // The table's descriptor: Wait while it loads, False when invalid.
    core::AsyncBool tableDescriptor(double tableId, adt::SharedPtr<dm::TableDescriptor>& out);
    // One value history per shown field (not hidden, type not 11, without
    // the flag 0x800), in the table's order; replaces the present ones.
    void buildValHistories(const dm::TableDescriptor& table);
    // The value history of a field, or null.
    ValHistory* valHistoryOf(int32_t fieldId);
    // Fills pending names of the changes and of the current field's values
    // from the names table; the grids run it again before making texts.
    void resolveNames();
    // Forgets the loaded record and the values, for another record.
    void forgetRecord();

    // Change-history files (history_file_mode.cpp) -------------------------------------------

    // Opens a file whose bytes the caller put into file (taken over). False,
    // with the data and mode unchanged, when the archive has no ".ChlInfo";
    // otherwise the data switches to file mode with the file's table,
    // record and field, and loadFileStep shows it. Damage raises
    // adt::Exception, also with the data unchanged. What was shown before
    // is kept until loadFileStep has read the whole file, and comes back
    // when it fails.
    bool openChlBuffer(adt::MemoryBuffer& file);
    // The file load step: Wait while descriptors load; False when the
    // connected server does not describe the file's table (kChlWrongDatabase;
    // the data shown before comes back);
    // True when the histories are read and the grids filled (empty when the
    // file's record history is empty). No history request is sent.
    core::AsyncBool loadFileStep();
    ChlArchive* archive() { return _archive.get(); }
    const ChlInfo& fileInfo() const { return _fileInfo; }
    // Writes every loaded history as a change-history file into out.
    void writeChl(adt::MemoryBuffer& out, const ChlOrigin& origin, adt::DateTime now) const;

    // Export states.
    enum ExportState : int { ExportIdle = 0, ExportStart = 1, ExportFields = 2, ExportFinish = 3, ExportCancelled = 4 };
    // One step of exporting to a file (the button starts it from idle):
    // asks for the file, writes the header and the record history, then
    // one field per step (asking the server for fields not loaded), and
    // writes the file. Wait: run again from a zero-delay timeout. A failure
    // ends the wait task before it is raised.
    core::AsyncBool exportStep(ChlExportHost& host, adt::DateTime now);
    int exportState() const { return _exportState; }
    const adt::LongString& exportPath() const { return _exportPath; }

    void requestComplete(core::RequestCallbackTask* task) override;
    void requestError(core::RequestCallbackTask* task) override;

    const adt::Array<RecordHistoryEntry>& records() const { return _records; }
    adt::Array<ValHistory>& valHistories() { return _valHistories; }
    ValHistory* current() { return _current >= 0 ? &_valHistories[_current] : nullptr; }
    void setCurrent(int index) { _current = index; }
    UsersTable& users() { return _users; }
    const adt::MemoryBuffer& recordReply() const { return _recordReply; }
    adt::MemoryBuffer& recordReply() { return _recordReply; }
    adt::MemoryBuffer& valueReply() { return _valueReply; }
    const adt::LongString& keptText() const { return _keptText; }
    const adt::LongString& lastErrorMessage() const { return _lastErrorMessage; }
    bool gridsReady() const { return _gridsReady; }
    int recordRequestState() const { return _recordState; }
    int valueRequestState() const { return _valueState; }
    const adt::SharedPtr<core::CompletionWaiter>& completionWaiter() const { return _completionWaiter; }

    double tableId = 0;
    double recordId = 0;
    // The field of the column the history was opened from, and the field
    // the value pane shows.
    int32_t fieldId = 0;
    int32_t currentFieldId = 0;
    // The caller's data source number, only carried into files.
    int32_t sourceNumber = 0;
    // The record whose history was read; NaN before (never equal).
    double loadedRecordId = __builtin_nan("");
    bool extendedLevel = false;
    bool fileMode = false;
    bool exporting = false;
    // The data model the window was opened from, or null.
    dm::RecordsSource* dataModel = nullptr;

private:
    bool queueRequest(RequestKind kind, int32_t fieldIdArg);
    core::AsyncBool exportOneStep(ChlExportHost& host, adt::DateTime now);
    core::AsyncBool loadFileOnce();
    // What was shown before a file was opened.
    struct ShownState {
        adt::Array<RecordHistoryEntry> records;
        adt::Array<ValHistory> valHistories;
        int current = -1;
        double tableId = 0;
        double recordId = 0;
        double loadedRecordId = 0;
        int32_t fieldId = 0;
        int32_t currentFieldId = 0;
        bool fileMode = false;
        bool fieldsPrepared = false;
        adt::MemoryBuffer recordReply;
        adt::UniquePtr<ChlArchive> archive;
        ChlInfo fileInfo;
    };
    void restoreShownState();
    void finishExport();
    void joinHistories();
    core::TypedValue joinedValue(const ValHistory& history, const RecordHistoryEntry& entry) const;

    HistoryView& _view;
    adt::Array<RecordHistoryEntry> _records;
    adt::Array<ValHistory> _valHistories;
    int _current = -1;
    UsersTable _users;
    adt::MemoryBuffer _recordReply;
    adt::MemoryBuffer _valueReply;
    adt::MemoryBuffer _args;
    adt::LongString _keptText;
    adt::LongString _lastErrorMessage;
    int _recordState = Idle;
    int _valueState = Idle;
    int _fillStage = 0;
    bool _gridsReady = false;
    bool _fieldsPrepared = false;
    adt::UniquePtr<ChlArchive> _archive;
    ChlInfo _fileInfo;
    adt::UniquePtr<ShownState> _beforeFile;
    int _exportState = ExportIdle;
    uint32_t _exportIndex = 0;
    adt::LongString _exportPath;
    adt::MemoryBuffer _exportOutput;
    adt::UniquePtr<ChlWriter> _exportWriter;
    WaitTask* _exportWait = nullptr;
    adt::SharedPtr<core::CompletionWaiter> _completionWaiter{new core::CompletionWaiter};
};

}  // namespace gui

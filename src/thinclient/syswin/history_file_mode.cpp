// The history's side of change-history files: opening one in file mode and
// writing the loaded histories as one.
#include "syswin/history_data.h"
#include "syswin/history_replies.h"

namespace gui {

void HistoryData::restoreShownState() {
    adt::UniquePtr<ShownState> before(_beforeFile.release());
    if (!before) return;
    _records = std::move(before->records);
    _valHistories = std::move(before->valHistories);
    _current = before->current;
    tableId = before->tableId;
    recordId = before->recordId;
    loadedRecordId = before->loadedRecordId;
    fieldId = before->fieldId;
    currentFieldId = before->currentFieldId;
    fileMode = before->fileMode;
    _fieldsPrepared = before->fieldsPrepared;
    _recordReply = std::move(before->recordReply);
    _archive.reset(before->archive.release());
    _fileInfo = before->fileInfo;
    _fillStage = 0;
}

bool HistoryData::openChlBuffer(adt::MemoryBuffer& file) {
    if (file.IsEmpty()) return false;
    adt::UniquePtr<ChlArchive> archive(new ChlArchive(file));
    if (!archive->hasInfo()) return false;
    const ChlInfo info = archive->info();
    restoreShownState();  // a file opened before that never finished loading
    adt::UniquePtr<ShownState> before(new ShownState);
    before->records = std::move(_records);
    before->valHistories = std::move(_valHistories);
    before->current = _current;
    before->tableId = tableId;
    before->recordId = recordId;
    before->loadedRecordId = loadedRecordId;
    before->fieldId = fieldId;
    before->currentFieldId = currentFieldId;
    before->fileMode = fileMode;
    before->fieldsPrepared = _fieldsPrepared;
    before->recordReply = std::move(_recordReply);
    before->archive.reset(_archive.release());
    before->fileInfo = _fileInfo;
    _beforeFile.reset(before.release());
    _records.clear();
    _archive.reset(archive.release());
    _fileInfo = info;
    fileMode = true;
    _fieldsPrepared = false;
    _valHistories.clear();
    _current = -1;
    _fillStage = 0;
    tableId = info.tableId;
    recordId = info.recordId;
    fieldId = info.fieldId;
    if (info.present) {
        loadedRecordId = recordId;
        currentFieldId = fieldId;
    }
    return true;
}

core::AsyncBool HistoryData::loadFileStep() {
    core::AsyncBool loaded;
    try {
        loaded = loadFileOnce();
    } catch (...) {
        restoreShownState();
        throw;
    }
    if (loaded == core::AsyncBool::False) restoreShownState();
    else if (loaded == core::AsyncBool::True) _beforeFile.reset();
    return loaded;
}

core::AsyncBool HistoryData::loadFileOnce() {
    if (!_archive) return core::AsyncBool::False;
    if (!_fieldsPrepared) {
        adt::SharedPtr<dm::TableDescriptor> table;
        const core::AsyncBool described = tableDescriptor(tableId, table);
        if (described != core::AsyncBool::True) return described;
        buildValHistories(*table);
        int currentIndex = -1;
        for (uint32_t i = 0; i < _valHistories.count(); ++i) {
            ValHistory& h = _valHistories[i];
            if (h.desc->id == fieldId) currentIndex = int(i);
            if (!_archive->hasField(h.desc->id)) continue;
            // Read straight into the field's part, which is kept for export.
            _archive->field(h.desc->id, h.rawReply);
            _current = int(i);
            adt::TaggedBufferReader reader(h.rawReply);
            fillValHistoryFromReader(reader);
        }
        _archive->history(_recordReply);
        if (_recordReply.IsEmpty()) {
            _records.clear();
            _current = currentIndex;
            _view.setRecordRowCount(0);
            _view.setValueRowCount(0);
            _view.endWaitTask();
            return core::AsyncBool::True;
        }
        adt::TaggedBufferReader reader(_recordReply);
        fillRecordHistoryFromReader(reader);
        _current = currentIndex;
        _fieldsPrepared = true;
    }
    if (!_valHistories.isEmpty() && selectField(currentFieldId) == core::AsyncBool::Wait) return core::AsyncBool::Wait;
    return fillGrids();
}

void HistoryData::writeChl(adt::MemoryBuffer& out, const ChlOrigin& origin, adt::DateTime now) const {
    ChlWriter writer(out);
    ChlInfo info;
    info.tableId = tableId;
    info.recordId = recordId;
    info.fieldId = fieldId;
    info.sourceNumber = fileMode ? _fileInfo.sourceNumber : sourceNumber;
    writer.writeHeader(chlReadmeText(tableId, recordId, origin, now), info);
    writer.writeHistory(_recordReply);
    for (const ValHistory& h : _valHistories) {
        if (h.desc && !h.rawReply.IsEmpty()) writer.writeField(h.desc->id, h.rawReply);
    }
    writer.finish();
}

}  // namespace gui

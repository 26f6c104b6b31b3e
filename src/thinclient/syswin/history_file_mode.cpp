// The history's side of change-history files: opening one in file mode and
// writing the loaded histories as one.
#include "syswin/history_data.h"
#include "syswin/history_replies.h"

namespace gui {

bool HistoryData::openChlBuffer(adt::MemoryBuffer& file) {
    if (file.IsEmpty()) return false;
    adt::UniquePtr<ChlArchive> archive(new ChlArchive(file));
    if (!archive->hasInfo()) return false;
    const ChlInfo info = archive->info();
    _archive = std::move(archive);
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

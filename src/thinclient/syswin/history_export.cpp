// Exporting the shown history to a change-history file, one step per
// toolkit timeout so that fields the server must still send do not block.
#include "adt/adt_log.h"
#include "syswin/history_data.h"

namespace gui {

namespace {
constexpr const char kChlExportCaption[] = "Экспорт истории данных в файл";
constexpr const char kChlExportText[] = "Осуществляется экспорт истории данных в файл";
constexpr const char kChlExportProblem[] = " InlineHistory: problem open for export file. ";
}  // namespace

core::AsyncBool HistoryData::exportStep(ChlExportHost& host, adt::DateTime now) {
    try {
        return exportOneStep(host, now);
    } catch (...) {
        // No wait task stays open and the next export starts afresh.
        if (_exportWait) _exportWait->end();
        _exportWait = nullptr;
        _exportWriter.reset();
        _exportState = ExportIdle;
        exporting = false;
        throw;
    }
}

core::AsyncBool HistoryData::exportOneStep(ChlExportHost& host, adt::DateTime now) {
    if (_exportState == ExportIdle) _exportState = ExportStart;
    if (_exportState == ExportStart) {
        exporting = true;
        adt::LongString chosen;
        if (!host.askSavePath(proposedChlFileName(tableId, recordId, now), chosen)) {
            _exportState = ExportCancelled;
            finishExport();
            return core::AsyncBool::False;
        }
        _exportPath = chlTargetPath(chosen);
        _exportWait = &host.waitTask();
        _exportWait->start(kChlExportCaption, kChlExportText, true);
        _exportWriter.reset(new ChlWriter(_exportOutput));
        ChlInfo info;
        info.tableId = tableId;
        info.recordId = recordId;
        info.fieldId = fieldId;
        info.sourceNumber = sourceNumber;
        _exportWriter->writeHeader(chlReadmeText(tableId, recordId, host.origin(), now), info);
        _exportWait->appendLog("Выгрузка истории изменения записи");
        _exportWriter->writeHistory(_recordReply);
        _exportIndex = 0;
        _exportState = ExportFields;
        _exportWait->appendLog("Выгрузка изменения полей");
        return core::AsyncBool::Wait;
    }
    if (_exportState == ExportFields) {
        if (_exportWait->cancelled()) _exportState = ExportCancelled;
        if (_exportState == ExportFields && _exportIndex < _valHistories.count()) {
            _current = int(_exportIndex);
            const core::AsyncBool loaded = getValHistory();
            if (loaded == core::AsyncBool::Wait) return loaded;
            const ValHistory& h = _valHistories[_exportIndex];
            if (!h.rawReply.IsEmpty()) _exportWriter->writeField(h.desc->id, h.rawReply);
            ++_exportIndex;
            return core::AsyncBool::Wait;
        }
        if (_exportState == ExportFields) _exportState = ExportFinish;
    }
    const bool write = _exportState == ExportFinish;
    finishExport();
    if (!write) return core::AsyncBool::False;
    _exportWriter->finish();
    _exportWriter.reset();
    try {
        saveChlFile(_exportPath, _exportOutput);
    } catch (const adt::Exception&) {
        adt::WriteLog(adt::LogErrorLevel, kChlExportProblem);
        _exportOutput.SetSize(0);
        throw;
    }
    _exportOutput.SetSize(0);
    return core::AsyncBool::True;
}

void HistoryData::finishExport() {
    if (_exportWait) _exportWait->end();
    _exportWait = nullptr;
    if (_exportState == ExportCancelled) _exportWriter.reset();
    _exportState = ExportIdle;
    exporting = false;
}

}  // namespace gui

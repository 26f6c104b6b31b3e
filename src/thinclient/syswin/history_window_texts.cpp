// The texts and icons of the history grids' cells, made from the window's
// history data: names with their ids, operation names, dates and values in
// the field's format.
#include <cmath>

#include "adt/adt_datetime.h"
#include "adt/adt_strings.h"
#include "core/typed_value.h"
#include "syswin/history_window.h"

namespace gui {

namespace {

adt::LongString historyNumberText(double value) {
    core::TypedValue v;
    v.kind = core::KindReal;
    v.isNull = false;
    v.number = value;
    return v.toText();
}

// "" for id 0; the name alone while it is looked up; else the name (or
// "удален" when it is empty and may be) with the id in brackets.
adt::LongString historyNameText(double id, const adt::LongString& name, bool pending, bool deletedMark) {
    if (id == 0) return adt::LongString();
    if (pending) return name;
    adt::LongString text = name.IsEmpty() && deletedMark ? adt::LongString("удален") : name;
    text += " [";
    text += historyNumberText(id);
    text += "]";
    return text;
}

adt::LongString historyCountText(double value) {
    return value == 0 ? adt::LongString() : historyNumberText(value);
}

// "dd.mm.yyyy hh:mm:ss", or "dd.mm.yyyy" alone.
adt::LongString historyDateText(double days, bool withTime = true) {
    adt::DateTimeParts t;
    adt::DateTime(days).Decode(t);
    adt::StringBuffer out;
    out.AppendFormat("%02d.%02d.%04d", t.day, t.month, t.year);
    if (withTime) out.AppendFormat(" %02d:%02d:%02d", t.hour, t.minute, t.second);
    return adt::LongString(out);
}

}  // namespace

adt::LongString InlineHistory::recordCellText(int32_t columnId, int row) {
    _data.resolveNames();
    const auto& records = _data.records();
    if (row < 0 || uint32_t(row) >= records.count()) return adt::LongString();
    const RecordHistoryEntry& e = records[uint32_t(row)];
    switch (columnId) {
        case kHistoryDate:
            return historyDateText(e.date);
        case kHistoryUser:
            return historyNameText(e.userId, e.userName, e.namesPending, true);
        case kHistoryOperation:
            return adt::LongString(operationName(e.operation));
        case kHistoryForm:
            return historyNameText(e.formId, e.formName, e.namesPending, false);
        case kHistoryTransaction:
            return historyCountText(e.transaction);
        case kHistoryEvent:
            return historyCountText(e.event);
        case kHistorySession:
            return historyCountText(e.serverSession);
        case kHistoryReplication:
            return historyNameText(e.replicationId, e.replicationName, e.namesPending, false);
        case kHistoryReplicaId:
            return historyCountText(e.replicaId);
        case kHistoryValue:
            return e.values.isEmpty() ? adt::LongString() : e.values[0].toText();
        default:
            return adt::LongString();
    }
}

adt::LongString InlineHistory::changedFieldText(int32_t columnId, int row) {
    const auto& records = _data.records();
    const int entry = _recordGrid->currentRow();
    if (entry < 0 || uint32_t(entry) >= records.count() || row < 0) return adt::LongString();
    const RecordHistoryEntry& e = records[uint32_t(entry)];
    if (uint32_t(row) >= e.changedFields.count()) return adt::LongString();
    if (columnId == kHistoryChangedField) return e.changedFields[uint32_t(row)];
    if (columnId == kHistoryNewValue && uint32_t(row) < e.values.count()) return e.values[uint32_t(row)].toText();
    return adt::LongString();
}

adt::LongString InlineHistory::valueCellText(int32_t columnId, int row) {
    _data.resolveNames();
    ValHistory* shown = _data.current();
    if (!shown || row < 0 || uint32_t(row) >= shown->entries.count()) return adt::LongString();
    ValHistoryEntry& e = shown->entries[uint32_t(row)];
    switch (columnId) {
        case kHistoryDate:
            return historyDateText(e.date);
        case kHistoryUser:
            return historyNameText(e.userId, e.userName, e.namesPending, true);
        case kHistoryOperation:
            return adt::LongString(operationName(e.operation));
        case kHistoryValue:
            break;
        default:
            return adt::LongString();
    }
    core::TypedValue& value = e.value;
    const int32_t type = shown->desc ? shown->desc->type : 0;
    if (value.isNull || !shown->format || type == dm::FieldText) return value.toText();
    if (type == dm::FieldWideText || value.kind == core::KindText) return value.text;
    if (type == dm::FieldDateTime) {
        const double days = value.number;
        const adt::LongString text = historyDateText(days, days != std::floor(days));
        value.kind = core::KindText;
        value.text = text;
        return text;
    }
    return shown->format->formatNumber(value.number);
}

int32_t InlineHistory::cellIcon(HistoryGridKind grid, int32_t columnId, int row) {
    if (grid == HistoryGridKind::ChangedFields) return -1;
    if (grid == HistoryGridKind::Values) {
        const ValHistory* shown = _data.current();
        if (columnId != kHistoryUser || !shown || row < 0 || uint32_t(row) >= shown->entries.count()) return -1;
        const ValHistoryEntry& e = shown->entries[uint32_t(row)];
        return e.userId != 0 && !e.userName.IsEmpty() ? e.userIcon : -1;
    }
    const auto& records = _data.records();
    if (row < 0 || uint32_t(row) >= records.count()) return -1;
    const RecordHistoryEntry& e = records[uint32_t(row)];
    switch (columnId) {
        case kHistoryUser:
            return e.userId != 0 && !e.userName.IsEmpty() ? e.userIcon : -1;
        case kHistoryForm:
            return _data.extendedLevel && e.formId != 0 && !e.formName.IsEmpty() ? e.formIcon : -1;
        case kHistoryReplication:
            return _data.extendedLevel && e.replicationId != 0 && !e.replicationName.IsEmpty() ? e.replicationIcon
                                                                                               : -1;
        default:
            return -1;
    }
}

}  // namespace gui

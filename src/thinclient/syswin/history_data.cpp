#include "syswin/history_data.h"

#include <cmath>

#include "adt/adt_assert.h"
#include "core/connection_seam.h"
#include "core/format_text.h"
#include "core/request_codes.h"
#include "syswin/history_replies.h"

namespace gui {

namespace {

// Puts a request state back to idle when a reply's reading throws, so that
// a damaged reply is not read again on the next run of the step.
class HistoryStateReset {
public:
    explicit HistoryStateReset(int& state) : _state(state) {}
    ~HistoryStateReset() {
        if (_armed) _state = HistoryData::Idle;
    }
    void release() { _armed = false; }

private:
    int& _state;
    bool _armed = true;
};

bool isShownHistoryField(const dm::FieldDescription& f) {
    return !f.hidden && f.type != 11 && (f.flags & dm::FieldDescription::kNotStored) == 0;
}

// Dates within the join distance. The difference of two dates near 45000
// carries rounding of a few units in the last place, which would make a
// value exactly 1e-5 days away miss; that much is allowed on top.
bool historyDatesJoin(double a, double b) {
    const double distance = std::fabs(a - b);
    if (distance <= HistoryData::kJoinDays) return true;
    const double larger = std::fmax(std::fabs(a), std::fabs(b));
    const double rounding = 4 * (std::nextafter(larger, INFINITY) - larger);
    return distance <= HistoryData::kJoinDays + rounding;
}

int findHistoryCaption(const RecordHistoryEntry& entry, const adt::LongString& caption) {
    for (uint32_t i = 0; i < entry.changedFields.count(); ++i)
        if (entry.changedFields[i] == caption) return int(i);
    return -1;
}

// A linked record's display value by the display field's type.
void linkedHistoryValue(const dm::RecordContent& content, int32_t type, int32_t column, double id,
                        core::TypedValue& value) {
    if (content.isNull(column)) return;
    auto number = [&](int32_t kind, double n) {
        value.kind = kind;
        value.isNull = false;
        value.number = n;
    };
    switch (type) {
        case 1:
            number(core::KindInteger, std::trunc(content.getDouble(column)));
            break;
        case 2:
        case 5:
            number(core::KindReal, content.getDouble(column));
            break;
        case 3:
            value.kind = core::KindText;
            value.isNull = false;
            value.text = content.getString(column);
            break;
        case 4:
            number(core::KindDateTime, content.getDouble(column));
            break;
        case 6:
            number(core::KindReal, id);
            break;
        case 7:
            number(core::KindBoolean, std::trunc(content.getDouble(column)));
            break;
        default:
            break;
    }
}

}  // namespace

HistoryData::HistoryData(HistoryView& view) : _view(view) {}

HistoryData::~HistoryData() {
    detachAllRequests();
}

dm::TableDescriptorCache* HistoryData::descriptorCache() const {
    return dataModel ? &dataModel->descriptorCache() : dm::tableDescriptorCache();
}

core::AsyncBool HistoryData::tableDescriptor(double id, adt::SharedPtr<dm::TableDescriptor>& out) {
    dm::TableDescriptorCache* cache = descriptorCache();
    if (!cache) return core::AsyncBool::False;
    if (_completionWaiter->isWaiting()) return core::AsyncBool::Wait;
    out = cache->getDescriptor(id, _completionWaiter);
    if (!out) return core::AsyncBool::Wait;
    return out->valid ? core::AsyncBool::True : core::AsyncBool::False;
}

void HistoryData::buildValHistories(const dm::TableDescriptor& table) {
    _valHistories.clear();
    _current = -1;
    for (const dm::FieldDescription& f : table.fields) {
        if (!isShownHistoryField(f)) continue;
        _valHistories.add().desc = f;
    }
}

ValHistory* HistoryData::valHistoryOf(int32_t id) {
    for (ValHistory& h : _valHistories)
        if (h.desc && h.desc->id == id) return &h;
    return nullptr;
}

void HistoryData::resolveNames() {
    resolveRecordNames(_records, _users);
    if (ValHistory* h = current()) resolveValueNames(h->entries, _users);
}

void HistoryData::forgetRecord() {
    for (ValHistory& h : _valHistories) {
        h.entries.clear();
        h.loaded = false;
        h.rawReply.SetSize(0);
    }
    loadedRecordId = __builtin_nan("");
}

bool HistoryData::queueRequest(RequestKind kind, int32_t fieldIdArg) {
    if (kind == RecordHistoryRequest) writeRecordHistoryArgs(_args, tableId, recordId);
    else writeValHistoryArgs(_args, tableId, recordId, fieldIdArg);
    auto* task = new core::CustomRequestTaskWithArgs(
        this, kind == RecordHistoryRequest ? core::rqRecordChangeHistory : core::rqValueChangeHistory, _args, 0);
    task->kind = kind;
    // Without a connection the task is gone again and no answer will come.
    return core::submitTask(task);
}

void HistoryData::requestComplete(core::RequestCallbackTask* task) {
    if (task->kind == RecordHistoryRequest) {
        _recordReply.Assign(task->result.Data(), task->result.Size());
        _recordState = Answered;
    } else {
        _valueReply.Assign(task->result.Data(), task->result.Size());
        _valueState = Answered;
    }
    core::RequestCallback::requestComplete(task);
}

void HistoryData::requestError(core::RequestCallbackTask* task) {
    _lastErrorMessage = task->message;
    if (task->kind == RecordHistoryRequest) {
        _recordReply.SetSize(0);
        _recordState = Answered;
    } else {
        _valueReply.SetSize(0);
        _valueState = Answered;
    }
    core::RequestCallback::requestError(task);
}

// Record history --------------------------------------------------------------------------------

core::AsyncBool HistoryData::getRecordHistory() {
    switch (_recordState) {
        case Waiting:
            return core::AsyncBool::Wait;
        case Idle:
            if (loadedRecordId == recordId) return core::AsyncBool::True;
            _recordState = Waiting;
            if (!queueRequest(RecordHistoryRequest, 0)) {
                _recordState = Idle;
                return core::AsyncBool::False;
            }
            return core::AsyncBool::Wait;
        default:
            break;
    }
    _recordState = Idle;
    if (_recordReply.IsEmpty()) return core::AsyncBool::False;
    adt::TaggedBufferReader reader(_recordReply);
    fillRecordHistoryFromReader(reader);
    loadedRecordId = recordId;
    adt::StringBuffer text;
    text.Append(recordId);
    _view.setRowIdText(adt::LongString(text));
    return core::AsyncBool::True;
}

void HistoryData::fillRecordHistoryFromReader(adt::TaggedReader& reader) {
    // Read aside, so that a damaged reply leaves the shown entries alone.
    adt::Array<RecordHistoryEntry> read;
    adt::LongString kept = _keptText;
    readRecordHistory(reader, read, _users, kept);
    _records = std::move(read);
    _keptText = kept;
}

// Value histories -------------------------------------------------------------------------------

core::AsyncBool HistoryData::loadValHistories() {
    if (_valueState == Waiting) return core::AsyncBool::Wait;
    if (_valueState == Idle) {
        bool missing = false;
        for (const ValHistory& h : _valHistories) missing = missing || !h.loaded;
        if (!missing || fileMode) return core::AsyncBool::True;
        _valueState = Waiting;
        if (!queueRequest(ValueHistoryRequest, kAllFieldsId)) {
            _valueState = Idle;
            return core::AsyncBool::False;
        }
        return core::AsyncBool::Wait;
    }
    _current = -1;
    if (_valueReply.IsEmpty()) {
        _valueState = Idle;
        return core::AsyncBool::False;
    }
    HistoryStateReset reset(_valueState);
    splitValHistoryReply(_valueReply, _valHistories);
    for (uint32_t i = 0; i < _valHistories.count(); ++i) {
        ValHistory& h = _valHistories[i];
        if (h.rawReply.IsEmpty()) {
            h.entries.clear();
            h.loaded = true;
            continue;
        }
        _current = int(i);
        adt::TaggedBufferReader prepare(h.rawReply);
        const core::AsyncBool ready = prepareValHistoryFromReader(prepare);
        if (ready == core::AsyncBool::Wait) {
            reset.release();
            return core::AsyncBool::Wait;
        }
        if (ready == core::AsyncBool::False) return core::AsyncBool::False;
        adt::TaggedBufferReader fill(h.rawReply);
        fillValHistoryFromReader(fill);
    }
    return core::AsyncBool::True;
}

core::AsyncBool HistoryData::getValHistory() {
    ADT_ASSERT_TEXT(_current >= 0 && _valHistories[_current].desc, "_current && _current->desc");
    ValHistory& h = _valHistories[_current];
    if (_valueState == Waiting) return core::AsyncBool::Wait;
    if (_valueState == Idle) {
        if (h.loaded || fileMode) return core::AsyncBool::True;
        _valueState = Waiting;
        if (!queueRequest(ValueHistoryRequest, h.desc->id)) {
            _valueState = Idle;
            return core::AsyncBool::False;
        }
        return core::AsyncBool::Wait;
    }
    if (_valueReply.IsEmpty()) {
        // No values (or an error) is this field's answer: asking again on
        // the next pass would only repeat it, for ever.
        _valueState = Idle;
        h.entries.clear();
        h.loaded = true;
        return core::AsyncBool::False;
    }
    HistoryStateReset reset(_valueState);
    adt::TaggedBufferReader prepare(_valueReply);
    const core::AsyncBool ready = prepareValHistoryFromReader(prepare);
    if (ready == core::AsyncBool::Wait) {
        reset.release();
        return core::AsyncBool::Wait;
    }
    if (ready == core::AsyncBool::False) return core::AsyncBool::False;
    // The part is kept in both cases, so that a later export writes every
    // field that has values.
    h.rawReply.Assign(_valueReply.Data(), _valueReply.Size());
    if (exporting) {
        h.loaded = true;
    } else {
        adt::TaggedBufferReader fill(_valueReply);
        fillValHistoryFromReader(fill);
    }
    return core::AsyncBool::True;
}

core::AsyncBool HistoryData::prepareValHistoryFromReader(adt::TaggedReader& reader) {
    ADT_ASSERT_TEXT(_current >= 0 && _valHistories[_current].desc, "_current && _current->desc");
    if (_completionWaiter->isWaiting()) return core::AsyncBool::Wait;
    const dm::FieldDescription& desc = *_valHistories[_current].desc;
    const bool link = desc.type == dm::FieldLink;
    adt::SharedPtr<dm::TableDescriptor> table;
    const core::AsyncBool described = tableDescriptor(link ? desc.linkTableId : tableId, table);
    if (described != core::AsyncBool::True) return described;
    if (!link || !dataModel) return core::AsyncBool::True;
    adt::SharedPtr<dm::RecordsCache> records = dataModel->sharedRecordsCache(desc.linkTableId);
    if (!records) return core::AsyncBool::True;
    bool fetching = false;
    forEachLinkedId(reader, [&](double id) {
        adt::SharedPtr<dm::RecordContent> content;
        dm::RecordsCache::Lookup found = records->getRecord(id, content);
        if (found == dm::RecordsCache::Absent) {
            records->requestRecord(id, _completionWaiter);
            found = records->getRecord(id, content);
        }
        fetching = fetching || found == dm::RecordsCache::Fetching;
    });
    return fetching ? core::AsyncBool::Wait : core::AsyncBool::True;
}

void HistoryData::fillValHistoryFromReader(adt::TaggedReader& reader) {
    ADT_ASSERT_TEXT(_current >= 0 && _valHistories[_current].desc, "_current && _current->desc");
    ADT_ASSERT_TEXT(!_completionWaiter->isWaiting(), "!_completionWaiter->isWaiting()");
    ValHistory& h = _valHistories[_current];
    const dm::FieldDescription& desc = *h.desc;
    int32_t type = desc.type;
    int32_t column = desc.column;
    adt::SharedPtr<dm::RecordsCache> records;
    if (desc.type == dm::FieldLink && dataModel && !fileMode) {
        dm::TableDescriptorCache* cache = descriptorCache();
        adt::SharedPtr<dm::TableDescriptor> linked =
            cache ? cache->getDescriptor(desc.linkTableId, _completionWaiter) : adt::SharedPtr<dm::TableDescriptor>();
        if (linked && linked->valid) {
            if (const dm::FieldDescription* shown = linked->findField(desc.displayFieldId)) {
                type = shown->type;
                column = shown->column;
            }
        }
        records = dataModel->sharedRecordsCache(desc.linkTableId);
    }
    LinkValueReader linkValue;
    if (records) {
        linkValue = [&](double id, core::TypedValue& value) {
            adt::SharedPtr<dm::RecordContent> content;
            if (records->getRecord(id, content) == dm::RecordsCache::Found && content) {
                linkedHistoryValue(*content, type, column, id, value);
                return;
            }
            // A record that cannot be found shows its id.
            value.kind = core::KindReal;
            value.isNull = false;
            value.number = id;
        };
    }
    adt::Array<ValHistoryEntry> read;
    readValHistory(reader, read, _users, linkValue);
    h.entries = std::move(read);
    _view.setValueRowCount(int(h.entries.count()));
    h.loaded = true;
}

// Fields and grids ------------------------------------------------------------------------------

core::AsyncBool HistoryData::selectField(int32_t id) {
    int index = -1;
    for (uint32_t i = 0; i < _valHistories.count() && index < 0; ++i)
        if (_valHistories[i].desc && _valHistories[i].desc->id == id) index = int(i);
    if (index < 0) return core::AsyncBool::True;
    _current = index;
    ValHistory& h = _valHistories[index];
    if (!h.loaded && getValHistory() == core::AsyncBool::Wait) return core::AsyncBool::Wait;
    if (!h.format) {
        const dm::FieldDescription& desc = *h.desc;
        if (fileMode && desc.type == dm::FieldLink) {
            h.format = core::BaseFormat::loadDefault(0, int8_t(dm::FieldReal));
        } else {
            const int32_t formatType = core::BaseFormat::typeByName(desc.format, int8_t(desc.type));
            h.format = core::BaseFormat::loadDefault(formatType, int8_t(desc.type));
        }
    }
    _view.setValueRowCount(_gridsReady ? int(h.entries.count()) : 0);
    return core::AsyncBool::True;
}

core::TypedValue HistoryData::joinedValue(const ValHistory& h, const RecordHistoryEntry& entry) const {
    core::TypedValue value;
    for (const ValHistoryEntry& v : h.entries) {
        if (historyDatesJoin(v.date, entry.date)) {
            value = v.value;
            break;
        }
    }
    if (value.isNull || !h.format) return value;
    const int32_t type = h.desc->type;
    if (type == dm::FieldText || type == dm::FieldLink || type == dm::FieldWideText) return value;
    const double number = value.kind == core::KindText ? value.asNumber() : value.number;
    adt::LongString text = type == dm::FieldDateTime ? core::formatDateTime(number) : h.format->formatNumber(number);
    value.kind = core::KindText;
    value.text = text;
    return value;
}

void HistoryData::joinHistories() {
    const ValHistory* own = nullptr;
    for (const ValHistory& h : _valHistories)
        if (h.desc && h.desc->id == fieldId) own = &h;
    for (RecordHistoryEntry& entry : _records) {
        if (entry.changedFields.isEmpty()) continue;
        for (const ValHistory& h : _valHistories) {
            if (!h.desc) continue;
            const int n = findHistoryCaption(entry, h.desc->caption);
            if (n < 0 || !(extendedLevel || h.desc->id == fieldId)) continue;
            core::TypedValue value = joinedValue(h, entry);
            if (extendedLevel) {
                if (entry.values.validIndex(uint32_t(n))) entry.values[n] = value;
            } else {
                entry.values.clear();
                entry.values.add(value);
            }
        }
    }
    if (extendedLevel) return;
    for (RecordHistoryEntry& entry : _records)
        entry.removed = !own || findHistoryCaption(entry, own->desc->caption) < 0;
    for (uint32_t i = _records.count(); i-- > 0;)
        if (_records[i].removed) _records.deleteAt(i);
}

core::AsyncBool HistoryData::fillGrids() {
    if (_fillStage == 0) {
        adt::SharedPtr<dm::TableDescriptor> table;
        const core::AsyncBool described = tableDescriptor(tableId, table);
        if (described == core::AsyncBool::Wait) return described;
        if (described == core::AsyncBool::False) {
            _view.endWaitTask();
            return described;
        }
        _gridsReady = false;
        _fillStage = 1;
    }
    if (_fillStage == 1) {
        for (const ValHistory& h : _valHistories) {
            if (h.desc && selectField(h.desc->id) == core::AsyncBool::Wait) return core::AsyncBool::Wait;
        }
        resolveNames();
        joinHistories();
        _view.setRecordRowCount(int(_records.count()));
        if (!_records.isEmpty()) _view.makeRecordRowCurrent(0);
        _gridsReady = true;
        _fillStage = 2;
    }
    if (selectField(currentFieldId) == core::AsyncBool::Wait) return core::AsyncBool::Wait;
    _fillStage = 0;
    bool anyValues = false;
    for (const ValHistory& h : _valHistories) anyValues = anyValues || !h.entries.isEmpty();
    _view.showNewValueColumn(anyValues);
    _view.endWaitTask();
    if (ValHistory* shown = current()) {
        for (uint32_t i = 0; i < _records.count(); ++i) {
            if (findHistoryCaption(_records[i], shown->desc->caption) >= 0) {
                _view.makeRecordRowCurrent(int(i));
                break;
            }
        }
    }
    _view.applySettings();
    return core::AsyncBool::True;
}

}  // namespace gui

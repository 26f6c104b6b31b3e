#include "tools/custom_commit_task.h"

#include "core/param_task.h"
#include "core/request_codes.h"

namespace tools {

namespace {

enum CommitTag : uint8_t {
    CommitTagUpdate = 1,
    CommitTagInsert = 2,
    CommitTagDelete = 3,
    CommitTagFieldId = 4,
    CommitTagSecondKey = 5,
    CommitTagNull = 10,
    CommitTagInteger = 11,
    CommitTagNumber = 12,
    CommitTagAnsiText = 13,
    CommitTagDateTime = 14,
    CommitTagUnicodeText = 24,
    CommitTagFirstKey = 30,
    CommitTagOperationMark = 31,
    CommitTagBoolean = 34,
    CommitTagFields = 202,
};

void writeFieldValue(adt::TaggedWriter& writer, const CommitFieldValue& field) {
    writer.PutInt32(CommitTagFieldId, field.fieldId);
    if (field.isNull) {
        writer.PutTag(CommitTagNull);
        return;
    }
    switch (field.fieldType) {
        case 1:
            writer.PutInt32(CommitTagInteger, field.intValue);
            break;
        case 2:
        case 5:
        case 6:
        case 10:
            writer.PutDouble(CommitTagNumber, field.numberValue);
            break;
        case 3:
        case 12:
            writer.PutAnsiString(CommitTagAnsiText, field.textValue);
            break;
        case 4:
            writer.PutDouble(CommitTagDateTime, field.numberValue);
            break;
        case 7:
            writer.PutByte(CommitTagBoolean, field.intValue != 0 ? 1 : 0);
            break;
        case 13:
            writer.PutUtf16String(CommitTagUnicodeText, field.textValue);
            break;
        default:
            // Other types carry no value.
            break;
    }
}

}  // namespace

CustomCommitTask::CustomCommitTask(double nodeId, core::RequestCallback* callback)
    : core::RequestCallbackTask(callback), _nodeId(nodeId) {
    rq = core::rqCommitRecords;
    this->nodeId = nodeId;
    auxId = -1;
}

void CustomCommitTask::writeOperation(double firstKey, double secondKey, uint8_t operationTag,
                                      double recordId) {
    _firstStateWord = 1;
    _secondStateWord = 1;
    _writer.PutDouble(CommitTagFirstKey, firstKey);
    _writer.PutInt32(CommitTagOperationMark, 1);
    if (secondKey != _lastSecondKey) {
        _writer.PutDouble(CommitTagSecondKey, secondKey);
        _lastSecondKey = secondKey;
    }
    _writer.PutDouble(operationTag, recordId);
}

void CustomCommitTask::writeFields(const adt::Array<CommitFieldValue>& fields) {
    adt::MemoryTaggedWriter nested;
    for (const CommitFieldValue& field : fields) writeFieldValue(nested, field);
    _writer.PutTagged(CommitTagFields, nested);
}

void CustomCommitTask::insertRecord(double firstKey, double secondKey, double recordId,
                                    const adt::Array<CommitFieldValue>& fields) {
    writeOperation(firstKey, secondKey, CommitTagInsert, recordId);
    writeFields(fields);
}

void CustomCommitTask::updateRecord(double firstKey, double secondKey, double recordId,
                                    const adt::Array<CommitFieldValue>& fields) {
    writeOperation(firstKey, secondKey, CommitTagUpdate, recordId);
    writeFields(fields);
}

void CustomCommitTask::deleteRecord(double firstKey, double secondKey, double recordId) {
    writeOperation(firstKey, secondKey, CommitTagDelete, recordId);
}

bool CustomCommitTask::start() {
    _writer.Flush();
    core::attachParams(*this, _content);
    return core::RequestCallbackTask::start();
}

}  // namespace tools

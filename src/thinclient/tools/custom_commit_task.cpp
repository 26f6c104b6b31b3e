#include "tools/custom_commit_task.h"

#include "core/param_task.h"
#include "core/request_codes.h"

namespace tools {

namespace {

enum CommitTag : uint8_t {
    TagUpdate = 1,
    TagInsert = 2,
    TagDelete = 3,
    TagFieldId = 4,
    TagSecondKey = 5,
    TagNull = 10,
    TagInteger = 11,
    TagNumber = 12,
    TagAnsiText = 13,
    TagDateTime = 14,
    TagUnicodeText = 24,
    TagFirstKey = 30,
    TagOperationMark = 31,
    TagBoolean = 34,
    TagFields = 202,
};

void writeFieldValue(adt::TaggedWriter& writer, const CommitFieldValue& field) {
    writer.PutInt32(TagFieldId, field.fieldId);
    if (field.isNull) {
        writer.PutTag(TagNull);
        return;
    }
    switch (field.fieldType) {
        case 1:
            writer.PutInt32(TagInteger, field.intValue);
            break;
        case 2:
        case 5:
        case 6:
        case 10:
            writer.PutDouble(TagNumber, field.numberValue);
            break;
        case 3:
        case 12:
            writer.PutAnsiString(TagAnsiText, field.textValue);
            break;
        case 4:
            writer.PutDouble(TagDateTime, field.numberValue);
            break;
        case 7:
            writer.PutByte(TagBoolean, field.intValue != 0 ? 1 : 0);
            break;
        case 13:
            writer.PutUtf16String(TagUnicodeText, field.textValue);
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
    _writer.PutDouble(TagFirstKey, firstKey);
    _writer.PutInt32(TagOperationMark, 1);
    if (secondKey != _lastSecondKey) {
        _writer.PutDouble(TagSecondKey, secondKey);
        _lastSecondKey = secondKey;
    }
    _writer.PutDouble(operationTag, recordId);
}

void CustomCommitTask::writeFields(const adt::Array<CommitFieldValue>& fields) {
    adt::MemoryTaggedWriter nested;
    for (const CommitFieldValue& field : fields) writeFieldValue(nested, field);
    _writer.PutTagged(TagFields, nested);
}

void CustomCommitTask::insertRecord(double firstKey, double secondKey, double recordId,
                                    const adt::Array<CommitFieldValue>& fields) {
    writeOperation(firstKey, secondKey, TagInsert, recordId);
    writeFields(fields);
}

void CustomCommitTask::updateRecord(double firstKey, double secondKey, double recordId,
                                    const adt::Array<CommitFieldValue>& fields) {
    writeOperation(firstKey, secondKey, TagUpdate, recordId);
    writeFields(fields);
}

void CustomCommitTask::deleteRecord(double firstKey, double secondKey, double recordId) {
    writeOperation(firstKey, secondKey, TagDelete, recordId);
}

bool CustomCommitTask::start() {
    _writer.Flush();
    core::attachParams(*this, _content);
    return core::RequestCallbackTask::start();
}

}  // namespace tools

// Single-record commits without a data model: one commit request (code 32,
// the server operation of the data model's commits) built directly from
// record operations. The scheme data bindings insert, update and delete the
// record bound to a shape with it.
//
// The content is a tagged stream without a header; each operation appends
// 30 (first key), 31 (1), 5 (second key, only when it changed), 1 update, 2
// insert or 3 delete (record id) and, for inserts and updates, 202 with the
// field values nested: per field 4 (field id) and one value item.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "core/request_task.h"

namespace tools {

// One field's value for an insert or update.
struct CommitFieldValue {
    int8_t fieldType = 0;
    int32_t fieldId = 0;
    bool isNull = false;
    // Integer and boolean fields.
    int32_t intValue = 0;
    // Number and date-time fields.
    double numberValue = 0;
    // Text fields (types 3, 12 and 13).
    adt::LongString textValue;
};

class CustomCommitTask : public core::RequestCallbackTask {
public:
    // The user tags the caller sets before submitting, read back by its
    // callback.
    enum UserTag : int { InsertOrUpdate = 1, Delete = 2 };

    CustomCommitTask(double nodeId, core::RequestCallback* callback);

    void insertRecord(double firstKey, double secondKey, double recordId,
                      const adt::Array<CommitFieldValue>& fields);
    void updateRecord(double firstKey, double secondKey, double recordId,
                      const adt::Array<CommitFieldValue>& fields);
    void deleteRecord(double firstKey, double secondKey, double recordId);

    // The operations written so far become the request content.
    bool start() override;

    double commitNodeId() const { return _nodeId; }
    // The content as written so far.
    const adt::MemoryBuffer& content() const { return _content; }
    // The two state words: -1 and 0 while the task is empty, both 1 from
    // the first operation on.
    int32_t firstStateWord() const { return _firstStateWord; }
    int32_t secondStateWord() const { return _secondStateWord; }

private:
    void writeOperation(double firstKey, double secondKey, uint8_t operationTag, double recordId);
    void writeFields(const adt::Array<CommitFieldValue>& fields);

    adt::MemoryBuffer _content;
    adt::TaggedBufferWriter _writer{_content};
    double _nodeId;
    // The second key of the last item 5 written.
    double _lastSecondKey = 0;
    int32_t _firstStateWord = -1;
    int32_t _secondStateWord = 0;
};

}  // namespace tools

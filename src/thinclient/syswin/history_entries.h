// The records of a record's change history: one entry per change of the
// record, and per field one entry per value the field had.
#pragma once

#include <cstdint>
#include <optional>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/dm_table_description.h"
#include "core/typed_value.h"
#include "core/value_format.h"

namespace gui {

// The name of an operation code of either history; "" for a code without
// one.
const char* operationName(int32_t code);

// One change of the record (record-history reply, code 120).
struct RecordHistoryEntry {
    double date = 0;
    int32_t operation = 0;
    adt::LongString userName;
    double userId = 0;
    int32_t userIcon = -1;
    double formId = 0;
    adt::LongString formName;
    int32_t formIcon = -1;
    double transaction = 0;
    double event = 0;
    double serverSession = 0;
    double replicationId = 0;
    adt::LongString replicationName;
    int32_t replicationIcon = -1;
    double replicaId = 0;
    // Captions of the fields the change touched, in reply order.
    adt::Array<adt::LongString> changedFields;
    // One per changed field (extended level), or the chosen field's value
    // alone (limited level).
    adt::Array<core::TypedValue> values;
    bool namesPending = true;
    // Marks an entry for removal in the limited level.
    bool removed = false;
};

// One value of a field (value-history reply, code 121).
struct ValHistoryEntry {
    double date = 0;
    int32_t operation = 0;
    adt::LongString userName;
    double userId = 0;
    int32_t userIcon = -1;
    core::TypedValue value;
    bool namesPending = true;
};

// The value history of one shown field.
struct ValHistory {
    bool loaded = false;
    // The field's description (link fields carry the linked display
    // field's format).
    std::optional<dm::FieldDescription> desc;
    adt::Array<ValHistoryEntry> entries;
    // Made on the field's first selection.
    adt::SharedPtr<core::BaseFormat> format;
    // The field's part of the value-history reply, as the change-history
    // file keeps it.
    adt::MemoryBuffer rawReply;
};

}  // namespace gui

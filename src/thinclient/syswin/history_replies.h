// The wire side of the change history: the argument blocks of requests 120
// (record history) and 121 (value history), the readers of their replies
// and the split of an all-fields value-history reply into the fields'
// parts. Damaged replies raise adt::Exception (the tagged reader's size
// and end errors, the assertions "rhe" and "vhe"); nothing reads past the
// reply's end.
#pragma once

#include <cstdint>
#include <functional>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_tagged.h"
#include "syswin/history_entries.h"
#include "syswin/users_table.h"

namespace gui {

// The field id that asks request 121 for every field.
constexpr int32_t kAllFieldsId = -2;

// Request 120's arguments: item 1 table id, item 2 record id (doubles).
void writeRecordHistoryArgs(adt::MemoryBuffer& args, double tableId, double recordId);
// Request 121's arguments: those of 120 and item 3, the field id (int32).
void writeValHistoryArgs(adt::MemoryBuffer& args, double tableId, double recordId, int32_t fieldId);

// Replaces entries by those of a record-history reply; the user, form and
// replication ids go into the names table. The text of item 6 goes to
// keptText.
void readRecordHistory(adt::TaggedReader& reader, adt::Array<RecordHistoryEntry>& entries, UsersTable& users,
                       adt::LongString& keptText);

// Gives the value of an item 7 (a linked record's id or the number itself);
// it starts null.
using LinkValueReader = std::function<void(double number, core::TypedValue& value)>;

// Replaces entries by those of one field's value-history part. Without a
// linkValue, item 7 gives its number as kind 3.
void readValHistory(adt::TaggedReader& reader, adt::Array<ValHistoryEntry>& entries, UsersTable& users,
                    const LinkValueReader& linkValue = nullptr);

// Calls visit for the number of every item 7 of a value-history part.
void forEachLinkedId(adt::TaggedReader& reader, const std::function<void(double id)>& visit);

// Splits the reply to an all-fields request into the raw parts of the
// value histories (every part emptied first): an item 3 starts the part of
// the field with its id (none when no history has it), items 4 to 10 go
// into the current part, everything else is dropped.
void splitValHistoryReply(const adt::MemoryBuffer& reply, adt::Array<ValHistory>& histories);

// Fills the names of entries whose names are pending from the names
// table; an entry stops pending once every non-zero id was resolved or is
// unknown to the table.
void resolveRecordNames(adt::Array<RecordHistoryEntry>& entries, const UsersTable& users);
void resolveValueNames(adt::Array<ValHistoryEntry>& entries, const UsersTable& users);

}  // namespace gui

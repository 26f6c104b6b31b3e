#include "syswin/history_replies.h"

#include "adt/adt_assert.h"

namespace gui {

namespace {

// Record-history reply items.
enum : uint8_t {
    rhOperation = 3,
    rhDate = 4,
    rhUser = 5,
    rhKeptText = 6,
    rhChangedFields = 7,
    rhFieldCaption = 8,  // inside item 7
    rhForm = 9,
    rhTransaction = 10,
    rhEvent = 11,
    rhSession = 12,
    rhReplication = 13,
    rhReplica = 14,
};

// Value-history reply items.
enum : uint8_t {
    vhField = 3,  // all-fields replies only
    vhOperation = 4,
    vhDate = 5,
    vhUser = 6,
    vhLinkOrNumber = 7,
    vhText = 8,
    vhDecimal = 9,
    vhText2 = 10,
};

void setHistoryNumber(core::TypedValue& value, int32_t kind, double number) {
    value.kind = kind;
    value.isNull = false;
    value.number = number;
}

// One id's lookup: true when it leaves the entry pending.
bool lookUpHistoryName(const UsersTable& users, double id, adt::LongString& name, int32_t& icon) {
    if (id == 0) return false;
    adt::SharedPtr<UsersTable::UserEntry> entry = users.find(id);
    if (!entry) return false;
    if (entry->pending) {
        name = adt::LongString();
        return true;
    }
    name = entry->name;
    icon = entry->icon;
    return false;
}

}  // namespace

void writeRecordHistoryArgs(adt::MemoryBuffer& args, double tableId, double recordId) {
    args.SetSize(0);
    adt::TaggedBufferWriter writer(args);
    writer.PutDouble(1, tableId);
    writer.PutDouble(2, recordId);
}

void writeValHistoryArgs(adt::MemoryBuffer& args, double tableId, double recordId, int32_t fieldId) {
    writeRecordHistoryArgs(args, tableId, recordId);
    adt::TaggedBufferWriter writer(args);
    writer.PutInt32(3, fieldId);
}

void readRecordHistory(adt::TaggedReader& reader, adt::Array<RecordHistoryEntry>& entries, UsersTable& users,
                       adt::LongString& keptText) {
    entries.clear();
    RecordHistoryEntry* entry = nullptr;
    // Replies run to thousands of small items: the position stays in the
    // cursor's registers between them.
    adt::TaggedReadCursor get(reader);
    while (uint8_t tag = get.NextTag()) {
        switch (tag) {
            case rhOperation:
                entry = &entries.add();
                entry->operation = get.GetInt32();
                continue;
            case rhKeptText:
                get.GetString(keptText);
                continue;
            case rhDate:
            case rhUser:
            case rhChangedFields:
            case rhForm:
            case rhTransaction:
            case rhEvent:
            case rhSession:
            case rhReplication:
            case rhReplica:
                ADT_ASSERT_TEXT(entry, "rhe");
                break;
            default:
                get.SkipTag();
                continue;
        }
        switch (tag) {
            case rhDate:
                entry->date = get.GetDouble();
                break;
            case rhUser:
                entry->userId = get.GetDouble();
                users.add(entry->userId);
                break;
            case rhChangedFields: {
                adt::MemoryTaggedReader nested;
                get.GetTagged(nested);
                while (uint8_t inner = nested.NextTag()) {
                    if (inner != rhFieldCaption) {
                        nested.SkipTag();
                        continue;
                    }
                    nested.GetString(entry->changedFields.add());
                    entry->values.add();
                }
                break;
            }
            case rhForm:
                entry->formId = get.GetDouble();
                users.add(entry->formId);
                break;
            case rhTransaction:
                entry->transaction = get.GetDouble();
                break;
            case rhEvent:
                entry->event = get.GetDouble();
                break;
            case rhSession:
                entry->serverSession = get.GetDouble();
                break;
            case rhReplication:
                entry->replicationId = get.GetDouble();
                users.add(entry->replicationId);
                break;
            case rhReplica:
                entry->replicaId = get.GetDouble();
                break;
        }
    }
    resolveRecordNames(entries, users);
}

void readValHistory(adt::TaggedReader& reader, adt::Array<ValHistoryEntry>& entries, UsersTable& users,
                    const LinkValueReader& linkValue) {
    entries.clear();
    ValHistoryEntry* entry = nullptr;
    adt::TaggedReadCursor get(reader);
    while (uint8_t tag = get.NextTag()) {
        if (tag == vhOperation) {
            entry = &entries.add();
            entry->operation = get.GetInt32();
            continue;
        }
        if (tag < vhDate || tag > vhText2) {
            get.SkipTag();
            continue;
        }
        ADT_ASSERT_TEXT(entry, "vhe");
        switch (tag) {
            case vhDate:
                entry->date = get.GetDouble();
                break;
            case vhUser:
                entry->userId = get.GetDouble();
                users.add(entry->userId);
                break;
            case vhLinkOrNumber: {
                const double number = get.GetDouble();
                if (linkValue) linkValue(number, entry->value);
                else setHistoryNumber(entry->value, core::KindReal, number);
                break;
            }
            case vhText:
            case vhText2: {
                adt::LongString text;
                get.GetString(text);
                entry->value.kind = core::KindText;
                entry->value.isNull = false;
                entry->value.text = text;
                break;
            }
            case vhDecimal:
                setHistoryNumber(entry->value, core::KindDateTime, get.GetDouble());
                break;
        }
    }
    resolveValueNames(entries, users);
}

void forEachLinkedId(adt::TaggedReader& reader, const std::function<void(double id)>& visit) {
    adt::TaggedReadCursor get(reader);
    while (uint8_t tag = get.NextTag()) {
        if (tag == vhLinkOrNumber) visit(get.GetDouble());
        else get.SkipTag();
    }
}

void splitValHistoryReply(const adt::MemoryBuffer& reply, adt::Array<ValHistory>& histories) {
    for (ValHistory& h : histories) h.rawReply.SetSize(0);
    adt::TaggedBufferReader reader(reply);
    adt::MemoryTaggedWriter part;
    ValHistory* current = nullptr;
    auto closePart = [&] {
        if (current) part.CopyTo(current->rawReply);
        part.Clear();
    };
    while (uint8_t tag = reader.NextTag()) {
        if (tag == vhField) {
            closePart();
            const int32_t fieldId = reader.GetInt32();
            current = nullptr;
            for (ValHistory& h : histories) {
                if (h.desc && h.desc->id == fieldId) {
                    current = &h;
                    break;
                }
            }
            continue;
        }
        if (!current || tag < vhOperation || tag > vhText2) {
            reader.SkipTag();
            continue;
        }
        if (tag == vhText || tag == vhText2) {
            adt::LongString text;
            reader.GetString(text);
            part.PutString(tag, text);
        } else {
            reader.TransferTag(part);
        }
    }
    closePart();
}

void resolveRecordNames(adt::Array<RecordHistoryEntry>& entries, const UsersTable& users) {
    for (RecordHistoryEntry& e : entries) {
        if (!e.namesPending) continue;
        bool pending = lookUpHistoryName(users, e.userId, e.userName, e.userIcon);
        pending = lookUpHistoryName(users, e.formId, e.formName, e.formIcon) || pending;
        pending = lookUpHistoryName(users, e.replicationId, e.replicationName, e.replicationIcon) || pending;
        e.namesPending = pending;
    }
}

void resolveValueNames(adt::Array<ValHistoryEntry>& entries, const UsersTable& users) {
    for (ValHistoryEntry& e : entries) {
        if (e.namesPending) e.namesPending = lookUpHistoryName(users, e.userId, e.userName, e.userIcon);
    }
}

}  // namespace gui

// What windows outside the data model need of its table descriptions and
// records caches, as small interfaces: the data model implements them and
// installs its process-wide descriptor cache; windows hold only these.
//
// Loads are asynchronous. A caller passes a core::CompletionWaiter it keeps;
// the loader begins a wait on it for every load it starts and ends the wait
// when the data arrived or failed, and the caller polls isWaiting and asks
// again. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/core_waiter.h"

namespace dm {

// Field type codes that windows branch on.
enum FieldTypeCode : int32_t {
    FieldInteger = 1,
    FieldReal = 2,
    FieldText = 3,
    FieldDateTime = 4,
    FieldNumber = 5,
    FieldLink = 6,
    FieldBoolean = 7,
    FieldWideText = 13,
};

// One field of a table as its description gives it.
struct FieldDescription {
    static constexpr uint16_t kNotStored = 0x800;

    int32_t id = 0;
    adt::LongString caption;
    int32_t type = 0;
    // The display format text of the field ("" for the type's default).
    adt::LongString format;
    bool hidden = false;
    uint16_t flags = 0;
    // Link fields (type 6): the linked table and the field of it shown for
    // a linked record.
    double linkTableId = 0;
    int32_t displayFieldId = 0;
    // Where the field's value sits in a record's content.
    int32_t column = 0;
};

// The description of one table; invalid when the table is unknown to the
// server or its load failed.
class TableDescriptor : public adt::RcObject {
public:
    // The field with the id; -1 gives the only key field of a table that
    // has exactly one. Null when there is none.
    const FieldDescription* findField(int32_t id) const;

    double tableId = 0;
    bool valid = false;
    adt::Array<FieldDescription> fields;
    // Index into fields of the single key field, -1 when there is not
    // exactly one.
    int32_t keyFieldIndex = -1;
};

// Descriptions by table id.
class TableDescriptorCache {
public:
    virtual ~TableDescriptorCache() = default;
    // The table's descriptor, or null while it is being fetched (the load
    // is started with waiter, which waits until it ends).
    virtual adt::SharedPtr<TableDescriptor> getDescriptor(double tableId,
                                                          const adt::SharedPtr<core::CompletionWaiter>& waiter) = 0;
};

// The values of one record, by column.
class RecordContent : public adt::RcObject {
public:
    virtual bool isNull(int32_t column) const = 0;
    virtual double getDouble(int32_t column) const = 0;
    virtual adt::LongString getString(int32_t column) const = 0;
};

// A table's records shared by the windows of one data model.
class RecordsCache : public adt::RcObject {
public:
    enum Lookup : int32_t {
        Absent = 0,   // neither cached, missing nor being fetched
        Found = 1,    // content is set (it may be null for a record without content)
        Missing = 2,  // the server has no such record
        Fetching = 3,
    };
    virtual Lookup getRecord(double recordId, adt::SharedPtr<RecordContent>& content) = 0;
    // Starts the fetch of a record that is not cached, missing or being
    // fetched; waiter waits until it ends.
    virtual void requestRecord(double recordId, const adt::SharedPtr<core::CompletionWaiter>& waiter) = 0;
};

// What a window asks of the data model it was opened from.
class RecordsSource {
public:
    virtual ~RecordsSource() = default;
    virtual TableDescriptorCache& descriptorCache() = 0;
    // The shared records cache of a table (null when the model has none).
    virtual adt::SharedPtr<RecordsCache> sharedRecordsCache(double tableId) = 0;
};

// The process-wide descriptor cache the data model installs (null removes
// it); null while none is installed.
void setTableDescriptorCache(TableDescriptorCache* cache);
TableDescriptorCache* tableDescriptorCache();

}  // namespace dm

// The synchronisation lists of a launching component: target datasources
// (by name) that take the records of a source datasource, and target
// parameters (by name) that take the value of a source parameter or of a
// source field. Read from the component's description or set by scripts,
// then shared with every launch made from the component.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"

namespace tools {

enum DatasourceSyncMode : int32_t {
    SyncOff = 0,
    SyncShareRecords = 1,  // the target shares the source's records
    SyncCurrentRecord = 2, // the target gets the source's current record
};

struct DatasourceSync {
    int32_t mode = SyncOff;
    int32_t sourceDatasourceId = 0;
    adt::LongString targetName;
};

class DatasourceSyncList : public adt::RcObject, public adt::Array<DatasourceSync> {
public:
    // The nested stream: tag 1 starts an item with its mode, tags 2 (source
    // datasource) and 3 (target name) fill the last item.
    void read(adt::TaggedReader& nested);
    // The scripts' setter: the item of the target (exact name) shares the
    // source's records; a missing item is appended.
    void set(const adt::LongString& targetName, int32_t sourceDatasourceId);
};

struct ParameterSync {
    int32_t sourceParameterId = 0;
    int32_t sourceDatasourceId = -1;  // -1: none
    int32_t sourceFieldId = 0;
    int32_t mode = 0;  // 0..2, carried; the transfer does not read it
    adt::LongString targetName;
};

class ParameterSyncList : public adt::RcObject, public adt::Array<ParameterSync> {
public:
    // The nested stream: tag 1 starts an item with its source parameter,
    // tags 2 (target name), 3 (mode), 4 (source datasource) and 5 (source
    // field) fill the last item. An item that names a field without a
    // datasource reads it as a source parameter of that id.
    void read(adt::TaggedReader& nested);
};

// A component description's synchronisation items: tag 1 and tag 2 are
// markers whose next item, of tag 202, holds the datasource or the
// parameter sync list; each list is made on its first marker. Other items
// are skipped; damaged items raise the reader's errors.
void readSyncLists(adt::TaggedReader& reader, adt::SharedPtr<DatasourceSyncList>& datasourceSyncs,
                   adt::SharedPtr<ParameterSyncList>& parameterSyncs);

}  // namespace tools

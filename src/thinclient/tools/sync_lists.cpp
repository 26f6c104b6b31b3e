#include "tools/sync_lists.h"

namespace tools {

namespace {

constexpr uint8_t kNestedTag = 202;

int32_t modeOf(int32_t value) {
    return value >= SyncOff && value <= SyncCurrentRecord ? value : SyncOff;
}

// The nested stream of the item after a marker.
void readNested(adt::TaggedReader& reader, adt::MemoryTaggedReader& nested) {
    reader.NextTag();
    reader.GetTagged(kNestedTag, nested);
}

}  // namespace

void DatasourceSyncList::read(adt::TaggedReader& nested) {
    for (uint8_t tag = nested.NextTag(); tag != 0; tag = nested.NextTag()) {
        if (tag == 1) {
            add().mode = modeOf(nested.GetInt32());
            continue;
        }
        if (isEmpty()) continue;
        DatasourceSync& last = (*this)[count() - 1];
        if (tag == 2) last.sourceDatasourceId = nested.GetInt32();
        if (tag == 3) nested.GetString(last.targetName);
    }
}

void DatasourceSyncList::set(const adt::LongString& targetName, int32_t sourceDatasourceId) {
    DatasourceSync* item = nullptr;
    for (DatasourceSync& sync : *this) {
        if (sync.targetName == targetName) {
            item = &sync;
            break;
        }
    }
    if (!item) {
        item = &add();
        item->targetName = targetName;
    }
    item->mode = SyncShareRecords;
    item->sourceDatasourceId = sourceDatasourceId;
}

void ParameterSyncList::read(adt::TaggedReader& nested) {
    for (uint8_t tag = nested.NextTag(); tag != 0; tag = nested.NextTag()) {
        if (tag == 1) {
            add().sourceParameterId = nested.GetInt32();
            continue;
        }
        if (isEmpty()) continue;
        ParameterSync& last = (*this)[count() - 1];
        switch (tag) {
            case 2:
                nested.GetString(last.targetName);
                break;
            case 3:
                last.mode = modeOf(nested.GetInt32());
                break;
            case 4:
                last.sourceDatasourceId = nested.GetInt32();
                break;
            case 5:
                last.sourceFieldId = nested.GetInt32();
                break;
            default:
                break;
        }
    }
    for (ParameterSync& sync : *this) {
        if (sync.sourceParameterId == 0 && sync.sourceDatasourceId == -1 && sync.sourceFieldId != 0) {
            sync.sourceParameterId = sync.sourceFieldId;
            sync.sourceDatasourceId = 0;
            sync.sourceFieldId = 0;
        }
    }
}

void readSyncLists(adt::TaggedReader& reader, adt::SharedPtr<DatasourceSyncList>& datasourceSyncs,
                   adt::SharedPtr<ParameterSyncList>& parameterSyncs) {
    for (uint8_t tag = reader.NextTag(); tag != 0; tag = reader.NextTag()) {
        if (tag != 1 && tag != 2) continue;
        adt::MemoryTaggedReader nested;
        readNested(reader, nested);
        if (tag == 1) {
            if (!datasourceSyncs) datasourceSyncs = new DatasourceSyncList();
            datasourceSyncs->read(nested);
        } else {
            if (!parameterSyncs) parameterSyncs = new ParameterSyncList();
            parameterSyncs->read(nested);
        }
    }
}

}  // namespace tools

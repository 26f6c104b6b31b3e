// Opening a change-history file from arbitrary bytes, the whole way a
// window takes: the archive with its limits and name checks, ".ChlInfo",
// every field's part and "history.dat" read into the histories, and the
// join of values to changes. Damage must end in adt::Exception.
#include <cstdint>
#include <cstdlib>

#include "adt/adt_exception.h"
#include "core/dm_table_description.h"
#include "core/node_info_cache.h"
#include "syswin/history_data.h"

namespace {

// Every table is known, with fields of the kinds the join treats apart.
class FuzzChlDescriptors : public dm::TableDescriptorCache {
public:
    adt::SharedPtr<dm::TableDescriptor> getDescriptor(double tableId,
                                                      const adt::SharedPtr<core::CompletionWaiter>&) override {
        adt::SharedPtr<dm::TableDescriptor> d(new dm::TableDescriptor);
        d->tableId = tableId;
        d->valid = true;
        const int32_t types[] = {1, 2, 3, 4, 5, 6, 7, 13};
        const char* captions[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
        for (int i = 0; i < 8; ++i) {
            dm::FieldDescription& f = d->fields.add();
            f.id = i + 1;
            f.caption = captions[i];
            f.type = types[i];
        }
        return d;
    }
};

class FuzzChlView : public gui::HistoryView {
public:
    void setRowIdText(const adt::LongString&) override {}
    void setRecordRowCount(int) override {}
    void setValueRowCount(int) override {}
    void makeRecordRowCurrent(int) override {}
    void showNewValueColumn(bool) override {}
    void endWaitTask() override {}
    void applySettings() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    static FuzzChlDescriptors descriptors;
    dm::setTableDescriptorCache(&descriptors);
    FuzzChlView view;
    {
        gui::HistoryData history(view);
        history.extendedLevel = size % 2 == 0;
        adt::MemoryBuffer file;
        file.Append(data, static_cast<uint32_t>(size));
        try {
            if (history.openChlBuffer(file)) {
                if (!history.fileMode) std::abort();
                // Nothing waits without a server: one step decides.
                if (history.loadFileStep() == core::AsyncBool::Wait) std::abort();
            }
        } catch (const adt::Exception&) {
        }
    }
    // The names table asked the node cache about every id it met.
    core::nodeInfoCache().clear();
    return 0;
}

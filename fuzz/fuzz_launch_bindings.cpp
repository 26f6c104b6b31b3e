// Launch bindings and synchronisation lists from arbitrary bytes. The first
// byte chooses the reader; what loads is copied and read over again, the
// way a launch updates bindings it already holds. Damaged input may only
// end in the library's exceptions.
#include <cstdint>

#include "adt/adt_exception.h"
#include "adt/adt_ptr.h"
#include "adt/adt_tagged.h"
#include "tools/launch_bindings.h"
#include "tools/sync_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > UINT32_MAX) return 0;
    const uint8_t choice = data[0] % 4;
    ++data;
    --size;
    try {
        adt::TaggedBufferReader reader(data, static_cast<uint32_t>(size));
        switch (choice) {
            case 0: {
                adt::SharedPtr<tools::LaunchBindings> bindings(new tools::LaunchBindings());
                bindings->read(reader);
                tools::LaunchBindings copy;
                for (const tools::Binding& b : *bindings) copy.add(b);
                copy.resetTransferState();
                adt::TaggedBufferReader again(data, static_cast<uint32_t>(size));
                bindings->read(again);
                break;
            }
            case 1: {
                tools::LaunchBindings bindings;
                bindings.load(reader);
                break;
            }
            case 2: {
                adt::SharedPtr<tools::DatasourceSyncList> datasources;
                adt::SharedPtr<tools::ParameterSyncList> parameters;
                tools::readSyncLists(reader, datasources, parameters);
                break;
            }
            default: {
                tools::ParameterSyncList parameters;
                parameters.read(reader);
                break;
            }
        }
    } catch (const adt::Exception&) {
    }
    return 0;
}

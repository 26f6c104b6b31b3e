// Launch bindings: how a launching form feeds the form, frame, report or
// module it opens — its parameters from constants and from the source's
// parameters and fields (parameter binds), its datasources from the
// source's records, from a search or query node, or from a parameter a
// control of the source offers. Read from the launching component's
// description, shared by reference with every launch made from it.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"
#include "core/dm_parameters.h"
#include "tools/launch_datamodel.h"
#include "tools/param_bind.h"

namespace tools {

enum BindingType : int32_t {
    BindingBinds = 0,          // plain parameter binds
    BindingRecords = 1,        // a target datasource takes a source datasource's records
    BindingNode = 2,           // a search, query or server-side table node feeds the target
    BindingRecordList = 3,     // as 1, restricted to a source component's record list
    BindingControlParam = 4,   // a control of the source offers a parameter
    BindingBindsToo = 5,       // plain parameter binds
};

// targetKey of the binding that holds binds of the target's own parameters.
constexpr int32_t kTargetParameters = -1;
// targetKey of the target's root datasource (type 1).
constexpr int32_t kTargetRoot = -2;

// One binding.
struct Binding {
    Binding() = default;
    // A copy carries what was read, never a transfer's state.
    Binding(const Binding& other);
    Binding& operator=(const Binding& other);
    Binding(Binding&&) = default;
    Binding& operator=(Binding&&) = default;

    int32_t bindingType = BindingBinds;  // tag 2
    int32_t sourceDatasourceId = 0;      // tag 3
    int32_t sourceTag4Value = 0;         // tag 4, carried
    int32_t sourceTag5Value = 0;         // tag 5: the component of a type-3 binding
    double nodeId = 0;                   // tag 6: the node of a type-2 binding
    int32_t targetKey = 0;               // tag 1
    // Copied with the binding, never read from the stream.
    adt::LongString carriedText1;
    adt::LongString carriedText2;
    int32_t carriedValue = 0;
    int32_t receiverKey = 0;        // tag 9
    int32_t sourceComponentId = 0;  // tag 10
    ParameterBinds binds;           // tag 7, then tag 202

    // The state of one transfer: the retrieval made for a type-2 binding
    // and whether the binding needs nothing more. Reset when a transfer
    // starts.
    adt::SharedPtr<LaunchRetrieval> retrieval;
    bool done = false;
};

class LaunchBindings : public adt::RcObject, public adt::Array<Binding> {
public:
    // From a reader positioned on a marker item: the marker's data is
    // skipped and the next item's data (tag 202 in descriptions) is read
    // as the nested stream. Damaged items raise the reader's errors.
    void load(adt::TaggedReader& reader);
    // The nested stream itself. Into empty bindings it builds them; into
    // bindings that exist it updates those whose key the stream names.
    void read(adt::TaggedReader& nested);

    // These bindings become copies of the source's, their source
    // datasource ids (and their binds') mapped through the resolver.
    void copyFrom(const LaunchBindings& source, LaunchDatasourceResolver& resolver);

    // A form launched again with its current parameters: the binds of the
    // binding of the target's own parameters take them (bindings and that
    // binding are made when there are none).
    static void setLaunchValues(adt::SharedPtr<LaunchBindings>& bindings,
                                const adt::Array<dm::DatamodelParameter>& parameters);

    // Before a transfer: every binding forgets its transfer state.
    void resetTransferState();
    // The first binding with the target key; null when none has it.
    Binding* findTargetKey(int32_t key);

private:
    void readBindingItems(adt::TaggedReader& reader, Binding& binding);
};

}  // namespace tools

// The transfer of a launch: carried in the launched form's creation
// parameters, it waits until the sources in the launching form are ready,
// then writes script values, synchronised parameters, bound parameters and
// shared records into the launched form's data model, once.
//
// States: 0 idle or finished; start → 1 waiting for the sources; 2 sources
// ready, the transfer runs in the same step; then 0. The launched form
// calls step again (when a source datasource has loaded, say) until it
// answers finished. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "core/activation_url_param.h"
#include "tools/launch_bindings.h"
#include "tools/launch_datamodel.h"
#include "tools/script_binding_values.h"
#include "tools/sync_lists.h"

namespace tools {

class InitParamValues : public adt::RcObject {
public:
    enum State : int32_t { Idle = 0, WaitingForSources = 1, SourcesReady = 2 };

    InitParamValues() = default;
    // A new object that shares every shared member and keeps the same
    // component resolver; it starts idle, without a receiver.
    InitParamValues(const InitParamValues& other);
    InitParamValues& operator=(const InitParamValues&) = delete;

    // Takes the target and its receiver (may be null), forgets the state of
    // an earlier transfer, takes the script values over and runs one step.
    // True when the transfer finished in it.
    bool start(const adt::SharedPtr<LaunchDatamodel>& target, ControlParameterReceiver* receiver);
    // True when finished; otherwise checks the sources again and transfers
    // once they are ready.
    bool step();
    // Lets every shared member go and forgets the component resolver.
    void clear();

    // Whether a server module may be launched with these bindings now: the
    // source datasources of the binds of its own parameters (those in
    // parameterIds) have loaded.
    bool isReadyForServerModule(const adt::Array<int32_t>& parameterIds);

    int32_t state() const { return _state; }

    LaunchComponentResolver* sourceComponents = nullptr;
    adt::SharedPtr<LaunchParameterSource> sourceParameters;
    adt::SharedPtr<LaunchDatamodel> sourceDatamodel;
    adt::SharedPtr<LaunchBindings> bindings;
    adt::SharedPtr<DatasourceSyncList> datasourceSyncs;
    adt::SharedPtr<DatasourceSyncList> extraDatasourceSyncs;
    adt::SharedPtr<ParameterSyncList> parameterSyncs;
    adt::SharedPtr<ScriptBindingValueArray> scriptValues;
    adt::SharedPtr<ScriptVisiblityBindingArray> visibility;
    // The initial parameter values of an activation link.
    adt::Array<core::ActivationURLParam> pairs;
    bool receiverFlag = false;
    adt::SharedPtr<LaunchDatamodel> targetDatamodel;
    adt::SharedPtr<ScriptBindingValueArray> activeScriptValues;
    ControlParameterReceiver* receiver = nullptr;

private:
    bool sourcesReady();
    void transfer();

    int32_t _state = Idle;
};

// The error line of a hand-over to a datasource that is not a table
// datasource (its first line; the form and datasource ids follow).
extern const char* const kDatasourceHandOverError;

}  // namespace tools

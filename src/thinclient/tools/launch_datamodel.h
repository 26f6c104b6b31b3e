// What the launch transfer asks of the data models and forms it feeds: the
// source form's components, the datasources of both data models (found by
// id and by name, their readiness, current values, record sharing), their
// parameters, and the retrievals built from the content of a search or
// query node. The data model and the form runtime implement these
// interfaces over their own objects; the transfer only calls them.
//
// Everything here runs on the UI thread.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/dm_parameters.h"

namespace tools {

struct ParameterBind;
struct ScriptBindingValue;

// A parameter of a data model as the transfer reads and writes it: the
// data model's record and the marks the transfer leaves on it.
struct LaunchParameter : dm::DatamodelParameter {
    // Given a value by this launch (the form then does not ask for it).
    bool assigned = false;
    // The flags of the bind that fed it (tags 4 and 5 of a bind).
    bool bindFlag4 = false;
    bool bindFlag5 = false;
};

// A control of the source form that offers a parameter to the launched
// form (a tree's or grid's current node, say).
class ControlParameterProvider : public adt::RcObject {
public:
    virtual bool isReady() = 0;
    // Writes the offered value into the launched form.
    virtual void apply() = 0;
};

// The launched form's side of the offered parameters.
class ControlParameterReceiver {
public:
    virtual ~ControlParameterReceiver() = default;
    // A binding of type 4: the provider feeds the receiver's parameter key.
    virtual void acceptProvider(int32_t key, ControlParameterProvider* provider, bool flag) = 0;
    // A script value that carries a provider; true when the receiver took
    // it, so that its readiness no longer holds the transfer up.
    virtual bool acceptScriptValue(const ScriptBindingValue& value, ControlParameterProvider* provider,
                                   bool flag) = 0;
};

// A control of the source form that shows a list of records (a grid's
// selection): a type-3 binding restricts the target to these records.
class RecordListProvider {
public:
    virtual ~RecordListProvider() = default;
    virtual adt::Array<double> recordIds() = 0;
};

// The source form's components by id (the form's component resolver).
class LaunchComponentResolver {
public:
    virtual ~LaunchComponentResolver() = default;
    // Null when the component is missing or offers no parameter.
    virtual ControlParameterProvider* parameterProvider(int32_t componentId) = 0;
    // Null when the component is missing or keeps no record list.
    virtual RecordListProvider* recordListProvider(int32_t componentId) = 0;
};

// The current value of a field of a datasource's current record.
struct LaunchFieldValue {
    int8_t fieldType = 0;
    bool isNull = true;
    double number = 0;
    adt::LongString text;
};

// A retrieval made for a search, query or server-side table node; the
// transfer gives it the binds of its binding, then hands it to the target.
class LaunchRetrieval : public adt::RcObject {
public:
    // The retrieval's own parameter of that id (to apply a bind to a copy
    // of it); false when it has none.
    virtual bool parameter(int32_t id, LaunchParameter& out) = 0;
    virtual void addParameterBind(const ParameterBind& bind) = 0;
};

// A datasource of a data model.
class LaunchDatasource {
public:
    virtual ~LaunchDatasource() = default;
    virtual int32_t id() const = 0;
    virtual adt::LongString name() const = 0;
    // The datasource reports ready (its data and its parameters settled).
    virtual bool isReady() = 0;
    // Its sample: the state (3 loaded), the busy flag and the sample's own
    // ready test.
    virtual int32_t sampleState() = 0;
    virtual bool sampleBusy() = 0;
    virtual bool sampleReady() = 0;
    // A datasource that keeps its own retrieval (dm::RetrievalDatasource),
    // and one that can take another's records (dm::TableDatasource).
    virtual bool isRetrievalDatasource() const = 0;
    virtual bool isTableDatasource() const = 0;
    // The field's value in the current record; false when the datasource
    // has no such field or no readable current record.
    virtual bool currentFieldValue(int32_t fieldId, LaunchFieldValue& out) = 0;
    // The id of the current record; false when there is none.
    virtual bool currentRecordId(double& id) = 0;
    // Table datasources: take the records of a retrieval datasource
    // (sharing its retrieval), all of them or only those of the list; and
    // take a retrieval made for a node.
    virtual void shareRecords(LaunchDatasource& source) = 0;
    virtual void shareRecords(LaunchDatasource& source, const adt::Array<double>& recordIds) = 0;
    virtual void setRetrieval(const adt::SharedPtr<LaunchRetrieval>& retrieval) = 0;
};

// A data model: the source form's or the launched form's.
class LaunchDatamodel : public adt::RcObject {
public:
    virtual double nodeId() const = 0;
    // The data model this one was made inside of (a frame's form), or null.
    virtual const LaunchDatamodel* parentDatamodel() const = 0;
    virtual LaunchDatasource* datasourceById(int32_t id) = 0;
    virtual LaunchDatasource* datasourceByName(const adt::LongString& name) = 0;
    virtual LaunchDatasource* rootDatasource() = 0;
    // The parameters, written in place by the transfer.
    virtual adt::Array<LaunchParameter>& parameters() = 0;
    // The transfer has written the parameters (called once per transfer).
    virtual void parametersTransferred() = 0;
    // A retrieval for a search (19), query (49) or server-side table (48)
    // node, loaded from the node's content; null when none can be made.
    virtual adt::SharedPtr<LaunchRetrieval> createRetrieval(int32_t nodeType, double nodeId,
                                                            const adt::MemoryBuffer& content) = 0;
};

// The source form's parameters by id, when they are kept apart from its
// data model's list (null from it: the data model's list is asked).
class LaunchParameterSource : public adt::RcObject {
public:
    virtual const LaunchParameter* parameterById(int32_t id) = 0;
};

// Maps a datasource id of one data model to the datasource of another
// (dm::DatasourceResolver), when bindings are copied to a cloned template.
class LaunchDatasourceResolver {
public:
    virtual ~LaunchDatasourceResolver() = default;
    virtual LaunchDatasource* resolve(int32_t id) = 0;
};

// The request inspector while it records: it is told of every finished
// transfer and adds its item (kind 9003) with the target's parameters.
using TransferInspector = void (*)(LaunchDatamodel& target);
void setTransferInspector(TransferInspector inspector);
TransferInspector transferInspector();

}  // namespace tools

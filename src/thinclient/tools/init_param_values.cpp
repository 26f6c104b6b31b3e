#include "tools/init_param_values.h"

#include "adt/adt_assert.h"
#include "adt/adt_log.h"
#include "core/core_strings.h"
#include "core/node_content_cache.h"
#include "core/node_info_cache.h"
#include "core/node_types.h"

namespace tools {

const char* const kDatasourceHandOverError = "Невозможно передать в источник-справочник другой модели данных";

namespace {

constexpr int32_t kSampleLoaded = 3;
constexpr uint8_t kBindConstants = 0;
constexpr uint8_t kBindKind1 = 1;
constexpr uint8_t kBindDatasourceField = 2;

TransferInspector g_inspector = nullptr;

// 0 and -1 name no datasource.
bool namesDatasource(int32_t id) {
    return id != 0 && id != -1;
}

bool sameClass(int32_t a, int32_t b) {
    return dm::fieldTypeClass(a) == dm::fieldTypeClass(b);
}

bool isSearchNode(int32_t type) {
    return type == core::NODE_FIND || type == core::NODE_QUERY || type == core::NODE_SERVERSIDE_TABLE;
}

// No values, or one null value: copied as it is.
bool emptyOrSingleNull(const adt::Array<core::TypedValue>& values) {
    return values.isEmpty() || (values.count() == 1 && values[0].isNull);
}

LaunchDatamodel& required(const adt::SharedPtr<LaunchDatamodel>& model) {
    ADT_ASSERT_TEXT(model.get() != nullptr, "_ptr");
    return *model;
}

void logHandOverError(double sourceForm, int32_t sourceDatasource, double targetForm,
                      const adt::LongString& targetDatasource) {
    adt::StringBuffer line;
    line.Append(kDatasourceHandOverError).Append('\n');
    line.Append("Исходная форма: ").Append(sourceForm).Append(", источник: ").Append(sourceDatasource);
    line.Append("\n целевая форма: ").Append(targetForm).Append(", источник: ").Append(targetDatasource);
    adt::WriteLog(adt::LogErrorLevel, line.c_str());
}

adt::LongString idText(int32_t id) {
    adt::StringBuffer b;
    b.Append(id);
    return adt::LongString(b);
}

// One value of a field for a parameter of the kind.
core::TypedValue fieldValueFor(const LaunchFieldValue& field, int32_t parameterType) {
    core::TypedValue value;
    value.kind = dm::fieldTypeToValueKind(parameterType);
    value.isNull = false;
    if (dm::fieldTypeClass(field.fieldType) == dm::ClassText)
        value.setText(field.text);
    else
        value.number = field.number;
    return value;
}

// What one transfer keeps while it runs: the parameters it assigned and
// the target datasources it fed.
struct TransferMarks {
    adt::Array<int32_t> assigned;
    adt::Array<const LaunchDatasource*> handled;

    bool wasAssigned(const LaunchParameter& p) const { return assigned.indexOf(p.id) >= 0; }
    void assign(LaunchParameter& p) {
        p.assigned = true;
        if (!wasAssigned(p)) assigned.add(p.id);
    }
    bool wasHandled(const LaunchDatasource* d) const { return handled.indexOf(d) >= 0; }
};

LaunchParameter* byName(adt::Array<LaunchParameter>& parameters, const adt::LongString& name) {
    for (LaunchParameter& p : parameters)
        if (core::compareTextNoCase(p.name, name) == 0) return &p;
    return nullptr;
}

LaunchParameter* byId(adt::Array<LaunchParameter>& parameters, int32_t id) {
    for (LaunchParameter& p : parameters)
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace

void setTransferInspector(TransferInspector inspector) {
    g_inspector = inspector;
}

TransferInspector transferInspector() {
    return g_inspector;
}

InitParamValues::InitParamValues(const InitParamValues& other)
    : adt::RcObject(),
      sourceComponents(other.sourceComponents),
      sourceParameters(other.sourceParameters),
      sourceDatamodel(other.sourceDatamodel),
      bindings(other.bindings),
      datasourceSyncs(other.datasourceSyncs),
      extraDatasourceSyncs(other.extraDatasourceSyncs),
      parameterSyncs(other.parameterSyncs),
      scriptValues(other.scriptValues),
      visibility(other.visibility),
      pairs(other.pairs),
      receiverFlag(other.receiverFlag),
      targetDatamodel(other.targetDatamodel),
      activeScriptValues(other.activeScriptValues) {}

bool InitParamValues::start(const adt::SharedPtr<LaunchDatamodel>& target, ControlParameterReceiver* receiver) {
    targetDatamodel = target;
    if (bindings) bindings->resetTransferState();
    activeScriptValues = scriptValues;
    this->receiver = receiver;
    _state = WaitingForSources;
    return step();
}

bool InitParamValues::step() {
    if (_state == Idle) return true;
    if (!sourcesReady()) return false;
    _state = SourcesReady;
    transfer();
    _state = Idle;
    return true;
}

void InitParamValues::clear() {
    sourceDatamodel.reset();
    bindings.reset();
    datasourceSyncs.reset();
    extraDatasourceSyncs.reset();
    parameterSyncs.reset();
    targetDatamodel.reset();
    scriptValues.reset();
    activeScriptValues.reset();
    visibility.reset();
    sourceComponents = nullptr;
}

bool InitParamValues::isReadyForServerModule(const adt::Array<int32_t>& parameterIds) {
    if (!bindings) return true;
    for (const Binding& binding : *bindings) {
        if (binding.targetKey != kTargetParameters) continue;
        for (const ParameterBind& bind : binding.binds) {
            if (!bind.initialFlag || parameterIds.indexOf(bind.parameterId) < 0) continue;
            if (!namesDatasource(bind.sourceDatasourceId)) continue;
            // A datasource the source does not have can never load; it holds
            // nothing up, as the transfer skips it too.
            LaunchDatasource* source = required(sourceDatamodel).datasourceById(bind.sourceDatasourceId);
            if (source && (source->sampleState() != kSampleLoaded || source->sampleBusy())) return false;
        }
    }
    return true;
}

bool InitParamValues::sourcesReady() {
    _state = WaitingForSources;
    bool ready = true;
    auto sourceReady = [&](int32_t id) {
        if (!namesDatasource(id)) return;
        LaunchDatasource* d = required(sourceDatamodel).datasourceById(id);
        if (d && !d->isReady()) ready = false;
    };
    if (bindings) {
        for (Binding& binding : *bindings) {
            for (const ParameterBind& bind : binding.binds) {
                if (bind.kind != kBindDatasourceField || bind.sourceDatasourceId == -1) continue;
                LaunchDatasource* d = required(sourceDatamodel).datasourceById(bind.sourceDatasourceId);
                if (d && !(d->sampleState() == kSampleLoaded && d->sampleReady())) ready = false;
            }
            switch (binding.bindingType) {
                case BindingNode: {
                    if (binding.done) break;
                    core::NodeInfo node;
                    const int32_t info = core::nodeInfoCache().getNodeInfo(binding.nodeId, node);
                    if (info == core::CachePending) {
                        ready = false;
                        break;
                    }
                    if (info != core::CacheReady || !isSearchNode(node.type)) {
                        binding.done = true;
                        break;
                    }
                    adt::MemoryBuffer content;
                    const int32_t got = core::trnContentCache().getContent(binding.nodeId, content);
                    if (got == core::CachePending) {
                        ready = false;
                        break;
                    }
                    if (got == core::CacheReady)
                        binding.retrieval =
                            required(targetDatamodel).createRetrieval(node.type, binding.nodeId, content);
                    binding.done = true;
                    break;
                }
                case BindingRecordList:
                    if (sourceComponents) sourceReady(binding.sourceDatasourceId);
                    break;
                case BindingControlParam: {
                    ControlParameterProvider* provider =
                        sourceComponents ? sourceComponents->parameterProvider(binding.sourceComponentId) : nullptr;
                    if (!provider) break;
                    // The receiver hears of the provider once per transfer.
                    if (!binding.done && receiver) receiver->acceptProvider(binding.receiverKey, provider, receiverFlag);
                    binding.done = true;
                    if (!provider->isReady()) ready = false;
                    break;
                }
                case BindingRecords:
                    if (targetDatamodel && targetDatamodel->parentDatamodel() == sourceDatamodel.get())
                        sourceReady(binding.sourceDatasourceId);
                    break;
                default:
                    break;
            }
        }
    }
    if (parameterSyncs) {
        for (const ParameterSync& sync : *parameterSyncs)
            if (sync.sourceFieldId != 0) sourceReady(sync.sourceDatasourceId);
    }
    for (const adt::SharedPtr<DatasourceSyncList>* list : {&datasourceSyncs, &extraDatasourceSyncs}) {
        if (!*list) continue;
        for (const DatasourceSync& sync : **list) sourceReady(sync.sourceDatasourceId);
    }
    if (activeScriptValues) {
        for (const ScriptBindingValue& value : *activeScriptValues) {
            if (!value.provider) continue;
            const bool accepted = receiver && receiver->acceptScriptValue(value, value.provider.get(), receiverFlag);
            if (!value.provider->isReady() && !accepted) ready = false;
        }
    }
    return ready;
}

namespace {

// Applies a bind to a parameter of the target (step 4) or of a retrieval
// (type 2); source parameters come from the provider or the source's list.
void applyBind(const ParameterBind& bind, LaunchParameter& p, LaunchDatamodel* source,
               LaunchParameterSource* sourceParameters) {
    if (bind.kind == kBindConstants) {
        p.isNull = bind.constantFlag;
        p.extraValue = bind.constantExtra;
        p.relativeDate = bind.relativeDate;
        if (sameClass(bind.valueType, p.fieldType))
            p.values = bind.values;
        else if (bind.valueType == 0 && emptyOrSingleNull(bind.values))
            p.values.clear();
        return;
    }
    if (bind.kind != kBindDatasourceField) return;
    if (bind.sourceDatasourceId == -1) {
        const LaunchParameter* from = nullptr;
        if (sourceParameters) {
            from = sourceParameters->parameterById(bind.sourceFieldId);
        } else if (source) {
            from = byId(source->parameters(), bind.sourceFieldId);
        }
        if (!from || !sameClass(from->fieldType, p.fieldType)) return;
        p.isNull = from->isNull;
        p.extraValue = from->extraValue;
        p.relativeDate = from->relativeDate;
        p.values = from->values;
        return;
    }
    if (bind.sourceDatasourceId == 0) return;
    p.values.clear();
    p.isNull = true;
    LaunchDatasource* datasource = source ? source->datasourceById(bind.sourceDatasourceId) : nullptr;
    LaunchFieldValue field;
    if (!datasource || !datasource->currentFieldValue(bind.sourceFieldId, field) || field.isNull) return;
    if (!sameClass(field.fieldType, p.fieldType)) p.fieldType = field.fieldType;
    p.isNull = false;
    p.values.add(fieldValueFor(field, p.fieldType));
}

}  // namespace

void InitParamValues::transfer() {
    LaunchDatamodel& target = required(targetDatamodel);
    adt::Array<LaunchParameter>& parameters = target.parameters();
    TransferMarks marks;
    LaunchDatamodel* source = sourceDatamodel.get();

    // 1. Script values.
    if (activeScriptValues) {
        for (const ScriptBindingValue& value : *activeScriptValues) {
            if (value.provider) {
                if (receiver) value.provider->apply();
                continue;
            }
            LaunchParameter* p = byName(parameters, value.name);
            if (!p) continue;
            if (value.isNull) {
                p->values.clear();
                p->isNull = true;
            } else if (emptyOrSingleNull(value.values)) {
                p->isNull = false;
                p->values = value.values;
            } else {
                p->isNull = false;
                p->values.clear();
                const int32_t kind = dm::fieldTypeToValueKind(p->fieldType);
                for (const core::TypedValue& v : value.values) p->values.add(v).convert(kind);
            }
            marks.assign(*p);
        }
    }
    activeScriptValues.reset();

    // 2. Parameter syncs.
    if (parameterSyncs) {
        for (const ParameterSync& sync : *parameterSyncs) {
            LaunchParameter* p = byName(parameters, sync.targetName);
            if (!p) continue;
            if (sync.sourceParameterId != 0) {
                const LaunchParameter* from = nullptr;
                if (sourceParameters)
                    from = sourceParameters->parameterById(sync.sourceParameterId);
                else
                    from = byId(required(sourceDatamodel).parameters(), sync.sourceParameterId);
                if (from && sameClass(from->fieldType, p->fieldType)) {
                    p->isNull = from->isNull;
                    p->extraValue = from->extraValue;
                    p->relativeDate = from->relativeDate;
                    p->values = from->values;
                    marks.assign(*p);
                }
            }
            if (!namesDatasource(sync.sourceDatasourceId) || sync.sourceFieldId == 0) continue;
            LaunchDatasource* d = required(sourceDatamodel).datasourceById(sync.sourceDatasourceId);
            LaunchFieldValue field;
            if (!d || !d->currentFieldValue(sync.sourceFieldId, field)) continue;
            const dm::FieldTypeClass typeClass = dm::fieldTypeClass(p->fieldType);
            if (!field.isNull && typeClass != dm::ClassText && typeClass != dm::ClassScalar) continue;
            p->values.clear();
            p->isNull = field.isNull;
            if (!field.isNull) p->values.add(fieldValueFor(field, p->fieldType));
            marks.assign(*p);
        }
    }

    // 3. Datasource syncs.
    for (const adt::SharedPtr<DatasourceSyncList>* list : {&datasourceSyncs, &extraDatasourceSyncs}) {
        if (!*list) continue;
        for (const DatasourceSync& sync : **list) {
            if (sync.mode == SyncOff || !namesDatasource(sync.sourceDatasourceId) || sync.targetName.IsEmpty())
                continue;
            LaunchDatasource* from = required(sourceDatamodel).datasourceById(sync.sourceDatasourceId);
            if (!from || !from->isRetrievalDatasource()) continue;
            LaunchDatasource* to = target.datasourceByName(sync.targetName);
            if (!to || marks.wasHandled(to)) continue;
            if (!to->isTableDatasource()) {
                logHandOverError(source->nodeId(), sync.sourceDatasourceId, target.nodeId(), sync.targetName);
                continue;
            }
            if (sync.mode == SyncShareRecords) {
                to->shareRecords(*from);
            } else {
                adt::Array<double> current;
                double id;
                if (from->currentRecordId(id)) current.add(id);
                to->shareRecords(*from, current);
            }
            marks.handled.add(to);
        }
    }

    if (bindings) {
        // 4. Binds of the target's own parameters.
        for (const Binding& binding : *bindings) {
            if (binding.targetKey != kTargetParameters) continue;
            for (const ParameterBind& bind : binding.binds) {
                if (!bind.initialFlag) continue;
                LaunchParameter* p = byId(parameters, bind.parameterId);
                if (!p) continue;
                p->bindFlag4 = bind.tag4Flag;
                p->bindFlag5 = bind.tag5Flag;
                if (marks.wasAssigned(*p)) continue;
                marks.assign(*p);
                if (p->fixed) continue;
                applyBind(bind, *p, source, sourceParameters.get());
            }
        }
        // 5. The other bindings, by type.
        for (Binding& binding : *bindings) {
            switch (binding.bindingType) {
                case BindingRecords: {
                    LaunchDatasource* to = binding.targetKey == kTargetRoot ? target.rootDatasource()
                                                                            : target.datasourceById(binding.targetKey);
                    LaunchDatasource* from = required(sourceDatamodel).datasourceById(binding.sourceDatasourceId);
                    if (!to || !from || !from->isRetrievalDatasource() || marks.wasHandled(to)) break;
                    if (!to->isTableDatasource()) {
                        logHandOverError(source->nodeId(), binding.sourceDatasourceId, target.nodeId(),
                                         idText(binding.targetKey));
                        break;
                    }
                    to->shareRecords(*from);
                    marks.handled.add(to);
                    break;
                }
                case BindingNode: {
                    adt::SharedPtr<LaunchRetrieval> retrieval = std::move(binding.retrieval);
                    if (!retrieval) break;
                    LaunchDatasource* to = target.datasourceById(binding.targetKey);
                    if (!to || !to->isTableDatasource() || marks.wasHandled(to)) break;
                    for (const ParameterBind& bind : binding.binds) {
                        if (bind.kind == kBindKind1) {
                            ParameterBind fromField;
                            fromField.kind = kBindDatasourceField;
                            fromField.parameterId = bind.parameterId;
                            fromField.sourceDatasourceId = -1;
                            fromField.sourceFieldId = bind.kind2Value;
                            retrieval->addParameterBind(fromField);
                            continue;
                        }
                        LaunchParameter p;
                        if (!retrieval->parameter(bind.parameterId, p)) continue;
                        applyBind(bind, p, source, sourceParameters.get());
                        ParameterBind constants;
                        constants.kind = kBindConstants;
                        constants.parameterId = bind.parameterId;
                        constants.constantFlag = p.isNull;
                        constants.constantExtra = p.extraValue;
                        constants.relativeDate = p.relativeDate;
                        constants.values = p.values;
                        constants.valueType = static_cast<uint8_t>(p.fieldType);
                        constants.dataType = static_cast<uint8_t>(p.fieldType);
                        constants.tag4Flag = bind.tag4Flag;
                        constants.tag5Flag = bind.tag5Flag;
                        retrieval->addParameterBind(constants);
                    }
                    to->setRetrieval(retrieval);
                    marks.handled.add(to);
                    break;
                }
                case BindingRecordList: {
                    LaunchDatasource* to = target.datasourceById(binding.targetKey);
                    LaunchDatasource* from = required(sourceDatamodel).datasourceById(binding.sourceDatasourceId);
                    if (!to || !from || !from->isRetrievalDatasource() || marks.wasHandled(to)) break;
                    if (!to->isTableDatasource()) {
                        logHandOverError(source->nodeId(), binding.sourceDatasourceId, target.nodeId(),
                                         idText(binding.targetKey));
                        break;
                    }
                    RecordListProvider* list =
                        sourceComponents ? sourceComponents->recordListProvider(binding.sourceTag5Value) : nullptr;
                    if (list)
                        to->shareRecords(*from, list->recordIds());
                    else
                        to->shareRecords(*from);
                    marks.handled.add(to);
                    break;
                }
                default:
                    break;
            }
        }
    }

    target.parametersTransferred();
    if (g_inspector) g_inspector(target);
}

}  // namespace tools

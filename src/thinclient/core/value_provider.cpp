#include "core/value_provider.h"

namespace core {

namespace {

bool sameValues(const dm::Parameter& a, const dm::Parameter& b) {
    if (a.values.count() != b.values.count()) return false;
    for (uint32_t i = 0; i < a.values.count(); ++i)
        if (!a.values[i].sameAs(b.values[i])) return false;
    return true;
}

// Source 2 compares only what its class of type carries.
bool rootParameterChanged(const dm::Parameter& root, const dm::Parameter& edited) {
    if (root.type != edited.type) return true;
    if ((root.flags ^ edited.flags) & dm::Parameter::kFlagCarried) return true;
    if (root.values.count() != edited.values.count()) return true;
    const dm::FieldTypeClass typeClass = dm::fieldTypeClass(root.type);
    for (uint32_t i = 0; i < root.values.count(); ++i) {
        const dm::ParamValue& a = root.values[i];
        const dm::ParamValue& b = edited.values[i];
        if (a.kind != b.kind) return true;
        switch (typeClass) {
            case dm::ClassText:
                if (a.text != b.text) return true;
                break;
            case dm::ClassScalar:
                if (a.number != b.number) return true;
                break;
            case dm::ClassBinary:
                if (a.bytes != b.bytes) return true;
                break;
            case dm::ClassOther:
                break;
        }
    }
    return false;
}

dm::Parameter* findRootParameter(adt::Array<dm::Parameter>& parameters, const void* key) {
    for (dm::Parameter& parameter : parameters)
        if (parameter.key == key) return &parameter;
    return nullptr;
}

}  // namespace

bool ValueProvider::getParameters(adt::Array<dm::Parameter>& out) {
    switch (parameterSource()) {
        case NoParameters:
            return false;
        case FromRetrieval: {
            RetrievalParameterSource* table = tableSource();
            adt::Array<dm::RetrievalEntry>* entries = table ? table->retrievalParameters() : nullptr;
            if (!entries) return false;
            out.clear();
            for (const dm::RetrievalEntry& entry : *entries) out.add(entry.parameter);
            return !out.isEmpty();
        }
        case FromRootDatasource: {
            RootParameterSource* root = rootSource();
            if (!root) return false;
            out.clear();
            for (const dm::Parameter& parameter : root->rootParameters())
                if (!(parameter.flags & dm::Parameter::kFlagHidden)) out.add(parameter);
            return !out.isEmpty();
        }
        default:
            return !out.isEmpty();
    }
}

void ValueProvider::setParameters(const adt::Array<dm::Parameter>& in) {
    if (in.isEmpty()) return;
    switch (parameterSource()) {
        case FromRetrieval:
            applyToRetrieval(in);
            break;
        case FromRootDatasource:
            applyToRoot(in);
            break;
        default:
            break;
    }
}

void ValueProvider::applyToRetrieval(const adt::Array<dm::Parameter>& in) {
    RetrievalParameterSource* table = tableSource();
    adt::Array<dm::RetrievalEntry>* entries = table ? table->retrievalParameters() : nullptr;
    if (!entries) return;
    bool changed = false;
    for (const dm::Parameter& edited : in) {
        dm::RetrievalEntry* entry = dm::findParameter(*entries, edited.key);
        if (!entry || sameValues(entry->parameter, edited)) continue;
        entry->lastApplied.reset(new dm::Parameter(edited));
        entry->parameter = edited;
        changed = true;
    }
    if (changed) table->refreshData();
}

void ValueProvider::applyToRoot(const adt::Array<dm::Parameter>& in) {
    RootParameterSource* root = rootSource();
    if (!root) return;
    adt::Array<const void*> changedKeys;
    for (const dm::Parameter& edited : in) {
        dm::Parameter* parameter = findRootParameter(root->rootParameters(), edited.key);
        if (!parameter || !rootParameterChanged(*parameter, edited)) continue;
        parameter->flags = static_cast<uint8_t>((parameter->flags & ~dm::Parameter::kFlagCarried) |
                                                (edited.flags & dm::Parameter::kFlagCarried));
        // Values set by hand follow no user constant and no relative date.
        parameter->userConstantId = 0;
        parameter->relativeDate = 0;
        parameter->values = edited.values;
        changedKeys.add(parameter->key);
    }
    for (const void* key : changedKeys) root->parameterChanged(key);
}

}  // namespace core

#include "tools/launch_bindings.h"

namespace tools {

namespace {

enum BindingTag : uint8_t {
    BindTagTargetKey = 1,
    BindTagType = 2,
    BindTagSourceDatasource = 3,
    BindTagSourceValue4 = 4,
    BindTagSourceValue5 = 5,
    BindTagNode = 6,
    BindTagBinds = 7,
    BindTagEnd = 8,
    BindTagReceiverKey = 9,
    BindTagSourceComponent = 10,
    BindTagNodeValue = 151,
    BindTagNested = 202,
};

constexpr int32_t kLastBindingType = BindingBindsToo;

// 0 and -1 name no datasource.
bool bindingNamesDatasource(int32_t id) {
    return id != 0 && id != -1;
}

int32_t mapped(int32_t id, LaunchDatasourceResolver& resolver) {
    if (!bindingNamesDatasource(id)) return id;
    LaunchDatasource* datasource = resolver.resolve(id);
    return datasource ? datasource->id() : id;
}

}  // namespace

Binding::Binding(const Binding& other)
    : bindingType(other.bindingType),
      sourceDatasourceId(other.sourceDatasourceId),
      sourceTag4Value(other.sourceTag4Value),
      sourceTag5Value(other.sourceTag5Value),
      nodeId(other.nodeId),
      targetKey(other.targetKey),
      carriedText1(other.carriedText1),
      carriedText2(other.carriedText2),
      carriedValue(other.carriedValue),
      receiverKey(other.receiverKey),
      sourceComponentId(other.sourceComponentId),
      binds(other.binds) {}

Binding& Binding::operator=(const Binding& other) {
    if (&other == this) return *this;
    bindingType = other.bindingType;
    sourceDatasourceId = other.sourceDatasourceId;
    sourceTag4Value = other.sourceTag4Value;
    sourceTag5Value = other.sourceTag5Value;
    nodeId = other.nodeId;
    targetKey = other.targetKey;
    carriedText1 = other.carriedText1;
    carriedText2 = other.carriedText2;
    carriedValue = other.carriedValue;
    receiverKey = other.receiverKey;
    sourceComponentId = other.sourceComponentId;
    binds = other.binds;
    return *this;
}

void LaunchBindings::load(adt::TaggedReader& reader) {
    // The marker: its data is not read.
    reader.SkipTag();
    if (reader.NextTag() == 0) adt::TaggedReader::RaiseUnexpectedEof();
    adt::MemoryTaggedReader nested;
    reader.GetTagged(nested);
    read(nested);
}

void LaunchBindings::read(adt::TaggedReader& nested) {
    const bool building = isEmpty();
    for (uint8_t tag = nested.NextTag(); tag != 0; tag = nested.NextTag()) {
        if (tag != BindTagTargetKey && tag != BindTagReceiverKey) continue;
        const int32_t key = nested.GetInt32();
        Binding* selected = nullptr;
        if (building) {
            selected = &add();
            (tag == BindTagTargetKey ? selected->targetKey : selected->receiverKey) = key;
        } else {
            for (Binding& b : *this) {
                if ((tag == BindTagTargetKey ? b.targetKey : b.receiverKey) == key) {
                    selected = &b;
                    break;
                }
            }
        }
        // Without a binding the items that follow are read at this level and
        // so skipped up to the next key.
        if (selected) readBindingItems(nested, *selected);
    }
}

void LaunchBindings::readBindingItems(adt::TaggedReader& reader, Binding& binding) {
    for (uint8_t tag = reader.NextTag(); tag != 0; tag = reader.NextTag()) {
        switch (tag) {
            case BindTagType: {
                const int32_t type = reader.GetInt32();
                binding.bindingType = type >= 0 && type <= kLastBindingType ? type : BindingBinds;
                break;
            }
            case BindTagSourceDatasource:
                binding.sourceDatasourceId = reader.GetInt32();
                break;
            case BindTagSourceValue4:
                binding.sourceTag4Value = reader.GetInt32();
                break;
            case BindTagSourceValue5:
                binding.sourceTag5Value = reader.GetInt32();
                break;
            case BindTagNode:
                // Either 8 bytes here, or none and the value in a tag-151 item.
                if (reader.GetSize() != 0) {
                    reader.GetRaw(&binding.nodeId, 8);
                } else {
                    reader.NextTag();
                    reader.GetRaw(BindTagNodeValue, &binding.nodeId, 8);
                }
                break;
            case BindTagBinds: {
                reader.NextTag();
                adt::MemoryTaggedReader nested;
                reader.GetTagged(BindTagNested, nested);
                binding.binds.load(nested);
                break;
            }
            case BindTagEnd:
                return;
            case BindTagSourceComponent:
                binding.sourceComponentId = reader.GetInt32();
                binding.bindingType = BindingControlParam;
                break;
            default:
                break;
        }
    }
}

void LaunchBindings::copyFrom(const LaunchBindings& source, LaunchDatasourceResolver& resolver) {
    if (&source != this) static_cast<adt::Array<Binding>&>(*this) = source;
    for (Binding& binding : *this) {
        binding.sourceDatasourceId = mapped(binding.sourceDatasourceId, resolver);
        for (ParameterBind& bind : binding.binds) bind.sourceDatasourceId = mapped(bind.sourceDatasourceId, resolver);
    }
}

void LaunchBindings::setLaunchValues(adt::SharedPtr<LaunchBindings>& bindings,
                                     const adt::Array<dm::DatamodelParameter>& parameters) {
    if (!bindings) bindings = new LaunchBindings();
    Binding* own = bindings->findTargetKey(kTargetParameters);
    if (!own && bindings->isEmpty()) {
        own = &bindings->add();
        own->targetKey = kTargetParameters;
    }
    if (own) own->binds.assignParameters(parameters);
}

void LaunchBindings::resetTransferState() {
    for (Binding& binding : *this) {
        binding.retrieval.reset();
        binding.done = false;
    }
}

Binding* LaunchBindings::findTargetKey(int32_t key) {
    for (Binding& binding : *this)
        if (binding.targetKey == key) return &binding;
    return nullptr;
}

}  // namespace tools

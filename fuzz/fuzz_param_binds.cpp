// Parameter binds from arbitrary bytes: the binds that load are then given
// an open form's parameters, in place and appended. Damaged input may only
// end in the library's exceptions.
#include <cstdint>

#include "adt/adt_exception.h"
#include "adt/adt_tagged.h"
#include "tools/param_bind.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    tools::ParameterBinds binds;
    try {
        adt::TaggedBufferReader reader(data, static_cast<uint32_t>(size));
        binds.load(reader);
    } catch (const adt::Exception&) {
    }
    adt::Array<dm::DatamodelParameter> parameters;
    for (const tools::ParameterBind& bind : binds) {
        dm::DatamodelParameter& p = parameters.add();
        p.id = bind.parameterId;
        p.fieldType = static_cast<int8_t>(bind.dataType);
        p.values = bind.values;
    }
    binds.assignParameters(parameters);
    parameters.add();
    binds.assignParameters(parameters);
    return 0;
}

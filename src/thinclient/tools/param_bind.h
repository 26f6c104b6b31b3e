// Parameter binds: where one parameter of a data request or of a launched
// form gets its value (constants written into the description, a field of a
// datasource, or other sources named by the kind), read from the tagged
// stream of a form or datasource description and filled from an open form's
// current parameters when the form is launched again with them.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_tagged.h"
#include "core/dm_parameters.h"
#include "core/typed_value.h"

namespace tools {

struct ParameterBind {
    static constexpr uint8_t kNotSet = 255;

    // 0 constants, 2 a datasource field, 1 and 3 as the data model reads
    // them; kNotSet for any other.
    uint8_t kind = kNotSet;
    int32_t parameterId = 0;
    // Kind 2: the source; 0 and -1 mean none.
    int32_t sourceDatasourceId = 0;
    int32_t sourceFieldId = 0;
    // Kind 0.
    bool constantFlag = false;
    uint8_t relativeDate = 0;  // tools::RelativeDateKind, 0 none
    int32_t constantExtra = 0;
    adt::Array<core::TypedValue> values;
    // The field type the constant values were written as: 0 none, 1
    // integer, 2 number, 3 text, 4 date-time.
    uint8_t valueType = 0;
    bool tag4Flag = false;
    bool tag6Flag = false;
    bool tag5Flag = false;
    bool initialFlag = true;
    int32_t kind3Value = 0;
    int32_t kind2Value = 0;
    // The bound parameter's field type code; kNotSet for -1.
    uint8_t dataType = 0;
};

class ParameterBinds : public adt::Array<ParameterBind> {
public:
    // Appends the binds read from the reader's position to the end of its
    // stream. An item of a bind before the first bind began fails the
    // "bind" check; damaged items raise the reader's errors.
    void load(adt::TaggedReader& reader);
    // The parameters of an open form's data model become constant binds:
    // in place by parameter id when there are as many binds as parameters
    // (a parameter without its bind is dropped), else appended.
    void assignParameters(const adt::Array<dm::DatamodelParameter>& parameters);
};

}  // namespace tools

// The script side of the launch setters: the arguments of a script call
// read into the neutral form the setters take (ScriptArgument), and the two
// kinds of native objects they treat apart, which the data model and the
// form runtime implement.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "core/typed_value.h"
#include "js/duktape/duk_engine.h"
#include "tools/script_binding_values.h"

namespace tools {

// A data model's script field: a value given to a setter takes the field's
// type and current value.
class ScriptFieldArgument {
public:
    virtual ~ScriptFieldArgument() = default;
    // The field type code of the value, as the data model numbers types.
    virtual uint8_t argumentFieldType() = 0;
    virtual core::TypedValue argumentFieldValue() = 0;
};

// A form control that offers a parameter to the launched form: a setter
// keeps its provider instead of a value.
class ScriptParameterSourceArgument {
public:
    virtual ~ScriptParameterSourceArgument() = default;
    virtual adt::SharedPtr<ControlParameterProvider> argumentProvider() = 0;
};

// The argument at index as the setters read it: its kind, its text (empty
// for undefined and null), its truth as the engine sees it, and the value
// its kind carries.
ScriptArgument readScriptArgument(duk_context* ctx, duk_idx_t index);
// Every argument of the current native call, in order.
adt::Array<ScriptArgument> readScriptArguments(duk_context* ctx);

}  // namespace tools

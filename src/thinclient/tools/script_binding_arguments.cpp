#include "tools/script_binding_arguments.h"

#include "js/duktape/duk_args.h"
#include "js/duktape/script_value.h"
#include "js/duktape/scriptable_object.h"

namespace tools {

ScriptArgument readScriptArgument(duk_context* ctx, duk_idx_t index) {
    ScriptArgument argument;
    if (index >= duk_get_top(ctx)) return argument;
    argument.text = dukArgToString(ctx, index);
    duk_dup(ctx, index);
    argument.truthy = duk_to_boolean(ctx, -1) != 0;
    duk_pop(ctx);
    switch (dukGetScriptType(ctx, index)) {
        case ScriptTypeUndefined:
            argument.kind = ScriptArgument::Undefined;
            break;
        case ScriptTypeNull:
            argument.kind = ScriptArgument::Null;
            break;
        case ScriptTypeBoolean:
            argument.kind = ScriptArgument::Boolean;
            argument.boolean = duk_get_boolean(ctx, index) != 0;
            break;
        case ScriptTypeNumber:
            argument.kind = ScriptArgument::Number;
            argument.number = duk_get_number(ctx, index);
            break;
        case ScriptTypeString:
            argument.kind = ScriptArgument::String;
            break;
        case ScriptTypeDate:
            argument.kind = ScriptArgument::Date;
            argument.number = dukArgToDate(ctx, index);
            break;
        case ScriptTypeNativeObject: {
            ScriptableObject* object = dukArgToNativeObject(ctx, index);
            argument.kind = ScriptArgument::OtherObject;
            if (auto* field = dynamic_cast<ScriptFieldArgument*>(object)) {
                argument.kind = ScriptArgument::ScriptField;
                argument.fieldType = field->argumentFieldType();
                argument.fieldValue = field->argumentFieldValue();
            } else if (auto* source = dynamic_cast<ScriptParameterSourceArgument*>(object)) {
                argument.kind = ScriptArgument::ParameterSource;
                argument.provider = source->argumentProvider();
            }
            break;
        }
        default:
            argument.kind = ScriptArgument::OtherObject;
            break;
    }
    return argument;
}

adt::Array<ScriptArgument> readScriptArguments(duk_context* ctx) {
    adt::Array<ScriptArgument> arguments;
    const duk_idx_t count = duk_get_top(ctx);
    for (duk_idx_t i = 0; i < count; ++i) arguments.add(readScriptArgument(ctx, i));
    return arguments;
}

}  // namespace tools

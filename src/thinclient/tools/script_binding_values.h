// Values and visibility switches that scripts set by name on a launching
// component before it launches (its "setParam"-style methods), and the
// neutral form in which the script binding hands their arguments over.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/typed_value.h"
#include "tools/launch_datamodel.h"

namespace tools {

// One argument of a script call as the setters read it. The script binding
// fills kind and the parts that kind uses, and always text (the argument
// as text: empty for undefined and null) and truthy (the engine's boolean
// value of the argument).
struct ScriptArgument {
    enum Kind : int32_t {
        Undefined = 0,
        Null = 1,
        Boolean = 2,
        Number = 3,
        String = 4,
        Date = 5,           // number: the day number (days since 1899-12-30, local time)
        ScriptField = 6,    // a data model's script field: fieldType and fieldValue
        ParameterSource = 7, // a control parameter provider: provider
        OtherObject = 8,
    };
    Kind kind = Undefined;
    adt::LongString text;
    bool truthy = false;
    bool boolean = false;
    double number = 0;
    uint8_t fieldType = 0;
    core::TypedValue fieldValue;
    adt::SharedPtr<ControlParameterProvider> provider;
};

// Field type codes of the values scripts set.
constexpr uint8_t kScriptValueNone = 0;
constexpr uint8_t kScriptValueNumber = 2;
constexpr uint8_t kScriptValueText = 3;
constexpr uint8_t kScriptValueDate = 4;
constexpr uint8_t kScriptValueBoolean = 7;

struct ScriptBindingValue {
    adt::LongString name;
    bool isNull = false;
    uint8_t fieldType = kScriptValueNone;
    uint8_t spare[2] = {};
    adt::Array<core::TypedValue> values;
    adt::SharedPtr<ControlParameterProvider> provider;
};

class ScriptBindingValueArray : public adt::RcObject, public adt::Array<ScriptBindingValue> {
public:
    // (name, value?): the item of the name (without regard to case) is
    // used, its provider let go, or a new one appended; then the value
    // decides. Nothing happens without arguments.
    void set(const ScriptArgument* arguments, int count);
    // Each incoming item replaces the value of the item of its name, or is
    // appended.
    void merge(const ScriptBindingValueArray& incoming);
    ScriptBindingValue* find(const adt::LongString& name);
};

struct ScriptVisiblityBinding {
    adt::LongString name;
    bool visible = false;
};

class ScriptVisiblityBindingArray : public adt::RcObject, public adt::Array<ScriptVisiblityBinding> {
public:
    // (name, flag?): visible is the flag's truth when exactly two arguments
    // are given, else false. Nothing happens without arguments.
    void set(const ScriptArgument* arguments, int count);
};

}  // namespace tools

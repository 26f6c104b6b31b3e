#include "tools/script_binding_values.h"

#include "core/core_strings.h"

namespace tools {

namespace {

bool sameName(const adt::LongString& a, const adt::LongString& b) {
    return core::compareTextNoCase(a, b) == 0;
}

core::TypedValue valueOf(int32_t kind, double number) {
    core::TypedValue value;
    value.kind = kind;
    value.isNull = false;
    value.number = number;
    return value;
}

}  // namespace

ScriptBindingValue* ScriptBindingValueArray::find(const adt::LongString& name) {
    for (ScriptBindingValue& item : *this)
        if (sameName(item.name, name)) return &item;
    return nullptr;
}

void ScriptBindingValueArray::set(const ScriptArgument* arguments, int count) {
    if (count < 1) return;
    ScriptBindingValue* item = find(arguments[0].text);
    if (item) {
        item->provider.reset();
    } else {
        item = &add();
        item->name = arguments[0].text;
    }
    if (count < 2 || arguments[1].kind == ScriptArgument::Undefined) {
        item->isNull = true;
        item->values.clear();
        return;
    }
    const ScriptArgument& value = arguments[1];
    if (value.kind == ScriptArgument::ParameterSource) {
        item->provider = value.provider;
        return;
    }
    // A value set after a null makes the item a value again.
    item->isNull = false;
    item->values.clear();
    switch (value.kind) {
        case ScriptArgument::Boolean:
            item->fieldType = kScriptValueBoolean;
            item->values.add(valueOf(core::KindBoolean, value.boolean ? 1 : 0));
            break;
        case ScriptArgument::Number:
            item->fieldType = kScriptValueNumber;
            item->values.add(valueOf(core::KindReal, value.number));
            break;
        case ScriptArgument::String: {
            item->fieldType = kScriptValueText;
            core::TypedValue& text = item->values.add(valueOf(core::KindText, 0));
            text.setText(value.text);
            break;
        }
        case ScriptArgument::Date:
            item->fieldType = kScriptValueDate;
            item->values.add(valueOf(core::KindDateTime, value.number));
            break;
        case ScriptArgument::ScriptField:
            item->fieldType = value.fieldType;
            item->values.add(value.fieldValue);
            break;
        default:
            item->fieldType = kScriptValueNone;
            item->values.add();
            break;
    }
}

void ScriptBindingValueArray::merge(const ScriptBindingValueArray& incoming) {
    for (const ScriptBindingValue& value : incoming) {
        ScriptBindingValue* item = find(value.name);
        if (!item) {
            add(value);
            continue;
        }
        item->isNull = value.isNull;
        item->fieldType = value.fieldType;
        item->values = value.values;
        item->provider = value.provider;
    }
}

void ScriptVisiblityBindingArray::set(const ScriptArgument* arguments, int count) {
    if (count < 1) return;
    ScriptVisiblityBinding* item = nullptr;
    for (ScriptVisiblityBinding& b : *this) {
        if (sameName(b.name, arguments[0].text)) {
            item = &b;
            break;
        }
    }
    if (!item) {
        item = &add();
        item->name = arguments[0].text;
    }
    item->visible = count == 2 && arguments[1].truthy;
}

}  // namespace tools

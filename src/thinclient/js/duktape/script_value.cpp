#include "js/duktape/script_value.h"

#include <cmath>

ScriptVar& ScriptVar::operator=(const ScriptVar& other) {
    if (this == &other) return *this;
    type = other.type;
    number = other.number;
    text = other.text;
    object = other.object;
    buffer = other.buffer;
    return *this;
}

ScriptVar& ScriptVar::operator=(ScriptVar&& other) noexcept {
    if (this == &other) return *this;
    type = other.type;
    number = other.number;
    text = std::move(other.text);
    object = other.object;
    buffer = std::move(other.buffer);
    return *this;
}

void ScriptVar::setString(const adt::LongString& value) {
    type = ScriptTypeString;
    text = value;
    object = nullptr;
}

void ScriptVar::setNull() {
    type = ScriptTypeNull;
    object = nullptr;
    number = 0;
    text.Clear();
    buffer.Clear();
}

adt::LongString ScriptVar::toString() const {
    switch (type) {
        case ScriptTypeString:
            return text;
        case ScriptTypeBoolean:
            return adt::LongString(number != 0 ? "Да" : "Нет");
        case ScriptTypeNumber: {
            adt::StringBuffer b;
            b.Append(number);
            return adt::LongString(b);
        }
        default:
            return adt::LongString();
    }
}

bool ScriptVar::toBool() const {
    if (type == ScriptTypeBoolean || type == ScriptTypeNumber) return number != 0;
    return false;
}

int ScriptVar::toInt() const {
    if (type == ScriptTypeBoolean || type == ScriptTypeNumber) return truncateToInt32(number);
    return 0;
}

int32_t truncateToInt32(double value) {
    // The comparison is false for NaN.
    if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
    return INT32_MIN;
}

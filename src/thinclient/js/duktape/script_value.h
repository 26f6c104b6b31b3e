// ScriptVar: a plain value crossing between native code and scripts, and
// the script type codes that classify engine values.
#pragma once

#include <cstdint>
#include <utility>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"

class ScriptableObject;

// Script type codes: the engine's own type numbers (0 to 9), refined for
// objects into 10 (bound to a native object) and 11 (Date); 12 marks a
// ScriptVar holding a Zelt-encoded value and is never a classification.
enum ScriptType : int32_t {
    ScriptTypeNone = 0,  // index outside the stack
    ScriptTypeUndefined = 1,
    ScriptTypeNull = 2,
    ScriptTypeBoolean = 3,
    ScriptTypeNumber = 4,
    ScriptTypeString = 5,
    ScriptTypeObject = 6,
    ScriptTypeBuffer = 7,
    ScriptTypePointer = 8,
    ScriptTypeLightFunc = 9,
    ScriptTypeNativeObject = 10,
    ScriptTypeDate = 11,
    ScriptTypeZelt = 12,
};

// A date as scripts and native code exchange it: days since 1899-12-30
// 00:00 local time, the fraction being the time of day.
struct ScriptDate {
    double days = 0;
};

// Copyable variant value. The text is shared between copies; the buffer
// (types 7 and 12) is copied into an owned block; the native object is not
// owned. Default constructed it is undefined.
class ScriptVar {
public:
    ScriptVar() = default;
    ScriptVar(int value) : type(ScriptTypeNumber), number(value) {}
    ScriptVar(double value) : type(ScriptTypeNumber), number(value) {}
    ScriptVar(ScriptDate date) : type(ScriptTypeDate), number(date.days) {}
    ScriptVar(const adt::LongString& value) : type(ScriptTypeString), text(value) {}
    // A null pointer gives null (type 2).
    ScriptVar(ScriptableObject* value)
        : type(value ? ScriptTypeNativeObject : ScriptTypeNull), object(value) {}
    ScriptVar(const ScriptVar& other)
        : type(other.type), number(other.number), text(other.text), object(other.object), buffer(other.buffer) {}
    ScriptVar(ScriptVar&& other) noexcept
        : type(other.type),
          number(other.number),
          text(std::move(other.text)),
          object(other.object),
          buffer(std::move(other.buffer)) {}
    ScriptVar& operator=(const ScriptVar& other);
    ScriptVar& operator=(ScriptVar&& other) noexcept;
    ~ScriptVar() = default;

    // Type 5 with the text; the number and buffer are left as they were.
    void setString(const adt::LongString& value);
    // Type 2; number, text and buffer emptied.
    void setNull();

    // Text of a string, "Да"/"Нет" of a boolean (non-zero, also NaN, is
    // "Да"), the decimal text of a number; empty for the other types.
    adt::LongString toString() const;
    // Booleans and numbers: number != 0 (NaN counts as true); else false.
    bool toBool() const;
    // Booleans and numbers truncated toward zero (NaN and numbers beyond
    // the int32 range give -2147483648); else 0.
    int toInt() const;

    int32_t type = ScriptTypeUndefined;
    double number = 0;  // boolean 0/1, number, or date as a day number
    adt::LongString text;
    ScriptableObject* object = nullptr;  // type 10
    adt::MemoryBuffer buffer;            // types 7 and 12
};

// A double truncated toward zero into int32 the way the x86 conversion
// does: NaN and values beyond the range give -2147483648.
int32_t truncateToInt32(double value);

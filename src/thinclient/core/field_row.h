// What a value format needs of a record: typed reads and writes of one
// field by its index. The data model's rows implement it; tests use rows
// kept in memory.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/typed_value.h"

namespace core {

// One record as the value formats see it; fields are addressed by their
// column index in the row.
class FieldRow : public adt::RcObject {
public:
    virtual bool isNull(int field) = 0;
    virtual void setNull(int field) = 0;
    virtual int32_t getInt(int field) = 0;
    virtual void setInt(int field, int32_t value) = 0;
    virtual double getDouble(int field) = 0;
    virtual void setDouble(int field, double value) = 0;
    virtual bool getBool(int field) = 0;
    virtual void setBool(int field, bool value) = 0;
    virtual adt::LongString getString(int field) = 0;
    virtual void setString(int field, const adt::LongString& value) = 0;
    // The value a record brings with its own format and field type codes;
    // true while it is not available yet.
    virtual bool getRecValue(int field, RecValue& value) = 0;
    // The value as a number by the field's type: null 0, texts read as
    // decimal numbers, booleans 0 or 1.
    virtual double getAsDouble(int field) = 0;
};

}  // namespace core

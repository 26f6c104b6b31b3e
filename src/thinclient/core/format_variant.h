// The variant format: for fields whose records each bring their own value
// kind and format, every record formatted selects its inner format through
// the loader. It works on records only.
#pragma once

#include <cstdint>

#include "core/typed_value.h"
#include "core/value_format.h"

namespace core {

// The inner format and value follow the last record formatted, so a
// shared instance reselects whenever the next record differs.
class VariantFormat : public BaseFormat {
public:
    VariantFormat() : BaseFormat(0, field_type::kNone) {}

    // Takes the record's value and picks its format; false while the value
    // is not available yet.
    bool selectFormat(FieldRow* row, int field);
    // The current value as a boolean; true when it comes from a boolean field.
    bool booleanValue(bool& value) const;
    // The current value's number for a boolean, integer, real or date-time
    // value (true); 1.0 and false otherwise.
    bool numberValue(double& value) const;
    const RecValue& current() const { return _current; }
    BaseFormat* inner() const { return _inner.get(); }

    adt::LongString formatText(const adt::LongString& text) override;
    adt::LongString formatNumber(double value) override;
    void formatField(FieldRow* row, int field, bool& isNull, adt::LongString& text) override;
    void parse(const adt::LongString& text, FormatValue& value) override;
    void storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field) override {}
    const char* editTemplate() const override;
    const char* inputMask() const override;
    bool isPending() const override { return _pending; }
    int32_t imageIndex() const override { return _image; }
    double increment(double value, int position) override;
    double decrement(double value, int position) override;

private:
    bool _pending = true;
    int32_t _image = -1;
    RecValue _current;
    adt::SharedPtr<BaseFormat> _inner;
};

}  // namespace core

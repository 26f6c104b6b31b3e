// The simple formats: the defaults of text, integer, Unicode text and key
// fields, and the filtered string format whose settings only the edit
// controls read.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "core/value_format.h"

namespace core {

// Text fields and every field type without a format of its own: the
// base's behaviour.
class DefaultFormat : public BaseFormat {
public:
    DefaultFormat() : BaseFormat(0, field_type::kText) {}
};

// Integer fields: shown rounded, right-aligned.
class DefaultIntFormat : public BaseFormat {
public:
    DefaultIntFormat() : BaseFormat(0, field_type::kInteger) {}

    adt::LongString formatNumber(double value) override;
    void storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field) override;
    // The text becomes the number it starts with, "0" when none.
    void normalize(adt::LongString& text) override;
    uint8_t alignment() const override { return 2; }
};

// Unicode text fields: an empty text is stored as an empty string, not null.
class DefaultUnicodeFormat : public BaseFormat {
public:
    DefaultUnicodeFormat() : BaseFormat(0, field_type::kUnicodeText) {}

    void parse(const adt::LongString& text, FormatValue& value) override;
    void storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field) override;
};

// Key fields, shown and typed as numbers.
class DefaultKeyFormat : public BaseFormat {
public:
    DefaultKeyFormat() : BaseFormat(0, field_type::kText) {}

    void formatField(FieldRow* row, int field, bool& isNull, adt::LongString& text) override;
    void storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field) override;
};

// Types 301 and 302: text stored as typed; the two texts and the number of
// its description are for the edit controls.
class FilteredStringFormat : public BaseFormat {
public:
    enum Kind : int32_t { Filtered = 301, FilteredOther = 302 };

    explicit FilteredStringFormat(int32_t type) : BaseFormat(type, field_type::kText) {}
    // From a description: tag 93 the first text, 92 the second, 94 the number.
    FilteredStringFormat(int32_t type, const void* data, uint32_t size);

    const adt::LongString& firstText() const { return _firstText; }
    const adt::LongString& secondText() const { return _secondText; }
    int32_t option() const { return _option; }

    void parse(const adt::LongString& text, FormatValue& value) override;
    void storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field) override;

private:
    adt::LongString _firstText;
    adt::LongString _secondText;
    int32_t _option = 0;
};

}  // namespace core

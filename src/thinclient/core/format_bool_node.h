// Two small display formats: booleans as one of two texts ("Да"/"Нет" or
// the form designer's own), and metadata nodes (users, roles, documents) by
// caption or by a person's name, loaded in the background.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "core/value_format.h"

namespace core {

// Type 0 (the boolean field's default) or 701 (custom texts).
class BoolFormat : public BaseFormat {
public:
    enum Kind : int32_t { Custom = 701 };

    explicit BoolFormat(int32_t type);
    // From a description: tag 98 the false text, 99 the true text.
    BoolFormat(int32_t type, const void* data, uint32_t size);

    const adt::LongString& falseText() const { return _falseText; }
    const adt::LongString& trueText() const { return _trueText; }
    void setTexts(const adt::LongString& falseText, const adt::LongString& trueText) {
        _falseText = falseText;
        _trueText = trueText;
    }

    adt::LongString formatNumber(double value) override;
    // Only "НЕТ", "FALSE", "0" and the false text are false: Latin letters
    // are compared without case, others as typed.
    void parse(const adt::LongString& text, FormatValue& value) override;
    void storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field) override;
    void normalize(adt::LongString& text) override;
    uint8_t alignment() const override { return 2; }
    bool isReadOnly() const override { return true; }
    const char* mask() const override;

private:
    adt::LongString _falseText;
    adt::LongString _trueText;
};

// Type 0 (caption), 1001 ("Фамилия И.О.") or 1002 (the full name). The
// pending flag and icon are those of the node formatted last: callers read
// them right after formatNumber.
class MetatreeNodeFormat : public BaseFormat {
public:
    enum Kind : int32_t { Initials = 1001, FullName = 1002 };

    explicit MetatreeNodeFormat(int32_t type) : BaseFormat(type, field_type::kNode) {}

    adt::LongString formatNumber(double nodeId) override;
    bool isReadOnly() const override { return true; }
    const char* mask() const override;
    bool isPending() const override { return _pending; }
    int32_t imageIndex() const override { return _imageIndex; }

    // "Фамилия Имя Отчество" to "Фамилия И. О."; words are separated by
    // blanks, control characters and points. Fewer than two words stay.
    static adt::LongString abbreviate(const adt::LongString& fullName);

private:
    // The last node's drawing data was incomplete.
    bool _pending = true;
    int32_t _imageIndex = -1;
};

}  // namespace core

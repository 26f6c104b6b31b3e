#include "core/format_default.h"

#include <cmath>

#include "adt/adt_exception.h"
#include "core/format_description.h"
#include "core/format_messages.h"

namespace core {

using namespace format_messages;

namespace {

// Text stays text, even when empty.
void parseAsText(const adt::LongString& text, FormatValue& value) {
    value.kind = FormatValue::Text;
    value.text = text;
}

}  // namespace

// ------------------------------------------------------------- integers

adt::LongString DefaultIntFormat::formatNumber(double value) {
    // lround: halves away from zero (-2.5 to -3). Numbers no long holds
    // keep their decimal form.
    if (!(std::fabs(value) < 9.2e18)) return BaseFormat::formatNumber(value);
    adt::StringBuffer b;
    b.Append(std::lround(value));
    return adt::LongString(b);
}

void DefaultIntFormat::storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field) {
    FormatValue value;
    parse(text, value);
    if (value.kind == FormatValue::Invalid) throw adt::Exception(kTypeMismatch);
    if (value.kind == FormatValue::Empty)
        row->setNull(field);
    else
        row->setInt(field, value.intValue);
}

void DefaultIntFormat::normalize(adt::LongString& text) {
    try {
        FormatValue value;
        parse(text, value);
        text = formatNumber(value.intValue);
    } catch (const adt::Exception&) {
        // The text stays as typed.
    }
}

// ------------------------------------------------------------- Unicode text

void DefaultUnicodeFormat::parse(const adt::LongString& text, FormatValue& value) {
    parseAsText(text, value);
}

void DefaultUnicodeFormat::storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field) {
    row->setString(field, text);
}

// ------------------------------------------------------------- keys

void DefaultKeyFormat::formatField(FieldRow* row, int field, bool& isNull, adt::LongString& text) {
    if (!row || row->isNull(field)) {
        isNull = true;
        text.Clear();
        return;
    }
    isNull = false;
    text = formatNumber(row->getAsDouble(field));
}

void DefaultKeyFormat::storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field) {
    if (text.IsEmpty()) {
        row->setNull(field);
        return;
    }
    bool consumed;
    double d = format_read::readDouble(text.c_str(), consumed);
    if (!std::isfinite(d)) throw adt::Exception(kTypeMismatch);
    if (d == 0 && !consumed)
        row->setNull(field);
    else
        row->setDouble(field, d);
}

// ------------------------------------------------------------- filtered text

FilteredStringFormat::FilteredStringFormat(int32_t type, const void* data, uint32_t size)
    : BaseFormat(type, field_type::kText) {
    static const DescriptionField<FilteredStringFormat> kDescription[] = {
        {93, DescriptionItem::Text, nullptr, nullptr, &FilteredStringFormat::_firstText},
        {92, DescriptionItem::Text, nullptr, nullptr, &FilteredStringFormat::_secondText},
        {94, DescriptionItem::Int32, nullptr, &FilteredStringFormat::_option},
    };
    readDescription(*this, kDescription, data, size);
}

void FilteredStringFormat::parse(const adt::LongString& text, FormatValue& value) {
    parseAsText(text, value);
}

void FilteredStringFormat::storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field) {
    row->setString(field, text);
}

}  // namespace core

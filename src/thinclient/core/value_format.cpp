#include "core/value_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "adt/adt_exception.h"
#include "core/core_strings.h"
#include "core/format_messages.h"

namespace core {

namespace {

using namespace format_messages;

// The value kinds grouped as the base's operations treat them.
enum class KindGroup { Integer, Text, Boolean, Binary, NoValue, KeepText, Number };

KindGroup groupOf(int8_t kind) {
    switch (kind) {
        case field_type::kInteger:
            return KindGroup::Integer;
        case field_type::kText:
        case field_type::kAnsiText:
        case field_type::kUnicodeText:
            return KindGroup::Text;
        case field_type::kBoolean:
            return KindGroup::Boolean;
        case field_type::kBlob:
        case field_type::kBinary:
            return KindGroup::Binary;
        case field_type::kVariant:
            return KindGroup::KeepText;
        case field_type::kKey:
        case field_type::kReal:
        case field_type::kDateTime:
        case field_type::kInterval:
        case field_type::kKeyReal:
        case field_type::kNode:
            return KindGroup::Number;
        default:
            return KindGroup::NoValue;
    }
}

bool isWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Exact powers of ten; beyond them the rounding works on inexact scales.
constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double powerOfTen(int n) {
    if (n >= 0 && n <= 22) return kPowers[n];
    return std::pow(10.0, n);
}

}  // namespace

// ------------------------------------------------------------- readers

namespace format_read {

bool readInt32(const char* text, int32_t& value, bool& consumed) {
    value = 0;
    consumed = false;
    const char* p = text;
    while (isWhiteSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t n = 0;
    bool overflow = false;
    while (*p >= '0' && *p <= '9') {
        consumed = true;
        if (!overflow) {
            n = n * 10 + (*p - '0');
            if (n > int64_t(INT32_MAX) + 1) overflow = true;
        }
        ++p;
    }
    if (negative) n = -n;
    if (overflow || n > INT32_MAX || n < INT32_MIN) return false;
    value = static_cast<int32_t>(n);
    return true;
}

double readDouble(const char* text, bool& consumed) {
    char* end = nullptr;
    double value = strtodC(text, &end);
    consumed = end != text;
    return value;
}

}  // namespace format_read

double roundTo(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    // No double has digits 10^400 either way of the point.
    decimals = std::clamp(decimals, -400, 400);
    const double scale = powerOfTen(decimals >= 0 ? decimals : -decimals);
    if (!std::isfinite(scale)) return decimals > 0 ? value : std::copysign(0.0, value);
    double a = std::fabs(value);
    double scaled = decimals >= 0 ? a * scale : a / scale;
    if (!std::isfinite(scaled)) return value;
    double whole;
    double fraction = std::modf(scaled, &whole);
    if (fraction >= 0.4999999) whole += 1;
    double result = decimals >= 0 ? whole / scale : whole * scale;
    return std::copysign(result, value);
}

// ------------------------------------------------------------- base format

BaseFormat::~BaseFormat() {
    if (FormatScriptHandle* handle = _scriptObject) {
        // The count is already zero: the object no longer holds a reference.
        _scriptObject = nullptr;
        handle->forgetNative();
    }
}

FormatScriptHandle* BaseFormat::releaseOwner() {
    FormatScriptHandle* handle = _scriptObject;
    if (!handle) return nullptr;
    _scriptObject = nullptr;
    handle->forgetNative();
    releaseRef();
    return handle;
}

void BaseFormat::onScriptObjectCreated(FormatScriptHandle* handle) {
    ADT_ASSERT(_scriptObject == nullptr);
    _scriptObject = handle;
    addRef();
}

void BaseFormat::onScriptObjectFinalized() {
    if (!_scriptObject) return;
    _scriptObject = nullptr;
    releaseRef();
}

adt::LongString BaseFormat::formatText(const adt::LongString& text) {
    return text;
}

adt::LongString BaseFormat::formatNumber(double value) {
    adt::StringBuffer b;
    b.Append(value);
    return adt::LongString(b);
}

void BaseFormat::formatField(FieldRow* row, int field, bool& isNull, adt::LongString& text) {
    if (!row || row->isNull(field)) {
        isNull = true;
        text.Clear();
        return;
    }
    isNull = false;
    switch (groupOf(_valueKind)) {
        case KindGroup::Integer:
            text = formatNumber(row->getInt(field));
            break;
        case KindGroup::Text:
            text = row->getString(field);
            break;
        case KindGroup::Boolean:
            text = formatNumber(row->getBool(field) ? 1 : 0);
            break;
        case KindGroup::KeepText:
            break;
        case KindGroup::Binary:
        case KindGroup::NoValue:
            text.Clear();
            break;
        case KindGroup::Number:
            text = formatNumber(row->getAsDouble(field));
            break;
    }
}

void BaseFormat::parse(const adt::LongString& text, FormatValue& value) {
    if (text.IsEmpty()) {
        value.kind = FormatValue::Empty;
        return;
    }
    switch (groupOf(_valueKind)) {
        case KindGroup::Integer: {
            int32_t n;
            bool consumed;
            if (!format_read::readInt32(text.c_str(), n, consumed)) {
                value.kind = FormatValue::Invalid;
            } else if (!consumed) {
                value.kind = FormatValue::Empty;
            } else {
                value.kind = FormatValue::Integer;
                value.intValue = n;
            }
            break;
        }
        case KindGroup::Text:
            value.kind = FormatValue::Text;
            value.text = text;
            break;
        case KindGroup::Number: {
            bool consumed;
            double d = format_read::readDouble(text.c_str(), consumed);
            if (!std::isfinite(d)) {
                value.kind = FormatValue::Invalid;
            } else if (d == 0 && !consumed) {
                value.kind = FormatValue::Empty;
            } else {
                value.kind = FormatValue::Real;
                value.realValue = d;
            }
            break;
        }
        default:
            value.kind = FormatValue::Invalid;
            break;
    }
}

void BaseFormat::storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field) {
    if (text.IsEmpty()) {
        row->setNull(field);
        return;
    }
    switch (groupOf(_valueKind)) {
        case KindGroup::Integer:
        case KindGroup::Number: {
            FormatValue v;
            BaseFormat::parse(text, v);
            if (v.kind == FormatValue::Invalid) throw adt::Exception(kTypeMismatch);
            if (v.kind == FormatValue::Empty)
                row->setNull(field);
            else if (v.kind == FormatValue::Integer)
                row->setInt(field, v.intValue);
            else
                row->setDouble(field, v.realValue);
            break;
        }
        case KindGroup::Text:
            row->setString(field, text);
            break;
        default:
            break;
    }
}

namespace {

// Runs call; a refusal of the program's own kind is kept in error.
template <class Call>
bool keepRefusal(Call call, Error& error) {
    try {
        call();
        return true;
    } catch (const adt::DetailedException& e) {
        adt::LongString message, first, second;
        detailedExceptionParts(e, message, first, second);
        adt::StringBuffer details;
        details.Append(first);
        if (!first.IsEmpty()) details.Append('\n');
        details.Append(second);
        error = Error(message, adt::LongString(details));
    } catch (const adt::Exception& e) {
        error = Error(e.what(), adt::LongString());
    }
    return false;
}

}  // namespace

bool BaseFormat::tryParse(const adt::LongString& text, FormatValue& value, Error& error) {
    return keepRefusal([&] { parse(text, value); }, error);
}

bool BaseFormat::tryStoreText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field,
                              Error& error) {
    return keepRefusal([&] { storeText(text, std::move(row), field); }, error);
}

}  // namespace core

#include "core/format_variant.h"

#include "adt/adt_exception.h"
#include "core/core_consts.h"
#include "core/format_messages.h"

namespace core {

namespace {

[[noreturn]] void raiseRecordsOnly() {
    throw adt::Exception(format_messages::kRecordsOnly);
}

bool isNumberKind(int32_t kind) {
    return kind >= KindBoolean && kind <= KindDateTime;
}

bool sameRecValue(const RecValue& a, const RecValue& b) {
    return a.index == b.index && a.formatType == b.formatType && a.fieldType == b.fieldType &&
           a.value.kind == b.value.kind && a.value.equals(b.value);
}

}  // namespace

bool VariantFormat::selectFormat(FieldRow* row, int field) {
    RecValue value;
    _pending = row->getRecValue(field, value);
    _image = -1;
    if (_pending) return false;
    if (!sameRecValue(value, _current)) {
        _inner.reset();
        _current = value;
    }
    if (!_inner || _inner->type() != _current.formatType)
        _inner = loadDefault(_current.formatType, static_cast<int8_t>(_current.fieldType));
    _pending = _inner->isPending();
    _image = _inner->imageIndex();
    return true;
}

bool VariantFormat::booleanValue(bool& value) const {
    value = _current.value.number != 0;
    return _current.fieldType == field_type::kBoolean;
}

bool VariantFormat::numberValue(double& value) const {
    if (isNumberKind(_current.value.kind)) {
        value = _current.value.number;
        return true;
    }
    value = 1.0;
    return false;
}

void VariantFormat::formatField(FieldRow* row, int field, bool& isNull, adt::LongString& text) {
    isNull = false;
    text = getString(String::Empty);
    if (!row || !selectFormat(row, field)) return;
    const TypedValue& v = _current.value;
    if (v.isNull) {
        isNull = true;
        return;
    }
    if (isNumberKind(v.kind)) {
        text = _inner->formatNumber(v.number);
        // A node name may have started loading just now.
        _pending = _inner->isPending();
        _image = _inner->imageIndex();
    } else if (v.kind == KindBinary) {
        text = _inner->formatText(adt::LongString(v.bytes.Chars(), static_cast<int>(v.bytes.Size())));
    } else if (v.kind == KindNone) {
        text = _inner->formatText(adt::LongString());
    } else {
        text = _inner->formatText(v.text);
    }
}

adt::LongString VariantFormat::formatText(const adt::LongString&) {
    raiseRecordsOnly();
}

adt::LongString VariantFormat::formatNumber(double) {
    raiseRecordsOnly();
}

void VariantFormat::parse(const adt::LongString&, FormatValue&) {
    raiseRecordsOnly();
}

const char* VariantFormat::editTemplate() const {
    raiseRecordsOnly();
}

const char* VariantFormat::inputMask() const {
    raiseRecordsOnly();
}

double VariantFormat::increment(double, int) {
    raiseRecordsOnly();
}

double VariantFormat::decrement(double, int) {
    raiseRecordsOnly();
}

}  // namespace core

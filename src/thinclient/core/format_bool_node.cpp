#include "core/format_bool_node.h"

#include <cstring>

#include "adt/adt_exception.h"
#include "core/core_consts.h"
#include "core/core_unicase.h"
#include "core/format_description.h"
#include "core/format_messages.h"
#include "core/node_draw_info_lookup.h"

namespace core {

namespace {

// Latin letters to capitals; every other byte stays.
adt::LongString upperLatin(const adt::LongString& text) {
    adt::StringBuffer b(text);
    b.ToUpper();
    return adt::LongString(b);
}

bool isNameSeparator(char c) {
    return static_cast<unsigned char>(c) <= 32 || c == '.';
}

}  // namespace

// ------------------------------------------------------------- booleans

BoolFormat::BoolFormat(int32_t type)
    : BaseFormat(type, field_type::kBoolean), _falseText(getString(String::No)), _trueText(getString(String::Yes)) {}

BoolFormat::BoolFormat(int32_t type, const void* data, uint32_t size) : BoolFormat(type) {
    static const DescriptionField<BoolFormat> kDescription[] = {
        {98, DescriptionItem::Text, nullptr, nullptr, &BoolFormat::_falseText},
        {99, DescriptionItem::Text, nullptr, nullptr, &BoolFormat::_trueText},
    };
    readDescription(*this, kDescription, data, size);
}

const char* BoolFormat::mask() const {
    return _type == Custom ? "Настраиваемый" : "";
}

adt::LongString BoolFormat::formatNumber(double value) {
    return value != 0 ? _trueText : _falseText;
}

void BoolFormat::parse(const adt::LongString& text, FormatValue& value) {
    if (text.IsEmpty()) {
        value.kind = FormatValue::Empty;
        return;
    }
    adt::LongString upper = upperLatin(text);
    if (upper == getString(String::Omitted)) {
        value.kind = FormatValue::Empty;
        return;
    }
    bool isFalse = upper == "НЕТ" || upper == "FALSE" || upper == "0" || upper == upperLatin(_falseText);
    value.kind = FormatValue::Integer;
    value.intValue = isFalse ? 0 : 1;
}

void BoolFormat::storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field) {
    FormatValue value;
    parse(text, value);
    if (value.kind == FormatValue::Invalid) throw adt::Exception(format_messages::kTypeMismatch);
    if (value.kind == FormatValue::Empty)
        row->setNull(field);
    else
        row->setBool(field, value.intValue != 0);
}

void BoolFormat::normalize(adt::LongString& text) {
    try {
        FormatValue value;
        parse(text, value);
        text = formatNumber(value.intValue);
    } catch (const adt::Exception&) {
        // The text stays as typed.
    }
}

// ------------------------------------------------------------- node names

const char* MetatreeNodeFormat::mask() const {
    if (_type == Initials) return "Фамилия И.О.";
    if (_type == FullName) return "ФИО";
    return "";
}

adt::LongString MetatreeNodeFormat::formatNumber(double nodeId) {
    NodeNameInfo info;
    NodeDrawInfoLookup* lookup = nodeDrawInfoLookup();
    // Without the node cache nothing is loading: the caption stays empty.
    _pending = lookup && !lookup->findNodeDrawInfo(nodeId, info);
    _imageIndex = info.imageIndex;
    if (info.fullName.IsEmpty()) return info.caption;
    if (_type == Initials) return abbreviate(info.fullName);
    if (_type == FullName) return info.fullName;
    return info.caption;
}

adt::LongString MetatreeNodeFormat::abbreviate(const adt::LongString& fullName) {
    const char* s = fullName.c_str();
    const char* end = s + fullName.Length();
    adt::StringBuffer out;
    int words = 0;
    const char* p = s;
    while (p < end) {
        while (p < end && isNameSeparator(*p)) ++p;
        if (p == end) break;
        const char* word = p;
        while (p < end && !isNameSeparator(*p)) ++p;
        if (words == 0) {
            out.Append(word, static_cast<int>(p - word));
        } else {
            uint32_t c;
            int first = decodeUtf8Lenient(word, p, c);
            out.Append(word, first).Append('.');
        }
        ++words;
        if (p < end) out.Append(' ');
    }
    if (words < 2) return fullName;
    return adt::LongString(out);
}

}  // namespace core

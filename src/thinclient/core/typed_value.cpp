#include "core/typed_value.h"

#include <stdio.h>
#include <stdlib.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "adt/adt_assert.h"
#include "adt/adt_conv.h"
#include "core/core_consts.h"
#include "core/core_strings.h"
#include "core/format_text.h"

namespace core {

namespace {

ColorConverter g_colorConverter = nullptr;

// Truncation toward zero into the 32-bit range (out-of-range values stop at
// its ends, not a number is 0).
int32_t truncToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

void TypedValue::assign(const TypedValue& other) {
    kind = other.kind;
    isNull = other.isNull;
    number = other.number;
    text = other.text;
    bytes = other.bytes;
}

void TypedValue::clear() {
    isNull = true;
    number = 0;
    text = adt::LongString();
    bytes.Clear();
}

void TypedValue::setText(const adt::LongString& value) {
    clear();
    kind = KindText;
    isNull = false;
    text = value;
}

void TypedValue::convert(int32_t target) {
    if (target == kind || target == KindNone) return;
    if (isNull) {
        kind = target;
        return;
    }
    switch (kind) {
        case KindBoolean:
            switch (target) {
                case KindInteger:
                case KindReal:
                    number = number != 0 ? 1 : 0;  // NaN counts as not 0
                    break;
                case KindText:
                    text = getString(number != 0 ? String::Yes : String::No);
                    break;
                default:
                    clear();
                    break;
            }
            break;
        case KindInteger:
            if (target == KindText) {
                adt::StringBuffer b;
                b.Append(static_cast<int>(truncToInt32(number)));
                text = adt::LongString(b);
            } else if (target == KindBinary) {
                clear();
            }
            break;
        case KindReal:
            if (target == KindText) {
                adt::StringBuffer b;
                b.Append(number);
                text = adt::LongString(b);
            } else if (target == KindBinary) {
                clear();
            }
            break;
        case KindDateTime:
            switch (target) {
                case KindBoolean:
                    number = 0;
                    break;
                case KindInteger:
                    number = std::trunc(number);
                    break;
                case KindReal:
                    break;
                case KindText:
                    text = formatDateTime(number);
                    break;
                default:
                    clear();
                    break;
            }
            break;
        case KindText:
            switch (target) {
                case KindBoolean:
                    if (textInList(text, kTrueWords, 8))
                        number = 1;
                    else if (textInList(text, kFalseWords, 8))
                        number = 0;
                    else
                        clear();
                    break;
                case KindInteger:
                    number = static_cast<double>(strtol(text.c_str(), nullptr, 10));
                    text = adt::LongString();
                    break;
                case KindReal:
                    number = strtodC(text.c_str(), nullptr);
                    text = adt::LongString();
                    break;
                case KindDateTime: {
                    double value;
                    if (textToDateTime(text.c_str(), value)) {
                        number = value;
                        text = adt::LongString();
                    } else {
                        clear();
                    }
                    break;
                }
                case KindBinary:
                    if (text.IsEmpty()) {
                        bytes.Clear();
                    } else {
                        adt::LongString ansi = adt::Utf8ToAnsiLongString(text);
                        bytes.Assign(ansi.c_str(), static_cast<uint32_t>(ansi.Length()));
                    }
                    text = adt::LongString();
                    break;
                default:
                    clear();
                    break;
            }
            break;
        case KindBinary:
            if (target == KindText) {
                text =
                    adt::AnsiToUtf8LongString(adt::StringView(bytes.Chars(), static_cast<int>(bytes.Size())));
            } else {
                clear();
            }
            break;
        default:
            // Kind none, or a kind this program does not know.
            clear();
            break;
    }
    kind = target;
}

TypedValue TypedValue::convertedCopy(int32_t target) const {
    TypedValue copy(*this);
    if (copy.isNull) {
        if (target != KindNone) copy.kind = target;
    } else {
        copy.convert(target);
    }
    return copy;
}

bool TypedValue::asBool() const {
    if (kind == KindDateTime) return false;
    return convertedCopy(KindBoolean).number != 0;
}

double TypedValue::asInteger() const {
    return convertedCopy(KindInteger).number;
}

double TypedValue::asNumber() const {
    return convertedCopy(KindReal).number;
}

double TypedValue::asDateTime() const {
    return convertedCopy(KindDateTime).number;
}

adt::LongString TypedValue::toText() const {
    return convertedCopy(KindText).text;
}

bool TypedValue::equals(const TypedValue& other) const {
    if (isNull || other.isNull) return isNull && other.isNull;
    if (kind != other.kind) return false;
    switch (kind) {
        case KindText:
            return text == other.text;
        case KindBinary:
            return bytes == other.bytes;
        default:
            return number == other.number;
    }
}

// ------------------------------------------------------------- font record

const char* const FontRecord::kFaces[21] = {
    "MS Sans Serif",
    "Times New Roman",
    "Arial",
    "Courier New",
    "System",
    "Tahoma",
    "Symbol",
    "Verdana",
    "Lucida Sans Unicode",
    "Georgia",
    "Lucida Console",
    "Consolas",
    "Arial Black",
    "Comic Sans MS",
    "Impact",
    "Palatino Linotype",
    "Calibri",
    "Cambria",
    "Corbel",
    "Constantia",
    "Segoe UI",
};

void setColorConverter(ColorConverter converter) {
    g_colorConverter = converter;
}

ColorConverter colorConverter() {
    return g_colorConverter;
}

FontRecord& FontRecord::operator=(const FontRecord& other) {
    if (&other == this) return *this;
    color = other.color;
    style = other.style;
    size = other.size;
    extra = other.extra;
    std::memcpy(faceName, other.faceName, sizeof faceName);
    return *this;
}

void FontRecord::setFaceName(const char* name) {
    std::memset(faceName, 0, sizeof faceName);
    if (name) std::memcpy(faceName, name, strnlen(name, sizeof faceName));
}

adt::LongString FontRecord::face() const {
    return adt::LongString(faceName, static_cast<int>(strnlen(faceName, sizeof faceName)));
}

int FontRecord::faceIndex(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < 21; ++i) {
        if (std::strcmp(kFaces[i], name) == 0) return i;
    }
    return -1;
}

void FontRecord::read(adt::TaggedReader& reader) {
    uint8_t raw[39];
    if (reader.GetSize() == sizeof raw) {
        reader.GetRaw(raw, sizeof raw);
        std::memcpy(&color, raw, 4);
        style = raw[4];
        size = raw[5];
        extra = raw[6];
        std::memcpy(faceName, raw + 7, sizeof faceName);
        return;
    }
    reader.GetRaw8(raw);
    std::memcpy(&color, raw, 4);
    style = raw[4];
    size = raw[5];
    extra = raw[6];
    if (raw[7] < 21) setFaceName(kFaces[raw[7]]);
}

void FontRecord::readWithColor(adt::TaggedReader& reader) {
    read(reader);
    ADT_ASSERT(g_colorConverter != nullptr);
    bool bad = false;
    uint32_t converted = g_colorConverter(color, bad);
    if (bad) {
        printf("Error: bad color=%X, return Colors::clBlack\n", color);
        color = 0;
    } else if (color == kNoColor) {
        color = 0;
    } else {
        color = converted;
    }
}

void FontRecord::write(adt::TaggedWriter& writer, uint8_t tag) const {
    char name[33];
    std::memcpy(name, faceName, 32);
    name[32] = 0;
    int index = faceIndex(name);
    if (index >= 0) {
        uint8_t raw[8];
        std::memcpy(raw, &color, 4);
        raw[4] = style;
        raw[5] = size;
        raw[6] = extra;
        raw[7] = static_cast<uint8_t>(index);
        writer.PutRaw(tag, raw, sizeof raw);
        return;
    }
    uint8_t raw[39];
    std::memcpy(raw, &color, 4);
    raw[4] = style;
    raw[5] = size;
    raw[6] = extra;
    std::memcpy(raw + 7, faceName, sizeof faceName);
    writer.PutRaw(tag, raw, sizeof raw);
}

}  // namespace core

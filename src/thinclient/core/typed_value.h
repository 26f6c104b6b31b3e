// The one dynamically typed scalar of the program (constants of expressions
// and filters, parameter values, values read from the server), its fixed
// conversion rules, and the packed font record that styles keep in tagged
// streams.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "adt/adt_tagged.h"

namespace core {

enum ValueKind : int32_t {
    KindNone = 0,
    KindBoolean = 1,
    KindInteger = 2,
    KindReal = 3,
    KindDateTime = 4,
    KindText = 5,
    KindBinary = 6,
};

class TypedValue {
public:
    TypedValue() = default;
    TypedValue(const TypedValue& other) { assign(other); }
    TypedValue& operator=(const TypedValue& other) {
        if (&other != this) assign(other);
        return *this;
    }
    ~TypedValue() = default;

    void assign(const TypedValue& other);
    // Null, number 0, empty text and bytes; the kind stays.
    void clear();
    void setText(const adt::LongString& value);
    // Converts in place by the conversion table; never fails.
    void convert(int32_t target);

    // Conversions of a copy; the value itself is unchanged.
    bool asBool() const;
    double asInteger() const;
    double asNumber() const;
    double asDateTime() const;
    adt::LongString toText() const;

    bool equals(const TypedValue& other) const;

    int32_t kind = KindNone;
    bool isNull = true;
    double number = 0;
    adt::LongString text;
    adt::MemoryBuffer bytes;

private:
    TypedValue convertedCopy(int32_t target) const;
};

// A typed value with its index and the format and field type codes that the
// data model fills.
struct RecValue {
    TypedValue value;
    int32_t index = -1;
    int32_t formatType = 0;
    int32_t fieldType = 0;
};

#pragma pack(push, 1)
struct FontRecord {
    uint32_t color = 0;  // 0xBBGGRR, system colours 0xFF0000nn, 0x1FFFFFFF none
    uint8_t style = 0;   // bit 0 bold, bit 1 italic; other bits carried
    uint8_t size = 0;    // points
    uint8_t extra = 0;   // carried unchanged
    char faceName[32] = {};

    FontRecord() = default;
    FontRecord(const FontRecord& other) { *this = other; }
    FontRecord& operator=(const FontRecord& other);

    // Reads the current item: the 39-byte record or its 8-byte form with
    // a face index (any other size is the reader's size error).
    void read(adt::TaggedReader& reader);
    // read, then the colour code becomes the toolkit's colour.
    void readWithColor(adt::TaggedReader& reader);
    // The 8-byte form when the face is in the face table, else 39 bytes.
    void write(adt::TaggedWriter& writer, uint8_t tag) const;

    void setFaceName(const char* name);
    // The face name up to its terminator or 32 bytes.
    adt::LongString face() const;
    static int faceIndex(const char* name);
    static const char* const kFaces[21];
};
#pragma pack(pop)
static_assert(sizeof(FontRecord) == 39);

// The painting layer's colour conversion (code to toolkit colour). It sets
// bad for a code it cannot convert. Installed at start-up by the painting
// layer; readWithColor needs it.
using ColorConverter = uint32_t (*)(uint32_t code, bool& bad);
void setColorConverter(ColorConverter converter);
ColorConverter colorConverter();
constexpr uint32_t kNoColor = 0x1FFFFFFF;

}  // namespace core

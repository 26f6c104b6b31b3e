// Value formats: a field's value turned into the text of a grid cell, tree
// node, form control or report, and typed text parsed and stored back.
//
// Every column or control bound to a field holds a format, shared between
// all users of the field (adt::SharedPtr). Which class and which settings
// come from the format description the server sends with the field, read by
// BaseFormat::load; a field without one gets the default of its field type.
// Formats live on the UI thread. Text typed by the user is refused with an
// adt::Exception whose text is the message the editing control shows.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/core_error.h"
#include "core/field_row.h"

namespace core {

// Field type codes (the value kinds of formats), as the data model gives them.
namespace field_type {
inline constexpr int8_t kKey = -1;
inline constexpr int8_t kNone = 0;
inline constexpr int8_t kInteger = 1;
inline constexpr int8_t kReal = 2;
inline constexpr int8_t kText = 3;
inline constexpr int8_t kDateTime = 4;
inline constexpr int8_t kInterval = 5;
inline constexpr int8_t kKeyReal = 6;
inline constexpr int8_t kBoolean = 7;
inline constexpr int8_t kBlob = 8;
inline constexpr int8_t kBinary = 9;
inline constexpr int8_t kNode = 10;
inline constexpr int8_t kVariant = 11;
inline constexpr int8_t kAnsiText = 12;
inline constexpr int8_t kUnicodeText = 13;
}  // namespace field_type

// What parse made of a text.
struct FormatValue {
    enum Kind : uint8_t {
        Invalid = 0,   // not a value of the format
        Integer = 1,   // intValue
        Real = 2,      // realValue
        Text = 3,      // text
        DateTime = 4,  // realValue, in days
        Empty = 8,     // the text stands for no value
    };

    uint8_t kind = Invalid;
    int32_t intValue = 0;
    double realValue = 0;
    adt::LongString text;
};

// The script-side object that wraps a format; the script runtime implements it.
class FormatScriptHandle {
public:
    // The format lets go of its script object, which must not reach the
    // format any more.
    virtual void forgetNative() = 0;

protected:
    ~FormatScriptHandle() = default;
};

// Base of all value formats; its own behaviour works by value kind.
class BaseFormat : public adt::RcObject {
public:
    BaseFormat() = default;
    BaseFormat(int32_t type, int8_t valueKind) : _type(type), _valueKind(valueKind) {}
    BaseFormat(const BaseFormat&) = delete;
    BaseFormat& operator=(const BaseFormat&) = delete;
    ~BaseFormat() override;

    // The format type code (0 for the default formats, 401 for "ДД.ММ.ГГГГ").
    int32_t type() const { return _type; }
    // The field type code of the values it handles.
    int8_t valueKind() const { return _valueKind; }

    // Detaches the script object that wraps the format and returns it (null
    // when there is none); the reference that object held is dropped, so the
    // caller must hold one of its own.
    FormatScriptHandle* releaseOwner();
    // 0 the editor of the field's type, 1 or 2 the drop-down date editor,
    // 3 the plain text editor.
    virtual uint8_t editStyle() const { return 0; }
    virtual adt::LongString formatText(const adt::LongString& text);
    virtual adt::LongString formatNumber(double value);
    // The display text of a field; no row, or a null field, gives isNull.
    virtual void formatField(FieldRow* row, int field, bool& isNull, adt::LongString& text);
    virtual void parse(const adt::LongString& text, FormatValue& value);
    // Parses and writes into the field; the row reference is released.
    virtual void storeText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field);
    // Rewrites edited text in display form.
    virtual void normalize(adt::LongString& text) {}
    // A column's default alignment: 1 left, 2 right.
    virtual uint8_t alignment() const { return 1; }
    virtual bool isReadOnly() const { return false; }
    // The pattern text ("ДД.ММ.ГГГГ"), the empty masked input ("__.__.____")
    // and the masked input's digit mask ("00.00.0000").
    virtual const char* mask() const { return ""; }
    virtual const char* editTemplate() const { return ""; }
    virtual const char* inputMask() const { return ""; }
    // True while the format waits for data it needs: the caller redraws the
    // cell later.
    virtual bool isPending() const { return false; }
    // An icon to draw beside the text; -1 for none.
    virtual int32_t imageIndex() const { return -1; }
    // Spin steps of an editor; position is the cursor's in the text.
    virtual double increment(double value, int position) { return value; }
    virtual double decrement(double value, int position) { return value; }

    // parse and storeText that keep a refusal in error instead of throwing;
    // exceptions other than the program's own pass through.
    bool tryParse(const adt::LongString& text, FormatValue& value, Error& error);
    bool tryStoreText(const adt::LongString& text, adt::SharedPtr<FieldRow> row, int field, Error& error);

    // Script runtime hooks: a script object was made for the format (it
    // holds one reference until it is finalised).
    void onScriptObjectCreated(FormatScriptHandle* handle);
    void onScriptObjectFinalized();
    FormatScriptHandle* scriptObject() const { return _scriptObject; }

    // The format of a field from its type code and description (data, size);
    // with an empty description the shared registry format of the type, or
    // the default of the field type. A damaged description raises the
    // tagged reader's error.
    static adt::SharedPtr<BaseFormat> load(int32_t type, const void* data, uint32_t size, int8_t valueKind);
    static adt::SharedPtr<BaseFormat> load(int32_t type, const adt::MemoryBuffer& description, int8_t valueKind) {
        return load(type, description.Data(), description.Size(), valueKind);
    }
    static adt::SharedPtr<BaseFormat> loadDefault(int32_t type, int8_t valueKind) {
        return load(type, nullptr, 0, valueKind);
    }
    // A new, unshared format of a type code (or of the field type's default).
    static adt::SharedPtr<BaseFormat> createByType(int32_t type, int8_t valueKind);
    // The type code of a registered format by its mask text, ignoring case;
    // valueKind 0 accepts any. 0 when none matches.
    static int32_t typeByName(const adt::LongString& name, int8_t valueKind);

protected:
    int32_t _type = 0;
    int8_t _valueKind = 0;

private:
    FormatScriptHandle* _scriptObject = nullptr;
};

// Rounds half away from zero to decimals places (negative: to tens,
// hundreds...), a fraction of 0.4999999 already counting as a half, so that
// 1.005 shows as 1.01 although its double lies just below.
double roundTo(double value, int decimals);

// Shared number readers of the formats; never follow LC_NUMERIC.
namespace format_read {
// strtol's reading of a decimal integer (leading white space, a sign,
// digits); consumed tells whether a number was read. False when it does
// not fit in 32 bits.
bool readInt32(const char* text, int32_t& value, bool& consumed);
// strtod in the "C" locale; consumed tells whether anything was read.
double readDouble(const char* text, bool& consumed);
}  // namespace format_read

}  // namespace core

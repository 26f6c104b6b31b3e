// The data model's parameter records as the value providers and the
// parameter binds see them. They are plain records: the data model fills
// them, keeps them in its retrievals and root datasources, and owns their
// meaning; the code here only copies and compares them.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/typed_value.h"

namespace dm {

// One value of a query parameter.
struct ParamValue {
    // The value's kind byte (1: no value).
    uint8_t kind = 1;
    double number = 0;
    adt::LongString text;
    adt::MemoryBuffer bytes;

    // Same kind byte, number, text and bytes.
    bool sameAs(const ParamValue& other) const;
};

// A query parameter of a retrieval or of a data model's root datasource.
struct Parameter {
    // What identifies the parameter (the data model's own object for it);
    // compared by address only, never reached through. Null: no key yet.
    const void* key = nullptr;
    int8_t type = 0;  // field type code
    adt::LongString name;
    adt::Array<ParamValue> values;
    // The user constant the value follows and the relative date code; a
    // value set by hand resets both.
    int32_t userConstantId = 0;
    int32_t setting2 = 0;
    uint8_t relativeDate = 0;
    int32_t setting4 = 0;
    int32_t setting5 = 0;
    // The data model's descriptor of the parameter and its script object.
    adt::SharedPtr<adt::RcObject> descriptor;
    adt::SharedPtr<adt::RcObject> scriptObject;
    // Bit 0 is carried by the value providers, bit 1 keeps the parameter
    // out of the editors.
    uint8_t flags = kDefaultFlags;

    static constexpr uint8_t kFlagCarried = 0x01;
    static constexpr uint8_t kFlagHidden = 0x02;
    static constexpr uint8_t kDefaultFlags = 33;
};

// An entry of a retrieval's parameter table: the parameter and the copy of
// it as last applied to the retrieval.
struct RetrievalEntry {
    Parameter parameter;
    adt::UniquePtr<Parameter> lastApplied;
};

// The first entry whose parameter has the key; null when none has it.
RetrievalEntry* findParameter(adt::Array<RetrievalEntry>& entries, const void* key);

// A parameter of an open form's data model as it is handed to the
// parameter binds when the form is launched again with its current values.
struct DatamodelParameter {
    int32_t id = 0;
    adt::LongString name;
    int8_t fieldType = 0;
    bool isNull = false;
    bool fixed = false;
    // The two extra values: an integer and the relative date code.
    int32_t extraValue = 0;
    uint8_t relativeDate = 0;
    adt::Array<core::TypedValue> values;
};

// Groups of field types that share a value representation.
enum FieldTypeClass : int32_t {
    ClassText = 0,    // 3, 12, 13
    ClassScalar = 1,  // numbers, date-time, boolean, node ids
    ClassBinary = 2,  // 8, 9
    ClassOther = 3,   // 0, 11 and unknown codes
};
FieldTypeClass fieldTypeClass(int32_t fieldType);

// The typed-value kind (core::ValueKind) that holds values of a field type:
// integers, real numbers, date-time, texts, booleans, binaries; none for 0,
// 11 and unknown codes.
int32_t fieldTypeToValueKind(int32_t fieldType);

}  // namespace dm

// Binary script arguments, including the data model's script fields.
#pragma once

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"
#include "core/core_tasks.h"
#include "js/duktape/duk_engine.h"
#include "js/duktape/scriptable_object.h"

namespace dm {

// What binary arguments need of a field's description.
struct ScriptFieldDescription {
    const void* descriptor = nullptr;  // the field's descriptor; readers assert it is there
    int dataKind = 0;                  // 8 and 9 are binary kinds
    bool deliversText = false;         // a binary field gives its text instead of its bytes
};

// The current first value of a field.
struct ScriptFieldValue {
    bool isNull = true;
    adt::LongString text;
    adt::MemoryBuffer bytes;
};

// The script object of a data-model field, as binary arguments read it.
// The data model implements it (its field classes derive from this and
// adt::RcObject, the layout of its reference-counted script objects).
class ScriptField : public ScriptableObject {
public:
    // Null when the field has no description.
    virtual const ScriptFieldDescription* scriptFieldDescription() const = 0;
    // Fills the first of the field's current values; Wait when the value
    // must first be loaded (the script then waits and the caller asks
    // again later).
    virtual core::AsyncResult fetchFirstValue(duk_context* ctx, ScriptFieldValue& out) = 0;
};

}  // namespace dm

// out is emptied, then: a binary object gives a copy of its bytes; a data
// model field gives its first value (the bytes for binary kinds 8 and 9
// unless its description asks for text, else the text) or Wait while that
// must be loaded; a plain object gives nothing; any other value the bytes
// of its text (dukArgAppendText).
core::AsyncResult dukArgToBinary(duk_context* ctx, duk_idx_t index, adt::MemoryBuffer& out);

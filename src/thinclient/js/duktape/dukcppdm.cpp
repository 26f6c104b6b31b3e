#include "js/duktape/dukcppdm.h"

#include "adt/adt_assert.h"
#include "js/duktape/duk_args.h"
#include "js/duktape/scriptable_binary_object.h"

namespace {

core::AsyncResult fieldToBinary(duk_context* ctx, dm::ScriptField* field, adt::MemoryBuffer& out) {
    const dm::ScriptFieldDescription* dfd = field->scriptFieldDescription();
    ADT_ASSERT(dfd);
    ADT_ASSERT(dfd->descriptor);
    dm::ScriptFieldValue value;
    if (field->fetchFirstValue(ctx, value) == core::AsyncResult::Wait) return core::AsyncResult::Wait;
    if ((dfd->dataKind == 8 || dfd->dataKind == 9) && !dfd->deliversText) {
        out.Assign(value.bytes.Data(), value.bytes.Size());
    } else {
        out.Assign(value.text.c_str(), static_cast<uint32_t>(value.text.Length()));
    }
    return core::AsyncResult::Done;
}

}  // namespace

core::AsyncResult dukArgToBinary(duk_context* ctx, duk_idx_t index, adt::MemoryBuffer& out) {
    out.SetSize(0);
    switch (dukGetScriptType(ctx, index)) {
        case ScriptTypeObject:
            return core::AsyncResult::Done;
        case ScriptTypeNativeObject: {
            ScriptableObject* obj = dukArgToNativeObject(ctx, index);
            if (auto* binary = dynamic_cast<ScriptableBinaryObject*>(obj)) {
                out.Assign(binary->bytes().Data(), binary->bytes().Size());
                return core::AsyncResult::Done;
            }
            if (auto* field = dynamic_cast<dm::ScriptField*>(obj)) return fieldToBinary(ctx, field, out);
            break;
        }
        default:
            break;
    }
    adt::StringBuffer text;
    dukArgAppendText(ctx, index, text);
    out.Assign(text.c_str(), static_cast<uint32_t>(text.Length()));
    return core::AsyncResult::Done;
}

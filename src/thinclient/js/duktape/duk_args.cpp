#include "js/duktape/duk_args.h"

#include <cmath>

#include "js/duktape/script_dates.h"
#include "js/duktape/scriptable_object.h"

int dukGetScriptType(duk_context* ctx, duk_idx_t index) {
    int type = duk_get_type(ctx, index);
    if (type != DUK_TYPE_OBJECT) return type;
    if (duk_get_native_ptr(ctx, index)) return ScriptTypeNativeObject;
    if (duk_is_date_object(ctx, index)) return ScriptTypeDate;
    return ScriptTypeObject;
}

bool dukArgToBool(duk_context* ctx, duk_idx_t index) {
    switch (duk_get_type(ctx, index)) {
        case DUK_TYPE_BOOLEAN:
            return duk_get_boolean(ctx, index) != 0;
        case DUK_TYPE_NUMBER:
            return duk_get_number(ctx, index) != 0;  // NaN != 0
        case DUK_TYPE_OBJECT:
            return true;
        default:
            return false;
    }
}

void dukArgAppendText(duk_context* ctx, duk_idx_t index, adt::StringBuffer& out) {
    switch (duk_get_type(ctx, index)) {
        case DUK_TYPE_BOOLEAN:
            out.Append(duk_get_boolean(ctx, index) ? "Да" : "Нет");
            return;
        case DUK_TYPE_NUMBER:
            out.Append(static_cast<double>(duk_get_number(ctx, index)));
            return;
        case DUK_TYPE_STRING: {
            duk_size_t length = 0;
            const char* text = duk_get_lstring(ctx, index, &length);
            out.Append(text, static_cast<int>(length));
            return;
        }
        case DUK_TYPE_OBJECT: {
            DukNoAsyncScope noAsync;
            duk_dup(ctx, index);
            duk_size_t length = 0;
            const char* text = duk_to_lstring(ctx, -1, &length);
            out.Append(text, static_cast<int>(length));
            duk_pop(ctx);
            return;
        }
        default:
            return;
    }
}

adt::LongString dukArgToString(duk_context* ctx, duk_idx_t index) {
    int type = duk_get_type(ctx, index);
    if (type == DUK_TYPE_STRING) {
        duk_size_t length = 0;
        const char* text = duk_get_lstring(ctx, index, &length);
        return adt::LongString(text, static_cast<int>(length));
    }
    adt::StringBuffer b;
    dukArgAppendText(ctx, index, b);
    return adt::LongString(b);
}

double dukArgToDoubleOr(duk_context* ctx, duk_idx_t index, double defaultValue) {
    switch (duk_get_type(ctx, index)) {
        case DUK_TYPE_BOOLEAN:
            return duk_get_boolean(ctx, index) ? 1 : 0;
        case DUK_TYPE_NUMBER:
            return duk_get_number(ctx, index);
        case DUK_TYPE_STRING: {
            duk_dup(ctx, index);
            double d = duk_to_number(ctx, -1);
            duk_pop(ctx);
            return d;
        }
        case DUK_TYPE_OBJECT: {
            if (!duk_get_native_ptr(ctx, index) && duk_is_date_object(ctx, index)) return dukArgToDate(ctx, index);
            DukNoAsyncScope noAsync;
            duk_dup(ctx, index);
            double d = duk_to_number(ctx, -1);
            duk_pop(ctx);
            return std::isfinite(d) ? d : defaultValue;
        }
        default:
            return defaultValue;
    }
}

int dukArgToInt(duk_context* ctx, duk_idx_t index) {
    return truncateToInt32(dukArgToDouble(ctx, index));
}

double dukArgToDate(duk_context* ctx, duk_idx_t index) {
    switch (duk_get_type(ctx, index)) {
        case DUK_TYPE_NUMBER:
            return duk_get_number(ctx, index);
        case DUK_TYPE_OBJECT: {
            double timeValue = duk_is_date_object(ctx, index) ? duk_get_date_time_value(ctx, index) : 0;
            return scriptDaysFromTimeValue(timeValue);
        }
        default:
            return 0;
    }
}

ScriptableObject* dukArgToNativeObject(duk_context* ctx, duk_idx_t index) {
    auto* obj = static_cast<ScriptableObject*>(duk_get_native_ptr(ctx, index));
    if (!obj || obj->scriptObject() != duk_get_heapptr(ctx, index)) return nullptr;
    return obj;
}

void dukArgToScriptVar(duk_context* ctx, duk_idx_t index, ScriptVar& out) {
    // Emptied in place: the common results (numbers, booleans) touch no
    // text or buffer.
    if (!out.text.IsEmpty()) out.text = adt::LongString();
    if (!out.buffer.IsEmpty() || out.buffer.IsOwned()) out.buffer = adt::MemoryBuffer();
    out.number = 0;
    out.object = nullptr;
    out.type = dukGetScriptType(ctx, index);
    switch (out.type) {
        case ScriptTypeBoolean:
            out.number = duk_get_boolean(ctx, index) ? 1 : 0;
            break;
        case ScriptTypeNumber:
            out.number = duk_get_number(ctx, index);
            break;
        case ScriptTypeString:
            out.text = dukArgToString(ctx, index);
            break;
        case ScriptTypeBuffer: {
            duk_size_t size = 0;
            void* data = duk_get_buffer(ctx, index, &size);
            out.buffer.Assign(data, static_cast<uint32_t>(size));
            break;
        }
        case ScriptTypeNativeObject:
            out.object = dukArgToNativeObject(ctx, index);
            break;
        case ScriptTypeDate:
            out.number = dukArgToDate(ctx, index);
            break;
        default:
            break;
    }
}

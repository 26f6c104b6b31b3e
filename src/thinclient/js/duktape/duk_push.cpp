#include "js/duktape/duk_push.h"

#include <cstring>

#include "adt/adt_assert.h"
#include "js/duktape/script_dates.h"
#include "js/duktape/scriptable_object.h"
#include "js/duktape/zelt.h"

void dukPushScriptVar(duk_context* ctx, const ScriptVar& value) {
    switch (value.type) {
        case ScriptTypeNull:
            duk_push_null(ctx);
            return;
        case ScriptTypeBoolean:
            duk_push_boolean(ctx, value.number != 0);
            return;
        case ScriptTypeNumber:
            duk_push_number(ctx, value.number);
            return;
        case ScriptTypeString:
            duk_push_lstring(ctx, value.text.c_str(), static_cast<duk_size_t>(value.text.Length()));
            return;
        case ScriptTypeBuffer: {
            void* data = duk_push_dynamic_buffer(ctx, value.buffer.Size());
            ADT_ASSERT_TEXT(data || value.buffer.Size() == 0, "buffer");
            if (value.buffer.Size()) std::memcpy(data, value.buffer.Data(), value.buffer.Size());
            return;
        }
        case ScriptTypeNativeObject:
            dukPushNativeObject(ctx, value.object);
            return;
        case ScriptTypeDate:
            dukPushDate(ctx, value.number);
            return;
        case ScriptTypeZelt: {
            // A failed decoding leaves nothing of itself behind.
            duk_idx_t top = duk_get_top(ctx);
            try {
                if (zeltRead(ctx, value.buffer)) return;
            } catch (...) {
                duk_set_top(ctx, top);
                throw;
            }
            duk_set_top(ctx, top);
            duk_push_undefined(ctx);
            return;
        }
        default:
            duk_push_undefined(ctx);
            return;
    }
}

void dukPushDate(duk_context* ctx, double days) {
    duk_push_date_object(ctx, scriptTimeValueFromDays(days));
}

void dukPushNativeObject(duk_context* ctx, ScriptableObject* obj) {
    ADT_ASSERT(ctx);
    if (!obj) {
        duk_push_null(ctx);
        return;
    }
    if (obj->scriptObject()) {
        void* heap = duk_get_heap_ptr(ctx);
        ADT_ASSERT_TEXT(heap == obj->scriptHeap(), "heap == obj->_jsheap");
        duk_push_heapobject(ctx, obj->scriptObject());
        return;
    }
    dukPushNewNativeObject(ctx, obj);
}

void dukPushNewNativeObject(duk_context* ctx, ScriptableObject* obj) {
    adt::LongString name = obj->className();
    adt::StringBuffer key(name.Length() + 8);
    key.Append('\xFF').Append(name).Append("Proto");
    int flags = obj->scriptFlags();

    duk_require_stack(ctx, 4);
    if (!duk_get_global_lstring(ctx, key.c_str(), static_cast<duk_size_t>(key.Length()))) {
        duk_pop(ctx);
        duk_push_object(ctx);
        obj->initScriptClass(ctx);
        dukSetNativeFlags(ctx, flags | ScriptableObject::kFlagBinding);
        duk_dup_top(ctx);
        duk_put_global_lstring(ctx, key.c_str(), static_cast<duk_size_t>(key.Length()));
    }
    // [ proto ]
    duk_push_object(ctx);
    duk_dup(ctx, -2);
    duk_set_prototype(ctx, -2);
    duk_remove(ctx, -2);
    duk_push_c_lightfunc(ctx, &ScriptBinding::finalize, 1, 1, 0);
    duk_set_finalizer(ctx, -2);
    // Bound only once the finalizer is in place: a counterpart that could
    // be collected without unbinding would leave the native side a dangling
    // pointer.
    duk_set_native_ptr(ctx, -1, obj);
    dukSetNativeFlags(ctx, flags | ScriptableObject::kFlagBinding | ScriptableObject::kFlagInstance);
    ScriptBinding::bind(obj, duk_get_heapptr(ctx, -1), duk_get_heap_ptr(ctx));
    obj->initScriptObject(ctx);
}

int dukPushTextOrNull(duk_context* ctx, const char* const* text) {
    if (text && *text) {
        duk_push_string(ctx, *text);
    } else {
        duk_push_null(ctx);
    }
    return 1;
}

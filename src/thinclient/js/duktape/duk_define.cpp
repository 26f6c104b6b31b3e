#include "js/duktape/duk_define.h"

#include "adt/adt_assert.h"
#include "js/duktape/duk_errors.h"
#include "js/duktape/duk_push.h"
#include "js/duktape/scriptable_object.h"

namespace {

constexpr const char kLazyKey[] = "\xFF" "LD";

bool isLowerAscii(char c) {
    return c >= 'a' && c <= 'z';
}

struct DefineCall {
    duk_uint_t flags;
    duk_idx_t items;  // key and value, or key and accessors
};

// [... object key value...] -> define. A safe call works on the caller's
// frame: the object is counted from the top.
duk_ret_t defineInSafeCall(duk_context* ctx, void* udata) {
    auto* call = static_cast<DefineCall*>(udata);
    duk_def_prop(ctx, -(call->items + 1), call->flags);
    return 0;
}

duk_ret_t putGlobalInSafeCall(duk_context* ctx, void* udata) {
    duk_put_global_string(ctx, static_cast<const char*>(udata));
    return 0;
}

duk_ret_t lazyGlobalGetter(duk_context* ctx) {
    duk_push_current_function(ctx);
    duk_get_prop_literal(ctx, -1, kLazyKey);
    auto* lazyProp = static_cast<const LazyPropertyDescriptor*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    ADT_ASSERT(lazyProp);
    lazyProp->createVal(ctx);
    // [ value ]: replaces the accessor on the object it was read from.
    duk_push_this(ctx);
    if (!duk_is_object(ctx, -1)) {
        duk_pop(ctx);
        duk_push_global_object(ctx);
    }
    duk_push_string(ctx, lazyProp->name);
    duk_dup(ctx, -3);
    duk_def_prop(ctx, -3, kDukLazyValueFlags);
    duk_pop(ctx);
    return 1;
}

}  // namespace

bool dukCapitalisedName(const char* name, adt::String<64>& out) {
    if (!name || !isLowerAscii(name[0])) return false;
    out = name;
    out[0] = static_cast<char>(name[0] - 'a' + 'A');
    return true;
}

void dukDefineFunction(duk_context* ctx, duk_idx_t objIndex, const char* name, duk_c_function fn, int nargs) {
    if (name) {
        duk_push_string(ctx, name);
    } else {
        duk_push_null(ctx);
    }
    // A light function holds at most 14 fixed arguments.
    if (nargs < 0) {
        duk_push_c_lightfunc(ctx, fn, DUK_VARARGS, 0, 0);
    } else if (nargs <= 14) {
        duk_push_c_lightfunc(ctx, fn, nargs, nargs, 0);
    } else {
        duk_push_c_function(ctx, fn, nargs);
    }
    duk_def_prop(ctx, objIndex, kDukMethodFlags);
}

void dukDefineFunctionBothCases(duk_context* ctx, duk_idx_t objIndex, const char* name, duk_c_function fn,
                                int nargs) {
    dukDefineFunction(ctx, objIndex, name, fn, nargs);
    adt::String<64> alias;
    if (dukCapitalisedName(name, alias)) dukDefineFunction(ctx, objIndex, alias.c_str(), fn, nargs);
}

void dukDefineFunctionList(duk_context* ctx, duk_idx_t objIndex, const duk_function_list_entry* first,
                           const duk_function_list_entry* end) {
    for (const duk_function_list_entry* e = first; e != end; ++e)
        dukDefineFunctionBothCases(ctx, objIndex, e->key, e->value, e->nargs);
}

void dukDefineMethodPointer(duk_context* ctx, const char* name, duk_c_function trampoline, int nargs,
                            const void* method) {
    duk_push_string(ctx, name);
    dukPushMethodPointer(ctx, trampoline, nargs, method);
    duk_def_prop(ctx, -3, kDukMethodFlags);
}

void dukDefineMethodPointerBothCases(duk_context* ctx, const char* name, duk_c_function trampoline, int nargs,
                                     const void* method) {
    dukDefineMethodPointer(ctx, name, trampoline, nargs, method);
    adt::String<64> alias;
    if (dukCapitalisedName(name, alias)) dukDefineMethodPointer(ctx, alias.c_str(), trampoline, nargs, method);
}

void dukDefineAccessorPointers(duk_context* ctx, const char* name, duk_c_function trampoline, const void* getter,
                               const void* setter) {
    duk_uint_t flags = kDukAccessorFlags;
    duk_idx_t objIndex = duk_require_normalize_index(ctx, -1);
    duk_push_string(ctx, name);
    if (getter) {
        dukPushMethodPointer(ctx, trampoline, 0, getter);
        flags |= DUK_DEFPROP_HAVE_GETTER;
    }
    if (setter) {
        dukPushMethodPointer(ctx, trampoline, 1, setter);
        flags |= DUK_DEFPROP_HAVE_SETTER;
    }
    duk_def_prop(ctx, objIndex, flags);
}

void dukDefineAccessorPointersBothCases(duk_context* ctx, const char* name, duk_c_function trampoline,
                                        const void* getter, const void* setter) {
    dukDefineAccessorPointers(ctx, name, trampoline, getter, setter);
    adt::String<64> alias;
    if (dukCapitalisedName(name, alias)) dukDefineAccessorPointers(ctx, alias.c_str(), trampoline, getter, setter);
}

namespace {

void defineFunctionAccessor(duk_context* ctx, const char* name, duk_c_function getter, duk_c_function setter) {
    duk_uint_t flags = kDukAccessorFlags;
    duk_idx_t objIndex = duk_require_normalize_index(ctx, -1);
    duk_push_string(ctx, name);
    if (getter) {
        duk_push_c_function(ctx, getter, 0);
        flags |= DUK_DEFPROP_HAVE_GETTER;
    }
    if (setter) {
        duk_push_c_function(ctx, setter, 1);
        flags |= DUK_DEFPROP_HAVE_SETTER;
    }
    duk_def_prop(ctx, objIndex, flags);
}

}  // namespace

void dukDefineFunctionAccessorBothCases(duk_context* ctx, const char* name, duk_c_function getter,
                                        duk_c_function setter) {
    defineFunctionAccessor(ctx, name, getter, setter);
    adt::String<64> alias;
    if (dukCapitalisedName(name, alias)) defineFunctionAccessor(ctx, alias.c_str(), getter, setter);
}

void dukDefineProperty(duk_context* ctx, duk_idx_t objIndex, duk_uint_t flags, const char* name) {
    objIndex = duk_require_normalize_index(ctx, objIndex);
    duk_idx_t items = 1 + ((flags & DUK_DEFPROP_HAVE_VALUE) ? 1 : 0) + ((flags & DUK_DEFPROP_HAVE_GETTER) ? 1 : 0) +
                      ((flags & DUK_DEFPROP_HAVE_SETTER) ? 1 : 0);
    // The safe call sees only its arguments: the object goes in with them.
    duk_dup(ctx, objIndex);
    duk_insert(ctx, -(items + 1));
    DefineCall call{flags, items};
    if (duk_safe_call(ctx, defineInSafeCall, &call, items + 1, 1) != DUK_EXEC_SUCCESS)
        dukThrowDefinePropertyError(ctx, name);
    duk_pop(ctx);
}

void dukDefineConstIntProperty(duk_context* ctx, const char* name, int value) {
    ADT_ASSERT(name && *name != '\0');
    duk_push_string(ctx, name);
    duk_push_int(ctx, value);
    duk_def_prop(ctx, -3, kDukConstFlags);
}

void dukDefineConstIntPropertyBothCases(duk_context* ctx, const char* name, int value) {
    dukDefineConstIntProperty(ctx, name, value);
    adt::String<64> alias;
    if (dukCapitalisedName(name, alias)) dukDefineConstIntProperty(ctx, alias.c_str(), value);
}

void dukDefineConstNativeObjectProperty(duk_context* ctx, const char* name, ScriptableObject* obj) {
    ADT_ASSERT(name && *name != '\0');
    duk_push_string(ctx, name);
    dukPushNativeObject(ctx, obj);
    duk_def_prop(ctx, -3, kDukConstFlags);
}

void dukPutIndexedNativeObject(duk_context* ctx, int index, ScriptableObject* obj) {
    duk_require_object(ctx, -1);
    dukPushNativeObject(ctx, obj);
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(static_cast<unsigned>(index)));
}

void dukPutGlobalString(duk_context* ctx, const char* name) {
    if (duk_safe_call(ctx, putGlobalInSafeCall, const_cast<char*>(name), 1, 1) != DUK_EXEC_SUCCESS)
        dukThrowDefinePropertyError(ctx, name);
    duk_pop(ctx);
}

void dukDefineNativeObject(duk_context* ctx, ScriptableObject* obj, const char* name) {
    ADT_ASSERT(ctx);
    dukPushNativeObject(ctx, obj);
    dukPutGlobalString(ctx, name);
}

void dukAttachGlobalNativeObject(duk_context* ctx, ScriptableObject* nglobal) {
    ADT_ASSERT(ctx);
    ADT_ASSERT(nglobal);
    if (nglobal->scriptObject()) {
        void* heap = duk_get_heap_ptr(ctx);
        ADT_ASSERT_TEXT(heap == nglobal->scriptHeap(), "heap == nglobal->_jsheap");
        duk_push_heapobject(ctx, nglobal->scriptObject());
        duk_set_global_object(ctx);
        return;
    }
    duk_push_global_object(ctx);
    duk_push_c_lightfunc(ctx, &ScriptBinding::unbindGlobal, 1, 1, 0);
    duk_set_finalizer(ctx, -2);
    duk_set_native_ptr(ctx, -1, nglobal);
    dukSetNativeFlags(ctx, nglobal->scriptFlags());
    ScriptBinding::bind(nglobal, duk_get_heapptr(ctx, -1), duk_get_heap_ptr(ctx));
    nglobal->initScriptClass(ctx);
    nglobal->initScriptObject(ctx);
    duk_pop(ctx);
}

void dukDefineGlobalLazyProperty(duk_context* ctx, const LazyPropertyDescriptor* desc) {
    ADT_ASSERT(desc);
    ADT_ASSERT(desc->name);
    ADT_ASSERT(desc->createVal);
    duk_push_global_object(ctx);
    duk_push_string(ctx, desc->name);
    duk_push_c_function(ctx, lazyGlobalGetter, 0);
    duk_push_pointer(ctx, const_cast<LazyPropertyDescriptor*>(desc));
    duk_put_prop_literal(ctx, -2, kLazyKey);
    duk_def_prop(ctx, -3, kDukAccessorFlags | DUK_DEFPROP_HAVE_GETTER);
    duk_pop(ctx);
}

bool namesEqualIgnoreCase(const char* a, const char* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    int caseDifferences = 0;
    for (;; ++a, ++b) {
        char x = *a;
        char y = *b;
        if (x != y) {
            char lx = (x >= 'A' && x <= 'Z') ? static_cast<char>(x - 'A' + 'a') : x;
            char ly = (y >= 'A' && y <= 'Z') ? static_cast<char>(y - 'A' + 'a') : y;
            if (lx != ly) return false;
            if (++caseDifferences > 32) return false;
        }
        if (x == 0) return true;
    }
}

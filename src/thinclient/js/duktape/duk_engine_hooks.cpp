// The engine's calls into native objects: indexed items and property
// resolution of objects with native flags 1 and 4 (see duktape.h).
#include "adt/adt_assert.h"
#include "js/duktape/scriptable_object.h"
#include "js/duktape/script_value.h"

namespace {

// An index as int32: NaN is 0, numbers beyond the range are clamped.
int itemIndex(double number) {
    if (number != number) return 0;
    if (number <= -2147483648.0) return INT32_MIN;
    if (number >= 2147483647.0) return INT32_MAX;
    return static_cast<int>(number);
}

}  // namespace

duk_int_t duk_nativeobj_getitem(duk_context* ctx, void* obj, duk_int_t index) {
    ADT_ASSERT(ctx);
    ADT_ASSERT(obj);
    return static_cast<ScriptableObject*>(obj)->getItem(ctx, index);
}

duk_ret_t duk_nativeobj_setitem(duk_context* ctx) {
    duk_bool_t plainCall = 0;
    auto* obj = static_cast<ScriptableObject*>(duk_get_this_native_ptr(ctx, &plainCall));
    ADT_ASSERT(obj);
    // (value, index): the index must be a number.
    return obj->setItem(ctx, itemIndex(duk_require_number(ctx, 1)));
}

duk_bool_t duk_nativeobj_resolveprop(duk_context* ctx, void* obj, const char* name) {
    ADT_ASSERT(obj);
    return static_cast<ScriptableObject*>(obj)->resolveProp(ctx, name) ? 1 : 0;
}

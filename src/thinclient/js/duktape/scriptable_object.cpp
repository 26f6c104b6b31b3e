#include "js/duktape/scriptable_object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace {

// Demangled type names, made once per class: a counterpart is made on every
// first push, and demangling each time would cost an allocation and a parse.
adt::LongString typeNameOf(const std::type_info& type) {
    static std::mutex lock;
    static std::unordered_map<std::type_index, adt::LongString> names;
    std::lock_guard<std::mutex> guard(lock);
    auto found = names.find(type);
    if (found != names.end()) return found->second;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    adt::LongString name(status == 0 && demangled ? demangled : type.name());
    std::free(demangled);
    names.emplace(type, name);
    return name;
}

}  // namespace

ScriptableObject::~ScriptableObject() {
    if (_jsobj) {
        // The counterpart stays with the scripts that hold it, as a zombie.
        if (duk_heapobject_get_native_ptr(_jsobj) == this) duk_heapobject_set_native_ptr(_jsobj, nullptr);
        _jsobj = nullptr;
        _jsheap = nullptr;
    }
}

adt::LongString ScriptableObject::className() const {
    return typeNameOf(typeid(*this));
}

void ScriptableObject::clearScriptProperties(duk_context* ctx) {
    if (!_jsobj) return;
    ADT_ASSERT(duk_get_heap_ptr(ctx) == _jsheap);
    duk_push_heapobject(ctx, _jsobj);
    duk_push_undefined(ctx);
    duk_set_finalizer(ctx, -2);
    duk_push_object(ctx);
    duk_swap_property_storage(ctx, -1, -2);
    // The empty object leaves with the old properties.
    duk_pop(ctx);
    duk_push_c_lightfunc(ctx, &ScriptBinding::finalize, 1, 1, 0);
    duk_set_finalizer(ctx, -2);
    duk_pop(ctx);
}

duk_ret_t ScriptBinding::finalize(duk_context* ctx) {
    auto* obj = static_cast<ScriptableObject*>(duk_get_native_ptr(ctx, 0));
    if (obj && obj->_jsobj == duk_get_heapptr(ctx, 0)) {
        unbind(obj);
        duk_set_native_ptr(ctx, 0, nullptr);
        obj->onScriptFinalize();
    }
    return 0;
}

duk_ret_t ScriptBinding::unbindGlobal(duk_context* ctx) {
    auto* obj = static_cast<ScriptableObject*>(duk_get_native_ptr(ctx, 0));
    if (obj && obj->_jsobj == duk_get_heapptr(ctx, 0)) {
        unbind(obj);
        duk_set_native_ptr(ctx, 0, nullptr);
    }
    return 0;
}

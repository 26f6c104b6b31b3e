// Defining script members: functions, methods, accessors, constants and
// globals, including globals made on first read. Unless an index is given
// the target object is at the stack top; the stack is left as found.
//
// Both-cases rule: a member whose name begins with a lowercase ASCII letter
// is defined a second time under the name with that letter capitalised
// ("size" and "Size"); the alias holds at most 64 characters.
#pragma once

#include <type_traits>

#include "js/duktape/duk_engine.h"
#include "js/duktape/duk_native_call.h"

class ScriptableObject;

// Engine define-property flags of the definitions.
constexpr duk_uint_t kDukMethodFlags =
    DUK_DEFPROP_FORCE | DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_HAVE_ENUMERABLE | DUK_DEFPROP_HAVE_WRITABLE;  // 600
constexpr duk_uint_t kDukConstFlags =
    DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_HAVE_ENUMERABLE | DUK_DEFPROP_HAVE_WRITABLE;  // 88
constexpr duk_uint_t kDukAccessorFlags = DUK_DEFPROP_HAVE_ENUMERABLE;  // 16, plus getter 128, setter 256
constexpr duk_uint_t kDukLazyValueFlags = DUK_DEFPROP_FORCE | DUK_DEFPROP_HAVE_VALUE;  // 576

// A global made on its first read: createVal pushes exactly one value.
// Descriptors are static data of their packages.
struct LazyPropertyDescriptor {
    const char* name;
    void (*createVal)(duk_context* ctx);
};

// The capitalised alias of a name, when the both-cases rule gives one.
bool dukCapitalisedName(const char* name, adt::String<64>& out);

// A light function (nargs, -1 variable) with the method attributes. Give
// an absolute object index: it is resolved after two pushes. A null name
// defines the key "null".
void dukDefineFunction(duk_context* ctx, duk_idx_t objIndex, const char* name, duk_c_function fn, int nargs);
void dukDefineFunctionBothCases(duk_context* ctx, duk_idx_t objIndex, const char* name, duk_c_function fn,
                                int nargs);
// dukDefineFunctionBothCases for each entry of [first, end), in order.
void dukDefineFunctionList(duk_context* ctx, duk_idx_t objIndex, const duk_function_list_entry* first,
                           const duk_function_list_entry* end);

// A method (dukPushMethod) with the method attributes.
void dukDefineMethodPointer(duk_context* ctx, const char* name, duk_c_function trampoline, int nargs,
                            const void* method);
void dukDefineMethodPointerBothCases(duk_context* ctx, const char* name, duk_c_function trampoline, int nargs,
                                     const void* method);
template <class T>
void dukDefineMethod(duk_context* ctx, const char* name, duk_c_function trampoline, int nargs, DukMethod<T> method) {
    dukDefineMethodPointer(ctx, name, trampoline, nargs, dukInternMethod<T>(method));
}
template <class T>
void dukDefineMethodBothCases(duk_context* ctx, const char* name, duk_c_function trampoline, int nargs,
                              DukMethod<T> method) {
    dukDefineMethodPointerBothCases(ctx, name, trampoline, nargs, dukInternMethod<T>(method));
}

// An accessor whose getter (0 arguments) and setter (1 argument) are
// methods; either may be null.
void dukDefineAccessorPointers(duk_context* ctx, const char* name, duk_c_function trampoline, const void* getter,
                               const void* setter);
void dukDefineAccessorPointersBothCases(duk_context* ctx, const char* name, duk_c_function trampoline,
                                        const void* getter, const void* setter);
// T comes from the getter; give it explicitly when there is none.
template <class T>
void dukDefineAccessor(duk_context* ctx, const char* name, duk_c_function trampoline, DukMethod<T> getter,
                       std::type_identity_t<DukMethod<T>> setter) {
    dukDefineAccessorPointers(ctx, name, trampoline, getter ? dukInternMethod<T>(getter) : nullptr,
                              setter ? dukInternMethod<T>(setter) : nullptr);
}
template <class T>
void dukDefineAccessorBothCases(duk_context* ctx, const char* name, duk_c_function trampoline,
                                DukMethod<T> getter, std::type_identity_t<DukMethod<T>> setter) {
    dukDefineAccessorPointersBothCases(ctx, name, trampoline, getter ? dukInternMethod<T>(getter) : nullptr,
                                       setter ? dukInternMethod<T>(setter) : nullptr);
}
// An accessor of plain functions (made into function objects); either may
// be null.
void dukDefineFunctionAccessorBothCases(duk_context* ctx, const char* name, duk_c_function getter,
                                        duk_c_function setter);

// The engine's define-property of the key and value (or getter and setter,
// as the flags say) at the stack top on the object at objIndex. An engine
// error becomes adt::DetailedException "define property '<name>'\n...".
void dukDefineProperty(duk_context* ctx, duk_idx_t objIndex, duk_uint_t flags, const char* name);

// Constants: not writable, not enumerable, not configurable when new.
void dukDefineConstIntProperty(duk_context* ctx, const char* name, int value);
void dukDefineConstIntPropertyBothCases(duk_context* ctx, const char* name, int value);
void dukDefineConstNativeObjectProperty(duk_context* ctx, const char* name, ScriptableObject* obj);

// object[index] = the native object (or null), an ordinary assignment to
// the object below the top; the index is taken as unsigned.
void dukPutIndexedNativeObject(duk_context* ctx, int index, ScriptableObject* obj);
// Assigns the value at the top (popped) to a global; an engine error
// becomes the define-property exception.
void dukPutGlobalString(duk_context* ctx, const char* name);
// The native object as a global.
void dukDefineNativeObject(duk_context* ctx, ScriptableObject* obj, const char* name);
// Makes a native object the context's global object: its counterpart
// becomes the global object (with a new global environment); an unbound
// object takes the current global object as its counterpart, with exactly
// the class flags, its class members defined on it. That counterpart's
// finalizer only unbinds (when the heap goes first): the owner, not the
// scripts, ends the life of a global object.
void dukAttachGlobalNativeObject(duk_context* ctx, ScriptableObject* nglobal);
// A global that createVal makes on its first read, which then replaces the
// accessor by the value (read-only).
void dukDefineGlobalLazyProperty(duk_context* ctx, const LazyPropertyDescriptor* desc);

// Same pointer: true; one null: false; else equal up to ASCII case and of
// equal length; more than 32 positions differing only in case make them
// unequal.
bool namesEqualIgnoreCase(const char* a, const char* b);

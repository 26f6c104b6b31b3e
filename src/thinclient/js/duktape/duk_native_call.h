// Dispatch of script calls to native methods: the native 'this' of a call,
// the method pointer its function object carries, and the trampolines that
// call the method on the right class.
//
// A method is pushed as a native function object whose hidden 0xFF "NPtr"
// holds a pointer to the member function pointer (kept for the process by
// dukInternMethod), and 0xFF "NMagic" a magic number for methods that take
// one. The trampoline of class T fetches both, converts the native 'this'
// to T and calls the method; without a native 'this' or a method it returns
// 0 (undefined) without calling.
#pragma once

#include <cstddef>
#include <cstring>
#include <typeinfo>

#include "js/duktape/duk_engine.h"
#include "js/duktape/scriptable_object.h"

template <class T>
using DukMethod = int (T::*)(duk_context*);
template <class T>
using DukMethodWithMagic = int (T::*)(duk_context*, int);
// Every method is kept as a method of ScriptableObject; the trampoline
// converts it back to its own class after checking the object's class.
using DukScriptMethod = DukMethod<ScriptableObject>;
using DukScriptMethodWithMagic = DukMethodWithMagic<ScriptableObject>;

struct DukNativeMethod {
    ScriptableObject* self = nullptr;
    const void* method = nullptr;  // from dukInternMethod
    int magic = 0;
};

// The native object of the current call's 'this': an object's native
// pointer; for a plain call (undefined 'this') that of the global object of
// the innermost running script function, else of the context's global
// object. None (a zombie, or no native object at all) logs "JS zombi object"
// with the script stack as a warning and gives null.
ScriptableObject* dukGetNativeThis(duk_context* ctx);
// self and method of the current call; false when either is missing.
bool dukGetNativeMethod(duk_context* ctx, DukNativeMethod& out);
// As dukGetNativeMethod, but a call with exactly one argument that is
// undefined answers false: assigning undefined to an accessor does nothing.
bool dukGetNativeAccessor(duk_context* ctx, DukNativeMethod& out);
// As dukGetNativeMethod, plus the magic number (0 when missing).
bool dukGetNativeMethodWithMagic(duk_context* ctx, DukNativeMethod& out);

// Stable storage for the bytes of a member function pointer; equal pointers
// share one copy.
const void* dukInternMethodPointer(const void* bytes, size_t size);
template <class T>
const void* dukInternMethod(DukMethod<T> method) {
    DukScriptMethod kept = static_cast<DukScriptMethod>(method);
    return dukInternMethodPointer(&kept, sizeof kept);
}
template <class T>
const void* dukInternMethod(DukMethodWithMagic<T> method) {
    DukScriptMethodWithMagic kept = static_cast<DukScriptMethodWithMagic>(method);
    return dukInternMethodPointer(&kept, sizeof kept);
}

// Pushes a native function object (nargs, -1 for a variable count) whose
// 0xFF "NPtr" is the interned method.
void dukPushMethodPointer(duk_context* ctx, duk_c_function trampoline, int nargs, const void* method);
// The same with 0xFF "NMagic" = magic.
void dukPushMethodPointerWithMagic(duk_context* ctx, duk_c_function trampoline, int nargs, const void* method,
                                   int magic);

// trampoline: dukMethodTrampoline<C> (or the accessor form) of a class C
// that is T or derived from it.
template <class T>
void dukPushMethod(duk_context* ctx, duk_c_function trampoline, int nargs, DukMethod<T> method) {
    dukPushMethodPointer(ctx, trampoline, nargs, dukInternMethod<T>(method));
}
template <class T>
void dukPushMethodWithMagic(duk_context* ctx, duk_c_function trampoline, int nargs, DukMethodWithMagic<T> method,
                            int magic) {
    dukPushMethodPointerWithMagic(ctx, trampoline, nargs, dukInternMethod<T>(method), magic);
}

// The native 'this' as a T. The exact class is checked first (one compare);
// a class derived from T takes a dynamic cast; any other class gives null,
// so a method taken from one class's prototype and called on an object of
// another never runs on the wrong type.
template <class T>
T* dukNativeCast(ScriptableObject* self) {
    if (typeid(*self) == typeid(T)) return static_cast<T*>(self);
    return dynamic_cast<T*>(self);
}

template <class T>
duk_ret_t dukMethodTrampoline(duk_context* ctx) {
    DukNativeMethod m;
    if (!dukGetNativeMethod(ctx, m)) return 0;
    T* self = dukNativeCast<T>(m.self);
    if (!self) return 0;
    DukScriptMethod kept;
    std::memcpy(&kept, m.method, sizeof kept);
    DukMethod<T> method = kept;
    return (self->*method)(ctx);
}

template <class T>
duk_ret_t dukAccessorTrampoline(duk_context* ctx) {
    DukNativeMethod m;
    if (!dukGetNativeAccessor(ctx, m)) return 0;
    T* self = dukNativeCast<T>(m.self);
    if (!self) return 0;
    DukScriptMethod kept;
    std::memcpy(&kept, m.method, sizeof kept);
    DukMethod<T> method = kept;
    return (self->*method)(ctx);
}

template <class T>
duk_ret_t dukMethodWithMagicTrampoline(duk_context* ctx) {
    DukNativeMethod m;
    if (!dukGetNativeMethodWithMagic(ctx, m)) return 0;
    T* self = dukNativeCast<T>(m.self);
    if (!self) return 0;
    DukScriptMethodWithMagic kept;
    std::memcpy(&kept, m.method, sizeof kept);
    DukMethodWithMagic<T> method = kept;
    return (self->*method)(ctx, m.magic);
}

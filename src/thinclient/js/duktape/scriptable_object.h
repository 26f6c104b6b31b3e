// ScriptableObject: the base of every native object that scripts can see.
//
// A native object is bound to at most one script counterpart at a time, in
// one engine heap. The counterpart is made on the first push (see
// dukPushNativeObject) and holds the native object by a plain pointer; the
// native side holds the counterpart by a plain pointer too, so neither keeps
// the other alive:
//   - when scripts drop the counterpart, mark-and-sweep runs its finalizer,
//     which unbinds both and calls onScriptFinalize (classes that live as
//     long as scripts reach them delete themselves there);
//   - when the native object is destroyed first, its counterpart becomes a
//     zombie: calls on it log "JS zombi object" and do nothing.
// Everything here runs on the thread that owns the engine heap.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "js/duktape/duk_engine.h"

class ScriptableObject {
public:
    // Native flags of a class (ScriptableObject::scriptFlags).
    static constexpr int kFlagItems = DUK_NATIVE_FLAG_ITEMS;      // obj[n] reaches getItem/setItem
    static constexpr int kFlagBinding = DUK_NATIVE_FLAG_BINDING;  // set by the binding layer itself
    static constexpr int kFlagResolve = DUK_NATIVE_FLAG_RESOLVE;  // missing names reach resolveProp
    static constexpr int kFlagInstance = DUK_NATIVE_FLAG_INSTANCE;  // set on counterparts only

    ScriptableObject() = default;
    ScriptableObject(const ScriptableObject&) = delete;
    ScriptableObject& operator=(const ScriptableObject&) = delete;
    // Detaches the counterpart, which then stays a zombie for the scripts
    // that still hold it.
    virtual ~ScriptableObject();

    // Names the class prototype; by default the class's type name.
    virtual adt::LongString className() const;
    // The object's numeric value, when it has one.
    virtual bool toNumber(double& out) { return false; }
    // A human description for event error texts.
    virtual void appendScriptDescription(adt::StringBuffer& out) {}
    // Defines the class members on the prototype at the stack top; runs once
    // per class and global environment.
    virtual void initScriptClass(duk_context* ctx) = 0;
    // Per-instance set-up; the new counterpart is at the stack top.
    virtual void initScriptObject(duk_context* ctx) {}
    // kFlagItems and kFlagResolve as the class needs them.
    virtual int scriptFlags() { return 0; }
    // The counterpart was collected and has been detached.
    virtual void onScriptFinalize() {}
    // obj[index]: push the value and return a positive count, or return 0
    // for no such item.
    virtual int getItem(duk_context* ctx, int index) { return 0; }
    // obj[index] = value, the value being argument 0 of the current call;
    // returns the number of values pushed.
    virtual int setItem(duk_context* ctx, int index) { return 0; }
    // A lookup found nothing: may define the property on the counterpart
    // (at the stack top) and answer true to have the lookup repeated once.
    virtual bool resolveProp(duk_context* ctx, const char* name) { return false; }

    // Removes every own property of the counterpart, keeping its identity,
    // prototype and binding; an unbound object is left alone.
    void clearScriptProperties(duk_context* ctx);

    // The counterpart (an engine heap pointer) and its heap; null while
    // unbound.
    void* scriptObject() const { return _jsobj; }
    void* scriptHeap() const { return _jsheap; }

private:
    friend struct ScriptBinding;

    void* _jsobj = nullptr;
    void* _jsheap = nullptr;
};

// The binding layer's access to the counterpart fields (duk_push.cpp).
struct ScriptBinding {
    static void bind(ScriptableObject* obj, void* jsobj, void* jsheap) {
        obj->_jsobj = jsobj;
        obj->_jsheap = jsheap;
    }
    static void unbind(ScriptableObject* obj) {
        obj->_jsobj = nullptr;
        obj->_jsheap = nullptr;
    }
    // The finalizer every counterpart carries (a light function, 1 argument).
    static duk_ret_t finalize(duk_context* ctx);
    // The finalizer of a global object that became a native object's
    // counterpart: it only unbinds, so the native object never points into
    // a destroyed heap; onScriptFinalize is not called.
    static duk_ret_t unbindGlobal(duk_context* ctx);
};

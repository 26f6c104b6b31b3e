// ScriptFramework: how an owner of script code (a form, a module launcher,
// a data source, a report, a scheme, the test tool) gets its script
// context. It makes a new engine heap (a root framework) or a child context
// of another framework's heap, binds the owner's global native object,
// registers the script packages (the full or the restricted list), loads
// the owner's module and delivers events to it.
//
// The owner's sequence: construct; init; optionally defineGlobalObject and
// includeScript; load; then executeEvent / callEvent per event, with
// isExecuting and isAsyncWaiting telling the user interface whether the
// script is busy; finally release (or destruction). Releasing a root
// releases its children first: their contexts go with the heap.
#pragma once

#include <cstdint>
#include <vector>

#include "adt/adt_strings.h"
#include "js/duktape/duk_engine.h"
#include "js/duktape/script_context.h"

class ScriptableObject;

class ScriptFramework {
public:
    ScriptFramework();
    // As release; the serial is negated.
    ~ScriptFramework();
    ScriptFramework(const ScriptFramework&) = delete;
    ScriptFramework& operator=(const ScriptFramework&) = delete;

    // Makes the context (a child of parent's root when parent is given, else
    // a new heap), binds global as its global object and registers the
    // packages of the mode. A framework initialised before is released
    // first.
    void init(ScriptFramework* parent, ScriptableObject* global, ScriptModalCallback* modal, double nodeId,
              bool restricted);
    // Registers the package list of the mode; the value stack is empty
    // afterwards.
    void initGlobals(ScriptableObject* rootGlobal, bool restricted);
    // Once only, even when the module fails: sets the loaded flag, runs the
    // module, records its name as the context's file name.
    void load(const adt::LongString& source, const char* moduleName);
    // Runs shared code as a module; any number of times.
    void includeScript(const adt::LongString& source, const char* moduleName);
    // The object (or null) as a global of that name; an empty name does
    // nothing.
    void defineGlobalObject(ScriptableObject* obj, const adt::LongString& name);
    // Loaded: queued (flag 2) or run now; not loaded: dropped.
    void executeEvent(const ScriptEventCall& call);
    // Loaded: whether the handler completed at once; not loaded: false.
    bool callEvent(const ScriptEventCall& call);
    // Whether an action raised on this context is on the root's stack.
    bool isExecuting() const;
    // Whether the topmost live script action of the root's stack (of any
    // context) waits with queued events held back.
    bool isAsyncWaiting() const;
    // Destroys the context (a root: with the heap and its children).
    void release();

    duk_context* context() const { return _ctx; }
    ScriptFramework* root() const { return _root; }
    double nodeId() const { return _nodeId; }
    int32_t serial() const { return _serial; }
    bool loaded() const { return _loaded; }

private:
    ScriptFramework* _root = nullptr;
    duk_context* _ctx = nullptr;
    double _nodeId = 0;
    int32_t _serial = 0;
    bool _loaded = false;
    // A root's children, released before it.
    std::vector<ScriptFramework*> _children;
};

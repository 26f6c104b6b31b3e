// Script contexts and their actions.
//
// A context is an engine thread with its bookkeeping, the
// ScriptContextExtension. A root context owns an engine heap; a child
// context (a modal form opened from a script) is a thread of the same heap
// with a global object of its own. All script code run on a
// context — a module being loaded, an event handler, a native task — is an
// action on the action stack of the root's extension (at most 16). Nested
// actions run on event threads made once per depth and reused; events
// raised while the root is busy may wait in its queue. Extensions with
// actions or queued events are on the process-wide active list, which the
// main loop walks once per iteration (dukProcessAsyncJobs, duk_async.h).
//
// Everything here runs on the user-interface thread; the "lock" is a scope
// guard over the action stack, not a mutex.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "adt/adt_strings.h"
#include "js/duktape/duk_engine.h"
#include "js/duktape/script_callback.h"
#include "js/duktape/script_value.h"

class ScriptableObject;
class ScriptActionRun;

// What a caller hands in to run a handler. The texts and the arguments
// belong to the caller; they are read while the call starts (an action
// that then waits keeps copies of the texts).
struct ScriptEventCall {
    // Flags: queue the call while the root context is busy.
    static constexpr int32_t kQueueWhenBusy = 2;

    const char* name = nullptr;        // "onClick"; used in texts only
    const char* source = nullptr;      // a global function's name, or code run in place
    ScriptableObject* self = nullptr;  // 'this'; null: the global object
    ScriptCallback* callback = nullptr;
    int32_t callbackIndex = 0;
    const ScriptVar* args = nullptr;
    int32_t argCount = 0;
    int32_t flags = 0;
};

// A form that shows script activity as a modal state: told when an action
// raised on its context starts and when it ends.
class ScriptModalCallback {
public:
    virtual ~ScriptModalCallback() = default;
    virtual void scriptModalBegin() = 0;
    virtual void scriptModalEnd() = 0;
};

// One entry of the action stack.
struct ScriptEventAction {
    ScriptEventCall call;
    duk_context* eventThread = nullptr;    // the thread the code runs on; null for native tasks
    duk_context* raisingThread = nullptr;  // the context thread it was raised on
    bool native = false;                   // a native task (duk_async.h)
    bool disabled = false;
    int32_t lockCount = 0;                 // live ScriptEventLock scopes holding it
    // The code's fiber while it waits; owned by the entry.
    ScriptActionRun* run = nullptr;
    // The call's name and source (each ending in a zero byte), once the
    // action outlives its caller's strings.
    adt::LongString heldTexts;

    // Takes copies of the texts and forgets the caller's arguments (they
    // were pushed already).
    void holdCallTexts();
    // A fresh entry for call (texts held before are let go).
    void reset(const ScriptEventCall& c);
};

// An event raised while its root context was busy.
struct ScriptPendingEvent {
    ScriptPendingEvent() = default;
    ScriptPendingEvent(const ScriptEventCall& call, duk_context* raisingThread);
    ScriptPendingEvent(const ScriptPendingEvent& other);
    ScriptPendingEvent& operator=(const ScriptPendingEvent& other);

    ScriptEventCall call;  // texts and arguments point into this record
    duk_context* raisingThread = nullptr;
    adt::LongString name;
    adt::LongString source;
    std::vector<ScriptVar> args;

private:
    void repoint();
};

class ScriptContextExtension {
public:
    static constexpr int MAX_ACTION_COUNT = 16;
    // Key of the event threads' array in the global stash of a global
    // environment.
    static constexpr const char kEventThreadsKey[] = "\xFF" "ActThr";

    // A new extension for the context thread: the next instance number,
    // empty stack, queue and file name, not on the active list.
    ScriptContextExtension(duk_context* context, ScriptModalCallback* modalCallback);
    // Frees what its waiting actions hold and leaves the active list.
    ~ScriptContextExtension();
    ScriptContextExtension(const ScriptContextExtension&) = delete;
    ScriptContextExtension& operator=(const ScriptContextExtension&) = delete;

    // The extension whose stack and queue serve this one: the parent's for
    // a child context, else itself (one level up only).
    ScriptContextExtension* rootExt() { return _parentExt ? _parentExt : this; }

    // Appends an action raised on thread, unless 16 exist: a nested one
    // (depth d >= 1) runs on the event thread of depth d.
    void pushEvent(const ScriptEventCall& call, duk_context* thread);
    // Appends a native task raised on thread (no event thread, no modal
    // notification), unless 16 exist.
    void pushNativeTask(const ScriptEventCall& call, duk_context* thread);
    // The top: removed (returned, still readable until the next push).
    // Below the top: marked disabled, stays. Beyond the count: entry 0,
    // unchanged.
    const ScriptEventAction& popEvent(int index);
    ScriptEventAction& peekEvent(int index);
    // The thread for actions at that depth, made once per depth in the
    // global stash of thread's global environment and reused.
    duk_context* createEventThread(int depth, duk_context* thread);
    void linkToActiveList();
    void unlinkFromActiveList();
    bool isActive() const;
    // Actions of the root stack raised on this context: disabled, their
    // 'this' and callback cleared.
    void disableActiveActions();
    // Actions of the root stack reporting to callback: disabled, 'this'
    // and callback cleared (a receiver calls it before it goes away).
    void disableActions(ScriptCallback* callback);
    // Unlocked actions below the top whose threads run: cancelled (state
    // 7), so that they give way when their native call returns.
    void cancelWaitingBelow();
    // Actions raised on thread: disabled (no modal notification); its
    // queued events: dropped, the others keep their order.
    void removePendingEventsOf(duk_context* thread);
    // Runs the oldest queued event.
    void runPendingEvent();
    // "file:" name " instance:" n " actions:" count, then one line per
    // action (with the script call stack of its thread).
    void appendDescription(adt::StringBuffer& out);

    // Unwinds the waiting code of the actions raised on thread (every
    // action for null), which frees their fibers and leaves their threads
    // usable.
    void abandonWaitingActions(duk_context* thread);

    ScriptContextExtension* _parentExt = nullptr;
    int32_t instance = 0;
    duk_context* context = nullptr;
    ScriptModalCallback* modalCallback = nullptr;
    int32_t actionRecursionDepth = 0;
    int32_t actionCount = 0;
    std::deque<ScriptPendingEvent> pendingEvents;
    ScriptEventAction actions[MAX_ACTION_COUNT];
    adt::LongString fileName;
    ScriptContextExtension* _nextActiveExt = nullptr;
    // Child extensions still alive (a root's only): destroyed with the heap.
    std::vector<ScriptContextExtension*> children;
    // A child was destroyed while an action of its ran (dukDestroyContext).
    bool hasDeadChildren = false;

    // The head of the process-wide active list.
    static ScriptContextExtension* activeListHead();

private:
    void notifyModal(const ScriptEventAction& action, bool begin);
};

// The extension of a context; null when it has none.
inline ScriptContextExtension* dukGetContextExtension(duk_context* ctx) {
    return ctx ? static_cast<ScriptContextExtension*>(duk_get_context_extension(ctx)) : nullptr;
}
// The root extension serving ctx; asserts "ext != nullptr".
ScriptContextExtension* getRootExt(duk_context* ctx);
// Some script context of the active list has actions on its stack or
// queued events: the status row shows that scripts are at work.
bool scriptsHaveWork();

// Scope over the top action of an extension: counts as a lock on it and,
// while active, pops it when the scope ends.
class ScriptEventLock {
public:
    explicit ScriptEventLock(ScriptContextExtension* ext);
    ~ScriptEventLock();
    ScriptEventLock(const ScriptEventLock&) = delete;
    ScriptEventLock& operator=(const ScriptEventLock&) = delete;

    // Pops the action now; the scope's end does nothing more.
    void popEvent();
    ScriptEventAction& peekEvent();
    // The action stays when the scope ends.
    void deactivate() { _active = false; }
    // The action goes when the scope ends after all.
    void activate() { _active = true; }

    duk_context* thread() const { return _thread; }
    int index() const { return _index; }

private:
    void pop();

    bool _active = true;
    ScriptContextExtension* _ext;
    duk_context* _thread = nullptr;
    int _index = -1;
};

#include "js/duktape/script_context.h"

#include <algorithm>
#include <cstring>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "js/duktape/duk_call_stack.h"
#include "js/duktape/duk_events.h"
#include "js/duktape/script_action_run.h"

namespace {

// Process-wide, on the user-interface thread.
int32_t g_instanceCounter = 0;
ScriptContextExtension* g_activeHead = nullptr;


}  // namespace

void ScriptEventAction::holdCallTexts() {
    const char* name = call.name ? call.name : "";
    const char* source = call.source ? call.source : "";
    int nameLength = static_cast<int>(std::strlen(name));
    int sourceLength = static_cast<int>(std::strlen(source));
    char* texts = heldTexts.Reallocate(nameLength + 1 + sourceLength);
    std::memcpy(texts, name, static_cast<size_t>(nameLength) + 1);
    std::memcpy(texts + nameLength + 1, source, static_cast<size_t>(sourceLength));
    call.name = heldTexts.c_str();
    call.source = heldTexts.c_str() + nameLength + 1;
    call.args = nullptr;
    call.argCount = 0;
}

void ScriptEventAction::reset(const ScriptEventCall& c) {
    call = c;
    eventThread = nullptr;
    raisingThread = nullptr;
    native = false;
    disabled = false;
    lockCount = 0;
    run = nullptr;
    if (!heldTexts.IsSharedEmpty()) heldTexts = adt::LongString();
}

ScriptPendingEvent::ScriptPendingEvent(const ScriptEventCall& c, duk_context* thread)
    : call(c),
      raisingThread(thread),
      name(c.name ? c.name : ""),
      source(c.source ? c.source : ""),
      args(c.args, c.args + (c.args && c.argCount > 0 ? c.argCount : 0)) {
    repoint();
}

ScriptPendingEvent::ScriptPendingEvent(const ScriptPendingEvent& other)
    : call(other.call), raisingThread(other.raisingThread), name(other.name), source(other.source), args(other.args) {
    repoint();
}

ScriptPendingEvent& ScriptPendingEvent::operator=(const ScriptPendingEvent& other) {
    if (this == &other) return *this;
    call = other.call;
    raisingThread = other.raisingThread;
    name = other.name;
    source = other.source;
    args = other.args;
    repoint();
    return *this;
}

void ScriptPendingEvent::repoint() {
    call.name = name.c_str();
    call.source = source.c_str();
    call.args = args.empty() ? nullptr : args.data();
    call.argCount = static_cast<int32_t>(args.size());
}

ScriptContextExtension::ScriptContextExtension(duk_context* ctx, ScriptModalCallback* modal)
    : instance(++g_instanceCounter), context(ctx), modalCallback(modal) {}

ScriptContextExtension::~ScriptContextExtension() {
    for (ScriptEventAction& action : actions) {
        if (action.run) action.run->dispose();
        action.run = nullptr;
    }
    unlinkFromActiveList();
}

ScriptContextExtension* ScriptContextExtension::activeListHead() {
    return g_activeHead;
}

bool scriptsHaveWork() {
    for (ScriptContextExtension* ext = g_activeHead; ext; ext = ext->_nextActiveExt)
        if (ext->actionCount > 0 || !ext->pendingEvents.empty()) return true;
    return false;
}

ScriptContextExtension* getRootExt(duk_context* ctx) {
    ScriptContextExtension* ext = dukGetContextExtension(ctx);
    ADT_ASSERT_TEXT(ext != nullptr, "ext != nullptr");
    return ext->rootExt();
}

void ScriptContextExtension::notifyModal(const ScriptEventAction& action, bool begin) {
    if (!action.raisingThread || action.native) return;
    ScriptContextExtension* raising = dukGetContextExtension(action.raisingThread);
    if (!raising || !raising->modalCallback) return;
    if (begin) {
        raising->modalCallback->scriptModalBegin();
    } else {
        raising->modalCallback->scriptModalEnd();
    }
}

void ScriptContextExtension::pushEvent(const ScriptEventCall& call, duk_context* thread) {
    if (actionCount >= MAX_ACTION_COUNT) return;
    int depth = actionCount;
    // The event thread first: making it may fail, and the stack must not
    // hold a half-made entry then.
    duk_context* eventThread = depth >= 1 ? createEventThread(depth, thread) : thread;
    ScriptEventAction& action = actions[actionCount++];
    action.reset(call);
    action.raisingThread = thread;
    action.eventThread = eventThread;
    linkToActiveList();
    notifyModal(action, true);
}

void ScriptContextExtension::pushNativeTask(const ScriptEventCall& call, duk_context* thread) {
    if (actionCount >= MAX_ACTION_COUNT) return;
    ScriptEventAction& action = actions[actionCount++];
    action.reset(call);
    action.raisingThread = thread;
    action.native = true;
    linkToActiveList();
}

const ScriptEventAction& ScriptContextExtension::popEvent(int index) {
    ADT_ASSERT_TEXT(index >= 0, "index >= 0");
    if (index >= actionCount) return actions[0];
    ScriptEventAction& r = actions[index];
    if (index == actionCount - 1) {
        // A waiting action leaves nothing of itself on its thread: the next
        // action at this depth runs there.
        if (r.run) {
            ScriptActionRun* run = r.run;
            r.run = nullptr;
            run->dispose();
        }
        --actionCount;
        if (!r.disabled) notifyModal(r, false);
        return r;
    }
    ADT_ASSERT_TEXT(!r.disabled, "!r.disabled");
    r.disabled = true;
    notifyModal(r, false);
    return r;
}

ScriptEventAction& ScriptContextExtension::peekEvent(int index) {
    ADT_ASSERT_TEXT(index >= 0, "index >= 0");
    if (index >= actionCount) return actions[0];
    return actions[index];
}

duk_context* ScriptContextExtension::createEventThread(int depth, duk_context* thread) {
    duk_require_stack(thread, 4);
    duk_push_global_stash(thread);
    if (!duk_get_prop_literal(thread, -1, ScriptContextExtension::kEventThreadsKey)) {
        duk_pop(thread);
        duk_push_array(thread);
        duk_dup_top(thread);
        duk_put_prop_literal(thread, -3, ScriptContextExtension::kEventThreadsKey);
    }
    // [ stash threads ]
    duk_get_prop_index(thread, -1, static_cast<duk_uarridx_t>(depth));
    duk_context* thr = duk_get_context(thread, -1);
    if (!thr) {
        duk_pop(thread);
        duk_push_thread(thread);
        thr = duk_get_context(thread, -1);
        duk_dup_top(thread);
        duk_put_prop_index(thread, -3, static_cast<duk_uarridx_t>(depth));
    }
    duk_pop_3(thread);
    ADT_ASSERT_TEXT(thr != nullptr, "thr != nullptr");
    duk_set_context_extension(thr, duk_get_context_extension(thread));
    return thr;
}

bool ScriptContextExtension::isActive() const {
    for (ScriptContextExtension* e = g_activeHead; e; e = e->_nextActiveExt)
        if (e == this) return true;
    return false;
}

void ScriptContextExtension::linkToActiveList() {
    if (isActive()) return;
    ADT_ASSERT_TEXT(_nextActiveExt == nullptr, "_nextActiveExt==nullptr");
    _nextActiveExt = g_activeHead;
    g_activeHead = this;
}

void ScriptContextExtension::unlinkFromActiveList() {
    for (ScriptContextExtension** link = &g_activeHead; *link; link = &(*link)->_nextActiveExt) {
        if (*link == this) {
            *link = _nextActiveExt;
            _nextActiveExt = nullptr;
            return;
        }
    }
}

void ScriptContextExtension::disableActiveActions() {
    ScriptContextExtension* root = rootExt();
    ADT_ASSERT_TEXT(root->actionCount <= MAX_ACTION_COUNT, "actionCount<=MAX_ACTION_COUNT");
    for (int i = 0; i < root->actionCount; ++i) {
        ScriptEventAction& action = root->actions[i];
        if (action.raisingThread != context) continue;
        action.disabled = true;
        action.call.self = nullptr;
        action.call.callback = nullptr;
    }
}

void ScriptContextExtension::disableActions(ScriptCallback* callback) {
    ScriptContextExtension* root = rootExt();
    ADT_ASSERT_TEXT(root->actionCount <= MAX_ACTION_COUNT, "actionCount <= MAX_ACTION_COUNT");
    for (int i = 0; i < root->actionCount; ++i) {
        ScriptEventAction& action = root->actions[i];
        if (action.call.callback != callback) continue;
        action.disabled = true;
        action.call.self = nullptr;
        action.call.callback = nullptr;
    }
}

void ScriptContextExtension::cancelWaitingBelow() {
    ScriptContextExtension* root = rootExt();
    for (int i = root->actionCount - 2; i >= 0; --i) {
        ScriptEventAction& action = root->actions[i];
        if (action.native || action.disabled || action.lockCount != 0) continue;
        duk_context* thread = action.eventThread ? action.eventThread : root->context;
        if (duk_get_async_state(thread) >= DUK_ASYNC_STATE_WAITING) continue;
        // Seen as waiting from now on; its code gives way when its native
        // call returns.
        duk_set_async_state(thread, DUK_ASYNC_STATE_CANCELLED);
        duk_set_async_request(thread, DUK_ASYNC_STATE_CANCELLED);
        duk_set_async_events_pass(thread, 0);
    }
}

void ScriptContextExtension::removePendingEventsOf(duk_context* thread) {
    ScriptContextExtension* root = rootExt();
    for (int i = 0; i < root->actionCount; ++i)
        if (root->actions[i].raisingThread == thread) root->actions[i].disabled = true;
    auto& queue = root->pendingEvents;
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [thread](const ScriptPendingEvent& e) { return e.raisingThread == thread; }),
                queue.end());
}

void ScriptContextExtension::runPendingEvent() {
    ScriptContextExtension* root = rootExt();
    if (root->pendingEvents.empty()) return;
    // Out of the queue first: the event may queue others while it runs.
    ScriptPendingEvent event(std::move(root->pendingEvents.front()));
    root->pendingEvents.pop_front();
    dukInvokeEvent(event.raisingThread, event.call);
}

void ScriptContextExtension::abandonWaitingActions(duk_context* thread) {
    ScriptContextExtension* root = rootExt();
    for (int i = root->actionCount - 1; i >= 0; --i) {
        ScriptEventAction& action = root->actions[i];
        if (!action.run || (thread && action.raisingThread != thread)) continue;
        ScriptActionRun* run = action.run;
        action.run = nullptr;
        run->dispose();
    }
}

void ScriptContextExtension::appendDescription(adt::StringBuffer& out) {
    if (!out.IsEmpty()) out.Append('\n');
    out.Append("file:").Append(fileName).Append(" instance:").Append(instance).Append(" actions:").Append(actionCount);
    for (int i = 0; i < actionCount; ++i) {
        const ScriptEventAction& action = actions[i];
        out.Append('\n').Append(i).Append(" => ");
        if (action.native) out.Append("native ");
        if (action.disabled) out.Append("disabled ");
        out.Append(action.call.name ? action.call.name : "").Append(": ");
        out.Append(action.call.source ? action.call.source : "");
        if (action.eventThread) {
            out.Append('\n');
            dukAppendCallStack(action.eventThread, out);
        }
    }
}

ScriptEventLock::ScriptEventLock(ScriptContextExtension* ext) : _ext(ext) {
    ADT_ASSERT_TEXT(ext != nullptr, "ext != nullptr");
    ++ext->actionRecursionDepth;
    if (ext->actionCount == 0) return;
    _index = ext->actionCount - 1;
    ScriptEventAction& action = ext->actions[_index];
    ++action.lockCount;
    _thread = action.eventThread;
}

ScriptEventLock::~ScriptEventLock() {
    --_ext->actionRecursionDepth;
    if (_index >= 0 && _index < _ext->actionCount) --_ext->actions[_index].lockCount;
    if (!_active) return;
    // A modal receiver that fails here cannot be reported to anyone: the
    // scope may be ending because of another exception.
    try {
        pop();
    } catch (const std::exception& e) {
        adt::LogException(e);
    }
}

void ScriptEventLock::popEvent() {
    ADT_ASSERT_TEXT(_ext, "_ext");
    _active = false;
    pop();
}

ScriptEventAction& ScriptEventLock::peekEvent() {
    ADT_ASSERT_TEXT(_ext, "_ext");
    return _ext->peekEvent(_index >= 0 ? _index : 0);
}

void ScriptEventLock::pop() {
    if (_index < 0 || _index >= _ext->actionCount) return;
    // An action disabled below the top is popped when it reaches the top;
    // popping it again is no fault of the code that ran it.
    if (_index < _ext->actionCount - 1 && _ext->actions[_index].disabled) return;
    _ext->popEvent(_index);
}

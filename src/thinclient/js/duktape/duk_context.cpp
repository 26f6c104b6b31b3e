#include "js/duktape/duk_context.h"

#include <algorithm>
#include <memory>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_memory.h"
#include "js/duktape/duk_call_stack.h"
#include "js/duktape/duk_errors.h"
#include "js/duktape/duk_events.h"
#include "js/duktape/duk_protected.h"
#include "js/duktape/script_action_run.h"

namespace {

constexpr const char kChildKeyPrefix[] = "\xFF" "chctx";
// Children destroyed while an action of theirs still ran: kept reachable
// until the root's stack is empty.
constexpr const char kDeadChildrenKey[] = "\xFF" "chdead";

// The evaluation text stack: room for 16 texts, deeper levels counted.
constexpr int kEvalTextSlots = 16;
adt::LongString g_evalTexts[kEvalTextSlots];
int g_evalDepth = 0;

adt::LongString g_callStackText;

// Script code of eval: non-strict function code without a file name.
constexpr const char kEvalSource[] =
    "function eval_v2(exp) {\n"
    "    try {\n"
    "        var fn = __internalCompileEval(exp, __internalSelfContext);\n"
    "        if (typeof fn === 'function') return fn();\n"
    "        return exp;\n"
    "    } catch (e) {\n"
    "        __internalEvalErrorHook(exp, e);\n"
    "        if (e !== null && (typeof e === 'object' || typeof e === 'function')) e.expression = exp;\n"
    "        throw e;\n"
    "    } finally {\n"
    "        __internalEvalFin(exp);\n"
    "    }\n"
    "}";

void* allocBlock(void*, duk_size_t size) {
    return MemoryManager::alloc(size);
}
void* reallocBlock(void*, void* ptr, duk_size_t size) {
    return MemoryManager::realloc(ptr, size);
}
void freeBlock(void*, void* ptr) {
    MemoryManager::free(ptr);
}

// A module as the code of an action: compiled and called with the global
// object as 'this' when the run starts.
class LoadRun : public ScriptActionRun {
public:
    LoadRun(duk_context* thread, const char* fileName, const adt::LongString& source)
        : ScriptActionRun(thread), _fileName(fileName ? fileName : ""), _source(source) {}

protected:
    duk_idx_t prepare(duk_context* ctx) override {
        duk_push_string(ctx, _fileName);
        duk_compile_lstring_filename(ctx, DUK_COMPILE_STRICT, _source.c_str(),
                                     static_cast<duk_size_t>(_source.Length()));
        duk_push_global_object(ctx);
        return 0;
    }

private:
    const char* _fileName;  // read only while the run starts
    adt::LongString _source;
};

duk_ret_t evalFin(duk_context* ctx) {
    if (g_evalDepth > 0) {
        --g_evalDepth;
        if (g_evalDepth < kEvalTextSlots) g_evalTexts[g_evalDepth] = adt::LongString();
    }
    return 0;
}

duk_ret_t evalErrorHook(duk_context* ctx) {
    adt::StringBuffer text;
    text.Append("error in eval\n");
    if (duk_is_string(ctx, 0)) {
        duk_size_t length = 0;
        const char* chars = duk_get_lstring(ctx, 0, &length);
        text.Append(chars, static_cast<int>(length));
    } else {
        text.Append("expression not string");
    }
    adt::WriteLog(adt::LogWarning, text.c_str());
    return 0;
}

duk_ret_t compileEval(duk_context* ctx) {
    if (g_evalDepth < kEvalTextSlots) {
        duk_size_t length = 0;
        const char* chars = duk_is_string(ctx, 0) ? duk_get_lstring(ctx, 0, &length) : "";
        g_evalTexts[g_evalDepth] = adt::LongString(chars, static_cast<int>(length));
    }
    ++g_evalDepth;
    duk_context* target = duk_get_context(ctx, 1);
    if (!duk_is_string(ctx, 0) || !target) {
        duk_push_null(ctx);
        return 1;
    }
    duk_size_t length = 0;
    const char* source = duk_get_lstring(ctx, 0, &length);
    if (target == ctx) {
        duk_compile_lstring(ctx, DUK_COMPILE_EVAL, source, length);
        return 1;
    }
    // Compiled in the target's global environment; what the compiler
    // leaves there (the function or its error) comes back here.
    duk_int_t rc = duk_pcompile_lstring(target, DUK_COMPILE_EVAL, source, length);
    duk_xmove_top(ctx, target, 1);
    if (rc != 0) duk_throw(ctx);
    return 1;
}

// Event threads made for ctx's global environment forget the extension.
void detachEventThreads(duk_context* ctx) {
    duk_push_global_stash(ctx);
    if (duk_get_prop_literal(ctx, -1, ScriptContextExtension::kEventThreadsKey)) {
        duk_size_t n = duk_get_length(ctx, -1);
        for (duk_size_t i = 0; i < n; ++i) {
            duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(i));
            if (duk_context* thr = duk_get_context(ctx, -1)) duk_set_context_extension(thr, nullptr);
            duk_pop(ctx);
        }
    }
    duk_pop_2(ctx);
}

adt::StringBuffer childKey(int32_t instance) {
    adt::StringBuffer key;
    key.Append(kChildKeyPrefix).Append(instance);
    return key;
}

// Whether code of an action raised on thread is running now (its lock is
// held further down the native stack).
bool runsActionsOf(ScriptContextExtension* root, duk_context* thread) {
    for (int i = 0; i < root->actionCount; ++i)
        if (root->actions[i].raisingThread == thread && root->actions[i].lockCount > 0) return true;
    return false;
}

}  // namespace

duk_context* dukCreateRootContext(void* udata, ScriptModalCallback* modalCallback) {
    duk_context* ctx = duk_create_heap(allocBlock, reallocBlock, freeBlock, udata, dukFatalHandler);
    if (!ctx) adt::ThrowOutOfMemory();
    auto* ext = new ScriptContextExtension(ctx, modalCallback);
    duk_set_context_extension(ctx, ext);
    try {
        dukInstallEval(ctx);
    } catch (...) {
        duk_set_context_extension(ctx, nullptr);
        delete ext;
        duk_destroy_heap(ctx);
        throw;
    }
    return ctx;
}

duk_context* dukCreateChildContext(duk_context* parentCtx, ScriptModalCallback* modalCallback) {
    ADT_ASSERT_TEXT(parentCtx, "parentCtx");
    ScriptContextExtension* parentExt = dukGetContextExtension(parentCtx);
    ADT_ASSERT_TEXT(parentExt, "parentExt");
    duk_context* child = nullptr;
    std::unique_ptr<ScriptContextExtension> ext;
    dukRunProtected(parentCtx, [&](duk_context* ctx) {
        duk_require_stack(ctx, 128);
        duk_push_thread_new_globalenv(ctx);
        child = duk_get_context(ctx, -1);
        ext = std::make_unique<ScriptContextExtension>(child, modalCallback);
        ext->_parentExt = parentExt;
        duk_push_heapptr(child, child);
        duk_put_global_string(child, "__internalSelfContext");
        adt::StringBuffer key = childKey(ext->instance);
        duk_put_global_lstring(ctx, key.c_str(), static_cast<duk_size_t>(key.Length()));
    });
    duk_set_context_extension(child, ext.get());
    try {
        dukInstallEval(child);
    } catch (...) {
        duk_set_context_extension(child, nullptr);
        throw;
    }
    parentExt->children.push_back(ext.get());
    return ext.release()->context;
}

void dukDestroyContext(duk_context* ctx) {
    if (!ctx) return;
    ScriptContextExtension* ext = dukGetContextExtension(ctx);
    ADT_ASSERT_TEXT(ext, "ext");
    ADT_ASSERT_TEXT(ext->actionRecursionDepth == 0, "ext->actionRecursionDepth == 0");
    std::unique_ptr<ScriptContextExtension> owned(ext);
    duk_set_context_extension(ctx, nullptr);
    ext->disableActiveActions();

    if (ScriptContextExtension* parent = ext->_parentExt) {
        // Its waiting actions leave their threads now: nothing may run on a
        // thread of a context that is gone.
        parent->abandonWaitingActions(ctx);
        ext->unlinkFromActiveList();
        parent->removePendingEventsOf(ctx);
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), ext), siblings.end());
        duk_context* rootCtx = parent->context;
        ADT_ASSERT_TEXT(rootCtx, "rootCtx");
        bool stillRunning = runsActionsOf(parent->rootExt(), ctx);
        if (stillRunning) parent->rootExt()->hasDeadChildren = true;
        dukRunProtected(rootCtx, [&](duk_context* root) {
            detachEventThreads(ctx);
            adt::StringBuffer key = childKey(ext->instance);
            if (stillRunning) {
                // An action of the child is on the native stack below us:
                // its thread must outlive it.
                duk_push_global_stash(root);
                if (!duk_get_prop_literal(root, -1, kDeadChildrenKey)) {
                    duk_pop(root);
                    duk_push_array(root);
                    duk_dup_top(root);
                    duk_put_prop_literal(root, -3, kDeadChildrenKey);
                }
                duk_get_global_lstring(root, key.c_str(), static_cast<duk_size_t>(key.Length()));
                duk_put_prop_index(root, -2, static_cast<duk_uarridx_t>(duk_get_length(root, -2)));
                duk_pop_2(root);
            }
            duk_push_null(root);
            duk_put_global_lstring(root, key.c_str(), static_cast<duk_size_t>(key.Length()));
        });
        return;
    }

    // A root: nothing of its actions stays on any fiber, then the heap goes
    // with every child context.
    ext->abandonWaitingActions(nullptr);
    ext->unlinkFromActiveList();
    for (ScriptContextExtension* child : ext->children) {
        duk_set_context_extension(child->context, nullptr);
        child->unlinkFromActiveList();
        delete child;
    }
    ext->children.clear();
    dukRunProtected(ctx, [](duk_context* c) { detachEventThreads(c); });
    owned.reset();
    duk_destroy_heap(ctx);
}

void dukReleaseDeadChildren(ScriptContextExtension* root) {
    if (!root || !root->hasDeadChildren || root->actionCount != 0 || !root->context) return;
    root->hasDeadChildren = false;
    dukRunProtected(root->context, [](duk_context* ctx) {
        duk_push_global_stash(ctx);
        duk_del_prop_literal(ctx, -1, kDeadChildrenKey);
        duk_pop(ctx);
    });
}

void dukLoadScript(duk_context* ctx, const char* fileName, const adt::LongString& source) {
    ADT_ASSERT_TEXT(ctx != nullptr, "ctx != nullptr");
    ScriptContextExtension* ext = getRootExt(ctx);
    ScriptEventCall call;
    // A 17th action could not be pushed, and the lock would take another's.
    if (ext->actionCount >= ScriptContextExtension::MAX_ACTION_COUNT) dukThrowEventError(call, "event recursion limit");
    ext->pushEvent(call, ctx);
    ScriptEventLock lock(ext);
    duk_context* thread = lock.thread() ? lock.thread() : ext->context;
    auto run = std::make_unique<LoadRun>(thread, fileName, source);
    if (!run->start()) {
        ScriptEventAction& action = lock.peekEvent();
        action.holdCallTexts();
        action.run = run.release();
        lock.deactivate();
        ext->cancelWaitingBelow();
        return;
    }
    switch (run->outcome()) {
        case ScriptActionRun::Outcome::NativeFailed:
            std::rethrow_exception(run->nativeError());
        case ScriptActionRun::Outcome::ScriptFailed:
            dukRaiseScriptError(run->error());
        default:
            return;
    }
}

void dukSetContextFileName(duk_context* ctx, const adt::LongString& fileName) {
    ADT_ASSERT_TEXT(ctx != nullptr, "ctx != nullptr");
    ScriptContextExtension* ext = dukGetContextExtension(ctx);
    ADT_ASSERT_TEXT(ext, "ext");
    ext->fileName = fileName;
}

void dukInstallEval(duk_context* ctx) {
    bool missing = false;
    dukRunProtected(ctx, [&](duk_context* c) {
        duk_push_c_lightfunc(c, evalFin, 1, 1, 0);
        duk_put_global_string(c, "__internalEvalFin");
        duk_push_c_lightfunc(c, evalErrorHook, 2, 2, 0);
        duk_put_global_string(c, "__internalEvalErrorHook");
        duk_push_c_lightfunc(c, compileEval, 2, 2, 0);
        duk_put_global_string(c, "__internalCompileEval");
        missing = !duk_get_global_string(c, "eval");
        if (!missing) duk_put_global_string(c, "__builtin_eval");
    });
    if (missing) {
        adt::WriteLog(adt::LogErrorLevel, "eval not found");
        dukRunProtected(ctx, [](duk_context* c) {
            duk_push_undefined(c);
            duk_put_global_string(c, "__builtin_eval");
        });
    }
    dukRunProtected(ctx, [](duk_context* c) {
        duk_compile_string(c, DUK_COMPILE_FUNCTION, kEvalSource);
        duk_put_global_string(c, "eval");
        duk_push_global_object(c);
        if (!duk_has_prop_string(c, -1, "__internalSelfContext")) {
            duk_push_heapptr(c, c);
            duk_put_prop_string(c, -2, "__internalSelfContext");
        }
        duk_pop(c);
    });
}

const char* dukGetCallStackText(duk_context* ctx) {
    adt::StringBuffer text;
    dukAppendCallStack(ctx, text);
    g_callStackText = adt::LongString(text);
    return g_callStackText.c_str();
}

int dukEvalTextDepth() {
    return g_evalDepth;
}

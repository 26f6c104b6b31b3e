#include "js/script_framework.h"

#include <algorithm>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "js/duktape/duk_args.h"
#include "js/duktape/duk_context.h"
#include "js/duktape/duk_define.h"
#include "js/duktape/duk_events.h"
#include "js/duktape/duk_protected.h"
#include "js/duktape/duk_push.h"
#include "js/duktape/scriptable_object.h"
#include "js/script_packages.h"

namespace {

int32_t g_serialCounter = 0;

}  // namespace

ScriptFramework::ScriptFramework() : _serial(++g_serialCounter) {}

ScriptFramework::~ScriptFramework() {
    try {
        release();
    } catch (const std::exception& e) {
        adt::LogException(e);
    }
    _serial = -_serial;
}

void ScriptFramework::init(ScriptFramework* parent, ScriptableObject* global, ScriptModalCallback* modal,
                           double nodeId, bool restricted) {
    if (_ctx) release();
    _nodeId = nodeId;
    duk_context* ctx = nullptr;
    if (parent) {
        ScriptFramework* root = parent;
        if (parent->_root) {
            root = parent->_root;
            ADT_ASSERT_TEXT(root->_root == nullptr, "root->_root == nullptr");
        }
        ADT_ASSERT_TEXT(root->_ctx, "rootCtx");
        ctx = dukCreateChildContext(root->_ctx, modal);
        _root = root;
        root->_children.push_back(this);
    } else {
        ctx = dukCreateRootContext(this, modal);
        _root = nullptr;
    }
    _ctx = ctx;
    ADT_ASSERT_TEXT(_ctx, "_ctx");
    ADT_ASSERT_TEXT(global, "global");
    dukRunProtected(_ctx, [&](duk_context* c) { dukAttachGlobalNativeObject(c, global); });

    ScriptableObject* rootGlobal = global;
    if (_root) {
        // The root's "__rootGlobalObj", when it is bound to a native object.
        rootGlobal = nullptr;
        dukRunProtected(_root->_ctx, [&](duk_context* c) {
            if (duk_get_global_string(c, "__rootGlobalObj")) rootGlobal = dukArgToNativeObject(c, -1);
        });
    }
    initGlobals(rootGlobal, restricted);
}

void ScriptFramework::initGlobals(ScriptableObject* rootGlobal, bool restricted) {
    ADT_ASSERT_TEXT(_ctx, "_ctx");
    dukRunProtected(_ctx, [&](duk_context* c) { registerScriptPackages(c, rootGlobal, restricted); });
    duk_context* ctx = _ctx;
    ADT_ASSERT_TEXT(duk_get_top(ctx) == 0, "duk_get_top(ctx) == 0");
}

void ScriptFramework::load(const adt::LongString& source, const char* moduleName) {
    if (_loaded) return;
    _loaded = true;
    ADT_ASSERT_TEXT(moduleName != nullptr, "moduleName != nullptr");
    ADT_ASSERT_TEXT(_ctx, "_ctx");
    dukLoadScript(_ctx, moduleName, source);
    dukSetContextFileName(_ctx, adt::LongString(moduleName));
}

void ScriptFramework::includeScript(const adt::LongString& source, const char* moduleName) {
    ADT_ASSERT_TEXT(_ctx, "_ctx");
    ADT_ASSERT_TEXT(moduleName != nullptr, "moduleName != nullptr");
    dukLoadScript(_ctx, moduleName, source);
}

void ScriptFramework::defineGlobalObject(ScriptableObject* obj, const adt::LongString& name) {
    if (name.IsEmpty()) return;
    duk_context* ctx = _ctx;
    ADT_ASSERT_TEXT(ctx, "ctx");
    dukRunProtected(ctx, [&](duk_context* c) {
        dukPushNativeObject(c, obj);
        dukPutGlobalString(c, name.c_str());
    });
}

void ScriptFramework::executeEvent(const ScriptEventCall& call) {
    if (!_loaded) return;
    if (call.flags & ScriptEventCall::kQueueWhenBusy) {
        dukQueueEvent(_ctx, call);
    } else {
        dukInvokeEvent(_ctx, call);
    }
}

bool ScriptFramework::callEvent(const ScriptEventCall& call) {
    if (!_loaded) return false;
    return dukCallEventSync(_ctx, call);
}

bool ScriptFramework::isExecuting() const {
    if (!_ctx) return false;
    ScriptContextExtension* root = getRootExt(_ctx);
    for (int i = 0; i < root->actionCount; ++i)
        if (root->actions[i].raisingThread == _ctx) return true;
    return false;
}

bool ScriptFramework::isAsyncWaiting() const {
    if (!_ctx) return false;
    ScriptContextExtension* root = getRootExt(_ctx);
    for (int i = root->actionCount - 1; i >= 0; --i) {
        const ScriptEventAction& action = root->actions[i];
        if (action.native || action.disabled) continue;
        duk_context* thread = action.eventThread;
        return thread && duk_is_async_wait(thread) && !duk_get_async_events_pass(thread);
    }
    return false;
}

void ScriptFramework::release() {
    // Children first: their contexts live in this root's heap.
    std::vector<ScriptFramework*> children = _children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->release();
    // A context with code running on it refuses (and stays as it was).
    dukDestroyContext(_ctx);
    if (_root) {
        auto& siblings = _root->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    _ctx = nullptr;
    _root = nullptr;
    _loaded = false;
}

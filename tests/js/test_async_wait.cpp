#include <catch2/catch.hpp>

#include "js_test_contexts.h"
#include "js_test_natives.h"

TEST_CASE("A waiting native runs again the pass after its task completed", "[js][async]") {
    Waiter waiter;
    RootContext root;
    dukAttachGlobalNativeObject(root, &waiter);
    root.load("function onClick(x) { var r = wait(x); return r + 1; }");
    RecordingCallback cb;
    ScriptVar arg(3);
    ScriptEventCall call = eventCall("onClick", "onClick", &cb, 5);
    call.args = &arg;
    call.argCount = 1;
    REQUIRE(dukInvokeEvent(root, call) == 1);
    CHECK(waiter.calls == 1);
    CHECK(Fiber::liveCount() == 1);
    dukProcessAsyncJobs();
    CHECK(waiter.calls == 1);
    waiter.taskDone = true;
    dukProcessAsyncJobs();
    CHECK(waiter.finished);
    CHECK(waiter.calls == 1);
    dukProcessAsyncJobs();
    CHECK(waiter.calls == 2);
    CHECK(waiter.args == std::vector<double>{3, 3});
    CHECK(cb.events == std::vector<std::string>{"complete 5 31"});
    CHECK(Fiber::liveCount() == 0);
}

TEST_CASE("Waiting getters and item reads are made again on resumption", "[js][async]") {
    Pauser pauser;
    RootContext root;
    dukAttachGlobalNativeObject(root, &pauser);
    root.load("function onRead() { var o = this; return [value, o[3], pause(2)].join(); }");
    RecordingCallback cb;
    ScriptEventCall call = eventCall("onRead", "onRead", &cb, 1);
    REQUIRE(dukInvokeEvent(root, call) == 1);
    int passes = runPasses([&] { return !cb.events.empty(); });
    CHECK(passes == 3);
    CHECK(cb.events == std::vector<std::string>{"complete 1 42,6,20"});
    CHECK(pauser.getterCalls == 2);
    CHECK(pauser.itemCalls == 2);
    CHECK(pauser.calls == 2);
}

TEST_CASE("A wait inside a native's callback resumes into that native", "[js][async]") {
    Pauser pauser;
    RootContext root;
    dukAttachGlobalNativeObject(root, &pauser);
    root.load(
        "function onMap() { return [1, 2, 3].map(function (x) { return pause(x); }).join(); }\n"
        "function onSort() { return [3, 1, 2].sort(function (a, b) { pause(0); return a - b; }).join(); }\n"
        "function onReplace() { return 'a-b'.replace(/[ab]/g, function (m) { return m + pause(1); }); }\n"
        "function onJson() { return JSON.stringify(JSON.parse('[1,{\"a\":2}]', function (k, v) {"
        "  return typeof v === 'number' ? pause(v) : v; })); }\n"
        "function other() { return 'other'; }");
    struct Case {
        const char* handler;
        const char* result;
    };
    const Case cases[] = {
        {"onMap", "10,20,30"},
        {"onSort", "1,2,3"},
        {"onReplace", "a10-b10"},
        {"onJson", "[10,{\"a\":20}]"},
    };
    for (const Case& c : cases) {
        INFO(c.handler);
        RecordingCallback cb;
        ScriptEventCall call = eventCall(c.handler, c.handler, &cb, 0);
        REQUIRE(dukInvokeEvent(root, call) == 1);
        int passes = 0;
        while (cb.events.empty() && passes < 100) {
            // Others run meanwhile, on this heap and another, and the
            // collector walks the waiting thread's frames.
            RecordingCallback otherCb;
            ScriptEventCall other = eventCall("other", "other", &otherCb, 9);
            CHECK(dukInvokeEvent(root, other) == 0);
            CHECK(otherCb.events == std::vector<std::string>{"complete 9 other"});
            RootContext second;
            second.load("var x = [1, 2, 3].map(function (v) { return v * 2; }).join();");
            duk_gc(root, 0);
            dukProcessAsyncJobs();
            ++passes;
        }
        CHECK(cb.events == std::vector<std::string>{std::string("complete 0 ") + c.result});
    }
    CHECK(Fiber::liveCount() == 0);
}

TEST_CASE("A native task already done completes inside dukInvokeNativeTask", "[js][async]") {
    RootContext root;
    RecordingCallback task;
    task.taskDone = true;
    dukInvokeNativeTask(root, &task, 4);
    CHECK(task.events == std::vector<std::string>{"complete 4 undefined"});
    CHECK(root.ext()->actionCount == 0);

    // Not done: asked once per pass until it is; a failing question ends it
    // with the error.
    RecordingCallback slow;
    dukInvokeNativeTask(root, &slow, 5);
    CHECK(slow.asked == 1);
    dukProcessAsyncJobs();
    dukProcessAsyncJobs();
    CHECK(slow.asked == 3);
    CHECK(slow.events.empty());
    slow.failTask = true;
    dukProcessAsyncJobs();
    CHECK(slow.events == std::vector<std::string>{"error 5 task failed"});
    CHECK(root.ext()->actionCount == 0);

    CHECK_THROWS_WITH(dukInvokeNativeTask(nullptr, &slow, 1),
                      "event: native task: \nerror: dukInvokeNativeTask context is null\n");
}

TEST_CASE("Queued events run during modal waits only, one per pass", "[js][async]") {
    Waiter waiter;
    RootContext root;
    dukAttachGlobalNativeObject(root, &waiter);
    root.load(
        "var log = [];\n"
        "function onOpen(modal) { log.push('open'); var r = modal ? waitModal(1) : wait(1); log.push('closed'); }\n"
        "function onQueued(n) { log.push('queued' + n); }");
    for (bool modal : {false, true}) {
        INFO("modal " << modal);
        evalText(root, "log = []");
        ScriptVar modalArg(modal ? 1 : 0);
        ScriptEventCall open = eventCall("onOpen", "onOpen");
        open.args = &modalArg;
        open.argCount = 1;
        REQUIRE(dukInvokeEvent(root, open) == 1);
        ScriptVar n1(1), n2(2);
        ScriptEventCall q1 = eventCall("onQueued", "onQueued");
        q1.flags = ScriptEventCall::kQueueWhenBusy;
        q1.args = &n1;
        q1.argCount = 1;
        ScriptEventCall q2 = q1;
        q2.args = &n2;
        dukQueueEvent(root, q1);
        dukQueueEvent(root, q2);
        CHECK(root.ext()->pendingEvents.size() == 2);
        dukProcessAsyncJobs();
        dukProcessAsyncJobs();
        dukProcessAsyncJobs();
        // The native task below the waiting handler keeps the queue closed
        // until it completes; then a modal wait lets the events through.
        CHECK(eventText(root, "log.join()") == "open");
        waiter.taskDone = true;
        dukProcessAsyncJobs();  // the task completes
        waiter.taskDone = false;
        if (modal) {
            dukProcessAsyncJobs();
            CHECK(eventText(root, "log.join()") == "open,queued1");
            dukProcessAsyncJobs();
            CHECK(eventText(root, "log.join()") == "open,queued1,queued2");
            dukProcessAsyncJobs();
            CHECK(eventText(root, "log.join()") == "open,queued1,queued2,closed");
        } else {
            dukProcessAsyncJobs();
            CHECK(eventText(root, "log.join()") == "open,closed");
            dukProcessAsyncJobs();
            dukProcessAsyncJobs();
            CHECK(eventText(root, "log.join()") == "open,closed,queued1,queued2");
        }
        CHECK(root.ext()->pendingEvents.empty());
    }
}

TEST_CASE("A withdrawn native task is popped by the next pass without a call", "[js][async]") {
    RootContext root;
    RecordingCallback task;
    dukInvokeNativeTask(root, &task, 3);
    int asked = task.asked;
    root.ext()->disableActions(&task);
    CHECK(root.ext()->actions[0].disabled);
    dukProcessAsyncJobs();
    CHECK(root.ext()->actionCount == 0);
    CHECK(task.asked == asked);
    CHECK(task.events.empty());
    // An empty stack without queued events leaves the active list.
    CHECK(root.ext()->isActive());
    dukProcessAsyncJobs();
    CHECK_FALSE(root.ext()->isActive());
}

TEST_CASE("Waiting is refused where the call could not be made again", "[js][async]") {
    Pauser pauser;
    RootContext root;
    dukAttachGlobalNativeObject(root, &pauser);
    root.load(
        "function attempt(f) { try { f(); return 'no error'; } catch (e) { return e.nativeText + '|' + e.nativeDetail; } }\n"
        "function onValueOf() { return attempt(function () { return { valueOf: function () { return pause(1); } } * 2; }); }\n"
        "function onToString() { return attempt(function () { return String({ toString: function () { return pause(1); } }); }); }");
    const char* refused =
        "Переход в асинхронный режим заблокирован|Выражение невозможно вычислить без перехода в асинхронный режим\n"
        "Используйте asNumber, asString и.т.п";
    for (const char* handler : {"onValueOf", "onToString"}) {
        INFO(handler);
        RecordingCallback cb;
        ScriptEventCall call = eventCall(handler, handler, &cb);
        CHECK(dukInvokeEvent(root, call) == 0);
        CHECK(cb.events == std::vector<std::string>{std::string("complete 0 ") + refused});
    }
    // Outside any action: a plain protected call.
    CHECK(evalText(root, "try { pause(1); 'no error' } catch (e) { e.nativeText }") ==
          "Переход в асинхронный режим заблокирован");
    // In a finalizer, also one run while an action is on its fiber.
    evalText(root,
             "var finalizerSaw = '';\n"
             "function makeGarbage() { var o = {}; Duktape.fin(o, function () {"
             "  try { pause(1); finalizerSaw = 'waited'; } catch (e) { finalizerSaw = e.nativeText; } }); o = null; }");
    root.load("function onCollect() { makeGarbage(); Duktape.gc(); return finalizerSaw; }");
    RecordingCallback cb;
    ScriptEventCall collect = eventCall("onCollect", "onCollect", &cb);
    CHECK(dukInvokeEvent(root, collect) == 0);
    CHECK(cb.events == std::vector<std::string>{"complete 0 Переход в асинхронный режим заблокирован"});
    CHECK(pauser.calls == 4);
    CHECK(root.ext()->actionCount == 0);
}

TEST_CASE("A disabled waiting action leaves its thread usable when it is popped", "[js][async]") {
    Pauser pauser;
    RootContext root;
    dukAttachGlobalNativeObject(root, &pauser);
    root.load(
        "var finished = [];\n"
        "function onWait(tag) { try { pause(1); finished.push(tag); } finally { finished.push('finally ' + tag); } }");
    RecordingCallback first;
    ScriptVar tagA(adt::LongString("a"));
    ScriptEventCall wait = eventCall("onWait", "onWait", &first, 1);
    wait.args = &tagA;
    wait.argCount = 1;
    // Depth 0 runs on the context thread itself, depth 1 on an event thread.
    REQUIRE(dukInvokeEvent(root, wait) == 1);
    RecordingCallback second;
    ScriptVar tagB(adt::LongString("b"));
    ScriptEventCall nested = wait;
    nested.callback = &second;
    nested.args = &tagB;
    REQUIRE(dukInvokeEvent(root, nested) == 1);
    CHECK(Fiber::liveCount() == 2);
    root.ext()->disableActions(&second);
    root.ext()->disableActions(&first);
    dukProcessAsyncJobs();
    CHECK(root.ext()->actionCount == 1);
    dukProcessAsyncJobs();
    CHECK(root.ext()->actionCount == 0);
    CHECK(Fiber::liveCount() == 0);
    // Unwound, not resumed: the handlers went no further, not even into
    // their finally blocks, and no receiver heard of them.
    CHECK(evalText(root, "finished.join()") == "");
    CHECK(first.events.empty());
    CHECK(second.events.empty());
    // Both depths take events again.
    pauser.forgetWaits();
    RecordingCallback again;
    ScriptEventCall call = eventCall("onWait", "onWait", &again, 2);
    call.args = &tagA;
    call.argCount = 1;
    REQUIRE(dukInvokeEvent(root, call) == 1);
    ScriptEventCall sync = eventCall("plain", "finished.length", &again, 3);
    CHECK(dukInvokeEvent(root, sync) == 0);
    runPasses([&] { return again.events.size() == 2; });
    CHECK(again.events == std::vector<std::string>{"complete 3 0", "complete 2 undefined"});
    CHECK(evalText(root, "finished.join()") == "a,finally a");
}

TEST_CASE("Errors after resumption reach the receiver or propagate", "[js][async]") {
    Pauser pauser;
    RootContext root;
    dukAttachGlobalNativeObject(root, &pauser);
    root.load(
        "function onScriptError() { pause(1); throw new Error('late'); }\n"
        "function onNativeError() { pause(1); null.x; }");
    RecordingCallback cb;
    ScriptEventCall call = eventCall("onScriptError", "onScriptError", &cb, 6);
    REQUIRE(dukInvokeEvent(root, call) == 1);
    dukProcessAsyncJobs();
    REQUIRE(cb.events.size() == 1);
    CHECK_THAT(cb.events[0], Catch::StartsWith("error 6 Error: late\nfile: test.js"));
    CHECK(std::string(cb.errors[0].detail.c_str()).find("onScriptError") != std::string::npos);
    // Errors go to the thread the handler ran on.
    CHECK(cb.errorContexts[0] == root.ctx());

    // Without a receiver the error leaves the pass, and the action is gone.
    ScriptEventCall bare = eventCall("onNativeError", "onNativeError");
    REQUIRE(dukInvokeEvent(root, bare) == 1);
    CHECK_THROWS_WITH(dukProcessAsyncJobs(), Catch::Contains("TypeError"));
    CHECK(root.ext()->actionCount == 0);
    CHECK(Fiber::liveCount() == 0);
}

TEST_CASE("Deep native recursion on a fiber ends in a RangeError", "[js][async]") {
    RootContext root;
    root.load(
        "function viaMap(n) { return [n].map(function (x) { return viaMap(x + 1); })[0]; }\n"
        "function nested(n) { return new Array(n + 1).join('(') + '1' + new Array(n + 1).join(')'); }\n"
        "function deepJson(n) { var o = {}; for (var i = 0; i < n; i++) o = { a: o }; return o; }\n"
        "function name(f) { try { f(); return 'no error'; } catch (e) { return e.name; } }");
    struct Case {
        const char* code;
        const char* result;
    };
    const Case cases[] = {
        {"name(function () { viaMap(0); })", "RangeError"},
        {"name(function () { eval(nested(100000)); })", "RangeError"},
        {"name(function () { JSON.stringify(deepJson(900)); })", "no error"},
        {"name(function () { JSON.stringify(deepJson(100000)); })", "RangeError"},
        {"name(function () { /(a|b)*c/.exec(new Array(100000).join('a')); })", "RangeError"},
    };
    for (const Case& c : cases) {
        INFO(c.code);
        CHECK(eventText(root, c.code) == c.result);
    }
}

TEST_CASE("Destroying a root context unwinds its waiting actions", "[js][async]") {
    Pauser pauser;
    auto root = std::make_unique<RootContext>();
    dukAttachGlobalNativeObject(*root, &pauser);
    root->load("function onWait() { var keep = [1, 2, 3].map(function (x) { return { x: x }; }); pause(1); return keep; }");
    for (int i = 0; i < 3; ++i) {
        ScriptEventCall call = eventCall("onWait", "onWait");
        REQUIRE(dukInvokeEvent(*root, call) == 1);
    }
    // A module that waits is an action too.
    root->load("pause(1);");
    CHECK(root->ext()->actionCount == 4);
    CHECK(Fiber::liveCount() == 4);
    root.reset();
    CHECK(Fiber::liveCount() == 0);
    CHECK(ScriptContextExtension::activeListHead() == nullptr);
}

TEST_CASE("Each active context takes one step per pass", "[js][async]") {
    Pauser pauser1, pauser2;
    RootContext a, b;
    dukAttachGlobalNativeObject(a, &pauser1);
    dukAttachGlobalNativeObject(b, &pauser2);
    a.load("function onWait() { pause(1); pause(2); }");
    b.load("function onWait() { pause(1); }");
    ScriptEventCall call = eventCall("onWait", "onWait");
    REQUIRE(dukInvokeEvent(a, call) == 1);
    REQUIRE(dukInvokeEvent(b, call) == 1);
    dukProcessAsyncJobs();
    CHECK(pauser1.calls == 3);  // resumed once: waits in its second pause
    CHECK(pauser2.calls == 2);
    CHECK(a.ext()->actionCount == 1);
    CHECK(b.ext()->actionCount == 0);
    dukProcessAsyncJobs();
    CHECK(pauser1.calls == 4);
    CHECK(a.ext()->actionCount == 0);
}

namespace {

// "raise(source)" raises an event with that source on the calling thread;
// "cancelMe(x)" marks its own thread cancelled and answers x.
class Raiser : public ScriptableObject {
public:
    void initScriptClass(duk_context* ctx) override {
        dukDefineMethod(ctx, "raise", dukMethodTrampoline<Raiser>, 1, &Raiser::raise);
        dukDefineMethod(ctx, "cancelMe", dukMethodTrampoline<Raiser>, 1, &Raiser::cancelMe);
        dukDefineMethod(ctx, "pause", dukMethodTrampoline<Raiser>, 1, &Raiser::pause);
        dukDefineMethod(ctx, "finalized", dukMethodTrampoline<Raiser>, 0, &Raiser::finalized);
    }
    int finalized(duk_context* ctx) {
        duk_push_int(ctx, probe ? probe->finalized : -1);
        return 1;
    }
    Probe* probe = nullptr;
    int raise(duk_context* ctx) {
        adt::LongString source = dukArgToString(ctx, 0);
        ScriptEventCall call = eventCall("onRaised", source.c_str(), &cb, 8);
        rc = dukInvokeEvent(ctx, call);
        return 0;
    }
    int cancelMe(duk_context* ctx) {
        duk_set_async_request(ctx, DUK_ASYNC_STATE_CANCELLED);
        duk_dup(ctx, 0);
        return 1;
    }
    int pause(duk_context* ctx) { return pauser.pause(ctx); }
    RecordingCallback cb;
    Pauser pauser;
    int rc = -1;
};

}  // namespace

TEST_CASE("An event raised from a call running on its context thread runs nested and may not wait", "[js][async]") {
    Raiser raiser;
    RootContext root;
    dukAttachGlobalNativeObject(root, &raiser);
    // A plain protected call on the context thread raises the event: the
    // thread is busy below, so the handler runs as a nested call.
    CHECK(evalText(root, "raise('try { pause(1); 1 } catch (e) { e.nativeText }')") == "undefined");
    CHECK(raiser.rc == 0);
    CHECK(raiser.cb.events == std::vector<std::string>{"complete 8 Переход в асинхронный режим заблокирован"});
    CHECK(root.ext()->actionCount == 0);
    CHECK(evalText(root, "1 + 1") == "2");
}

TEST_CASE("A cancelled thread gives way when its native call returns and keeps the result", "[js][async]") {
    Raiser raiser;
    RootContext root;
    dukAttachGlobalNativeObject(root, &raiser);
    root.load("function onCancel() { return cancelMe(5) + 1; }");
    RecordingCallback cb;
    ScriptEventCall call = eventCall("onCancel", "onCancel", &cb);
    REQUIRE(dukInvokeEvent(root, call) == 1);
    CHECK(duk_get_async_state(root) == DUK_ASYNC_STATE_CANCELLED);
    dukProcessAsyncJobs();
    CHECK(cb.events == std::vector<std::string>{"complete 0 6"});
    CHECK(duk_get_async_state(root) == 0);

    // cancelWaitingBelow: unlocked running actions below the top only.
    ScriptContextExtension* ext = root.ext();
    ScriptEventCall plain = eventCall("e", "x");
    for (int i = 0; i < 5; ++i) ext->pushEvent(plain, root);
    duk_set_async_state(ext->actions[1].eventThread, DUK_ASYNC_STATE_WAITING);
    ext->actions[2].lockCount = 1;
    ext->actions[3].disabled = true;
    ext->cancelWaitingBelow();
    CHECK(duk_get_async_state(ext->actions[0].eventThread) == DUK_ASYNC_STATE_CANCELLED);
    CHECK(duk_get_async_state(ext->actions[1].eventThread) == DUK_ASYNC_STATE_WAITING);
    CHECK(duk_get_async_state(ext->actions[2].eventThread) == 0);
    CHECK(duk_get_async_state(ext->actions[3].eventThread) == 0);
    CHECK(duk_get_async_state(ext->actions[4].eventThread) == 0);
    CHECK(duk_get_async_request(ext->actions[0].eventThread) == DUK_ASYNC_STATE_CANCELLED);
    for (int i = 0; i < 5; ++i) {
        duk_set_async_state(ext->actions[i].eventThread, 0);
        duk_set_async_request(ext->actions[i].eventThread, 0);
        ext->actions[i].lockCount = 0;
    }
    while (ext->actionCount > 0) ext->popEvent(ext->actionCount - 1);
}

TEST_CASE("Finalizers run while the context thread is busy with a waiting action", "[js][async]") {
    Pauser pauser;
    RootContext root;
    dukAttachGlobalNativeObject(root, &pauser);
    root.load("function onWait() { pause(1); }");
    ScriptEventCall wait = eventCall("onWait", "onWait");
    REQUIRE(dukInvokeEvent(root, wait) == 1);
    // The heap thread is the context thread, left running by the waiting
    // handler; the collection runs in a nested event on another thread.
    Probe probe;
    dukRunProtected(root, [&](duk_context* ctx) {
        dukPushNativeObject(ctx, &probe);
        duk_put_global_string(ctx, "probe");
    });
    CHECK(eventText(root, "probe = null; Duktape.gc(); Duktape.gc(); 1") == "1");
    CHECK(probe.finalized == 1);
    CHECK(probe.scriptObject() == nullptr);
    runPasses([&] { return root.ext()->actionCount == 0; });
}

TEST_CASE("Finalizers run while the context thread runs below a nested event", "[js][async]") {
    Raiser raiser;
    RootContext root;
    dukAttachGlobalNativeObject(root, &raiser);
    Probe probe;
    dukRunProtected(root, [&](duk_context* ctx) {
        dukPushNativeObject(ctx, &probe);
        duk_put_global_string(ctx, "probe");
    });
    // The handler on the context thread raises a nested event on an event
    // thread, which drops the probe and collects while the context thread
    // is still running below it: the finalizer runs then, on a thread of
    // its own.
    raiser.probe = &probe;
    root.load("function onOuter() { raise('probe = null, Duktape.gc(), Duktape.gc(), finalized()'); return 'outer'; }");
    RecordingCallback cb;
    ScriptEventCall outer = eventCall("onOuter", "onOuter", &cb);
    CHECK(dukInvokeEvent(root, outer) == 0);
    CHECK(raiser.cb.events == std::vector<std::string>{"complete 8 1"});
    CHECK(probe.finalized == 1);
    CHECK(probe.scriptObject() == nullptr);
}

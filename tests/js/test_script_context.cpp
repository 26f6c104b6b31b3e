#include <catch2/catch.hpp>

#include <set>
#include <string>
#include <vector>

#include "js_test_contexts.h"
#include "log_capture.h"

namespace {

// A global object whose "nest(n)" raises the event onNest(n) from inside
// the running one, recording the thread each level ran on.
class Nester : public ScriptableObject {
public:
    void initScriptClass(duk_context* ctx) override {
        dukDefineMethod(ctx, "nest", dukMethodTrampoline<Nester>, 1, &Nester::nest);
    }
    int nest(duk_context* ctx) {
        threads.push_back(ctx);
        ScriptVar next(dukArgToInt(ctx, 0) + 1);
        ScriptEventCall call = eventCall("onNest", "onNest");
        call.args = &next;
        call.argCount = 1;
        try {
            dukInvokeEvent(ctx, call);
        } catch (const std::exception& e) {
            error = e.what();
            depthAtError = dukArgToInt(ctx, 0);
        }
        return 0;
    }
    std::vector<duk_context*> threads;
    std::string error;
    int depthAtError = -1;
};

class ModalCounter : public ScriptModalCallback {
public:
    void scriptModalBegin() override { ++begins; }
    void scriptModalEnd() override { ++ends; }
    int begins = 0;
    int ends = 0;
};

}  // namespace

TEST_CASE("Sixteen events nest on threads of their own; the seventeenth is refused", "[js][context]") {
    Nester nester;
    RootContext root;
    dukAttachGlobalNativeObject(root, &nester);
    root.load("var deepest = 0; function onNest(n) { deepest = n; nest(n); }");
    ScriptVar one(1);
    ScriptEventCall call = eventCall("onNest", "onNest");
    call.args = &one;
    call.argCount = 1;
    REQUIRE(dukInvokeEvent(root, call) == 0);
    CHECK(evalText(root, "deepest") == "16");
    CHECK(nester.error == "event: onNest: onNest\nerror: event recursion limit\n");
    CHECK(nester.depthAtError == 16);
    REQUIRE(nester.threads.size() == 16);
    CHECK(nester.threads[0] == root.ctx());
    CHECK(std::set<duk_context*>(nester.threads.begin(), nester.threads.end()).size() == 16);
    CHECK(root.ext()->actionCount == 0);
    // The threads of each depth are made once and reused.
    std::vector<duk_context*> first = nester.threads;
    nester.threads.clear();
    REQUIRE(dukInvokeEvent(root, call) == 0);
    CHECK(nester.threads == first);
    // Pushing beyond 16 directly changes nothing.
    ScriptContextExtension* ext = root.ext();
    for (int i = 0; i < 17; ++i) ext->pushNativeTask(call, root);
    CHECK(ext->actionCount == 16);
    while (ext->actionCount > 0) ext->popEvent(ext->actionCount - 1);
}

TEST_CASE("Event sources: in-place code, global functions, missing handlers, empty sources", "[js][context]") {
    RootContext root;
    root.load("var calls = 0; function doIt(a) { calls++; return 'global ' + a + ' ' + (this === globalThis); }");
    struct Case {
        const char* source;
        const char* result;
    };
    const Case cases[] = {
        // Module code is strict: a plain call has no 'this'.
        {"doIt(1)", "complete 0 global 1 false"},
        {"doIt", "complete 0 global 2 true"},
        {"(calls * 10)", "complete 0 20"},
        {"", "complete 0 undefined"},
    };
    ScriptVar two(2);
    for (const Case& c : cases) {
        INFO(c.source);
        RecordingCallback cb;
        ScriptEventCall call = eventCall("onTest", c.source, &cb);
        call.args = &two;
        call.argCount = 1;
        CHECK(dukInvokeEvent(root, call) == 0);
        CHECK(cb.events == std::vector<std::string>{c.result});
    }
    CHECK(isInplaceScript("a.b"));
    CHECK_FALSE(isInplaceScript("doIt"));
    CHECK(dukHasEventHandler(root, "doIt"));
    CHECK(dukHasEventHandler(root, "x;"));
    CHECK_FALSE(dukHasEventHandler(root, "calls"));
    CHECK_FALSE(dukHasEventHandler(root, "nothing"));
    CHECK_FALSE(dukHasEventHandler(root, ""));

    // A missing handler: without a receiver the error propagates; with one
    // it is reported (and logged) as the receiver's error.
    ScriptEventCall missing = eventCall("onClick", "nothing");
    CHECK_THROWS_WITH(dukInvokeEvent(root, missing), "event: onClick: nothing\nerror: не найдена функция для события\n");
    CHECK(root.ext()->actionCount == 0);
    LogCapture log;
    RecordingCallback cb;
    missing.callback = &cb;
    CHECK(dukInvokeEvent(root, missing) == 2);
    CHECK(cb.events == std::vector<std::string>{"error 0 event: onClick: nothing\nerror: не найдена функция для события\n"});
    CHECK(log.count("scriptCompleteWithError: onClick: nothing") == 1);

    // A script error gets the event named in its detail.
    RecordingCallback thrown;
    ScriptEventCall failing = eventCall("onFail", "undefinedThing.x", &thrown, 4);
    CHECK(dukInvokeEvent(root, failing) == 2);
    REQUIRE(thrown.errors.size() == 1);
    CHECK_THAT(thrown.errors[0].text.c_str(), Catch::StartsWith("ReferenceError"));
    CHECK_THAT(thrown.errors[0].detail.c_str(), Catch::Contains("event: onFail: undefinedThing.x"));
    CHECK(dukCallEventSync(root, eventCall("sync", "doIt")));
    CHECK(dukCallEventSync(root, eventCall("sync", "")));
}

TEST_CASE("Events raised while the context is busy wait in its queue, in order", "[js][context]") {
    Pauser pauser;
    RootContext root;
    dukAttachGlobalNativeObject(root, &pauser);
    root.load("var log = []; function onBusy() { pause(1); log.push('busy'); } function onQueued(n) { log.push(n); }");
    ScriptEventCall busy = eventCall("onBusy", "onBusy");
    REQUIRE(dukInvokeEvent(root, busy) == 1);
    std::vector<ScriptVar> args{ScriptVar(1), ScriptVar(2), ScriptVar(3)};
    for (ScriptVar& arg : args) {
        ScriptEventCall queued = eventCall("onQueued", "onQueued");
        queued.args = &arg;
        queued.argCount = 1;
        queued.flags = ScriptEventCall::kQueueWhenBusy;
        dukQueueEvent(root, queued);
    }
    args.clear();  // the queue holds copies
    CHECK(root.ext()->pendingEvents.size() == 3);
    dukProcessAsyncJobs();  // the waiting handler goes first
    CHECK(eventText(root, "log.join()") == "busy");
    dukProcessAsyncJobs();
    CHECK(eventText(root, "log.join()") == "busy,1");
    runPasses([&] { return root.ext()->pendingEvents.empty(); });
    CHECK(eventText(root, "log.join()") == "busy,1,2,3");
    // A free context runs a queued call at once.
    ScriptVar four(4);
    ScriptEventCall now = eventCall("onQueued", "onQueued");
    now.args = &four;
    now.argCount = 1;
    dukQueueEvent(root, now);
    CHECK(eventText(root, "log.join()") == "busy,1,2,3,4");
}

TEST_CASE("The action stack: popping below the top disables, the lock pops, modal receivers hear of it", "[js][context]") {
    ModalCounter modal;
    RootContext root(&modal);
    ScriptContextExtension* ext = root.ext();
    ScriptEventCall call = eventCall("e", "x");
    ext->pushEvent(call, root);
    ext->pushEvent(call, root);
    CHECK(modal.begins == 2);
    CHECK(ext->actions[1].eventThread != root.ctx());
    ScriptEventAction popped = ext->popEvent(0);
    CHECK(popped.disabled);
    CHECK(ext->actionCount == 2);
    CHECK(modal.ends == 1);
    CHECK_THROWS_WITH(ext->popEvent(0), Catch::Contains("!r.disabled"));
    {
        ScriptEventLock lock(ext);
        CHECK(lock.index() == 1);
        CHECK(ext->actions[1].lockCount == 1);
        CHECK(ext->actionRecursionDepth == 1);
    }
    CHECK(ext->actionCount == 1);
    CHECK(modal.ends == 2);
    // The disabled bottom is popped without a second modal end.
    ext->popEvent(0);
    CHECK(ext->actionCount == 0);
    CHECK(modal.ends == 2);
    CHECK_THROWS_WITH(ext->popEvent(-1), Catch::Contains("index >= 0"));

    adt::StringBuffer text;
    dukSetContextFileName(root, adt::LongString("form.js"));
    ext->pushNativeTask(eventCall("native task", ""), root);
    ext->appendDescription(text);
    CHECK(std::string(text.c_str()) == "file:form.js instance:" + std::to_string(ext->instance) +
                                           " actions:1\n0 => native native task: ");
    ext->popEvent(0);
}

TEST_CASE("A child context has its own globals and eval", "[js][context]") {
    RootContext root;
    duk_context* child = dukCreateChildContext(root, nullptr);
    REQUIRE(child);
    CHECK(getRootExt(child) == root.ext());
    root.load("var where = 'root'; function whereAmI() { return where; }");
    dukLoadScript(child, "child.js", adt::LongString("var where = 'child'; var onlyChild = 1;"));
    CHECK(eventText(child, "(typeof whereAmI) + ' ' + where") == "undefined child");
    CHECK(eventText(root, "(typeof onlyChild)") == "undefined");
    CHECK(eventText(child, "eval('where')") == "child");
    CHECK(eventText(root, "eval('where')") == "root");
    CHECK(eventText(child, "eval('var made = 5'); made") == "5");
    CHECK(eventText(root, "(typeof made)") == "undefined");
    // Non-strings come back unchanged; errors carry the expression.
    CHECK(eventText(child, "eval(7) + 1") == "8");
    LogCapture log;
    CHECK(eventText(child, "try { eval('1 +'); } catch (e) { e.name + ' ' + e.expression }") == "SyntaxError 1 +");
    CHECK(log.count("error in eval\n1 +") == 1);
    CHECK(dukEvalTextDepth() == 0);
    dukDestroyContext(child);
}

TEST_CASE("Destroying a child context disables its actions and drops its queue", "[js][context]") {
    Pauser pauser;
    RootContext root;
    dukAttachGlobalNativeObject(root, &pauser);
    root.load("var log = []; function onRootWait() { pause(1); log.push('root resumed'); }");
    ModalCounter modal;
    Pauser childPauser;
    duk_context* child = dukCreateChildContext(root, &modal);
    dukAttachGlobalNativeObject(child, &childPauser);
    // The child writes into the root's log.
    dukRunProtected(child, [&](duk_context* c) {
        duk_push_global_object(root);
        duk_get_prop_string(root, -1, "log");
        duk_xmove_top(c, root, 1);
        duk_put_global_string(c, "log");
        duk_pop(root);
    });
    dukLoadScript(child, "child.js", adt::LongString("function onChild(n) { log.push('child ' + n); pause(1); log.push('child resumed'); }"));
    ScriptEventCall rootWait = eventCall("onRootWait", "onRootWait");
    REQUIRE(dukInvokeEvent(root, rootWait) == 1);
    ScriptVar one(1);
    ScriptEventCall childEvent = eventCall("onChild", "onChild");
    childEvent.args = &one;
    childEvent.argCount = 1;
    REQUIRE(dukInvokeEvent(child, childEvent) == 1);
    CHECK(modal.begins == 2);  // the module's action and the event's
    dukQueueEvent(child, childEvent);
    dukQueueEvent(root, eventCall("onQueued", "log.push('root queued')"));
    CHECK(root.ext()->pendingEvents.size() == 2);
    CHECK(Fiber::liveCount() == 2);

    dukDestroyContext(child);
    CHECK(root.ext()->actions[1].disabled);
    CHECK(root.ext()->pendingEvents.size() == 1);
    CHECK(Fiber::liveCount() == 1);
    runPasses([&] { return root.ext()->actionCount == 0 && root.ext()->pendingEvents.empty(); });
    CHECK(eventText(root, "log.join()") == "child 1,root resumed,root queued");
}

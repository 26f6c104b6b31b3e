#include <catch2/catch.hpp>

#include <memory>

#include "js/duktape/duk_args.h"
#include "js/duktape/duk_push.h"
#include "js_test_natives.h"
#include "js_test_util.h"
#include "log_capture.h"

TEST_CASE("A native object pushed twice is one script object", "[js][objects]") {
    ScriptHeap heap;
    Probe probe;
    dukPushNativeObject(heap, &probe);
    dukPushNativeObject(heap, &probe);
    CHECK(duk_strict_equals(heap, -1, -2));
    CHECK(probe.objectInits == 1);
    CHECK(dukGetScriptType(heap, -1) == ScriptTypeNativeObject);
    CHECK(dukArgToNativeObject(heap, -1) == &probe);
    CHECK((duk_get_native_flags(heap, -1) & (ScriptableObject::kFlagBinding | ScriptableObject::kFlagInstance)) ==
          (ScriptableObject::kFlagBinding | ScriptableObject::kFlagInstance));
    duk_pop_2(heap);
}

TEST_CASE("A counterpart waits for mark-and-sweep, then a push makes a new one", "[js][objects]") {
    ScriptHeap heap;
    Probe probe;
    dukPushNativeObject(heap, &probe);
    duk_pop(heap);
    // Its reference count is zero now; only mark-and-sweep may take it.
    CHECK(probe.finalized == 0);
    CHECK(probe.scriptObject() != nullptr);
    heap.collect();
    CHECK(probe.finalized == 1);
    CHECK(probe.scriptObject() == nullptr);

    dukPushNativeObject(heap, &probe);
    CHECK(probe.objectInits == 2);
    duk_put_global_string(heap, "p");
    CHECK(evalText(heap, "p.add(2)") == "2");
}

TEST_CASE("An ordinary object with a finalizer goes at once", "[js][objects]") {
    // The contrast to the previous case: reference counting frees it.
    ScriptHeap heap;
    static int finalized;
    finalized = 0;
    duk_push_object(heap);
    duk_push_c_lightfunc(heap, [](duk_context*) -> duk_ret_t { ++finalized; return 0; }, 1, 1, 0);
    duk_set_finalizer(heap, -2);
    duk_pop(heap);
    CHECK(finalized == 1);
}

TEST_CASE("Calls on a zombie counterpart log and return undefined", "[js][objects]") {
    ScriptHeap heap;
    auto probe = std::make_unique<Probe>();
    dukPushNativeObject(heap, probe.get());
    duk_put_global_string(heap, "p");
    CHECK(evalText(heap, "p.add(1)") == "1");
    probe.reset();
    LogCapture log;
    CHECK(evalText(heap, "function f() { return p.add(1); }\nf()") == "undefined");
    CHECK(evalText(heap, "p.value") == "undefined");
    REQUIRE(log.count("JS zombi object\r\nstacktrace:\r\n") == 2);
    CHECK(log.count("  at f ") == 1);
}

TEST_CASE("Clearing script properties keeps identity and binding", "[js][objects]") {
    ScriptHeap heap;
    Probe probe;
    dukPushNativeObject(heap, &probe);
    duk_put_global_string(heap, "p");
    REQUIRE(evalText(heap, "var keep = p; p.a = 1; p.b = 'x'; for (var i = 0; i < 40; i++) p['k' + i] = i; "
                           "Object.keys(p).length") == "42");
    runProtected(heap, [&](duk_context* ctx) { probe.clearScriptProperties(ctx); });
    CHECK(evalText(heap, "Object.keys(p).length") == "0");
    CHECK(evalText(heap, "p === keep") == "true");
    CHECK(evalText(heap, "p.add(5)") == "5");
    // The finalizer is still there: collection unbinds.
    CHECK(evalText(heap, "p = null; keep = null; 1") == "1");
    heap.collect();
    CHECK(probe.finalized == 1);
}

TEST_CASE("An unbound object's properties are left alone", "[js][objects]") {
    ScriptHeap heap;
    Probe probe;
    probe.clearScriptProperties(heap);
    CHECK(probe.scriptObject() == nullptr);
}

TEST_CASE("A native object belongs to one heap", "[js][objects]") {
    ScriptHeap a;
    ScriptHeap b;
    Probe probe;
    dukPushNativeObject(a, &probe);
    duk_pop(a);
    std::exception_ptr error;
    runProtected(b, [&](duk_context* ctx) { dukPushNativeObject(ctx, &probe); }, &error);
    REQUIRE(error);
    try {
        std::rethrow_exception(error);
    } catch (const adt::Exception& e) {
        CHECK(std::string(e.what()).find("heap == obj->_jsheap") != std::string::npos);
    }
}

TEST_CASE("Destroying the heap finalizes every counterpart", "[js][objects]") {
    ScriptHeap heap;
    Probe held;
    Probe dropped;
    dukPushNativeObject(heap, &held);
    duk_put_global_string(heap, "held");
    dukPushNativeObject(heap, &dropped);
    duk_pop(heap);
    heap.destroy();
    CHECK(held.finalized == 1);
    CHECK(dropped.finalized == 1);
    CHECK(held.scriptObject() == nullptr);
}

TEST_CASE("An object that deletes itself on finalization is deleted once", "[js][objects]") {
    // Run under the sanitizers: a leak or a double delete would show.
    ScriptHeap heap;
    class SelfDeleting : public Probe {
    public:
        explicit SelfDeleting(int* deleted) : _deleted(deleted) {}
        ~SelfDeleting() override { ++*_deleted; }
        void onScriptFinalize() override { delete this; }

    private:
        int* _deleted;
    };
    int deleted = 0;
    dukPushNativeObject(heap, new SelfDeleting(&deleted));
    duk_pop(heap);
    heap.collect();
    CHECK(deleted == 1);
}

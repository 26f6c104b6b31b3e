#include <catch2/catch.hpp>

#include <string>
#include <vector>

#include "js/duktape/duk_push.h"
#include "js_test_natives.h"
#include "js_test_util.h"
#include "log_capture.h"

namespace {

// Native items: obj[n] reads and writes go to getItem and setItem.
class Items : public ScriptableObject {
public:
    void initScriptClass(duk_context* ctx) override {}
    int scriptFlags() override { return kFlagItems; }
    int getItem(duk_context* ctx, int index) override {
        reads.push_back(index);
        if (index < 0 || index >= 10) return 0;
        duk_push_int(ctx, values[index]);
        return 1;
    }
    int setItem(duk_context* ctx, int index) override {
        writes.push_back(index);
        if (index >= 0 && index < 10) values[index] = duk_to_int(ctx, 0);
        return 0;
    }
    int values[10] = {};
    std::vector<int> reads;
    std::vector<int> writes;
};

// Property resolution: names the counterpart lacks reach resolveProp.
class Resolver : public ScriptableObject {
public:
    void initScriptClass(duk_context* ctx) override {}
    int scriptFlags() override { return kFlagResolve; }
    bool resolveProp(duk_context* ctx, const char* name) override {
        asked.push_back(name);
        if (std::string(name) != "foo") return false;
        duk_push_string(ctx, "foo");
        duk_push_int(ctx, 42);
        duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE);
        return true;
    }
    std::vector<std::string> asked;
};

// Records the no-async count its native sees.
int countSeen = -1;
duk_ret_t seeNoAsyncCount(duk_context* ctx) {
    countSeen = static_cast<int>(duk_get_no_async_count());
    duk_push_int(ctx, 7);
    return 1;
}

}  // namespace

TEST_CASE("Numeric keys of an object with native items reach the native side", "[js][engine]") {
    ScriptHeap heap;
    Items items;
    dukPushNativeObject(heap, &items);
    duk_put_global_string(heap, "obj");

    CHECK(evalText(heap, "obj[3] = 11; obj.hasOwnProperty('3')") == "false");
    REQUIRE(items.writes == std::vector<int>{3});
    CHECK(items.values[3] == 11);
    CHECK(evalText(heap, "obj[3]") == "11");
    CHECK(items.reads == std::vector<int>{3});
    CHECK(evalText(heap, "obj.foo = 'bar'; obj.foo + Object.keys(obj).join()") == "barfoo");
    CHECK(items.writes.size() == 1);

    // No native item: the ordinary lookup (prototype included) answers.
    CHECK(evalText(heap, "Object.getPrototypeOf(obj)[12] = 'proto'; obj[12]") == "proto");

    // Keys convert to int32 the way the engine hook says.
    items.writes.clear();
    evalText(heap, "obj[1.75] = 1; obj[-1e12] = 1; obj[1e12] = 1; obj[NaN] = 1");
    CHECK(items.writes == std::vector<int>{1, INT32_MIN, INT32_MAX, 0});
    // A string key is a name, not an item.
    CHECK(evalText(heap, "obj['4'] = 5; obj.hasOwnProperty('4')") == "true");
    CHECK(items.writes.size() == 4);
}

TEST_CASE("Names an object lacks reach its resolver once per lookup", "[js][engine]") {
    ScriptHeap heap;
    Resolver resolver;
    dukPushNativeObject(heap, &resolver);
    duk_put_global_string(heap, "obj");

    CHECK(evalText(heap, "obj.foo") == "42");
    CHECK(evalText(heap, "obj.foo") == "42");
    CHECK(resolver.asked == std::vector<std::string>{"foo"});
    CHECK(evalText(heap, "String(obj.missing)") == "undefined");
    CHECK(resolver.asked.size() == 2);
    CHECK(resolver.asked.back() == "missing");
    // Writes of unknown names ask too, then write.
    CHECK(evalText(heap, "obj.other = 1; obj.other") == "1");
    CHECK(resolver.asked.back() == "other");
    // Inherited names and symbols are not asked for.
    size_t before = resolver.asked.size();
    evalText(heap, "obj.toString(); obj[Symbol.iterator]; String(obj)");
    CHECK(resolver.asked.size() == before);
}

TEST_CASE("A native exception becomes a TypeError carrying the native texts", "[js][engine]") {
    ScriptHeap heap;
    Probe probe;
    dukPushNativeObject(heap, &probe);
    duk_put_global_string(heap, "p");
    LogCapture log;
    CHECK(evalText(heap, "try { p.fail(); } catch (e) { [e instanceof TypeError, e.message, e.nativeText].join('|') }") ==
          "true|c++ std::exception boom|boom");
    CHECK(log.count("duk_js_execute_bytecode std::exception boom") == 1);
    CHECK(evalText(heap, "try { p.fail(); } catch (e) { e.nativeStack.indexOf('\\tat ') >= 0 }") == "true");
    CHECK(evalText(heap, "try { p.failDetailed(); } catch (e) { [e.message, e.nativeText, e.nativeDetail].join('|') }") ==
          "c++ std::exception M\nD|M|D");
}

TEST_CASE("A native exception in a protected call becomes a TypeError too", "[js][engine]") {
    ScriptHeap heap;
    auto thrower = [](duk_context*, void*) -> duk_ret_t { throw adt::DetailedException("first", "second"); };
    REQUIRE(duk_safe_call(heap, thrower, nullptr, 0, 1) == DUK_EXEC_ERROR);
    CHECK(duk_is_error(heap, -1));
    duk_get_prop_string(heap, -1, "message");
    CHECK(std::string(duk_get_string(heap, -1)) == "c++ std::exception first\nsecond");
    duk_pop(heap);
    duk_get_prop_string(heap, -1, "nativeDetail");
    CHECK(std::string(duk_get_string(heap, -1)) == "second");
    duk_pop_2(heap);
    CHECK(duk_get_pending_native_exception(heap) == nullptr);
}

TEST_CASE("Coercions to primitive values refuse waiting while they run", "[js][engine]") {
    ScriptHeap heap;
    duk_push_c_function(heap, seeNoAsyncCount, 0);
    duk_put_global_string(heap, "see");
    countSeen = -1;
    CHECK(evalText(heap, "see()") == "7");
    CHECK(countSeen == 0);
    CHECK(evalText(heap, "({ valueOf: see }) + 1") == "8");
    CHECK(countSeen == 1);
    CHECK(evalText(heap, "String({ toString: function () { return see(); } })") == "7");
    CHECK(countSeen == 1);
    CHECK(duk_get_no_async_count() == 0);
    // Left by an exception as well.
    CHECK(evalText(heap, "try { ({ valueOf: function () { throw 1; } }) * 2 } catch (e) { 'thrown' }") == "thrown");
    CHECK(duk_get_no_async_count() == 0);
}

TEST_CASE("Thread fields of the binding layer", "[js][engine]") {
    ScriptHeap heap;
    int ext = 0;
    CHECK(duk_get_context_extension(heap) == nullptr);
    CHECK(duk_get_async_state(heap) == 0);
    duk_set_context_extension(heap, &ext);
    CHECK(duk_get_context_extension(heap) == &ext);
    CHECK_FALSE(duk_is_async_wait(heap));
    duk_set_async_state(heap, 6);
    CHECK(duk_is_async_wait(heap));
    duk_set_async_state(heap, 7);
    CHECK(duk_is_async_wait(heap));
    duk_set_async_state(heap, 0);
    CHECK_FALSE(duk_is_async_wait(nullptr));
    duk_push_thread(heap);
    duk_context* thread = duk_get_context(heap, -1);
    CHECK(duk_get_context_extension(thread) == nullptr);
    duk_pop(heap);
}

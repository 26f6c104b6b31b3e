#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "js/duktape/duk_define.h"
#include "js/duktape/duk_push.h"
#include "js_test_natives.h"
#include "js_test_util.h"

namespace {

duk_ret_t answer(duk_context* ctx) {
    duk_push_int(ctx, 42);
    return 1;
}

duk_ret_t argumentCount(duk_context* ctx) {
    duk_push_int(ctx, duk_get_top(ctx));
    return 1;
}

int lazyCalls = 0;
void makeLazyValue(duk_context* ctx) {
    ++lazyCalls;
    duk_push_object(ctx);
    duk_push_int(ctx, lazyCalls);
    duk_put_prop_string(ctx, -2, "n");
}
const LazyPropertyDescriptor lazyDescriptor{"Lazy", makeLazyValue};

// A class whose members test the definitions.
class Members : public ScriptableObject {
public:
    void initScriptClass(duk_context* ctx) override {
        duk_c_function method = dukMethodTrampoline<Members>;
        dukDefineMethodBothCases(ctx, "size", method, 0, &Members::size);
        dukDefineMethodBothCases(ctx, "Upper", method, 0, &Members::size);
        dukDefineMethodBothCases(ctx, "_x", method, 0, &Members::size);
        dukDefineMethodBothCases(ctx, "a23456789012345678901234567890123456789012345678901234567890123456789", method, 0,
                                 &Members::size);
        dukDefineConstIntPropertyBothCases(ctx, "limit", 7);
        duk_push_string(ctx, "magic");
        dukPushMethodWithMagic(ctx, dukMethodWithMagicTrampoline<Members>, 0, &Members::magic, 5);
        duk_def_prop(ctx, -3, kDukMethodFlags);
        dukDefineFunctionAccessorBothCases(ctx, "plain", answer, nullptr);
    }
    int size(duk_context* ctx) {
        duk_push_int(ctx, 3);
        return 1;
    }
    int magic(duk_context* ctx, int number) {
        duk_push_int(ctx, number);
        return 1;
    }
};

// A native global object: its members are called as plain functions.
class Global : public ScriptableObject {
public:
    void initScriptClass(duk_context* ctx) override {
        dukDefineMethod(ctx, "whoami", dukMethodTrampoline<Global>, 0, &Global::whoami);
    }
    int whoami(duk_context* ctx) {
        duk_push_string(ctx, name);
        return 1;
    }
    const char* name = "global";
};

}  // namespace

TEST_CASE("Members are defined under both cases of their names", "[js][define]") {
    ScriptHeap heap;
    Members members;
    dukPushNativeObject(heap, &members);
    duk_put_global_string(heap, "m");
    CHECK(evalText(heap, "Object.getOwnPropertyNames(Object.getPrototypeOf(m)).sort().join()") ==
          "A234567890123456789012345678901234567890123456789012345678901234,"
          "Limit,Plain,Size,Upper,_x,"
          "a23456789012345678901234567890123456789012345678901234567890123456789,limit,magic,plain,size");
    CHECK(evalText(heap, "m.size() + m.Size() + m.Upper() + m._x() + m.limit + m.Limit") == "26");
    CHECK(evalText(heap, "m.magic() + ',' + m.plain + ',' + m.Plain") == "5,42,42");
    // Methods and constants: not writable, not enumerable, not configurable.
    CHECK(evalText(heap, "var d = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(m), 'size'); "
                         "[d.writable, d.enumerable, d.configurable].join()") == "false,false,false");
    CHECK(evalText(heap, "var d = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(m), 'limit'); "
                         "[d.writable, d.enumerable, d.configurable].join()") == "false,false,false");
    CHECK(evalText(heap, "Object.keys(m).length") == "0");
}

TEST_CASE("Both-cases aliases", "[js][define]") {
    adt::String<64> alias;
    CHECK(dukCapitalisedName("size", alias));
    CHECK(std::string(alias.c_str()) == "Size");
    CHECK_FALSE(dukCapitalisedName("Size", alias));
    CHECK_FALSE(dukCapitalisedName("_x", alias));
    CHECK_FALSE(dukCapitalisedName("1a", alias));
    CHECK_FALSE(dukCapitalisedName("ёж", alias));
    CHECK_FALSE(dukCapitalisedName(nullptr, alias));
}

TEST_CASE("Accessors: undefined calls no setter", "[js][define]") {
    ScriptHeap heap;
    Probe probe;
    dukPushNativeObject(heap, &probe);
    duk_put_global_string(heap, "p");
    CHECK(evalText(heap, "p.value = 4; p.Value") == "4");
    CHECK(probe.setterCalls == 1);
    CHECK(evalText(heap, "p.value = undefined; p.value") == "4");
    CHECK(probe.setterCalls == 1);
    CHECK(evalText(heap, "p.value = null; p.value") == "0");
    CHECK(probe.setterCalls == 2);
}

TEST_CASE("Functions, lists and plain accessors", "[js][define]") {
    ScriptHeap heap;
    duk_push_global_object(heap);
    duk_idx_t global = duk_get_top_index(heap);
    dukDefineFunction(heap, global, nullptr, answer, 0);
    const duk_function_list_entry list[] = {{"count", argumentCount, -1}, {"Fixed", argumentCount, 2}};
    dukDefineFunctionList(heap, global, list, list + 2);
    duk_pop(heap);
    CHECK(evalText(heap, "this['null']()") == "42");
    CHECK(evalText(heap, "count(1, 2, 3) + ',' + Count() + ',' + count.length") == "3,0,0");
    CHECK(evalText(heap, "Fixed(1) + ',' + Fixed.length + ',' + typeof fixed") == "2,2,undefined");
    // Forced: a method replaces what was there.
    CHECK(evalText(heap, "count = 5; typeof count") == "function");
}

TEST_CASE("One class prototype per global environment", "[js][define]") {
    ScriptHeap heap;
    Probe::classInits = 0;
    Probe a;
    Probe b;
    dukPushNativeObject(heap, &a);
    duk_put_global_string(heap, "a");
    dukPushNativeObject(heap, &b);
    duk_put_global_string(heap, "b");
    CHECK(Probe::classInits == 1);
    CHECK(evalText(heap, "Object.getPrototypeOf(a) === Object.getPrototypeOf(b)") == "true");

    // A thread with globals of its own builds its own prototype.
    duk_push_thread_new_globalenv(heap);
    duk_context* other = duk_get_context(heap, -1);
    Probe c;
    dukPushNativeObject(other, &c);
    duk_put_global_string(other, "c");
    CHECK(Probe::classInits == 2);
    CHECK(evalText(other, "typeof a + ',' + c.add(2)") == "undefined,2");
    duk_pop(heap);
}

TEST_CASE("A lazy global is made on its first read only", "[js][define]") {
    ScriptHeap heap;
    lazyCalls = 0;
    dukDefineGlobalLazyProperty(heap, &lazyDescriptor);
    CHECK(lazyCalls == 0);
    CHECK(evalText(heap, "var first = Lazy; Lazy.n") == "1");
    CHECK(evalText(heap, "Lazy === first && Lazy.n === 1") == "true");
    CHECK(lazyCalls == 1);
    CHECK(evalText(heap, "var d = Object.getOwnPropertyDescriptor(this, 'Lazy'); "
                         "[typeof d.get, d.writable, d.enumerable].join()") == "undefined,false,false");

    // Each context with its own globals makes its own.
    duk_push_thread_new_globalenv(heap);
    duk_context* other = duk_get_context(heap, -1);
    dukDefineGlobalLazyProperty(other, &lazyDescriptor);
    CHECK(evalText(other, "Lazy.n") == "2");
    duk_pop(heap);
}

TEST_CASE("Define-property errors name the property", "[js][define]") {
    ScriptHeap heap;
    REQUIRE(duk_peval_string(heap, "Object.freeze({})") == 0);
    duk_push_string(heap, "x");
    duk_push_int(heap, 1);
    try {
        dukDefineProperty(heap, -3, DUK_DEFPROP_HAVE_VALUE, "x");
        FAIL("no exception");
    } catch (const adt::DetailedException& e) {
        std::string message = e.part1().c_str();
        INFO(message);
        CHECK(message.rfind("define property 'x'\n\nTypeError: ", 0) == 0);
    }
    // The stack is as it was before the key and value were pushed.
    CHECK(duk_get_top(heap) == 1);
    duk_pop(heap);

    duk_push_object(heap);
    duk_push_string(heap, "y");
    duk_push_int(heap, 2);
    dukDefineProperty(heap, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_ENUMERABLE, "y");
    CHECK(duk_get_top(heap) == 1);
    duk_put_global_string(heap, "o");
    CHECK(evalText(heap, "o.y + Object.keys(o).join()") == "2y");
}

TEST_CASE("Globals and indexed native objects", "[js][define]") {
    ScriptHeap heap;
    Probe probe;
    dukDefineNativeObject(heap, &probe, "probe");
    CHECK(evalText(heap, "probe.add(1)") == "1");
    duk_push_array(heap);
    dukPutIndexedNativeObject(heap, 1, &probe);
    dukPutIndexedNativeObject(heap, 2, nullptr);
    duk_put_global_string(heap, "list");
    CHECK(evalText(heap, "list.length + ',' + (list[1] === probe) + ',' + list[2]") == "3,true,null");

    // A global made read-only refuses the assignment by name.
    CHECK(evalText(heap, "Object.defineProperty(this, 'fixed', { value: 1 }); 1") == "1");
    duk_push_int(heap, 2);
    try {
        dukPutGlobalString(heap, "fixed");
        FAIL("no exception");
    } catch (const adt::DetailedException& e) {
        CHECK(std::string(e.part1().c_str()).rfind("define property 'fixed'\n", 0) == 0);
    }
    CHECK(duk_get_top(heap) == 0);
}

TEST_CASE("A native global object answers plain calls", "[js][define]") {
    ScriptHeap heap;
    Global global;
    runProtected(heap, [&](duk_context* ctx) { dukAttachGlobalNativeObject(ctx, &global); });
    CHECK(duk_get_native_flags(heap, 0) == 0);
    CHECK(evalText(heap, "whoami()") == "global");
    CHECK(evalText(heap, "(function () { return whoami(); })()") == "global");

    // Attached again in a thread with new globals, the bound object becomes
    // its global object.
    duk_push_thread_new_globalenv(heap);
    duk_context* other = duk_get_context(heap, -1);
    runProtected(other, [&](duk_context* ctx) { dukAttachGlobalNativeObject(ctx, &global); });
    CHECK(evalText(other, "whoami()") == "global");
    duk_pop(heap);
}

TEST_CASE("A native global object outlives its heap unbound", "[js][define]") {
    // Under the sanitizers: the destructor must not reach into the freed heap.
    auto global = std::make_unique<Global>();
    {
        ScriptHeap heap;
        runProtected(heap, [&](duk_context* ctx) { dukAttachGlobalNativeObject(ctx, global.get()); });
        CHECK(global->scriptObject() != nullptr);
    }
    CHECK(global->scriptObject() == nullptr);
    global.reset();
}

TEST_CASE("A method called on another class's object does not run", "[js][define]") {
    ScriptHeap heap;
    Probe probe;
    OtherProbe other;
    dukPushNativeObject(heap, &probe);
    duk_put_global_string(heap, "p");
    dukPushNativeObject(heap, &other);
    duk_put_global_string(heap, "o");
    CHECK(evalText(heap, "String(p.add.call(o, 5))") == "undefined");
    CHECK(probe.value == 0);
    CHECK(evalText(heap, "String(o.add.call(p, 5))") == "undefined");
    CHECK(other.calls == 0);
}

TEST_CASE("Names compared without ASCII case", "[js][define]") {
    const char* same = "same";
    struct Row {
        const char* a;
        const char* b;
        bool equal;
    } rows[] = {
        {same, same, true},
        {nullptr, nullptr, true},
        {"a", nullptr, false},
        {"Size", "sIZE", true},
        {"size", "sizes", false},
        {"abc", "abd", false},
        {"Ёж", "ёж", false},
        {"", "", true},
        {"abcdefghijklmnopqrstuvwxyzabcdef", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF", true},
        {"abcdefghijklmnopqrstuvwxyzabcdefg", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFG", false},
    };
    for (const Row& r : rows) {
        INFO((r.a ? r.a : "null") << " / " << (r.b ? r.b : "null"));
        CHECK(namesEqualIgnoreCase(r.a, r.b) == r.equal);
    }
}

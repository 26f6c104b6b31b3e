// The launch setters called from scripts: every kind of argument read into
// the setters' form (a Date as a local day number, a data model's field
// with its own type and value, a form control's parameter provider), and
// the value and visibility setters' results.
#include <catch2/catch.hpp>

#include <string>

#include "js/duktape/duk_define.h"
#include "js/duktape/duk_push.h"
#include "js/js_test_util.h"
#include "test_helpers.h"
#include "tools/script_binding_arguments.h"

namespace {

// A field of a data model's script interface.
struct FakeScriptField : ScriptableObject, tools::ScriptFieldArgument {
    void initScriptClass(duk_context*) override {}
    uint8_t argumentFieldType() override { return 13; }
    core::TypedValue argumentFieldValue() override {
        core::TypedValue value;
        value.kind = core::KindText;
        value.isNull = false;
        value.text = "поле";
        return value;
    }
};

struct FakeProvider : tools::ControlParameterProvider {
    bool isReady() override { return true; }
    void apply() override {}
};

// A form control that offers a parameter.
struct FakeParameterControl : ScriptableObject, tools::ScriptParameterSourceArgument {
    void initScriptClass(duk_context*) override {}
    adt::SharedPtr<tools::ControlParameterProvider> argumentProvider() override { return provider; }
    adt::SharedPtr<tools::ControlParameterProvider> provider{new FakeProvider};
};

tools::ScriptBindingValueArray* g_values = nullptr;
tools::ScriptVisiblityBindingArray* g_visibility = nullptr;

duk_ret_t setValueFromScript(duk_context* ctx) {
    const adt::Array<tools::ScriptArgument> arguments = tools::readScriptArguments(ctx);
    g_values->set(arguments.data(), int(arguments.count()));
    return 0;
}

duk_ret_t setVisibleFromScript(duk_context* ctx) {
    const adt::Array<tools::ScriptArgument> arguments = tools::readScriptArguments(ctx);
    g_visibility->set(arguments.data(), int(arguments.count()));
    return 0;
}

// A heap whose scripts set values and visibility through the setters, with
// a field as "field" and a control as "control".
struct SetterHeap : ScriptHeap {
    SetterHeap() {
        g_values = &values;
        g_visibility = &visibility;
        runProtected(ctx(), [&](duk_context* c) {
            duk_push_global_object(c);
            dukDefineFunction(c, duk_get_top_index(c), "setValue", setValueFromScript, -1);
            dukDefineFunction(c, duk_get_top_index(c), "setVisible", setVisibleFromScript, -1);
            duk_pop(c);
            dukPushNativeObject(c, &field);
            duk_put_global_string(c, "field");
            dukPushNativeObject(c, &control);
            duk_put_global_string(c, "control");
        });
    }
    ~SetterHeap() {
        destroy();
        g_values = nullptr;
        g_visibility = nullptr;
    }
    std::string eval(const char* code) { return evalText(ctx(), code); }

    TimeZoneGuard zone{"UTC"};
    tools::ScriptBindingValueArray values;
    tools::ScriptVisiblityBindingArray visibility;
    FakeScriptField field;
    FakeParameterControl control;
};

// An item's value as text: "null", or the field type and its values.
std::string valueText(const tools::ScriptBindingValue& item) {
    if (item.isNull) return "null " + std::to_string(item.values.count());
    std::string out = std::to_string(item.fieldType);
    for (const core::TypedValue& v : item.values) {
        out += " " + std::to_string(v.kind) + ":";
        out += v.isNull ? "null" : v.kind == core::KindText ? str(v.text) : std::to_string(v.number);
    }
    return out;
}

}  // namespace

TEST_CASE("A script's values reach the value setter with their kinds", "[tools][launch][js]") {
    struct Case {
        const char* call;
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"setValue('A')", "A", "null 0"},
        {"setValue('B', undefined)", "B", "null 0"},
        {"setValue('C', true)", "C", "7 1:1.000000"},
        {"setValue('D', 2.5)", "D", "2 3:2.500000"},
        {"setValue('E', 'текст')", "E", "3 5:текст"},
        {"setValue('F', new Date(2024, 0, 2, 12, 0))", "F", "4 4:45293.500000"},
        {"setValue('G', field)", "G", "13 5:поле"},
        {"setValue('I', {})", "I", "0 0:null"},
        {"setValue('J', null)", "J", "0 0:null"},
        {"setValue(5, 1)", "5", "2 3:1.000000"},
    };
    for (const Case& c : cases) {
        INFO(c.call);
        SetterHeap heap;
        CHECK(heap.eval(c.call) == "undefined");
        REQUIRE(heap.values.count() == 1);
        CHECK(str(heap.values[0].name) == c.name);
        CHECK(valueText(heap.values[0]) == c.value);
        CHECK_FALSE(heap.values[0].provider);
    }
}

TEST_CASE("Setting a name again, in any letter case, changes its one item", "[tools][launch][js]") {
    SetterHeap heap;
    heap.eval("setValue(); setValue('Город', 'Пермь'); setValue('ГОРОД', 7); setValue('город', control)");
    REQUIRE(heap.values.count() == 1);
    CHECK(str(heap.values[0].name) == "Город");
    // A provider replaces nothing but the provider.
    CHECK(heap.values[0].provider.get() == heap.control.provider.get());
    CHECK(valueText(heap.values[0]) == "2 3:7.000000");
    heap.eval("setValue('город')");
    CHECK_FALSE(heap.values[0].provider);
    CHECK(valueText(heap.values[0]) == "null 0");
}

TEST_CASE("The visibility setter takes the engine's truth of exactly a second argument",
          "[tools][launch][js]") {
    SetterHeap heap;
    struct Case {
        const char* call;
        bool visible;
    };
    const Case cases[] = {
        {"setVisible('x', 1)", true},   {"setVisible('x', 'да')", true}, {"setVisible('x', '0')", true},
        {"setVisible('x', '')", false}, {"setVisible('x')", false},      {"setVisible('x', 1, 1)", false},
        {"setVisible('X', {})", true},  {"setVisible('x', NaN)", false},
    };
    for (const Case& c : cases) {
        INFO(c.call);
        heap.eval(c.call);
        REQUIRE(heap.visibility.count() == 1);
        CHECK(heap.visibility[0].visible == c.visible);
    }
}

#include <catch2/catch.hpp>

#include <cmath>
#include <string>

#include "js/duktape/duk_args.h"
#include "js/duktape/duk_push.h"
#include "js/duktape/script_color.h"
#include "js/duktape/script_dates.h"
#include "js_test_natives.h"
#include "js_test_util.h"

namespace {

// Pushes the value of an expression.
void pushValue(duk_context* ctx, const char* expression) {
    REQUIRE(duk_peval_string(ctx, expression) == 0);
}

duk_ret_t lightFunction(duk_context*) {
    return 0;
}

}  // namespace

TEST_CASE("Script type codes", "[js][args]") {
    ScriptHeap heap;
    Probe probe;
    struct Row {
        const char* expression;
        int type;
    } rows[] = {
        {"undefined", 1}, {"null", 2},        {"true", 3},       {"1.5", 4},          {"'s'", 5},
        {"({})", 6},      {"[1]", 6},         {"new Date(0)", 11}, {"(function(){})", 6},
    };
    for (const Row& r : rows) {
        INFO(r.expression);
        pushValue(heap, r.expression);
        CHECK(dukGetScriptType(heap, -1) == r.type);
        duk_pop(heap);
    }
    duk_push_fixed_buffer(heap, 4);
    CHECK(dukGetScriptType(heap, -1) == ScriptTypeBuffer);
    duk_push_pointer(heap, &probe);
    CHECK(dukGetScriptType(heap, -1) == ScriptTypePointer);
    duk_push_c_lightfunc(heap, lightFunction, 0, 0, 0);
    CHECK(dukGetScriptType(heap, -1) == ScriptTypeLightFunc);
    dukPushNativeObject(heap, &probe);
    CHECK(dukGetScriptType(heap, -1) == ScriptTypeNativeObject);
    // An index past the top.
    CHECK(dukGetScriptType(heap, duk_get_top(heap)) == ScriptTypeNone);
    CHECK(dukGetScriptType(heap, 100) == ScriptTypeNone);
    // A Date carrying a native pointer is a native object first.
    pushValue(heap, "new Date(0)");
    duk_set_native_ptr(heap, -1, &probe);
    CHECK(dukGetScriptType(heap, -1) == ScriptTypeNativeObject);
    duk_set_native_ptr(heap, -1, nullptr);
    duk_set_top(heap, 0);
}

TEST_CASE("Arguments as booleans, numbers and texts", "[js][args]") {
    ScriptHeap heap;
    struct Row {
        const char* expression;
        bool flag;
        double number;  // dukArgToDoubleOr with default -1
        int integer;    // dukArgToInt (default 0)
        const char* text;
    } rows[] = {
        {"'true'", false, NAN, INT32_MIN, "true"},
        {"''", false, 0, 0, ""},
        {"'abc'", false, NAN, INT32_MIN, "abc"},
        {"' 12 '", false, 12, 12, " 12 "},
        {"NaN", true, NAN, INT32_MIN, "NaN"},
        {"0", false, 0, 0, "0"},
        {"-3.9", true, -3.9, -3, "-3.9"},
        {"1e10", true, 1e10, INT32_MIN, "10000000000"},
        {"true", true, 1, 1, "Да"},
        {"false", false, 0, 0, "Нет"},
        {"({})", true, -1, 0, "[object Object]"},
        {"[]", true, 0, 0, ""},
        {"({ valueOf: function () { return NaN; } })", true, -1, 0, "[object Object]"},
        {"({ valueOf: function () { return Infinity; } })", true, -1, 0, "[object Object]"},
        {"({ valueOf: function () { return 5; }, toString: function () { return 'five'; } })", true, 5, 5, "five"},
        {"undefined", false, -1, 0, ""},
        {"null", false, -1, 0, ""},
    };
    for (const Row& r : rows) {
        INFO(r.expression);
        pushValue(heap, r.expression);
        CHECK(dukArgToBool(heap, -1) == r.flag);
        double d = dukArgToDoubleOr(heap, -1, -1);
        if (std::isnan(r.number)) {
            CHECK(std::isnan(d));
        } else {
            CHECK(d == r.number);
        }
        CHECK(dukArgToInt(heap, -1) == r.integer);
        CHECK(dukArgToString(heap, -1) == r.text);
        duk_pop(heap);
    }
    struct IntRow {
        const char* expression;
        int value;
    } ints[] = {{"2147483647.5", 2147483647}, {"-2147483648.9", INT32_MIN}, {"-2147483649", INT32_MIN}};
    for (const IntRow& r : ints) {
        INFO(r.expression);
        pushValue(heap, r.expression);
        CHECK(dukArgToInt(heap, -1) == r.value);
        duk_pop(heap);
    }
}

TEST_CASE("Arguments as ScriptVars", "[js][args]") {
    ScriptHeap heap;
    Probe probe;
    ScriptVar v;
    pushValue(heap, "'текст'");
    dukArgToScriptVar(heap, -1, v);
    CHECK(v.type == ScriptTypeString);
    CHECK(v.text == "текст");
    pushValue(heap, "true");
    dukArgToScriptVar(heap, -1, v);
    CHECK((v.type == ScriptTypeBoolean && v.number == 1));
    auto* bytes = static_cast<uint8_t*>(duk_push_fixed_buffer(heap, 3));
    bytes[0] = 1;
    bytes[2] = 3;
    dukArgToScriptVar(heap, -1, v);
    REQUIRE(v.type == ScriptTypeBuffer);
    CHECK(v.buffer.Size() == 3);
    CHECK(v.buffer.Data() != bytes);
    CHECK(v.buffer.Data()[2] == 3);
    dukPushNativeObject(heap, &probe);
    dukArgToScriptVar(heap, -1, v);
    CHECK((v.type == ScriptTypeNativeObject && v.object == &probe));
    pushValue(heap, "({a: 1})");
    dukArgToScriptVar(heap, -1, v);
    CHECK((v.type == ScriptTypeObject && v.object == nullptr && v.buffer.Size() == 0));
    dukArgToScriptVar(heap, 99, v);
    CHECK(v.type == ScriptTypeNone);
    duk_set_top(heap, 0);

    // And back.
    ScriptVar text(adt::LongString("x"));
    dukPushScriptVar(heap, text);
    CHECK(std::string(duk_get_string(heap, -1)) == "x");
    ScriptVar buffer;
    buffer.type = ScriptTypeBuffer;
    dukPushScriptVar(heap, buffer);
    CHECK(duk_is_dynamic_buffer(heap, -1));
    CHECK(duk_get_length(heap, -1) == 0);
    ScriptVar object;
    object.type = ScriptTypeObject;
    dukPushScriptVar(heap, object);
    CHECK(duk_is_undefined(heap, -1));
    dukPushScriptVar(heap, ScriptVar(&probe));
    CHECK(dukArgToNativeObject(heap, -1) == &probe);
    dukPushScriptVar(heap, ScriptVar(static_cast<ScriptableObject*>(nullptr)));
    CHECK(duk_is_null(heap, -1));
    duk_set_top(heap, 0);
}

TEST_CASE("A native object argument must be bound to that very object", "[js][args]") {
    ScriptHeap heap;
    Probe probe;
    pushValue(heap, "({})");
    // A pointer set by other means than binding is no native object.
    duk_set_native_ptr(heap, -1, &probe);
    CHECK(dukArgToNativeObject(heap, -1) == nullptr);
    duk_set_native_ptr(heap, -1, nullptr);
    duk_pop(heap);
}

TEST_CASE("Dates use the offset at 1970 without daylight saving", "[js][args][dates]") {
    // 2023-07-01 12:00 local is day 45108.5.
    const double july = 45108.5;
    struct Row {
        const char* zone;
        double offsetHours;
    } rows[] = {{"Europe/Moscow", 3}, {"America/New_York", -5}, {"UTC", 0}};
    for (const Row& r : rows) {
        INFO(r.zone);
        TimeZoneGuard zone(r.zone);
        ScriptHeap heap;
        CHECK(scriptLocalOffsetMs() == r.offsetHours * 3600000);
        dukPushDate(heap, july);
        duk_get_prop_string(heap, -1, "getTime");
        duk_dup(heap, -2);
        duk_call_method(heap, 0);
        double expected = july * kScriptMsPerDay - kScriptMsTo1970 - r.offsetHours * 3600000;
        CHECK(duk_get_number(heap, -1) == expected);
        duk_pop(heap);
        CHECK(dukArgToDate(heap, -1) == july);
        duk_pop(heap);
    }
}

TEST_CASE("Day numbers cross to Dates and back to the millisecond", "[js][args][dates]") {
    TimeZoneGuard zone("Europe/Moscow");
    ScriptHeap heap;
    for (double days : {45000.0, 45000.123456789, 1.0 / 86400000 * 0.5, -700.75, 2958465.99999}) {
        INFO(days);
        dukPushDate(heap, days);
        double back = dukArgToDate(heap, -1);
        CHECK(std::fabs(back - days) * kScriptMsPerDay <= 0.5);
        double timeValue = duk_get_date_time_value(heap, -1);
        CHECK(timeValue == std::round(timeValue));
        duk_pop(heap);
    }
    pushValue(heap, "45000");
    CHECK(dukArgToDate(heap, -1) == 45000);
    duk_pop(heap);
    dukPushDate(heap, NAN);
    CHECK(std::isnan(duk_get_date_time_value(heap, -1)));
    duk_pop(heap);
    // Other objects count as time value 0; other types as 0.
    pushValue(heap, "({})");
    CHECK(dukArgToDate(heap, -1) == (3 * 3600000 + kScriptMsTo1970) / kScriptMsPerDay);
    duk_pop(heap);
    pushValue(heap, "'45000'");
    CHECK(dukArgToDate(heap, -1) == 0);
    duk_pop(heap);
}

TEST_CASE("Colour arguments", "[js][args]") {
    ScriptHeap heap;
    struct Row {
        const char* expression;
        uint32_t color;
    } rows[] = {
        {"undefined", 0xFFFFFF1F}, {"'0x0000FF'", 0xFFFFFF1F}, {"0x0000FF", 0xFF000000},
        {"0x123456", 0x56341200},  {"0x1FFFFFFF", 0xFFFFFF1F}, {"-1", 0},
        {"0x7F000000", 0},         {"NaN", 0xFFFFFF1F},
    };
    for (const Row& r : rows) {
        INFO(r.expression);
        pushValue(heap, r.expression);
        CHECK(dukArgToColor(heap, -1) == r.color);
        duk_pop(heap);
    }
    // The painting layer's conversion takes over when installed.
    setScriptColorConverter([](uint32_t code, bool* bad) -> uint32_t {
        *bad = false;
        return code + 1;
    });
    pushValue(heap, "0x7F000000");
    CHECK(dukArgToColor(heap, -1) == 0x7F000001);
    duk_pop(heap);
    setScriptColorConverter(nullptr);
}

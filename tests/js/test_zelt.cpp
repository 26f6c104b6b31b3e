#include <catch2/catch.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "adt/adt_tagged.h"
#include "js/duktape/duk_push.h"
#include "js/duktape/zelt.h"
#include "js_test_util.h"

namespace {

std::string hex(const adt::MemoryBuffer& b) {
    std::string out;
    char part[4];
    for (uint32_t i = 0; i < b.Size(); ++i) {
        std::snprintf(part, sizeof part, i ? " %02X" : "%02X", b.Data()[i]);
        out += part;
    }
    return out;
}

adt::MemoryBuffer bytes(std::initializer_list<int> values) {
    adt::MemoryBuffer b;
    for (int v : values) {
        auto c = static_cast<uint8_t>(v);
        b.Append(&c, 1);
    }
    return b;
}

// The Zelt bytes of an expression's value.
adt::MemoryBuffer serialize(duk_context* ctx, const char* expression) {
    REQUIRE(duk_peval_string(ctx, expression) == 0);
    adt::MemoryBuffer out;
    {
        adt::TaggedBufferWriter w(out);
        zeltWrite(ctx, -1, w);
    }
    duk_pop(ctx);
    return out;
}

// Reads bytes into the global "r"; "" or the error text.
std::string deserialize(duk_context* ctx, const adt::MemoryBuffer& b) {
    duk_idx_t top = duk_get_top(ctx);
    std::string error;
    try {
        bool done = zeltRead(ctx, b);
        REQUIRE(done);
        REQUIRE(duk_get_top(ctx) == top + 1);
        duk_put_global_string(ctx, "r");
    } catch (const adt::Exception& e) {
        error = e.what();
        duk_set_top(ctx, top);
    }
    return error;
}

std::string roundTrip(duk_context* ctx, const char* expression, const char* check) {
    std::string error = deserialize(ctx, serialize(ctx, expression));
    if (!error.empty()) return "error: " + error;
    return evalText(ctx, check);
}

}  // namespace

TEST_CASE("Zelt bytes of values", "[js][zelt]") {
    ScriptHeap heap;
    struct Row {
        const char* expression;
        const char* bytes;
    } rows[] = {
        {"1.5", "06 01 01 0C 08 00 00 00 00 00 00 F8 3F"},
        {"[1, 'a']", "06 01 01 0F 01 02 0C 08 00 00 00 00 00 00 F0 3F 0B 01 61 10 00"},
        {"null", "06 01 01 09 00"},
        {"undefined", "06 01 01 0A 00"},
        {"true", "06 01 01 0D 01 01"},
        {"''", "06 01 01 0B 00"},
        {"'Да'", "06 01 01 0B 02 C4 E0"},
        {"'日'", "06 01 01 0B 05 07 0B E6 97 A5"},
        {"(function () {})", "06 01 01"},
        {"({ f: function () {}, '': 1, a: null })", "06 01 01 0F 01 01 09 00 11 01 61 10 00"},
        {"[1, function () {}, 2]",
         "06 01 01 0F 01 02 0C 08 00 00 00 00 00 00 F0 3F 07 00 0C 08 00 00 00 00 00 00 00 40 10 00"},
        {"[true, , false]", "06 01 01 0F 01 02 0D 01 01 0D 01 00 10 00"},
        {"({ 'ключ': 1 })", "06 01 01 0F 01 01 0C 08 00 00 00 00 00 00 F0 3F 11 04 EA EB FE F7 10 00"},
        {"Uint8Array.allocPlain(2)", "06 01 01"},
        {"'\\x07\\x0b'", "06 01 01 0B 04 07 0B 07 0B"},
        {"'a\\u0000ж'", "06 01 01 0B 03 61 00 E6"},
    };
    for (const Row& r : rows) {
        INFO(r.expression);
        CHECK(hex(serialize(heap, r.expression)) == r.bytes);
    }
    CHECK(duk_get_top(heap) == 0);
}

TEST_CASE("Zelt keeps shared and cyclic references", "[js][zelt]") {
    ScriptHeap heap;
    CHECK(hex(serialize(heap, "var arr = []; ({ a: arr, b: arr })")) ==
          "06 01 01 0F 01 01 0F 01 02 10 00 11 01 61 08 01 01 11 01 62 10 00");
    CHECK(roundTrip(heap, "var arr = [1]; ({ a: arr, b: [arr] })", "r.a === r.b[0] && r.a[0] === 1") == "true");
    CHECK(roundTrip(heap, "var o = { n: 1 }; o.self = o; o", "r.self === r && r.n === 1") == "true");
    CHECK(roundTrip(heap, "var a = []; a.push(a, 'x'); a", "r[0] === r && r[1]") == "x");
    // 300 containers: references need two bytes.
    CHECK(roundTrip(heap, "var l = []; for (var i = 0; i < 300; i++) l.push({ i: i }); l.push(l[299]); l",
                    "r[300] === r[299] && r[299].i") == "299");
}

TEST_CASE("Zelt round trips of values", "[js][zelt]") {
    TimeZoneGuard zone("Europe/Moscow");
    ScriptHeap heap;
    struct Row {
        const char* expression;
        const char* check;
        const char* result;
    } rows[] = {
        {"'Привет, 日本'", "r", "Привет, 日本"},
        {"({ 'ключ 日': 'знач' })", "r['ключ 日']", "знач"},
        {"[1, , 3]", "r.length + ':' + r.join()", "2:1,3"},
        {"[1, function () {}, 2]", "r.length + ':' + (r[1] === undefined) + ':' + r[2]", "3:true:2"},
        {"new Date(2023, 6, 1, 12, 30, 15, 250)", "r.getFullYear() + '-' + r.getMonth() + ' ' + r.getHours() + ':' + "
                                                  "r.getMinutes() + ':' + r.getSeconds() + '.' + r.getMilliseconds()",
         "2023-6 12:30:15.250"},
        {"({ a: { b: { c: [null, true, -0.5] } } })", "JSON.stringify(r)", "{\"a\":{\"b\":{\"c\":[null,true,-0.5]}}}"},
        {"undefined", "typeof r", "undefined"},
        {"''", "typeof r + r.length", "string0"},
        {"'\\u0000a\\u0000日'", "r === '\\u0000a\\u0000日'", "true"},
        {"'\\u0000ж'", "r === '\\u0000ж'", "true"},
        {"'\\x07\\x0bhi'", "r === '\\x07\\x0bhi'", "true"},
        {"({ '\\u0000k': 1 })", "r['\\u0000k']", "1"},
    };
    for (const Row& row : rows) {
        INFO(row.expression);
        CHECK(roundTrip(heap, row.expression, row.check) == row.result);
    }
}

TEST_CASE("Zelt reads the sizes the writer does not use", "[js][zelt]") {
    ScriptHeap heap;
    struct Row {
        adt::MemoryBuffer input;
        const char* value;
    } rows[] = {
        {bytes({6, 1, 1, 12, 1, 0xFF}), "-1"},
        {bytes({6, 1, 1, 12, 2, 0x00, 0x80}), "-32768"},
        {bytes({6, 1, 1, 12, 4, 0xFF, 0xFF, 0xFF, 0xFF}), "-1"},
        {bytes({6, 1, 0, 13, 1, 1}), "true"},
        {bytes({6, 2, 1, 0, 9, 0}), "null"},
        {bytes({6, 1, 1, 15, 2, 2, 0, 16, 0}), ""},
        {bytes({6, 1, 1, 15, 4, 1, 0, 0, 0, 16, 0}), "[object Object]"},
        {bytes({6, 1, 1, 15, 1, 2, 8, 1, 5, 16, 0}), ""},
        {bytes({6, 1, 1}), "undefined"},
        {bytes({6, 1, 1, 0, 0, 9, 0}), "undefined"},
    };
    for (Row& r : rows) {
        INFO(hex(r.input));
        REQUIRE(deserialize(heap, r.input) == "");
        CHECK(evalText(heap, "String(r)") == r.value);
    }
    // A reference past the registry reads as undefined.
    REQUIRE(deserialize(heap, bytes({6, 1, 1, 15, 1, 2, 8, 1, 7, 16, 0})) == "");
    CHECK(evalText(heap, "r.length + ':' + r[0]") == "1:undefined");
}

TEST_CASE("Zelt refuses what it cannot read", "[js][zelt]") {
    ScriptHeap heap;
    struct Row {
        adt::MemoryBuffer input;
        const char* error;
    } rows[] = {
        {bytes({6, 1, 1, 12, 3, 1, 2, 3}), "Unsupported NUMBER size: 3"},
        {bytes({6, 1, 2}), "Unsupported ZELT version: 2"},
        {bytes({6, 3, 1, 0, 0}), "Unsupported UINT tag size: 3"},
        {bytes({4, 0}), "Invalid tag: 4"},
        {bytes({}), "Unsupported tag: 0"},
        {bytes({6, 1, 1, 17, 0}), "Unsupported ZELT value type: 17"},
        {bytes({6, 1, 1, 15, 1, 3, 16, 0}), "Unexpected EOS with value: 3"},
        {bytes({6, 1, 1, 15, 1, 2, 9, 0}), "Unexpected EOS"},
        {bytes({6, 1, 1, 15, 1, 1, 9, 0, 0, 0}), "Unexpected EOS"},
        {bytes({6, 1, 1, 15, 1, 2, 17, 0, 16, 0}), "Unsupported ZELT value type: 17"},
        {bytes({6, 1, 1, 13, 2, 1, 1}), "Invalid tag size(13) [need:1, but:2]"},
        {bytes({6, 1, 1, 11, 9, 1}), "Tag stream unexpected eof"},
    };
    for (Row& r : rows) {
        INFO(hex(r.input));
        CHECK(deserialize(heap, r.input) == r.error);
    }
}

TEST_CASE("Zelt nesting is bounded on both sides", "[js][zelt]") {
    ScriptHeap heap;
    REQUIRE(duk_peval_string(heap, "var a = []; for (var i = 0; i < 100000; i++) a = [a]; a") == 0);
    adt::MemoryBuffer out;
    adt::TaggedBufferWriter w(out);
    duk_idx_t top = duk_get_top(heap);
    CHECK_THROWS_WITH(zeltWrite(heap, -1, w), "ZELT nesting deeper than 1000");
    duk_set_top(heap, top - 1);

    adt::MemoryBuffer deep = bytes({6, 1, 1});
    for (int i = 0; i < 100000; ++i) deep.Append("\x0F\x01\x02", 3);
    CHECK(deserialize(heap, deep) == "ZELT nesting deeper than 1000");

    // The limit itself is fine.
    CHECK(roundTrip(heap, "var b = 0; for (var i = 0; i < 1000; i++) b = [b]; b",
                    "var n = 0; var x = r; while (typeof x === 'object') { x = x[0]; n++; } n") == "1000");
}

TEST_CASE("Zelt reads the older form", "[js][zelt]") {
    ScriptHeap heap;
    auto scalar = [](adt::TaggedWriter& w, const char* name, auto put) {
        w.PutAnsiString(5, name);
        put(w);
        w.PutTag(0x7F);  // the record's end, skipped
    };
    adt::MemoryBuffer b;
    {
        adt::TaggedBufferWriter w(b);
        w.PutAnsiString(1, "root");
        w.PutInt32(7, 1);
        scalar(w, "x", [](adt::TaggedWriter& t) { t.PutDouble(10, 2.5); });
        scalar(w, "s", [](adt::TaggedWriter& t) { t.PutString(9, adt::LongString("текст")); });
        scalar(w, "t", [](adt::TaggedWriter& t) { t.PutBool(11, true); });
        scalar(w, "n", [](adt::TaggedWriter& t) { t.PutTag(15); });
        scalar(w, "u", [](adt::TaggedWriter& t) { t.PutTag(14); });
        w.PutAnsiString(3, "list");
        scalar(w, "ignored", [](adt::TaggedWriter& t) { t.PutDouble(10, 7); });
        w.PutTag(99);  // skipped
        w.PutAnsiString(1, "");
        w.PutInt32(7, 1);  // the root again: a cycle
        w.PutTag(2);
        w.PutTag(4);
        w.PutTag(98);  // skipped
        w.PutTag(2);
    }
    REQUIRE(deserialize(heap, b) == "");
    CHECK(evalText(heap, "[r.x, r.s, r.t, r.n, r.u, r.list.length, r.list[0], r.list[1] === r].join()") ==
          "2.5,текст,true,,,2,7,true");

    adt::MemoryBuffer scalarOnly;
    {
        adt::TaggedBufferWriter w(scalarOnly);
        scalar(w, "", [](adt::TaggedWriter& t) { t.PutDouble(10, -4); });
    }
    REQUIRE(deserialize(heap, scalarOnly) == "");
    CHECK(evalText(heap, "r") == "-4");
    CHECK(deserialize(heap, bytes({1, 0, 7, 4, 1, 0, 0, 0})) == "Unexpected EOS");
}

TEST_CASE("A Zelt ScriptVar pushes its value", "[js][zelt]") {
    ScriptHeap heap;
    ScriptVar v;
    v.type = ScriptTypeZelt;
    v.buffer = serialize(heap, "({ k: [1, 2] })");
    dukPushScriptVar(heap, v);
    duk_put_global_string(heap, "r");
    CHECK(evalText(heap, "r.k.join()") == "1,2");
    v.buffer = bytes({6, 1, 1, 15, 1, 2});
    CHECK_THROWS_WITH(dukPushScriptVar(heap, v), "Unexpected EOS");
    CHECK(duk_get_top(heap) == 0);
}

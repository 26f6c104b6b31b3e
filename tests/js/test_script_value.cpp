#include <catch2/catch.hpp>

#include <cmath>
#include <limits>

#include "js/duktape/script_value.h"

namespace {

ScriptVar boolean(double number) {
    ScriptVar v;
    v.type = ScriptTypeBoolean;
    v.number = number;
    return v;
}

}  // namespace

TEST_CASE("ScriptVar conversions by type", "[js][value]") {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* what;
        ScriptVar value;
        const char* text;
        bool flag;
        int integer;
    } rows[] = {
        {"boolean NaN", boolean(nan), "Да", true, INT32_MIN},
        {"boolean true", boolean(1), "Да", true, 1},
        {"boolean false", boolean(0), "Нет", false, 0},
        {"number", ScriptVar(-2.75), "-2.75", true, -2},
        {"integral number", ScriptVar(42), "42", true, 42},
        {"NaN", ScriptVar(nan), "NaN", true, INT32_MIN},
        {"beyond int32", ScriptVar(3e9), "3000000000", true, INT32_MIN},
        {"string", ScriptVar(adt::LongString("12")), "12", false, 0},
        {"undefined", ScriptVar(), "", false, 0},
        {"date", ScriptVar(ScriptDate{45000.5}), "", false, 0},
    };
    for (const Row& r : rows) {
        INFO(r.what);
        CHECK(std::string(r.value.toString().c_str()) == r.text);
        CHECK(r.value.toBool() == r.flag);
        CHECK(r.value.toInt() == r.integer);
    }
}

TEST_CASE("ScriptVar construction", "[js][value]") {
    CHECK(ScriptVar().type == ScriptTypeUndefined);
    CHECK(ScriptVar(static_cast<ScriptableObject*>(nullptr)).type == ScriptTypeNull);
    CHECK(ScriptVar(ScriptDate{2.5}).type == ScriptTypeDate);
    CHECK(ScriptVar(ScriptDate{2.5}).number == 2.5);
}

TEST_CASE("ScriptVar copies own their buffer and share their text", "[js][value]") {
    ScriptVar a(adt::LongString("shared text"));
    a.type = ScriptTypeBuffer;
    const char bytes[] = "\x01\x02\x03";
    a.buffer.Assign(bytes, 3);
    ScriptVar b(a);
    CHECK(b.text.c_str() == a.text.c_str());
    REQUIRE(b.buffer.Size() == 3);
    CHECK(b.buffer.Data() != a.buffer.Data());
    CHECK(b.buffer.IsOwned());
    b.buffer.Data()[0] = 9;
    CHECK(a.buffer.Data()[0] == 1);

    ScriptVar c;
    c = a;
    CHECK(c.buffer == a.buffer);
    CHECK(c.buffer.Data() != a.buffer.Data());
}

TEST_CASE("ScriptVar setNull and setString", "[js][value]") {
    ScriptVar v(3.5);
    v.buffer.Assign("ab", 2);
    v.setString(adt::LongString("x"));
    CHECK(v.type == ScriptTypeString);
    CHECK(v.number == 3.5);
    CHECK(v.buffer.Size() == 2);
    v.setNull();
    CHECK(v.type == ScriptTypeNull);
    CHECK(v.number == 0);
    CHECK(v.text.IsEmpty());
    CHECK(v.buffer.Size() == 0);
}

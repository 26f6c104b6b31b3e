// Typed values: the whole conversion table, the accessors, equality; and the
// font record with its indexed form.
#include <catch2/catch.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "adt/adt_conv.h"
#include "adt/adt_tagged.h"
#include "core/typed_value.h"
#include "test_helpers.h"

using core::TypedValue;

namespace {

TypedValue number(int kind, double n) {
    TypedValue v;
    v.kind = kind;
    v.isNull = false;
    v.number = n;
    return v;
}

TypedValue typedText(const char* t) {
    TypedValue v;
    v.setText(t);
    return v;
}

TypedValue binary(const std::string& b) {
    TypedValue v;
    v.kind = core::KindBinary;
    v.isNull = false;
    v.bytes.Assign(b.data(), static_cast<uint32_t>(b.size()));
    return v;
}

// Expected outcome of one conversion: null, a number, or a text.
struct Outcome {
    enum { Null, Number, Text, Bytes } what;
    double n = 0;
    const char* t = "";
};
Outcome null() {
    return {Outcome::Null};
}
Outcome num(double n) {
    return {Outcome::Number, n};
}
Outcome txt(const char* t) {
    return {Outcome::Text, 0, t};
}
Outcome bin(const char* t) {
    return {Outcome::Bytes, 0, t};
}

void checkOutcome(const TypedValue& v, int kind, const Outcome& o) {
    CHECK(v.kind == kind);
    switch (o.what) {
        case Outcome::Null:
            CHECK(v.isNull);
            CHECK(v.number == 0);
            CHECK(v.text.IsEmpty());
            CHECK(v.bytes.Size() == 0);
            break;
        case Outcome::Number:
            CHECK_FALSE(v.isNull);
            CHECK(v.number == o.n);
            break;
        case Outcome::Text:
            CHECK_FALSE(v.isNull);
            CHECK(str(v.text) == o.t);
            break;
        case Outcome::Bytes:
            CHECK_FALSE(v.isNull);
            CHECK(std::string(v.bytes.Chars(), v.bytes.Size()) == o.t);
            CHECK(v.text.IsEmpty());
            break;
    }
}

}  // namespace

TEST_CASE("the conversion table between the seven kinds", "[core][typed]") {
    struct Case {
        const char* name;
        TypedValue from;
        int to;
        Outcome expected;
    };
    TypedValue none;
    none.isNull = false;  // kind 0 is never a value
    const std::string cp1251Ya("\xDF", 1);
    const Case cases[] = {
        {"none->bool", none, 1, null()},
        {"none->text", none, 5, null()},
        {"none->binary", none, 6, null()},
        {"bool->int", number(1, 5), 2, num(1)},
        {"bool->real (0)", number(1, 0), 3, num(0)},
        {"bool NaN->int", number(1, std::nan("")), 2, num(1)},
        {"bool->date", number(1, 1), 4, null()},
        {"bool->text yes", number(1, 1), 5, txt("Да")},
        {"bool->text no", number(1, 0), 5, txt("Нет")},
        {"bool->binary", number(1, 1), 6, null()},
        {"int->bool", number(2, 7), 1, num(7)},
        {"int->real", number(2, 7), 3, num(7)},
        {"int->date", number(2, 7), 4, num(7)},
        {"int->text", number(2, -2.75), 5, txt("-2")},
        {"int->text big", number(2, 1e12), 5, txt("2147483647")},
        {"int->binary", number(2, 7), 6, null()},
        {"real->bool", number(3, 0.5), 1, num(0.5)},
        {"real->int keeps fraction", number(3, 2.75), 2, num(2.75)},
        {"real->date", number(3, 2.75), 4, num(2.75)},
        {"real->text", number(3, 2.75), 5, txt("2.75")},
        {"real->text zero", number(3, 0), 5, txt("0")},
        {"real->text inf", number(3, INFINITY), 5, txt("Inf")},
        {"real->binary", number(3, 1), 6, null()},
        {"date->bool", number(4, 45000.5), 1, num(0)},
        {"date->int", number(4, -1.25), 2, num(-1)},
        {"date->real", number(4, 45000.5), 3, num(45000.5)},
        {"date->text", number(4, 45000.5), 5, txt("15.03.2023 12:00:00")},
        {"date->binary", number(4, 1), 6, null()},
        {"text->bool TRUE", typedText("TRUE"), 1, num(1)},
        {"text->bool нет", typedText("нет"), 1, num(0)},
        {"text->bool Yes", typedText("Yes"), 1, null()},
        {"text->bool 'true '", typedText("true "), 1, null()},
        {"text->int 12ab", typedText("12ab"), 2, num(12)},
        {"text->int letters", typedText("ab"), 2, num(0)},
        {"text->int huge", typedText("99999999999"), 2, num(99999999999.0)},
        {"text->real", typedText(" -1.5e1x"), 3, num(-15)},
        {"text->real letters", typedText("x"), 3, num(0)},
        {"text->date", typedText("01.01.1900 12:00"), 4, num(2.5)},
        {"text->date bad", typedText("31.02.2020"), 4, null()},
        {"text->binary", typedText("Я"), 6, bin(cp1251Ya.c_str())},
        {"text->binary empty", typedText(""), 6, bin("")},
        {"text->binary substitute", typedText("€✓"), 6, bin("\x88?")},
        {"binary->bool", binary("1"), 1, null()},
        {"binary->int", binary("1"), 2, null()},
        {"binary->real", binary("1"), 3, null()},
        {"binary->date", binary("1"), 4, null()},
        {"binary->text", binary(cp1251Ya + "z"), 5, txt("Яz")},
    };
    for (const Case& c : cases) {
        INFO(c.name);
        TypedValue v(c.from);
        v.convert(c.to);
        checkOutcome(v, c.to, c.expected);
    }
}

TEST_CASE("conversions keep stores as the rules say", "[core][typed]") {
    TypedValue t = typedText("TRUE");
    t.convert(core::KindBoolean);
    CHECK(str(t.text) == "TRUE");

    TypedValue b = binary("ab");
    b.convert(core::KindText);
    CHECK(str(b.text) == "ab");
    CHECK(b.bytes.Size() == 2);

    TypedValue n = typedText("12ab");
    n.convert(core::KindInteger);
    CHECK(n.text.IsEmpty());

    // Same kind or kind 0: nothing changes.
    TypedValue r = number(3, 1.5);
    r.convert(core::KindReal);
    r.convert(core::KindNone);
    CHECK(r.kind == core::KindReal);
    CHECK(r.number == 1.5);

    // A null value only takes the kind.
    TypedValue nul;
    nul.kind = core::KindText;
    nul.text = "kept";
    nul.convert(core::KindInteger);
    CHECK(nul.kind == core::KindInteger);
    CHECK(nul.isNull);
    CHECK(str(nul.text) == "kept");

    // convert 0 -> 5 gives a null text value.
    TypedValue zero;
    zero.convert(core::KindText);
    CHECK(zero.kind == core::KindText);
    CHECK(zero.isNull);
}

TEST_CASE("accessors work on a copy", "[core][typed]") {
    TypedValue r = number(3, 2.75);
    TypedValue asInt(r);
    asInt.convert(core::KindInteger);
    CHECK(str(asInt.toText()) == "2");
    CHECK(r.asInteger() == 2.75);
    CHECK(r.kind == core::KindReal);

    CHECK_FALSE(number(4, 45000.5).asBool());
    CHECK(number(2, 3).asBool());
    CHECK_FALSE(typedText("Yes").asBool());
    CHECK(typedText("Да").asBool());
    CHECK(typedText("2.5").asNumber() == 2.5);
    CHECK(typedText("12:00").asDateTime() == 0.5);
    CHECK(str(number(1, 1).toText()) == "Да");

    TypedValue nul;
    nul.kind = core::KindText;
    nul.text = "still here";
    CHECK_FALSE(nul.asBool());
    CHECK(nul.asNumber() == 0);
    CHECK(str(nul.toText()) == "still here");
    CHECK(nul.kind == core::KindText);
}

TEST_CASE("equality", "[core][typed]") {
    TypedValue a, b;
    a.kind = core::KindText;
    b.kind = core::KindInteger;
    CHECK(a.equals(b));
    CHECK_FALSE(a.equals(number(2, 0)));
    CHECK(number(2, 1).equals(number(2, 1)));
    CHECK_FALSE(number(2, 1).equals(number(3, 1)));
    CHECK_FALSE(number(3, NAN).equals(number(3, NAN)));
    CHECK(typedText("x").equals(typedText("x")));
    CHECK_FALSE(typedText("x").equals(typedText("X")));
    CHECK(binary("ab").equals(binary("ab")));
    CHECK_FALSE(binary("ab").equals(binary("abc")));
}

TEST_CASE("clear, setText and copies", "[core][typed]") {
    TypedValue v = binary("xyz");
    v.text = "t";
    v.number = 4;
    v.clear();
    CHECK(v.kind == core::KindBinary);
    CHECK(v.isNull);
    CHECK(v.number == 0);
    CHECK(v.text.IsEmpty());
    CHECK(v.bytes.Size() == 0);

    TypedValue t = typedText("shared");
    TypedValue copy(t);
    CHECK(copy.text.c_str() == t.text.c_str());
    TypedValue bcopy = binary("bytes");
    TypedValue other(bcopy);
    CHECK(other.bytes.Data() != bcopy.bytes.Data());
    CHECK(other.bytes == bcopy.bytes);

    core::RecValue rv;
    CHECK(rv.index == -1);
    CHECK(rv.formatType == 0);
    CHECK(rv.fieldType == 0);
    CHECK(rv.value.isNull);
}

// --------------------------------------------------------------- font record

namespace {

adt::MemoryBuffer written(const core::FontRecord& f, uint8_t tag) {
    adt::MemoryBuffer out;
    adt::TaggedBufferWriter w(out);
    f.write(w, tag);
    w.Flush();
    return out;
}

core::FontRecord readBack(const adt::MemoryBuffer& bytes, core::FontRecord start = {}) {
    adt::TaggedBufferReader r(bytes);
    r.NextTag();
    start.read(r);
    return start;
}

uint32_t toyConverter(uint32_t code, bool& bad) {
    bad = code == 0xDEAD;
    return ((code & 0xFF) << 24) | ((code & 0xFF00) << 8) | ((code >> 8) & 0xFF00);
}

}  // namespace

TEST_CASE("font record: indexed 8-byte form and the 39-byte form", "[core][typed][font]") {
    core::FontRecord f;
    f.color = 0x00112233;
    f.style = 0x83;
    f.size = 14;
    f.extra = 9;
    f.setFaceName("Segoe UI");
    adt::MemoryBuffer eight = written(f, 5);
    const uint8_t expected8[] = {5, 8, 0x33, 0x22, 0x11, 0x00, 0x83, 14, 9, 20};
    REQUIRE(eight.Size() == sizeof expected8);
    CHECK(std::memcmp(eight.Data(), expected8, sizeof expected8) == 0);
    core::FontRecord back = readBack(eight);
    CHECK(back.color == f.color);
    CHECK(back.style == 0x83);
    CHECK(back.size == 14);
    CHECK(back.extra == 9);
    CHECK(str(back.face()) == "Segoe UI");

    core::FontRecord longer(f);
    longer.setFaceName("Segoe UI Light");
    adt::MemoryBuffer full = written(longer, 5);
    REQUIRE(full.Size() == 2 + 39);
    CHECK(full.Data()[1] == 39);
    CHECK(std::memcmp(full.Data() + 2 + 7, "Segoe UI Light\0\0", 16) == 0);
    CHECK(str(readBack(full).face()) == "Segoe UI Light");

    // A 32-byte name has no terminator and still round-trips.
    core::FontRecord wide(f);
    wide.setFaceName("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678");
    CHECK(str(wide.face()) == "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    CHECK(str(readBack(written(wide, 1)).face()) == "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");

    CHECK(core::FontRecord::faceIndex("MS Sans Serif") == 0);
    CHECK(core::FontRecord::faceIndex("Segoe UI") == 20);
    CHECK(core::FontRecord::faceIndex("segoe ui") == -1);
}

TEST_CASE("font record: an unknown face index keeps the name; other sizes fail", "[core][typed][font]") {
    core::FontRecord start;
    start.setFaceName("Old Face");
    const uint8_t item[] = {3, 8, 1, 2, 3, 4, 1, 10, 0, 25};
    adt::MemoryBuffer bytes;
    bytes.Assign(item, sizeof item);
    core::FontRecord f = readBack(bytes, start);
    CHECK(str(f.face()) == "Old Face");
    CHECK(f.color == 0x04030201);

    const uint8_t bad[] = {3, 7, 1, 2, 3, 4, 5, 6, 7};
    bytes.Assign(bad, sizeof bad);
    CHECK_THROWS_AS(readBack(bytes), adt::Exception);

    const uint8_t cut[] = {3, 39, 1, 2, 3};
    bytes.Assign(cut, sizeof cut);
    CHECK_THROWS_AS(readBack(bytes), adt::Exception);
}

TEST_CASE("font record: colour conversion through the painting layer", "[core][typed][font]") {
    core::setColorConverter(toyConverter);
    struct Case {
        uint32_t code, expected;
    } cases[] = {{0x00112233, 0x33221100}, {core::kNoColor, 0}, {0xDEAD, 0}};
    for (const Case& c : cases) {
        core::FontRecord f;
        f.color = c.code;
        f.setFaceName("Arial");
        adt::MemoryBuffer bytes = written(f, 2);
        adt::TaggedBufferReader r(bytes);
        r.NextTag();
        core::FontRecord g;
        g.readWithColor(r);
        CHECK(g.color == c.expected);
    }
    core::setColorConverter(nullptr);

    core::FontRecord a, b;
    a.color = 7;
    a.setFaceName("Tahoma");
    b = a;
    CHECK(b.color == 7);
    CHECK(str(b.face()) == "Tahoma");
}

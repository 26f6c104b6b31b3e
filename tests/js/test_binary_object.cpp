#include <catch2/catch.hpp>

#include <fstream>
#include <iterator>
#include <string>

#include "js/duktape/duk_push.h"
#include "js/duktape/dukcppdm.h"
#include "js/duktape/scriptable_binary_object.h"
#include "js_test_natives.h"
#include "js_test_util.h"

namespace {

// A heap with the global "b", a new binary object, and "newBinary()".
class BinaryHeap : public ScriptHeap {
public:
    BinaryHeap() {
        duk_push_c_function(ctx(), [](duk_context* c) -> duk_ret_t {
            dukPushNativeObject(c, new ScriptableBinaryObject);
            return 1;
        }, 0);
        duk_put_global_string(ctx(), "newBinary");
        evalText(ctx(), "var b = newBinary();");
    }
    ScriptableBinaryObject* object() {
        duk_get_global_string(ctx(), "b");
        auto* obj = dynamic_cast<ScriptableBinaryObject*>(dukArgToNativeObject(ctx(), -1));
        duk_pop(ctx());
        return obj;
    }
    std::string bytes() {
        const adt::MemoryBuffer& b = object()->bytes();
        std::string out;
        char part[4];
        for (uint32_t i = 0; i < b.Size(); ++i) {
            std::snprintf(part, sizeof part, i ? " %02X" : "%02X", b.Data()[i]);
            out += part;
        }
        return out;
    }
};

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A data-model field as binary arguments see it.
class FakeField : public dm::ScriptField {
public:
    void initScriptClass(duk_context*) override {}
    const dm::ScriptFieldDescription* scriptFieldDescription() const override {
        return withDescription ? &description : nullptr;
    }
    core::AsyncResult fetchFirstValue(duk_context*, dm::ScriptFieldValue& out) override {
        if (loading) return core::AsyncResult::Wait;
        out.isNull = false;
        out.text = "text";
        out.bytes.Assign("\x01\x02", 2);
        return core::AsyncResult::Done;
    }
    dm::ScriptFieldDescription description;
    bool withDescription = true;
    bool loading = false;
};

}  // namespace

TEST_CASE("Binary object reads and writes", "[js][binary]") {
    BinaryHeap heap;
    CHECK(evalText(heap, "[b.eof, b.size, b.pos, b.Eof, b.Size].join()") == "true,0,0,true,0");
    CHECK(evalText(heap, "b.writeInt32(7); [b.size, b.pos, b.eof].join()") == "4,4,true");
    CHECK(evalText(heap, "b.seek(0); b.readInt32()") == "7");
    CHECK(evalText(heap, "b.clear(); b.writeByte(300); b.WriteInt16(-1); b.writeUInt32(4294967295); b.size") == "7");
    CHECK(heap.bytes() == "2C FF FF FF FF FF FF");
    CHECK(evalText(heap, "b.seek(0); [b.readByte(), b.readInt16(), b.readUInt32(), b.eof].join()") ==
          "44,-1,4294967295,true");
    CHECK(evalText(heap, "b.seek(1); b.readInt32()") == "-1");

    struct Row {
        const char* write;
        const char* bytes;
    } rows[] = {
        {"b.writeInt32(3e9)", "00 00 00 80"},
        {"b.writeInt32(-2.9)", "FE FF FF FF"},
        {"b.writeUInt32(-1)", "FF FF FF FF"},
        {"b.writeUInt32(-2147483648)", "00 00 00 80"},
        {"b.writeByte()", "00"},
        {"b.writeByte('abc')", "00"},
        {"b.writeInt16(65537.9)", "01 00"},
        {"b.writeSingle(1.5)", "00 00 C0 3F"},
        {"b.writeDouble(-2)", "00 00 00 00 00 00 00 C0"},
    };
    for (const Row& r : rows) {
        INFO(r.write);
        evalText(heap, "b.clear()");
        CHECK(evalText(heap, r.write) == "undefined");
        CHECK(heap.bytes() == r.bytes);
    }
    CHECK(evalText(heap, "b.clear(); b.writeSingle(0.1); b.writeDouble(0.1); b.seek(0); "
                         "[b.readSingle().toFixed(10), b.readDouble()].join()") == "0.1000000015,0.1");
}

TEST_CASE("Binary object bounds", "[js][binary]") {
    BinaryHeap heap;
    evalText(heap, "b.writeInt16(1); b.writeByte(2)");
    CHECK(evalText(heap, "b.seek(2); try { b.readInt16(); } catch (e) { e.nativeText + ' ' + b.pos }") ==
          "Чтение за границами бинарного объекта 2");
    CHECK(evalText(heap, "b.seek(-1); try { b.readByte(); } catch (e) { e.nativeText }") ==
          "Чтение за границами бинарного объекта");
    // A write at a negative position is refused and writes nothing.
    CHECK(evalText(heap, "b.seek(-2); try { b.writeInt32(9); } catch (e) { e.nativeText + ' ' + b.size + ' ' + b.pos }") ==
          "Запись за границами бинарного объекта 3 -2");
    CHECK(heap.bytes() == "01 00 02");
    // A write past the end grows the content; the gap is zero.
    CHECK(evalText(heap, "b.seek(6); b.writeInt16(-1); [b.size, b.pos, b.eof].join()") == "8,8,true");
    CHECK(heap.bytes() == "01 00 02 00 00 00 FF FF");
    CHECK(evalText(heap, "b.seek(100); b.eof") == "true");
    // Many appends stay linear and correct.
    CHECK(evalText(heap, "b.clear(); for (var i = 0; i < 100000; i++) b.writeByte(i); b.seek(99999); "
                         "[b.size, b.readByte()].join()") == "100000,159");
}

TEST_CASE("Binary object comparison and Base64", "[js][binary]") {
    BinaryHeap heap;
    Probe probe;
    dukPushNativeObject(heap, &probe);
    duk_put_global_string(heap, "probe");
    CHECK(evalText(heap, "b.writeInt32(0x64636261); b.toBase64()") == "YWJjZA==");
    CHECK(evalText(heap, "newBinary().toBase64() === ''") == "true");
    CHECK(evalText(heap, "b.isEqual()") == "true");
    CHECK(evalText(heap, "var c = newBinary(); c.writeInt32(0x64636261); [b.isEqual(c), b.equals(c, b), b.IsEqual(c, newBinary())].join()") ==
          "true,true,false");
    CHECK(evalText(heap, "try { b.isEqual(1) } catch (e) { e.nativeText }") == "Argument: 1 is null");
    CHECK(evalText(heap, "try { b.equals(b, null) } catch (e) { e.nativeText }") == "Argument: 2 is null");
    CHECK(evalText(heap, "try { b.isEqual(probe) } catch (e) { e.nativeText }") == "Argument: 1 is not a binary object");
    // An earlier difference answers before a later bad argument is looked at.
    CHECK(evalText(heap, "b.isEqual(newBinary(), 1)") == "false");
}

TEST_CASE("Binary object files", "[js][binary]") {
    TempFolder folder;
    REQUIRE(!folder.path.empty());
    BinaryHeap heap;
    std::string path = folder.path + "/data.bin";
    duk_push_string(heap, path.c_str());
    duk_put_global_string(heap, "path");

    CHECK(evalText(heap, "b.writeInt32(0x34333231); b.saveToFile(path) === path") == "true");
    CHECK(fileText(path) == "1234");
    // An existing file makes it fail and stays as it was.
    CHECK(evalText(heap, "b.writeByte(0x35); try { b.saveToFile(path); 'saved' } catch (e) { 'failed' }") == "failed");
    CHECK(fileText(path) == "1234");
    CHECK(evalText(heap, "try { b.saveToFile(); } catch (e) { e.nativeText }") ==
          "saveToFile: Количество аргументов должно быть равно 1");
    CHECK(evalText(heap, "try { b.saveToFile(path, 1); } catch (e) { e.nativeText }") ==
          "saveToFile: Количество аргументов должно быть равно 1");
    CHECK(evalText(heap, "try { b.saveToFile(5); } catch (e) { e.nativeText }") ==
          "saveToFile: Переданный тип не является строкой");

    CHECK(evalText(heap, "var l = newBinary(); l.writeByte(9); l.loadFromFile('  ' + path + '\\t ')") == "true");
    CHECK(evalText(heap, "[l.size, l.pos, l.readByte()].join()") == "4,1,50");
    CHECK(evalText(heap, "[l.loadFromFile(path + '.missing'), l.loadFromFile(), l.loadFromFile('   '), l.size].join()") ==
          "false,false,false,4");
    CHECK(evalText(heap, "var e = newBinary(); e.writeByte(1); e.loadFromFile(path + 'x') + ':' + e.size") == "false:1");

    // A relative name is taken from the current folder.
    char* cwd = ::getcwd(nullptr, 0);
    REQUIRE(::chdir(folder.path.c_str()) == 0);
    CHECK(evalText(heap, "var r = newBinary(); r.loadFromFile('data.bin') + ':' + r.size") == "true:4");
    CHECK(evalText(heap, "b.saveToFile('./sub/../copy.bin')") == "./sub/../copy.bin");
    REQUIRE(::chdir(cwd) == 0);
    std::free(cwd);
    CHECK(fileText(folder.path + "/copy.bin") == "12345");
}

TEST_CASE("Binary arguments", "[js][binary]") {
    BinaryHeap heap;
    evalText(heap, "b.writeInt16(0x4241)");
    FakeField field;
    dukPushNativeObject(heap, &field);
    duk_put_global_string(heap, "field");
    adt::MemoryBuffer out;
    auto read = [&](const char* expression) {
        REQUIRE(duk_peval_string(heap, expression) == 0);
        out.Assign("junk", 4);
        core::AsyncResult result = dukArgToBinary(heap, -1, out);
        duk_pop(heap);
        return result;
    };
    auto text = [&] { return std::string(out.Chars(), out.Size()); };
    CHECK(read("b") == core::AsyncResult::Done);
    CHECK(text() == "AB");
    CHECK(read("({ a: 1 })") == core::AsyncResult::Done);
    CHECK(text() == "");
    CHECK(read("'текст'") == core::AsyncResult::Done);
    CHECK(text() == "текст");
    CHECK(read("12.5") == core::AsyncResult::Done);
    CHECK(text() == "12.5");
    CHECK(read("true") == core::AsyncResult::Done);
    CHECK(text() == "Да");

    field.description.descriptor = &field;
    field.description.dataKind = 8;
    CHECK(read("field") == core::AsyncResult::Done);
    CHECK(text() == std::string("\x01\x02", 2));
    field.description.deliversText = true;
    CHECK(read("field") == core::AsyncResult::Done);
    CHECK(text() == "text");
    field.description.deliversText = false;
    field.description.dataKind = 3;
    CHECK(read("field") == core::AsyncResult::Done);
    CHECK(text() == "text");
    field.loading = true;
    CHECK(read("field") == core::AsyncResult::Wait);
    field.loading = false;
    field.description.descriptor = nullptr;
    CHECK_THROWS_WITH(read("field"), Catch::Contains("dfd->descriptor"));
    field.withDescription = false;
    CHECK_THROWS_WITH(read("field"), Catch::Contains("dfd"));
}

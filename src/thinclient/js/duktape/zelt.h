// Zelt: the binary form of a script value (numbers, strings, dates, and
// graphs of arrays and plain objects with shared and cyclic references), a
// sequence of tagged-stream items without a stream header.
//
// Current form: a version item (tag 6, 0 or 1; written as 1 in one byte),
// then at most one value item:
//   7 undefined (an array element that is not written)   8 reference (uint)
//   9 null   10 undefined   11 text   12 number (1, 2, 4 or 8 bytes)
//   13 boolean   15 container (uint 1 object, 2 array) ... 16 end
//   17 key of the value just before it (inside objects)   18 date (day number)
// Containers are numbered from 0 in the order their start items appear; a
// container met again is written as a reference to its number. Unsigned
// integers are 1, 2 or 4 bytes, the smallest that holds the value. Texts
// (values and keys) are written in the wire form: Windows-1251 bytes when
// the text survives that code page, else 0x07 0x0B and UTF-8; readers accept
// both.
//
// The older form, read only, starts with tag 1 (object record), 3 (array
// record) or 5 (scalar record).
//
// Nesting is bounded on both sides: containers deeper than kZeltMaxDepth
// are an error, never a native stack overflow. Errors are adt::Exception
// with the texts named at each operation (the tagged reader's own errors
// for malformed items); values pushed before an error stay on the stack
// for the caller to discard.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_tagged.h"
#include "js/duktape/duk_engine.h"

constexpr int kZeltMaxDepth = 1000;

// Item tags of the current form.
enum ZeltTag : uint8_t {
    ZeltVersion = 6,
    ZeltSkippedElement = 7,
    ZeltReference = 8,
    ZeltNull = 9,
    ZeltUndefined = 10,
    ZeltText = 11,
    ZeltNumber = 12,
    ZeltBoolean = 13,
    ZeltContainer = 15,
    ZeltEnd = 16,
    ZeltKey = 17,
    ZeltDate = 18,
};
constexpr uint32_t kZeltObject = 1;
constexpr uint32_t kZeltArray = 2;

// The containers written so far into one buffer, shared by the recursive
// calls of one write. While keepAlive is set (a stack index of an array)
// every numbered container is kept in it, so no address can be reused by a
// new object during the write.
struct ZeltNumbering {
    std::unordered_map<void*, uint32_t> numbers;
    uint32_t next = 0;
    int depth = 0;
    duk_idx_t keepAlive = -1;
};

// Writes the value at index and tells whether it wrote an item: functions,
// buffers and pointers are not written. Throws "ZELT nesting deeper than
// 1000" for containers nested deeper than kZeltMaxDepth.
void zeltWriteValue(duk_context* ctx, duk_idx_t index, adt::TaggedWriter& writer, bool& written,
                    ZeltNumbering& numbering);
// A whole buffer: the version item, then the value.
void zeltWrite(duk_context* ctx, duk_idx_t index, adt::TaggedWriter& writer);

// Reads a whole buffer and pushes exactly one value (undefined for a buffer
// of only the version item); true when done. Errors: "Unsupported ZELT
// version: ", "Invalid tag: ", "Unsupported tag: " (older form),
// "Unsupported ZELT value type: ", "Unsupported NUMBER size: ",
// "Unsupported UINT tag size: ", "Unexpected EOS", "Unexpected EOS with
// value: ", each followed by the number it names.
bool zeltRead(duk_context* ctx, const void* data, uint32_t size);
inline bool zeltRead(duk_context* ctx, const adt::MemoryBuffer& buffer) {
    return zeltRead(ctx, buffer.Data(), buffer.Size());
}

// What one read keeps: the registry of containers by number (an array at a
// stack index) and the nesting depth.
struct ZeltReadState {
    duk_idx_t registry = -1;
    uint32_t count = 0;
    int depth = 0;
};

// Reads the current item (its tag already read) with its contents and
// pushes the value.
bool zeltReadValue(duk_context* ctx, adt::TaggedReader& reader, ZeltReadState& state);
// The current item as an unsigned integer of 1, 2 or 4 bytes.
uint32_t zeltReadUInt(adt::TaggedReader& reader);

// Readers of the older form's records; each pushes the record's value.
void zeltReadLegacyObject(duk_context* ctx, adt::TaggedReader& reader, ZeltReadState& state);
void zeltReadLegacyArray(duk_context* ctx, adt::TaggedReader& reader, ZeltReadState& state);
void zeltReadLegacyScalar(duk_context* ctx, adt::TaggedReader& reader, ZeltReadState& state);

// Texts in the wire form over their whole length (zero bytes included):
// ASCII as it is, Windows-1251 when every character survives that code
// page, else 0x07 0x0B and the UTF-8 bytes; a text beginning with those
// two bytes itself always takes the UTF-8 form.
void zeltPutText(adt::TaggedWriter& writer, uint8_t tag, const char* text, size_t size);
void zeltGetText(adt::TaggedReader& reader, adt::LongString& out);

// "<text><number>" as adt::Exception.
[[noreturn]] void zeltError(const char* text, int64_t number);
// The nesting error, thrown by reader and writer alike.
[[noreturn]] void zeltDepthError();

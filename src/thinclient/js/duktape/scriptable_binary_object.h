// ScriptableBinaryObject: a block of bytes that scripts read and write as a
// little-endian stream with a current position, compare, save, load and
// turn into Base64. It lives as long as scripts reach it: its counterpart's
// finalizer deletes it.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "js/duktape/scriptable_object.h"

class ScriptableBinaryObject : public ScriptableObject {
public:
    ScriptableBinaryObject() = default;
    explicit ScriptableBinaryObject(const adt::MemoryBuffer& bytes) : _bytes(bytes) {}

    const adt::MemoryBuffer& bytes() const { return _bytes; }
    adt::MemoryBuffer& bytes() { return _bytes; }
    int32_t position() const { return _position; }

    void initScriptClass(duk_context* ctx) override;
    void onScriptFinalize() override { delete this; }

    // Script members (each also under its capitalised name).
    int scriptSize(duk_context* ctx);  // "size"
    int scriptPos(duk_context* ctx);   // "pos"
    int scriptEof(duk_context* ctx);   // "eof": position at or past the size
    int readByte(duk_context* ctx);
    int readInt16(duk_context* ctx);
    int readInt32(duk_context* ctx);
    int readUInt32(duk_context* ctx);
    int readSingle(duk_context* ctx);
    int readDouble(duk_context* ctx);
    int writeByte(duk_context* ctx);    // the low 8 bits of the int32 truncation
    int writeInt16(duk_context* ctx);   // the low 16 bits of the int32 truncation
    int writeInt32(duk_context* ctx);   // beyond the int32 range: -2147483648
    int writeUInt32(duk_context* ctx);  // 0..4294967295 exactly, negatives in two's complement
    int writeSingle(duk_context* ctx);
    int writeDouble(duk_context* ctx);
    int seek(duk_context* ctx);
    int clear(duk_context* ctx);
    int toBase64(duk_context* ctx);
    int saveToFile(duk_context* ctx);    // a new file; an existing one makes it fail and stays
    int loadFromFile(duk_context* ctx);  // false for no argument or no such file
    int isEqual(duk_context* ctx);       // also "equals"

private:
    // The bytes of a read at the position, which then advances; a read
    // outside the content throws "Чтение за границами бинарного объекта".
    const uint8_t* readAt(uint32_t width);
    // Stores bytes at the position, growing the content (the gap from the
    // old end is zero) and advancing; a negative position is refused.
    void writeAt(const void* data, uint32_t width);

    adt::MemoryBuffer _bytes;
    int32_t _position = 0;
};

#include "js/duktape/scriptable_binary_object.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "common/base64.h"
#include "js/duktape/duk_args.h"
#include "js/duktape/duk_define.h"

namespace {

constexpr const char kReadOutside[] = "Чтение за границами бинарного объекта";
constexpr const char kWriteOutside[] = "Запись за границами бинарного объекта";

// The path in the system's full form: relative names are taken from the
// current folder, "." and ".." resolved.
adt::LongString nativePath(const adt::LongString& name) {
    adt::String<4095> path(name.c_str());
    if (name.Length() <= path.size) adt::FilePath::MakeAbsolute(path);
    return adt::LongString(path.c_str());
}

// Without leading and trailing characters of code 32 or less.
adt::StringView trimControls(adt::StringView text) {
    const char* begin = text.begin();
    const char* end = text.end();
    while (begin < end && static_cast<unsigned char>(*begin) <= 0x20) ++begin;
    while (end > begin && static_cast<unsigned char>(end[-1]) <= 0x20) --end;
    return adt::StringView(begin, static_cast<int>(end - begin));
}

template <class T>
T load(const uint8_t* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

}  // namespace

void ScriptableBinaryObject::initScriptClass(duk_context* ctx) {
    using T = ScriptableBinaryObject;
    duk_c_function accessor = dukAccessorTrampoline<T>;
    duk_c_function method = dukMethodTrampoline<T>;
    dukDefineAccessorBothCases<T>(ctx, "size", accessor, &T::scriptSize, nullptr);
    dukDefineAccessorBothCases<T>(ctx, "pos", accessor, &T::scriptPos, nullptr);
    dukDefineAccessorBothCases<T>(ctx, "eof", accessor, &T::scriptEof, nullptr);
    dukDefineMethodBothCases(ctx, "readByte", method, 0, &T::readByte);
    dukDefineMethodBothCases(ctx, "readInt16", method, 0, &T::readInt16);
    dukDefineMethodBothCases(ctx, "readInt32", method, 0, &T::readInt32);
    dukDefineMethodBothCases(ctx, "readUInt32", method, 0, &T::readUInt32);
    dukDefineMethodBothCases(ctx, "readSingle", method, 0, &T::readSingle);
    dukDefineMethodBothCases(ctx, "readDouble", method, 0, &T::readDouble);
    dukDefineMethodBothCases(ctx, "writeByte", method, 1, &T::writeByte);
    dukDefineMethodBothCases(ctx, "writeInt16", method, 1, &T::writeInt16);
    dukDefineMethodBothCases(ctx, "writeInt32", method, 1, &T::writeInt32);
    dukDefineMethodBothCases(ctx, "writeUInt32", method, 1, &T::writeUInt32);
    dukDefineMethodBothCases(ctx, "writeSingle", method, 1, &T::writeSingle);
    dukDefineMethodBothCases(ctx, "writeDouble", method, 1, &T::writeDouble);
    dukDefineMethodBothCases(ctx, "seek", method, 1, &T::seek);
    dukDefineMethodBothCases(ctx, "clear", method, 0, &T::clear);
    dukDefineMethodBothCases(ctx, "toBase64", method, 0, &T::toBase64);
    dukDefineMethodBothCases(ctx, "saveToFile", method, -1, &T::saveToFile);
    dukDefineMethodBothCases(ctx, "loadFromFile", method, -1, &T::loadFromFile);
    dukDefineMethodBothCases(ctx, "isEqual", method, -1, &T::isEqual);
    dukDefineMethodBothCases(ctx, "equals", method, -1, &T::isEqual);
}

const uint8_t* ScriptableBinaryObject::readAt(uint32_t width) {
    if (_position < 0 || static_cast<uint64_t>(_position) + width > _bytes.Size()) throw adt::Exception(kReadOutside);
    const uint8_t* p = _bytes.Data() + _position;
    _position += static_cast<int32_t>(width);
    return p;
}

void ScriptableBinaryObject::writeAt(const void* data, uint32_t width) {
    if (_position < 0) throw adt::Exception(kWriteOutside);
    uint64_t end = static_cast<uint64_t>(_position) + width;
    if (end > INT32_MAX) throw adt::Exception(kWriteOutside);
    uint32_t oldSize = _bytes.Size();
    if (end > oldSize) {
        // Grown by at least half again, so a run of appends is linear.
        if (end > _bytes.AllocSize()) {
            uint64_t room = std::max<uint64_t>(end, uint64_t(_bytes.AllocSize()) + _bytes.AllocSize() / 2 + 64);
            _bytes.ReallocMemory(static_cast<uint32_t>(std::min<uint64_t>(room, INT32_MAX)));
        }
        _bytes.SetSize(static_cast<uint32_t>(end));
        std::memset(_bytes.Data() + oldSize, 0, static_cast<size_t>(end - oldSize));
    }
    std::memcpy(_bytes.Data() + _position, data, width);
    _position = static_cast<int32_t>(end);
}

int ScriptableBinaryObject::scriptSize(duk_context* ctx) {
    duk_push_uint(ctx, _bytes.Size());
    return 1;
}

int ScriptableBinaryObject::scriptPos(duk_context* ctx) {
    duk_push_int(ctx, _position);
    return 1;
}

int ScriptableBinaryObject::scriptEof(duk_context* ctx) {
    duk_push_boolean(ctx, static_cast<int64_t>(_position) >= static_cast<int64_t>(_bytes.Size()));
    return 1;
}

int ScriptableBinaryObject::readByte(duk_context* ctx) {
    duk_push_uint(ctx, *readAt(1));
    return 1;
}

int ScriptableBinaryObject::readInt16(duk_context* ctx) {
    duk_push_int(ctx, load<int16_t>(readAt(2)));
    return 1;
}

int ScriptableBinaryObject::readInt32(duk_context* ctx) {
    duk_push_int(ctx, load<int32_t>(readAt(4)));
    return 1;
}

int ScriptableBinaryObject::readUInt32(duk_context* ctx) {
    duk_push_uint(ctx, load<uint32_t>(readAt(4)));
    return 1;
}

int ScriptableBinaryObject::readSingle(duk_context* ctx) {
    duk_push_number(ctx, load<float>(readAt(4)));
    return 1;
}

int ScriptableBinaryObject::readDouble(duk_context* ctx) {
    duk_push_number(ctx, load<double>(readAt(8)));
    return 1;
}

int ScriptableBinaryObject::writeByte(duk_context* ctx) {
    auto v = static_cast<uint8_t>(static_cast<uint32_t>(truncateToInt32(dukArgToDouble(ctx, 0))));
    writeAt(&v, 1);
    return 0;
}

int ScriptableBinaryObject::writeInt16(duk_context* ctx) {
    auto v = static_cast<uint16_t>(static_cast<uint32_t>(truncateToInt32(dukArgToDouble(ctx, 0))));
    writeAt(&v, 2);
    return 0;
}

int ScriptableBinaryObject::writeInt32(duk_context* ctx) {
    int32_t v = truncateToInt32(dukArgToDouble(ctx, 0));
    writeAt(&v, 4);
    return 0;
}

int ScriptableBinaryObject::writeUInt32(duk_context* ctx) {
    double d = dukArgToDouble(ctx, 0);
    // Through a 64-bit integer: 0..4294967295 exactly, negatives as two's
    // complement; NaN and numbers beyond 64 bits store 0.
    uint32_t v = (d > -9.2e18 && d < 9.2e18) ? static_cast<uint32_t>(static_cast<int64_t>(d)) : 0;
    writeAt(&v, 4);
    return 0;
}

int ScriptableBinaryObject::writeSingle(duk_context* ctx) {
    auto v = static_cast<float>(dukArgToDouble(ctx, 0));
    writeAt(&v, 4);
    return 0;
}

int ScriptableBinaryObject::writeDouble(duk_context* ctx) {
    double v = dukArgToDouble(ctx, 0);
    writeAt(&v, 8);
    return 0;
}

int ScriptableBinaryObject::seek(duk_context* ctx) {
    _position = dukArgToInt(ctx, 0);
    return 0;
}

int ScriptableBinaryObject::clear(duk_context* ctx) {
    _bytes.Clear();
    _position = 0;
    return 0;
}

int ScriptableBinaryObject::toBase64(duk_context* ctx) {
    adt::LongString text;
    EncodeBase64(_bytes, text);
    duk_push_lstring(ctx, text.c_str(), static_cast<duk_size_t>(text.Length()));
    return 1;
}

int ScriptableBinaryObject::saveToFile(duk_context* ctx) {
    if (duk_get_top(ctx) != 1) throw adt::Exception("saveToFile: Количество аргументов должно быть равно 1");
    if (!duk_is_string(ctx, 0)) throw adt::Exception("saveToFile: Переданный тип не является строкой");
    adt::LongString path = nativePath(dukArgToString(ctx, 0));
    adt::File file(path.c_str(), adt::FileCreateNew);
    try {
        if (_bytes.Size()) file.Write(_bytes.Data(), _bytes.Size());
        file.Close();
    } catch (...) {
        // The file was made by this call: a failed write leaves no half file.
        file.Close();
        ::unlink(path.c_str());
        throw;
    }
    duk_dup(ctx, 0);
    return 1;
}

int ScriptableBinaryObject::loadFromFile(duk_context* ctx) {
    if (duk_get_top(ctx) < 1) {
        duk_push_false(ctx);
        return 1;
    }
    adt::LongString name = dukArgToString(ctx, 0);
    adt::StringView trimmed = trimControls(name);
    adt::LongString path = trimmed.IsEmpty() ? adt::LongString() : nativePath(adt::LongString(trimmed));
    if (path.IsEmpty() || !adt::FileExists(path.c_str())) {
        duk_push_false(ctx);
        return 1;
    }
    adt::File file(path.c_str(), adt::FileReadShared);
    uint64_t size = file.GetSize();
    if (size >= 2000000000) throw adt::Exception("MemoryBuffer is too big");
    // Read into a block of its own: the content changes only when the whole
    // file was read.
    adt::MemoryBuffer content;
    content.SetSize(static_cast<uint32_t>(size));
    uint32_t got = 0;
    while (got < content.Size()) {
        uint32_t n = file.Read(content.Data() + got, content.Size() - got);
        if (n == 0) break;
        got += n;
    }
    content.SetSize(got);
    _bytes.MoveFrom(content);
    duk_push_true(ctx);
    return 1;
}

int ScriptableBinaryObject::isEqual(duk_context* ctx) {
    duk_idx_t count = duk_get_top(ctx);
    for (duk_idx_t i = 0; i < count; ++i) {
        ScriptableObject* obj = dukArgToNativeObject(ctx, i);
        adt::StringBuffer text;
        if (!obj) {
            text.Append("Argument: ").Append(static_cast<int>(i + 1)).Append(" is null");
            throw adt::Exception(adt::LongString(text));
        }
        auto* other = dynamic_cast<ScriptableBinaryObject*>(obj);
        if (!other) {
            text.Append("Argument: ").Append(static_cast<int>(i + 1)).Append(" is not a binary object");
            throw adt::Exception(adt::LongString(text));
        }
        if (other->_bytes != _bytes) {
            duk_push_false(ctx);
            return 1;
        }
    }
    duk_push_true(ctx);
    return 1;
}

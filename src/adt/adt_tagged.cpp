#include "adt/adt_tagged.h"

#include <algorithm>
#include <bit>

#include "adt/adt_assert.h"
#include "adt/adt_conv.h"
#include "adt/adt_memory.h"

namespace adt {

static_assert(std::endian::native == std::endian::little, "tagged items are little-endian in memory too");

namespace {

constexpr uint8_t kHeaderData[6] = {'t', 'i', 'o', 0, 1, 0};
constexpr uint32_t kMaxItemSize = 2147483647u;
// Item data up to this size is given its whole block at once.
constexpr uint32_t kGrowStep = 1u << 20;

}  // namespace

// ------------------------------------------------------------------ writer

TaggedWriter::~TaggedWriter() = default;

void TaggedWriter::SetDirectTarget(MemoryBuffer* target) {
    _direct = target;
    _room = _direct && _buffer.AllocSize() == 0 ? _direct : &_buffer;
}

void TaggedWriter::WriteVector(const IOVector* vector, int vector_len) {
    ADT_ASSERT_TEXT(vector_len > 0, "vector_len>0");
    for (int i = 0; i < vector_len; ++i) Write(vector[i].data, vector[i].size);
}

void TaggedWriter::PutRawSlow(uint8_t tag, const void* data, uint32_t dataSize) {
    ADT_ASSERT_TEXT(tag != 0 || dataSize == 0, "tag!=0 || dataSize==0");
    ADT_ASSERT_TEXT(tag != TAG_LONG, "tag!=TAG_LONG");
    if (dataSize > kMaxItemSize) throw TaggedWriterException("Tag size too long");
    uint8_t head[6];
    IOVector pieces[2];
    if (dataSize <= kTaggedShortMax) {
        head[0] = tag;
        head[1] = static_cast<uint8_t>(dataSize);
        pieces[0] = {2, head};
    } else {
        head[0] = TAG_LONG;
        head[1] = tag;
        std::memcpy(head + 2, &dataSize, 4);
        pieces[0] = {6, head};
    }
    pieces[1] = {dataSize, data};
    internalWriteBuffer(pieces, dataSize ? 2 : 1);
}

TaggedWriter::Room TaggedWriter::PutFromCursor(uint8_t* put, uint8_t tag, const void* data,
                                               uint32_t dataSize) {
    // Null: the cursor had nothing to give back.
    if (put) _room->SetSize(static_cast<uint32_t>(put - _room->Data()));
    // The cursor tried the room as PutRaw would have: what is left is
    // PutRaw's slow path.
    PutRawSlow(tag, data, dataSize);
    return FreeRoom();
}

void TaggedWriter::internalWriteBuffer(const IOVector* vector, int vector_len) {
    ADT_ASSERT(vector_len > 0);
    uint32_t capacity = _buffer.AllocSize(), buffered = _buffer.Size();
    if (capacity == 0) {
        WriteVector(vector, vector_len);
        return;
    }
    uint64_t total = 0;
    for (int i = 0; i < vector_len; ++i) total += vector[i].size;
    ADT_ASSERT(capacity >= buffered);
    if (total <= capacity - buffered) {
        for (int i = 0; i < vector_len; ++i)
            if (vector[i].size) std::memcpy(_buffer.ExtendInPlace(vector[i].size), vector[i].data, vector[i].size);
        return;
    }
    // The item goes out together with what was buffered before it.
    IOVector list[3];
    ADT_ASSERT_TEXT(vector_len <= 2, "vector_len <= 2");
    int n = 0;
    if (buffered) list[n++] = {buffered, _buffer.Data()};
    for (int i = 0; i < vector_len; ++i) list[n++] = vector[i];
    _buffer.SetSize(0);
    WriteVector(list, n);
}

void TaggedWriter::Flush() {
    uint32_t n = _buffer.Size();
    if (n == 0) return;
    _buffer.SetSize(0);
    Write(_buffer.Data(), n);
}

void TaggedWriter::SetBufferSize(uint32_t size) {
    if (size == _buffer.AllocSize()) return;
    Flush();
    _buffer.Clear();
    if (size) _buffer.ReallocMemory(size);
    SetDirectTarget(_direct);
}

void TaggedWriter::PutString(uint8_t tag, const LongString& text) {
    if (text.IsEmpty()) {
        PutRaw(tag, nullptr, 0);
        return;
    }
    if (IsAsciiText(text.c_str(), text.Length())) {
        PutRaw(tag, text.c_str(), static_cast<uint32_t>(text.Length()));
        return;
    }
    LongString wire;
    Utf8ToWireString(StringView(text.c_str(), text.Length()), wire);
    PutRaw(tag, wire.c_str(), static_cast<uint32_t>(wire.Length()));
}

void TaggedWriter::PutAnsiString(uint8_t tag, StringView text) {
    if (IsAsciiText(text.data(), text.Length())) {
        PutRaw(tag, text.data(), static_cast<uint32_t>(std::max(text.Length(), 0)));
        return;
    }
    LongString ansi;
    Utf8ToAnsiLongString(text, ansi);
    PutRaw(tag, ansi.c_str(), static_cast<uint32_t>(ansi.Length()));
}

void TaggedWriter::PutAnsiString(uint8_t tag, const char* text) {
    if (!text) {
        PutRaw(tag, nullptr, 0);
        return;
    }
    PutAnsiString(tag, StringView(text));
}

void TaggedWriter::PutUtf16String(uint8_t tag, const LongString& text) {
    uint64_t count = static_cast<uint64_t>(Utf8CharCount(text.c_str(), text.Length()));
    if (2 * count > kMaxItemSize) throw TaggedWriterException("Tag size too long");
    LocalMemoryBuffer<1024> scratch;
    scratch.SetSize(static_cast<uint32_t>(2 * count));
    uint8_t* out = scratch.Data();
    Utf8Reader reader(text.c_str(), text.Length());
    uint32_t c;
    int length;
    uint32_t written = 0;
    while (written < count && reader.Next(c, length)) {
        out[2 * written] = static_cast<uint8_t>(c);
        out[2 * written + 1] = static_cast<uint8_t>(c >> 8);
        ++written;
    }
    // An incomplete final sequence counts as a character but gives no unit.
    PutRaw(tag, out, 2 * written);
}

void TaggedWriter::PutTagged(uint8_t tag, MemoryTaggedWriter& nested) {
    IOVector bytes = nested.Collected();
    PutRaw(tag, bytes.data, bytes.size);
}

void TaggedWriter::PutHeader() {
    PutRaw(kTaggedHeaderTag, kHeaderData, sizeof kHeaderData);
}

StreamTaggedWriter::StreamTaggedWriter(OutputStream* stream) : stream(stream) {
    SetBufferSize(4096);
}

StreamTaggedWriter::~StreamTaggedWriter() {
    if (BufferedSize() == 0 || !stream) return;
    try {
        Flush();
    } catch (const std::exception& e) {
        LogException(e);
    }
}

void StreamTaggedWriter::Write(const void* data, uint32_t size) {
    ADT_ASSERT(stream);
    stream->Write(data, size);
}

void StreamTaggedWriter::WriteVector(const IOVector* vector, int vector_len) {
    ADT_ASSERT(stream);
    stream->WriteVector(vector, vector_len);
}

void MemoryTaggedWriter::Reserve(uint64_t extra) {
    uint64_t used = _collected.Size();
    if (extra <= _collected.AllocSize() - used) return;
    if (used + extra > UINT32_MAX) throw TaggedWriterException("Tag size too long");
    _collected.ReallocMemory(static_cast<uint32_t>(std::min<uint64_t>(used * 2 + extra + 256, UINT32_MAX)));
}

void MemoryTaggedWriter::Write(const void* data, uint32_t size) {
    if (size == 0) return;
    Reserve(size);
    std::memcpy(_collected.ExtendInPlace(size), data, size);
}

void MemoryTaggedWriter::WriteVector(const IOVector* vector, int vector_len) {
    ADT_ASSERT_TEXT(vector_len > 0, "vector_len>0");
    uint64_t total = 0;
    for (int i = 0; i < vector_len; ++i) total += vector[i].size;
    Reserve(total);
    for (int i = 0; i < vector_len; ++i)
        if (vector[i].size)
            std::memcpy(_collected.ExtendInPlace(vector[i].size), vector[i].data, vector[i].size);
}

IOVector MemoryTaggedWriter::Collected() {
    if (_collected.Size() > 0) {
        Flush();
        return {_collected.Size(), _collected.Data()};
    }
    return Buffered();
}

void MemoryTaggedWriter::Clear() {
    _collected.Clear();
    DiscardBuffered();
}

void MemoryTaggedWriter::CopyTo(MemoryBuffer& target) {
    IOVector bytes = Collected();
    target.Assign(bytes.data, bytes.size);
}

uint32_t MemoryTaggedWriter::AssignTo(void* block, uint32_t max_size) {
    IOVector bytes = Collected();
    ADT_ASSERT_TEXT(bytes.size <= max_size, "block.size <= max_size");
    if (bytes.size) std::memcpy(block, bytes.data, bytes.size);
    return bytes.size;
}

TaggedBufferWriter::~TaggedBufferWriter() {
    if (BufferedSize() == 0) return;
    try {
        Flush();
    } catch (const std::exception& e) {
        LogException(e);
    }
}

void TaggedBufferWriter::WriteVector(const IOVector* vector, int vector_len) {
    ADT_ASSERT_TEXT(vector_len > 0, "vector_len>0");
    for (int i = 0; i < vector_len; ++i) _target.Append(vector[i].data, vector[i].size);
}

// ------------------------------------------------------------------ reader

TaggedReader::~TaggedReader() = default;

void TaggedReader::RaiseInvalidTag(uint8_t need, uint8_t but) {
    StringBuffer text;
    text.Append("Invalid tag")
        .Append(" [need:")
        .Append(unsigned(need))
        .Append(", but:")
        .Append(unsigned(but))
        .Append("]");
    throw TaggedReaderException(text.c_str());
}

void TaggedReader::RaiseInvalidTagSize(uint8_t tag, uint64_t need, uint64_t but) {
    StringBuffer text;
    text.Append("Invalid tag size(").Append(unsigned(tag)).Append(")");
    text.Append(" [need:").Append(static_cast<unsigned long long>(need));
    text.Append(", but:").Append(static_cast<unsigned long long>(but)).Append("]");
    throw TaggedReaderException(text.c_str());
}

void TaggedReader::RaiseUnexpectedEof() {
    throw TaggedReaderException("Tag stream unexpected eof");
}

uint8_t TaggedReader::NextTagSlow() {
    if (_tag_back) {
        ADT_ASSERT(tag_ready);
        _tag_back = false;
        return _tag;
    }
    if (tag_ready) SkipTag();
    if (next_input_size == 0) NextInput();
    if (next_input_size >= 6) {
        ADT_ASSERT(next_input);
        return NextTag();
    }
    tag_ready = true;
    _tag = 0;
    _size = 0;
    uint8_t first;
    if (next_input_size > 0) {
        first = *next_input++;
        --next_input_size;
    } else if (Read(&first, 1) == 0) {
        return 0;
    }
    if (first == TAG_LONG) {
        uint8_t rest[5];
        InternalRead(rest, 5);
        _tag = rest[0];
        std::memcpy(&_size, rest + 1, 4);
    } else {
        uint8_t size;
        InternalRead(&size, 1);
        _tag = first;
        _size = size;
    }
    return _tag;
}

TaggedReader::InputAt TaggedReader::NextTagSlowAt() {
    NextTagSlow();
    return {next_input, next_input_size, _size};
}

void TaggedReader::TagBack() {
    ADT_ASSERT(tag_ready);
    _tag_back = true;
}

void TaggedReader::InternalRead(void* buffer, uint32_t buffer_size) {
    ADT_ASSERT_TEXT(buffer_size == 0 || buffer != nullptr, "buffer_size==0 || buffer!=0");
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t n = std::min(next_input_size, buffer_size);
    if (n) {
        std::memcpy(out, next_input, n);
        next_input += n;
        next_input_size -= n;
        out += n;
        buffer_size -= n;
    }
    while (buffer_size > 0) {
        uint32_t got = Read(out, buffer_size);
        if (got == 0) RaiseUnexpectedEof();
        out += got;
        buffer_size -= got;
    }
}

void TaggedReader::CheckItemFits(uint32_t size) const {
    if (size > next_input_size && size - next_input_size > PendingInputLimit()) RaiseUnexpectedEof();
}

void TaggedReader::ReadItemData(MemoryBuffer& buffer, uint32_t size) {
    CheckItemFits(size);
    if (size <= kGrowStep || PendingInputLimit() != UINT64_MAX) {
        buffer.SetSize(size);
        InternalRead(buffer.Data(), size);
        return;
    }
    // A stream cannot tell how much will come: the block grows with the
    // data that arrives, so a false size costs no more than the bytes sent.
    uint32_t done = 0;
    while (done < size) {
        uint32_t step = static_cast<uint32_t>(std::min<uint64_t>(size - done, std::max(kGrowStep, done)));
        buffer.SetSize(done + step);
        InternalRead(buffer.Data() + done, step);
        done += step;
    }
}

void TaggedReader::GetRawSlow(void* data, uint32_t data_size) {
    ADT_ASSERT_TEXT(data_size == 0 || data != nullptr, "data_size==0 || data!=0");
    if (!tag_ready) NextTag();
    if (_size != data_size) RaiseInvalidTagSize(_tag, data_size, _size);
    InternalRead(data, data_size);
    Consumed();
}

void TaggedReader::GetRaw(uint8_t tag, void* data, uint32_t data_size) {
    if (!tag_ready) NextTag();
    if (_tag != tag) RaiseInvalidTag(tag, _tag);
    GetRaw(data, data_size);
}

void TaggedReader::GetByteOr(bool& value, bool emptyValue) {
    if (!tag_ready) NextTag();
    if (_size == 0) {
        value = emptyValue;
        Consumed();
        return;
    }
    if (_size != 1) RaiseInvalidTagSize(_tag, 1, _size);
    value = GetFixed<uint8_t>() != 0;
}

void TaggedReader::GetString(LongString& text) {
    if (!tag_ready) NextTag();
    uint32_t size = _size;
    if (next_input_size >= size) {
        WireStringToUnicode(next_input, size, text);
        next_input += size;
        next_input_size -= size;
    } else {
        LocalMemoryBuffer<1024> scratch;
        ReadItemData(scratch, size);
        WireStringToUnicode(scratch.Data(), size, text);
    }
    Consumed();
}

void TaggedReader::GetString(uint8_t tag, LongString& text) {
    if (!tag_ready) NextTag();
    if (_tag != tag) RaiseInvalidTag(tag, _tag);
    GetString(text);
}

void TaggedReader::GetRawString(LongString& text) {
    if (!tag_ready) NextTag();
    uint32_t size = _size;
    // A text holds at most 2^31 - 1 bytes, whatever the input still holds.
    if (size > INT32_MAX) throw Exception("MemoryBuffer is too big");
    if (next_input_size >= size) {
        text.Assign(reinterpret_cast<const char*>(next_input), static_cast<int>(size));
        next_input += size;
        next_input_size -= size;
    } else {
        LocalMemoryBuffer<1024> scratch;
        ReadItemData(scratch, size);
        text.Assign(scratch.Chars(), static_cast<int>(size));
    }
    Consumed();
}

void TaggedReader::GetRawString(uint8_t tag, LongString& text) {
    if (!tag_ready) NextTag();
    if (_tag != tag) RaiseInvalidTag(tag, _tag);
    GetRawString(text);
}

LongString TaggedReader::GetRawString() {
    LongString text;
    GetRawString(text);
    return text;
}

void TaggedReader::GetUtf16String(LongString& text) {
    if (!tag_ready) NextTag();
    uint32_t size = _size;
    if (size % 2) RaiseInvalidTagSize(_tag, uint64_t(size) + 1, size);
    const uint8_t* bytes;
    LocalMemoryBuffer<1024> scratch;
    if (next_input_size >= size) {
        bytes = next_input;
        next_input += size;
        next_input_size -= size;
    } else {
        ReadItemData(scratch, size);
        bytes = scratch.Data();
    }
    uint32_t units = size / 2;
    uint64_t length = 0;
    for (uint32_t i = 0; i < units; ++i) length += Utf8CharLength(bytes[2 * i] | bytes[2 * i + 1] << 8);
    if (length > INT32_MAX) throw Exception("MemoryBuffer is too big");
    LongString result;
    if (length) {
        char* out = result.Reallocate(static_cast<int>(length));
        for (uint32_t i = 0; i < units; ++i) out = EncodeUtf8Char(bytes[2 * i] | bytes[2 * i + 1] << 8, out);
    }
    text = std::move(result);
    Consumed();
}

void TaggedReader::GetBufferSlow(MemoryBuffer& buffer) {
    if (!tag_ready) NextTag();
    ReadItemData(buffer, _size);
    Consumed();
}

void TaggedReader::GetTagged(MemoryTaggedReader& nested) {
    if (!tag_ready) NextTag();
    uint32_t size = _size;
    if (size <= kGrowStep || PendingInputLimit() != UINT64_MAX) {
        CheckItemFits(size);
        InternalRead(nested.PrepareBuffer(size), size);
    } else {
        MemoryBuffer data;
        ReadItemData(data, size);
        std::memcpy(nested.PrepareBuffer(size), data.Data(), size);
    }
    Consumed();
}

void TaggedReader::GetTagged(uint8_t tag, MemoryTaggedReader& nested) {
    if (!tag_ready) NextTag();
    if (_tag != tag) RaiseInvalidTag(tag, _tag);
    GetTagged(nested);
}

void TaggedReader::SkipTag() {
    if (!tag_ready) NextTag();
    if (_size) Skip(_size);
    Consumed();
}

void TaggedReader::Skip(uint32_t n) {
    if (next_input_size >= n) {
        next_input += n;
        next_input_size -= n;
        return;
    }
    n -= next_input_size;
    next_input += next_input_size;
    next_input_size = 0;
    uint8_t scratch[1024];
    while (n > 0) {
        uint32_t got = Read(scratch, std::min<uint32_t>(n, sizeof scratch));
        if (got == 0) RaiseUnexpectedEof();
        n -= got;
    }
}

void TaggedReader::TransferTag(TaggedWriter& writer) {
    if (!tag_ready) NextTag();
    if (next_input_size < _size) {
        AltTransferTag(writer);
        return;
    }
    writer.PutRaw(_tag, next_input, _size);
    next_input += _size;
    next_input_size -= _size;
    Consumed();
}

void TaggedReader::AltTransferTag(TaggedWriter& writer) {
    ADT_ASSERT(tag_ready);
    uint8_t tag = _tag;
    uint32_t size = _size;
    if (size <= 8192) {
        uint8_t scratch[8192];
        GetRaw(scratch, size);
        writer.PutRaw(tag, scratch, size);
        return;
    }
    MemoryBuffer block;
    ReadItemData(block, size);
    Consumed();
    writer.PutRaw(tag, block.Data(), size);
}

void TaggedReader::CheckHeader() {
    if (!tag_ready) NextTag();
    uint8_t data[6];
    if (_tag != kTaggedHeaderTag || _size != sizeof data)
        throw TaggedReaderException("Invalid tag stream format");
    GetRaw(data, sizeof data);
    if (std::memcmp(data, kHeaderData, sizeof data) != 0)
        throw TaggedReaderException("Invalid tag stream format");
}

uint32_t StreamTaggedReader::Read(void* buffer, uint32_t size) {
    ADT_ASSERT(stream);
    return stream->Read(buffer, size);
}

void StreamTaggedReader::NextInput() {
    ADT_ASSERT(stream);
    next_input_size = stream->Read(_block, sizeof _block);
    next_input = _block;
}

bool StreamTaggedReader::HasNextData() {
    ADT_ASSERT(stream);
    return next_input_size > 0 || stream->Available() != 0;
}

MemoryTaggedReader::~MemoryTaggedReader() {
    adt::Free(_heap);
}

uint32_t MemoryTaggedReader::Read(void* buffer, uint32_t size) {
    uint32_t n = std::min(size, _data_size - _pos);
    if (n) std::memcpy(buffer, CurrentBlock() + _pos, n);
    _pos += n;
    return n;
}

void MemoryTaggedReader::NextInput() {
    next_input = CurrentBlock() + _pos;
    next_input_size = _data_size - _pos;
    _pos = _data_size;
}

uint8_t* MemoryTaggedReader::PrepareBuffer(uint32_t size) {
    // A new record starts clean whether or not the last one was read out.
    ResetState();
    if (size > kInlineSize && _heap_capacity < size) {
        adt::Free(_heap);
        _heap = nullptr;
        _heap_capacity = 0;
        _data_size = 0;
        _pos = 0;
        _heap = static_cast<uint8_t*>(adt::Allocate(size));
        _heap_capacity = size;
    }
    _data_size = size;
    _pos = 0;
    return CurrentBlock();
}

void MemoryTaggedReader::Reset() {
    adt::Free(_heap);
    _heap = nullptr;
    _heap_capacity = 0;
    _data_size = 0;
    _pos = 0;
    ResetState();
}

uint32_t TaggedBufferReader::Read(void* buffer, uint32_t size) {
    uint32_t n = std::min(size, _remaining);
    if (n) std::memcpy(buffer, _data, n);
    _data += n;
    _remaining -= n;
    return n;
}

void TaggedBufferReader::NextInput() {
    next_input = _data;
    next_input_size = _remaining;
    _data += _remaining;
    _remaining = 0;
}

}  // namespace adt

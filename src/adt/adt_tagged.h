// The tagged stream: the one binary format of server messages, form
// descriptions, schemes, caches and clipboard rows.
//
// An item is a head and its data. The short head is {tag, size} for sizes up
// to 240; the long head is {255, tag, 32-bit little-endian size}. Tag 0 has
// no data and ends a record; the end of the input reads like tag 0.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "adt/adt_copy.h"
#include "adt/adt_exception.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_stream.h"
#include "adt/adt_strings.h"

namespace adt {

constexpr uint8_t TAG_LONG = 255;
constexpr uint32_t kTaggedShortMax = 240;
// First item of a stream that carries the header: tag 201, "tio", 0, 1, 0.
constexpr uint8_t kTaggedHeaderTag = 201;

class TaggedWriterException : public IOException {
public:
    using IOException::IOException;
};

class TaggedReaderException : public IOException {
public:
    using IOException::IOException;
};

class MemoryTaggedWriter;
class MemoryTaggedReader;
class TaggedWriteCursor;
class TaggedReadCursor;

class TaggedWriter {
public:
    TaggedWriter() = default;
    TaggedWriter(const TaggedWriter&) = delete;
    TaggedWriter& operator=(const TaggedWriter&) = delete;
    virtual ~TaggedWriter();
    // The writer's output.
    virtual void Write(const void* data, uint32_t size) = 0;
    virtual void WriteVector(const IOVector* vector, int vector_len);

    void PutRaw(uint8_t tag, const void* data, uint32_t dataSize);
    void PutTag(uint8_t tag) { PutRaw(tag, nullptr, 0); }
    void PutByte(uint8_t tag, uint8_t value) { PutRaw(tag, &value, 1); }
    void PutBool(uint8_t tag, bool value) { PutByte(tag, value ? 1 : 0); }
    void PutInt32(uint8_t tag, int32_t value) { PutFixed(tag, value); }
    void PutUInt32(uint8_t tag, uint32_t value) { PutFixed(tag, value); }
    void PutFloat(uint8_t tag, float value) { PutFixed(tag, value); }
    void PutInt64(uint8_t tag, int64_t value) { PutFixed(tag, value); }
    void PutDouble(uint8_t tag, double value) { PutFixed(tag, value); }
    void PutString(uint8_t tag, const LongString& text);
    void PutStringIfNotEmpty(uint8_t tag, const LongString& text) {
        if (!text.IsEmpty()) PutString(tag, text);
    }
    void PutAnsiString(uint8_t tag, const LongString& text) {
        PutAnsiString(tag, StringView(text.c_str(), text.Length()));
    }
    void PutAnsiString(uint8_t tag, StringView text);
    void PutAnsiString(uint8_t tag, const char* text);
    void PutUtf16String(uint8_t tag, const LongString& text);
    void PutBuffer(uint8_t tag, const MemoryBuffer& buffer) { PutRaw(tag, buffer.Data(), buffer.Size()); }
    void PutTagged(uint8_t tag, MemoryTaggedWriter& nested);
    void PutHeader();
    // The head of a short item put where it goes at once, and the room for
    // its size bytes of data returned for the caller to fill before the next
    // call on this writer: items of a fixed layout are then written in one
    // pass, with no copy staged on the stack. Null, and nothing put, when
    // the item needs a long head or more room than is at hand: PutRaw it.
    [[gnu::always_inline]] uint8_t* ShortItemRoom(uint8_t tag, uint32_t size) {
        if (size > kTaggedShortMax || tag == 0 || tag == TAG_LONG) return nullptr;
        uint8_t* p = _room->ExtendInPlace(size + 2);
        if (!p) return nullptr;
        // Little-endian on every platform this builds for; the head goes in
        // one store.
        uint16_t head = static_cast<uint16_t>(tag | size << 8);
        std::memcpy(p, &head, 2);
        return p + 2;
    }

    void Flush();
    void SetBufferSize(uint32_t size);
    uint32_t BufferedSize() const { return _buffer.Size(); }
    // Drops what is buffered without writing it.
    void DiscardBuffered() { _buffer.SetSize(0); }

protected:
    void internalWriteBuffer(const IOVector* vector, int vector_len);
    // An unbuffered writer into memory: Write appends to target, and small
    // items are put straight into it.
    void SetDirectTarget(MemoryBuffer* target);
    IOVector Buffered() const { return {_buffer.Size(), _buffer.Data()}; }

private:
    friend class TaggedWriteCursor;
    // The free part of the room where small items go at once.
    struct Room {
        uint8_t* put;
        uint8_t* end;
    };
    Room FreeRoom() const { return {_room->Data() + _room->Size(), _room->Data() + _room->AllocSize()}; }
    // An item a cursor could not put in place, written the way PutRaw writes
    // it once the cursor's bytes are counted in; the room left afterwards.
    [[gnu::noinline, gnu::cold]] Room PutFromCursor(uint8_t* put, uint8_t tag, const void* data,
                                                    uint32_t dataSize);
    // By value, so that the cursor's fast path keeps the value in a register.
    template <class T>
    [[gnu::noinline, gnu::cold]] Room PutFixedFromCursor(uint8_t* put, uint8_t tag, T value) {
        return PutFromCursor(put, tag, &value, sizeof value);
    }

    template <class T>
    [[gnu::always_inline]] void PutFixed(uint8_t tag, T value) {
        static_assert(sizeof(T) <= kTaggedShortMax);
        if constexpr (sizeof(T) == 1 || sizeof(T) == 4) {
            // Head and value in one 8-byte store; its bytes beyond the item
            // lie in the free room, where the next item goes.
            MemoryBuffer& room = *_room;
            if (tag != 0 && tag != TAG_LONG && room.AllocSize() - room.Size() >= 8) {
                using Bits = std::conditional_t<sizeof(T) == 1, uint8_t, uint32_t>;
                uint64_t word = (uint64_t(std::bit_cast<Bits>(value)) << 16 | uint64_t(sizeof(T)) << 8) | tag;
                std::memcpy(room.ExtendInPlace(sizeof(T) + 2), &word, sizeof word);
                return;
            }
        }
        if (uint8_t* p = ShortItemRoom(tag, sizeof(T))) {
            std::memcpy(p, &value, sizeof value);
            return;
        }
        PutFixedSlow(tag, value);
    }
    // Out of line, so that the value of the fast path stays in a register.
    template <class T>
    [[gnu::noinline, gnu::cold]] void PutFixedSlow(uint8_t tag, T value) {
        PutRawSlow(tag, &value, sizeof value);
    }
    void PutRawSlow(uint8_t tag, const void* data, uint32_t dataSize);

    // The write buffer: Size() bytes waiting, AllocSize() its capacity
    // (0: the writer is unbuffered). The buffer never holds part of an item.
    MemoryBuffer _buffer;
    // Where small items are put at once: the write buffer, or the target
    // of an unbuffered writer into memory. One pointer to follow keeps the
    // per-item work down to a capacity check and the item's bytes.
    MemoryBuffer* _room = &_buffer;
    MemoryBuffer* _direct = nullptr;
};

inline void TaggedWriter::PutRaw(uint8_t tag, const void* data, uint32_t dataSize) {
    // Small items: the common case of every message.
    if (uint8_t* p = ShortItemRoom(tag, dataSize)) {
        CopyBytes(p, data, dataSize);
        return;
    }
    PutRawSlow(tag, data, dataSize);
}

// Puts small items from a caller's loop with the write position and the end
// of the writer's room held in the caller's registers, given back to the
// writer once when the cursor closes. Through the writer's own calls every
// item reloads and stores its size: each byte stored might be that size as
// far as the compiler knows, and the next item waits for the store.
// The bytes, the buffering and the errors are those of the writer's own
// calls. No other call on the writer while a cursor on it is open.
class TaggedWriteCursor {
public:
    explicit TaggedWriteCursor(TaggedWriter& writer) : _writer(writer) { Reopen(); }
    TaggedWriteCursor(const TaggedWriteCursor&) = delete;
    TaggedWriteCursor& operator=(const TaggedWriteCursor&) = delete;
    // Inline also where an exception leaves: a call there would take the
    // cursor's address and keep its position in memory after all.
    [[gnu::always_inline]] ~TaggedWriteCursor() { Close(); }

    [[gnu::always_inline]] void PutRaw(uint8_t tag, const void* data, uint32_t dataSize) {
        if (uint8_t* p = ShortItemRoom(tag, dataSize)) {
            CopyBytes(p, data, dataSize);
            return;
        }
        PutThrough(tag, data, dataSize);
    }
    [[gnu::always_inline]] void PutTag(uint8_t tag) { PutRaw(tag, nullptr, 0); }
    [[gnu::always_inline]] void PutByte(uint8_t tag, uint8_t value) { PutFixed(tag, value); }
    [[gnu::always_inline]] void PutBool(uint8_t tag, bool value) { PutByte(tag, value ? 1 : 0); }
    [[gnu::always_inline]] void PutInt32(uint8_t tag, int32_t value) { PutFixed(tag, value); }
    [[gnu::always_inline]] void PutUInt32(uint8_t tag, uint32_t value) { PutFixed(tag, value); }
    [[gnu::always_inline]] void PutFloat(uint8_t tag, float value) { PutFixed(tag, value); }
    [[gnu::always_inline]] void PutInt64(uint8_t tag, int64_t value) { PutFixed(tag, value); }
    [[gnu::always_inline]] void PutDouble(uint8_t tag, double value) { PutFixed(tag, value); }

    // Gives the position back to the writer, which may then be used again.
    // Items put on a closed cursor go through the writer's own calls, and
    // the cursor opens again.
    [[gnu::always_inline]] void Close() {
        if (!_open) return;
        uint8_t* put = Put();
        Drop();
        // Anything else written meanwhile would now be overwritten.
        ADT_ASSERT_TEXT(_writer.FreeRoom().put == _mark, "no write beside an open cursor");
        _writer._room->SetSize(static_cast<uint32_t>(put - _writer._room->Data()));
    }
    // Takes the position from the writer again after Close.
    [[gnu::always_inline]] void Reopen() {
        Close();
        Take(_writer.FreeRoom());
    }

private:
    // The position counts up to 0 at the end of the room: the room check is
    // one compare with a constant, the store one address form.
    [[gnu::always_inline]] uint8_t* Put() const { return _end + _at; }
    [[gnu::always_inline]] bool HasRoom(uint32_t n) const { return _at + intptr_t(n) <= 0; }
    // No room and nothing to give back: the next item goes to the writer.
    [[gnu::always_inline]] void Drop() {
        _end = nullptr;
        _at = 0;
        _open = false;
    }
    [[gnu::always_inline]] void Take(TaggedWriter::Room room) {
        _mark = room.put;
        _end = room.end;
        _at = room.put - room.end;
        _open = true;
    }
    [[gnu::always_inline]] uint8_t* ShortItemRoom(uint8_t tag, uint32_t size) {
        if (size > kTaggedShortMax || tag == 0 || tag == TAG_LONG || !HasRoom(size + 2)) return nullptr;
        uint8_t* p = Put();
        _at += size + 2;
        uint16_t head = static_cast<uint16_t>(tag | size << 8);
        std::memcpy(p, &head, 2);
        return p + 2;
    }
    template <class T>
    [[gnu::always_inline]] void PutFixed(uint8_t tag, T value) {
        static_assert(sizeof(T) <= kTaggedShortMax);
        if constexpr (sizeof(T) == 1 || sizeof(T) == 4) {
            // Head and value in one store of the next wider word: its bytes
            // beyond the item lie in the free room, where the next item goes.
            using Bits = std::conditional_t<sizeof(T) == 1, uint8_t, uint32_t>;
            using Word = std::conditional_t<sizeof(T) == 1, uint32_t, uint64_t>;
            if (tag != 0 && tag != TAG_LONG && HasRoom(sizeof(Word))) {
                Word word = (Word(std::bit_cast<Bits>(value)) << 16 | Word(sizeof(T)) << 8) | tag;
                std::memcpy(Put(), &word, sizeof word);
                _at += sizeof(T) + 2;
                return;
            }
        } else if (uint8_t* p = ShortItemRoom(tag, sizeof(T))) {
            std::memcpy(p, &value, sizeof value);
            return;
        }
        Through([&](uint8_t* put) { return _writer.PutFixedFromCursor(put, tag, value); });
    }
    void PutThrough(uint8_t tag, const void* data, uint32_t dataSize) {
        Through([&](uint8_t* put) { return _writer.PutFromCursor(put, tag, data, dataSize); });
    }
    template <class Call>
    [[gnu::always_inline]] void Through(Call call) {
        // Dropped while the writer works: when it fails, what it left stays,
        // and the next item takes the writer's state afresh.
        uint8_t* put = _open ? Put() : nullptr;
        Drop();
        Take(call(put));
    }

    TaggedWriter& _writer;
    uint8_t* _end = nullptr;
    intptr_t _at = 0;
    // Where the writer's free room began when the cursor last took it.
    uint8_t* _mark = nullptr;
    bool _open = false;
};

// Writes into an output stream through a 4096-byte buffer.
class StreamTaggedWriter : public TaggedWriter {
public:
    explicit StreamTaggedWriter(OutputStream* stream = nullptr);
    // Writes what is still buffered; an output failure here is logged.
    ~StreamTaggedWriter() override;
    void Write(const void* data, uint32_t size) override;
    void WriteVector(const IOVector* vector, int vector_len) override;
    void SetStream(OutputStream* stream) { this->stream = stream; }

protected:
    OutputStream* stream;
};

// Collects items in its own block (nested records).
class MemoryTaggedWriter : public TaggedWriter {
public:
    MemoryTaggedWriter() { SetDirectTarget(&_collected); }
    void Write(const void* data, uint32_t size) override;
    void WriteVector(const IOVector* vector, int vector_len) override;

    bool IsEmpty() const { return _collected.Size() == 0 && BufferedSize() == 0; }
    void Clear();
    void CopyTo(MemoryBuffer& target);
    uint32_t AssignTo(void* block, uint32_t max_size);
    // The collected bytes, valid until the next write.
    const uint8_t* Data() { return static_cast<const uint8_t*>(Collected().data); }
    uint32_t Size() { return Collected().size; }

private:
    friend class TaggedWriter;
    IOVector Collected();
    void Reserve(uint64_t extra);

    MemoryBuffer _collected;
};

// Appends to a caller's buffer; unbuffered unless given a buffer size.
class TaggedBufferWriter : public TaggedWriter {
public:
    explicit TaggedBufferWriter(MemoryBuffer& target) : _target(target) { SetDirectTarget(&target); }
    ~TaggedBufferWriter() override;
    void Write(const void* data, uint32_t size) override { _target.Append(data, size); }
    void WriteVector(const IOVector* vector, int vector_len) override;

private:
    MemoryBuffer& _target;
};

class TaggedReader {
public:
    TaggedReader() = default;
    TaggedReader(const TaggedReader&) = delete;
    TaggedReader& operator=(const TaggedReader&) = delete;
    virtual ~TaggedReader();
    // Up to size raw input bytes beyond the buffered block; 0 at the end.
    virtual uint32_t Read(void* buffer, uint32_t size) = 0;
    // Points next_input at the next block of input (a count of 0: none).
    virtual void NextInput() = 0;

    // The next item's tag after reading its head; 0 at tag 0 or at the end.
    uint8_t NextTag();
    void TagBack();
    bool HasNextTag() { return NextTag() != 0; }
    uint8_t GetTag() {
        if (!tag_ready) NextTag();
        return _tag;
    }
    uint32_t GetSize() {
        if (!tag_ready) NextTag();
        return _size;
    }

    void GetRaw(void* data, uint32_t data_size);
    // The current item's data read in place when it is buffered whole and
    // holds exactly size bytes (null otherwise, nothing consumed): valid
    // until the next read.
    const uint8_t* TakeBuffered(uint32_t size) {
        if (!tag_ready) NextTag();
        if (_size != size || next_input_size < size) return nullptr;
        const uint8_t* data = next_input;
        next_input += size;
        next_input_size -= size;
        Consumed();
        return data;
    }
    // Between items (no head read, none handed back): the buffered bytes
    // from the next item's head on, for readers that decode a run of small
    // items of a fixed layout in one pass over the block; 0 otherwise.
    uint32_t BufferedItems(const uint8_t*& data) const {
        data = next_input;
        return tag_ready ? 0 : next_input_size;
    }
    // Consumes size bytes of whole items seen through BufferedItems, the
    // last of them with this tag and data size: the state reading them one
    // by one leaves.
    void ConsumeItems(uint32_t size, uint8_t lastTag, uint32_t lastSize) {
        ADT_ASSERT(!tag_ready && size <= next_input_size);
        next_input += size;
        next_input_size -= size;
        _tag = lastTag;
        _size = lastSize;
    }
    // Between items: the data of the next item, consumed, when it has this
    // tag and a short head and is buffered whole (size set to its size);
    // null and nothing consumed otherwise.
    [[gnu::always_inline]] const uint8_t* TakeBufferedItem(uint8_t tag, uint32_t& size) {
        if (tag == 0 || tag == TAG_LONG || tag_ready || next_input_size < 2 || next_input[0] != tag)
            return nullptr;
        uint32_t n = next_input[1];
        if (next_input_size - 2 < n) return nullptr;
        const uint8_t* data = next_input + 2;
        next_input = data + n;
        next_input_size -= 2 + n;
        _tag = tag;
        _size = n;
        size = n;
        return data;
    }
    void GetRaw(uint8_t tag, void* data, uint32_t data_size);
    void GetRaw4(void* data) { GetRaw(data, 4); }
    void GetRaw4(uint8_t tag, void* data) { GetRaw(tag, data, 4); }
    void GetRaw8(void* data) { GetRaw(data, 8); }
    uint8_t GetByte() { return GetFixed<uint8_t>(); }
    bool GetBool() { return GetFixed<uint8_t>() != 0; }
    int32_t GetInt32() { return GetFixed<int32_t>(); }
    uint32_t GetUInt32() { return GetFixed<uint32_t>(); }
    float GetFloat() { return GetFixed<float>(); }
    int64_t GetInt64() { return GetFixed<int64_t>(); }
    double GetDouble() { return GetFixed<double>(); }
    void GetInt64Tag(uint8_t tag, void* data) { GetRaw(tag, data, 8); }
    // An item without data stores emptyValue, a 1-byte item (byte != 0).
    void GetByteOr(bool& value, bool emptyValue);

    void GetString(LongString& text);
    void GetString(uint8_t tag, LongString& text);
    void GetRawString(LongString& text);
    void GetRawString(uint8_t tag, LongString& text);
    LongString GetRawString();
    void GetUtf16String(LongString& text);
    void GetBuffer(MemoryBuffer& buffer);
    void GetBuffer(uint8_t tag, MemoryBuffer& buffer) {
        if (!tag_ready) NextTag();
        if (_tag != tag) RaiseInvalidTag(tag, _tag);
        GetBuffer(buffer);
    }
    void GetTagged(MemoryTaggedReader& nested);
    void GetTagged(uint8_t tag, MemoryTaggedReader& nested);

    void SkipTag();
    void Skip(uint32_t n);
    void TransferTag(TaggedWriter& writer);
    void AltTransferTag(TaggedWriter& writer);
    // Consumes the stream header item; anything else is
    // "Invalid tag stream format".
    void CheckHeader();
    void ReadHeader() { CheckHeader(); }

    // Exactly buffer_size input bytes.
    void InternalRead(void* buffer, uint32_t buffer_size);

    [[noreturn]] static void RaiseInvalidTag(uint8_t need, uint8_t but);
    [[noreturn]] static void RaiseInvalidTagSize(uint8_t tag, uint64_t need, uint64_t but);
    [[noreturn]] static void RaiseUnexpectedEof();

protected:
    // Input bytes that can still arrive beyond the buffered block, when the
    // reader knows it; an item claiming more is cut short before anything
    // is allocated for it.
    virtual uint64_t PendingInputLimit() const { return UINT64_MAX; }
    void ResetState() {
        next_input = nullptr;
        next_input_size = 0;
        _tag = 0;
        _size = 0;
        tag_ready = false;
        _tag_back = false;
    }

    // The fields a read stores, from next_input to _tag_back, lie in one
    // aligned 32-byte block: a loop of small items stores them for every
    // item, and stores straddling two such blocks ran it 1.4 times slower.
    alignas(32) const uint8_t* next_input = nullptr;
    uint32_t next_input_size = 0;
    uint8_t _tag = 0;
    uint32_t _size = 0;
    bool tag_ready = false;
    bool _tag_back = false;

private:
    friend class TaggedReadCursor;
    // Out of line for a cursor's rare cases: the reader's own calls.
    template <class T>
    [[gnu::noinline, gnu::cold]] T GetFixedOutOfLine() {
        return GetFixed<T>();
    }
    [[gnu::noinline, gnu::cold]] uint8_t NextTagOutOfLine() { return NextTag(); }

    uint8_t NextTagSlow();
    // Where the input stands after a slow call, handed back in registers:
    // stored again by the inline caller, the position is then known in
    // registers on every path into the next item, and a loop of small
    // items no longer reloads it from the reader (waiting for the store
    // just made) after each join with a slow path.
    struct InputAt {
        const uint8_t* next;
        uint32_t left;
        uint32_t size;
    };
    [[gnu::noinline]] InputAt NextTagSlowAt();
    // The value too comes back by value: its address taken, it would live
    // on the stack on the fast path as well.
    template <class T>
    struct ValueAt {
        T value;
        InputAt at;
    };
    template <class T>
    [[gnu::noinline]] ValueAt<T> ReadValueSlow() {
        ValueAt<T> read;
        InternalRead(&read.value, sizeof(T));
        read.at = {next_input, next_input_size, _size};
        return read;
    }
    void GetRawSlow(void* data, uint32_t data_size);
    void GetBufferSlow(MemoryBuffer& buffer);
    void CheckItemFits(uint32_t size) const;
    void ReadItemData(MemoryBuffer& buffer, uint32_t size);
    void Consumed() {
        tag_ready = false;
        _tag_back = false;
    }
    template <class T>
    T GetFixed() {
        if (!tag_ready) NextTag();
        if (_size != sizeof(T)) RaiseInvalidTagSize(_tag, sizeof(T), _size);
        // Both paths end in the same stores of the position, as in NextTag.
        T value;
        const uint8_t* at;
        uint32_t left;
        if (__builtin_expect(next_input_size >= sizeof(T), 1)) {
            std::memcpy(&value, next_input, sizeof(T));
            at = next_input + sizeof(T);
            left = next_input_size - uint32_t(sizeof(T));
        } else {
            ValueAt<T> read = ReadValueSlow<T>();
            at = read.at.next;
            left = read.at.left;
            _size = read.at.size;
            value = read.value;
        }
        next_input = at;
        next_input_size = left;
        Consumed();
        return value;
    }
};

inline uint8_t TaggedReader::NextTag() {
    // Every path ends in the same stores, so that the position reaches the
    // next read in registers instead of being read back from the reader:
    // GCC forwards a stored value only where one store left it.
    const uint8_t* at;
    uint32_t left;
    uint8_t tag;
    uint32_t size;
    if (__builtin_expect(!_tag_back && !tag_ready && next_input_size >= 6, 1)) {
        const uint8_t* p = next_input;
        if (__builtin_expect(p[0] != TAG_LONG, 1)) {
            tag = p[0];
            size = p[1];
            at = p + 2;
            left = next_input_size - 2;
        } else {
            tag = p[1];
            std::memcpy(&size, p + 2, 4);
            at = p + 6;
            left = next_input_size - 6;
        }
    } else {
        InputAt slow = NextTagSlowAt();
        at = slow.next;
        left = slow.left;
        size = slow.size;
        tag = _tag;
        // What NextTagSlow always leaves, said here so that the caller's
        // next read knows it on both paths and tests nothing.
        _tag_back = false;
    }
    next_input = at;
    next_input_size = left;
    _tag = tag;
    _size = size;
    tag_ready = true;
    return tag;
}

// Items read whole from the buffered block need no calls: most items of a
// message are small and arrive in one block.
inline void TaggedReader::GetRaw(void* data, uint32_t data_size) {
    if (tag_ready && _size == data_size && next_input_size >= data_size) {
        if (data_size) std::memcpy(data, next_input, data_size);
        next_input += data_size;
        next_input_size -= data_size;
        Consumed();
        return;
    }
    GetRawSlow(data, data_size);
}

[[gnu::always_inline]] inline void TaggedReader::GetBuffer(MemoryBuffer& buffer) {
    if (tag_ready && next_input_size >= _size && _size <= buffer.AllocSize()) {
        buffer.SetSize(_size);
        CopyBytes(buffer.Data(), next_input, _size);
        next_input += _size;
        next_input_size -= _size;
        Consumed();
        return;
    }
    GetBufferSlow(buffer);
}

// Reads small items in a caller's loop with the reader's position, the
// current head and its flags held in the caller's registers, given back to
// the reader once when the cursor closes: through the reader's own calls
// every item reloads and stores its position. Heads and fixed-size values
// buffered whole are read in place; everything else goes through the
// reader's own calls, so tags, values and errors are theirs. No other call
// on the reader while a cursor on it is open (Close, call, Reopen).
class TaggedReadCursor {
public:
    explicit TaggedReadCursor(TaggedReader& reader) : _reader(reader) { Reopen(); }
    TaggedReadCursor(const TaggedReadCursor&) = delete;
    TaggedReadCursor& operator=(const TaggedReadCursor&) = delete;
    [[gnu::always_inline]] ~TaggedReadCursor() { Close(); }

    [[gnu::always_inline]] uint8_t NextTag() {
        // Short heads: long ones are rare among small items and are read by
        // the reader's own call.
        if (__builtin_expect(_state == 0 && _left >= 6 && _next[0] != TAG_LONG, 1)) {
            _state = kReady;
            _tag = _next[0];
            _size = _next[1];
            _next += 2;
            _left -= 2;
            return _tag;
        }
        uint8_t tag = Through([](TaggedReader& r) { return r.NextTagOutOfLine(); });
        // What the reader's NextTag always leaves, said here so that the
        // caller's next read knows it on both paths and tests nothing.
        _state = kReady;
        return tag;
    }
    [[gnu::always_inline]] uint8_t GetTag() {
        if (!(_state & kReady)) NextTag();
        return _tag;
    }
    [[gnu::always_inline]] uint32_t GetSize() {
        if (!(_state & kReady)) NextTag();
        return _size;
    }
    void TagBack() {
        ADT_ASSERT_TEXT(_state & kReady, "tag_ready");
        _state |= kHandedBack;
    }
    [[gnu::always_inline]] uint8_t GetByte() { return GetFixed<uint8_t>(); }
    [[gnu::always_inline]] bool GetBool() { return GetFixed<uint8_t>() != 0; }
    [[gnu::always_inline]] int32_t GetInt32() { return GetFixed<int32_t>(); }
    [[gnu::always_inline]] uint32_t GetUInt32() { return GetFixed<uint32_t>(); }
    [[gnu::always_inline]] float GetFloat() { return GetFixed<float>(); }
    [[gnu::always_inline]] int64_t GetInt64() { return GetFixed<int64_t>(); }
    [[gnu::always_inline]] double GetDouble() { return GetFixed<double>(); }
    // Items of other kinds in a loop of small ones: the reader's own calls,
    // with the position handed over for the call and taken back after it.
    void SkipTag() {
        Through([](TaggedReader& r) { return r.SkipTag(), 0; });
    }
    void GetString(LongString& text) {
        Through([&text](TaggedReader& r) { return r.GetString(text), 0; });
    }
    void GetTagged(MemoryTaggedReader& nested) {
        Through([&nested](TaggedReader& r) { return r.GetTagged(nested), 0; });
    }

    // Gives the position back to the reader, which may then be used again.
    // Nothing is buffered for a closed cursor: its reads go through the
    // reader's own calls, and it opens again.
    [[gnu::always_inline]] void Close() {
        if (!_open) return;
        _open = false;
        _reader.next_input = _next;
        _reader.next_input_size = _left;
        _reader._tag = _tag;
        _reader._size = _size;
        _reader.tag_ready = (_state & kReady) != 0;
        _reader._tag_back = (_state & kHandedBack) != 0;
        _left = 0;
    }
    // Takes the position from the reader again after Close.
    [[gnu::always_inline]] void Reopen() {
        Close();
        _next = _reader.next_input;
        _left = _reader.next_input_size;
        _tag = _reader._tag;
        _size = _reader._size;
        _state = uint8_t((_reader.tag_ready ? kReady : 0) | (_reader._tag_back ? kHandedBack : 0));
        _open = true;
    }

private:
    template <class T>
    [[gnu::always_inline]] T GetFixed() {
        if (!(_state & kReady)) NextTag();
        if (__builtin_expect(_size == sizeof(T) && _left >= sizeof(T), 1)) {
            T value;
            std::memcpy(&value, _next, sizeof(T));
            _next += sizeof(T);
            _left -= sizeof(T);
            _state = 0;
            return value;
        }
        return Through([](TaggedReader& r) { return r.GetFixedOutOfLine<T>(); });
    }
    // One of the reader's own calls on the reader's state. When it fails
    // the cursor stays closed, as the reader's position is undefined then.
    template <class Call>
    [[gnu::always_inline]] std::invoke_result_t<Call, TaggedReader&> Through(Call call) {
        Close();
        auto result = call(_reader);
        Reopen();
        return result;
    }

    TaggedReader& _reader;
    const uint8_t* _next = nullptr;
    uint32_t _left = 0;
    uint8_t _tag = 0;
    uint32_t _size = 0;
    // The reader's two flags in one byte: between items it is 0, and one
    // test tells.
    enum : uint8_t { kReady = 1, kHandedBack = 2 };
    uint8_t _state = 0;
    bool _open = false;
};

// Reads from an input stream through a 4096-byte block.
class StreamTaggedReader : public TaggedReader {
public:
    explicit StreamTaggedReader(InputStream* stream = nullptr) : stream(stream) {}
    uint32_t Read(void* buffer, uint32_t size) override;
    void NextInput() override;
    bool HasNextData();
    void SetStream(InputStream* stream) { this->stream = stream; }

protected:
    InputStream* stream;

private:
    uint8_t _block[4096];
};

// Holds the bytes of one record at a time (nested records).
class MemoryTaggedReader : public TaggedReader {
public:
    static constexpr uint32_t kInlineSize = 4096;
    MemoryTaggedReader() = default;
    ~MemoryTaggedReader() override;
    uint32_t Read(void* buffer, uint32_t size) override;
    void NextInput() override;

    // Room for size bytes that become the record to read.
    uint8_t* PrepareBuffer(uint32_t size);
    void Reset();

protected:
    uint64_t PendingInputLimit() const override { return _data_size - _pos; }

private:
    uint8_t* CurrentBlock() { return _data_size <= kInlineSize ? _inline : _heap; }

    uint8_t _inline[kInlineSize];
    uint32_t _data_size = 0;
    uint8_t* _heap = nullptr;
    uint32_t _heap_capacity = 0;
    uint32_t _pos = 0;
};

// Reads a caller's span (usually the bytes of a MemoryBuffer).
class TaggedBufferReader : public TaggedReader {
public:
    TaggedBufferReader(const void* data, uint32_t size) { Reset(data, size); }
    explicit TaggedBufferReader(const MemoryBuffer& buffer)
        : TaggedBufferReader(buffer.Data(), buffer.Size()) {}
    void Reset(const void* data, uint32_t size) {
        ResetState();
        _data = static_cast<const uint8_t*>(data);
        _remaining = size;
    }
    uint32_t Read(void* buffer, uint32_t size) override;
    void NextInput() override;

protected:
    uint64_t PendingInputLimit() const override { return _remaining; }

private:
    const uint8_t* _data;
    uint32_t _remaining;
};

// True when the block begins with an item of tag 150 without data.
inline bool IsTaggedMessage(const void* data, uint32_t size) {
    auto p = static_cast<const uint8_t*>(data);
    return size >= 2 && p[0] == 150 && p[1] == 0;
}

}  // namespace adt

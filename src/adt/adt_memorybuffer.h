// A growable byte block that may start on storage of its owner and becomes
// owning on its first growth. Sizes are 32-bit: the block is also a wire
// and file buffer, never larger than the items it carries.
#pragma once

#include <cstdint>
#include <cstring>

namespace adt {

class MemoryBuffer {
public:
    MemoryBuffer() noexcept = default;
    MemoryBuffer(MemoryBuffer&& src);
    MemoryBuffer(const MemoryBuffer& other);
    ~MemoryBuffer();

    MemoryBuffer& operator=(MemoryBuffer&& m) {
        MoveFrom(m);
        return *this;
    }
    MemoryBuffer& operator=(const MemoryBuffer& other);

    uint8_t* Data() { return _data; }
    const uint8_t* Data() const { return _data; }
    char* Chars() { return reinterpret_cast<char*>(_data); }
    const char* Chars() const { return reinterpret_cast<const char*>(_data); }
    uint32_t Size() const { return _size; }
    uint32_t AllocSize() const { return _alloc_size; }
    bool IsOwned() const { return _owned; }
    bool IsEmpty() const { return _size == 0; }

    void Clear();
    void MoveFrom(MemoryBuffer& m);
    // Inline: readers set a buffer's size once per item.
    void SetSize(uint32_t n) {
        if (n > _alloc_size) ReallocMemory(n);
        _size = n;
    }
    void ReallocMemory(uint32_t new_alloc_size);
    void Assign(const void* data, uint32_t buf_size);
    void Append(const void* data, uint32_t buf_size);
    void Allocate(uint32_t n);
    uint32_t Copy(void* destination, uint32_t n) const;
    // n more bytes in use when the capacity holds them, for the caller to
    // fill; null (and nothing changed) when it does not.
    uint8_t* ExtendInPlace(uint32_t n) {
        if (_alloc_size - _size < n) return nullptr;
        uint8_t* p = _data + _size;
        _size += n;
        return p;
    }
    void ZeroFill();

    bool operator==(const MemoryBuffer& other) const {
        return _size == other._size && (_size == 0 || std::memcmp(_data, other._data, _size) == 0);
    }
    bool operator!=(const MemoryBuffer& other) const { return !(*this == other); }

protected:
    // Starts on caller storage of capacity bytes, not owned.
    MemoryBuffer(uint8_t* storage, uint32_t capacity) noexcept : _data(storage), _alloc_size(capacity) {}

private:
    void ReleaseOwned();

    uint8_t* _data = nullptr;
    uint32_t _size = 0;
    uint32_t _alloc_size = 0;
    bool _owned = false;
};

// A buffer that keeps up to N bytes inside itself and moves to the heap
// only when it must grow.
template <uint32_t N>
class LocalMemoryBuffer : public MemoryBuffer {
public:
    LocalMemoryBuffer() noexcept : MemoryBuffer(_local, N) {}
    LocalMemoryBuffer(const LocalMemoryBuffer&) = delete;
    LocalMemoryBuffer& operator=(const LocalMemoryBuffer&) = delete;

private:
    uint8_t _local[N];
};

}  // namespace adt

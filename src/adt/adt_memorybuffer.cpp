#include "adt/adt_memorybuffer.h"

#include <algorithm>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_memory.h"

namespace adt {

MemoryBuffer::MemoryBuffer(MemoryBuffer&& src) {
    if (src._owned) {
        _data = src._data;
        _size = src._size;
        _alloc_size = src._alloc_size;
        _owned = true;
        src._data = nullptr;
        src._size = 0;
        src._alloc_size = 0;
        src._owned = false;
        return;
    }
    ADT_ASSERT_TEXT(src._size == 0, "src.size == 0");
}

MemoryBuffer::MemoryBuffer(const MemoryBuffer& other) {
    Assign(other._data, other._size);
}

MemoryBuffer& MemoryBuffer::operator=(const MemoryBuffer& other) {
    if (this != &other) Assign(other._data, other._size);
    return *this;
}

MemoryBuffer::~MemoryBuffer() {
    ReleaseOwned();
}

void MemoryBuffer::ReleaseOwned() {
    if (_owned) adt::Free(_data);
}

void MemoryBuffer::Clear() {
    if (_owned) {
        adt::Free(_data);
        _data = nullptr;
        _alloc_size = 0;
    }
    _size = 0;
    _owned = false;
}

void MemoryBuffer::MoveFrom(MemoryBuffer& m) {
    if (&m == this) return;
    if (!m._owned) {
        ADT_ASSERT_TEXT(m._size == 0, "m.size == 0");
        Clear();
        return;
    }
    ReleaseOwned();
    _data = m._data;
    _size = m._size;
    _alloc_size = m._alloc_size;
    _owned = true;
    m._data = nullptr;
    m._size = 0;
    m._alloc_size = 0;
    m._owned = false;
}

void MemoryBuffer::ReallocMemory(uint32_t new_alloc_size) {
    ADT_ASSERT_TEXT(_size < new_alloc_size, "size<new_alloc_size");
    if (_owned) {
        _data = static_cast<uint8_t*>(adt::Reallocate(_data, new_alloc_size));
    } else {
        auto* fresh = static_cast<uint8_t*>(adt::Allocate(new_alloc_size));
        if (_size) std::memcpy(fresh, _data, _size);
        _data = fresh;
        _owned = true;
    }
    _alloc_size = new_alloc_size;
}

void MemoryBuffer::Assign(const void* data, uint32_t buf_size) {
    ADT_ASSERT_TEXT(buf_size < 2000000000, "buf_size<2000000000");
    if (buf_size > _alloc_size) {
        auto* fresh = static_cast<uint8_t*>(adt::Allocate(buf_size));
        ReleaseOwned();
        _data = fresh;
        _alloc_size = buf_size;
        _owned = true;
    }
    if (buf_size) std::memmove(_data, data, buf_size);
    _size = buf_size;
}

void MemoryBuffer::Append(const void* data, uint32_t buf_size) {
    if (buf_size == 0) return;
    ADT_ASSERT_TEXT(buf_size < 2000000000, "buf_size<2000000000");
    uint64_t need = uint64_t(_size) + buf_size;
    if (need > UINT32_MAX) throw Exception("MemoryBuffer is too big");
    if (need > _alloc_size) {
        // The source may lie inside this buffer.
        const uint8_t* src = static_cast<const uint8_t*>(data);
        bool inside = _data && src >= _data && src < _data + _alloc_size;
        size_t offset = inside ? size_t(src - _data) : 0;
        uint64_t grown = std::max<uint64_t>(need, uint64_t(_alloc_size) * 2 + 256);
        ReallocMemory(static_cast<uint32_t>(std::min<uint64_t>(grown, UINT32_MAX)));
        if (inside) data = _data + offset;
    }
    std::memmove(_data + _size, data, buf_size);
    _size = static_cast<uint32_t>(need);
}

void MemoryBuffer::Allocate(uint32_t n) {
    if (n > _alloc_size) {
        auto* fresh = static_cast<uint8_t*>(adt::Allocate(n));
        ReleaseOwned();
        _data = fresh;
        _alloc_size = n;
        _owned = true;
    }
    _size = 0;
}

uint32_t MemoryBuffer::Copy(void* destination, uint32_t n) const {
    uint32_t count = std::min(_size, n);
    if (count) std::memcpy(destination, _data, count);
    return count;
}

void MemoryBuffer::ZeroFill() {
    if (_size) std::memset(_data, 0, _size);
}

}  // namespace adt

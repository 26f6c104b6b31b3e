#include "adt/adt_containers.h"

#include <cstring>

#include "adt/adt_memory.h"

namespace adt {

namespace {

// A count or capacity beyond 32 bits, or a byte size beyond the address
// space, is a request no heap can meet: refused before anything changes.
uint32_t CheckedCount(size_t count) {
    if (count > UINT32_MAX) ThrowOutOfMemory();
    return static_cast<uint32_t>(count);
}

size_t ByteSize(size_t count, size_t item_size) {
    size_t bytes;
    if (__builtin_mul_overflow(count, item_size, &bytes)) ThrowOutOfMemory();
    return bytes;
}

// Resizes a block through the manager, which refuses pointers it never
// handed out; the caller's block stays valid when this throws.
void* Resize(void* data, size_t bytes) {
    void* p = MemoryManager::realloc(data, bytes);
    if (!p) ThrowOutOfMemory();
    return p;
}

}  // namespace

// GenericArray

GenericArray::GenericArray(size_t count, size_t item_size) {
    uint32_t n = CheckedCount(count);
    size_t bytes = ByteSize(count, item_size);
    if (bytes) _data = Allocate(bytes);
    _allocCount = _count = n;
}

void GenericArray::internalTakeOver(GenericArray& other) noexcept {
    _data = other._data;
    _allocCount = other._allocCount;
    _count = other._count;
    other._data = nullptr;
    other._allocCount = other._count = 0;
}

void GenericArray::internalConstructCopy(const void* source, size_t count, size_t item_size) {
    uint32_t n = CheckedCount(count);
    size_t bytes = ByteSize(count, item_size);
    void* data = nullptr;
    if (bytes) {
        data = Allocate(bytes);
        std::memcpy(data, source, bytes);
    }
    internalFree();
    _data = data;
    _allocCount = _count = n;
}

void GenericArray::internalFree() {
    void* data = _data;
    _data = nullptr;
    _allocCount = _count = 0;
    Free(data);
}

void GenericArray::internalAllocate(size_t allocCount, size_t item_size) {
    ADT_ASSERT(item_size>0);
    ADT_ASSERT(_count <= _allocCount);
    if (allocCount <= _allocCount) return;
    uint32_t n = CheckedCount(allocCount);
    _data = Resize(_data, ByteSize(allocCount, item_size));
    _allocCount = n;
}

void GenericArray::internalGrow(size_t wanted, size_t item_size) {
    if (wanted <= _allocCount) return;
    CheckedCount(wanted);
    size_t grown = size_t(_count) + _count / 2 + 8;
    if (grown > UINT32_MAX) grown = UINT32_MAX;
    internalAllocate(wanted > grown ? wanted : grown, item_size);
}

void GenericArray::internalSetCountNz(size_t count, size_t item_size) {
    ADT_ASSERT(item_size>0);
    uint32_t n = CheckedCount(count);
    internalGrow(count, item_size);
    _count = n;
}

void GenericArray::internalSetCount(size_t count, size_t item_size) {
    size_t old = _count;
    internalSetCountNz(count, item_size);
    if (count > old) std::memset(static_cast<char*>(_data) + old * item_size, 0, (count - old) * item_size);
}

void GenericArray::internalSetCountDiscard(size_t count, size_t item_size) {
    uint32_t n = CheckedCount(count);
    if (count <= _allocCount) {
        _count = n;
        return;
    }
    size_t bytes = ByteSize(count, item_size);
    internalFree();
    void* data = Allocate(bytes);
    std::memset(data, 0, bytes);
    _data = data;
    _allocCount = _count = n;
}

void GenericArray::internalAssign(const void* source, size_t count, size_t item_size) {
    if (count > 0) ADT_ASSERT(source != nullptr);
    internalSetCountDiscard(count, item_size);
    if (count == 0) return;
    ADT_ASSERT(_data != nullptr);
    // The source may be a part of this very buffer.
    std::memmove(_data, source, count * item_size);
}

void* GenericArray::internalAdd(size_t item_size) {
    internalGrow(size_t(_count) + 1, item_size);
    return static_cast<char*>(_data) + size_t(_count++) * item_size;
}

void GenericArray::internalAppend(const void* source, size_t count, size_t item_size) {
    if (count == 0) return;
    size_t total = size_t(_count) + count;
    CheckedCount(total);
    ADT_ASSERT(source != nullptr);
    // Appending a part of this array to itself: the buffer may move.
    const char* src = static_cast<const char*>(source);
    const char* begin = static_cast<const char*>(_data);
    bool inside = begin && src >= begin && src < begin + size_t(_allocCount) * item_size;
    size_t offset = inside ? size_t(src - begin) : 0;
    internalGrow(total, item_size);
    if (inside) src = static_cast<const char*>(_data) + offset;
    std::memcpy(static_cast<char*>(_data) + size_t(_count) * item_size, src, count * item_size);
    _count = static_cast<uint32_t>(total);
}

void* GenericArray::internalInsert(size_t index, size_t item_size) {
    ADT_ASSERT(index <= count());
    internalGrow(size_t(_count) + 1, item_size);
    char* at = static_cast<char*>(_data) + index * item_size;
    std::memmove(at + item_size, at, (_count - index) * item_size);
    ++_count;
    return at;
}

void GenericArray::internalDelete(size_t index, size_t delete_count, size_t item_size) {
    if (delete_count == 0 || index >= _count) return;
    if (delete_count > _count - index) delete_count = _count - index;
    ADT_ASSERT(_data != 0);
    ADT_ASSERT(delete_count>0);
    char* at = static_cast<char*>(_data) + index * item_size;
    std::memmove(at, at + delete_count * item_size, (_count - index - delete_count) * item_size);
    _count -= static_cast<uint32_t>(delete_count);
}

void GenericArray::internalMoveItem(size_t new_index, size_t old_index, void* temp, size_t item_size) {
    ADT_ASSERT(new_index<count());
    ADT_ASSERT(old_index<count());
    if (new_index == old_index) return;
    ADT_ASSERT_TEXT(temp != nullptr, "temp_buffer != nullptr");
    char* data = static_cast<char*>(_data);
    std::memcpy(temp, data + old_index * item_size, item_size);
    if (new_index < old_index) {
        std::memmove(data + (new_index + 1) * item_size, data + new_index * item_size,
                     (old_index - new_index) * item_size);
    } else {
        std::memmove(data + old_index * item_size, data + (old_index + 1) * item_size,
                     (new_index - old_index) * item_size);
    }
    std::memcpy(data + new_index * item_size, temp, item_size);
}

void GenericArray::internalSwapItem(size_t indexA, size_t indexB, void* temp_buffer, size_t item_size) {
    if (indexA == indexB) return;
    ADT_ASSERT(indexA<count());
    ADT_ASSERT(indexB<count());
    ADT_ASSERT(temp_buffer != nullptr);
    char* a = static_cast<char*>(_data) + indexA * item_size;
    char* b = static_cast<char*>(_data) + indexB * item_size;
    std::memcpy(temp_buffer, a, item_size);
    std::memcpy(a, b, item_size);
    std::memcpy(b, temp_buffer, item_size);
}

// GenericVector

void GenericVector::TakeOver(GenericVector& other) noexcept {
    _data = other._data;
    _allocCount = other._allocCount;
    _count = other._count;
    other._data = nullptr;
    other._allocCount = other._count = 0;
}

void GenericVector::Allocate(int64_t allocCount, size_t item_size) {
    ADT_ASSERT(_count<=_allocCount);
    if (allocCount <= _allocCount) return;
    if (allocCount > INT32_MAX) ThrowOutOfMemory();
    _data = Resize(_data, ByteSize(size_t(allocCount), item_size));
    _allocCount = static_cast<int32_t>(allocCount);
}

void GenericVector::SetCount(int64_t newCount, size_t item_size) {
    ADT_ASSERT(newCount>=0);
    if (newCount > INT32_MAX) ThrowOutOfMemory();
    if (newCount > _allocCount) {
        int64_t grown = 2 * int64_t(_count) + 8;
        if (grown > INT32_MAX) grown = INT32_MAX;
        Allocate(newCount > grown ? newCount : grown, item_size);
    }
    _count = static_cast<int32_t>(newCount);
}

void* GenericVector::InsertAt(int64_t index, size_t item_size) {
    ADT_ASSERT(index<=Count());
    ADT_ASSERT(index>=0);
    SetCount(int64_t(_count) + 1, item_size);
    char* at = static_cast<char*>(_data) + size_t(index) * item_size;
    std::memmove(at + item_size, at, size_t(_count - 1 - index) * item_size);
    return at;
}

void GenericVector::DeleteAt(int64_t index, int64_t delete_count, size_t item_size) {
    ADT_ASSERT(ValidIndex(index));
    ADT_ASSERT(_data!=0);
    ADT_ASSERT(delete_count>0);
    ADT_ASSERT(index>=0);
    // A range that runs past the end deletes nothing.
    if (delete_count > _count - index) return;
    char* at = static_cast<char*>(_data) + size_t(index) * item_size;
    std::memmove(at, at + size_t(delete_count) * item_size, size_t(_count - index - delete_count) * item_size);
    _count -= static_cast<int32_t>(delete_count);
}

void GenericVector::MoveItem(int64_t new_index, int64_t old_index, size_t item_size) {
    constexpr size_t BUFFER_SIZE = 4096;
    ADT_ASSERT(new_index<Count());
    ADT_ASSERT(new_index>=0);
    ADT_ASSERT(old_index>=0);
    ADT_ASSERT(old_index<Count());
    ADT_ASSERT(BUFFER_SIZE>=item_size);
    if (new_index == old_index) return;
    alignas(16) unsigned char buffer[BUFFER_SIZE];
    char* data = static_cast<char*>(_data);
    size_t n = size_t(new_index), o = size_t(old_index);
    std::memcpy(buffer, data + o * item_size, item_size);
    if (n < o) {
        std::memmove(data + (n + 1) * item_size, data + n * item_size, (o - n) * item_size);
    } else {
        std::memmove(data + o * item_size, data + (o + 1) * item_size, (n - o) * item_size);
    }
    std::memcpy(data + n * item_size, buffer, item_size);
}

void GenericVector::Free() {
    void* data = _data;
    _data = nullptr;
    _allocCount = _count = 0;
    adt::Free(data);
}

// GenericList

void GenericList::PushFront(ListItem* item) {
    ADT_ASSERT(item);
    ADT_ASSERT(item->prev==0);
    ADT_ASSERT(item->next==0);
    // The single item of this list has no neighbours either.
    ADT_ASSERT(item != head);
    item->next = head;
    if (head) {
        head->prev = item;
    } else {
        tail = item;
    }
    head = item;
}

void GenericList::PushBack(ListItem* item) {
    ADT_ASSERT(item);
    ADT_ASSERT(item->prev==0);
    ADT_ASSERT(item->next==0);
    ADT_ASSERT(item != head);
    item->prev = tail;
    if (tail) {
        tail->next = item;
    } else {
        head = item;
    }
    tail = item;
}

void GenericList::UnlinkItem(ListItem* item) {
    ADT_ASSERT(item);
    if (item != head && item != tail) ADT_ASSERT(Contains(item));
    if (item->prev) {
        item->prev->next = item->next;
    } else {
        head = item->next;
    }
    if (item->next) {
        item->next->prev = item->prev;
    } else {
        tail = item->prev;
    }
    item->prev = item->next = nullptr;
}

ListItem* GenericList::PopFront() {
    ListItem* item = head;
    if (item) UnlinkItem(item);
    return item;
}

void GenericList::MoveToFront(ListItem* item) {
    ADT_ASSERT(item);
    ADT_ASSERT(head);
    ADT_ASSERT(tail);
    if (item == head) return;
    UnlinkItem(item);
    PushFront(item);
}

void GenericList::MoveToBack(ListItem* item) {
    ADT_ASSERT(item);
    ADT_ASSERT(head);
    ADT_ASSERT(tail);
    if (item == tail) return;
    UnlinkItem(item);
    PushBack(item);
}

void GenericList::DeleteItem(ListItem* item) {
    ADT_ASSERT(item);
    UnlinkItem(item);
    delete item;
}

void GenericList::DeleteItem(GenericListIterator& iter) {
    ADT_ASSERT(iter.current);
    ListItem* item = iter.current;
    iter.current = item->next;
    UnlinkItem(item);
    delete item;
}

void GenericList::Merge(GenericList& list) {
    ADT_ASSERT(&list != this);
    if (!list.head) return;
    if (tail) {
        tail->next = list.head;
        list.head->prev = tail;
    } else {
        head = list.head;
    }
    tail = list.tail;
    list.head = list.tail = nullptr;
}

bool GenericList::Contains(const ListItem* item) const {
    ADT_ASSERT(item);
    for (const ListItem* p = head; p; p = p->next) {
        if (p == item) return true;
    }
    return false;
}

void GenericList::DeleteItems() {
    ListItem* item = head;
    head = tail = nullptr;
    while (item) {
        ListItem* next = item->next;
        item->prev = item->next = nullptr;
        delete item;
        item = next;
    }
}

}  // namespace adt

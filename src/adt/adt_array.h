// Growable arrays over untyped cores, and a bounds-checked view.
//
// The cores do all memory work with byte copies and take the item size from
// the typed layer, so one copy of the memory logic serves every item type.
// Items are relocated with memmove: they must not point into themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "adt/adt_assert.h"
#include "adt/adt_sort.h"

namespace adt {

// Items that need neither construction nor destruction.
template <class T>
inline constexpr int IsPlainItem =
    (std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>) ? 1 : 0;

class GenericArray {
public:
    GenericArray() = default;
    // count items, uninitialised.
    GenericArray(size_t count, size_t item_size);
    GenericArray(const GenericArray&) = delete;
    GenericArray& operator=(const GenericArray&) = delete;

    uint32_t count() const { return _count; }
    uint32_t allocCount() const { return _allocCount; }
    bool isEmpty() const { return _count == 0; }
    bool validIndex(size_t index) const { return index < _count; }
    bool validRange(size_t index, size_t count) const { return index <= _count && count <= _count - index; }

    void internalConstructCopy(const void* source, size_t count, size_t item_size);
    void internalFree();
    void internalAllocate(size_t allocCount, size_t item_size);
    void internalSetCountNz(size_t count, size_t item_size);
    void internalSetCount(size_t count, size_t item_size);
    void internalSetCountDiscard(size_t count, size_t item_size);
    void internalAssign(const void* source, size_t count, size_t item_size);
    void* internalAdd(size_t item_size);
    void internalAppend(const void* source, size_t count, size_t item_size);
    void* internalInsert(size_t index, size_t item_size);
    void internalDelete(size_t index, size_t delete_count, size_t item_size);
    void internalMoveItem(size_t new_index, size_t old_index, void* temp, size_t item_size);
    void internalSwapItem(size_t indexA, size_t indexB, void* temp_buffer, size_t item_size);

    // Frees the buffer only: the typed layer destroys its items first.
    ~GenericArray() { internalFree(); }

protected:
    // Capacity for at least wanted items by the growth rule.
    void internalGrow(size_t wanted, size_t item_size);
    void internalTakeOver(GenericArray& other) noexcept;

    void* _data = nullptr;
    uint32_t _allocCount = 0;
    uint32_t _count = 0;
};

template <class T, int Plain = IsPlainItem<T>>
class Array : public GenericArray {
    static_assert(Plain == 0 || Plain == 1);
    static_assert(alignof(T) <= 16, "the allocator aligns blocks to 16 bytes");
    static_assert(Plain == 0 || (std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>),
                  "items that need construction or destruction take Plain = 0");
    static constexpr bool kClass = Plain == 0;

public:
    using value_type = T;

    Array() = default;
    Array(const Array& other) : GenericArray() {
        if constexpr (!kClass) {
            internalConstructCopy(other._data, other._count, sizeof(T));
        } else {
            if (other._count) internalAllocate(other._count, sizeof(T));
            try {
                copyItemsFrom(other);
            } catch (...) {
                clear();
                throw;
            }
        }
    }
    Array(Array&& other) noexcept { internalTakeOver(other); }
    ~Array() { clear(); }

    Array& operator=(const Array& other) {
        if (&other == this) return *this;
        if constexpr (!kClass) {
            internalAssign(other._data, other._count, sizeof(T));
        } else {
            clear();
            if (other._count) internalGrow(other._count, sizeof(T));
            copyItemsFrom(other);
        }
        return *this;
    }
    Array& operator=(Array&& other) noexcept {
        if (&other != this) {
            clear();
            internalTakeOver(other);
        }
        return *this;
    }

    T* data() { return static_cast<T*>(_data); }
    const T* data() const { return static_cast<const T*>(_data); }
    T* begin() { return data(); }
    T* end() { return data() + _count; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + _count; }

    T& operator[](size_t index) {
        ADT_ASSERT(validIndex(index));
        return data()[index];
    }
    const T& operator[](size_t index) const {
        ADT_ASSERT(validIndex(index));
        return data()[index];
    }

    T& add(const T& item) {
        if (isOwnItem(&item)) {
            T copy(item);
            return add(std::move(copy));
        }
        return *constructAt(internalAdd(sizeof(T)), item);
    }
    T& add(T&& item) {
        if (isOwnItem(&item)) {
            T moved(std::move(item));
            return add(std::move(moved));
        }
        return *constructAt(internalAdd(sizeof(T)), std::move(item));
    }
    // A default item (the shared empty text for strings) at the end.
    T& add() { return *constructAt(internalAdd(sizeof(T))); }
    // Takes the object over from an owning pointer; the source is left empty.
    T& addOwned(T& owner) { return add(std::move(owner)); }
    // Appends one pointer-sized value.
    void appendPointer(T value)
        requires(Plain == 1)
    {
        static_assert(sizeof(T) == sizeof(void*));
        *static_cast<T*>(internalAdd(sizeof(T))) = value;
    }

    T& insert(size_t index) { return *constructAt(internalInsert(index, sizeof(T))); }
    T& insert(size_t index, const T& item) {
        if (isOwnItem(&item)) {
            T copy(item);
            return insert(index, std::move(copy));
        }
        return *constructAt(internalInsert(index, sizeof(T)), item);
    }
    T& insert(size_t index, T&& item) {
        if (isOwnItem(&item)) {
            T moved(std::move(item));
            return insert(index, std::move(moved));
        }
        return *constructAt(internalInsert(index, sizeof(T)), std::move(item));
    }

    void deleteAt(size_t index) {
        ADT_ASSERT(validIndex(index));
        if constexpr (kClass) data()[index].~T();
        internalDelete(index, 1, sizeof(T));
    }
    void deleteRange(size_t index, size_t count) {
        ADT_ASSERT(validRange(index, count));
        if constexpr (kClass) {
            for (size_t i = 0; i < count; ++i) data()[index + i].~T();
        }
        internalDelete(index, count, sizeof(T));
    }

    // New items are zero-filled (class items then default-constructed).
    void setCount(size_t count) {
        if (count > _count) {
            uint32_t old = _count;
            internalSetCount(count, sizeof(T));
            if constexpr (kClass) {
                for (size_t i = old; i < count; ++i) new (data() + i) T();
            }
        } else if (count < _count) {
            if constexpr (kClass) {
                for (size_t i = count; i < _count; ++i) data()[i].~T();
            }
            _count = static_cast<uint32_t>(count);
        }
    }

    void clear() {
        if constexpr (kClass) {
            for (uint32_t i = 0; i < _count; ++i) data()[i].~T();
        }
        internalFree();
    }

    void moveItem(size_t new_index, size_t old_index) {
        alignas(T) unsigned char temp[sizeof(T)];
        internalMoveItem(new_index, old_index, temp, sizeof(T));
    }
    // The pointer-sized form of moveItem.
    void moveItem4(size_t new_index, size_t old_index) {
        static_assert(sizeof(T) == sizeof(void*));
        moveItem(new_index, old_index);
    }
    void swapItems(size_t indexA, size_t indexB) {
        alignas(T) unsigned char temp[sizeof(T)];
        internalSwapItem(indexA, indexB, temp, sizeof(T));
    }

    // Index of the first item equal to value, or -1.
    ptrdiff_t indexOf(const T& value) const {
        for (uint32_t i = 0; i < _count; ++i) {
            if (data()[i] == value) return i;
        }
        return -1;
    }

    template <class Cmp>
    void sort(Cmp comparator) {
        _QuickSort(begin(), end(), comparator);
    }

private:
    bool isOwnItem(const T* item) const { return item >= data() && item < data() + _count; }

    template <class... A>
    T* constructAt(void* place, A&&... args) {
        if constexpr (kClass) {
            try {
                return new (place) T(std::forward<A>(args)...);
            } catch (...) {
                // The slot was counted by the core; the last one is this one
                // (add) or the gap opened by insert.
                size_t index = static_cast<size_t>(static_cast<T*>(place) - data());
                internalDelete(index, 1, sizeof(T));
                throw;
            }
        } else {
            return new (place) T(std::forward<A>(args)...);
        }
    }

    void copyItemsFrom(const Array& other) {
        for (uint32_t i = 0; i < other._count; ++i) {
            new (data() + i) T(other.data()[i]);
            _count = i + 1;
        }
    }
};

class GenericVector {
public:
    GenericVector() = default;
    GenericVector(const GenericVector&) = delete;
    GenericVector& operator=(const GenericVector&) = delete;

    int32_t Count() const { return _count; }
    int32_t AllocCount() const { return _allocCount; }
    bool ValidIndex(int64_t index) const { return index >= 0 && index < _count; }

    void Allocate(int64_t allocCount, size_t item_size);
    void SetCount(int64_t newCount, size_t item_size);
    void* InsertAt(int64_t index, size_t item_size);
    void DeleteAt(int64_t index, int64_t delete_count, size_t item_size);
    void MoveItem(int64_t new_index, int64_t old_index, size_t item_size);
    void Free();

    ~GenericVector() { Free(); }

protected:
    void TakeOver(GenericVector& other) noexcept;

    void* _data = nullptr;
    int32_t _allocCount = 0;
    int32_t _count = 0;
};

// Walks a vector from the front; dereferencing past the end is a failed check.
template <class T>
class VectorIterator {
public:
    VectorIterator(T* item, int32_t count) : _item(item), _count(count) {}
    T& operator*() const {
        ADT_ASSERT_TEXT(_count > 0, "count>0");
        return *_item;
    }
    T* operator->() const { return &**this; }
    VectorIterator& operator++() {
        ++_item;
        --_count;
        return *this;
    }
    explicit operator bool() const { return _count > 0; }
    bool operator==(const VectorIterator& other) const { return _item == other._item; }

private:
    T* _item;
    int32_t _count;
};

template <class T>
class VectorReverseIterator {
public:
    VectorReverseIterator(T* data, int32_t index) : _data(data), _index(index) {}
    T& operator*() const {
        ADT_ASSERT_TEXT(_index >= 0, "index>=0");
        return _data[_index];
    }
    T* operator->() const { return &**this; }
    VectorReverseIterator& operator++() {
        --_index;
        return *this;
    }
    explicit operator bool() const { return _index >= 0; }
    bool operator==(const VectorReverseIterator& other) const { return _index == other._index; }

private:
    T* _data;
    int32_t _index;
};

// Vector of plain items.
template <class T>
class Vector : public GenericVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "class items go into VectorOfClass");

public:
    using Iterator = VectorIterator<T>;
    using ConstIterator = VectorIterator<const T>;
    using ReverseIterator = VectorReverseIterator<T>;

    Vector() = default;
    Vector(const Vector& other) : GenericVector() { *this = other; }
    Vector(Vector&& other) noexcept { TakeOver(other); }
    ~Vector() { Free(); }
    Vector& operator=(const Vector& other) {
        if (&other == this) return *this;
        if (other._count > _allocCount) Allocate(other._count, sizeof(T));
        if (other._count) std::memcpy(_data, other._data, sizeof(T) * size_t(other._count));
        _count = other._count;
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (&other != this) {
            Free();
            TakeOver(other);
        }
        return *this;
    }

    T* Data() { return static_cast<T*>(_data); }
    const T* Data() const { return static_cast<const T*>(_data); }
    T& operator[](int64_t index) {
        ADT_ASSERT(ValidIndex(index));
        return Data()[index];
    }
    const T& operator[](int64_t index) const {
        ADT_ASSERT(ValidIndex(index));
        return Data()[index];
    }

    T& Add(const T& item) {
        T copy = item;  // the item may live in this vector
        GenericVector::SetCount(int64_t(_count) + 1, sizeof(T));
        return Data()[_count - 1] = copy;
    }
    void SetCount(int64_t count) { GenericVector::SetCount(count, sizeof(T)); }
    T& InsertAt(int64_t index, const T& item) {
        T copy = item;
        return *static_cast<T*>(GenericVector::InsertAt(index, sizeof(T))) = copy;
    }
    void DeleteAt(int64_t index, int64_t count = 1) {
        ADT_ASSERT(ValidIndex(index));
        GenericVector::DeleteAt(index, count, sizeof(T));
    }
    void MoveItem(int64_t new_index, int64_t old_index) { GenericVector::MoveItem(new_index, old_index, sizeof(T)); }
    // Forgets the items, keeps the buffer.
    void Reset() { _count = 0; }
    void Clear() { Free(); }

    Iterator begin() { return Iterator(Data(), _count); }
    Iterator end() { return Iterator(Data() + _count, 0); }
    ConstIterator begin() const { return ConstIterator(Data(), _count); }
    ConstIterator end() const { return ConstIterator(Data() + _count, 0); }
    ReverseIterator rbegin() { return ReverseIterator(Data(), _count - 1); }
};

// Vector of items that need construction and destruction.
template <class T>
class VectorOfClass : public GenericVector {
public:
    using Iterator = VectorIterator<T>;
    using ConstIterator = VectorIterator<const T>;
    using ReverseIterator = VectorReverseIterator<T>;

    VectorOfClass() = default;
    VectorOfClass(const VectorOfClass& other) : GenericVector() { copyFrom(other); }
    VectorOfClass(VectorOfClass&& other) noexcept { TakeOver(other); }
    ~VectorOfClass() { Clear(); }
    VectorOfClass& operator=(const VectorOfClass& other) {
        if (&other != this) {
            Clear();
            copyFrom(other);
        }
        return *this;
    }
    VectorOfClass& operator=(VectorOfClass&& other) noexcept {
        if (&other != this) {
            Clear();
            TakeOver(other);
        }
        return *this;
    }

    T* Data() { return static_cast<T*>(_data); }
    const T* Data() const { return static_cast<const T*>(_data); }
    T& operator[](int64_t index) {
        ADT_ASSERT(ValidIndex(index));
        return Data()[index];
    }
    const T& operator[](int64_t index) const {
        ADT_ASSERT(ValidIndex(index));
        return Data()[index];
    }

    template <class... A>
    T& Add(A&&... args) {
        T item(std::forward<A>(args)...);  // built first: the arguments may live in this vector
        GenericVector::SetCount(int64_t(_count) + 1, sizeof(T));
        return *new (Data() + _count - 1) T(std::move(item));
    }
    void SetCount(int64_t count) {
        int32_t old = _count;
        if (count < old) {
            ADT_ASSERT_TEXT(count >= 0, "newCount>=0");
            for (int64_t i = count; i < old; ++i) Data()[i].~T();
            _count = static_cast<int32_t>(count);
            return;
        }
        GenericVector::SetCount(count, sizeof(T));
        for (int64_t i = old; i < count; ++i) new (Data() + i) T();
    }
    T& InsertAt(int64_t index) {
        T item;
        return *new (GenericVector::InsertAt(index, sizeof(T))) T(std::move(item));
    }
    void DeleteAt(int64_t index, int64_t count = 1) {
        ADT_ASSERT(ValidIndex(index));
        if (count > 0 && count <= _count - index) {
            for (int64_t i = index; i < index + count; ++i) Data()[i].~T();
        }
        GenericVector::DeleteAt(index, count, sizeof(T));
    }
    void MoveItem(int64_t new_index, int64_t old_index) { GenericVector::MoveItem(new_index, old_index, sizeof(T)); }
    void Clear() {
        for (int32_t i = 0; i < _count; ++i) Data()[i].~T();
        Free();
    }

    Iterator begin() { return Iterator(Data(), _count); }
    Iterator end() { return Iterator(Data() + _count, 0); }
    ConstIterator begin() const { return ConstIterator(Data(), _count); }
    ConstIterator end() const { return ConstIterator(Data() + _count, 0); }
    ReverseIterator rbegin() { return ReverseIterator(Data(), _count - 1); }

private:
    void copyFrom(const VectorOfClass& other) {
        if (other._count > _allocCount) Allocate(other._count, sizeof(T));
        for (int32_t i = 0; i < other._count; ++i) {
            new (Data() + i) T(other.Data()[i]);
            _count = i + 1;
        }
    }
};

// A non-owning view of consecutive items.
template <class T>
class Span {
public:
    Span() = default;
    Span(T* data, size_t count) : _data(data), _count(count) {}
    template <class U, int P>
    Span(Array<U, P>& array) : _data(array.data()), _count(array.count()) {}
    template <class U, int P>
    Span(const Array<U, P>& array) : _data(array.data()), _count(array.count()) {}

    T* data() const { return _data; }
    size_t count() const { return _count; }
    bool isEmpty() const { return _count == 0; }
    bool validIndex(size_t index) const { return index < _count; }
    T& operator[](size_t index) const {
        ADT_ASSERT(validIndex(index));
        return _data[index];
    }
    T* begin() const { return _data; }
    T* end() const { return _data + _count; }

private:
    T* _data = nullptr;
    size_t _count = 0;
};

}  // namespace adt

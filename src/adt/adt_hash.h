// Hash containers, the hash functions of their traits, and a streaming
// 64-bit hash for composite keys.
//
//  HashList   intrusive chained table; owns its items, which compute their
//             own hash code.
//  HashTable  buckets of N in-place items that overflow into the heap.
//  HashTab    open table over GenericHashTable: up to two items inside the
//             bucket array itself, a 2-bit state per bucket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "adt/adt_assert.h"

struct XXH64_state_s;

namespace adt {

// Hash functions of the traits; the tables take them modulo their bucket count.

// h = byte xor (h rotated left by 3), over the bytes up to the terminating zero.
uint32_t HashText(const char* text);
template <class S>
    requires requires(const S& s) { s.c_str(); }
uint32_t HashText(const S& text) {
    return HashText(text.c_str());
}
// High and low 32 bits of the bit pattern, xored.
inline uint32_t HashDouble(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<uint32_t>(bits >> 32) ^ static_cast<uint32_t>(bits);
}
// 32-bit FNV-1a.
inline uint32_t HashBytes(const void* bytes, size_t length) {
    auto p = static_cast<const unsigned char*>(bytes);
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < length; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

// HashList ------------------------------------------------------------------

class HashListItem {
public:
    HashListItem() = default;
    // A copy is a new item in no table.
    HashListItem(const HashListItem&) {}
    HashListItem& operator=(const HashListItem&) { return *this; }
    virtual ~HashListItem() = default;
    virtual uint32_t hashCode() const = 0;

    HashListItem* next = nullptr;
};

class GenericHashList {
public:
    GenericHashList() = default;
    GenericHashList(const GenericHashList&) = delete;
    GenericHashList& operator=(const GenericHashList&) = delete;
    ~GenericHashList();

    int32_t Count() const { return item_count; }
    int32_t BucketCount() const { return bucket_count; }
    int32_t RehashLimit() const { return rehash_limit; }

    // Links the item at the head of its bucket; the table owns it from now on.
    void Insert(HashListItem* item);
    void Rehash();
    bool CheckInvariant() const;
    bool CheckBucket(int32_t index) const;
    // Deletes every item of the given bucket array; the item count becomes 0.
    void DeleteItems(HashListItem** buckets, int32_t count);
    // Deletes every item; the buckets stay.
    void DeleteItems();

    // Bucket counts: 29, 59, 127 ... 17260781, then 2n + 1; 0 past int32.
    static int32_t NextSize(int32_t count);

protected:
    void InitBuckets(int32_t hash_size);
    uint32_t BucketOf(uint32_t hash) const { return hash % static_cast<uint32_t>(bucket_count); }

    HashListItem** buckets = nullptr;
    int32_t bucket_count = 0;
    int32_t item_count = 0;
    int32_t rehash_limit = 0;
};

// T derives from HashListItem. Lookup keys: when T has
//   static uint32_t keyHash(const K&)  and  bool hasKey(const K&) const
// those are used; otherwise the key is the hash code itself.
template <class T>
class HashList : public GenericHashList {
public:
    void Add(T* item) { Insert(item); }

    // A hit further down a chain moves to the head of its bucket.
    template <class K>
    T* FindKey(const K& key) {
        if (bucket_count == 0) return nullptr;
        ADT_ASSERT(buckets);
        int32_t index = static_cast<int32_t>(BucketOf(KeyHash(key)));
        HashListItem* prev = nullptr;
        for (HashListItem* item = buckets[index]; item; prev = item, item = item->next) {
            if (!HasKey(static_cast<T*>(item), key)) continue;
            if (prev) {
                prev->next = item->next;
                item->next = buckets[index];
                buckets[index] = item;
                ADT_ASSERT(CheckBucket(index));
            }
            return static_cast<T*>(item);
        }
        return nullptr;
    }

    // Unlinks and deletes the item with the key; false when there is none.
    template <class K>
    bool UnlinkKey(const K& key) {
        if (bucket_count == 0) return false;
        ADT_ASSERT(buckets);
        uint32_t index = BucketOf(KeyHash(key));
        HashListItem* prev = nullptr;
        for (HashListItem* item = buckets[index]; item; prev = item, item = item->next) {
            if (!HasKey(static_cast<T*>(item), key)) continue;
            if (prev) {
                prev->next = item->next;
            } else {
                buckets[index] = item->next;
            }
            item->next = nullptr;
            --item_count;
            delete static_cast<T*>(item);
            return true;
        }
        return false;
    }

    // Every item, bucket by bucket, each chain from its head.
    template <class F>
    void forEach(F&& function) {
        ADT_ASSERT(bucket_count == 0 || buckets != nullptr);
        for (int32_t i = 0; i < bucket_count; ++i) {
            for (HashListItem* item = buckets[i]; item;) {
                HashListItem* next = item->next;
                function(static_cast<T*>(item));
                item = next;
            }
        }
    }

private:
    template <class K>
    static uint32_t KeyHash(const K& key) {
        if constexpr (requires { T::keyHash(key); }) {
            return T::keyHash(key);
        } else {
            return static_cast<uint32_t>(key);
        }
    }
    template <class K>
    static bool HasKey(const T* item, const K& key) {
        if constexpr (requires { item->hasKey(key); }) {
            return item->hasKey(key);
        } else {
            return item->hashCode() == static_cast<uint32_t>(key);
        }
    }
};

// HashTable -----------------------------------------------------------------

// Traits:
//   using ItemType, KeyType;
//   static uint32_t Hash(const KeyType&);
//   static KeyType GetKey(const ItemType&)      (a reference is fine)
//   static bool Equal(const KeyType&, const KeyType&);
// and optionally
//   static bool SameItem(const ItemType&, const ItemType&);
// which, when present, decides what Insert refuses and what ContainsItem and
// DeleteItem look for (otherwise: an item with an equal key).
template <class Traits, int N = 4>
class HashTable {
    static_assert(N >= 1);

public:
    using ItemType = typename Traits::ItemType;
    using KeyType = typename Traits::KeyType;

    explicit HashTable(int32_t bucketCount = 31, int32_t growLimit = 83)
        : _bucketCount(bucketCount > 0 ? bucketCount : 0), _growLimit(growLimit) {
        if (_bucketCount) _buckets = new Bucket[static_cast<size_t>(_bucketCount)];
    }
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;
    ~HashTable() { delete[] _buckets; }

    int32_t Count() const { return _itemCount; }
    int32_t BucketCount() const { return _bucketCount; }
    int32_t GrowLimit() const { return _growLimit; }

    // False when an equal item is already there.
    bool Insert(const ItemType& value) {
        if (_itemCount >= _growLimit) {
            ItemType copy(value);  // the value may live in this table
            Rehash();
            return InsertChecked(std::move(copy));
        }
        return InsertChecked(value);
    }
    bool Insert(ItemType&& value) {
        if (_itemCount >= _growLimit) Rehash();
        return InsertChecked(std::move(value));
    }
    // The caller knows the key is new.
    void InsertNew(const ItemType& value) {
        if (_itemCount >= _growLimit) {
            ItemType copy(value);
            Rehash();
            Store(BucketOfItem(copy), std::move(copy));
            return;
        }
        Store(BucketOfItem(value), value);
    }
    void InsertNew(ItemType&& value) {
        if (_itemCount >= _growLimit) Rehash();
        Bucket& bucket = BucketOfItem(value);
        Store(bucket, std::move(value));
    }

    ItemType* FindKey(const KeyType& key) {
        Bucket& bucket = BucketOfKey(key);
        for (uint32_t i = 0; i < bucket.count; ++i) {
            if (Traits::Equal(Traits::GetKey(bucket.items[i]), key)) return &bucket.items[i];
        }
        return nullptr;
    }
    const ItemType* FindKey(const KeyType& key) const { return const_cast<HashTable*>(this)->FindKey(key); }

    bool ContainsItem(const ItemType& item) const {
        const Bucket& bucket = const_cast<HashTable*>(this)->BucketOfItem(item);
        return IndexOfItem(bucket, item) >= 0;
    }
    bool DeleteItem(const ItemType& item) {
        Bucket& bucket = BucketOfItem(item);
        int64_t i = IndexOfItem(bucket, item);
        if (i < 0) return false;
        RemoveAt(bucket, static_cast<uint32_t>(i));
        return true;
    }
    // The removed value is swapped behind the bucket's items and released
    // when an insertion reuses its slot, or with the table.
    bool DeleteKey(const KeyType& key) {
        Bucket& bucket = BucketOfKey(key);
        for (uint32_t i = 0; i < bucket.count; ++i) {
            if (Traits::Equal(Traits::GetKey(bucket.items[i]), key)) {
                RemoveAt(bucket, i);
                return true;
            }
        }
        return false;
    }

    // Empties every bucket, keeps the bucket array.
    void RemoveAll() {
        for (int32_t b = 0; b < _bucketCount; ++b) {
            Bucket& bucket = _buckets[b];
            for (uint32_t i = 0; i < bucket.count; ++i) bucket.items[i] = ItemType();
            bucket.free += bucket.count;
            bucket.count = 0;
        }
        _itemCount = 0;
    }

    void Rehash() {
        int32_t old_count = _bucketCount;
        int32_t new_count = GenericHashList::NextSize(old_count);
        if (new_count == 0) {
            _growLimit = INT32_MAX;
            return;
        }
        ADT_ASSERT(new_count>old_count);
        Bucket* fresh = new Bucket[static_cast<size_t>(new_count)];
        try {
            // Every heap storage is made before the first item moves, so a
            // failed allocation leaves the table as it was.
            for (int32_t b = 0; b < old_count; ++b) {
                for (uint32_t i = 0; i < _buckets[b].count; ++i) {
                    ++fresh[IndexOf(_buckets[b].items[i], new_count)].count;
                }
            }
            for (int32_t b = 0; b < new_count; ++b) {
                Bucket& bucket = fresh[b];
                uint32_t wanted = bucket.count;
                bucket.count = 0;
                if (wanted <= uint32_t(N)) continue;
                uint32_t capacity = N;
                while (capacity < wanted) capacity *= 2;
                bucket.items = new ItemType[capacity];
                bucket.free = capacity;
            }
        } catch (...) {
            delete[] fresh;
            throw;
        }
        for (int32_t b = 0; b < old_count; ++b) {
            for (uint32_t i = 0; i < _buckets[b].count; ++i) {
                Bucket& bucket = fresh[IndexOf(_buckets[b].items[i], new_count)];
                bucket.items[bucket.count++] = std::move(_buckets[b].items[i]);
                --bucket.free;
            }
        }
        delete[] _buckets;
        _buckets = fresh;
        _bucketCount = new_count;
        _growLimit = new_count > INT32_MAX / 2 ? INT32_MAX : 2 * new_count;
    }

    // Bucket by bucket, item by item.
    class Iterator {
    public:
        Iterator() = default;
        ItemType& operator*() const {
            ADT_ASSERT(next);
            return *next;
        }
        ItemType* operator->() const { return &**this; }
        Iterator& operator++() {
            if (!next) ADT_ASSERT(false);
            ++_index;
            Settle();
            return *this;
        }
        bool operator==(const Iterator& other) const { return next == other.next; }
        explicit operator bool() const { return next != nullptr; }

    private:
        friend class HashTable;
        explicit Iterator(const HashTable* table) : _table(table) { Settle(); }
        void Settle() {
            while (_bucket < _table->_bucketCount) {
                const Bucket& bucket = _table->_buckets[_bucket];
                if (_index < bucket.count) {
                    next = &bucket.items[_index];
                    return;
                }
                ++_bucket;
                _index = 0;
            }
            next = nullptr;
        }

        const HashTable* _table = nullptr;
        int32_t _bucket = 0;
        uint32_t _index = 0;
        ItemType* next = nullptr;
    };
    Iterator begin() const { return Iterator(this); }
    Iterator end() const { return Iterator(); }

private:
    struct Bucket {
        Bucket() = default;
        Bucket(const Bucket&) = delete;
        Bucket& operator=(const Bucket&) = delete;
        ~Bucket() {
            if (items != inplace) delete[] items;
        }
        ItemType* items = inplace;
        uint32_t count = 0;
        uint32_t free = N;  // slots still free in the current storage
        ItemType inplace[N];
    };

    static uint32_t IndexOf(const ItemType& item, int32_t bucketCount) {
        return Traits::Hash(Traits::GetKey(item)) % static_cast<uint32_t>(bucketCount);
    }
    Bucket& BucketOfKey(const KeyType& key) {
        ADT_ASSERT_TEXT(_bucketCount > 0, "bucket_count > 0");
        return _buckets[Traits::Hash(key) % static_cast<uint32_t>(_bucketCount)];
    }
    Bucket& BucketOfItem(const ItemType& item) {
        ADT_ASSERT_TEXT(_bucketCount > 0, "bucket_count > 0");
        return _buckets[IndexOf(item, _bucketCount)];
    }
    static bool SameItem(const ItemType& a, const ItemType& b) {
        if constexpr (requires { Traits::SameItem(a, b); }) {
            return Traits::SameItem(a, b);
        } else {
            return Traits::Equal(Traits::GetKey(a), Traits::GetKey(b));
        }
    }
    static int64_t IndexOfItem(const Bucket& bucket, const ItemType& item) {
        for (uint32_t i = 0; i < bucket.count; ++i) {
            if (SameItem(bucket.items[i], item)) return i;
        }
        return -1;
    }
    template <class V>
    bool InsertChecked(V&& value) {
        Bucket& bucket = BucketOfItem(value);
        if (IndexOfItem(bucket, value) >= 0) return false;
        Store(bucket, std::forward<V>(value));
        return true;
    }
    // A full bucket doubles its storage first; the assignment releases
    // whatever value a deletion left in the slot.
    template <class V>
    void Store(Bucket& bucket, V&& value) {
        if (bucket.free == 0) {
            if (bucket.count > UINT32_MAX / 2) throw std::bad_alloc();
            uint32_t capacity = bucket.count * 2;
            ItemType* items = new ItemType[capacity];
            for (uint32_t i = 0; i < bucket.count; ++i) items[i] = std::move(bucket.items[i]);
            if (bucket.items != bucket.inplace) delete[] bucket.items;
            bucket.items = items;
            bucket.free = capacity - bucket.count;
        }
        bucket.items[bucket.count] = std::forward<V>(value);
        ++bucket.count;
        --bucket.free;
        ++_itemCount;
    }
    void RemoveAt(Bucket& bucket, uint32_t index) {
        using std::swap;
        uint32_t last = bucket.count - 1;
        if (index != last) swap(bucket.items[index], bucket.items[last]);
        bucket.count = last;
        ++bucket.free;
        --_itemCount;
    }

    Bucket* _buckets = nullptr;
    int32_t _bucketCount = 0;
    int32_t _itemCount = 0;
    int32_t _growLimit = 0;
};

// GenericHashTable ------------------------------------------------------------

class GenericHashTable {
public:
    // Heap bucket: the items follow the two counts.
    struct Bucket {
        uint32_t count;
        uint32_t allocCount;
    };
    struct ItemSpan {
        void* data;
        uint32_t count;
    };
    static constexpr uint32_t INPLACE_COUNT_OVERFLOW = 3;
    static constexpr uint32_t kHeapBucketItems = 8;

    explicit GenericHashTable(uint32_t itemSize);
    GenericHashTable(const GenericHashTable&) = delete;
    GenericHashTable& operator=(const GenericHashTable&) = delete;
    // Frees the storage only: the typed layer destroys its values first.
    ~GenericHashTable() { internalFree(); }

    uint32_t itemSize() const { return _itemSize; }
    uint32_t bucketSize() const { return _bucketSize; }
    uint32_t itemCount() const { return _itemCount; }
    uint32_t rehashSize() const { return _rehashSize; }
    uint32_t bucketCount() const { return _bucketCount; }
    uint32_t dynBucketCount() const { return _dynBucketCount; }
    uint32_t bucketState(uint32_t index) const { return (_bucketFlags[index / 16] >> (2 * (index % 16))) & 3; }

    void allocateBuckets(uint32_t newSize);
    // Room for one more item in bucket index, not initialised.
    void* internalInsert(uint32_t index);
    // The item must have been destroyed by the caller.
    void internalDelete(uint32_t bucketIndex, uint32_t itemIndex);
    void internalDeleteBucket(uint32_t index);
    ItemSpan bucketItems(uint32_t index) const;
    void internalFree();
    void internalSwap(GenericHashTable& other);

    void bucketPush(Bucket*& bucket);
    void bucketRealloc(Bucket*& bucket, uint32_t allocCount);
    void* bucketBack(Bucket* bucket) const;
    void bucketDelete(Bucket* bucket, uint32_t index);

    // Bucket counts: 31, 61, 127 ... 62914619, then 2n + 1; 0 past 32 bits.
    static uint32_t nextSize(uint32_t count);

protected:
    char* slot(uint32_t index) const { return _buckets + size_t(index) * _bucketSize; }
    void setBucketState(uint32_t index, uint32_t state);
    Bucket* heapBucket(uint32_t index) const {
        Bucket* bucket;
        std::memcpy(&bucket, slot(index), sizeof bucket);
        return bucket;
    }
    void setHeapBucket(uint32_t index, Bucket* bucket) { std::memcpy(slot(index), &bucket, sizeof bucket); }
    char* bucketData(Bucket* bucket) const { return reinterpret_cast<char*>(bucket) + sizeof(Bucket); }

    uint32_t _itemSize;
    uint32_t _bucketSize;
    uint32_t _itemCount = 0;
    uint32_t _rehashSize = 0;
    char* _buckets = nullptr;
    uint32_t _bucketCount = 0;
    uint32_t _dynBucketCount = 0;
    uint32_t* _bucketFlags = nullptr;
};

// Traits:
//   using ValueType, KeyType;
//   static uint32_t hash(const KeyType&);
//   static KeyType key(const ValueType&)        (a reference is fine)
//   static bool equal(const KeyType&, const KeyType&);
// Values are relocated with byte copies: they must not point into themselves.
template <class Traits>
class HashTab : protected GenericHashTable {
public:
    using ValueType = typename Traits::ValueType;
    using KeyType = typename Traits::KeyType;
    static_assert(alignof(ValueType) <= 8, "slots are aligned to 8 bytes");

    HashTab() : GenericHashTable(sizeof(ValueType)) {}
    explicit HashTab(uint32_t bucketCount) : GenericHashTable(sizeof(ValueType)) {
        if (bucketCount) rehash(bucketCount);
    }
    HashTab(const HashTab&) = delete;
    HashTab& operator=(const HashTab&) = delete;
    HashTab(HashTab&& other) noexcept : GenericHashTable(sizeof(ValueType)) { internalSwap(other); }
    HashTab& operator=(HashTab&& other) noexcept {
        if (&other != this) {
            clear();
            internalSwap(other);
        }
        return *this;
    }
    ~HashTab() { destroyValues(); }

    using GenericHashTable::bucketCount;
    using GenericHashTable::dynBucketCount;
    using GenericHashTable::rehashSize;
    uint32_t count() const { return _itemCount; }
    bool isEmpty() const { return _itemCount == 0; }

    // False when an equal key is already there.
    bool insert(const ValueType& value) {
        if (_itemCount >= _rehashSize) {
            ValueType copy(value);  // the value may live in this table
            grow();
            return insertChecked(std::move(copy)) != nullptr;
        }
        return insertChecked(value) != nullptr;
    }
    bool insert(ValueType&& value) {
        if (_itemCount >= _rehashSize) grow();
        return insertChecked(std::move(value)) != nullptr;
    }
    // Builds the value in place from the key and the arguments; null when
    // the key is already there.
    template <class... A>
    ValueType* emplace(const KeyType& key, A&&... args) {
        if (_itemCount >= _rehashSize) {
            KeyType copy(key);
            grow();
            return emplaceChecked(copy, std::forward<A>(args)...);
        }
        return emplaceChecked(key, std::forward<A>(args)...);
    }

    ValueType* find(const KeyType& key) {
        if (_bucketCount == 0) return nullptr;
        ADT_ASSERT(_bucketCount > 0);
        uint32_t index = bucketOf(key);
        ItemSpan span = bucketItems(index);
        for (uint32_t i = 0; i < span.count; ++i) {
            ValueType* v = static_cast<ValueType*>(span.data) + i;
            if (Traits::equal(Traits::key(*v), key)) return v;
        }
        return nullptr;
    }
    const ValueType* find(const KeyType& key) const { return const_cast<HashTab*>(this)->find(key); }
    ValueType get(const KeyType& key, const ValueType& fallback) const {
        const ValueType* v = find(key);
        return v ? *v : fallback;
    }

    bool deleteKey(const KeyType& key) {
        uint32_t bucket, item;
        if (!locate(key, bucket, item)) return false;
        valueAt(bucket, item)->~ValueType();
        internalDelete(bucket, item);
        return true;
    }
    // Moves the value with the key into out and removes it.
    bool extract(const KeyType& key, ValueType& out) {
        uint32_t bucket, item;
        if (!locate(key, bucket, item)) return false;
        ValueType* v = valueAt(bucket, item);
        out = std::move(*v);
        v->~ValueType();
        internalDelete(bucket, item);
        return true;
    }

    void rehash(uint32_t newSize) {
        ADT_ASSERT(newSize > _bucketCount);
        GenericHashTable old(_itemSize);
        old.allocateBuckets(newSize);
        internalSwap(old);
        try {
            ADT_ASSERT(_bucketCount > 0);
            _rehashSize = newSize - newSize / 3;
            uint32_t counter = old.itemCount();
            ADT_ASSERT(_rehashSize > counter);
            for (uint32_t b = 0; b < old.bucketCount(); ++b) {
                ItemSpan span = old.bucketItems(b);
                for (uint32_t i = 0; i < span.count; ++i) {
                    const char* v = static_cast<const char*>(span.data) + size_t(i) * _itemSize;
                    uint32_t index = bucketOf(Traits::key(*reinterpret_cast<const ValueType*>(v)));
                    std::memcpy(internalInsert(index), v, _itemSize);
                }
            }
        } catch (...) {
            // The values still live in the old storage: put it back and drop
            // the partial copy without destroying anything.
            internalSwap(old);
            throw;
        }
        // old now holds the previous storage, whose values moved bitwise.
    }

    // Destroys every value; the table is empty and without buckets afterwards.
    void clear() {
        HashTab old;
        internalSwap(old);
    }

    template <class F>
    void forEach(F&& function) {
        for (uint32_t b = 0; b < _bucketCount; ++b) {
            ItemSpan span = bucketItems(b);
            for (uint32_t i = 0; i < span.count; ++i) function(static_cast<ValueType*>(span.data)[i]);
        }
    }

    // Bucket by bucket, item by item.
    class Iterator {
    public:
        Iterator() = default;
        ValueType& operator*() const { return *_value; }
        ValueType* operator->() const { return _value; }
        Iterator& operator++() {
            ++_index;
            settle();
            return *this;
        }
        bool operator==(const Iterator& other) const { return _value == other._value; }

    private:
        friend class HashTab;
        explicit Iterator(const HashTab* table) : _table(table) { settle(); }
        void settle() {
            while (_bucket < _table->_bucketCount) {
                ItemSpan span = _table->bucketItems(_bucket);
                if (_index < span.count) {
                    _value = static_cast<ValueType*>(span.data) + _index;
                    return;
                }
                ++_bucket;
                _index = 0;
            }
            _value = nullptr;
        }

        const HashTab* _table = nullptr;
        uint32_t _bucket = 0;
        uint32_t _index = 0;
        ValueType* _value = nullptr;
    };
    Iterator begin() const { return Iterator(this); }
    Iterator end() const { return Iterator(); }

    // The core, for inspection.
    const GenericHashTable& core() const { return *this; }

private:
    uint32_t bucketOf(const KeyType& key) const { return Traits::hash(key) % _bucketCount; }
    ValueType* valueAt(uint32_t bucket, uint32_t item) const {
        return static_cast<ValueType*>(bucketItems(bucket).data) + item;
    }
    void grow() {
        uint32_t next = nextSize(_bucketCount);
        if (next == 0) {
            _rehashSize = UINT32_MAX;
            return;
        }
        rehash(next);
    }
    bool locate(const KeyType& key, uint32_t& bucket, uint32_t& item) {
        if (_bucketCount == 0) return false;
        ADT_ASSERT(_bucketCount > 0);
        bucket = bucketOf(key);
        ItemSpan span = bucketItems(bucket);
        for (uint32_t i = 0; i < span.count; ++i) {
            if (Traits::equal(Traits::key(static_cast<ValueType*>(span.data)[i]), key)) {
                item = i;
                return true;
            }
        }
        return false;
    }
    template <class V>
    ValueType* insertChecked(V&& value) {
        ADT_ASSERT(_bucketCount > 0);
        const KeyType& key = Traits::key(value);
        if (find(key)) return nullptr;
        uint32_t index = bucketOf(key);
        return construct(index, std::forward<V>(value));
    }
    template <class... A>
    ValueType* emplaceChecked(const KeyType& key, A&&... args) {
        ADT_ASSERT(_bucketCount > 0);
        if (find(key)) return nullptr;
        uint32_t index = bucketOf(key);
        if constexpr (std::is_constructible_v<ValueType, const KeyType&, A&&...>) {
            return construct(index, key, std::forward<A>(args)...);
        } else {
            return constructBraced(index, key, std::forward<A>(args)...);
        }
    }
    template <class... A>
    ValueType* construct(uint32_t index, A&&... args) {
        void* place = internalInsert(index);
        try {
            return new (place) ValueType(std::forward<A>(args)...);
        } catch (...) {
            internalDelete(index, bucketItems(index).count - 1);
            throw;
        }
    }
    template <class... A>
    ValueType* constructBraced(uint32_t index, A&&... args) {
        void* place = internalInsert(index);
        try {
            return new (place) ValueType{std::forward<A>(args)...};
        } catch (...) {
            internalDelete(index, bucketItems(index).count - 1);
            throw;
        }
    }
    void destroyValues() {
        if constexpr (!std::is_trivially_destructible_v<ValueType>) {
            forEach([](ValueType& v) { v.~ValueType(); });
        }
    }
};

// Plain values hashed and compared by their bytes (so -0.0 and 0.0 are two
// keys, and a NaN finds itself).
template <class T>
struct HashSetTraits {
    static_assert(std::has_unique_object_representations_v<T> || std::is_floating_point_v<T>,
                  "set values are hashed by their bytes");
    using ValueType = T;
    using KeyType = T;
    static const T& key(const T& value) { return value; }
    static uint32_t hash(const T& value) { return HashBytes(&value, sizeof(T)); }
    static bool equal(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }
};

template <class T>
using HashSet = HashTab<HashSetTraits<T>>;

// Streaming XXH64 with seed 0.
class XXHash {
public:
    XXHash();
    XXHash(const XXHash&) = delete;
    XXHash& operator=(const XXHash&) = delete;
    ~XXHash();

    void reset();
    void update(const void* bytes, size_t length);
    uint64_t digest() const;
    static uint64_t Hash(const void* bytes, size_t length);

private:
    XXH64_state_s* _state;
};

}  // namespace adt

#include "adt/adt_hash.h"

#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include "adt/adt_exception.h"
#include "adt/adt_memory.h"

namespace adt {

namespace {

constexpr uint32_t kHashListSizes[] = {29,     59,     127,    257,     521,     1049,    2099,
                                       4201,   8419,   16843,  33703,   67409,   134837,  269683,
                                       539389, 1078787, 2157587, 4315183, 8630387, 17260781};

constexpr uint32_t kHashTabSizes[] = {31,      61,      127,     241,      487,      967,      1931,    3847,
                                      7681,    15361,   30727,   61441,    122887,   245771,   491527,  983063,
                                      1966123, 3932167, 7864331, 15728681, 31457287, 62914619};

// The first entry above count; past the table 2 × count + 1, or 0 when that
// exceeds limit.
template <size_t N>
uint64_t NextFromTable(const uint32_t (&table)[N], uint64_t count, uint64_t limit) {
    for (uint32_t size : table) {
        if (size > count) return size;
    }
    uint64_t next = 2 * count + 1;
    return next > limit ? 0 : next;
}

}  // namespace

uint32_t HashText(const char* text) {
    uint32_t h = 0;
    if (!text) return h;
    for (auto p = reinterpret_cast<const unsigned char*>(text); *p; ++p) h = *p ^ ((h << 3) | (h >> 29));
    return h;
}

// GenericHashList

int32_t GenericHashList::NextSize(int32_t count) {
    return static_cast<int32_t>(NextFromTable(kHashListSizes, count < 0 ? 0 : uint64_t(count), INT32_MAX));
}

GenericHashList::~GenericHashList() {
    if (buckets) DeleteItems(buckets, bucket_count);
    Free(buckets);
}

void GenericHashList::InitBuckets(int32_t hash_size) {
    ADT_ASSERT(hash_size > 0);
    size_t bytes = size_t(hash_size) * sizeof(HashListItem*);
    auto fresh = static_cast<HashListItem**>(Allocate(bytes));
    std::memset(fresh, 0, bytes);
    buckets = fresh;
    bucket_count = hash_size;
}

void GenericHashList::Insert(HashListItem* item) {
    ADT_ASSERT(item);
    ADT_ASSERT(item->next==0);
    if (item_count >= rehash_limit) Rehash();
    ADT_ASSERT(buckets);
    ADT_ASSERT(bucket_count);
    uint32_t index = BucketOf(item->hashCode());
    // The last item of a chain has no next either: a second insertion would
    // close the chain into a cycle.
    for (HashListItem* p = buckets[index]; p; p = p->next) ADT_ASSERT_TEXT(p != item, "buckets[index] != item");
    item->next = buckets[index];
    buckets[index] = item;
    ++item_count;
}

void GenericHashList::Rehash() {
    int32_t new_size = NextSize(bucket_count);
    if (new_size == 0) {
        rehash_limit = INT32_MAX;
        return;
    }
    ADT_ASSERT(new_size>bucket_count);
    HashListItem** prev_buckets = buckets;
    int32_t prev_count = bucket_count;
    InitBuckets(new_size);
    rehash_limit = new_size > INT32_MAX / 2 ? INT32_MAX : 2 * new_size;
    if (prev_count > 0) {
        ADT_ASSERT(buckets!=prev_buckets);
        ADT_ASSERT(prev_buckets);
        for (int32_t i = 0; i < prev_count; ++i) {
            for (HashListItem* item = prev_buckets[i]; item;) {
                HashListItem* next = item->next;
                uint32_t index = BucketOf(item->hashCode());
                item->next = buckets[index];
                buckets[index] = item;
                item = next;
            }
        }
    }
    ADT_ASSERT(CheckInvariant());
    Free(prev_buckets);
}

bool GenericHashList::CheckInvariant() const {
    ADT_ASSERT(buckets);
    int32_t calcItemCount = 0;
    for (int32_t i = 0; i < bucket_count; ++i) {
        HashListItem* firstItem = buckets[i];
        for (HashListItem* item = firstItem; item; item = item->next) {
            ADT_ASSERT(calcItemCount<item_count);
            ++calcItemCount;
            ADT_ASSERT(item->next != firstItem);
            uint32_t index = BucketOf(item->hashCode());
            ADT_ASSERT(index == (unsigned)i);
        }
    }
    return calcItemCount == item_count;
}

bool GenericHashList::CheckBucket(int32_t index) const {
    ADT_ASSERT(index>=0);
    ADT_ASSERT(index<bucket_count);
    ADT_ASSERT(buckets);
    int32_t count = 0;
    HashListItem* firstItem = buckets[index];
    for (HashListItem* item = firstItem; item; item = item->next) {
        ADT_ASSERT(count<item_count);
        ++count;
        ADT_ASSERT(item->next != firstItem);
        uint32_t i = BucketOf(item->hashCode());
        ADT_ASSERT((unsigned)index == i);
    }
    return true;
}

void GenericHashList::DeleteItems(HashListItem** buckets, int32_t count) {
    ADT_ASSERT(buckets);
    for (int32_t i = 0; i < count; ++i) {
        HashListItem* item = buckets[i];
        buckets[i] = nullptr;
        while (item) {
            HashListItem* next = item->next;
            item->next = nullptr;
            delete item;
            item = next;
        }
    }
    item_count = 0;
}

void GenericHashList::DeleteItems() {
    if (buckets) DeleteItems(buckets, bucket_count);
}

// GenericHashTable

GenericHashTable::GenericHashTable(uint32_t itemSize)
    : _itemSize(itemSize),
      // Two items in place when they are small enough; otherwise the slot
      // holds one pointer to a heap bucket (or two items of 1 or 2 bytes).
      _bucketSize(itemSize >= 3 && itemSize <= 64 ? (2 * itemSize + 7) & ~7u : uint32_t(sizeof(void*))) {}

uint32_t GenericHashTable::nextSize(uint32_t count) {
    return static_cast<uint32_t>(NextFromTable(kHashTabSizes, count, UINT32_MAX));
}

void GenericHashTable::setBucketState(uint32_t index, uint32_t state) {
    uint32_t& word = _bucketFlags[index / 16];
    uint32_t shift = 2 * (index % 16);
    word = (word & ~(3u << shift)) | (state << shift);
}

void GenericHashTable::allocateBuckets(uint32_t newSize) {
    ADT_ASSERT(_buckets == nullptr);
    ADT_ASSERT(_bucketCount==0);
    size_t slotBytes = size_t(newSize) * _bucketSize;
    size_t flagBytes = ((size_t(newSize) + 15) / 16) * sizeof(uint32_t);
    auto block = static_cast<char*>(Allocate(slotBytes + flagBytes));
    _bucketFlags = reinterpret_cast<uint32_t*>(block + slotBytes);
    ADT_ASSERT(_bucketFlags != nullptr);
    std::memset(_bucketFlags, 0, flagBytes);
    _buckets = block;
    _bucketCount = newSize;
}

void* GenericHashTable::internalInsert(uint32_t index) {
    ADT_ASSERT_TEXT(index < _bucketCount, "index <= _bucketCount");
    ADT_ASSERT(_bucketFlags);
    uint32_t state = bucketState(index);
    if (state < 2 && (state + 1) * _itemSize <= _bucketSize) {
        setBucketState(index, state + 1);
        ++_itemCount;
        return slot(index) + size_t(state) * _itemSize;
    }
    if (state != INPLACE_COUNT_OVERFLOW) {
        auto fresh = static_cast<Bucket*>(Allocate(sizeof(Bucket) + size_t(_itemSize) * kHeapBucketItems));
        fresh->count = state;
        fresh->allocCount = kHeapBucketItems;
        std::memcpy(bucketData(fresh), slot(index), size_t(state) * _itemSize);
        setHeapBucket(index, fresh);
        setBucketState(index, INPLACE_COUNT_OVERFLOW);
        ++_dynBucketCount;
    }
    Bucket* bucket = heapBucket(index);
    bucketPush(bucket);
    setHeapBucket(index, bucket);
    ++_itemCount;
    return bucketBack(bucket);
}

void GenericHashTable::bucketPush(Bucket*& bucket) {
    ADT_ASSERT(bucket);
    if (bucket->count == bucket->allocCount) {
        uint32_t allocCount = bucket->allocCount * 2;
        if (allocCount <= bucket->allocCount) throw Exception("HashTable overflow");
        bucketRealloc(bucket, allocCount);
    }
    ++bucket->count;
}

void GenericHashTable::bucketRealloc(Bucket*& bucket, uint32_t allocCount) {
    ADT_ASSERT(bucket->count < allocCount);
    void* moved = MemoryManager::realloc(bucket, sizeof(Bucket) + size_t(_itemSize) * allocCount);
    if (!moved) ThrowOutOfMemory();
    bucket = static_cast<Bucket*>(moved);
    bucket->allocCount = allocCount;
}

void* GenericHashTable::bucketBack(Bucket* bucket) const {
    ADT_ASSERT(bucket);
    ADT_ASSERT(bucket->count > 0);
    return bucketData(bucket) + size_t(bucket->count - 1) * _itemSize;
}

void GenericHashTable::bucketDelete(Bucket* bucket, uint32_t index) {
    ADT_ASSERT(bucket);
    uint32_t count = bucket->count;
    ADT_ASSERT(count > index);
    char* at = bucketData(bucket) + size_t(index) * _itemSize;
    std::memmove(at, at + _itemSize, size_t(count - 1 - index) * _itemSize);
    bucket->count = count - 1;
}

void GenericHashTable::internalDelete(uint32_t bucketIndex, uint32_t itemIndex) {
    ADT_ASSERT_TEXT(bucketIndex < _bucketCount, "bucketIndex <= _bucketCount");
    ADT_ASSERT(_bucketFlags);
    uint32_t cnt = bucketState(bucketIndex);
    ADT_ASSERT(cnt > 0);
    if (cnt == INPLACE_COUNT_OVERFLOW) {
        // An emptied heap bucket stays a heap bucket.
        bucketDelete(heapBucket(bucketIndex), itemIndex);
    } else {
        ADT_ASSERT(itemIndex < cnt);
        char* at = slot(bucketIndex) + size_t(itemIndex) * _itemSize;
        std::memmove(at, at + _itemSize, size_t(cnt - 1 - itemIndex) * _itemSize);
        setBucketState(bucketIndex, cnt - 1);
    }
    --_itemCount;
}

void GenericHashTable::internalDeleteBucket(uint32_t index) {
    ADT_ASSERT_TEXT(index < _bucketCount, "index <= _bucketCount");
    ADT_ASSERT(_bucketFlags);
    uint32_t state = bucketState(index);
    uint32_t count = state;
    if (state == INPLACE_COUNT_OVERFLOW) {
        Bucket* bucket = heapBucket(index);
        count = bucket ? bucket->count : 0;
        setHeapBucket(index, nullptr);
        Free(bucket);
        --_dynBucketCount;
    }
    _itemCount -= count;
    setBucketState(index, 0);
}

GenericHashTable::ItemSpan GenericHashTable::bucketItems(uint32_t index) const {
    ADT_ASSERT(_bucketFlags);
    ADT_ASSERT(index < _bucketCount);
    uint32_t state = bucketState(index);
    if (state == 0) return {nullptr, 0};
    if (state != INPLACE_COUNT_OVERFLOW) return {slot(index), state};
    Bucket* bucket = heapBucket(index);
    if (!bucket) return {nullptr, 0};
    return {bucketData(bucket), bucket->count};
}

void GenericHashTable::internalFree() {
    if (_buckets) {
        uint32_t words = (_bucketCount + 15) / 16;
        for (uint32_t w = 0; w < words; ++w) {
            if (_bucketFlags[w] == 0) continue;
            for (uint32_t i = w * 16; i < w * 16 + 16 && i < _bucketCount; ++i) {
                if (bucketState(i) != INPLACE_COUNT_OVERFLOW) continue;
                Free(heapBucket(i));
                --_dynBucketCount;
            }
        }
    }
    ADT_ASSERT(_dynBucketCount == 0);
    char* block = _buckets;
    _itemCount = _rehashSize = 0;
    _buckets = nullptr;
    _bucketCount = 0;
    _bucketFlags = nullptr;
    Free(block);
}

void GenericHashTable::internalSwap(GenericHashTable& other) {
    ADT_ASSERT(_itemSize == other._itemSize);
    ADT_ASSERT(_bucketSize == other._bucketSize);
    std::swap(_itemCount, other._itemCount);
    std::swap(_rehashSize, other._rehashSize);
    std::swap(_buckets, other._buckets);
    std::swap(_bucketCount, other._bucketCount);
    std::swap(_dynBucketCount, other._dynBucketCount);
    std::swap(_bucketFlags, other._bucketFlags);
}

// XXHash

XXHash::XXHash() : _state(static_cast<XXH64_state_t*>(Allocate(sizeof(XXH64_state_t)))) {
    XXH64_reset(_state, 0);
}

XXHash::~XXHash() { Free(_state); }

void XXHash::reset() { XXH64_reset(_state, 0); }

void XXHash::update(const void* bytes, size_t length) {
    if (length == 0) return;
    ADT_ASSERT(bytes != nullptr);
    XXH64_update(_state, bytes, length);
}

uint64_t XXHash::digest() const { return XXH64_digest(_state); }

uint64_t XXHash::Hash(const void* bytes, size_t length) {
    XXHash hash;
    hash.update(bytes, length);
    return hash.digest();
}

}  // namespace adt

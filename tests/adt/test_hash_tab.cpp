#include <catch2/catch.hpp>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "adt/adt_containers.h"
#include "adt/adt_hash.h"
#include "adt/adt_strings.h"
#include "test_containers_assert.h"

namespace {

// Items of a chosen size keyed by their first word; the key is its own hash,
// so tests can aim at buckets.
template <size_t Size>
struct Blob {
    uint32_t key;
    unsigned char fill[Size - sizeof(uint32_t)];
};
template <size_t Size>
struct BlobTraits {
    using ValueType = Blob<Size>;
    using KeyType = uint32_t;
    static uint32_t key(const ValueType& v) { return v.key; }
    static uint32_t hash(uint32_t k) { return k; }
    static bool equal(uint32_t a, uint32_t b) { return a == b; }
};
template <size_t Size>
Blob<Size> MakeBlob(uint32_t key) {
    Blob<Size> b;
    b.key = key;
    for (size_t i = 0; i < sizeof b.fill; ++i) b.fill[i] = static_cast<unsigned char>(key + i);
    return b;
}
template <size_t Size>
bool Intact(const Blob<Size>& b) {
    for (size_t i = 0; i < sizeof b.fill; ++i)
        if (b.fill[i] != static_cast<unsigned char>(b.key + i)) return false;
    return true;
}

// Class values: a text key and an array of values.
struct Entry {
    static inline int live = 0;
    adt::LongString name;
    adt::Array<int> values;
    Entry(const adt::LongString& n, int first) : name(n) {
        values.add(first);
        ++live;
    }
    Entry(const Entry& o) : name(o.name), values(o.values) { ++live; }
    Entry& operator=(const Entry&) = default;
    Entry& operator=(Entry&&) = default;
    ~Entry() { --live; }
};
struct EntryTraits {
    using ValueType = Entry;
    using KeyType = adt::LongString;
    static const adt::LongString& key(const Entry& e) { return e.name; }
    static uint32_t hash(const adt::LongString& k) { return adt::HashText(k); }
    static bool equal(const adt::LongString& a, const adt::LongString& b) { return a == b; }
};

struct KV {
    uint32_t key;
    uint32_t value;
};
struct KVTraits {
    using ValueType = KV;
    using KeyType = uint32_t;
    static uint32_t key(const KV& v) { return v.key; }
    static uint32_t hash(uint32_t k) { return k * 2654435761u; }
    static bool equal(uint32_t a, uint32_t b) { return a == b; }
};

uint32_t AllocCountOf(const adt::GenericHashTable::ItemSpan& span) {
    return reinterpret_cast<const adt::GenericHashTable::Bucket*>(static_cast<const char*>(span.data) -
                                                                   sizeof(adt::GenericHashTable::Bucket))
        ->allocCount;
}

}  // namespace

TEST_CASE("GenericHashTable slot sizes", "[hash][hashtab]") {
    struct Case {
        uint32_t itemSize, slot;
    } cases[] = {{1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 16}, {8, 16}, {12, 24}, {13, 32}, {64, 128}, {65, 8}, {100, 8}};
    for (const auto& c : cases) {
        CAPTURE(c.itemSize);
        CHECK(adt::GenericHashTable(c.itemSize).bucketSize() == c.slot);
    }
}

TEST_CASE("HashTab size sequence and growth", "[hash][hashtab]") {
    std::vector<uint32_t> sizes;
    for (uint32_t n = 0; sizes.size() < 24;) {
        n = adt::GenericHashTable::nextSize(n);
        sizes.push_back(n);
    }
    CHECK(sizes == std::vector<uint32_t>{31,      61,      127,     241,      487,      967,      1931,     3847,
                                         7681,    15361,   30727,   61441,    122887,   245771,   491527,   983063,
                                         1966123, 3932167, 7864331, 15728681, 31457287, 62914619, 125829239,
                                         251658479});
    CHECK(adt::GenericHashTable::nextSize(0x7FFFFFFFu) == 0xFFFFFFFFu);
    CHECK(adt::GenericHashTable::nextSize(0x80000000u) == 0);

    adt::HashSet<uint32_t> set;
    CHECK(set.bucketCount() == 0);
    CHECK(set.find(1) == nullptr);
    CHECK_FALSE(set.deleteKey(1));
    CHECK(set.insert(0));
    CHECK(set.bucketCount() == 31);
    CHECK(set.rehashSize() == 21);
    for (uint32_t i = 1; i < 21; ++i) set.insert(i);
    CHECK(set.bucketCount() == 31);
    // The 22nd insertion finds 21 items.
    CHECK(set.insert(21));
    CHECK(set.bucketCount() == 61);
    CHECK(set.rehashSize() == 41);
    CHECK_FALSE(set.insert(21));
    for (uint32_t i = 0; i < 22; ++i) REQUIRE(set.find(i) != nullptr);
}

TEST_CASE("HashSetTraits hash the value's bytes with FNV-1a", "[hash][hashtab]") {
    // Python: h = 2166136261; for b in struct.pack('<I', v): h = ((h ^ b) * 16777619) & 0xffffffff
    CHECK(adt::HashSetTraits<unsigned int>::hash(0x04030201u) == 0x5734A87Du);
    CHECK(adt::HashSetTraits<unsigned int>::hash(0u) == 0x4B95F515u);
    CHECK(adt::HashSetTraits<double>::hash(1.5) == 0x0C564740u);

    adt::HashSet<double> ids;
    CHECK(ids.insert(1.5));
    CHECK(ids.insert(2.5));
    CHECK_FALSE(ids.insert(1.5));
    CHECK(ids.deleteKey(1.5));
    CHECK(ids.find(1.5) == nullptr);
    CHECK(ids.count() == 1);
    ids.clear();
    CHECK(ids.count() == 0);
    CHECK(ids.bucketCount() == 0);
    CHECK(ids.insert(3.0));
}

TEST_CASE("Small items live in place until a bucket holds three", "[hash][hashtab]") {
    using Tab = adt::HashTab<BlobTraits<8>>;
    Tab t(31);
    const adt::GenericHashTable& core = t.core();
    CHECK(core.bucketSize() == 16);
    t.insert(MakeBlob<8>(5));
    t.insert(MakeBlob<8>(5 + 31));
    CHECK(core.bucketState(5) == 2);
    CHECK(core.dynBucketCount() == 0);
    t.insert(MakeBlob<8>(5 + 62));
    CHECK(core.bucketState(5) == adt::GenericHashTable::INPLACE_COUNT_OVERFLOW);
    CHECK(core.dynBucketCount() == 1);
    CHECK(AllocCountOf(core.bucketItems(5)) == 8);
    for (uint32_t i = 3; i < 8; ++i) t.insert(MakeBlob<8>(5 + 31 * i));
    CHECK(AllocCountOf(core.bucketItems(5)) == 8);
    t.insert(MakeBlob<8>(5 + 31 * 8));  // the ninth
    CHECK(AllocCountOf(core.bucketItems(5)) == 16);
    CHECK(core.bucketItems(5).count == 9);
    for (uint32_t i = 0; i < 9; ++i) {
        const auto* b = t.find(5 + 31 * i);
        REQUIRE(b != nullptr);
        REQUIRE(Intact(*b));
    }

    // The only item of a heap bucket goes: the bucket stays in the heap.
    Tab single(31);
    single.insert(MakeBlob<8>(1));
    single.insert(MakeBlob<8>(32));
    single.insert(MakeBlob<8>(63));
    for (uint32_t k : {1u, 32u}) single.deleteKey(k);
    CHECK(single.core().bucketItems(1).count == 1);
    CHECK(single.deleteKey(63));
    CHECK(single.core().bucketState(1) == adt::GenericHashTable::INPLACE_COUNT_OVERFLOW);
    CHECK(single.core().bucketItems(1).count == 0);
    CHECK(single.find(63) == nullptr);
    CHECK(single.insert(MakeBlob<8>(94)));
    CHECK(single.find(94) != nullptr);
}

TEST_CASE("Large items always live in heap buckets", "[hash][hashtab]") {
    adt::HashTab<BlobTraits<100>> t;
    CHECK(t.core().bucketSize() == 8);
    for (uint32_t k = 0; k < 10; ++k) t.insert(MakeBlob<100>(k * 7));
    CHECK(t.core().dynBucketCount() == 10);
    for (uint32_t b = 0; b < t.bucketCount(); ++b) {
        uint32_t state = t.core().bucketState(b);
        CHECK((state == 0 || state == adt::GenericHashTable::INPLACE_COUNT_OVERFLOW));
    }
    for (uint32_t k = 0; k < 10; ++k) REQUIRE(Intact(*t.find(k * 7)));

    // Items of one or two bytes: two to a slot.
    adt::HashSet<uint16_t> shorts;
    CHECK(shorts.core().bucketSize() == 8);
    shorts.insert(uint16_t(3));
    shorts.insert(uint16_t(300));
    shorts.insert(uint16_t(3000));
    CHECK(shorts.count() == 3);
    for (uint16_t v : {3, 300, 3000}) CHECK(shorts.find(v) != nullptr);
}

TEST_CASE("HashTab with class values", "[hash][hashtab]") {
    Entry::live = 0;
    {
        adt::HashTab<EntryTraits> t;
        Entry* e = t.emplace(adt::LongString("alpha"), 1);
        REQUIRE(e != nullptr);
        e->values.add(2);
        CHECK(t.emplace(adt::LongString("alpha"), 5) == nullptr);
        CHECK(t.insert(Entry(adt::LongString("beta"), 3)));
        for (int i = 0; i < 100; ++i) {
            std::string name = "n" + std::to_string(i);
            t.emplace(adt::LongString(name.c_str()), i);
        }
        CHECK(Entry::live == 102);
        // The values moved bitwise through the rehashes and kept their arrays.
        const Entry* alpha = t.find(adt::LongString("alpha"));
        REQUIRE(alpha != nullptr);
        CHECK(alpha->values.count() == 2);
        CHECK(alpha->values[1] == 2);
        CHECK(t.find(adt::LongString("n77"))->values[0] == 77);

        Entry fallback(adt::LongString("none"), -1);
        CHECK(t.get(adt::LongString("beta"), fallback).values[0] == 3);
        CHECK(t.get(adt::LongString("gamma"), fallback).values[0] == -1);

        Entry out(adt::LongString(""), 0);
        CHECK(t.extract(adt::LongString("beta"), out));
        CHECK(out.name == "beta");
        CHECK(t.find(adt::LongString("beta")) == nullptr);
        CHECK_FALSE(t.extract(adt::LongString("beta"), out));
        CHECK(t.deleteKey(adt::LongString("n5")));
        CHECK(Entry::live == 100 + 2);  // 100 in the table, fallback and out

        int visited = 0;
        for (auto& entry : t) {
            CHECK(entry.values.count() >= 1);
            ++visited;
        }
        CHECK(visited == 100);

        adt::HashTab<EntryTraits> moved(std::move(t));
        CHECK(t.count() == 0);
        CHECK(moved.count() == 100);
        t = std::move(moved);
        CHECK(t.count() == 100);
        t.clear();
        CHECK(Entry::live == 2);
    }
    CHECK(Entry::live == 0);
}

TEST_CASE("HashTab rehash checks", "[hash][hashtab]") {
    adt::HashTab<KVTraits> t(2);
    CHECK(t.rehashSize() == 2);
    t.insert(KV{1, 10});
    t.insert(KV{2, 20});
    REQUIRE_ASSERTION(t.rehash(2), "newSize > _bucketCount");
    // Three buckets hold at most two items: the move is refused and the table
    // keeps what it had.
    REQUIRE_ASSERTION(t.rehash(3), "_rehashSize > counter");
    CHECK(t.bucketCount() == 2);
    CHECK(t.count() == 2);
    CHECK(t.find(1)->value == 10);
    CHECK(t.find(2)->value == 20);
    t.rehash(4);
    CHECK(t.bucketCount() == 4);
    CHECK(t.rehashSize() == 3);
    CHECK(t.find(2)->value == 20);
}

TEST_CASE("GenericHashTable core checks", "[hash][hashtab]") {
    adt::GenericHashTable a(8), b(8), c(16);
    a.allocateBuckets(31);
    REQUIRE_ASSERTION(a.allocateBuckets(31), "_buckets == nullptr");
    REQUIRE_ASSERTION(a.internalInsert(31), "index <= _bucketCount");
    REQUIRE_ASSERTION(a.internalDelete(31, 0), "bucketIndex <= _bucketCount");
    REQUIRE_ASSERTION(a.internalDelete(0, 0), "cnt > 0");
    REQUIRE_ASSERTION(a.internalDeleteBucket(31), "index <= _bucketCount");
    REQUIRE_ASSERTION(b.internalInsert(0), "index <= _bucketCount");
    REQUIRE_ASSERTION(a.internalSwap(c), "_itemSize == other._itemSize");

    for (int i = 0; i < 5; ++i) std::memset(a.internalInsert(3), i, 8);
    CHECK(a.itemCount() == 5);
    CHECK(a.dynBucketCount() == 1);
    REQUIRE_ASSERTION(a.internalDelete(3, 5), "count > index");
    a.internalDelete(3, 1);
    auto span = a.bucketItems(3);
    REQUIRE(span.count == 4);
    const unsigned char expected[] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i) CHECK(static_cast<unsigned char*>(span.data)[i * 8] == expected[i]);

    std::memset(a.internalInsert(7), 9, 8);
    a.internalDeleteBucket(3);
    CHECK(a.dynBucketCount() == 0);
    CHECK(a.itemCount() == 1);
    CHECK(a.bucketItems(3).count == 0);
    a.internalSwap(b);
    CHECK(a.bucketCount() == 0);
    CHECK(b.itemCount() == 1);

    // A heap bucket that cannot double any more.
    adt::GenericHashTable::Bucket full{0x80000000u, 0x80000000u};
    adt::GenericHashTable::Bucket* p = &full;
    try {
        b.bucketPush(p);
        FAIL("no exception");
    } catch (const adt::Exception& e) {
        CHECK(std::string(e.what()) == "HashTable overflow");
    }
    CHECK(p == &full);
}

TEST_CASE("HashTab agrees with std::unordered_map", "[hash][hashtab]") {
    adt::HashTab<KVTraits> t;
    std::unordered_map<uint32_t, uint32_t> peer;
    std::mt19937 rng(1234567);
    for (uint32_t op = 0; op < 1000000; ++op) {
        uint32_t key = rng() % 50000;
        switch (rng() % 4) {
            case 0:
            case 1:
                if (t.insert(KV{key, op}) != peer.emplace(key, op).second) FAIL("insert " << key);
                break;
            case 2: {
                const KV* v = t.find(key);
                auto it = peer.find(key);
                if ((v != nullptr) != (it != peer.end())) FAIL("find " << key);
                if (v && v->value != it->second) FAIL("value of " << key);
                break;
            }
            default:
                if (t.deleteKey(key) != (peer.erase(key) == 1)) FAIL("delete " << key);
                break;
        }
    }
    CHECK(t.count() == peer.size());
    size_t seen = 0;
    for (const KV& v : t) {
        REQUIRE(peer.at(v.key) == v.value);
        ++seen;
    }
    CHECK(seen == peer.size());
}

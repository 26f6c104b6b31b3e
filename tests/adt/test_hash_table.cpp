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

struct IntTraits {
    using ItemType = int;
    using KeyType = int;
    static uint32_t Hash(int key) { return static_cast<uint32_t>(key); }
    static int GetKey(int item) { return item; }
    static bool Equal(int a, int b) { return a == b; }
};

struct DoubleTraits {
    using ItemType = double;
    using KeyType = double;
    static uint32_t Hash(double key) { return adt::HashDouble(key); }
    static double GetKey(double item) { return item; }
    static bool Equal(double a, double b) { return a == b; }
};

struct TextTraits {
    using ItemType = adt::LongString;
    using KeyType = adt::LongString;
    static uint32_t Hash(const adt::LongString& key) { return adt::HashText(key); }
    static const adt::LongString& GetKey(const adt::LongString& item) { return item; }
    static bool Equal(const adt::LongString& a, const adt::LongString& b) { return a == b; }
};

// Shared records keyed by an id; several records may share an id, only the
// very same object is refused.
struct TableRecord : adt::RcObject {
    static inline int live = 0;
    int id;
    int value;
    TableRecord(int i, int v) : id(i), value(v) { ++live; }
    ~TableRecord() override { --live; }
};
struct RecordTraits {
    using ItemType = adt::SharedPtr<TableRecord>;
    using KeyType = int;
    static uint32_t Hash(int key) { return static_cast<uint32_t>(key); }
    static int GetKey(const ItemType& item) { return item->id; }
    static bool Equal(int a, int b) { return a == b; }
    static bool SameItem(const ItemType& a, const ItemType& b) { return a.get() == b.get(); }
};

// A key/value pair for the differential run.
struct Pair {
    int key = 0;
    int value = 0;
};
struct PairTraits {
    using ItemType = Pair;
    using KeyType = int;
    static uint32_t Hash(int key) { return static_cast<uint32_t>(key); }
    static int GetKey(const Pair& p) { return p.key; }
    static bool Equal(int a, int b) { return a == b; }
};

}  // namespace

TEST_CASE("HashTable starts with 31 buckets and grows at its limit", "[hash][hashtable]") {
    adt::HashTable<IntTraits, 4> t;
    CHECK(t.BucketCount() == 31);
    CHECK(t.GrowLimit() == 83);
    for (int i = 0; i < 83; ++i) REQUIRE(t.Insert(i));
    CHECK(t.BucketCount() == 31);
    // The insertion that finds 83 items grows first.
    CHECK(t.Insert(83));
    CHECK(t.BucketCount() == 59);
    CHECK(t.GrowLimit() == 118);
    CHECK(t.Count() == 84);
    for (int i = 0; i < 84; ++i) REQUIRE(t.FindKey(i) != nullptr);
    CHECK_FALSE(t.Insert(5));
    CHECK(t.Count() == 84);

    // An explicit small table.
    adt::HashTable<IntTraits, 4> small(0, 0);
    REQUIRE_ASSERTION(small.FindKey(1), "bucket_count > 0");
    REQUIRE_ASSERTION(small.DeleteKey(1), "bucket_count > 0");
    CHECK(small.Insert(1));
    CHECK(small.BucketCount() == 29);
    CHECK(small.GrowLimit() == 58);
}

TEST_CASE("HashTable buckets overflow into the heap", "[hash][hashtable]") {
    adt::HashTable<IntTraits, 4> t;
    // All in bucket 0: four in place, then 8, then 16 in the heap.
    for (int i = 0; i < 20; ++i) REQUIRE(t.Insert(i * 31));
    for (int i = 0; i < 20; ++i) REQUIRE(*t.FindKey(i * 31) == i * 31);
    CHECK(t.FindKey(20 * 31) == nullptr);
    CHECK(t.DeleteKey(0));
    CHECK(t.FindKey(0) == nullptr);
    CHECK(*t.FindKey(19 * 31) == 19 * 31);  // the last item took the gap
    CHECK(t.Count() == 19);
    CHECK_FALSE(t.DeleteKey(0));
    CHECK(t.ContainsItem(31));
    CHECK(t.DeleteItem(31));
    CHECK_FALSE(t.ContainsItem(31));
    t.InsertNew(0);
    CHECK(t.FindKey(0) != nullptr);
}

TEST_CASE("HashTable releases a deleted value when its slot is reused", "[hash][hashtable]") {
    TableRecord::live = 0;
    {
        adt::HashTable<RecordTraits, 4> t;
        adt::SharedPtr<TableRecord> a(new TableRecord(1, 10));
        adt::SharedPtr<TableRecord> b(new TableRecord(1, 20));  // same id, another object
        CHECK(t.Insert(a));
        CHECK_FALSE(t.Insert(a));
        CHECK(t.Insert(b));
        CHECK(t.Count() == 2);
        CHECK(t.FindKey(1)->get() == a.get());
        a.reset();
        CHECK(TableRecord::live == 2);

        CHECK(t.DeleteKey(1));  // a goes: swapped behind b, still held by the slot
        CHECK(t.Count() == 1);
        CHECK(TableRecord::live == 2);
        CHECK(t.FindKey(1)->get() == b.get());
        t.Insert(adt::SharedPtr<TableRecord>(new TableRecord(32, 30)));  // bucket 1 again: the slot is reused
        CHECK(TableRecord::live == 2);

        t.RemoveAll();
        CHECK(t.Count() == 0);
        CHECK(t.BucketCount() == 31);
        CHECK(t.FindKey(1) == nullptr);
        CHECK(TableRecord::live == 1);  // b, held by the test
    }
    CHECK(TableRecord::live == 0);
}

TEST_CASE("HashTable iterates bucket by bucket", "[hash][hashtable]") {
    adt::HashTable<TextTraits, 4> t;
    std::vector<std::string> words{"one", "two", "three", "four", "five", "six", "seven"};
    for (const auto& w : words) t.Insert(adt::LongString(w.c_str()));
    CHECK_FALSE(t.Insert(adt::LongString("two")));
    std::vector<uint32_t> buckets;
    int n = 0;
    for (auto it = t.begin(); it != t.end(); ++it) {
        buckets.push_back(adt::HashText(*it) % 31);
        ++n;
    }
    CHECK(n == 7);
    CHECK(std::is_sorted(buckets.begin(), buckets.end()));
    auto end = t.end();
    REQUIRE_ASSERTION(*end, "next");
    REQUIRE_ASSERTION(++end, "false");

    adt::HashTable<DoubleTraits, 4> ids;
    CHECK(ids.Insert(1.5));
    CHECK(ids.Insert(-0.25));
    CHECK_FALSE(ids.Insert(1.5));
    CHECK(ids.FindKey(-0.25) != nullptr);
    CHECK(ids.FindKey(2.0) == nullptr);
}

TEST_CASE("HashTable agrees with std::unordered_map", "[hash][hashtable]") {
    adt::HashTable<PairTraits, 4> t;
    std::unordered_map<int, int> peer;
    std::mt19937 rng(99);
    for (int op = 0; op < 300000; ++op) {
        int key = int(rng() % 20000) - 5000;  // negative keys too
        switch (rng() % 3) {
            case 0:
                REQUIRE(t.Insert(Pair{key, op}) == peer.emplace(key, op).second);
                break;
            case 1: {
                Pair* p = t.FindKey(key);
                auto it = peer.find(key);
                REQUIRE((p != nullptr) == (it != peer.end()));
                if (p) REQUIRE(p->value == it->second);
                break;
            }
            default:
                REQUIRE(t.DeleteKey(key) == (peer.erase(key) == 1));
                break;
        }
        REQUIRE(t.Count() == int32_t(peer.size()));
    }
    size_t seen = 0;
    for (auto it = t.begin(); it != t.end(); ++it) {
        REQUIRE(peer.at(it->key) == it->value);
        ++seen;
    }
    CHECK(seen == peer.size());
}

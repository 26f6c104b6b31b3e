#include <catch2/catch.hpp>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "adt/adt_hash.h"
#include "adt/adt_strings.h"
#include "test_containers_assert.h"

namespace {

// Keyed by a number; the hash can be changed behind the table's back to
// damage a chain on purpose.
struct NumItem : adt::HashListItem {
    static inline int live = 0;
    int key;
    int value;
    uint32_t hash;
    NumItem(int k, int v = 0) : key(k), value(v), hash(static_cast<uint32_t>(k)) { ++live; }
    ~NumItem() override { --live; }
    uint32_t hashCode() const override { return hash; }
    static uint32_t keyHash(int k) { return static_cast<uint32_t>(k); }
    bool hasKey(int k) const { return key == k; }
};

// Keyed by text, hashed with the text hash.
struct TextItem : adt::HashListItem {
    adt::LongString name;
    explicit TextItem(const char* n) : name(n) {}
    uint32_t hashCode() const override { return adt::HashText(name); }
    static uint32_t keyHash(const char* k) { return adt::HashText(k); }
    bool hasKey(const char* k) const { return name == k; }
};

// No key protocol: the key is the hash code itself.
struct CodeItem : adt::HashListItem {
    uint32_t code;
    explicit CodeItem(uint32_t c) : code(c) {}
    uint32_t hashCode() const override { return code; }
};

using NumList = adt::HashList<NumItem>;

struct Inspect : NumList {
    adt::HashListItem* head(int bucket) const { return buckets[bucket]; }
};

}  // namespace

TEST_CASE("HashText and HashDouble", "[hash]") {
    // Values from a Python model of the rotate-xor hash:
    //   h = 0; for b in data: h = b ^ (((h << 3) | (h >> 29)) & 0xffffffff)
    struct Case {
        const char* text;
        uint32_t hash;
    } cases[] = {
        {"", 0},
        {"ab", 0x36A},
        {"abc", 0x1B33},
        {"Hello, World!", 0x0A2D8853},
        {"zzzzzzzzzzzzzzzzzzzz", 0xCDB6DB63},
        {"\xff\xfe\x80", 0x38B0},
        {"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", 0xD082AACB},
    };
    for (const auto& c : cases) {
        CAPTURE(c.text);
        CHECK(adt::HashText(c.text) == c.hash);
        CHECK(adt::HashText(adt::LongString(c.text)) == c.hash);
    }
    CHECK(adt::HashText(static_cast<const char*>(nullptr)) == 0);
    CHECK(adt::HashDouble(1.0) == 0x3FF00000u);
    CHECK(adt::HashDouble(-2.5) == (0xC0040000u ^ 0u));
    CHECK(adt::HashDouble(0.1) == (0x3FB99999u ^ 0x9999999Au));
}

TEST_CASE("HashList and HashTable size sequence", "[hash]") {
    std::vector<int32_t> sizes;
    for (int32_t n = 0; n != 0 || sizes.empty();) {
        n = adt::GenericHashList::NextSize(n);
        sizes.push_back(n);
    }
    std::vector<int32_t> expected{29,     59,     127,     257,     521,     1049,    2099,     4201,
                                  8419,   16843,  33703,   67409,   134837,  269683,  539389,   1078787,
                                  2157587, 4315183, 8630387, 17260781, 34521563, 69043127, 138086255, 276172511,
                                  552345023, 1104690047, 0};
    CHECK(sizes == expected);
    CHECK(adt::GenericHashList::NextSize(30) == 59);
    CHECK(adt::GenericHashList::NextSize(31) == 59);
}

TEST_CASE("HashList grows from 29 buckets and finds by key", "[hash][hashlist]") {
    NumItem::live = 0;
    {
        NumList list;
        CHECK(list.FindKey(5) == nullptr);
        CHECK_FALSE(list.UnlinkKey(5));
        list.forEach([](NumItem*) { FAIL("no items"); });
        CHECK(list.BucketCount() == 0);

        list.Insert(new NumItem(0));
        CHECK(list.BucketCount() == 29);
        CHECK(list.RehashLimit() == 58);
        for (int i = 1; i < 58; ++i) list.Add(new NumItem(i));
        CHECK(list.BucketCount() == 29);
        // The 59th insertion finds 58 items.
        list.Add(new NumItem(58));
        CHECK(list.BucketCount() == 59);
        CHECK(list.RehashLimit() == 118);
        CHECK(list.Count() == 59);
        CHECK(list.CheckInvariant());
        for (int i = 0; i < 59; ++i) REQUIRE(list.FindKey(i)->key == i);
        CHECK(list.FindKey(59) == nullptr);

        CHECK(list.UnlinkKey(10));
        CHECK_FALSE(list.UnlinkKey(10));
        CHECK(list.Count() == 58);
        CHECK(NumItem::live == 58);
    }
    CHECK(NumItem::live == 0);
}

TEST_CASE("HashList moves a hit to the head of its chain", "[hash][hashlist]") {
    Inspect list;
    // 1, 30 and 59 share bucket 1 of 29; each insertion goes to the head.
    for (int k : {1, 30, 59}) list.Insert(new NumItem(k));
    REQUIRE(static_cast<NumItem*>(list.head(1))->key == 59);
    CHECK(list.FindKey(59)->key == 59);
    CHECK(list.FindKey(1)->key == 1);
    CHECK(static_cast<NumItem*>(list.head(1))->key == 1);
    CHECK(static_cast<NumItem*>(list.head(1)->next)->key == 59);
    CHECK(static_cast<NumItem*>(list.head(1)->next->next)->key == 30);

    std::vector<int> order;
    list.forEach([&order](NumItem* item) { order.push_back(item->key); });
    CHECK(order == std::vector<int>{1, 59, 30});

    list.DeleteItems();
    CHECK(list.Count() == 0);
    CHECK(list.FindKey(1) == nullptr);
}

TEST_CASE("HashList with text keys and with hash-code keys", "[hash][hashlist]") {
    adt::HashList<TextItem> texts;
    for (const char* n : {"alpha", "beta", "gamma", "delta"}) texts.Insert(new TextItem(n));
    CHECK(texts.FindKey("gamma")->name == "gamma");
    CHECK(texts.FindKey("omega") == nullptr);
    CHECK(texts.UnlinkKey("beta"));
    CHECK(texts.FindKey("beta") == nullptr);

    adt::HashList<CodeItem> codes;
    codes.Insert(new CodeItem(77));
    codes.Insert(new CodeItem(77 + 29));
    CHECK(codes.FindKey(77u)->code == 77);
    CHECK(codes.FindKey(77u + 29)->code == 77 + 29);
    CHECK(codes.FindKey(78u) == nullptr);
}

TEST_CASE("HashList checks its items and chains", "[hash][hashlist]") {
    Inspect list;
    REQUIRE_ASSERTION(list.Insert(nullptr), "item");
    NumItem* a = new NumItem(1);
    list.Insert(a);
    NumItem* b = new NumItem(30);
    list.Insert(b);
    // Already in the table: alone in its bucket, at the end of a chain, and
    // in front of another item.
    NumItem* c = new NumItem(2);
    list.Insert(c);
    REQUIRE_ASSERTION(list.Insert(c), "buckets[index] != item");
    REQUIRE_ASSERTION(list.Insert(a), "buckets[index] != item");
    REQUIRE_ASSERTION(list.Insert(b), "item->next==0");
    CHECK(list.Count() == 3);
    NumItem linked(5);
    linked.next = b;
    REQUIRE_ASSERTION(list.Insert(&linked), "item->next==0");
    linked.next = nullptr;

    REQUIRE_ASSERTION(list.CheckBucket(-1), "index>=0");
    REQUIRE_ASSERTION(list.CheckBucket(29), "index<bucket_count");
    CHECK(list.CheckBucket(1));

    // An item whose hash changed behind the table's back sits in the wrong
    // bucket: the lookup that reorders the chain finds the damage.
    a->hash = 2;
    REQUIRE_ASSERTION(list.FindKey(1), "(unsigned)index == i");
    REQUIRE_ASSERTION(list.CheckInvariant(), "index == (unsigned)i");
    a->hash = 1;
    CHECK(list.CheckInvariant());
}

TEST_CASE("HashList agrees with std::unordered_map", "[hash][hashlist]") {
    NumItem::live = 0;
    {
        NumList list;
        std::unordered_map<int, int> peer;
        std::mt19937 rng(424242);
        for (int op = 0; op < 200000; ++op) {
            int key = int(rng() % 5000);
            switch (rng() % 3) {
                case 0:
                    if (!peer.count(key)) {
                        peer[key] = op;
                        list.Insert(new NumItem(key, op));
                    }
                    break;
                case 1: {
                    NumItem* item = list.FindKey(key);
                    auto it = peer.find(key);
                    REQUIRE((item != nullptr) == (it != peer.end()));
                    if (item) REQUIRE(item->value == it->second);
                    break;
                }
                default:
                    REQUIRE(list.UnlinkKey(key) == (peer.erase(key) == 1));
                    break;
            }
            REQUIRE(list.Count() == int32_t(peer.size()));
        }
        CHECK(list.CheckInvariant());
        CHECK(NumItem::live == int(peer.size()));
    }
    CHECK(NumItem::live == 0);
}

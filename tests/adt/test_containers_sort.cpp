#include <catch2/catch.hpp>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "adt/adt_containers.h"
#include "adt/adt_strings.h"
#include "test_containers_assert.h"

namespace {

struct Record {
    int key;
    int id;
};
struct ByKey {
    bool operator()(const Record& a, const Record& b) const { return a.key < b.key; }
};

// Counts the partitions, to tell the quick sort from the insertion sort.
struct CountingProgress {
    int* steps;
    void step() { ++*steps; }
};

}  // namespace

TEST_CASE("_QuickSort orders like std::sort on random input with duplicates", "[containers][sort]") {
    std::mt19937 rng(20240611);
    for (int size = 0; size <= 1000; ++size) {
        // Few distinct values for some sizes, many for others.
        int range = (size % 3 == 0) ? 5 : 1000000;
        std::uniform_int_distribution<int> value(-range, range);
        adt::Array<int> a;
        std::vector<int> expected;
        for (int i = 0; i < size; ++i) {
            int v = value(rng);
            a.add(v);
            expected.push_back(v);
        }
        adt::_QuickSort(a.begin(), a.end(), adt::Comparator<int>());
        std::sort(expected.begin(), expected.end());
        REQUIRE(std::vector<int>(a.begin(), a.end()) == expected);
    }
}

TEST_CASE("_QuickSort keeps every record, ordered by its key", "[containers][sort]") {
    std::mt19937 rng(7);
    for (int size : {0, 1, 2, 7, 8, 9, 50, 999}) {
        std::vector<Record> records;
        for (int i = 0; i < size; ++i) records.push_back({int(rng() % 10), i});
        std::vector<Record> sorted = records;
        adt::_QuickSort(sorted.data(), sorted.data() + sorted.size(), ByKey());
        for (size_t i = 1; i < sorted.size(); ++i) REQUIRE(sorted[i - 1].key <= sorted[i].key);
        std::vector<int> ids;
        for (const auto& r : sorted) ids.push_back(r.id);
        std::sort(ids.begin(), ids.end());
        for (int i = 0; i < size; ++i) REQUIRE(ids[i] == i);
    }
}

TEST_CASE("_QuickSort partitions only ranges of more than 7 elements", "[containers][sort]") {
    for (int size : {0, 1, 7, 8}) {
        std::vector<int> v;
        for (int i = size; i > 0; --i) v.push_back(i);
        int steps = 0;
        adt::_QuickSort(v.data(), v.data() + v.size(), adt::Comparator<int>(), CountingProgress{&steps});
        CHECK(std::is_sorted(v.begin(), v.end()));
        CHECK(steps == (size > 7 ? 1 : 0));
    }
    std::vector<int> v{3, 1, 2};
    REQUIRE_ASSERTION(adt::_QuickSort(v.data() + 2, v.data(), adt::Comparator<int>()), "iter_f <= iter_e");
    REQUIRE_ASSERTION(adt::InsertionSort(v.data(), v.data(), adt::Comparator<int>()), "iter_f < iter_e");
    CHECK(v == std::vector<int>{3, 1, 2});
}

TEST_CASE("A comparator that is not a strict ordering does not walk out of the range", "[containers][sort]") {
    std::mt19937 rng(3);
    for (int round = 0; round < 50; ++round) {
        std::vector<int> v(200);
        for (auto& x : v) x = int(rng() % 4);
        std::vector<int> before = v;
        adt::_QuickSort(v.data(), v.data() + v.size(), [](int a, int b) { return a <= b; });
        std::sort(before.begin(), before.end());
        std::sort(v.begin(), v.end());
        REQUIRE(v == before);
    }
}

TEST_CASE("InsertionSort is stable", "[containers][sort]") {
    std::vector<Record> r{{3, 0}, {1, 1}, {3, 2}, {2, 3}, {1, 4}, {3, 5}};
    adt::InsertionSort(r.data(), r.data() + r.size(), ByKey());
    std::vector<int> ids;
    for (const auto& x : r) ids.push_back(x.id);
    CHECK(ids == std::vector<int>{1, 4, 3, 0, 2, 5});
}

TEST_CASE("The text comparator orders by unsigned bytes", "[containers][sort]") {
    adt::Comparator<char*> less;
    CHECK(less("ab", "abc"));
    CHECK_FALSE(less("abc", "ab"));
    CHECK(less("a", "\xff"));
    CHECK(less("Z", "a"));
    CHECK_FALSE(less("x", "x"));

    std::vector<std::string> texts{"pear", "\xc3\xa9t\xc3\xa9", "apple", "", "app", "Zoo", "apple", "\x01"};
    adt::Array<adt::LongString> a;
    for (const auto& t : texts) a.add(adt::LongString(t.c_str()));
    adt::_QuickSort(a.begin(), a.end(), adt::Comparator<char*>());
    std::sort(texts.begin(), texts.end());  // std::string compares as unsigned char
    REQUIRE(a.count() == texts.size());
    for (size_t i = 0; i < texts.size(); ++i) CHECK(std::string(a[i].c_str()) == texts[i]);
}

TEST_CASE("LowerBound finds the first element not less than the value", "[containers][sort]") {
    std::mt19937 rng(11);
    for (int size : {0, 1, 2, 10, 101}) {
        std::vector<int> v(size);
        for (auto& x : v) x = int(rng() % 20);
        std::sort(v.begin(), v.end());
        for (int value = -1; value <= 21; ++value) {
            const int* found = adt::LowerBound(v.data(), v.data() + v.size(), value, adt::Comparator<int>());
            REQUIRE(found == v.data() + (std::lower_bound(v.begin(), v.end(), value) - v.begin()));
        }
    }
    // Inserting at the bound keeps an array sorted.
    adt::Array<int> sorted;
    for (int x : {5, 1, 4, 1, 3, 9}) {
        int* at = adt::LowerBound(sorted.begin(), sorted.end(), x, adt::Comparator<int>());
        sorted.insert(size_t(at - sorted.begin()), x);
    }
    CHECK(std::vector<int>(sorted.begin(), sorted.end()) == std::vector<int>{1, 1, 3, 4, 5, 9});
    int a[2] = {};
    REQUIRE_ASSERTION(adt::LowerBound(a + 1, a + 0, 0, adt::Comparator<int>()), "begin <= end");
}

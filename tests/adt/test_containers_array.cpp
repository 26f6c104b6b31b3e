#include <catch2/catch.hpp>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "adt/adt_containers.h"
#include "adt/adt_memory.h"
#include "adt/adt_strings.h"
#include "test_containers_assert.h"

using adt::Array;
using adt::GenericArray;

namespace {

// Counts live instances, so that construction and destruction by the typed
// layer can be checked.
struct Tracked {
    static inline int live = 0;
    int value;
    Tracked() : value(-1) { ++live; }
    explicit Tracked(int v) : value(v) { ++live; }
    Tracked(const Tracked& o) : value(o.value) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --live; }
};

struct Ints : GenericArray {
    explicit Ints(std::vector<int> v) {
        internalAssign(v.data(), v.size(), sizeof(int));
    }
    const int* raw() const { return static_cast<const int*>(_data); }
    std::vector<int> items() const {
        auto p = static_cast<const int*>(_data);
        return std::vector<int>(p, p + _count);
    }
};

}  // namespace

TEST_CASE("Array grows by half its count plus 8", "[containers][array]") {
    Array<int> a;
    CHECK(a.allocCount() == 0);
    CHECK(a.data() == nullptr);
    std::vector<uint32_t> capacities;
    for (int i = 0; i < 300; ++i) {
        a.add(i);
        if (capacities.empty() || capacities.back() != a.allocCount()) capacities.push_back(a.allocCount());
    }
    CHECK(capacities == std::vector<uint32_t>{8, 20, 38, 65, 105, 165, 255, 390});
    for (int i = 0; i < 300; ++i) REQUIRE(a[i] == i);

    // A wanted count beyond the growth step is taken as it is.
    Array<int> b;
    b.add(1);
    b.setCount(100);
    CHECK(b.allocCount() == 100);
    b.setCount(101);
    CHECK(b.allocCount() == 100 + 50 + 8);
}

TEST_CASE("Array index and range checks", "[containers][array]") {
    Array<int> empty;
    REQUIRE_ASSERTION(empty[0], "validIndex(index)");
    REQUIRE_ASSERTION(empty.deleteAt(0), "validIndex(index)");

    Array<int, 1> a;
    for (int i = 0; i < 5; ++i) a.add(i);
    REQUIRE_ASSERTION(a[5], "validIndex(index)");
    REQUIRE_ASSERTION(a[size_t(-1)], "validIndex(index)");
    REQUIRE_ASSERTION(a[size_t(1) << 32], "validIndex(index)");
    REQUIRE_ASSERTION(a.deleteRange(3, 3), "validRange(index, count)");
    REQUIRE_ASSERTION(a.insert(6, 1), "index <= count()");
    CHECK(a.count() == 5);

    // The report names the template's full signature (GCC writes the
    // parameters' names in the class, clang their values).
    try {
        (void)a[7];
        FAIL("no assertion");
    } catch (const adt::Exception& e) {
        std::string what = e.what();
        CHECK_THAT(what, Catch::Contains("adt::Array<T, Plain>::operator[]") ||
                             Catch::Contains("adt::Array<int, 1>::operator[]"));
        CHECK_THAT(what, Catch::Contains("T = int"));
        CHECK_THAT(what, Catch::Contains("Plain = 1"));
    }
}

TEST_CASE("Array insert, delete and move keep the order of the others", "[containers][array]") {
    Array<int> a;
    for (int i = 0; i < 10; ++i) a.add(i);
    a.insert(0, 100);
    a.insert(11, 111);
    a.insert(5, 55);
    CHECK(std::vector<int>(a.begin(), a.end()) == std::vector<int>{100, 0, 1, 2, 3, 55, 4, 5, 6, 7, 8, 9, 111});
    a.deleteAt(0);
    a.deleteRange(4, 2);
    CHECK(std::vector<int>(a.begin(), a.end()) == std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8, 9, 111});
    a.moveItem(0, 9);
    CHECK(std::vector<int>(a.begin(), a.end()) == std::vector<int>{111, 0, 1, 2, 3, 5, 6, 7, 8, 9});
    a.moveItem(9, 0);
    CHECK(std::vector<int>(a.begin(), a.end()) == std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8, 9, 111});
    a.swapItems(0, 9);
    CHECK(a[0] == 111);
    CHECK(a[9] == 0);
    CHECK(a.indexOf(5) == 4);
    CHECK(a.indexOf(4) == -1);
    REQUIRE_ASSERTION(a.moveItem(10, 0), "new_index<count()");
    REQUIRE_ASSERTION(a.moveItem(0, 10), "old_index<count()");
    REQUIRE_ASSERTION(a.swapItems(10, 0), "indexA<count()");
    REQUIRE_ASSERTION(a.swapItems(0, 10), "indexB<count()");

    Array<void*> pointers;
    int x = 0;
    pointers.appendPointer(&x);
    pointers.appendPointer(nullptr);
    pointers.moveItem4(0, 1);
    CHECK(pointers[0] == nullptr);
    CHECK(pointers[1] == &x);
}

TEST_CASE("GenericArray core operations", "[containers][array]") {
    SECTION("internalDelete cuts a range that runs past the end and ignores an index past it") {
        Ints a({0, 1, 2, 3, 4, 5, 6, 7});
        a.internalDelete(9, 1, sizeof(int));
        CHECK(a.items() == std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7});
        a.internalDelete(3, 0, sizeof(int));
        CHECK(a.count() == 8);
        a.internalDelete(5, 10, sizeof(int));
        CHECK(a.items() == std::vector<int>{0, 1, 2, 3, 4});
        a.internalDelete(0, 2, sizeof(int));
        CHECK(a.items() == std::vector<int>{2, 3, 4});
    }
    SECTION("internalSwapItem of one index touches nothing, not even the buffer") {
        Ints a({0, 1, 2, 3, 4});
        a.internalSwapItem(3, 3, nullptr, sizeof(int));
        a.internalSwapItem(9, 9, nullptr, sizeof(int));
        CHECK(a.items() == std::vector<int>{0, 1, 2, 3, 4});
        REQUIRE_ASSERTION(a.internalSwapItem(1, 2, nullptr, sizeof(int)), "temp_buffer != nullptr");
        int temp;
        a.internalSwapItem(1, 4, &temp, sizeof(int));
        CHECK(a.items() == std::vector<int>{0, 4, 2, 3, 1});
    }
    SECTION("internalSetCountDiscard keeps bytes when it fits and zero-fills a new buffer") {
        Ints a({1, 2, 3, 4, 5});
        a.internalAllocate(10, sizeof(int));
        a.internalSetCountDiscard(2, sizeof(int));
        a.internalSetCountDiscard(5, sizeof(int));
        CHECK(a.items() == std::vector<int>{1, 2, 3, 4, 5});
        a.internalSetCountDiscard(10, sizeof(int));
        CHECK(a.allocCount() == 10);
        a.internalSetCountDiscard(11, sizeof(int));
        CHECK(a.allocCount() == 11);
        CHECK(a.items() == std::vector<int>(11, 0));
    }
    SECTION("internalSetCount zero-fills, internalSetCountNz does not clear but keeps the buffer") {
        Ints a({1, 2, 3});
        a.internalAllocate(8, sizeof(int));
        a.internalSetCountNz(1, sizeof(int));
        a.internalSetCountNz(3, sizeof(int));
        CHECK(a.items() == std::vector<int>{1, 2, 3});
        a.internalSetCountNz(1, sizeof(int));
        a.internalSetCount(3, sizeof(int));
        CHECK(a.items() == std::vector<int>{1, 0, 0});
    }
    SECTION("internalAllocate never shrinks; internalAppend may read from the array itself") {
        Ints a({1, 2, 3});
        a.internalAllocate(2, sizeof(int));
        CHECK(a.allocCount() == 3);
        a.internalAppend(a.items().data(), 0, sizeof(int));
        for (int round = 0; round < 5; ++round) {
            a.internalAppend(a.raw(), a.count(), sizeof(int));
        }
        REQUIRE(a.count() == 96);
        for (uint32_t i = 0; i < 96; ++i) REQUIRE(a.items()[i] == int(i % 3) + 1);
    }
    SECTION("assertion texts of the core") {
        Ints a({1, 2});
        REQUIRE_ASSERTION(a.internalAllocate(10, 0), "item_size>0");
        REQUIRE_ASSERTION(a.internalSetCountNz(10, 0), "item_size>0");
        REQUIRE_ASSERTION(a.internalInsert(3, sizeof(int)), "index <= count()");
        REQUIRE_ASSERTION(a.internalAssign(nullptr, 2, sizeof(int)), "source != nullptr");
        int temp;
        REQUIRE_ASSERTION(a.internalMoveItem(2, 0, &temp, sizeof(int)), "new_index<count()");
        REQUIRE_ASSERTION(a.internalMoveItem(0, 2, &temp, sizeof(int)), "old_index<count()");
        CHECK(a.items() == std::vector<int>{1, 2});
    }
}

TEST_CASE("Growth beyond what can be allocated throws bad_alloc and changes nothing", "[containers][array]") {
    struct Big {
        char bytes[1 << 16];
    };
    Array<Big> a;
    a.setCount(3);
    std::memset(a.data(), 0x5A, sizeof(Big) * 3);
    const Big* data = a.data();
    uint32_t capacity = a.allocCount();

    // 2^32 - 1 items of 64 KiB: far beyond any heap.
    CHECK_THROWS_AS(a.setCount(0xFFFFFFFFu), std::bad_alloc);
    // A count beyond 32 bits is refused before any allocation.
    CHECK_THROWS_AS(a.setCount(size_t(1) << 32), std::bad_alloc);
    CHECK_THROWS_AS(a.internalAllocate(size_t(1) << 32, 1), std::bad_alloc);

    CHECK(a.count() == 3);
    CHECK(a.allocCount() == capacity);
    CHECK(a.data() == data);
    for (size_t i = 0; i < sizeof(Big) * 3; ++i) REQUIRE(reinterpret_cast<const char*>(a.data())[i] == 0x5A);

    // The discarding form has freed its buffer already: it is left empty.
    CHECK_THROWS_AS(a.internalSetCountDiscard(0xFFFFFFFFu, sizeof(Big)), std::bad_alloc);
    CHECK(a.count() == 0);
    CHECK(a.allocCount() == 0);
    CHECK(a.data() == nullptr);
}

TEST_CASE("Array of class items constructs and destroys them", "[containers][array]") {
    Tracked::live = 0;
    {
        Array<Tracked> a;
        a.add(Tracked(1));
        a.add().value = 2;
        a.setCount(10);
        CHECK(Tracked::live == 10);
        CHECK(a[9].value == -1);
        a.setCount(4);
        CHECK(Tracked::live == 4);
        a.deleteAt(0);
        CHECK(Tracked::live == 3);
        CHECK(a[0].value == 2);
        a.insert(1, Tracked(7));
        a.deleteRange(2, 2);
        CHECK(Tracked::live == 2);
        CHECK(a[1].value == 7);

        // add of an item of the array itself while the buffer moves
        Array<Tracked> b;
        b.add(Tracked(5));
        for (int i = 0; i < 100; ++i) b.add(b[0]);
        for (auto& t : b) REQUIRE(t.value == 5);

        Array<Tracked> c(b);
        CHECK(c.count() == 101);
        CHECK(c.allocCount() == 101);
        c = a;
        CHECK(c.count() == 2);
        CHECK(c.allocCount() == 8);
        c = c;
        CHECK(c.count() == 2);
        CHECK(Tracked::live == 2 + 101 + 2);
        Array<Tracked> d(std::move(b));
        CHECK(b.count() == 0);
        CHECK(b.data() == nullptr);
        CHECK(d.count() == 101);
        c.clear();
        CHECK(c.count() == 0);
        CHECK(c.allocCount() == 0);
    }
    CHECK(Tracked::live == 0);
}

TEST_CASE("Array of strings shares the texts", "[containers][array]") {
    Array<adt::LongString> a;
    a.add(adt::LongString("one"));
    a.add(adt::LongString("two"));
    a.setCount(3);
    CHECK(a[2].Length() == 0);
    Array<adt::LongString> b;
    b.add(adt::LongString("x"));
    b = a;
    CHECK(b.count() == 3);
    CHECK(b[0].c_str() == a[0].c_str());
    CHECK(b[1] == "two");
    a.clear();
    CHECK(b[0] == "one");
}

TEST_CASE("Array of plain items: copy and assignment", "[containers][array]") {
    Array<double, 1> a;
    for (int i = 0; i < 5; ++i) a.add(i * 0.5);
    Array<double, 1> b(a);
    CHECK(b.allocCount() == 5);
    Array<double, 1> c;
    for (int i = 0; i < 20; ++i) c.add(1);
    c = a;
    CHECK(c.count() == 5);
    CHECK(c.allocCount() == 20);  // assignment keeps a buffer that fits
    CHECK(std::vector<double>(c.begin(), c.end()) == std::vector<double>{0, 0.5, 1, 1.5, 2});
    Array<double, 1> e;
    c = e;
    CHECK(c.count() == 0);
}

TEST_CASE("Vector grows by doubling and checks its indexes", "[containers][vector]") {
    adt::Vector<int> v;
    std::vector<int32_t> capacities;
    for (int i = 0; i < 100; ++i) {
        v.Add(i);
        if (capacities.empty() || capacities.back() != v.AllocCount()) capacities.push_back(v.AllocCount());
    }
    CHECK(capacities == std::vector<int32_t>{8, 24, 56, 120});
    REQUIRE_ASSERTION(v[100], "ValidIndex(index)");
    REQUIRE_ASSERTION(v[-1], "ValidIndex(index)");

    v.MoveItem(0, 50);
    CHECK(v[0] == 50);
    CHECK(v[1] == 0);
    CHECK(v[50] == 49);
    CHECK(v[51] == 51);
    v.InsertAt(0, -1);
    CHECK(v[0] == -1);
    CHECK(v.Count() == 101);
    // A range that runs past the end deletes nothing.
    v.DeleteAt(95, 10);
    CHECK(v.Count() == 101);
    v.DeleteAt(0, 2);
    CHECK(v[0] == 0);
    CHECK(v.Count() == 99);

    REQUIRE_ASSERTION(v.MoveItem(99, 0), "new_index<Count()");
    REQUIRE_ASSERTION(v.MoveItem(0, -1), "old_index>=0");
    REQUIRE_ASSERTION(v.MoveItem(0, 99), "old_index<Count()");
    REQUIRE_ASSERTION(v.DeleteAt(0, 0), "delete_count>0");
    REQUIRE_ASSERTION(v.InsertAt(100, 1), "index<=Count()");
    REQUIRE_ASSERTION(v.SetCount(-1), "newCount>=0");
    CHECK_THROWS_AS(v.SetCount(int64_t(INT32_MAX) + 1), std::bad_alloc);
    CHECK(v.Count() == 99);

    struct Huge {
        char bytes[5000];
    };
    adt::Vector<Huge> h;
    h.SetCount(2);
    REQUIRE_ASSERTION(h.MoveItem(0, 1), "BUFFER_SIZE>=item_size");

    int sum = 0;
    for (auto it = v.begin(); it; ++it) sum += *it;
    auto end = v.end();
    REQUIRE_ASSERTION(*end, "count>0");
    auto r = v.rbegin();
    int last = *r;
    CHECK(last == 99);
    for (int i = 0; i < 99; ++i) ++r;
    REQUIRE_ASSERTION(*r, "index>=0");
    CHECK(sum == 4950 - 50);
}

TEST_CASE("VectorOfClass constructs and destroys its items", "[containers][vector]") {
    Tracked::live = 0;
    {
        adt::VectorOfClass<adt::Vector<int>> nested;
        nested.SetCount(3);
        nested[1].Add(5);
        adt::VectorOfClass<Tracked> v;
        for (int i = 0; i < 10; ++i) v.Add(i);
        CHECK(Tracked::live == 10);
        v.DeleteAt(2, 3);
        CHECK(Tracked::live == 7);
        CHECK(v[2].value == 5);
        REQUIRE_ASSERTION(v.DeleteAt(7), "ValidIndex(index)");
        v.DeleteAt(5, 5);  // runs past the end: nothing
        CHECK(Tracked::live == 7);
        v.MoveItem(0, 6);
        CHECK(v[0].value == 9);
        adt::VectorOfClass<Tracked> copy(v);
        CHECK(Tracked::live == 14);
        v.SetCount(2);
        CHECK(Tracked::live == 9);
    }
    CHECK(Tracked::live == 0);
}

TEST_CASE("Span checks its index", "[containers][span]") {
    int items[] = {1, 2, 3};
    adt::Span<int> s(items, 3);
    CHECK(s[2] == 3);
    REQUIRE_ASSERTION(s[3], "validIndex(index)");
    Array<int> a;
    a.add(4);
    adt::Span<const int> view(a);
    CHECK(view.count() == 1);
    CHECK(view[0] == 4);
    REQUIRE_ASSERTION(view[1], "validIndex(index)");
}

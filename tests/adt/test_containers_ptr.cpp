#include <catch2/catch.hpp>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "adt/adt_containers.h"
#include "test_containers_assert.h"

namespace {

// Records what happens to it in a log shared by the test.
struct Probe : adt::RcObject {
    std::vector<std::string>* log;
    std::string name;
    Probe(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    void onRelease() override { log->push_back("release " + name); }
    ~Probe() override { log->push_back("delete " + name); }
};

struct Derived : Probe {
    using Probe::Probe;
};

// A second base in front of the counted one.
struct Payload {
    virtual ~Payload() = default;
    int payload = 7;
};
struct Mixed : Payload, adt::RcObject {
    static inline int live = 0;
    Mixed() { ++live; }
    ~Mixed() override { --live; }
};

struct Plain {
    static inline int live = 0;
    Plain() { ++live; }
    virtual ~Plain() { --live; }
};
struct PlainDerived : Plain {};

// Holds a pointer to itself through its owner: the owner must be empty by
// the time the object is deleted.
struct SelfCheck {
    adt::UniquePtr<SelfCheck>* owner = nullptr;
    bool* result = nullptr;
    ~SelfCheck() { *result = owner->get() == nullptr; }
};

}  // namespace

TEST_CASE("OwnedPtr calls onRelease, SharedPtr only drops its reference", "[containers][ptr]") {
    std::vector<std::string> log;
    SECTION("the owner lets go while a shared holder keeps the object") {
        auto* p = new Probe(&log, "a");
        CHECK(p->refCount() == 0);
        adt::OwnedPtr<Probe> owner(p);
        CHECK(p->refCount() == 1);
        adt::SharedPtr<Probe> shared(p);
        CHECK(p->refCount() == 2);
        owner.reset();
        CHECK(owner.get() == nullptr);
        CHECK(log == std::vector<std::string>{"release a"});
        CHECK(p->refCount() == 1);
        shared.reset();
        CHECK(log == std::vector<std::string>{"release a", "delete a"});
    }
    SECTION("the last shared reference deletes without the release hook") {
        {
            adt::SharedPtr<Probe> a(new Probe(&log, "b"));
            adt::SharedPtr<Probe> b = a;
            CHECK(a->refCount() == 2);
            a = nullptr;
            CHECK(log.empty());
        }
        CHECK(log == std::vector<std::string>{"delete b"});
    }
    SECTION("resetNotify runs the hook before dropping") {
        adt::SharedPtr<Probe> a(new Probe(&log, "c"));
        a.resetNotify();
        CHECK(log == std::vector<std::string>{"release c", "delete c"});
        CHECK_FALSE(a);
    }
    SECTION("an array of owners releases every item, an array of shared pointers only drops") {
        adt::Array<adt::SharedPtr<Probe>> shared;
        {
            adt::Array<adt::OwnedPtr<Probe>> owners;
            for (const char* n : {"x", "y", "z"}) {
                adt::OwnedPtr<Probe> o(new Probe(&log, n));
                shared.add(adt::SharedPtr<Probe>(o.get()));
                owners.addOwned(o);
                CHECK_FALSE(o);
            }
            owners.deleteAt(1);
            CHECK(log == std::vector<std::string>{"release y"});
        }
        CHECK(log == std::vector<std::string>{"release y", "release x", "release z"});
        shared.deleteAt(0);
        CHECK(log.back() == "delete x");
        shared.clear();
        CHECK(log.size() == 6);
    }
    SECTION("replacing the owned value releases the old object") {
        adt::OwnedPtr<Probe> o(new Probe(&log, "old"));
        o = new Probe(&log, "new");
        CHECK(log == std::vector<std::string>{"release old", "delete old"});
        adt::OwnedPtr<Probe> moved(std::move(o));
        CHECK_FALSE(o);
        adt::OwnedPtr<Probe> base(new Derived(&log, "derived"));
        base = std::move(moved);
        CHECK(log.size() == 4);
        CHECK(log[2] == "release derived");
    }
}

TEST_CASE("makeSharedFromThis adds a reference to an object owned elsewhere", "[containers][ptr]") {
    std::vector<std::string> log;
    adt::SharedPtr<Probe> first(new Probe(&log, "p"));
    Probe* raw = first.get();
    {
        adt::SharedPtr<Probe> second = adt::RcObject::makeSharedFromThis(raw);
        CHECK(raw->refCount() == 2);
    }
    CHECK(raw->refCount() == 1);
    REQUIRE_ASSERTION(adt::RcObject::makeSharedFromThis(static_cast<Probe*>(nullptr)), "t != nullptr");
    CHECK(log.empty());

    // The counted base need not be the first one.
    {
        adt::SharedPtr<Mixed> m(new Mixed);
        adt::SharedPtr<Mixed> m2 = m;
        CHECK(m->payload == 7);
        CHECK(Mixed::live == 1);
    }
    CHECK(Mixed::live == 0);
}

TEST_CASE("Empty pointers fail their access checks", "[containers][ptr]") {
    adt::SharedPtr<Probe> s;
    adt::OwnedPtr<Probe> o;
    adt::UniquePtr<Plain> u;
    adt::AutoPtr<Plain> a;
    REQUIRE_ASSERTION(s->name, "_ptr");
    REQUIRE_ASSERTION(*s, "_ptr");
    REQUIRE_ASSERTION(o->name, "_ptr");
    REQUIRE_ASSERTION(*u, "_ptr");
    REQUIRE_ASSERTION(u.operator->(), "_ptr");
    REQUIRE_ASSERTION(a.operator->(), "m_ptr");
    REQUIRE_ASSERTION(*a, "m_ptr");
}

TEST_CASE("UniquePtr and AutoPtr refuse to overwrite an object", "[containers][ptr]") {
    Plain::live = 0;
    {
        adt::UniquePtr<Plain> u(new Plain);
        Plain* second = new Plain;
        REQUIRE_ASSERTION(u = second, "_ptr == 0");
        REQUIRE_ASSERTION(u = adt::UniquePtr<Plain>(new PlainDerived), "_ptr == 0");
        CHECK(Plain::live == 2);
        u.reset();
        CHECK(Plain::live == 1);
        u = second;
        CHECK(u.get() == second);
        adt::UniquePtr<PlainDerived> d(new PlainDerived);
        u.reset();
        u = std::move(d);
        CHECK_FALSE(d);
        CHECK(Plain::live == 1);

        adt::AutoPtr<Plain> a(new Plain);
        adt::AutoPtr<Plain> b(new Plain);
        Plain* refused = new Plain;
        REQUIRE_ASSERTION(a = refused, "m_ptr==0");
        delete refused;
        REQUIRE_ASSERTION(a = std::move(b), "m_ptr==0");
        CHECK(b);
        a.reset();
        a = std::move(b);
        CHECK_FALSE(b);
        CHECK(Plain::live == 2);
    }
    CHECK(Plain::live == 0);

    // The holder is empty while its object is deleted.
    bool ownerWasEmpty = false;
    adt::UniquePtr<SelfCheck> owner(new SelfCheck);
    owner->owner = &owner;
    owner->result = &ownerWasEmpty;
    owner.reset();
    CHECK(ownerWasEmpty);
}

TEST_CASE("ValueRestorer writes the saved value back", "[containers][ptr]") {
    bool busy = false;
    int depth = 3;
    {
        adt::ValueRestorer<bool> r(busy, true);
        adt::ValueRestorer<int> d(depth);
        CHECK(busy);
        depth = 10;
    }
    CHECK_FALSE(busy);
    CHECK(depth == 3);
}

TEST_CASE("Reference counts survive concurrent copies", "[containers][ptr]") {
    std::vector<std::string> log;
    adt::SharedPtr<Probe> shared(new Probe(&log, "t"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&shared] {
            for (int i = 0; i < 20000; ++i) {
                adt::SharedPtr<Probe> copy = shared;
                adt::SharedPtr<Probe> other = copy;
            }
        });
    }
    for (auto& t : threads) t.join();
    CHECK(shared->refCount() == 1);
    shared.reset();
    CHECK(log == std::vector<std::string>{"delete t"});
}

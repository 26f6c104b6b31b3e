// The UI string pool and the type-name cache.
#include <catch2/catch.hpp>

#include <thread>
#include <vector>

#include "adt/adt_strings.h"
#include "core/core_consts.h"
#include "core/core_tasks.h"

namespace {
struct LocalStruct {};
enum class LocalEnum { A };
}  // namespace

TEST_CASE("the string pool holds the fixed texts by id", "[core][consts]") {
    CHECK(core::getString(core::String::Empty).IsEmpty());
    CHECK(core::getString(core::String::Empty).IsSharedEmpty());
    CHECK(core::getString(core::String::Ok) == "\xD0\x9E\xD0\x9A");  // Cyrillic О, К
    CHECK(core::getString(core::String::Callstack) == "Callstack:");
    CHECK(core::getString(core::String::Yes) == "Да");
    CHECK(core::getString(core::String::No) == "Нет");
    CHECK(core::getString(core::String::ValuesDiffer) == "<значения различаются>");
    CHECK(core::getString(core::String::Asterisk) == "*");
    // The same shared text every time.
    CHECK(core::getString(core::String::Cancel).c_str() == core::getString(core::String::Cancel).c_str());
    for (int i = 1; i < core::kStringCount; ++i)
        CHECK_FALSE(core::getString(static_cast<core::String>(i)).IsEmpty());
    CHECK_THROWS_AS(core::getString(static_cast<core::String>(35)), adt::Exception);
}

TEST_CASE("type names are readable, cached once per type and shared", "[core][consts]") {
    adt::LongString a = core::typeName(typeid(adt::StringBuffer));
    CHECK(a == "class adt::StringBuffer");
    int count = core::typeNameCacheCount();
    adt::LongString b = core::typeName(typeid(adt::StringBuffer));
    CHECK(b.c_str() == a.c_str());
    CHECK(core::typeNameCacheCount() == count);

    CHECK(core::typeName(typeid(int)) == "int");
    CHECK(core::typeName(typeid(LocalEnum)) == "enum (anonymous namespace)::LocalEnum");
    CHECK(core::typeName(typeid(LocalStruct)) == "class (anonymous namespace)::LocalStruct");
    // Dynamic type of a polymorphic object.
    struct Base {
        virtual ~Base() = default;
    };
    struct Derived : Base {};
    Derived d;
    Base& base = d;
    CHECK(std::string(core::typeName(typeid(base)).c_str()).find("Derived") != std::string::npos);
}

TEST_CASE("the type-name cache is safe from many threads", "[core][consts]") {
    std::vector<std::thread> threads;
    std::vector<adt::LongString> names(8);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &names] {
            for (int i = 0; i < 200; ++i) {
                core::typeName(typeid(core::DeferredErrorSink));
                names[static_cast<size_t>(t)] = core::typeName(typeid(core::AsyncTask));
            }
        });
    }
    for (auto& th : threads) th.join();
    for (const auto& n : names) CHECK(n.c_str() == names[0].c_str());
    CHECK(names[0] == "class core::AsyncTask");
}

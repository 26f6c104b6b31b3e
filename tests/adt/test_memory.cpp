#include <catch2/catch.hpp>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "adt/adt_log.h"
#include "adt/adt_memory.h"
#include "log_capture.h"

namespace {

int g_staticObject = 42;

struct ReleaseRecorder {
    static inline bool allFilled = false;
    static inline size_t size = 0;
    static void hook(const void* user, size_t n) {
        size = n;
        auto p = static_cast<const unsigned char*>(user);
        allFilled = true;
        for (size_t i = 0; i < n; ++i)
            if (p[i] != MemoryManager::kFreeFill) allFilled = false;
    }
};

}  // namespace

TEST_CASE("MemoryManager hands out aligned blocks with distinct addresses", "[memory]") {
    void* a = MemoryManager::alloc(0);
    void* b = MemoryManager::alloc(0);
    REQUIRE(a != nullptr);
    REQUIRE(b != nullptr);
    CHECK(a != b);
    for (size_t size : {1u, 7u, 16u, 100u, 4096u, 1u << 20}) {
        void* p = MemoryManager::alloc(size);
        REQUIRE(p != nullptr);
        CHECK(reinterpret_cast<uintptr_t>(p) % 16 == 0);
        CHECK(MemoryManager::blockSize(p) >= size);
        MemoryManager::free(p);
    }
    MemoryManager::free(a);
    MemoryManager::free(b);
}

TEST_CASE("MemoryManager null pointers are quiet", "[memory]") {
    LogCapture log;
    void* p = MemoryManager::realloc(nullptr, 10);
    REQUIRE(p != nullptr);
    MemoryManager::free(p);
    MemoryManager::free(nullptr);
    CHECK(MemoryManager::blockSize(nullptr) == 0);
    CHECK(log.lines().empty());
}

TEST_CASE("MemoryManager realloc keeps contents and serial", "[memory]") {
    auto* p = static_cast<unsigned char*>(MemoryManager::alloc(10));
    for (int i = 0; i < 10; ++i) p[i] = static_cast<unsigned char>(i + 1);
    uint32_t serial = reinterpret_cast<uint32_t*>(p - MemoryManager::kHeaderSize)[0];
    p = static_cast<unsigned char*>(MemoryManager::realloc(p, 100000));
    REQUIRE(p != nullptr);
    for (int i = 0; i < 10; ++i) CHECK(p[i] == i + 1);
    CHECK(reinterpret_cast<uint32_t*>(p - MemoryManager::kHeaderSize)[0] == serial);
    // A size of 0 keeps a block; it is not a release.
    p = static_cast<unsigned char*>(MemoryManager::realloc(p, 0));
    REQUIRE(p != nullptr);
    CHECK(MemoryManager::validHeader(p));
    MemoryManager::free(p);
}

TEST_CASE("MemoryManager rejects pointers it never handed out", "[memory]") {
    auto* block = static_cast<unsigned char*>(MemoryManager::alloc(128));
    REQUIRE(block != nullptr);
    auto* inner = block + 64;
    // The range covers user addresses handed out so far; make sure it
    // reaches into this block even when it is the highest one.
    MemoryManager::updateBounds(block + 127);
    auto* fakeHeader = reinterpret_cast<uint32_t*>(inner - MemoryManager::kHeaderSize);

    struct Case {
        const char* name;
        uint32_t serial;
        uint32_t state;
    };
    const Case cases[] = {
        {"serial beyond the last one", 0xFFFFFFFFu, MemoryManager::kLive},
        {"state of a released block", 1, MemoryManager::kReleased},
        {"state neither live nor released", 1, 7},
    };
    for (const Case& c : cases) {
        SECTION(c.name) {
            fakeHeader[0] = c.serial;
            fakeHeader[1] = c.state;
            LogCapture log;
            MemoryManager::free(inner);
            CHECK(MemoryManager::blockSize(inner) == 0);
            CHECK(MemoryManager::realloc(inner, 10) == nullptr);
            CHECK(log.count("free invalid ptr header") == 1);
            CHECK(log.count("blockSize invalid ptr header") == 1);
            CHECK(log.count("realloc invalid ptr header") == 1);
        }
    }

    SECTION("an address below every block") {
        LogCapture log;
        MemoryManager::free(&g_staticObject);
        CHECK(MemoryManager::blockSize(&g_staticObject) == 0);
        CHECK(MemoryManager::realloc(&g_staticObject, 4) == nullptr);
        CHECK(log.count("free invalid ptr range") == 1);
        CHECK(log.count("blockSize invalid ptr range") == 1);
        CHECK(log.count("realloc invalid ptr range") == 1);
        CHECK(g_staticObject == 42);
    }
    MemoryManager::free(block);
}

TEST_CASE("MemoryManager fills released blocks and keeps exact counters", "[memory]") {
    int32_t blocks = MemoryManager::blockCount();
    uint64_t bytes = MemoryManager::bytesUsed();
    void* p = MemoryManager::alloc(1000);
    std::memset(p, 0xAB, 1000);
    CHECK(MemoryManager::blockCount() == blocks + 1);
    CHECK(MemoryManager::bytesUsed() >= bytes + 1000 + MemoryManager::kHeaderSize);

    MemoryManager::setReleaseHook(&ReleaseRecorder::hook);
    MemoryManager::free(p);
    MemoryManager::setReleaseHook(nullptr);
    CHECK(ReleaseRecorder::allFilled);
    CHECK(ReleaseRecorder::size >= 1000);
    CHECK(MemoryManager::blockCount() == blocks);
    CHECK(MemoryManager::bytesUsed() == bytes);
}

TEST_CASE("MemoryManager counters stay exact under concurrent use", "[memory]") {
    int32_t blocks = MemoryManager::blockCount();
    uint64_t bytes = MemoryManager::bytesUsed();
    uint32_t serial = MemoryManager::lastSerial();
    constexpr int kThreads = 8, kRounds = 20000;
    std::vector<std::thread> threads;
    std::vector<void*> kept(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &kept] {
            for (int i = 0; i < kRounds; ++i) {
                void* p = MemoryManager::alloc(static_cast<size_t>(16 + (i * 7 + t) % 300));
                p = MemoryManager::realloc(p, static_cast<size_t>(16 + (i * 13 + t) % 900));
                MemoryManager::free(p);
            }
            kept[t] = MemoryManager::alloc(64);
        });
    }
    for (auto& th : threads) th.join();
    CHECK(MemoryManager::lastSerial() - serial >= static_cast<uint32_t>(kThreads * (kRounds + 1)));
    for (void* p : kept) CHECK(MemoryManager::validHeader(p));
    for (void* p : kept) MemoryManager::free(p);
#ifdef ORVO_SANITIZE
    // Only the manager's own blocks are counted here, so the totals return.
    CHECK(MemoryManager::blockCount() == blocks);
    CHECK(MemoryManager::bytesUsed() == bytes);
#else
    (void)blocks;
    (void)bytes;
#endif
}

TEST_CASE("MemoryManager usage text", "[memory]") {
    struct Case {
        uint64_t bytes;
        int32_t blocks;
        const char* text;
    };
    const Case cases[] = {
        {999, 1, "999/1"},
        {1001000, 12, "1 001 000/12"},
        {1001001, 12, "1 001 Kb/12"},
        {123456789, 5000, "123 456 Kb/5 000"},
        {1001000000, 7, "1 001 000 Kb/7"},
        {1001000001, 7, "1 001 Mb/7"},
        {0, 0, ""},
        {0, 3, "/3"},
        {1234567, 0, "1 234 Kb"},
    };
    for (const Case& c : cases) {
        char text[32];
        MemoryManager::formatUsage(text, c.bytes, c.blocks);
        CHECK(std::string(text) == c.text);
    }
    void* held = MemoryManager::alloc(10);
    char live[32];
    MemoryManager::usageText(live);
    CHECK(std::strchr(live, '/') != nullptr);
    MemoryManager::free(held);
}

TEST_CASE("Allocation failure surfaces as bad_alloc", "[memory]") {
    CHECK(MemoryManager::alloc(SIZE_MAX - 4) == nullptr);
    CHECK_THROWS_AS(adt::Allocate(SIZE_MAX - 4), std::bad_alloc);
    void* p = MemoryManager::alloc(8);
    CHECK(MemoryManager::realloc(p, SIZE_MAX - 4) == nullptr);
    CHECK(MemoryManager::validHeader(p));
    MemoryManager::free(p);
}

TEST_CASE("A released small block serves the thread's next request of its size once", "[memory]") {
    // A fresh thread starts with nothing held back, so what it releases is
    // what it is handed next.
    LogCapture log;
    std::thread([] {
        int32_t blocks = MemoryManager::blockCount();
        auto* p = static_cast<unsigned char*>(MemoryManager::alloc(40));
        REQUIRE(p != nullptr);
        std::memset(p, 0xAB, 40);
        uint32_t serial = reinterpret_cast<uint32_t*>(p - MemoryManager::kHeaderSize)[0];
        MemoryManager::free(p);
        // Released twice: reported, and it must not be handed out twice.
        MemoryManager::free(p);

        auto* a = static_cast<unsigned char*>(MemoryManager::alloc(33));
        auto* b = static_cast<unsigned char*>(MemoryManager::alloc(48));
        REQUIRE(a != nullptr);
        REQUIRE(b != nullptr);
        CHECK(a != b);
        CHECK(a == p);
        CHECK(MemoryManager::validHeader(a));
        CHECK(MemoryManager::blockSize(a) == 33);
        CHECK(reinterpret_cast<uint32_t*>(a - MemoryManager::kHeaderSize)[0] > serial);
        // The old contents are gone: the fill of the release is what a
        // reused block holds until its new owner writes.
        CHECK(a[0] == MemoryManager::kFreeFill);
        CHECK(a[32] == MemoryManager::kFreeFill);
#ifdef ORVO_SANITIZE
        // Only the manager's own blocks are counted here (see above).
        CHECK(MemoryManager::blockCount() == blocks + 2);
#endif
        // Growing a reused block keeps its bytes.
        std::memset(a, 0x5A, 33);
        a = static_cast<unsigned char*>(MemoryManager::realloc(a, 5000));
        REQUIRE(a != nullptr);
        CHECK(a[32] == 0x5A);
        MemoryManager::free(a);
        MemoryManager::free(b);
#ifdef ORVO_SANITIZE
        CHECK(MemoryManager::blockCount() == blocks);
#else
        (void)blocks;
#endif
    }).join();
    CHECK(log.count("free invalid ptr header") == 1);
}

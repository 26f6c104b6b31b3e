// Node locks: one request per key and iteration, refusals seen for one
// iteration, unlocks that end with their request, renewals after a login.
#include <catch2/catch.hpp>

#include <algorithm>

#include "core/node_locks.h"
#include "core/settings_request_tasks.h"
#include "test_settings_util.h"

using namespace settingstest;
using metatest::Bytes;
using metatest::paramsOf;

TEST_CASE("Two locks of one key before the answer send one request", "[node_locks]") {
    SettingsEnv env;
    core::LockedNodes& locks = core::lockedNodes();
    core::LockNode key{2.5, 40};
    adt::SharedPtr<core::LockedItem> first = locks.lock(key);
    adt::SharedPtr<core::LockedItem> second = locks.lock(key);
    CHECK(first == second);
    CHECK(first->state == core::LockedItem::Pending);
    REQUIRE(env.seam.submitted == 1);
    core::RequestTask* request = env.seam.pending();
    CHECK(request->rq == 70);
    CHECK(request->nodeId == 40);
    CHECK(paramsOf(*request) == tagItem(2, leBytes<double>(2.5)));

    env.seam.complete(request, adt::MemoryBuffer());
    CHECK(first->state == core::LockedItem::Locked);
    CHECK_NOTHROW(first->check());
    // The answer is taken over at the next look-up.
    CHECK(locks.lockedCount() == 0);
    CHECK(locks.find(key) == first);
    CHECK(locks.lockedCount() == 1);
    CHECK(locks.pendingCount() == 0);
    ++core::mainLoopIterationNumber;
    CHECK(locks.lock(key) == first);
    CHECK(env.seam.submitted == 1);

    SECTION("unlock drops the lock only when its request has finished") {
        first->unlock();
        CHECK(first->state == core::LockedItem::Pending);
        core::RequestTask* unlock = env.seam.pending();
        REQUIRE(unlock);
        CHECK(unlock->rq == 71);
        CHECK(unlock->nodeId == 40);
        CHECK(paramsOf(*unlock) == tagItem(2, leBytes<double>(2.5)));
        CHECK(locks.lockedCount() == 1);
        SECTION("with success") { env.seam.complete(unlock, adt::MemoryBuffer()); }
        SECTION("with an error") { env.seam.fail(unlock, "loopback: down"); }
        CHECK(locks.lockedCount() == 0);
        CHECK(first->unlockTask == nullptr);
        CHECK_FALSE(locks.find(key));
    }
    SECTION("a login renews every held lock with item 3, answers unread") {
        adt::SharedPtr<core::LockedItem> whole = locks.lock({0, 41});
        env.seam.complete(env.seam.pending(), adt::MemoryBuffer());
        locks.find({0, 41});
        REQUIRE(locks.lockedCount() == 2);
        int sent = env.seam.submitted;
        core::relockHeldNodes();
        CHECK(env.seam.submitted == sent + 2);
        std::vector<std::vector<uint8_t>> params;
        for (size_t i = 0; env.seam.pending(i); ++i) params.push_back(paramsOf(*env.seam.pending(i)));
        CHECK(std::count(params.begin(), params.end(), joinBytes({tagItem(2, leBytes<double>(2.5)), tagItem(3, leBytes<double>(2.5))})) ==
              1);
        CHECK(std::count(params.begin(), params.end(), std::vector<uint8_t>()) == 1);
        for (size_t i = 0; env.seam.pending(i); ++i) CHECK(env.seam.pending(i)->kind == 0);
    }
}

TEST_CASE("A refusal is seen during the iteration of its last look-up", "[node_locks]") {
    SettingsEnv env;
    core::LockedNodes& locks = core::lockedNodes();
    core::LockNode key{0, 50};
    adt::SharedPtr<core::LockedItem> item = locks.lock(key);
    core::RequestTask* request = env.seam.pending();
    CHECK(request->paramsSize == 0);
    Bytes refusal;
    refusal.f64(5, 17).i32(6, 3).raw(7, {0xC8, 0xE2, 0xE0, 0xED}).f64(8, 45000.25).raw(9, {1});
    env.seam.complete(request, refusal.buffer());
    CHECK(item->state == core::LockedItem::Refused);
    core::FailLockNodeInfo info = item->failInfo();
    CHECK(info.userID == 17);
    CHECK(info.number == 3);
    CHECK(info.value == 45000.25);
    REQUIRE(info.name);
    CHECK(std::string(info.name, size_t(info.nameLength)) == "\xC8\xE2\xE0\xED");
    CHECK_THROWS_AS(item->check(), adt::Exception);

    ++core::mainLoopIterationNumber;
    CHECK(locks.lock(key) == item);  // taken over and reported in this iteration
    CHECK(locks.refusedCount() == 1);
    CHECK(locks.find(key) == item);
    CHECK(env.seam.submitted == 1);
    ++core::mainLoopIterationNumber;
    CHECK_FALSE(locks.find(key));
    adt::SharedPtr<core::LockedItem> again = locks.lock(key);
    CHECK(again != item);
    CHECK(env.seam.submitted == 2);

    SECTION("a plain refusal (item 4) has no details") {
        Bytes plain;
        plain.empty(4);
        env.seam.complete(env.seam.pending(), plain.buffer());
        CHECK(again->state == core::LockedItem::Refused);
        CHECK(again->failInfo().userID == 0);
        CHECK(again->failInfo().name == nullptr);
    }
    SECTION("a holder name alone refuses nothing") {
        Bytes name;
        name.raw(7, {'b', 'o', 'b'});
        env.seam.complete(env.seam.pending(), name.buffer());
        CHECK(again->state == core::LockedItem::Locked);
        CHECK(std::string(again->failInfo().name, 3) == "bob");
    }
    SECTION("a damaged answer fails the lock with the reader's error") {
        Bytes damaged;
        damaged.raw(5, {1, 2, 3});
        CHECK_THROWS_WITH(env.seam.complete(env.seam.pending(), damaged.buffer()),
                          "Invalid tag size(5) [need:8, but:3]");
        CHECK(again->state == core::LockedItem::Refused);
        CHECK_THROWS_WITH(again->check(), "Invalid tag size(5) [need:8, but:3]");
    }
    SECTION("a request error keeps its texts") {
        env.seam.fail(env.seam.pending(), "loopback: down", "details");
        CHECK(std::string(again->errorText.c_str()) == "loopback: down");
        CHECK(std::string(again->errorDetails.c_str()) == "details");
        CHECK_THROWS_WITH(again->check(), "loopback: down");
        ++core::mainLoopIterationNumber;
        CHECK(locks.find(key) == again);
        // A login renews held locks only, and forgets refusals.
        core::relockHeldNodes();
        CHECK(locks.refusedCount() == 0);
        CHECK(env.seam.submitted == 2);
    }
}

TEST_CASE("Locks without a connection fail at once", "[node_locks]") {
    SettingsEnv env;
    env.seam.connected = false;
    adt::SharedPtr<core::LockedItem> item = core::lockedNodes().lock({1, 2});
    CHECK(item->state == core::LockedItem::Refused);
    CHECK_THROWS_WITH(item->check(), "Подключение к серверу невозможно");
    CHECK(core::lockedNodes().find({1, 2}) == item);
    ++core::mainLoopIterationNumber;
    CHECK_FALSE(core::lockedNodes().find({1, 2}));
}

TEST_CASE("The lock hash mixes both ids", "[node_locks]") {
    // h = lo ^ hi of the node id, rotated by 16; then lo ^ hi of the lock id.
    double node = 1.5;  // 0x3FF8000000000000
    double lock = 2.0;  // 0x4000000000000000
    CHECK(core::lockNodeHash({lock, node}) == ((0x3FF80000u << 16 | 0x3FF80000u >> 16) ^ 0x40000000u));
    // -0.0 and +0.0 are one id and hash alike.
    CHECK(core::lockNodeHash({0, 0}) == 0);
    CHECK(core::lockNodeHash({-0.0, -0.0}) == 0);
}

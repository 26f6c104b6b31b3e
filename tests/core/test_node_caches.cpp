// The node info caches and the draw-info cache: one request per miss,
// failures, absorbing, the options cache's refresh window, the sweep.
#include <catch2/catch.hpp>

#include "core/node_drawinfo_cache.h"
#include "core/node_info_cache.h"
#include "test_metadata_util.h"

using namespace metatest;

namespace {

struct CacheEnv : SeamEnv {
    CacheEnv() { clearAll(); }
    ~CacheEnv() { clearAll(); }
    static void clearAll() {
        core::nodeInfoCache().clear();
        core::nodeInfoCacheWithOptions().clear();
        core::nodeDrawInfoCache().clear();
    }
};

adt::MemoryBuffer description(double id, const char* name, int32_t type = 11) {
    Bytes b;
    b.f64(1, id).i32(2, type).text(4, name);
    return b.buffer();
}

}  // namespace

TEST_CASE("Node info cache: one request per miss, failures keep their texts", "[node_caches]") {
    CacheEnv env;
    core::NodeInfoCache& cache = core::nodeInfoCache();
    core::NodeInfo out;
    CHECK(cache.getNodeInfo(11, out) == core::CachePending);
    CHECK(cache.getNodeInfo(11, out) == core::CachePending);
    CHECK(env.seam.running() == 1);
    CHECK(cache.getNodeInfo(12, out) == core::CachePending);
    env.seam.complete(env.seam.pending(), description(11, "Главная"));
    CHECK(cache.getNodeInfo(11, out) == core::CacheReady);
    CHECK(std::string(out.name.c_str()) == "Главная");
    env.seam.fail(env.seam.pending(), "Узел не найден", "12");
    out.name = "stale";
    CHECK(cache.getNodeInfo(12, out) == core::CacheFailed);
    CHECK(out.id == 12);
    CHECK(out.name.IsEmpty());
    adt::LongString message, details;
    REQUIRE(cache.getErrorTexts(12, message, details));
    CHECK(std::string(message.c_str()) == "Узел не найден");
    CHECK(std::string(details.c_str()) == "12");
    CHECK_FALSE(cache.getErrorTexts(11, message, details));

    SECTION("absorb spares pending entries and the root") {
        cache.getNodeInfo(13, out);
        Bytes run;
        run.f64(1, 0).text(4, "root").f64(1, 13).text(4, "early").f64(1, 12).text(4, "found").f64(1, 14).text(4, "new");
        adt::TaggedBufferReader r(run.buffer());
        cache.absorb(r);
        CHECK(cache.getNodeInfo(13, out) == core::CachePending);
        CHECK(cache.getNodeInfo(12, out) == core::CacheReady);
        CHECK(std::string(out.name.c_str()) == "found");
        CHECK(cache.getNodeInfo(14, out) == core::CacheReady);
        CHECK(cache.getNodeInfo(0, out) == core::CachePending);  // asked, not absorbed
    }
    SECTION("an unreadable reply fails the entry with the reader's error") {
        cache.getNodeInfo(15, out);
        Bytes bad;
        bad.f64(1, 15).raw(2, {1, 2});
        env.seam.complete(env.seam.pending(), bad.buffer());
        CHECK(cache.getNodeInfo(15, out) == core::CacheFailed);
        REQUIRE(cache.getErrorTexts(15, message, details));
        CHECK(std::string(message.c_str()) == "Invalid tag size(2) [need:4, but:2]");
    }
    SECTION("without a connection nothing is kept") {
        env.seam.connected = false;
        CHECK(cache.getNodeInfo(16, out) == core::CachePending);
        env.seam.connected = true;
        CHECK(cache.getNodeInfo(16, out) == core::CachePending);
        CHECK(env.seam.pending());
        CHECK(env.seam.pending()->nodeId == 16);
    }
}

TEST_CASE("Options cache: reads within 1000 ms are answered, later ones refetch", "[node_caches]") {
    CacheEnv env;
    core::NodeInfoCacheWithOptions& cache = core::nodeInfoCacheWithOptions();
    core::NodeInfo out;
    CHECK(cache.getNodeInfo(-0.0, out) == core::CachePending);
    CHECK(cache.getNodeInfo(0.0, out) == core::CachePending);
    CHECK(env.seam.running() == 1);
    core::RequestTask* t = env.seam.pending();
    CHECK(paramsOf(*t) == tagItem(22, leBytes<int32_t>(512)));
    env.seam.complete(t, description(0, "root", 0));
    CHECK(cache.itemCount() == 1);
    reqtest::g_now = 10000;
    CHECK(cache.getNodeInfo(0, out) == core::CacheReady);
    reqtest::g_now = 10500;
    CHECK(cache.getNodeInfo(0, out) == core::CacheReady);
    reqtest::g_now = 11500;
    out.name = "";
    CHECK(cache.getNodeInfo(0, out) == core::CachePending);
    CHECK(std::string(out.name.c_str()) == "root");
    CHECK(env.seam.running() == 1);
    CHECK(core::NodeInfoCacheWithOptions::keyHash({-0.0, 512}) == core::NodeInfoCacheWithOptions::keyHash({0.0, 512}));
}

TEST_CASE("Draw-info cache: one request, the reply's values, refreshes", "[node_caches][drawinfo]") {
    CacheEnv env;
    core::NodeDrawInfoCache& cache = core::nodeDrawInfoCache();
    core::NodeDrawInfo out;
    CHECK_FALSE(cache.getDrawInfo(11, out));
    CHECK_FALSE(cache.getDrawInfo(11, out));
    CHECK(env.seam.running() == 1);
    core::RequestTask* t = env.seam.pending();
    CHECK(paramsOf(*t) == tagItem(22, leBytes<int32_t>(768)));
    Bytes inner, reply;
    inner.text(1, "карточка");
    reply.i32(2, 11).text(4, "Главная").nested(42, inner);
    env.seam.complete(t, reply.buffer());
    REQUIRE(cache.getDrawInfo(11, out));
    CHECK(out.type == 11);
    CHECK(out.imageId == 4);
    CHECK(std::string(out.name.c_str()) == "Главная");
    CHECK(std::string(out.nestedName.c_str()) == "карточка");
    CHECK_FALSE(cache.refreshDrawInfo(11));
    CHECK(env.seam.running() == 0);

    SECTION("errors and unreadable replies give valid defaults, asked no more") {
        cache.getDrawInfo(12, out);
        env.seam.fail(env.seam.pending(), "нет");
        core::NodeDrawInfo failed;
        CHECK(cache.getDrawInfo(12, failed));
        CHECK(failed.imageId == -1);
        cache.getDrawInfo(13, out);
        Bytes bad;
        bad.raw(2, {1});
        env.seam.complete(env.seam.pending(), bad.buffer());
        core::NodeDrawInfo broken;
        CHECK(cache.getDrawInfo(13, broken));
        CHECK(broken.type == 0);
        CHECK(broken.name.IsEmpty());
        CHECK(env.seam.running() == 0);
    }
}

TEST_CASE("The draw-info sweep drops the idlest items beyond the bound and refreshes the rest",
          "[node_caches][drawinfo][sweep]") {
    CacheEnv env;
    core::NodeDrawInfoCache& cache = core::nodeDrawInfoCache();
    core::NodeDrawInfo out;
    const int total = 10245;
    // Items created and answered one per millisecond from t = 1000.
    for (int i = 0; i < total; ++i) {
        reqtest::g_now = 1000 + uint32_t(i);
        cache.getDrawInfo(double(i + 1), out);
        env.seam.complete(env.seam.pending(), description(i + 1, "n"));
    }
    reqtest::g_now = 1000 + 5000;
    cache.getDrawInfo(1, out);  // the oldest, used again
    cache.getDrawInfo(20000, out);  // pending: never a candidate
    REQUIRE(cache.itemCount() == total + 1);

    SECTION("recently used items are left alone") {
        reqtest::g_now = 100000;
        cache.sweepDrawInfo();
        CHECK(cache.itemCount() == total + 1);
        CHECK_FALSE(cache.find(2)->refreshWanted);
    }
    SECTION("idle items: the oldest dropped down to 10240, the others marked") {
        reqtest::g_now = 1000 + 5000 + 600000 - 1;
        cache.sweepDrawInfo();
        CHECK(cache.itemCount() == 10240);
        for (double gone = 2; gone <= 7; ++gone) CHECK(cache.find(gone) == nullptr);
        REQUIRE(cache.find(8));
        CHECK(cache.find(8)->refreshWanted);
        CHECK_FALSE(cache.find(1)->refreshWanted);
        REQUIRE(cache.find(20000));
        // A marked item asks again at its next use.
        int before = env.seam.submitted;
        CHECK_FALSE(cache.getDrawInfo(8, out));
        CHECK(env.seam.submitted == before + 1);
        SECTION("and the next sweep waits its 60000 ms") {
            cache.getDrawInfo(9, out);
            reqtest::g_now += 1000;
            core::NodeDrawInfoItem* marked = cache.find(10);
            marked->refreshWanted = 0;
            cache.sweepDrawInfo();
            CHECK_FALSE(marked->refreshWanted);
        }
    }
}

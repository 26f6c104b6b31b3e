// The node content caches: files and their places, revalidation by size
// and checksum, batching with new servers, stale marks, failures.
#include <catch2/catch.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/file_utils.h"
#include "core/modal_action.h"
#include "core/node_content_cache.h"
#include "core/node_content_files.h"
#include "core/request_codes.h"
#include "test_metadata_util.h"

using namespace metatest;

namespace {

constexpr uint32_t kNewServer = 0x05020223;

// A private cache folder for the test, removed afterwards; the content
// caches start empty and forget it again at the end.
struct ContentEnv : SeamEnv {
    ContentEnv() {
        char pattern[] = "/tmp/orvo-content-test-XXXXXX";
        base = mkdtemp(pattern);
        const char* old = std::getenv("XDG_CACHE_HOME");
        hadOld = old != nullptr;
        if (old) oldValue = old;
        setenv("XDG_CACHE_HOME", base.c_str(), 1);
        tools::resetAppFoldersForTesting();
        core::NodeContentCache::resetAllForTesting();
        core::nodeInfoCache().clear();
    }
    ~ContentEnv() {
        core::NodeContentCache::resetAllForTesting();
        core::nodeInfoCache().clear();
        if (hadOld) setenv("XDG_CACHE_HOME", oldValue.c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
        tools::resetAppFoldersForTesting();
        std::string rm = "rm -rf '" + base + "'";
        CHECK(std::system(rm.c_str()) == 0);
    }
    std::string folder() const { return base + "/orvo-re/node-content"; }

    std::string base;
    bool hadOld = false;
    std::string oldValue;
};

adt::MemoryBuffer filled(uint32_t size, char c) {
    adt::MemoryBuffer b;
    b.SetSize(size);
    std::memset(b.Data(), c, size);
    return b;
}

int modeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Waiter : public core::NodeCacheCallback {
public:
    explicit Waiter(double id) : _id(id) {}
    double nodeId() override { return _id; }
    double formId() override { return 77; }
    void contentReady() override { ++told; }
    int told = 0;

private:
    double _id;
};

}  // namespace

TEST_CASE("Content files: places by id, only from 256 bytes, private to the user", "[content_cache]") {
    ContentEnv env;
    adt::LongString f("F");
    CHECK(std::string(core::contentFilePath(f, 1234, ".node.run").c_str()) == "F/78/1234.node.run");
    CHECK(std::string(core::contentSubfolderPath(f, 1).c_str()) == "F/27");
    CHECK(std::string(core::contentSubfolderPath(f, 0).c_str()) == "F/00");
    CHECK(std::string(core::contentSubfolderPath(f, -0.0).c_str()) == "F/00");
    CHECK(std::string(core::contentSubfolderPath(f, 1000000).c_str()) == "F/92");
    CHECK(std::string(core::contentFileExtension(4)) == ".node.dsl");
    CHECK(std::string(core::contentFileExtension(9)) == ".nod");

    core::NodeContentCache& run = core::runContentCache();
    adt::MemoryBuffer out;
    CHECK(run.getContent(1234, out) == core::CachePending);
    CHECK(run.getContent(1235, out) == core::CachePending);
    REQUIRE(env.seam.running() == 2);
    core::RequestTask* first = env.seam.pending();
    CHECK(first->rq == 10);
    env.seam.complete(first, filled(256, 'b'));
    env.seam.complete(env.seam.pending(), filled(255, 'a'));
    CHECK(run.getContent(1234, out) == core::CacheReady);
    CHECK(out.Size() == 256);
    std::string path = env.folder() + "/78/1234.node.run";
    CHECK(fileText(path) == std::string(256, 'b'));
    CHECK(modeOf(path) == 0600);
    CHECK(modeOf(env.folder() + "/78") == 0700);
    CHECK(modeOf(env.folder()) == 0700);
    std::string small = std::string(core::contentFilePath(adt::LongString(env.folder().c_str()), 1235, ".node.run").c_str());
    CHECK(modeOf(small) == -1);
    CHECK(run.getContent(1235, out) == core::CacheReady);
    CHECK(out.Size() == 255);
}

TEST_CASE("A file-loaded content is confirmed by size and checksum before use", "[content_cache]") {
    ContentEnv env;
    adt::MemoryBuffer bytes = filled(300, 'z');
    {
        core::NodeContentCache& run = core::runContentCache();
        adt::MemoryBuffer out;
        run.getContent(42, out);
        env.seam.complete(env.seam.pending(), bytes);
    }
    core::NodeContentCache::resetAllForTesting();  // a new run: memory empty, the file stays
    core::NodeContentCache& run = core::runContentCache();
    adt::MemoryBuffer out;
    CHECK(run.getContent(42, out) == core::CachePending);
    core::RequestTask* check = env.seam.pending();
    REQUIRE(check);
    CHECK(check->rq == 88);
    uint32_t adler = core::contentChecksum(bytes.Data(), bytes.Size());
    CHECK(paramsOf(*check) == joinBytes({tagItem(1, leBytes<uint32_t>(adler)), tagItem(4, leBytes<uint32_t>(300)), tagItem(7, leBytes<int32_t>(3))}));
    Bytes stamp;
    stamp.i64(3, 99);
    env.seam.complete(check, adt::MemoryBuffer(), &stamp.buffer());
    int64_t stampOut = 0;
    CHECK(run.getContent(42, out, &stampOut) == core::CacheReady);
    CHECK(out == bytes);
    CHECK(stampOut == 99);

    SECTION("a changed content replaces the file") {
        core::NodeContentCache::markAllStale();
        CHECK(run.getContent(42, out) == core::CachePending);
        Bytes changed;
        changed.raw(2, std::vector<uint8_t>(260, 'y'));
        env.seam.complete(env.seam.pending(), changed.buffer());
        CHECK(run.getContent(42, out) == core::CacheReady);
        CHECK(out.Size() == 260);
        CHECK(fileText(env.folder() + "/" + std::string(core::contentSubfolderPath(adt::LongString(""), 42).c_str()).substr(1) +
                       "/42.node.run") == std::string(260, 'y'));
    }
    SECTION("after 60000 ms the content is asked for again") {
        reqtest::g_now += 60001;
        CHECK(run.getContent(42, out) == core::CachePending);
    }
}

TEST_CASE("Without a content folder the caches work from memory", "[content_cache]") {
    ContentEnv env;
    // A file where the folder should be.
    std::string blocker = env.base + "/orvo-re";
    std::ofstream(blocker) << "x";
    core::NodeContentCache& run = core::runContentCache();
    adt::MemoryBuffer out;
    run.getContent(7, out);
    env.seam.complete(env.seam.pending(), filled(400, 'q'));
    CHECK_FALSE(run.diskEnabled());
    CHECK(run.getContent(7, out) == core::CacheReady);
    CHECK(out.Size() == 400);
}

TEST_CASE("Batches: only with new servers, answered through the run-content cache", "[content_cache][batch]") {
    ContentEnv env;
    core::NodeContentCache& run = core::runContentCache();
    core::NodeContentCache& trn = core::trnContentCache();
    adt::MemoryBuffer out;
    SECTION("an old server gets single requests and no batch") {
        env.seam.version = 0x05020222;
        run.getContent(1, out);
        trn.getContent(2, out);
        CHECK(env.seam.running() == 2);
        CHECK_FALSE(core::NodeContentCache::flushBatchRequest(0));
        CHECK_FALSE(core::NodeContentCache::anyRequestPending());
    }
    SECTION("a new server: one batch for both caches") {
        env.seam.version = kNewServer;
        adt::SharedPtr<Waiter> waiter(new Waiter(1));
        run.requestWithCallback(waiter);
        trn.getContent(2, out);
        core::NodeInfoCache::prefetchNodeInfo(5);
        CHECK(env.seam.running() == 0);
        REQUIRE(core::NodeContentCache::flushBatchRequest(0));
        CHECK_FALSE(core::NodeContentCache::flushBatchRequest(0));
        core::RequestTask* batch = env.seam.pending();
        REQUIRE(batch);
        CHECK(batch->rq == 554);
        CHECK(batch->formId == 77);
        CHECK(paramsOf(*batch) == joinBytes({tagItem(1, leBytes<int32_t>(1)), tagItem(5, leBytes<double>(1)), tagItem(1, leBytes<int32_t>(1)),
                                       tagItem(2), tagItem(5, leBytes<double>(2)), tagItem(1, leBytes<int32_t>(4)),
                                       tagItem(5, leBytes<double>(5))}));
        CHECK(core::NodeContentCache::anyRequestPending());
        Bytes description, reply;
        description.f64(1, 5).text(4, "пятый");
        reply.f64(1, 1).i64(4, 8).raw(3, {'r'}).f64(9, 2).raw(3, {'t'}).f64(5, 5).nested(6, description).f64(1, 3).empty(2);
        env.seam.complete(batch, reply.buffer());
        CHECK(waiter->told == 1);
        int64_t stamp = 0;
        CHECK(run.getContent(1, out, &stamp) == core::CacheReady);
        CHECK(std::string(out.Chars(), out.Size()) == "r");
        CHECK(stamp == 8);
        CHECK(trn.getContent(2, out) == core::CacheReady);
        CHECK(std::string(out.Chars(), out.Size()) == "t");
        core::NodeInfo info;
        CHECK(core::nodeInfoCache().getNodeInfo(5, info) == core::CacheReady);
        // Item 2 for a node the client never had: its whole content next time.
        CHECK(run.getContent(3, out) == core::CachePending);
        REQUIRE(core::NodeContentCache::flushBatchRequest(0));
        CHECK(paramsOf(*env.seam.pending()) == joinBytes({tagItem(1, leBytes<int32_t>(1)), tagItem(5, leBytes<double>(3))}));
    }
    SECTION("an unreadable piece fails its entries with the reader's error") {
        env.seam.version = kNewServer;
        run.getContent(1, out);
        run.getContent(2, out);
        core::NodeContentCache::flushBatchRequest(0);
        Bytes bad;
        bad.raw(3, {1, 2});
        env.seam.complete(env.seam.pending(), bad.buffer());
        env.seam.tasks.step();
        CHECK(run.getContent(1, out) == core::CacheFailed);
        adt::LongString message, details;
        REQUIRE(run.getItemTexts(2, message, details));
        CHECK_THAT(std::string(message.c_str()), Catch::Contains("item"));
        CHECK_THAT(std::string(details.c_str()) + std::string(message.c_str()), Catch::Contains("ASSERT"));
        core::clearDeferredErrors();
    }
    SECTION("a failed batch fails its entries") {
        env.seam.version = kNewServer;
        run.getContent(1, out);
        core::NodeContentCache::flushBatchRequest(0);
        env.seam.fail(env.seam.pending(), "Разрыв соединения");
        CHECK(run.getContent(1, out) == core::CacheFailed);
        reqtest::g_now += 60001;
        CHECK(run.getContent(1, out) == core::CachePending);
    }
}

TEST_CASE("Stale marks and newer content codes", "[content_cache]") {
    ContentEnv env;
    // A cache of run contents that does not batch: single requests only.
    core::NodeContentCache local(core::NodeContentRun, false);
    adt::MemoryBuffer out;
    env.seam.version = core::packVersion(5, 2, 3100);
    local.getContent(9, out);
    core::RequestTask* t = env.seam.pending();
    REQUIRE(t);
    CHECK(t->rq == 574);
    env.seam.complete(t, filled(3, 'k'));
    CHECK(local.getContent(9, out) == core::CacheReady);
    CHECK(out.Size() == 3);
    core::NodeContentCache::markNodeStale(9);
    CHECK(local.find(9)->stale);
    CHECK(local.getContent(9, out) == core::CachePending);
    core::RequestTask* check = env.seam.pending();
    REQUIRE(check);
    CHECK(check->rq == 88);
    CHECK(paramsOf(*check) == joinBytes({tagItem(1, leBytes<uint32_t>(core::contentChecksum("kkk", 3))), tagItem(4, leBytes<uint32_t>(3)),
                                   tagItem(7, leBytes<int32_t>(3))}));
    env.seam.complete(check, adt::MemoryBuffer());
    CHECK(local.getContent(9, out) == core::CacheReady);
    CHECK(std::string(out.Chars(), out.Size()) == "kkk");
    SECTION("without a connection the cache hands out what it has") {
        core::NodeContentCache::markAllStale();
        env.seam.connected = false;
        out.Clear();
        CHECK(local.getContent(9, out) == core::CacheReady);
        CHECK(out.Size() == 3);
        CHECK(local.getContent(10, out) == core::CachePending);
        CHECK(local.find(10) == nullptr);
    }
}

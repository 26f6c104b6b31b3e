// Metadata against the loopback server and its fixture tree: the fixture's
// bytes checked by hand, the interface settings of the first login, the tree
// loading, contents single and batched, change notices, damaged replies,
// tickets and server task progress.
#include <catch2/catch.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "adt/adt_tagged.h"
#include "core/core_request_tasks.h"
#include "core/core_tasks.h"
#include "core/file_utils.h"
#include "core/node_content_files.h"
#include "core/request_queue.h"
#include "core/metadata_node.h"
#include "core/node_content_cache.h"
#include "core/node_info_cache.h"
#include "core/node_tasks.h"
#include "core/request_codes.h"
#include "core/user_ui_settings.h"
#include "log_capture.h"
#include "loopback/loopback_metadata.h"
#include "net/metadata_services.h"
#include "test_lifecycle_util.h"
#include "test_helpers.h"

using namespace conntest;

namespace {

std::string fixturePath() {
    return std::string(ORVO_SOURCE_DIR) + "/tools/loopback/demo/metadata.fixture";
}

std::vector<uint8_t> itemBytes(uint8_t tag, const std::vector<uint8_t>& data = {}) {
    std::vector<uint8_t> b{tag, uint8_t(data.size())};
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Everything a metadata test changes in the program, put back afterwards.
struct MetaEnv : ConnEnv {
    MetaEnv() {
        net::installMetadataServices();
        core::userUiSettingsWanted = true;
        core::userUiSettings = core::UserUiSettings();
        core::NodeContentCache::resetAllForTesting();
        core::nodeInfoCache().clear();
        core::clearDeferredErrors();
        net::serverVersionWord = 0;
        const char* old = std::getenv("XDG_CACHE_HOME");
        if (old) oldCache = old;
        hadCache = old != nullptr;
        char pattern[] = "/tmp/orvo-meta-test-XXXXXX";
        cacheDir = mkdtemp(pattern);
        setenv("XDG_CACHE_HOME", cacheDir.c_str(), 1);
        tools::resetAppFoldersForTesting();
    }
    ~MetaEnv() {
        core::NodeContentCache::resetAllForTesting();
        core::nodeInfoCache().clear();
        core::clearDeferredErrors();
        net::removeMetadataServices();
        core::userUiSettingsWanted = true;
        net::serverVersionWord = 0;
        if (hadCache) setenv("XDG_CACHE_HOME", oldCache.c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
        tools::resetAppFoldersForTesting();
        std::string rm = "rm -rf '" + cacheDir + "'";
        CHECK(std::system(rm.c_str()) == 0);
    }
    std::string cacheDir, oldCache;
    bool hadCache = false;
};

// The loopback server with the fixture tree; alice (user node 7) logs in.
struct MetaPeer {
    explicit MetaPeer(uint32_t build = 0) : metadata(loopback::loadMetadataFixture(fixturePath())), service(server) {
        loopback::TestUser alice;
        alice.name = "alice";
        alice.password = "Secret-pw1";
        alice.userId = 7;
        login.users.push_back(alice);
        login.sessionItems.push_back({49, {0x90, 0x1F}});  // web port 8080
        if (build) loopback::MetadataServer::setServerVersion(login, 5, 2, build);
        service.setLogin(login);
        metadata.install(service);
        server.start();
    }
    std::string address() const { return setuptest::loopbackAddress(server.port()); }

    // Declared before the server: its threads answer through it until they stop.
    loopback::MetadataServer metadata;
    loopback::LoopbackServer server;
    loopback::LoopbackService service;
    loopback::LoginConfig login;
};

std::string str8(const adt::LongString& s) {
    return std::string(s.c_str(), size_t(s.Length()));
}

}  // namespace

TEST_CASE("The fixture's descriptions are the tabled bytes", "[metadata][fixture]") {
    loopback::MetadataServer server(loopback::loadMetadataFixture(fixturePath()));
    // Node 11: id, type, parent, name in Windows-1251, font, identifier.
    std::vector<uint8_t> name1251 = {0xC3, 0xEB, 0xE0, 0xE2, 0xED, 0xE0, 0xFF, 0x20, 0xF4, 0xEE, 0xF0, 0xEC, 0xE0};
    CHECK(server.describe(11) == joinBytes({itemBytes(1, leBytes<double>(11)), itemBytes(2, leBytes<int32_t>(11)),
                                       itemBytes(3, leBytes<double>(1)), itemBytes(4, name1251),
                                       itemBytes(8, leBytes<int32_t>(16711680)), itemBytes(13, {'m', 'a', 'i', 'n', '_', 'f', 'o', 'r', 'm'})}));
    // Node 2: a name outside Windows-1251 goes as marked UTF-8; children give item 10.
    std::vector<uint8_t> d2 = server.describe(2);
    std::string star = "Отчёты ★";
    std::vector<uint8_t> marked{0x07, 0x0B};
    marked.insert(marked.end(), star.begin(), star.end());
    CHECK(d2 == joinBytes({itemBytes(1, leBytes<double>(2)), itemBytes(2, leBytes<int32_t>(0)), itemBytes(3, leBytes<double>(1)),
                      itemBytes(4, marked), itemBytes(9, leBytes<int32_t>(9102)), itemBytes(10)}));
    CHECK(loopback::loopbackAdler32({'a', 'b', 'c'}) == 0x024d0127);
    CHECK_THROWS_WITH(loopback::parseMetadataFixture("node 1 0 - x\n  colour 5\n", "f"),
                      "f:2: unknown attribute \"colour\"");
    CHECK_THROWS_WITH(loopback::parseMetadataFixture("link 0 99 x\nnode 0 0 - r\n", "f"),
                      Catch::Contains("unknown node 99"));
}

TEST_CASE("The first login asks for the interface settings once per run", "[metadata][ui_settings]") {
    MetaEnv env;
    MetaPeer peer;
    {
        net::ServerConnection conn;
        REQUIRE(login(conn, loginFor(peer.address())));
        REQUIRE(pump(conn, [&] { return peer.metadata.count(115) == 1 && core::requestsPending() == false; }));
        pump(conn, [&] { return core::userUiSettings.accessLevel == 1; }, 2000);
    }
    CHECK(core::userUiSettings.userId == 7);
    CHECK(core::userUiSettings.accessLevel == 1);
    CHECK(core::userUiSettings.setupUser);  // forced by level 1
    CHECK(core::userUiSettings.uiScale == 1.25);
    CHECK(core::userUiSettings.rootNodeId == 1);
    CHECK(core::userUiSettings.restrictedNodeTypes.count() == 3);
    CHECK(core::userUiSettings.writePublicFilters);
    CHECK(peer.metadata.recorded(115)[0].nodeId == 7);
    CHECK(peer.metadata.recorded(115)[0].params.empty());
    net::ServerConnection again;
    REQUIRE(login(again, loginFor(peer.address())));
    pump(again, [] { return !core::requestsPending(); }, 1000);
    CHECK(peer.metadata.count(115) == 1);
}

TEST_CASE("The metadata tree loads from the server", "[metadata][tree]") {
    MetaEnv env;
    MetaPeer peer;
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    core::MetadataNode root;
    root.requestInfo();
    REQUIRE(pump(conn, [&] { return root.childCount() == 3 && !root.hasFlag(core::MetadataNode::childrenRequested); }));
    CHECK(str8(root.name) == "Приложение");
    core::MetadataNode* docs = root.child(0);
    CHECK(str8(docs->caption()) == "Документы (Основная папка)");
    CHECK(docs->aclEntrys.count() == 1);  // item 17 came after item 5: the later one wins
    CHECK(docs->ownAclEntrys.count() == 1);
    docs->setExpanded(true);
    REQUIRE(pump(conn, [&] { return docs->hasFlag(core::MetadataNode::expanded); }));
    REQUIRE(docs->childCount() == 3);
    core::MetadataNode* reports = docs->child(2);
    CHECK(str8(reports->name) == "Отчёты ★");
    reports->setExpanded(true);
    REQUIRE(pump(conn, [&] { return reports->hasFlag(core::MetadataNode::expanded); }));
    REQUIRE(reports->childCount() == 2);
    core::MetadataNode* link = reports->child(1);
    CHECK(link->isSymLink);
    CHECK(link->id == 1);
    int sent = peer.metadata.count(5);
    link->setExpanded(true);
    pump(conn, [] { return !core::requestsPending(); }, 1000);
    CHECK(peer.metadata.count(5) == sent);
    CHECK_FALSE(link->isExpanded());

    SECTION("a type filter travels as item 3") {
        core::MetadataNode users;
        users.id = 3;
        users.parent = nullptr;
        users.typeFilter.add(3);
        users.setExpanded(true);
        users.requestChildren();
        REQUIRE(pump(conn, [&] { return users.hasFlag(core::MetadataNode::childrenValid); }));
        CHECK(users.childCount() == 1);
        CHECK(peer.metadata.recorded(5).back().params == itemBytes(3, leBytes<int32_t>(3)));
    }
    SECTION("a damaged description leaves the node free to ask again") {
        peer.metadata.setDamage(5, loopback::Damage::ShortAcl);
        LogCapture log;
        root.refreshChildren();
        REQUIRE(pump(conn, [&] { return !root.hasFlag(core::MetadataNode::childrenRequested); }));
        CHECK(log.count("reader.CurrentTagSize() % sizeof(AclEntry) == 0") >= 1);
    }
}

TEST_CASE("Node descriptions and contents through the caches", "[metadata][content]") {
    MetaEnv env;
    SECTION("an older server: single requests, files from 256 bytes") {
        MetaPeer peer;
        net::ServerConnection conn;
        REQUIRE(login(conn, loginFor(peer.address())));
        core::NodeContentCache& run = core::runContentCache();
        adt::MemoryBuffer out;
        CHECK(run.getContent(13, out) == core::CachePending);
        CHECK(run.getContent(11, out) == core::CachePending);
        int64_t stamp = 0;
        REQUIRE(pump(conn, [&] { return run.getContent(13, out, &stamp) == core::CacheReady; }));
        CHECK(out.Size() == 256);
        CHECK(stamp == 77);
        REQUIRE(pump(conn, [&] { return run.getContent(11, out) == core::CacheReady; }));
        CHECK(out.Size() == 255);
        CHECK(tools::isPlainFile((env.cacheDir + "/orvo-re/node-content/" +
                                 std::to_string(core::contentSubfolderIndex(13) / 10) +
                                 std::to_string(core::contentSubfolderIndex(13) % 10) + "/13.node.run")
                                    .c_str()));
        // A change notice marks the content stale; the revalidation sends
        // size and Adler-32, and the unchanged answer confirms it.
        peer.metadata.announceNodeChanged(13);
        core::NodeInfo info;
        core::nodeInfoCache().getNodeInfo(21, info);
        REQUIRE(pump(conn, [&] { return run.find(13)->stale; }));
        CHECK(run.getContent(13, out) == core::CachePending);
        REQUIRE(pump(conn, [&] { return run.getContent(13, out) == core::CacheReady; }));
        std::vector<uint8_t> content(256, 'b');
        CHECK(peer.metadata.recorded(88).back().params ==
              joinBytes({itemBytes(1, leBytes<uint32_t>(loopback::loopbackAdler32(content))), itemBytes(4, leBytes<uint32_t>(256)),
                    itemBytes(7, leBytes<int32_t>(3))}));
        CHECK(peer.metadata.count(10) == 2);
        CHECK(peer.metadata.count(88) == 1);
        SECTION("a damaged description fails its entry with the reader's error") {
            peer.metadata.setDamage(1, loopback::Damage::WrongSize);
            core::NodeInfo broken;
            core::nodeInfoCache().getNodeInfo(16, broken);
            REQUIRE(pump(conn, [&] { return core::nodeInfoCache().getNodeInfo(16, broken) == core::CacheFailed; }));
            adt::LongString message, details;
            REQUIRE(core::nodeInfoCache().getErrorTexts(16, message, details));
            CHECK(str8(message) == "Invalid tag size(2) [need:4, but:3]");
        }
    }
    SECTION("a newer server: one batch per content step") {
        MetaPeer peer(3100);
        net::ServerConnection conn;
        REQUIRE(login(conn, loginFor(peer.address())));
        CHECK(net::serverVersionWord == core::packVersion(5, 2, 3100));
        core::NodeContentCache& run = core::runContentCache();
        core::NodeContentCache& trn = core::trnContentCache();
        adt::MemoryBuffer out;
        run.getContent(13, out);
        trn.getContent(11, out);
        run.getContent(999, out);
        core::NodeInfoCache::prefetchNodeInfo(21);
        REQUIRE(core::NodeContentCache::flushBatchRequest(0));
        REQUIRE(pump(conn, [&] { return run.getContent(13, out) == core::CacheReady; }));
        CHECK(out.Size() == 256);
        CHECK(trn.getContent(11, out) == core::CacheReady);
        CHECK(std::string(out.Chars(), out.Size()) == "{\"form\":\"Главная\"}");
        CHECK(run.getContent(999, out) == core::CacheFailed);
        adt::LongString message, details;
        REQUIRE(run.getItemTexts(999, message, details));
        CHECK(str8(message) == "Узел не найден");
        core::NodeInfo info;
        CHECK(core::nodeInfoCache().getNodeInfo(21, info) == core::CacheReady);
        CHECK(str8(info.name) == "Сводка");
        CHECK(peer.metadata.count(554) == 1);
        CHECK(peer.metadata.count(10) + peer.metadata.count(574) == 0);

        SECTION("a piece without its id fails the batch's entries") {
            peer.metadata.setDamage(554, loopback::Damage::PieceWithoutId);
            core::NodeContentCache::markAllStale();
            run.getContent(13, out);
            REQUIRE(core::NodeContentCache::flushBatchRequest(0));
            // The request fails on the piece and takes none of its result's
            // rest: it is never completed afterwards.
            REQUIRE(pump(conn, [&] { return run.getContent(13, out) == core::CacheFailed; }));
            REQUIRE(run.getItemTexts(13, message, details));
            CHECK_THAT(str8(message), Catch::Contains("item"));
        }
    }
}

namespace {

class Progress : public core::TaskStateProcess {
public:
    void beginStage() override { ops += "2,"; }
    void endStage() override { ops += "3,"; }
    void setText1(const adt::LongString&) override { ops += "4,"; }
    void setValue4(int32_t) override { ops += "5,"; }
    void setValue5(int32_t) override { ops += "6,"; }
    void setValue6(int32_t) override { ops += "7,"; }
    void setText3(const adt::LongString&) override { ops += "8,"; }
    void setText2(const adt::LongString&) override { ops += "9,"; }
    void addMessage(const adt::LongString&) override { ops += "11,"; }
    void setText16(const adt::LongString&) override { ops += "12,"; }
    std::string ops;
};

std::vector<std::string> g_opened;
void recordUrl(const adt::LongString& address, bool) {
    g_opened.push_back(address.c_str());
}

}  // namespace

TEST_CASE("Server tasks, tickets, locks and audit events against the server", "[metadata][tasks]") {
    MetaEnv env;
    MetaPeer peer;
    std::vector<uint8_t> progress = joinBytes({itemBytes(11), itemBytes(1, {'a'}), itemBytes(4, leBytes<int32_t>(50)), itemBytes(12)});
    peer.metadata.setServerTaskProgress(2, progress);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    Collector collector;
    adt::SharedPtr<Progress> receiver(new Progress);
    auto* task = new core::ExecuteServerTaskCallbackTask(&collector, 5, adt::MemoryBuffer(), receiver);
    uint32_t no = task->no;
    core::submitTask(task);
    REQUIRE(pump(conn, [&] { return collector.of(no) != nullptr; }));
    CHECK(receiver->ops == "2,4,5,3,2,4,5,3,");
    CHECK(collector.of(no)->result == "done");

    auto* lock = new core::LockNodeCallbackTask(&collector, true, 4.5, 12);
    uint32_t lockNo = lock->no;
    core::submitTask(lock);
    REQUIRE(pump(conn, [&] { return collector.of(lockNo) != nullptr; }));
    CHECK(peer.metadata.recorded(70).back().params ==
          joinBytes({itemBytes(2, leBytes<double>(4.5)), itemBytes(3, leBytes<double>(4.5))}));

    core::submitTask(new core::RegisterAuditEventTask(nullptr, 0, "Главная", 11, 0));
    REQUIRE(pump(conn, [&] { return peer.metadata.count(112) == 2; }));

    g_opened.clear();
    net::connectionServices().openUrl = &recordUrl;
    CHECK(core::httpOpenNode("", true, false, "p=1", 11));
    REQUIRE(pump(conn, [&] { return !g_opened.empty(); }));
    CHECK(g_opened[0] == "http://:8080/openNode/11/?k=T-11-ok&p=1");
    CHECK(core::httpOpenNode("", true, false, "", 21));
    REQUIRE(pump(conn, [&] { return core::deferredErrorCount() == 1; }));
    CHECK(str8(core::deferredErrorAt(0).message) == "Запрос rqGetTickets выполнился с ошибками.");
    CHECK(str8(core::deferredErrorAt(0).details) == "Доступ к отчёту запрещён");
    CHECK(g_opened.size() == 1);
}

TEST_CASE("Every metadata code gets its answer, with the bytes the tasks sent", "[metadata][codes]") {
    MetaEnv env;
    MetaPeer peer;
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    Collector collector;
    auto run = [&](core::RequestCallbackTask* task) -> const Outcome* {
        uint32_t no = task->no;
        core::submitTask(task);
        if (!pump(conn, [&] { return collector.of(no) != nullptr; })) return nullptr;
        return collector.of(no);
    };
    adt::MemoryBuffer args;
    args.Assign("q", 1);
    struct Fixed {
        core::RequestCallbackTask* task;
        const char* answer;
    };
    for (const Fixed& f : {Fixed{new core::ServerVariableCallbackTask(&collector, args), "loopback variables"},
                           Fixed{new core::GenerateReportCallbackTask(21, &collector, args), "report"},
                           Fixed{new core::DataFilterTask(&collector, args), "filter"},
                           Fixed{new core::PivotNamedConfCallbackTask(&collector, args), "pivot"},
                           Fixed{new core::GetFontsTask(&collector, args), "fonts"},
                           Fixed{new core::GetHelpContentCallbackTask(&collector, args), "help"}}) {
        uint32_t rq = f.task->rq;
        const Outcome* o = run(f.task);
        INFO("code " << rq);
        REQUIRE(o);
        CHECK(o->ok);
        CHECK(o->result == f.answer);
        CHECK(peer.metadata.recorded(rq).back().params == std::vector<uint8_t>{'q'});
    }
    CHECK(peer.metadata.recorded(547).back().nodeId == 7);

    const Outcome* added = run(new core::AddUserConf(&collector, 7, adt::LongString("Вид")));
    REQUIRE(added);
    REQUIRE(added->result.size() == 10);
    double newId;
    std::memcpy(&newId, added->result.data() + 2, 8);
    CHECK(newId == 1000);
    core::NodeModification m;
    m.mask = core::NodeModification::Name | core::NodeModification::Identifier;
    m.name = "Вид 2";
    m.identifier = "view2";
    REQUIRE(run(new core::ModifyNodeTask(&collector, newId, m)));
    std::vector<uint8_t> described = peer.metadata.describe(newId);
    std::vector<uint8_t> renamed = itemBytes(4, {0xC2, 0xE8, 0xE4, 0x20, 0x32});
    CHECK(std::search(described.begin(), described.end(), renamed.begin(), renamed.end()) != described.end());
    CHECK(peer.metadata.recorded(4).back().params ==
          joinBytes({itemBytes(13, {'v', 'i', 'e', 'w', '2'}), itemBytes(4, {0xD0, 0x92, 0xD0, 0xB8, 0xD0, 0xB4, ' ', '2'})}));

    const Outcome* groups = run(new core::GetUserGroupsRequestTask(&collector, 7, 4));
    REQUIRE(groups);
    CHECK(groups->result.size() == 20);
    const Outcome* password = run(new core::GetUserHasPasswordRequestTask(&collector, 7));
    REQUIRE(password);
    CHECK(password->result == std::string("\x01\x01\x01", 3));

    const uint8_t bytes[4] = {9, 8, 7, 6};
    REQUIRE(run(new core::SetNodeContentCallbackTask(&collector, 21, 5, core::NodeContentBin, bytes, 4)));
    CHECK(peer.metadata.recorded(11).back().extra == itemBytes(1, leBytes<int64_t>(5)));
    CHECK(peer.metadata.recorded(11).back().params == std::vector<uint8_t>(bytes, bytes + 4));

    adt::MemoryBuffer blob;
    blob.Assign("conf", 4);
    core::submitTask(new core::SetConfigurationTask(21, 67, blob));
    REQUIRE(pump(conn, [&] { return peer.metadata.count(138) == 1; }));
    const Outcome* conf = run(new core::GetConfigurationTask(21, &collector, 67));
    REQUIRE(conf);
    CHECK(conf->result == "conf");

    auto* update = new core::GetUpdateInfoRequestTask();
    update->setCallback(&collector);
    const Outcome* info = run(update);
    REQUIRE(info);
    // The demo's update details: the server's texts under tags 1 and 2.
    {
        adt::TaggedBufferReader reader(info->result.data(), uint32_t(info->result.size()));
        adt::LongString first, second;
        reader.GetString(1, first);
        reader.GetString(2, second);
        CHECK(str(first) == "orvo-loopback-server (demo)");
        CHECK(str(second) == "Обновлений клиента нет");
        CHECK(reader.NextTag() == 0);
    }
    CHECK(peer.metadata.recorded(78).back().params == joinBytes({itemBytes(7), itemBytes(4), itemBytes(9)}));

    const Outcome* missing = run(new core::GetNodeInfoTask(&collector, 4242, 0));
    REQUIRE(missing);
    CHECK_FALSE(missing->ok);
    CHECK(missing->message == "loopback: no node 4242");
}

TEST_CASE("The interface settings in their older form", "[metadata][ui_settings]") {
    MetaEnv env;
    MetaPeer peer;
    peer.metadata.setLegacySettings(true);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    REQUIRE(pump(conn, [&] { return peer.metadata.count(115) == 1 && !core::requestsPending(); }));
    pump(conn, [] { return core::userUiSettings.hasRestrictedNodeTypes; }, 2000);
    CHECK(core::userUiSettings.hasRestrictedNodeTypes);
    CHECK(core::userUiSettings.restrictedNodeTypes.count() == 3);
    CHECK(core::userUiSettings.accessLevel == 1);
    CHECK_FALSE(core::userUiSettings.simplePopup);
}

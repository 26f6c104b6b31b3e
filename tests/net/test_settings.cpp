// Stored settings against the loopback server and its fixture tree: named
// configurations found, created and migrated, blobs by node and type,
// per-node form settings, node locks with refusals and their renewal after
// a new login, and the update description of the login answer.
#include <catch2/catch.hpp>

#include <cstring>

#include "core/conf_cache.h"
#include "core/configuration.h"
#include "core/configuration_storage.h"
#include "core/node_configurations.h"
#include "core/node_locks.h"
#include "core/user_ui_settings.h"
#include "loopback/loopback_metadata.h"
#include "loopback/loopback_settings.h"
#include "net/metadata_services.h"
#include "test_lifecycle_util.h"
#include "test_helpers.h"

using namespace conntest;

namespace {

adt::MemoryBuffer buffer(const std::string& s) {
    adt::MemoryBuffer b;
    b.Assign(s.data(), uint32_t(s.size()));
    return b;
}
std::string text(const adt::MemoryBuffer& b) {
    return std::string(b.Chars(), b.Size());
}
std::vector<uint8_t> vec(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// The program's settings tables emptied, the metadata services installed.
struct SettingsEnv : ConnEnv {
    SettingsEnv() {
        net::installMetadataServices();
        core::userUiSettingsWanted = false;
        reset();
    }
    ~SettingsEnv() {
        reset();
        net::removeMetadataServices();
        core::userUiSettingsWanted = true;
    }
    static void reset() {
        core::clearConfNames();
        core::lockedNodes().clear();
        core::formConfigurationManager()->clear();
        core::configurationStorage().reset();
        core::clearDeferredErrors();
    }
};

// The fixture tree with the settings server in front; alice is user node 7.
struct SettingsPeer {
    explicit SettingsPeer(std::vector<uint8_t> updateBlock = {})
        : metadata(loopback::loadMetadataFixture(std::string(ORVO_SOURCE_DIR) + "/tools/loopback/demo/metadata.fixture")),
          service(server),
          settings(metadata) {
        loopback::TestUser alice;
        alice.name = "alice";
        alice.password = "Secret-pw1";
        alice.userId = 7;
        login.users.push_back(alice);
        // 5.2.3100 keeps per-node settings.
        loopback::MetadataServer::setServerVersion(login, 5, 2, 3100);
        if (!updateBlock.empty()) login.sessionItems.push_back({62, updateBlock});
        service.setLogin(login);
        metadata.install(service);
        settings.install(service);
        server.start();
    }
    std::string address() const { return setuptest::loopbackAddress(server.port()); }

    // Declared before the server: its threads answer through it until they stop.
    loopback::MetadataServer metadata;
    loopback::LoopbackServer server;
    loopback::LoopbackService service;
    loopback::SettingsServer settings;
    loopback::LoginConfig login;
};

class Waiter : public core::CompleteWaiter {
public:
    void completed(core::CompleteNotifier* cc) override {
        ++completions;
        core::CompleteWaiter::completed(cc);
    }
    void failed(core::CompleteNotifier* cc) override {
        ++failures;
        core::CompleteWaiter::failed(cc);
    }
    bool done() const { return completions + failures > 0; }
    int completions = 0;
    int failures = 0;
};

class SettingsReceiver : public core::Configurable {
public:
    void configurationLoaded(int32_t, double, const adt::LongString&, const adt::MemoryBuffer& data) override {
        blobs.push_back(text(data));
    }
    std::vector<std::string> blobs;
};

}  // namespace

TEST_CASE("Named configurations against the loopback server", "[settings][configuration]") {
    SettingsEnv env;
    SettingsPeer peer;
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));

    SECTION("found among the user's children: its content, then a save that the next load reads") {
        {
            Waiter waiter;
            core::Configuration tree;
            tree.load(9, &waiter);
            REQUIRE(pump(conn, [&] { return waiter.done(); }));
            REQUIRE(waiter.completions == 1);
            CHECK(tree.configurationId() == 17);
            adt::MemoryBuffer out;
            tree.get(0, adt::LongString("tree"), out);
            CHECK(text(out) == "abc");
            loopback::SettingsRecord children = peer.settings.recorded(5).at(0);
            CHECK(children.nodeId == 7);
            CHECK(children.params == tagItem(6));
            CHECK(peer.settings.recorded(10).at(0).nodeId == 17);

            // A second configuration of the type completes at once.
            Waiter second;
            core::Configuration again;
            again.load(9, &second);
            CHECK(second.completions == 1);
            CHECK(peer.settings.count(5) == 1);
            CHECK(peer.settings.count(10) == 1);

            tree.save();
            pump(conn, [] { return !core::requestsPending(); }, 1000);
            CHECK(peer.settings.count(134) == 0);
            again.put(0, adt::LongString("tree"), buffer("new"));
            tree.save();
            REQUIRE(pump(conn, [&] { return peer.settings.count(134) == 1; }));
            CHECK(peer.settings.recorded(134)[0].nodeId == 17);
        }
        // The cache went with its last holder: the next load downloads the
        // stored content again.
        Waiter waiter;
        core::Configuration tree;
        tree.load(9, &waiter);
        REQUIRE(pump(conn, [&] { return waiter.done(); }));
        CHECK(peer.settings.count(5) == 1);
        CHECK(peer.settings.count(10) == 2);
        adt::MemoryBuffer out;
        tree.get(0, adt::LongString("tree"), out);
        CHECK(text(out) == "new");
    }
    SECTION("missing: created with kind 16, taking over the content of its older name") {
        Waiter waiter;
        core::Configuration notices;
        notices.load(11, &waiter);
        REQUIRE(pump(conn, [&] { return waiter.done(); }));
        REQUIRE(waiter.completions == 1);
        loopback::SettingsRecord add = peer.settings.recorded(2).at(0);
        std::string name = ".отложенные оповещения";
        REQUIRE(add.itemsReadable);
        CHECK(*add.item(3) == leBytes<double>(7));
        CHECK(*add.item(2) == leBytes<int32_t>(16));
        CHECK(add.item(4)->size() == 22);  // one Windows-1251 byte per letter
        const double created = notices.configurationId();
        CHECK(created >= 1000);
        CHECK(peer.settings.recorded(10).at(0).nodeId == 18);
        adt::MemoryBuffer out;
        notices.get(5, adt::LongString("Оповещения"), out);
        CHECK(text(out) == "old");
        notices.put(0, adt::LongString("seen"), buffer("1"));
        notices.save();
        REQUIRE(pump(conn, [&] { return peer.settings.count(134) == 1; }));
        loopback::SettingsRecord stored = peer.settings.recorded(134)[0];
        CHECK(stored.nodeId == created);
        std::vector<uint8_t> old1251 = {0xCE, 0xEF, 0xEE, 0xE2, 0xE5, 0xF9, 0xE5, 0xED, 0xE8, 0xFF};
        CHECK(std::search(stored.params.begin(), stored.params.end(), old1251.begin(), old1251.end()) !=
              stored.params.end());
        CHECK(!peer.metadata.describe(created).empty());
    }
    SECTION("missing without an older name: created, empty, no content asked") {
        Waiter waiter;
        core::Configuration bookmarks;
        bookmarks.load(10, &waiter);
        REQUIRE(pump(conn, [&] { return waiter.done(); }));
        CHECK(waiter.completions == 1);
        CHECK(bookmarks.cache()->isEmpty());
        CHECK(peer.settings.count(2) == 1);
        CHECK(peer.settings.count(10) == 0);
    }
    SECTION("a refused request fails the load with the server's texts") {
        peer.settings.failNext(5, 1, "loopback: children refused", "on demand");
        Waiter waiter;
        core::Configuration tree;
        tree.load(9, &waiter);
        REQUIRE(pump(conn, [&] { return waiter.done(); }));
        CHECK(waiter.failures == 1);
        CHECK(str(tree.errorText()) == "loopback: children refused");
        CHECK(str(tree.errorDetails()) == "on demand");
        CHECK_FALSE(tree.isLoaded());
    }
}

TEST_CASE("Settings blobs by node and type against the loopback server", "[settings][storage]") {
    SettingsEnv env;
    SettingsPeer peer;
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    core::createConfigurationStorage(false, false);
    core::ConfigurationStorage& storage = *core::configurationStorage();
    SettingsReceiver r;
    storage.loadByNode(67, 21, &r);
    REQUIRE(pump(conn, [&] { return r.blobs.size() == 1; }));
    CHECK(r.blobs[0].empty());
    CHECK(peer.settings.recorded(137).at(0).params == tagItem(1, leBytes<int32_t>(67)));

    storage.saveByNode(67, 21, buffer("layout"));
    REQUIRE(pump(conn, [&] { return peer.settings.count(138) == 1; }));
    loopback::SettingsRecord saved = peer.settings.recorded(138)[0];
    CHECK(saved.nodeId == 21);
    CHECK(saved.params == vec("layout"));
    CHECK(saved.extra == tagItem(1, leBytes<int32_t>(67)));

    // A new storage (a new run) asks the server and gets what was saved.
    core::createConfigurationStorage(false, false);
    SettingsReceiver fresh;
    core::configurationStorage()->loadByNode(67, 21, &fresh);
    REQUIRE(pump(conn, [&] { return fresh.blobs.size() == 1; }));
    CHECK(fresh.blobs[0] == "layout");

    SECTION("a refused request gives an empty blob, and the next load asks again") {
        core::createConfigurationStorage(false, false);
        peer.settings.failNext(137);
        SettingsReceiver failed;
        core::configurationStorage()->loadByNode(67, 21, &failed);
        REQUIRE(pump(conn, [&] { return failed.blobs.size() == 1; }));
        CHECK(failed.blobs[0].empty());
        core::configurationStorage()->loadByNode(67, 21, &failed);
        REQUIRE(pump(conn, [&] { return failed.blobs.size() == 2; }));
        CHECK(failed.blobs[1] == "layout");
        CHECK(core::deferredErrorCount() == 0);
    }
}

TEST_CASE("A form's settings through the manager against the loopback server", "[settings][node_configurations]") {
    SettingsEnv env;
    SettingsPeer peer;
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    {
        core::ComponentConfigurations form(core::formConfigurationManager(), core::ConfigurationFormNodes);
        form.load(11);
        REQUIRE(pump(conn, [&] { return form.isLoaded(); }));
        CHECK(form.Count() == 0);
        form.set(3, 0, buffer("widths"));
        form.set(4, 12, buffer("tab"));
        form.save();
        form.save();
        REQUIRE(pump(conn, [&] { return peer.settings.count(138) == 1; }));
        pump(conn, [] { return !core::requestsPending(); }, 1000);
        CHECK(peer.settings.count(138) == 1);
    }
    core::formConfigurationManager()->clear();
    core::ComponentConfigurations reopened(core::formConfigurationManager(), core::ConfigurationFormNodes);
    reopened.load(11);
    REQUIRE(pump(conn, [&] { return reopened.isLoaded(); }));
    CHECK(peer.settings.count(137) == 2);
    REQUIRE(reopened.item(4, 12));
    CHECK(text(reopened.item(4, 12)->data) == "tab");
    CHECK(text(reopened.item(3, 0)->data) == "widths");
}

TEST_CASE("Node locks against the loopback server", "[settings][locks]") {
    SettingsEnv env;
    SettingsPeer peer;
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    core::LockedNodes& locks = core::lockedNodes();

    adt::SharedPtr<core::LockedItem> mine = locks.lock({2.5, 11});
    CHECK(locks.lock({2.5, 11}) == mine);
    REQUIRE(pump(conn, [&] { return mine->state != core::LockedItem::Pending; }));
    CHECK(mine->state == core::LockedItem::Locked);
    CHECK(peer.settings.count(70) == 1);
    CHECK(peer.settings.isLocked(11, 2.5));
    CHECK(locks.find({2.5, 11}) == mine);

    loopback::LockRefusal refusal;
    refusal.hasUser = true;
    refusal.userId = 41;
    refusal.hasNumber = true;
    refusal.number = 9;
    refusal.hasHolder = true;
    refusal.holder = {0xC1, 0xEE, 0xF0, 0xE8, 0xF1};  // Борис in Windows-1251
    refusal.hasValue = true;
    refusal.value = 45000.75;
    peer.settings.holdByOther(21, 0, refusal);
    adt::SharedPtr<core::LockedItem> theirs = locks.lock({0, 21});
    REQUIRE(pump(conn, [&] { return theirs->state != core::LockedItem::Pending; }));
    CHECK(peer.settings.recorded(70).back().params.empty());
    core::FailLockNodeInfo info = theirs->failInfo();
    CHECK(info.userID == 41);
    CHECK(info.number == 9);
    CHECK(info.value == 45000.75);
    CHECK(std::string(info.name, size_t(info.nameLength)) == "\xC1\xEE\xF0\xE8\xF1");

    SECTION("a new login renews the held lock with item 3") {
        int before = peer.settings.count(70);
        conn.setState(net::CS_RECONNECT);
        REQUIRE(pump(conn, [&] { return conn.successfulLogins == 2 && peer.settings.count(70) == before + 1; }));
        CHECK(peer.settings.recorded(70).back().params ==
              joinBytes({tagItem(2, leBytes<double>(2.5)), tagItem(3, leBytes<double>(2.5))}));
        CHECK(peer.settings.recorded(70).back().nodeId == 11);
    }
    SECTION("unlock: the server lets go, the registry after the answer") {
        mine->unlock();
        REQUIRE(pump(conn, [&] { return locks.lockedCount() == 0; }));
        CHECK_FALSE(peer.settings.isLocked(11, 2.5));
        CHECK(peer.settings.recorded(71).at(0).params == tagItem(2, leBytes<double>(2.5)));
    }
    SECTION("an unlock that fails still ends the lock here") {
        peer.settings.failNext(71);
        mine->unlock();
        REQUIRE(pump(conn, [&] { return locks.lockedCount() == 0; }));
        CHECK(peer.settings.isLocked(11, 2.5));
    }
}

TEST_CASE("The update description comes with the login", "[settings][update]") {
    SettingsEnv env;
    std::vector<uint8_t> build = joinBytes({tagItem(1, vec("orvo-re")), tagItem(2, vec("linux")), tagItem(3, vec("x64")),
                                       tagItem(4, vec("rc2")), tagItem(5, leBytes<int32_t>(3300))});
    std::vector<uint8_t> block = joinBytes({tagItem(1, leBytes<int32_t>(5)), tagItem(2, leBytes<int32_t>(2)), tagItem(3, leBytes<int32_t>(9)),
                                       tagItem(4, leBytes<uint32_t>(2048)), tagItem(5, vec("pkg")), tagItem(10, build),
                                       tagItem(6), tagItem(1, {1})});
    SettingsPeer peer(block);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    REQUIRE(conn.updateBlockPresent);
    const core::ClientUpdateInfo& info = conn.clientUpdateInfo();
    CHECK(info.present);
    CHECK(info.version.major == 5);
    CHECK(info.version.release == 9);
    CHECK(info.version.build == 3300);
    CHECK(str(info.platform) == "linux");
    CHECK(str(info.packageId) == "pkg");
    CHECK(info.packageSize == 2048);
    // A new login reads the block it brings.
    conn.setState(net::CS_RECONNECT);
    REQUIRE(pump(conn, [&] { return conn.successfulLogins == 2; }));
    CHECK(conn.clientUpdateInfo().present);

    SettingsPeer without;
    net::ServerConnection plain;
    REQUIRE(login(plain, loginFor(without.address())));
    CHECK_FALSE(plain.clientUpdateInfo().present);
    CHECK_FALSE(plain.clientUpdateInfo().parsed);
}

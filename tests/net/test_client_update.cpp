// The client self-update end to end against the loopback server: the
// decision after login, the question, the chunked download of request 69,
// the signature and entry checks, unpacking, backing up, installing, the
// relaunch with the password in an inherited pipe, and every way back:
// declining, cancelling, hostile packages and a failed install, each of
// which leaves the installed client as it was.
#include <catch2/catch.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/client_update_info.h"
#include "core/client_version.h"
#include "core/update_files.h"
#include "core/update_manifest.h"
#include "core/update_package.h"
#include "log_capture.h"
#include "loopback/loopback_update.h"
#include "net/client_relaunch.h"
#include "net/client_update_check.h"
#include "net/client_update_process.h"
#include "net/launch_helpers.h"
#include "sandbox_util.h"
#include "test_helpers.h"
#include "test_lifecycle_util.h"

// Test programs trust the loopback server's signing key; the program itself
// trusts only the key its build names.
std::string core::trustedUpdateKey() {
    std::vector<uint8_t> key = loopback::updateTestPublicKey();
    return std::string(key.begin(), key.end());
}

using namespace conntest;

namespace {

constexpr const char* kAccessError = "Ошибка обновления клиента:  нет доступа к ";

class FakeWindow : public core::ClientUpdateWindow {
public:
    explicit FakeWindow(int* result) : _result(result) {}
    int modalResult() const override { return *_result; }

private:
    int* _result;
};

class FakeStateWindow : public core::ClientUpdateState {
public:
    FakeStateWindow(int* result, std::vector<int>* stages, std::vector<int>* percents)
        : _result(result), _stages(stages), _percents(percents) {}
    int modalResult() const override { return *_result; }
    void setStage(int stage) override { _stages->push_back(stage); }
    void setPercent(int percent) override { _percents->push_back(percent); }

private:
    int* _result;
    std::vector<int>* _stages;
    std::vector<int>* _percents;
};

// Records every window the update asks for; the test answers them by
// setting the results.
class RecordingWindows : public core::ClientUpdateWindowFactory {
public:
    RecordingWindows() { core::setClientUpdateWindowFactory(this); }
    ~RecordingWindows() override { core::setClientUpdateWindowFactory(nullptr); }

    core::ClientUpdateWindow* createConfirmDialog(const adt::LongString& caption, const adt::LongString& text,
                                                  const adt::LongString& first,
                                                  const adt::LongString& second) override {
        confirmations.push_back({str(caption), str(text), str(first), str(second)});
        return new FakeWindow(&confirmResult);
    }
    core::ClientUpdateState* createStateWindow() override {
        ++stateWindows;
        return new FakeStateWindow(&stateResult, &stages, &percents);
    }
    core::ClientUpdateWindow* createErrorBox(const adt::LongString& message,
                                             const adt::LongString& details) override {
        errors.push_back(str(message));
        errorDetails.push_back(str(details));
        return suppressErrors ? nullptr : new FakeWindow(&errorResult);
    }

    std::vector<std::vector<std::string>> confirmations;
    std::vector<std::string> errors;
    std::vector<std::string> errorDetails;
    std::vector<int> stages;
    std::vector<int> percents;
    int stateWindows = 0;
    int confirmResult = 1;
    int stateResult = 0;
    int errorResult = 0;
    bool suppressErrors = false;
};

// The process-wide state the update reads and changes, restored at the end.
struct UpdateEnv : ConnEnv {
    UpdateEnv() : saved(core::launchSettings()) {
        core::clientUpdateAllowed = true;
        core::clientUpdateHooks() = core::ClientUpdateHooks();
        core::setProgramArguments(0, nullptr);
    }
    ~UpdateEnv() {
        core::launchSettings() = saved;
        core::clientUpdateAllowed = true;
        core::clientUpdateHooks() = core::ClientUpdateHooks();
        core::setProgramArguments(0, nullptr);
    }
    core::LaunchSettings saved;
};

struct UpdatePeer {
    explicit UpdatePeer(loopback::UpdateOffer offer = loopback::UpdateOffer())
        : service(server), update(offer) {
        loopback::TestUser alice;
        alice.name = "alice";
        alice.password = "Secret-pw1";
        login.users.push_back(alice);
        update.install(service, login);
        service.setLogin(login);
        server.start();
    }
    std::string address() const { return setuptest::loopbackAddress(server.port()); }

    loopback::LoopbackServer server;
    loopback::LoopbackService service;
    loopback::UpdateServer update;
    loopback::LoginConfig login;
};

// An installed client: the program, its settings and a library folder.
struct InstalledClient {
    InstalledClient() {
        REQUIRE(core::createFolderPath(folder + "/lib"));
        sandbox::writeText(program, "old program", 0755);
        sandbox::writeText(folder + "/settings", "old settings");
        sandbox::writeText(folder + "/lib/x.so", "old library");
    }
    void checkUntouched() const {
        CHECK(sandbox::readText(program) == "old program");
        CHECK(sandbox::readText(folder + "/settings") == "old settings");
        CHECK(sandbox::readText(folder + "/lib/x.so") == "old library");
        CHECK_FALSE(sandbox::exists(folder + "/lib/y.so"));
    }
    sandbox::TempDir dir;
    std::string folder = dir / "client";
    std::string program = folder + "/orvo-re";
};

// Steps the connection and the process until the process ends or stop()
// holds.
bool runUpdate(
    net::ServerConnection& conn, core::ClientUpdateProcess& update,
    const std::function<bool()>& stop = [] { return false; }) {
    core::AsyncResult result = core::AsyncResult::Wait;
    return pump(conn, [&] {
        if (stop()) return true;
        result = update.process();
        return result == core::AsyncResult::Done;
    });
}

core::ClientUpdateInfo describedOffer(const loopback::UpdateOffer& offer) {
    loopback::UpdateServer server(offer);
    core::ClientUpdateInfo info;
    info.read(server.description().data(), uint32_t(server.description().size()));
    return info;
}

}  // namespace

TEST_CASE("Whether an update is offered after login", "[update]") {
    UpdateEnv env;
    InstalledClient client;
    LogCapture log;
    const char* noUpdates = "update client: server does not contain updates, the update will not be executed";

    SECTION("a newer client for this build") {
        CHECK(core::checkClientUpdate(describedOffer({}), client.program));
        CHECK(core::clientUpdateAllowed);
    }
    SECTION("a version the server lists as this program's is updated even to an older offer") {
        loopback::UpdateOffer offer;
        offer.build = 1000;
        offer.listed = {{6, 0, 1111, 16}};
        CHECK(core::checkClientUpdate(describedOffer(offer), client.program));
        offer.listed = {{6, 0, 1111, 15}};
        CHECK_FALSE(core::checkClientUpdate(describedOffer(offer), client.program));
    }
    SECTION("an equal version never, and later checks answer at once") {
        loopback::UpdateOffer offer;
        offer.build = 1111;
        offer.revision = 16;
        CHECK_FALSE(core::checkClientUpdate(describedOffer(offer), client.program));
        CHECK_FALSE(core::clientUpdateAllowed);
        CHECK_FALSE(core::checkClientUpdate(describedOffer({}), client.program));
        CHECK(log.count("update client:") == 0);
    }
    SECTION("version 0.0.0 or a package for another system") {
        loopback::UpdateOffer zero;
        zero.major = zero.minor = zero.build = 0;
        CHECK_FALSE(core::checkClientUpdate(describedOffer(zero), client.program));
        CHECK(log.count(noUpdates) == 1);
        core::clientUpdateAllowed = true;
        loopback::UpdateOffer windows;
        windows.fault = loopback::UpdateFault::WindowsBuild;
        CHECK_FALSE(core::checkClientUpdate(describedOffer(windows), client.program));
        CHECK(log.count(noUpdates) == 2);
        CHECK_FALSE(core::clientUpdateAllowed);
    }
    SECTION("an unsigned offer cannot be installed, so it is not offered") {
        core::ClientUpdateInfo info = describedOffer({});
        info.signature = adt::LongString();
        CHECK_FALSE(core::checkClientUpdate(info, client.program));
        CHECK(log.count("not signed") == 1);
    }
    SECTION("a folder with a marker") {
        sandbox::writeText(client.folder + "/.noupdate", "");
        CHECK_FALSE(core::checkClientUpdate(describedOffer({}), client.program));
        CHECK(log.count("update client: folder \"" + client.folder +
                        "\" is not suitable for client updates, the update will not be executed") == 1);
    }
}

TEST_CASE("The package's signature covers its bytes, version and build record", "[update]") {
    loopback::UpdateServer server;
    core::ClientUpdateInfo info;
    info.read(server.description().data(), uint32_t(server.description().size()));
    std::vector<uint8_t> package = server.package();
    const std::string key = core::trustedUpdateKey();
    CHECK(core::verifyUpdatePackage(package.data(), package.size(), info, key));

    // The loopback server computes the signed bytes on its own.
    std::string ours = core::updatePackageSignedBytes(package.data(), package.size(), info);
    std::vector<uint8_t> theirs = loopback::UpdateServer::signedBytes(package, loopback::UpdateOffer());
    CHECK(std::string(theirs.begin(), theirs.end()) == ours);

    package[package.size() / 2] ^= 1;
    CHECK_FALSE(core::verifyUpdatePackage(package.data(), package.size(), info, key));
    package[package.size() / 2] ^= 1;
    core::ClientUpdateInfo other = info;
    other.version.release += 1;
    CHECK_FALSE(core::verifyUpdatePackage(package.data(), package.size(), other, key));
    other = info;
    other.architecture = "x32";
    CHECK_FALSE(core::verifyUpdatePackage(package.data(), package.size(), other, key));
    std::string wrongKey = key;
    wrongKey[0] ^= 1;
    CHECK_FALSE(core::verifyUpdatePackage(package.data(), package.size(), info, wrongKey));
    CHECK_FALSE(core::verifyUpdatePackage(package.data(), package.size(), info, std::string()));
}

TEST_CASE("The relaunch keeps our options but never the password", "[update]") {
    UpdateEnv env;
    core::LaunchSettings& s = core::launchSettings();
    s.executableName = "orvo-re";
    s.serverAddress = "db.example:2020";
    s.relaunchDatabaseName = "demo";
    s.userName = "alice";
    s.password = "Secret-pw1";
    s.directoryLogin = true;
    s.authorizedKeyPath = "/home/alice/key";
    const char* argv[] = {
        "orvo-re", "-sold", "--profile=work", "-xSecret-pw1", "-l1", "-u", "-calice", "-nX", "-p7", "plain",
        "-z",      "-",     "--password-fd=9"};
    core::setProgramArguments(int(std::size(argv)), argv);

    core::RelaunchCommand c = core::buildRelaunchCommandLine("/opt/orvo/");
    CHECK(c.program == "/opt/orvo/orvo-re");
    CHECK(c.arguments == std::vector<std::string>{"/opt/orvo/orvo-re", "--profile=work", "-z", "-",
                                                  "-sdb.example", "-p2020", "-ndemo", "-ualice",
                                                  "--password-fd=3", "-l1",
                                                  "--authorized-key=/home/alice/key", "--updated"});
    CHECK(c.passPassword);
    CHECK(c.password == "Secret-pw1");

    s.serverAddress = "db.example";
    s.windowsUserLogin = true;
    s.relaunchDatabaseName = adt::LongString();
    s.authorizedKeyPath = adt::LongString();
    core::setProgramArguments(0, nullptr);
    c = core::buildRelaunchCommandLine("/opt/orvo");
    CHECK(c.arguments == std::vector<std::string>{"/opt/orvo/orvo-re", "-sdb.example", "-c", "--updated"});
    CHECK_FALSE(c.passPassword);
}

TEST_CASE("An update from question to relaunch", "[update]") {
    UpdateEnv env;
    RecordingWindows windows;
    InstalledClient client;
    loopback::UpdateOffer offer;
    UpdatePeer peer(offer);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    core::LaunchSettings& s = core::launchSettings();
    s.executableName = "orvo-re";
    s.serverAddress = adt::LongString(peer.address().c_str());
    s.userName = "alice";
    s.password = "Secret-pw1";
    const char* argv[] = {"orvo-re", "-xSecret-pw1", "--profile=work", "-ualice"};
    core::setProgramArguments(4, argv);

    REQUIRE(core::checkClientUpdate(conn.clientUpdateInfo(), client.program));
    core::ClientUpdateProcess update(client.program);
    REQUIRE(runUpdate(conn, update));
    // The process ends; the program around it closes in order.
    CHECK(update.relaunched());
    CHECK(update.state() == core::ClientUpdateProcess::StateEnded);

    REQUIRE(windows.confirmations.size() == 1);
    CHECK(
        windows.confirmations[0] ==
        std::vector<std::string>{"Запуск ПО",
                                 "На сервере найдена новая версия клиента.\nОбновить текущую версию клиента "
                                 "6.1111r16 на новую 6.1112r3?",
                                 "Обновить", "Нет"});
    CHECK(windows.errors.empty());
    CHECK(windows.stages == std::vector<int>{2, 3, 4, 4});
    // Chunks of 4096 bytes: the progress climbs to 80.
    REQUIRE(windows.percents.size() == (peer.update.package().size() + 4095) / 4096);
    CHECK(std::is_sorted(windows.percents.begin(), windows.percents.end()));
    CHECK(windows.percents.back() == 80);
    CHECK(update.receivedBytes() == peer.update.package().size());

    std::vector<loopback::DownloadRecord> downloads = peer.update.downloads();
    REQUIRE(downloads.size() == 1);
    CHECK(downloads[0].tags == std::vector<uint8_t>{5, 1, 2, 3});
    CHECK(downloads[0].token == "pkg-6.1112");
    CHECK(downloads[0].major == 6);
    CHECK(downloads[0].minor == 0);
    CHECK(downloads[0].build == 1112);

    // The new client is in place, the old one in the backup folder; lib is
    // a top-level name once, its whole folder moved.
    const std::string backup = client.folder + "/autoupdate/backup";
    CHECK(sandbox::readText(client.folder + "/settings") == "[update]\nversion=6.1112\n");
    CHECK(sandbox::readText(client.folder + "/lib/y.so") == "the second library");
    CHECK(sandbox::readText(backup + "/orvo-re") == "old program");
    CHECK(sandbox::readText(backup + "/settings") == "old settings");
    CHECK(sandbox::readText(backup + "/lib/x.so") == "old library");
    CHECK(sandbox::modeOf(client.program) == 0755);
    CHECK(sandbox::modeOf(client.folder + "/settings") == 0644);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < update.topLevelNames().count(); ++i)
        names.push_back(str(update.topLevelNames()[i]));
    CHECK(names == std::vector<std::string>{"orvo-re", "settings", "lib"});

    // The new client was started: its arguments hold no password, which came
    // through descriptor 3.
    const std::string record = client.folder + "/relaunch";
    REQUIRE(sandbox::waitForFile(record + ".args"));
    std::string args = sandbox::readText(record + ".args");
    CHECK(args.find("Secret-pw1") == std::string::npos);
    CHECK(args == "--profile=work\n-s127.0.0.1\n-p" + std::to_string(peer.server.port()) +
                      "\n-ualice\n--password-fd=3\n--updated\n");
    CHECK(sandbox::readText(record + ".password") == "Secret-pw1");
}

TEST_CASE("An older package is installed when its signed manifest names this version", "[update]") {
    UpdateEnv env;
    RecordingWindows windows;
    InstalledClient client;
    loopback::UpdateOffer offer;
    offer.build = 1000;
    offer.listed = {{6, 0, 1111, 16}};
    UpdatePeer peer(offer);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    REQUIRE(core::checkClientUpdate(conn.clientUpdateInfo(), client.program));
    core::ClientUpdateProcess update(client.program);
    REQUIRE(runUpdate(conn, update));
    CHECK(windows.errors.empty());
    CHECK(update.relaunched());
    CHECK(sandbox::readText(client.folder + "/settings") == "[update]\nversion=6.1112\n");
    // The manifest is read, not installed.
    CHECK_FALSE(sandbox::exists(client.folder + "/" + core::kUpdateManifestName));
}

TEST_CASE("The package manifest: its fields, once each, and its versions", "[update]") {
    const std::string good =
        "product orvo-re\nplatform linux\narchitecture x64\nlabel r\nversion 6.0.1112.3\n"
        "replaces 6.0.1111.16\nreplaces 6.0.1111.15\nlater something new\n";
    core::UpdateManifest m;
    std::string error;
    REQUIRE(core::readUpdateManifest(good, m, error));
    CHECK(str(m.product) == "orvo-re");
    CHECK(str(m.platform) == "linux");
    CHECK(str(m.architecture) == "x64");
    adt::LongString text;
    adt::AppendVersionText(text, m.version);
    CHECK(str(text) == "6.1112r3");
    REQUIRE(m.replaces.size() == 2);
    CHECK(m.replaces[1].revision == 15);
    // The loopback server writes the same manifest on its own.
    loopback::UpdateOffer offer;
    offer.listed = {{6, 0, 1111, 16}, {6, 0, 1111, 15}};
    core::UpdateManifest theirs;
    REQUIRE(core::readUpdateManifest(loopback::UpdateServer::manifest(offer), theirs, error));
    CHECK(core::compareClientVersions(theirs.version, m.version) == 0);
    CHECK(theirs.replaces.size() == 2);

    struct Bad {
        const char* text;
        const char* error;
    };
    const Bad bad[] = {
        {"product orvo-re\nplatform linux\narchitecture x64\n", "\"version\" missing"},
        {"product orvo-re\nplatform linux\narchitecture x64\nversion 6.0.1112\n",
         "\"version\" is no version: 6.0.1112"},
        {"product orvo-re\nplatform linux\narchitecture x64\nversion 6.0.1112.3x\n",
         "\"version\" is no version: 6.0.1112.3x"},
        {"product orvo-re\nplatform linux\narchitecture x64\nversion 6.0.1112.3\nreplaces -1.0.0.0\n",
         "\"replaces\" is no version: -1.0.0.0"},
        {"product orvo-re\nproduct other\nplatform linux\narchitecture x64\nversion 6.0.1112.3\n",
         "\"product\" given twice"},
    };
    for (const Bad& b : bad) {
        CAPTURE(b.text);
        CHECK_FALSE(core::readUpdateManifest(b.text, m, error));
        CHECK(error == b.error);
    }
}

TEST_CASE("Every way back leaves the installed client as it was", "[update]") {
    UpdateEnv env;
    RecordingWindows windows;
    InstalledClient client;

    SECTION("declining with \"Нет\"") {
        UpdatePeer peer;
        net::ServerConnection conn;
        REQUIRE(login(conn, loginFor(peer.address())));
        windows.confirmResult = 2;
        core::ClientUpdateProcess update(client.program);
        REQUIRE(runUpdate(conn, update));
        CHECK(update.state() == core::ClientUpdateProcess::StateEnded);
        CHECK(peer.update.downloads().empty());
        CHECK(windows.stateWindows == 0);
        client.checkUntouched();
    }
    SECTION("hostile packages are refused before anything is written") {
        struct Case {
            loopback::UpdateFault fault;
            const char* message;
            // An older offer that the server lists this program's version for.
            bool downgrade = false;
        };
        const Case cases[] = {
            {loopback::UpdateFault::ParentName, "\"../x\": bad path part"},
            {loopback::UpdateFault::AbsoluteName, "\"/etc/x\": absolute name"},
            {loopback::UpdateFault::Symlink, "\"lib/link\": symbolic link"},
            {loopback::UpdateFault::BadSignature, "подпись пакета обновления не прошла проверку"},
            // Signed, but for Windows: a Linux client never installs it,
            // even when the offer reaches the process unchecked.
            {loopback::UpdateFault::WindowsBuild, "собран для другой системы"},
            {loopback::UpdateFault::Truncated, "Файл повреждён"},
            {loopback::UpdateFault::DownloadFails, "Пакет обновления не найден"},
            {loopback::UpdateFault::NoManifest, "пакет не называет своей версии"},
            {loopback::UpdateFault::OtherVersion, "пакет содержит версию 6.1111r3 вместо предложенной"},
            // The version list is not signed: an old package, validly signed,
            // cannot be pushed onto this version by listing it.
            {loopback::UpdateFault::ListUnsigned, "пакет не предназначен для замены версии 6.1111r16", true},
        };
        for (const Case& c : cases) {
            INFO(c.message);
            loopback::UpdateOffer offer;
            offer.fault = c.fault;
            if (c.downgrade) {
                offer.build = 1000;
                offer.listed = {{6, 0, 1111, 16}};
            }
            UpdatePeer peer(offer);
            net::ServerConnection conn;
            REQUIRE(login(conn, loginFor(peer.address())));
            windows.errors.clear();
            core::ClientUpdateProcess update(client.program);
            REQUIRE(runUpdate(conn, update, [&] { return !windows.errors.empty(); }));
            REQUIRE(windows.errors.size() == 1);
            CHECK(windows.errors[0].find(c.message) != std::string::npos);
            CHECK(windows.errorDetails[0].find("\tat ") != std::string::npos);
            windows.errorResult = 1;
            REQUIRE(runUpdate(conn, update));
            windows.errorResult = 0;
            CHECK_FALSE(update.relaunched());
            client.checkUntouched();
            CHECK_FALSE(sandbox::exists(client.dir / "x"));
            CHECK_FALSE(sandbox::exists(client.folder + "/autoupdate/x"));
            CHECK_FALSE(sandbox::exists(client.folder + "/autoupdate/6.1112r3/lib"));
        }
    }
    SECTION("\"Отмена\" after the backup puts the old files back") {
        UpdatePeer peer;
        net::ServerConnection conn;
        REQUIRE(login(conn, loginFor(peer.address())));
        core::ClientUpdateProcess update(client.program);
        REQUIRE(runUpdate(conn, update,
                          [&] { return update.state() == core::ClientUpdateProcess::StateInstall; }));
        CHECK(update.moveLog().count() == 3);
        CHECK_FALSE(sandbox::exists(client.program));
        windows.stateResult = core::kClientUpdateCancelled;
        CHECK(update.process() == core::AsyncResult::Done);
        CHECK(update.moveLog().count() == 0);
        client.checkUntouched();
        CHECK(sandbox::readText(client.folder + "/autoupdate/6.1112r3/lib/y.so") == "the second library");
        CHECK_FALSE(update.relaunched());
    }
    SECTION("a failed install shows the path and, once closed, moves everything back") {
        UpdatePeer peer;
        net::ServerConnection conn;
        REQUIRE(login(conn, loginFor(peer.address())));
        core::ClientUpdateProcess update(client.program);
        REQUIRE(runUpdate(conn, update,
                          [&] { return update.state() == core::ClientUpdateProcess::StateInstall; }));
        // A non-empty folder where a new file must go: even the superuser
        // cannot rename a file over it.
        const std::string blocker = client.folder + "/settings";
        REQUIRE(core::createFolderPath(blocker + "/inside"));
        REQUIRE(runUpdate(conn, update, [&] { return !windows.errors.empty(); }));
        CHECK(windows.errors == std::vector<std::string>{kAccessError + client.folder + "/settings"});
        // The program was installed before the failure; the user clears the
        // way and closes the error box.
        CHECK(update.moveLog().count() == 4);
        REQUIRE(core::deleteFolderContents(blocker));
        REQUIRE(::rmdir(blocker.c_str()) == 0);
        windows.errorResult = 1;
        REQUIRE(runUpdate(conn, update));
        client.checkUntouched();
        CHECK(sandbox::readText(client.folder + "/autoupdate/6.1112r3/orvo-re") ==
              loopback::UpdateServer::recordingProgram());
        CHECK_FALSE(update.relaunched());
    }
    SECTION("a suppressed error message ends the update at once") {
        loopback::UpdateOffer offer;
        offer.fault = loopback::UpdateFault::BadSignature;
        UpdatePeer peer(offer);
        net::ServerConnection conn;
        REQUIRE(login(conn, loginFor(peer.address())));
        windows.suppressErrors = true;
        core::ClientUpdateProcess update(client.program);
        REQUIRE(runUpdate(conn, update));
        CHECK(windows.errors.size() == 1);
        client.checkUntouched();
    }
}

TEST_CASE("Progress of a package whose size is not given", "[update]") {
    UpdateEnv env;
    RecordingWindows windows;
    InstalledClient client;
    loopback::UpdateOffer offer;
    offer.sizeUnknown = true;
    UpdatePeer peer(offer);
    net::ServerConnection conn;
    REQUIRE(login(conn, loginFor(peer.address())));
    core::ClientUpdateProcess update(client.program);
    REQUIRE(runUpdate(conn, update, [&] { return !windows.percents.empty(); }));
    CHECK(windows.percents[0] == 80);
}

namespace {

std::vector<std::string> g_confirmCaptions;
int g_panelConfirmResult = 0;
int g_panelStateResult = 0;
std::vector<int> g_panelStages;
std::vector<int> g_panelPercents;

core::ClientUpdateWindow* panelConfirmation(const adt::LongString* cancelCaption) {
    g_confirmCaptions.push_back(cancelCaption ? str(*cancelCaption) : "(none)");
    return new FakeWindow(&g_panelConfirmResult);
}

core::ClientUpdateState* panelStateWindow() {
    return new FakeStateWindow(&g_panelStateResult, &g_panelStages, &g_panelPercents);
}

}  // namespace

TEST_CASE("The launch panel's own windows; \"Отмена\" offered when the server requires the update",
          "[update]") {
    UpdateEnv env;
    RecordingWindows windows;
    InstalledClient client;
    for (uint32_t flags : {0u, 1u}) {
        loopback::UpdateOffer offer;
        UpdatePeer peer(offer);
        if (flags) {
            peer.login.sessionItems.push_back({80, leBytes<uint32_t>(flags)});
            peer.service.setLogin(peer.login);
        }
        net::ServerConnection conn;
        REQUIRE(login(conn, loginFor(peer.address())));
        CHECK(conn.updateFlags == flags);
        g_confirmCaptions.clear();
        g_panelStages.clear();
        g_panelConfirmResult = 0;
        core::ClientUpdateProcess update(client.program);
        update.confirmationWindowFactory = &panelConfirmation;
        update.stateWindowFactory = &panelStateWindow;
        CHECK(update.process() == core::AsyncResult::Wait);
        CHECK(update.process() == core::AsyncResult::Wait);
        CHECK(g_confirmCaptions == std::vector<std::string>{flags ? "Отмена" : "(none)"});
        g_panelConfirmResult = 1;
        CHECK(update.process() == core::AsyncResult::Wait);
        CHECK(update.state() == core::ClientUpdateProcess::StatePrepareFolders);
        CHECK(g_panelStages == std::vector<int>{2});
        CHECK(windows.confirmations.empty());
        CHECK(windows.stateWindows == 0);
    }
}

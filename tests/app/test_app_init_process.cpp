// The initialisation after login over a real connection to the loopback
// server: its steps and verbose lines, the start-up request (116) with the
// user's id, the start script and start node it leads to, the user's
// system settings record (kind 109), and damaged or failed answers.
#include <catch2/catch.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "adt/adt_tagged.h"
#include "app/app_init_process.h"
#include "app/application_main.h"
#include "app/command_line.h"
#include "app/app_system_settings.h"
#include "app/startup_settings.h"
#include "core/configuration_storage.h"
#include "core/core_tasks.h"
#include "core/file_configuration_storage.h"
#include "core/file_utils.h"
#include "core/node_content_cache.h"
#include "core/node_info_cache.h"
#include "gui/font_file_cache.h"
#include "gui/run_state.h"
#include "app_test_util.h"
#include "log_capture.h"
#include "loopback/loopback_metadata.h"
#include "loopback/loopback_startup.h"
#include "net/metadata_services.h"
#include "net/test_lifecycle_util.h"
#include "sandbox_util.h"
#include "test_helpers.h"
#include "tools/form_params.h"
#include "tools/node_openers.h"

namespace {

constexpr double kInitUser = 17;  // alice of conntest::Peer
constexpr double kScriptNode = 301;
constexpr double kFormNode = 401;
constexpr double kNode20 = 402;
constexpr double kPlainNode = 403;

const char kInitFixture[] =
    "node 0 0 - root\n"
    "node 301 24 0 Старт\n"
    "  content trn text startScript();\n"
    "node 302 5 0 НеСценарий\n"
    "  content trn text notAScript();\n"
    "node 401 11 0 Форма\n"
    "node 402 20 0 Двадцать\n"
    "node 403 5 0 Папка\n";

// The main window as the process sees it.
struct FakeInitHost : app::InitializeProcessHost {
    bool fontsRequested() const override { return fonts; }
    void setFontsRequested() override { fonts = true; }
    void requestCloseAfterRefusal() override { ++closeRequests; }
    bool scriptModulesRunning() const override { return modulesRunning; }

    bool fonts = false;
    int closeRequests = 0;
    bool modulesRunning = false;
};

// Records the script modules started; a started one runs until the test
// lets it end.
struct InitOpeners : tools::NodeOpeners {
    explicit InitOpeners(FakeInitHost& host) : host(host) {}
    bool hasMainWindow() override { return true; }
    bool isMetadataTreeTabOpen() override { return false; }
    double pendingStartNodeId() override { return 0; }
    void resetStartupChoice() override {}
    bool activateOpenTab(double, double, int32_t) override { return false; }
    void openForm(forms::CreateFormParams&, adt::TaggedReader&, int64_t) override {}
    void openDebugForm(forms::CreateFormParams&, adt::TaggedReader&) override {}
    void runScriptModule(forms::CreateScriptModuleParams& params, const adt::MemoryBuffer& content,
                         int64_t) override {
        scripts.push_back(std::to_string(int(params.node.id)) + " [" + std::string(content.Chars(), content.Size()) +
                          "] switches " + std::to_string(params.firstSwitch) + std::to_string(params.secondSwitch));
        host.modulesRunning = true;
    }
    void executeServerModule(forms::CreateScriptModuleParams&, const adt::MemoryBuffer&, int64_t, bool) override {}
    tools::StartupReportLauncher* createReportLauncher(const adt::LongString&) override { return nullptr; }
    tools::LaunchedService* createAccountEditorLoader(const core::NodeInfo&, int32_t) override { return nullptr; }
    tools::LaunchedService* createExternalApp(double) override { return nullptr; }
    void openDocument(const adt::LongString&, int32_t, bool, int32_t, double) override {}
    void openScheme(const adt::LongString&, int32_t, bool, double) override {}
    void openShapeLibrary(double, const adt::LongString&, int32_t, int32_t) override {}
    void openExternalFiles(double) override {}

    FakeInitHost& host;
    std::vector<std::string> scripts;
};

// A logged-in connection to a loopback server with the fixture, the
// start-up answers and the configuration storage; the program-wide state
// the process touches is put back afterwards.
struct InitPeer : conntest::ConnEnv {
    InitPeer() : cache("XDG_CACHE_HOME", dir.path()), metadata(loopback::parseMetadataFixture(kInitFixture)) {
        app::resetStartupState();
        net::installMetadataServices();
        core::NodeContentCache::resetAllForTesting();
        core::nodeInfoCache().clear();
        core::clearDeferredErrors();
        FontFileCache::resetForTesting();
        tools::setNodeOpeners(&openers);
        core::configurationStorage() = new core::ServerConfigurationStorage();
        metadata.install(peer.service);
        startup.install(peer.service);
        REQUIRE(conntest::login(connection, conntest::loginFor(peer.address())));
    }
    ~InitPeer() {
        core::configurationStorage() = nullptr;
        tools::setNodeOpeners(nullptr);
        FontFileCache::resetForTesting();
        core::NodeContentCache::resetAllForTesting();
        core::nodeInfoCache().clear();
        core::clearDeferredErrors();
        core::deleteAsyncTasks();
        net::removeMetadataServices();
        gui::runState().wheelLines = 1;
        app::resetStartupState();
    }

    // Main-loop passes, each with one step of the process, until it has
    // finished or stop holds.
    bool run(app::InitializeProcess& process, const std::function<bool()>& stop = [] { return false; }) {
        bool done = false;
        const bool ended = conntest::pump(connection, [&] {
            done = process.process() == core::AsyncResult::Done;
            return done || stop();
        });
        return ended && (done || stop());
    }

    // Puts a system settings record on the server as another client would
    // have, and forgets it here.
    void storeRecordOnServer(const adt::MemoryBuffer& record) {
        const int before = metadata.count(138);
        core::configurationStorage()->saveByNode(app::kSystemSettingsKind, kInitUser, record);
        REQUIRE(conntest::pump(connection, [&] { return metadata.count(138) > before; }));
        core::configurationStorage() = nullptr;
        core::configurationStorage() = new core::ServerConfigurationStorage();
        metadata.clearRecords();
    }

    sandbox::TempDir dir;
    sandbox::EnvGuard cache;
    // Declared before the server: its threads answer through it until they stop.
    loopback::MetadataServer metadata;
    conntest::Peer peer;
    loopback::UserStartupServer startup;
    net::ServerConnection connection;
    FakeInitHost host;
    InitOpeners openers{host};
};

std::vector<std::string> initLines(const LogCapture& log) {
    std::vector<std::string> out;
    const std::string prefix = "[verbose]Application Initialize - ";
    for (const std::string& line : log.lines()) {
        const size_t at = line.find(prefix);
        if (at == std::string::npos) continue;
        std::string name = line.substr(at + prefix.size());
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        out.push_back(name);
    }
    return out;
}

std::vector<uint8_t> bufferBytes(const adt::MemoryBuffer& b) {
    return std::vector<uint8_t>(b.Data(), b.Data() + b.Size());
}

}  // namespace

TEST_CASE("initialisation: the first run takes fonts, start-up, script, start form and settings",
          "[init_process][loopback]") {
    InitPeer p;
    app::startupSettings().verbose = true;
    p.startup.setStartup(kInitUser, kFormNode, kScriptNode);
    LogCapture log;
    app::InitializeProcess process(0, &p.host);

    // The script module runs until the test lets it end.
    REQUIRE(p.run(process, [&] { return process.state() == app::InitializeProcess::StateWaitStartScriptLaunched; }));
    CHECK(p.host.fonts);
    CHECK(p.metadata.count(557) == 1);
    CHECK(p.openers.scripts == std::vector<std::string>{"301 [startScript();] switches 00"});
    for (int i = 0; i < 3; ++i) CHECK(process.process() == core::AsyncResult::Wait);
    CHECK(app::launchRequest().nodeId == 0);
    p.host.modulesRunning = false;
    REQUIRE(p.run(process));

    // Request 116 carries the user's id in its header.
    CHECK(p.startup.askedUsers() == std::vector<double>{kInitUser});
    CHECK(process.startNodeId() == kFormNode);
    CHECK(process.startScriptId() == kScriptNode);
    CHECK(app::launchRequest().nodeId == kFormNode);
    // Every step is logged once per entry, "Ready" last.
    const std::vector<std::string> lines = initLines(log);
    const std::vector<std::string> expected = {"Init",
                                               "InitFonts",
                                               "ChangeUserPassword",
                                               "InitStartScript",
                                               "GetUserStartup",
                                               "GetStartScriptNodeInfo",
                                               "GetStartScriptNodeContent",
                                               "LaunchStartScript",
                                               "WaitStartScriptLaunched",
                                               "InitMtdTree",
                                               "LaunchStartNodeInfo",
                                               "Halt",
                                               "Ready"};
    CHECK(lines == expected);
    // Finished runs answer at once and log nothing more.
    CHECK(process.process() == core::AsyncResult::Done);
    CHECK(initLines(log).size() == expected.size());
}

TEST_CASE("initialisation: without the verbose option nothing is logged", "[init_process][loopback]") {
    InitPeer p;
    LogCapture log;
    app::InitializeProcess process(1, &p.host);
    REQUIRE(p.run(process));
    CHECK(initLines(log).empty());
    CHECK_FALSE(p.host.fonts);  // a second run does not ask for fonts
    CHECK(p.metadata.count(557) == 0);
}

TEST_CASE("initialisation: which start node is taken", "[init_process][loopback]") {
    struct Case {
        const char* name;
        double startNode;
        double script;
        int mode;
        double presetNode;
        double expectedNode;
    };
    const Case cases[] = {
        {"a form", kFormNode, 0, 0, 0, kFormNode},
        {"a kind-20 node", kNode20, 0, 0, 0, kNode20},
        {"another kind", kPlainNode, 0, 0, 0, 0},
        {"an unknown node", 999, 0, 0, 0, 0},
        {"a node the command line set first", kFormNode, 0, 0, 55, 55},
        {"the run after the last tab closed", kFormNode, 0, 1, 0, 0},
        {"a start script that is no script", kFormNode, 302, 0, 0, kFormNode},
    };
    for (const Case& c : cases) {
        SECTION(c.name) {
            InitPeer p;
            p.startup.setStartup(kInitUser, c.startNode, c.script);
            app::launchRequest().nodeId = c.presetNode;
            app::launchRequest().windowKey = "kept unless replaced";
            app::InitializeProcess process(c.mode, &p.host);
            REQUIRE(p.run(process));
            CHECK(app::launchRequest().nodeId == c.expectedNode);
            // Taking the start node clears the rest of the launch request.
            CHECK(str(app::launchRequest().windowKey) ==
                  (c.expectedNode == c.startNode && c.presetNode == 0 ? "" : "kept unless replaced"));
            CHECK(p.openers.scripts.empty());
        }
    }
}

TEST_CASE("initialisation: the second run ends after the start script", "[init_process][loopback]") {
    InitPeer p;
    p.startup.setStartup(kInitUser, kFormNode, kScriptNode);
    app::InitializeProcess process(1, &p.host);
    REQUIRE(p.run(process, [&] { return p.host.modulesRunning; }));
    p.host.modulesRunning = false;
    REQUIRE(p.run(process));
    CHECK(p.openers.scripts.size() == 1);
    // No start node and no settings record in this run.
    CHECK(app::launchRequest().nodeId == 0);
    CHECK(p.metadata.count(137) == 0);
}

TEST_CASE("initialisation: the system settings record follows this client's wheel lines",
          "[init_process][loopback]") {
    struct Case {
        const char* name;
        bool stored;
        int32_t storedValue;
        int32_t current;
        bool written;
    };
    const Case cases[] = {
        {"stored 3, current 1: rewritten", true, 3, 1, true},
        {"stored 1, current 1: kept", true, 1, 1, false},
        {"missing, current 1: not written", false, 0, 1, false},
        {"missing, current 4: written", false, 0, 4, true},
    };
    for (const Case& c : cases) {
        SECTION(c.name) {
            InitPeer p;
            if (c.stored) p.storeRecordOnServer(app::buildSystemSettings(c.storedValue));
            gui::runState().wheelLines = c.current;
            app::InitializeProcess process(1, &p.host);
            REQUIRE(p.run(process));
            // Whatever was sent has been answered.
            REQUIRE(conntest::pump(p.connection, [&] { return p.connection.tasks.isEmpty(); }));
            // Asked for by the user's id.
            const auto asked = p.metadata.recorded(137);
            REQUIRE(asked.size() == 1);
            CHECK(asked[0].nodeId == kInitUser);
            const auto saved = p.metadata.recorded(138);
            REQUIRE(saved.size() == (c.written ? 1u : 0u));
            if (c.written) {
                CHECK(saved[0].nodeId == kInitUser);
                CHECK(saved[0].params == tagItem(1, leBytes<int32_t>(c.current)));
            }
        }
    }
}

TEST_CASE("initialisation: with --local-config the system settings record lives in a local file",
          "[init_process][loopback]") {
    InitPeer p;
    sandbox::EnvGuard config("XDG_CONFIG_HOME", p.dir.path().c_str());
    tools::resetAppFoldersForTesting();
    ArgumentVector args({"--local-config"});
    app::parseArguments(args.argc(), args.argv());
    app::createProgramConfigurationStorage();
    auto* files = dynamic_cast<core::FileConfigurationStorage*>(core::configurationStorage().get());
    REQUIRE(files);
    adt::LongString path;
    REQUIRE(files->filePath(app::kSystemSettingsKind, core::FileConfigurationStorage::nodeKey(kInitUser), path));
    CHECK(std::string(path.c_str()).rfind(p.dir.path() + "/orvo-re/configurations/", 0) == 0);

    auto runOnce = [&](int32_t wheelLines) {
        gui::runState().wheelLines = wheelLines;
        app::InitializeProcess process(1, &p.host);
        REQUIRE(p.run(process));
        REQUIRE(conntest::pump(p.connection, [&] { return p.connection.tasks.isEmpty(); }));
    };
    auto stored = [&] {
        std::ifstream in(path.c_str(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // Nothing stored and lines other than the default: written to the file.
    runOnce(4);
    CHECK(stored() == bufferBytes(app::buildSystemSettings(4)));
    // The next start reads the file back and rewrites it when the lines changed.
    runOnce(2);
    CHECK(stored() == bufferBytes(app::buildSystemSettings(2)));
    // The server was never asked for the record nor given it.
    CHECK(p.metadata.count(137) == 0);
    CHECK(p.metadata.count(138) == 0);
    tools::resetAppFoldersForTesting();
}

TEST_CASE("system settings record: building and comparing", "[init_process]") {
    CHECK(bufferBytes(app::buildSystemSettings(3)) == fromHex("010403000000"));
    struct Case {
        const char* hex;
        int32_t current;
        bool differs;
    };
    const Case cases[] = {
        {"010403000000", 3, false},  {"010403000000", 1, true},
        {"", 1, false},              {"", 2, true},
        {"0203aabbcc", 1, false},    {"0203aabbcc010401000000010402000000", 1, true},
        {"0203aabbcc", 5, true},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = fromHex(c.hex);
        adt::MemoryBuffer record;
        record.Append(bytes.data(), uint32_t(bytes.size()));
        INFO(c.hex << " current " << c.current);
        CHECK(app::systemSettingsDiffer(record, c.current) == c.differs);
    }
}

TEST_CASE("system settings record: a damaged item raises the stream's error, yet counts as received",
          "[init_process]") {
    struct Case {
        const char* name;
        const char* hex;
        const char* error;
    };
    const Case cases[] = {
        {"a two-byte item", "01020100", "size"},
        {"data that end early", "010401", "Tag stream unexpected eof"},
    };
    for (const Case& c : cases) {
        SECTION(c.name) {
            const std::vector<uint8_t> bytes = fromHex(c.hex);
            adt::MemoryBuffer record;
            record.Append(bytes.data(), uint32_t(bytes.size()));
            app::InitializeProcess::SystemSettingsConfigurable receiver;
            CHECK_THROWS_WITH(receiver.configurationLoaded(app::kSystemSettingsKind, kInitUser, "", record),
                              Catch::Contains(c.error));
            CHECK(receiver.received);
            CHECK_FALSE(receiver.differs);
        }
    }
}

TEST_CASE("initialisation: damaged start-up answers raise the stream's errors", "[init_process]") {
    FakeInitHost host;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    const Case cases[] = {
        {"a nested item of another tag", tagItem(2, tagItem(150, leBytes<double>(5))), "151"},
        {"a nested id of 4 bytes", tagItem(2, tagItem(151, leBytes<float>(5))), "8"},
        {"an answer that ends early", joinBytes({tagItem(2, tagItem(151, leBytes<double>(5))), {4, 10, 151, 8, 0}}),
         "Tag stream unexpected eof"},
    };
    for (const Case& c : cases) {
        SECTION(c.name) {
            app::InitializeProcess process(0, &host);
            core::CustomRequestTaskWithArgs task(&process, 116, adt::MemoryBuffer(), kInitUser);
            task.kind = app::InitializeProcess::kUserStartupKind;
            task.result.Append(c.bytes.data(), uint32_t(c.bytes.size()));
            CHECK_THROWS_WITH(process.requestComplete(&task), Catch::Contains(c.error));
            // The run goes on as after a failed request.
            CHECK(process.state() == app::InitializeProcess::StateInitMtdTree);
            CHECK(process.startNodeId() == 0);
            CHECK(process.startScriptId() == 0);
        }
    }
    SECTION("an answer of another kind") {
        app::InitializeProcess process(0, &host);
        core::CustomRequestTaskWithArgs task(&process, 116, adt::MemoryBuffer(), kInitUser);
        task.kind = 2;
        CHECK_THROWS_WITH(process.requestComplete(&task),
                          "Unhandled request MainWindow::InitilizeProcess::requestComplete");
    }
    SECTION("other items are skipped, the last id of an item holds") {
        app::InitializeProcess process(1, &host);
        core::CustomRequestTaskWithArgs task(&process, 116, adt::MemoryBuffer(), kInitUser);
        task.kind = app::InitializeProcess::kUserStartupKind;
        const auto bytes = joinBytes({tagItem(9, {1, 2, 3}), loopback::UserStartupServer::startupBytes(0, 12),
                                      loopback::UserStartupServer::startupBytes(0, 13)});
        task.result.Append(bytes.data(), uint32_t(bytes.size()));
        process.requestComplete(&task);
        CHECK(process.startScriptId() == 13);
        CHECK(process.startNodeId() == 0);
    }
}

TEST_CASE("initialisation: a failed start-up request shows its error and goes on", "[init_process][loopback]") {
    InitPeer p;
    p.startup.failWith("Нет доступа", "подробности");
    p.startup.setStartup(kInitUser, kFormNode, kScriptNode);
    app::startupSettings().verbose = true;
    LogCapture log;
    app::InitializeProcess process(0, &p.host);
    REQUIRE(p.run(process));
    REQUIRE(core::deferredErrorCount() == 1);
    CHECK(str(core::deferredErrorAt(0).message) == "Нет доступа");
    CHECK(str(core::deferredErrorAt(0).details) == "подробности");
    CHECK(p.openers.scripts.empty());
    CHECK(app::launchRequest().nodeId == 0);
    const std::vector<std::string> lines = initLines(log);
    CHECK(std::find(lines.begin(), lines.end(), "GetStartScriptNodeInfo") == lines.end());
    CHECK(std::count(lines.begin(), lines.end(), "InitMtdTree") == 1);
    CHECK(lines.back() == "Ready");
}

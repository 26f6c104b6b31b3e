// What the launcher tests share: the loopback server with the launch
// fixture, a connection logged in to it, openers and an error box that
// record what they were asked to do, and the program-wide state put back
// afterwards.
#pragma once

#include <catch2/catch.hpp>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/core_tasks.h"
#include "core/file_utils.h"
#include "core/node_content_cache.h"
#include "core/node_info_cache.h"
#include "loopback/loopback_launch.h"
#include "loopback/loopback_metadata.h"
#include "net/metadata_services.h"
#include "net/server_connection.h"
#include "net/test_lifecycle_util.h"
#include "sandbox_util.h"
#include "tools/content_launcher_tasks.h"
#include "tools/node_openers.h"
#include "tools/startup_tasks.h"

namespace launchtest {

inline std::string text(const adt::LongString& s) {
    return std::string(s.c_str(), size_t(s.Length()));
}

inline std::string number(double v) {
    adt::StringBuffer b;
    b.Append(v);
    return std::string(b.c_str(), size_t(b.Length()));
}

// The error box of the shell and its batch mode.
class RecordingSink : public core::DeferredErrorSink {
public:
    void showError(const adt::LongString& message, const adt::LongString&) override {
        shown.push_back(text(message));
    }
    bool isBatchMode() const override { return batch; }
    void setExitCode(int code) override { exitCode = code; }

    std::vector<std::string> shown;
    bool batch = false;
    int exitCode = 0;
};

// The account editor loader or the external application; counts the live
// ones.
class FakeService : public tools::LaunchedService {
public:
    FakeService(std::vector<std::string>& log, std::string name, int& alive)
        : _log(log), _name(std::move(name)), _alive(alive) {
        ++_alive;
    }
    ~FakeService() override { --_alive; }
    void start() override { _log.push_back(_name + " started"); }
    const std::string& name() const { return _name; }

private:
    std::vector<std::string>& _log;
    std::string _name;
    int& _alive;
};

// Takes a start-up report: records it and then ends its own life.
class FakeReportLauncher : public tools::StartupReportLauncher {
public:
    FakeReportLauncher(std::vector<std::string>& log, const adt::LongString& caption, int& alive)
        : _log(log), _caption(text(caption)), _alive(alive) {
        ++_alive;
    }
    ~FakeReportLauncher() override { --_alive; }
    void requestComplete(core::RequestCallbackTask* task) override;

private:
    std::vector<std::string>& _log;
    std::string _caption;
    int& _alive;
};

class RecordingOpeners : public tools::NodeOpeners {
public:
    bool hasMainWindow() override { return mainWindow; }
    bool isMetadataTreeTabOpen() override { return treeTabOpen; }
    double pendingStartNodeId() override { return pendingStart; }
    void resetStartupChoice() override { log.push_back("start page"); }
    bool activateOpenTab(double nodeId, double key, int32_t type) override {
        log.push_back("tab? " + number(nodeId) + " key " + number(key) + " type " + std::to_string(type));
        return openTab;
    }
    void openForm(forms::CreateFormParams& params, adt::TaggedReader& description, int64_t attribute3) override {
        if (failForm) throw adt::Exception("the form is damaged");
        lastForm = params;
        log.push_back("form " + number(params.node.id) + " [" + raw(description) + "] tag3 " +
                      std::to_string(attribute3) + " caption '" + text(params.caption) + "' owner " +
                      number(params.ownerId) + "/" + number(params.secondId) + " switches " +
                      std::to_string(params.firstSwitch) + std::to_string(params.secondSwitch) + " key '" +
                      text(params.windowKey) + "' entry '" + text(params.entryText) + "'");
    }
    void openDebugForm(forms::CreateFormParams& params, adt::TaggedReader& description) override {
        log.push_back("debug form " + number(params.node.id) + " [" + raw(description) + "]");
    }
    void runScriptModule(forms::CreateScriptModuleParams& params, const adt::MemoryBuffer& content,
                         int64_t attribute3) override {
        lastModule = params;
        log.push_back("script " + number(params.node.id) + " [" + std::string(content.Chars(), content.Size()) +
                      "] tag3 " + std::to_string(attribute3) + " entry '" + text(params.entryText) +
                      "' argument '" + text(params.argumentText) + "' pairs " + std::to_string(params.pairs.count()));
    }
    void executeServerModule(forms::CreateScriptModuleParams& params, const adt::MemoryBuffer& content,
                             int64_t attribute3, bool flag) override {
        lastModule = params;
        log.push_back("server module " + number(params.node.id) + " [" +
                      std::string(content.Chars(), content.Size()) + "] tag3 " + std::to_string(attribute3) +
                      " flag " + std::to_string(flag));
    }
    tools::StartupReportLauncher* createReportLauncher(const adt::LongString& caption) override {
        return new FakeReportLauncher(log, caption, reportLaunchers);
    }
    tools::LaunchedService* createAccountEditorLoader(const core::NodeInfo& node, int32_t mode) override {
        return new FakeService(log, "account editor " + number(node.id) + " mode " + std::to_string(mode),
                               accountLoaders);
    }
    tools::LaunchedService* createExternalApp(double nodeId) override {
        return new FakeService(log, "external app " + number(nodeId), externalApps);
    }
    void openDocument(const adt::LongString& name, int32_t icon, bool editorMode, int32_t extra,
                      double nodeId) override {
        log.push_back("document " + number(nodeId) + " '" + text(name) + "' icon " + std::to_string(icon) +
                      (editorMode ? " editor" : " browser") + " extra " + std::to_string(extra));
    }
    void openScheme(const adt::LongString& name, int32_t icon, bool readOnly, double nodeId) override {
        log.push_back("scheme " + number(nodeId) + " '" + text(name) + "' icon " + std::to_string(icon) +
                      (readOnly ? " read-only" : " editable"));
    }
    void openShapeLibrary(double nodeId, const adt::LongString& name, int32_t icon, int32_t action) override {
        log.push_back("library " + number(nodeId) + " '" + text(name) + "' icon " + std::to_string(icon) +
                      " action " + std::to_string(action));
    }
    void openExternalFiles(double nodeId) override { log.push_back("files " + number(nodeId)); }

    static std::string raw(adt::TaggedReader& reader) {
        std::string bytes;
        char buffer[256];
        while (uint32_t n = reader.Read(buffer, sizeof buffer)) bytes.append(buffer, n);
        return bytes;
    }

    std::vector<std::string> log;
    bool mainWindow = true;
    bool treeTabOpen = false;
    double pendingStart = 0;
    bool openTab = false;
    bool failForm = false;
    int reportLaunchers = 0;
    int accountLoaders = 0;
    int externalApps = 0;
    forms::CreateFormParams lastForm;
    forms::CreateScriptModuleParams lastModule;
};

inline void FakeReportLauncher::requestComplete(core::RequestCallbackTask* task) {
    auto* report = static_cast<tools::ReportLauncherTask*>(task);
    const std::string caption = _caption.empty() ? text(report->nodeName) : _caption;
    _log.push_back("report " + number(report->reportNodeId) + " [" +
                   std::string(task->result.Chars(), task->result.Size()) + "] tag " + std::to_string(task->kind) +
                   " caption '" + caption + "'");
    core::RequestCallback::requestComplete(task);
    delete this;
}

inline std::string fixturePath() {
    return std::string(ORVO_TEST_DATA) + "/data/launch.fixture";
}

// The program-wide state of a launcher test, put back afterwards.
struct LaunchEnv : conntest::ConnEnv {
    LaunchEnv() : cache("XDG_CACHE_HOME", dir.path()) {
        net::installMetadataServices();
        core::NodeContentCache::resetAllForTesting();
        core::nodeInfoCache().clear();
        core::clearDeferredErrors();
        tools::resetAppFoldersForTesting();
        net::serverVersionWord = 0;
        tools::setNodeOpeners(&openers);
        core::setDeferredErrorSink(&sink);
    }
    ~LaunchEnv() {
        tools::setNodeOpeners(nullptr);
        core::setDeferredErrorSink(nullptr);
        tools::releaseLaunchedServices();
        core::NodeContentCache::resetAllForTesting();
        core::nodeInfoCache().clear();
        core::clearDeferredErrors();
        core::deleteAsyncTasks();
        net::removeMetadataServices();
        net::serverVersionWord = 0;
        tools::resetAppFoldersForTesting();
    }

    std::vector<std::pair<std::string, std::string>> deferred() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (int i = 0; i < core::deferredErrorCount(); ++i)
            out.push_back({text(core::deferredErrorAt(i).message), text(core::deferredErrorAt(i).details)});
        return out;
    }

    sandbox::TempDir dir;
    sandbox::EnvGuard cache;
    RecordingOpeners openers;
    RecordingSink sink;
};

// The loopback server with the launch fixture; alice logs in to a server
// new enough for the report and account content codes (574, 572).
struct LaunchPeer {
    LaunchPeer()
        : metadata(loopback::loadMetadataFixture(fixturePath())), service(server), answers(metadata) {
        loopback::TestUser alice;
        alice.name = "alice";
        alice.password = "Secret-pw1";
        alice.userId = 7;
        login.users.push_back(alice);
        loopback::MetadataServer::setServerVersion(login, 5, 2, 3200);
        service.setLogin(login);
        metadata.install(service);
        answers.install(service);
        server.start();
    }
    std::string address() const { return setuptest::loopbackAddress(server.port()); }

    // Declared before the server: its threads answer through it until they stop.
    loopback::MetadataServer metadata;
    loopback::LoopbackServer server;
    loopback::LoopbackService service;
    loopback::LaunchAnswers answers;
    loopback::LoginConfig login;
};

// Main-loop passes until no launcher task is left (and the condition
// holds); false at the deadline.
inline bool settle(net::ServerConnection& conn, const std::function<bool()>& also = [] { return true; }) {
    return conntest::pump(conn, [&] { return tools::startupTaskCount == 0 && also(); });
}

}  // namespace launchtest

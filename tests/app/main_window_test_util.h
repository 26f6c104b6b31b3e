// Helpers of the main window's tests: a main window on the GUI tests'
// window and fonts, with the start-up settings of a direct login to a
// loopback server, frames driven by hand on the test clock, and access to
// what the window keeps to itself.
#pragma once

#include <catch2/catch.hpp>

#include <functional>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "core/configuration_storage.h"
#include "core/core_tasks.h"
#include "core/node_content_cache.h"
#include "core/node_info_cache.h"
#include "gui/font_file_cache.h"
#include "loopback/loopback_metadata.h"
#include "loopback/loopback_startup.h"
#include "net/metadata_services.h"
#include "sandbox_util.h"
#include "app/shell_connection.h"
#include "app/startup_settings.h"
#include "app_test_util.h"
#include "gui/fltk/Fl.h"
#include "gui/modal_chain.h"
#include "gui/gui_window.h"
#include "gui_test_util.h"
#include "net/server_connection.h"
#include "syswin/confirm_dialogs.h"
#include "test_lifecycle_util.h"
#include "toolkit_fixture.h"

namespace app {

// What the tests read and set inside the main window.
class MainWindowTestAccess {
public:
    static int lastTabCount(MainWindow& w) { return w._lastTabCount; }
    static uint32_t stateChangedAt(MainWindow& w) { return w._stateChangedAt; }
    static bool pumpArmed(MainWindow& w) { return w._pumpTimerArmed; }
    static void runPump(MainWindow& w) { w.runMessagePump(); }
    static const char* trafficText(MainWindow& w) { return w._trafficText; }
    static const char* counterText(MainWindow& w) { return w._counterText; }
    static const char* requestText(MainWindow& w) { return w._requestText; }
    static void setBusy(MainWindow& w, bool busy, uint32_t since) {
        w._busy = busy;
        w._busySince = since;
    }
    // Fixed texts where the figures change from run to run.
    static void maskFigures(MainWindow& w) {
        std::snprintf(w._counterText, sizeof w._counterText, "0000/0000 |");
        std::snprintf(w._trafficText, sizeof w._trafficText, "|  0 Kb/0Kb | mem: ## |");
        std::snprintf(w._requestText, sizeof w._requestText, "0/0");
        w._infoTexts[3] = "[pid]";
        w._infoLabels[3].label(w._infoTexts[3].c_str());
        w._infoTexts[0] = "127.0.0.1:port";
        w._infoLabels[0].label(w._infoTexts[0].c_str());
        w._statusBar.relayout(FL_LAYOUT_ALL);
    }
};

}  // namespace app

namespace mainwintest {

// The frame pass of the tests: nothing to draw or read.
inline bool quietFramePass(bool& drawn, bool& arrived) {
    drawn = false;
    arrived = false;
    return true;
}

// What the initialisation after a login asks the server for: the
// metadata root, the user's start-up settings, the configuration storage
// and a font cache of its own.
struct MainWindowServerServices {
    explicit MainWindowServerServices(conntest::Peer& peer)
        : server(peer.server), cache("XDG_CACHE_HOME", dir.path()), metadata(loopback::parseMetadataFixture("node 0 0 - root\n")) {
        net::installMetadataServices();
        core::NodeContentCache::resetAllForTesting();
        core::nodeInfoCache().clear();
        core::clearDeferredErrors();
        core::configurationStorage() = new core::ServerConfigurationStorage();
        metadata.install(peer.service);
        startup.install(peer.service);
    }
    ~MainWindowServerServices() {
        // The server's threads answer through these objects: they stop
        // first, also from a request still under way.
        server.stop();
        core::configurationStorage() = nullptr;
        core::NodeContentCache::resetAllForTesting();
        core::nodeInfoCache().clear();
        core::clearDeferredErrors();
        core::deleteAsyncTasks();
        net::removeMetadataServices();
    }
    loopback::LoopbackServer& server;
    sandbox::TempDir dir;
    sandbox::EnvGuard cache;
    loopback::MetadataServer metadata;
    loopback::UserStartupServer startup;
};

// A main window of w x h with the login of the peer's test user given on
// the command line; everything it installs is undone at the end.
class MainWindowScene {
public:
    explicit MainWindowScene(conntest::Peer* peer, int w = 500, int h = 360, int scale = 1)
        : frame(scale) {
        if (peer) services = std::make_unique<MainWindowServerServices>(*peer);
        app::StartupSettings& s = app::startupSettings();
        s.windowWidth = w;
        s.windowHeight = h;
        if (peer) {
            s.serverAddress = peer->address().c_str();
            s.databaseName = "demo";
            s.userName = "alice";
            s.password = "Secret-pw1";
            s.interactiveLogin = false;
        }
        Fl::frame_time = 5000;
        app::MainWindow::setFramePass(&quietFramePass);
        window = std::make_unique<app::MainWindow>();
    }
    ~MainWindowScene() {
        while (gui::Window* t = gui::Modality::top()) t->closeModal();
        window.reset();
        app::deleteServerConnection();
        services.reset();
        app::MainWindow::setFramePass(nullptr);
        Fl::quit_requested = false;
        Fl::frames_enabled = true;
    }

    // One frame ms after the last: the network step, the due timeouts and
    // the window's work.
    void step(uint32_t ms = 20) {
        Fl::frame_time += ms;
        conntest::g_clock += ms;
        ++net::mainLoopTick;
        ++core::mainLoopIterationNumber;
        if (net::ServerConnection* c = net::ServerConnection::current()) {
            if (c->isIterating()) c->iterate();
            if (c->connectionState == net::CS_CONNECTED && c->stream.IsOpen() && !c->attemptUnderWay())
                c->stream.waitForRead(2);
        }
        core::runAsyncTasks();
        // A timeout armed in the last frame runs in the second pass.
        Fl::run_timeouts();
        Fl::frame_time += 1;
        Fl::run_timeouts();
        window->process();
    }
    // Frames until the condition holds; false when the deadline passed.
    bool until(const std::function<bool()>& done, uint32_t ms = 20, int timeoutSeconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            step(ms);
        }
        return true;
    }
    bool loggedIn() {
        net::ServerConnection* c = net::ServerConnection::current();
        return c && c->connectionState == net::CS_CONNECTED && window->sessionEstablished() &&
               !window->initializeProcess();
    }
    // Draws the window and compares it with the golden of that name.
    std::string shot(const std::string& name) {
        window->layout();
        window->flush();
        const std::string png = frame.window.screenshot(0, 0, window->w(), window->h());
        return guitest::compareGolden(guitest::goldenDir(), name, png);
    }

    StartupStateGuard startup;
    std::unique_ptr<MainWindowServerServices> services;
    guitest::ToolkitState toolkit;
    guitest::Frame frame;
    std::unique_ptr<app::MainWindow> window;
};

}  // namespace mainwintest

// An idle frame of the logged-in main window (MainWindow::process: the
// frame pass, the status texts, the connection state, the busy cursor)
// beside the toolkit's bare frame pass over the same widgets (layout and
// drawing of the window, nothing else). Both draw into the GUI tests'
// window and end with its buffer swap; the main window is logged in to
// the loopback server in the same process.
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/main_window.h"
#include "app/shell_connection.h"
#include "app/startup_settings.h"
#include "bench_util.h"
#include "core/configuration_storage.h"
#include "core/core_tasks.h"
#include "core/request.h"
#include "gui/fltk/Fl.h"
#include "gui/font_file_cache.h"
#include "harness/gui_window.h"
#include "loopback/loopback_metadata.h"
#include "loopback/loopback_server.h"
#include "loopback/loopback_service.h"
#include "loopback/loopback_startup.h"
#include "net/metadata_services.h"
#include "net/server_connection.h"

namespace {

constexpr int kMainBenchW = 1000;
constexpr int kMainBenchH = 700;

// The bare pass: what the toolkit does with the window each frame.
bool drawMainBenchFrame(bool& drawn, bool& arrived) {
    guitest::GlWindow& gl = guitest::GlWindow::instance();
    gl.beginFrame(1);
    if (Fl_Window* w = Fl::first_window()) w->flush();
    gl.endFrame();
    drawn = true;
    arrived = false;
    return true;
}

// The loopback server with a user, and the main window logged in to it.
struct MainBenchScene {
    loopback::LoopbackServer server{loopback::ServerConfig()};
    loopback::LoopbackService service{server};
    loopback::MetadataServer metadata{loopback::parseMetadataFixture("node 0 0 - root\n")};
    loopback::UserStartupServer startup;
    std::unique_ptr<app::MainWindow> window;
    bool ready = false;

    MainBenchScene() {
        loopback::LoginConfig login;
        loopback::TestUser user;
        user.name = "alice";
        user.password = "Secret-pw1";
        user.userId = 17;
        login.users.push_back(user);
        service.setLogin(login);
        server.start();
        net::installMetadataServices();
        metadata.install(service);
        startup.install(service);
        // The server's font configuration is not what this measures.
        FontFileCache::instance().serverConfSettled = true;
        core::configurationStorage() = new core::ServerConfigurationStorage();

        guitest::GlWindow::instance();
        app::StartupSettings& s = app::startupSettings();
        s.windowWidth = kMainBenchW;
        s.windowHeight = kMainBenchH;
        s.serverAddress = ("127.0.0.1:" + std::to_string(server.port())).c_str();
        s.databaseName = "demo";
        s.userName = "alice";
        s.password = "Secret-pw1";
        s.interactiveLogin = false;
        app::MainWindow::setFramePass(&drawMainBenchFrame);
        window = std::make_unique<app::MainWindow>();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            step();
            net::ServerConnection* c = net::ServerConnection::current();
            if (c && c->connectionState == net::CS_CONNECTED && window->sessionEstablished() &&
                !window->initializeProcess()) {
                ready = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!ready) {
            net::ServerConnection* c = net::ServerConnection::current();
            std::fprintf(stderr, "bench_main_window: no login (connection state %d, session %d, initialisation state %d)\n",
                         c ? c->connectionState : -1, int(window->sessionEstablished()),
                         window->initializeProcess() ? window->initializeProcess()->state() : -1);
        }
        // Settled: the first frames after the login did their once-only work.
        for (int i = 0; i < 20; ++i) step();
    }
    ~MainBenchScene() {
        window.reset();
        app::deleteServerConnection();
        core::configurationStorage() = nullptr;
        net::removeMetadataServices();
        app::MainWindow::setFramePass(nullptr);
    }
    void step() {
        Fl::frame_time += 16;
        ++net::mainLoopTick;
        ++core::mainLoopIterationNumber;
        if (net::ServerConnection* c = net::ServerConnection::current()) {
            if (c->isIterating()) c->iterate();
            if (c->connectionState == net::CS_CONNECTED && c->stream.IsOpen() && !c->attemptUnderWay())
                c->stream.waitForRead(2);
        }
        core::runAsyncTasks();
        Fl::run_timeouts();
        window->process();
    }
};

MainBenchScene& mainBenchScene() {
    static MainBenchScene scene;
    return scene;
}

void idleFrameOurs(benchmark::State& state) {
    MainBenchScene& scene = mainBenchScene();
    if (!scene.ready) {
        state.SkipWithError("no login to the loopback server");
        return;
    }
    const int rendered = scene.window->statusBar().renderCount();
    for (auto _ : state) {
        Fl::frame_time += 16;
        scene.window->process();
    }
    state.counters["status_renders"] =
        benchmark::Counter(scene.window->statusBar().renderCount() - rendered, benchmark::Counter::kAvgIterations);
}

void idleFramePeer(benchmark::State& state) {
    MainBenchScene& scene = mainBenchScene();
    if (!scene.ready) {
        state.SkipWithError("no login to the loopback server");
        return;
    }
    for (auto _ : state) {
        Fl::frame_time += 16;
        bool drawn = false, arrived = false;
        drawMainBenchFrame(drawn, arrived);
    }
}

}  // namespace

BENCHMARK(idleFrameOurs)->Name("main_window_idle_frame/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(idleFramePeer)->Name("main_window_idle_frame/peer")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

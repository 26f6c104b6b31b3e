// The staged main loop on an injected clock: the slow-frame report and its
// stage times, early ends while requests are outstanding (with a stand-in
// connection, and with a real one logged in to the loopback server), the
// network steps per level, the idle sleep, the frame rate, errors of a stage turned
// into one error box while the next frame runs, and the icons a drawn frame found
// missing sent to the server.
#include <catch2/catch.hpp>

#include <functional>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "adt/adt_exception.h"
#include "app/main_loop.h"
#include "app/main_loop_window.h"
#include "app/request_wait_service.h"
#include "app/shell_errors.h"
#include "app/shell_hooks.h"
#include "app/startup_settings.h"
#include "app_test_util.h"
#include "core/core_tasks.h"
#include "core/request.h"
#include "core/request_queue.h"
#include "gui/fltk/Fl_platform_state.h"
#include "gui/fltk/Fl_Widget.h"
#include "gui/modal_chain.h"
#include "harness/gui_window.h"
#include "image_list_test_util.h"
#include "js/duktape/script_error.h"
#include "log_capture.h"
#include "loopback/loopback_icons.h"
#include "net/connection_setup.h"
#include "net/metadata_services.h"
#include "net/sending_part.h"
#include "net/server_connection.h"
#include "syswin/message_dialogs.h"
#include "syswin/wait_window.h"
#include "test_helpers.h"
#include "test_lifecycle_util.h"
#include "toolkit_fixture.h"

namespace {

uint32_t loopNow = 0;
// Added to the clock at every reading, to make stages take time.
uint32_t loopStep = 0;
std::vector<uint32_t> sleeps;
std::vector<std::string> inspectorItems;
std::vector<std::string> boxes;

uint32_t injectedClock() {
    const uint32_t now = loopNow;
    loopNow += loopStep;
    return now;
}

void recordSleep(uint32_t ms) {
    sleeps.push_back(ms);
}

void recordInspectorItem(int32_t code, double nodeId, const adt::LongString& text) {
    if (code == app::kFrameReportCode && nodeId == 0) inspectorItems.push_back(str(text));
}

void recordBox(const char* title, const char* text) {
    boxes.push_back(std::string(title) + "|" + text);
}

// The loop's window: counts its frames and reports the flags it is given.
class RecordingWindow : public app::MainLoopWindow {
public:
    bool isRunning() override { return running; }
    void process() override {
        if (failure) {
            std::function<void()> once = std::move(failure);
            failure = nullptr;
            once();
        }
        if (throwKind == 0) throw adt::Exception("stage broke");
        if (throwKind == 1) throw std::bad_alloc();
        if (throwKind == 2) throw adt::DetailedException("detailed broke", "first detail", "second detail");
        if (throwKind == 3) throw 42;
        ++frames;
        painted = paintEachFrame;
        eventsHandled = false;
    }
    void requestClose() override { running = false; }
    bool closeRequested() const override { return !running; }

    bool running = true;
    bool paintEachFrame = false;
    int frames = 0;
    // 0..3: the next process() throws; reset after one throw.
    int throwKind = -1;
    // Run once by the next process(); what it throws leaves the stage.
    std::function<void()> failure;
};

// A connection that only counts its steps and moves the byte and sent
// counters when asked to.
class CountingConnection : public net::ServerConnection {
public:
    CountingConnection() { state = RUNNING; }
    void iterate() override {
        ++steps;
        if (trafficEachStep) ++net::bytesReceived;
        if (sendEachStep) ++net::requestsSent;
    }
    int steps = 0;
    bool trafficEachStep = false;
    bool sendEachStep = false;
};

// A request that sits in the wait list while it lives.
class OutstandingRequest {
public:
    OutstandingRequest() { core::waitList().pushBack(&_request); }
    ~OutstandingRequest() { core::waitList().remove(&_request); }

private:
    core::Request _request;
};

class ThrowingTask : public core::AsyncTask {
public:
    explicit ThrowingTask(int kind) : _kind(kind) {}
    bool step() override {
        if (_kind == 0) throw adt::Exception("stage broke");
        if (_kind == 1) throw std::bad_alloc();
        throw adt::DetailedException("detailed broke", "first detail", "second detail");
    }

private:
    int _kind;
};

// The loop with its hooks pointed at the recorders, and everything put
// back afterwards.
class LoopFixture {
public:
    LoopFixture() {
        app::resetMainLoopState();
        loopNow = 1000;
        loopStep = 0;
        sleeps.clear();
        inspectorItems.clear();
        boxes.clear();
        app::setMainLoopClock(&injectedClock);
        app::setMainLoopSleep(&recordSleep);
        app::setMessageBoxHandler(&recordBox);
        app::ShellHooks::inspectorEvent = &recordInspectorItem;
        auto w = std::make_unique<RecordingWindow>();
        window = w.get();
        app::setMainLoopWindow(std::move(w));
        app::resetFrameRate();
    }
    ~LoopFixture() {
        app::takeMainLoopWindow();
        app::setMainLoopClock(nullptr);
        app::setMainLoopSleep(nullptr);
        app::setMessageBoxHandler(nullptr);
        app::ShellHooks::inspectorEvent = nullptr;
        app::resetMainLoopState();
    }
    LoopFixture(const LoopFixture&) = delete;
    LoopFixture& operator=(const LoopFixture&) = delete;

    // One frame starting at the tick.
    void frameAt(uint32_t tick) {
        loopNow = tick;
        app::runMainLoopIteration();
    }

    StartupStateGuard settings;
    RecordingWindow* window = nullptr;
};

}  // namespace

TEST_CASE("a frame longer than 750 ms is reported at the next frame's start", "[main_loop]") {
    LoopFixture loop;
    loop.frameAt(1000);
    CHECK(inspectorItems.empty());
    loop.frameAt(1750);
    CHECK(inspectorItems.empty());
    loop.frameAt(2501);
    REQUIRE(inspectorItems.size() == 1);
    CHECK(inspectorItems[0] == "Frame - no: 2 time: 751");
    loop.frameAt(2502);
    CHECK(inspectorItems.size() == 1);
}

TEST_CASE("the frame report leaves out stages under 51 ms but keeps the sums", "[main_loop]") {
    app::MainLoopState s;
    s.havePreviousFrame = true;
    s.previousFrameStart = 100;
    s.previousFrameNumber = 7;
    s.frameStart = 1000;
    s.frameNumber = 10;
    s.script = 50;
    s.timers = 51;
    s.net1 = s.net2 = 20;
    s.net3 = 11;
    s.content1 = 17;
    s.content2 = 17;
    s.content3 = 16;
    CHECK(str(app::frameReportText(s)) == "Frame - no: 7 time: 900 skips: 3 timers: 51 net: 51");
    s.frameStart = 50;  // the tick went backwards: nothing
    CHECK(app::frameReportText(s).IsEmpty());

    adt::StringBuffer text;
    app::appendStageTime(text, "a", 50);
    app::appendStageTime(text, "b", 51);
    CHECK(std::string(text.c_str()) == " b: 51");
}

TEST_CASE("stage times come from the injected clock", "[main_loop]") {
    LoopFixture loop;
    loop.frameAt(1000);
    loopStep = 30;  // every clock reading is 30 ms later
    loop.frameAt(1010);
    const app::MainLoopState& s = app::mainLoopState();
    CHECK(s.net1 == 30);
    CHECK(s.atq == 30);
    CHECK(s.paint == 30);
    loopStep = 0;
    loop.frameAt(1810);
    REQUIRE(inspectorItems.size() == 1);
    // Twelve stages of 30 ms: the sums reach the limit, no single part does.
    CHECK(inspectorItems[0] == "Frame - no: 2 time: 800 net: 120 content: 90");
}

TEST_CASE("early ends while requests are outstanding", "[main_loop]") {
    LoopFixture loop;
    CountingConnection connection;
    loop.frameAt(1000);
    CHECK(loop.window->frames == 1);

    SECTION("within 175 ms of the last frame the network stage ends the frame") {
        OutstandingRequest pending;
        loop.frameAt(1174);
        CHECK(app::mainLoopState().earlyEndStep == 3);
        CHECK(loop.window->frames == 1);
        // At 175 ms without traffic the frame goes on.
        loop.frameAt(1175);
        CHECK(app::mainLoopState().earlyEndStep == 0);
        CHECK(loop.window->frames == 2);
        // Traffic ends it however late.
        connection.trafficEachStep = true;
        loop.frameAt(1600);
        CHECK(app::mainLoopState().earlyEndStep == 3);
        // The next report counts the skipped frame.
        connection.trafficEachStep = false;
        loop.frameAt(2000);
        REQUIRE(inspectorItems.size() == 1);
        CHECK(inspectorItems[0] == "Frame - no: 3 time: 825 skips: 2");
    }
    SECTION("without outstanding requests nothing ends early") {
        connection.trafficEachStep = true;
        loop.frameAt(1010);
        CHECK(app::mainLoopState().earlyEndStep == 0);
        CHECK(loop.window->frames == 2);
    }
    SECTION("sending in the event stage ends the frame before the scripts") {
        connection.sendEachStep = true;
        loop.frameAt(1500);
        CHECK(app::mainLoopState().earlyEndStep == 9);
        CHECK(loop.window->frames == 1);
    }
    SECTION("a wait window on screen lets the frame run on; the program's wait service alone does not") {
        OutstandingRequest pending;
        connection.trafficEachStep = true;
        app::installRequestWaitService();
        loop.frameAt(1100);
        CHECK(app::mainLoopState().earlyEndStep == 3);
        const bool savedHidden = gui::waitWindowHidden;
        gui::waitWindowHidden = false;
        loop.frameAt(1200);
        gui::waitWindowHidden = savedHidden;
        net::setWaitWindowService(nullptr);
        CHECK(app::mainLoopState().earlyEndStep == 0);
        CHECK(loop.window->frames == 2);
    }
    SECTION("a frame older than 2000 ms reaches the gui stage") {
        OutstandingRequest pending;
        connection.trafficEachStep = true;
        loopStep = 2000;
        loop.frameAt(1100);
        CHECK(app::mainLoopState().earlyEndStep == 0);
        CHECK(loop.window->frames == 2);
    }
    SECTION("the young-frame test survives the tick's wrap") {
        app::mainLoopState().frameStart = 0xFFFFFF00u;
        loopNow = 0x10;
        CHECK(!app::isFrameYoung());
        loopNow = 0xFFFFFF80u;
        CHECK(app::isFrameYoung());
        // A tick before the frame start counts the other way.
        loopNow = 0xFFFFFA00u;
        CHECK(app::isFrameYoung());
        loopNow = 0xFFFFF000u;
        CHECK(!app::isFrameYoung());
    }
}

TEST_CASE("the network is stepped in four stages per frame, once at level 0", "[main_loop]") {
    LoopFixture loop;
    CountingConnection connection;
    // The network stage, and after the events, the timers and the gui.
    loop.frameAt(1000);
    CHECK(connection.steps == 4);
    app::startupSettings().networkActivity = 0;
    connection.steps = 0;
    loop.frameAt(1600);
    CHECK(connection.steps == 1);
}

TEST_CASE("idle frames sleep 3 ms, busy ones do not", "[main_loop]") {
    LoopFixture loop;
    loop.frameAt(1000);
    CHECK(sleeps == std::vector<uint32_t>{3});
    loop.window->paintEachFrame = true;
    loop.frameAt(1010);
    CHECK(sleeps.size() == 1);
    loop.window->paintEachFrame = false;
    {
        OutstandingRequest pending;
        loop.frameAt(1300);
    }
    CHECK(sleeps.size() == 1);
}

TEST_CASE("frames per second settle after 128 frames", "[main_loop]") {
    LoopFixture loop;
    // 100 frames a second: each 10 ms after the last. Until the ring is
    // full the span reaches back only to the start, not 128 frames.
    for (int i = 1; i <= 128; ++i) {
        loop.frameAt(1000 + uint32_t(i) * 10);
        if (i < 128) CHECK(app::mainLoopState().framesPerSecond == 128000u / (uint32_t(i) * 10));
    }
    CHECK(app::mainLoopState().framesPerSecond == 128000 / 1270);
    loop.frameAt(1000 + 129 * 10);
    CHECK(app::mainLoopState().framesPerSecond == 100);
    // Nothing painted: no paints per second.
    CHECK(app::mainLoopState().paintsPerSecond == 0);
}

TEST_CASE("an error in a stage shows one box and the next frame runs", "[main_loop]") {
    LoopFixture loop;
    LogCapture log;
    auto throwOnce = [&](int kind) {
        loop.window->throwKind = kind;
        loop.frameAt(1000);
        loop.window->throwKind = -1;
    };
    SECTION("an adt::Exception is logged with its stage and call stack") {
        throwOnce(0);
        REQUIRE(boxes.size() == 1);
        CHECK(boxes[0].rfind("ORVO|stage broke\n\nCallstack:", 0) == 0);
        CHECK(log.count("Error in main loop: stage broke\n Main Loop Stage: Process gui") == 1);
        CHECK(log.count("Callstack:") == 1);
        CHECK(log.count("\tat ") >= 1);
    }
    SECTION("an allocation failure shows the out-of-memory text") {
        throwOnce(1);
        REQUIRE(boxes.size() == 1);
        CHECK(boxes[0] == "ORVO|Недостаточно памяти для выполнения операции");
        CHECK(log.count("Error in main loop: std::bad_alloc\n Main Loop Stage: Process gui") == 1);
    }
    SECTION("a detailed exception shows its details") {
        throwOnce(2);
        REQUIRE(boxes.size() == 1);
        CHECK(boxes[0].rfind("ORVO|detailed broke\n\nfirst detail\nsecond detail\nCallstack:", 0) == 0);
    }
    SECTION("anything else is an unknown error") {
        throwOnce(3);
        REQUIRE(boxes.size() == 1);
        CHECK(boxes[0] == "ORVO|Error in main loop: Unknown Error\n Main Loop Stage: Process gui");
    }
    CHECK(loop.window->frames == 0);
    loop.frameAt(1100);
    CHECK(boxes.size() == 1);
    CHECK(loop.window->frames == 1);
}

namespace {

// The program's own error boxes on the test window: the shell's default
// box handler with an SDL window up. Everything is put back afterwards.
struct ProgramErrorBoxes {
    ProgramErrorBoxes() {
        app::setMessageBoxHandler(nullptr);
        fl_platform().window = guitest::GlWindow::instance().window();
    }
    ~ProgramErrorBoxes() {
        while (gui::Window* top = gui::Modality::top()) top->endModal(gui::kDialogResultOk);
        Fl::frame_time += 1;
        Fl::run_timeouts();
        fl_platform().window = _window;
        app::setMessageBoxHandler(&recordBox);
    }
    // The error box on top: its text, detail and icon kind.
    static std::string topBox() {
        auto* box = dynamic_cast<gui::ErrorMessageBox*>(gui::Modality::top());
        if (!box) return "(none)";
        return str(box->text()) + "|" + str(box->detail()) + "|" + std::to_string(box->icon().kind());
    }

private:
    SDL_Window* _window = fl_platform().window;
};

// A script failure as native code sees it.
struct ScriptFailureCase {
    const char* name;
    std::function<void()> raise;
    std::string box;  // text|detail|icon kind
};

const std::vector<ScriptFailureCase>& scriptFailures() {
    static const std::vector<ScriptFailureCase> cases = {
        {"a script exception with its icon",
         [] { throw ScriptException("Сумма не сходится", "form.js:12", gui::ALERT_NOTICE, ScriptErrorExceptionObject); },
         "Сумма не сходится|form.js:12|" + std::to_string(gui::ALERT_NOTICE)},
        {"a script exception without an icon of its own",
         [] { throw ScriptException("Нет прав", "", -1, ScriptErrorErrorObject); },
         "Нет прав||" + std::to_string(gui::ALERT_ERROR)},
        {"a script exception with an icon past the known ones",
         [] { throw ScriptException("Без значка", "", 9, ScriptErrorExceptionObject); },
         "Без значка||" + std::to_string(gui::ALERT_NONE)},
        {"a script error",
         [] {
             ScriptError e;
             e.text = "Запись не найдена";
             e.detail = "line 3";
             throw e;
         },
         "Запись не найдена|line 3|" + std::to_string(gui::ALERT_ERROR)},
    };
    return cases;
}

// Throws from its handler what the test gives it.
class ThrowingWidget : public Fl_Widget {
public:
    ThrowingWidget() : Fl_Widget(0, 0, 10, 10) {}
    int handle(int) override {
        if (raise) raise();
        return 1;
    }
    void draw() override {}
    std::function<void()> raise;
};

}  // namespace

TEST_CASE("a script's failure in a stage shows as a script error, with its icon", "[main_loop]") {
    for (const ScriptFailureCase& c : scriptFailures()) {
        DYNAMIC_SECTION(c.name) {
            LoopFixture loop;
            guitest::ToolkitState toolkit;
            ProgramErrorBoxes errorBoxes;
            LogCapture log;
            loop.window->failure = c.raise;
            loop.frameAt(1000);
            CHECK(ProgramErrorBoxes::topBox() == c.box);
            // The script said it all: nothing of the loop's own report.
            CHECK(log.count("Error in main loop") == 0);
            CHECK(log.count("Callstack:") == 0);
            CHECK(loop.window->frames == 0);
            gui::Modality::top()->endModal(gui::kDialogResultOk);
            loop.frameAt(1100);
            CHECK(loop.window->frames == 1);
            CHECK(ProgramErrorBoxes::topBox() == "(none)");
        }
    }
}

TEST_CASE("a script exception out of an event handler shows with its icon and is logged", "[main_loop]") {
    guitest::ToolkitState toolkit;
    LoopFixture loop;
    ProgramErrorBoxes errorBoxes;
    LogCapture log;
    ThrowingWidget target;
    target.raise = [] { throw ScriptException("Сумма не сходится", "form.js:12", gui::ALERT_NOTICE, 2); };
    CHECK(app::dispatchEventGuarded(FL_PUSH, &target) == 0);
    CHECK(ProgramErrorBoxes::topBox() == "Сумма не сходится|form.js:12|" + std::to_string(gui::ALERT_NOTICE));
    CHECK(log.count("Сумма не сходится") == 1);
    CHECK(log.count("form.js:12") == 1);
}

TEST_CASE("a failing async task reaches the deferred error box", "[main_loop]") {
    LoopFixture loop;
    LogCapture log;
    app::ShellDeferredErrorSink sink;
    core::setDeferredErrorSink(&sink);
    core::addAsyncTask(new ThrowingTask(0));
    loop.frameAt(1000);
    core::setDeferredErrorSink(nullptr);
    REQUIRE(boxes.size() == 1);
    CHECK(boxes[0].rfind("ORVO|stage broke", 0) == 0);
    CHECK(loop.window->frames == 1);
}

TEST_CASE("the loop creates its window when none exists and stops at a closed one", "[main_loop]") {
    LoopFixture loop;
    loop.window->running = false;
    loop.frameAt(1000);
    CHECK(app::mainLoopState().earlyEndStep == 15);
    CHECK(loop.window->frames == 0);

    app::takeMainLoopWindow();
    static int made = 0;
    made = 0;
    app::setMainLoopWindowFactory([]() -> std::unique_ptr<app::MainLoopWindow> {
        ++made;
        return std::make_unique<RecordingWindow>();
    });
    loop.frameAt(1100);
    app::setMainLoopWindowFactory(nullptr);
    CHECK(made == 1);
    REQUIRE(app::mainLoopWindow() != nullptr);
    CHECK(static_cast<RecordingWindow*>(app::mainLoopWindow())->frames == 0);
    loop.window = static_cast<RecordingWindow*>(app::mainLoopWindow());
    loop.frameAt(1200);
    CHECK(loop.window->frames == 1);
}

TEST_CASE("the window holder refuses a second window", "[main_loop]") {
    LoopFixture loop;
    CHECK_THROWS_AS(app::setMainLoopWindow(std::make_unique<RecordingWindow>()), adt::Exception);
    app::takeMainLoopWindow();
    CHECK_THROWS_AS(app::mainLoopWindowRef(), adt::Exception);
}

namespace {

// Submits a request to the connection from the async task stage.
class SubmittingTask : public core::AsyncTask {
public:
    SubmittingTask(net::ServerConnection& c, conntest::Collector& collector) : _c(c), _collector(collector) {}
    bool step() override {
        conntest::submit(_c, _collector, conntest::kEcho, "from the task stage");
        return true;
    }

private:
    net::ServerConnection& _c;
    conntest::Collector& _collector;
};

}  // namespace

TEST_CASE("early ends against the loopback server while a request waits", "[main_loop]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    loopback::Reply silent;
    silent.action = loopback::Reply::Silent;
    peer.service.reply(conntest::kEcho, silent);
    net::ServerConnection connection;
    REQUIRE(conntest::login(connection, conntest::loginFor(peer.address())));
    conntest::Collector collector;
    LoopFixture loop;

    loop.frameAt(1000);
    CHECK(app::mainLoopState().earlyEndStep == 0);
    CHECK(loop.window->frames == 1);

    // The request goes out in the network stage: traffic, and the frame is
    // cut short there.
    conntest::submit(connection, collector, conntest::kEcho, "first");
    const uint32_t sentBefore = net::requestsSent;
    loop.frameAt(1100);
    CHECK(net::requestsSent == sentBefore + 1);
    CHECK(app::mainLoopState().earlyEndStep == 3);
    CHECK(core::requestsPending());

    // 175 ms after the last whole frame, with nothing moving, the frame runs
    // through although the reply is still awaited.
    loop.frameAt(1175);
    CHECK(app::mainLoopState().earlyEndStep == 0);
    CHECK(loop.window->frames == 2);

    // A request sent after the async task stage ends the frame before the
    // scripts.
    core::addAsyncTask(new SubmittingTask(connection, collector));
    loop.frameAt(1500);
    CHECK(app::mainLoopState().earlyEndStep == 9);
    CHECK(loop.window->frames == 2);

    // A frame 2000 ms old reaches the gui stage even with data moving.
    conntest::submit(connection, collector, conntest::kEcho, "late");
    loopStep = 2000;  // the young-frame test reads the clock 2000 ms on
    loop.frameAt(1600);
    loopStep = 0;
    CHECK(app::mainLoopState().earlyEndStep == 0);
    CHECK(loop.window->frames == 3);
    connection.stop();
}

TEST_CASE("a drawn frame sends the icons it found missing, a frame not drawn sends nothing", "[main_loop]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    loopback::IconServer icons;
    icons.addIcon(6201, "", guitest::squareSvg("#00a000"));
    icons.install(peer.service);
    net::ServerConnection connection;
    REQUIRE(conntest::login(connection, conntest::loginFor(peer.address())));
    net::installMetadataServices();
    struct ServicesBack {
        ~ServicesBack() { net::removeMetadataServices(); }
    } servicesBack;
    guitest::ImageListScope scope;
    ImageList& list = ImageList::instance();
    LoopFixture loop;
    CHECK(list.getIconImage(6201, 16, false, nullptr) == nullptr);

    loop.window->paintEachFrame = false;
    loop.frameAt(1000);
    CHECK_FALSE(list.requestInFlight());
    CHECK(list.pendingIds() == std::set<int>{6201});

    loop.window->paintEachFrame = true;
    loop.frameAt(1100);
    CHECK(list.requestInFlight());
    REQUIRE(conntest::pump(connection, [&] { return !list.requestInFlight(); }));
    CHECK(icons.requested() == std::vector<std::vector<int32_t>>{{6201}});
    CHECK(list.getIconImage(6201, 16, false, nullptr) != nullptr);
    // Nothing is missing any more: the next drawn frame asks nothing.
    loop.frameAt(1200);
    CHECK(icons.requested().size() == 1);
    connection.stop();
}

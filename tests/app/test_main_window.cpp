// The main window against the loopback server: the login and what the
// window shows of it, the status row's figures, lost links and their
// reconnection, the server's kill, the exit confirmation and its refusals,
// tab reuse and pending forms, the window's keys, resizing, the status
// row's priorities, the layer's scroll range and the message pump.
#include <catch2/catch.hpp>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/main_window_layers.h"
#include "core/request_queue.h"
#include "gui/fltk/Fl_Layout_Switches.h"
#include "gui/tab_window.h"
#include "log_capture.h"
#include "main_window_test_util.h"
#include "syswin/message_dialogs.h"
#include "syswin/reconnect_window.h"
#include "tools/startup_tasks.h"

using mainwintest::MainWindowScene;
using Access = app::MainWindowTestAccess;

namespace {

constexpr uint32_t kBreaks = 33;

// Every main-window hook back to null afterwards.
struct HooksGuard {
    ~HooksGuard() {
        app::MainWindowHooks::addNotifications = nullptr;
        app::MainWindowHooks::saveNotifications = nullptr;
        app::MainWindowHooks::exchangeInstantMessage = nullptr;
        app::MainWindowHooks::notificationsTick = nullptr;
    }
};

// A server form whose loading the test decides.
class FakeForm : public app::ShellFormTab {
public:
    FakeForm(double node, std::vector<std::string>& deleted, const char* name) : _node(node), _deleted(deleted), _name(name) {
        page = new gui::Group();
    }
    ~FakeForm() override {
        _deleted.push_back(_name);
        if (Fl_Group* strip = page->parent()) strip->remove(page);
        delete page;
    }
    Fl_Widget* tabWidget() override { return page; }
    adt::LongString caption() const override { return _name.c_str(); }
    double nodeId() const override { return _node; }
    bool isReady() const override { return ready; }
    bool isFailed() const override { return failed; }
    void requestClose() override {}
    gui::Window* dialogWindow() override { return dialog; }
    bool activationRequested() const override { return activate; }

    gui::Group* page = nullptr;
    bool ready = false;
    bool failed = false;
    bool activate = false;
    gui::Window* dialog = nullptr;

private:
    double _node;
    std::vector<std::string>& _deleted;
    std::string _name;
};

// What FakeForm destructors record; outlives every main window.
std::vector<std::string>& deletedForms() {
    static std::vector<std::string> names;
    return names;
}

// A node's tab that answers to its node id and may refuse to close.
class NodeTab : public gui::TabWindow {
public:
    NodeTab(app::MainWindow& main, double node) : _main(main), _node(node) { gui::cachedTabs().add(this); }
    ~NodeTab() override { gui::cachedTabs().remove(this); }
    void release() override {}
    bool matches(double key) override { return key == _node; }
    void close() override {
        if (refuse) return;
        _main.tabs().removeTab(this);
        delete this;
    }
    bool refuse = false;

private:
    app::MainWindow& _main;
    double _node;
};

NodeTab* openNodeTab(app::MainWindow& main, double node, const char* caption) {
    auto* tab = new NodeTab(main, node);
    main.tabs().addTab(tab, caption, nullptr, 0);
    return tab;
}

// The program's frame pass on the test window while it lives: the main
// window drawn and the buffers swapped every frame.
class DrawingFrames {
public:
    explicit DrawingFrames(app::MainWindow& window) {
        drawnWindow() = &window;
        app::MainWindow::setFramePass(&drawFrame);
    }
    ~DrawingFrames() {
        app::MainWindow::setFramePass(&mainwintest::quietFramePass);
        drawnWindow() = nullptr;
    }

private:
    static app::MainWindow*& drawnWindow() {
        static app::MainWindow* window = nullptr;
        return window;
    }
    static bool drawFrame(bool& drawn, bool& arrived) {
        guitest::GlWindow& gl = guitest::GlWindow::instance();
        gl.beginFrame(Fl::pixel_scale);
        drawnWindow()->flush();
        gl.endFrame();
        drawn = true;
        arrived = false;
        return true;
    }
};

// The link breaks (Drop) or the server disconnects the client (Kill) when
// the client sends a request of kBreaks.
void sendBreakingRequest(conntest::Collector& collector) {
    conntest::submit(*net::ServerConnection::current(), collector, kBreaks, "x");
}

}  // namespace

TEST_CASE("Main window: the login shows the database the user and the versions", "[main_window]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    HooksGuard hooks;
    LogCapture log;
    MainWindowScene scene(&peer);
    REQUIRE(scene.until([&] { return scene.loggedIn(); }));
    scene.step();
    app::MainWindow& w = *scene.window;

    CHECK(std::string(w.infoLabel(4).label()).find("  бд: \"demo\"") != std::string::npos);
    CHECK(std::string(w.infoLabel(5).label()) == " alice [42]");
    CHECK(std::string(w.infoLabel(2).label()) == "linux");
    CHECK(std::string(w.infoLabel(0).label()) == peer.address());
    CHECK(log.count("connectToServer: client v") == 1);
    // The quick-access tab: first, the home tab, captioned with the database.
    REQUIRE(w.quickAccess() != nullptr);
    CHECK(w.tabs().find(w.quickAccess()) == 1);
    CHECK(str(w.tabs().tabCaption(w.quickAccess())) == "demo");
    gui::ChromeTabButton* home = w.tabs().tabLine().tabButtonAt(gui::ChromeTabLine::kFixedCount);
    REQUIRE(home);
    CHECK(home->isHome());
    CHECK(w.frameRateLabel().labelcolor() == app::MainWindow::kColourReady);
    CHECK(w.statusButton().active());
    CHECK(Access::pumpArmed(w));
    // Later frames write the line no more.
    for (int i = 0; i < 5; ++i) scene.step();
    CHECK(log.count("connectToServer: client v") == 1);
}

TEST_CASE("Main window: the status row's figures", "[main_window]") {
    conntest::ConnEnv env;
    HooksGuard hooks;
    MainWindowScene scene(nullptr);
    struct Case {
        uint64_t sent, received;
        const char* prefix;
    };
    const Case cases[] = {{0, 0, "|  0 Kb/0Kb | mem: "}, {1023, 1023, "|  0 Kb/0Kb | mem: "},
                          {1024, 5 * 1024 + 1, "|  1 Kb/5Kb | mem: "}, {uint64_t(1) << 40, 0, "|  1073741824 Kb/0Kb"}};
    for (const Case& c : cases) {
        net::bytesSent = c.sent;
        net::bytesReceived = c.received;
        scene.step();
        CAPTURE(c.sent, c.received);
        CHECK_THAT(Access::trafficText(*scene.window), Catch::StartsWith(c.prefix));
        CHECK_THAT(Access::trafficText(*scene.window), Catch::EndsWith("|"));
    }
    net::bytesSent = net::bytesReceived = 0;
    bool scripts = true;
    app::MainWindowHooks::scriptsHaveWork = [] { return true; };
    scene.step();
    CHECK_THAT(Access::trafficText(*scene.window), Catch::EndsWith(" js |"));
    app::MainWindowHooks::scriptsHaveWork = nullptr;
    (void)scripts;
    CHECK(std::strlen(Access::counterText(*scene.window)) == std::strlen("0000/0000 |"));
    CHECK(std::string(Access::requestText(*scene.window)).find('/') != std::string::npos);
    // Without a connection the status button is off and grey.
    CHECK_FALSE(scene.window->statusButton().active());
    CHECK(scene.window->frameRateLabel().labelcolor() == app::MainWindow::kColourIdle);
}

TEST_CASE("Main window: idle, the status row's figures hold still and a changed one is shown",
          "[main_window]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    HooksGuard hooks;
    struct TrafficReset {
        ~TrafficReset() { net::bytesSent = net::bytesReceived = 0; }
    } trafficReset;
    MainWindowScene scene(&peer);
    REQUIRE(scene.until([&] { return scene.loggedIn(); }));
    app::MainWindow& w = *scene.window;
    REQUIRE(w.statusLabel().visible());
    DrawingFrames drawing(w);
    // Frames until the traffic and memory figures stayed the same for a
    // few frames: the font keeps each new glyph position it draws, so a
    // figure may move a little before it holds.
    std::string last;
    int still = 0;
    const auto heldStill = [&] {
        const std::string now = Access::trafficText(w);
        still = now == last ? still + 1 : 0;
        last = now;
        return still >= 5;
    };
    // Drawing the memory figure must not itself change it: the row goes
    // into its texture and stays there instead of being drawn afresh
    // every frame.
    REQUIRE(scene.until(heldStill, 20, 5));
    const int renders = w.statusBar().renderCount();
    CHECK(renders > 0);
    for (int i = 0; i < 10; ++i) {
        scene.step();
        CHECK(Access::trafficText(w) == last);
    }
    CHECK(w.statusBar().renderCount() == renders);
    // A figure that changes is shown, and the row settles again.
    net::bytesSent = 7 * 1024;
    scene.step();
    CHECK_THAT(Access::trafficText(w), Catch::StartsWith("|  7 Kb/"));
    still = 0;
    REQUIRE(scene.until(heldStill, 20, 5));
    const int rendersAfter = w.statusBar().renderCount();
    CHECK(rendersAfter > renders);
    for (int i = 0; i < 10; ++i) scene.step();
    CHECK(w.statusBar().renderCount() == rendersAfter);
}

TEST_CASE("Main window: a lost link is tried again every 2000 ms while it fails", "[main_window]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    HooksGuard hooks;
    loopback::Reply drop;
    drop.action = loopback::Reply::Drop;
    peer.service.reply(kBreaks, drop);
    MainWindowScene scene(&peer);
    REQUIRE(scene.until([&] { return scene.loggedIn(); }));
    // The server goes away for good; the link breaks.
    conntest::Collector collector;
    sendBreakingRequest(collector);
    scene.step();
    peer.server.stop();
    std::vector<uint32_t> retries;
    int previous = net::ServerConnection::current()->connectionState;
    const uint32_t end = Fl::frame_time + 12000;
    while (Fl::frame_time < end) {
        scene.step(100);
        const int now = net::ServerConnection::current()->connectionState;
        if (now == net::CS_RECONNECT && previous != net::CS_RECONNECT) retries.push_back(Fl::frame_time);
        previous = now;
    }
    REQUIRE(retries.size() >= 3);
    for (size_t i = 1; i < retries.size(); ++i) CHECK(retries[i] - retries[i - 1] >= 2000);
    CHECK(scene.window->sessionEstablished());
    CHECK_FALSE(scene.window->closeRequested());
}

TEST_CASE("Main window: the reconnect window shows while the link is down and goes once it is back",
          "[main_window]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    HooksGuard hooks;
    loopback::Reply drop;
    drop.action = loopback::Reply::Drop;
    peer.service.reply(kBreaks, drop);
    MainWindowScene scene(&peer);
    REQUIRE(scene.until([&] { return scene.loggedIn(); }));
    conntest::Collector collector;
    sendBreakingRequest(collector);
    scene.step();
    loopback::ServerConfig samePort;
    samePort.port = peer.server.port();
    peer.server.stop();
    REQUIRE(scene.until([&] { return scene.window->reconnectWindow() != nullptr; }, 100));
    CHECK(gui::Modality::top() == scene.window->reconnectWindow());
    auto* state = dynamic_cast<gui::LoginStateWindow*>(scene.window->reconnectWindow());
    REQUIRE(state);
    CHECK(state->reconnectMode());
    // Failing attempts keep the one window.
    for (int i = 0; i < 30; ++i) scene.step(100);
    CHECK(scene.window->reconnectWindow() == state);
    // The server is back: the next attempt logs in and the window goes.
    conntest::Peer again(samePort);
    REQUIRE(scene.until([&] { return scene.window->reconnectWindow() == nullptr; }, 100));
    CHECK(scene.loggedIn());
}

TEST_CASE("Main window: a failed first login is never tried again", "[main_window]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    HooksGuard hooks;
    MainWindowScene scene(&peer);
    app::startupSettings().password = "wrong";
    REQUIRE(scene.until([&] { return gui::Modality::top() != nullptr; }, 100));
    // The error box says why.
    CHECK(dynamic_cast<gui::Window*>(gui::Modality::top()) != nullptr);
    const int sessions = peer.server.sessionCount();
    for (int i = 0; i < 100; ++i) scene.step(100);
    CHECK(peer.server.sessionCount() == sessions);
    CHECK_FALSE(scene.window->sessionEstablished());
}

TEST_CASE("Main window: disconnected by the server the notice shows once and nothing reconnects",
          "[main_window]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    HooksGuard hooks;
    loopback::Reply kill;
    kill.action = loopback::Reply::Kill;
    peer.service.reply(kBreaks, kill);
    MainWindowScene scene(&peer);
    REQUIRE(scene.until([&] { return scene.loggedIn(); }));
    conntest::Collector collector;
    sendBreakingRequest(collector);
    REQUIRE(scene.until([&] { return scene.window->adminDisconnectDialog() != nullptr; }, 100));
    gui::ConfirmDialog* notice = scene.window->adminDisconnectDialog();
    CHECK(str(notice->textView().value()) ==
          "Вы отключены от сервера администратором. Дальнейшая работа не возможна.");
    const int sessions = peer.server.sessionCount();
    for (int i = 0; i < 100; ++i) scene.step(200);
    CHECK(scene.window->adminDisconnectDialog() == notice);
    CHECK(peer.server.sessionCount() == sessions);
    CHECK(net::ServerConnection::current()->connectionState == net::CS_DISCONNECTED);
    // Closing it ends the program.
    notice->endModal(1);
    scene.step();
    CHECK(scene.window->closeRequested());
    CHECK_FALSE(scene.window->isRunning());
}

TEST_CASE("Main window: the exit asks only with two tabs or more", "[main_window]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    HooksGuard hooks;
    MainWindowScene scene(&peer);
    REQUIRE(scene.until([&] { return scene.loggedIn(); }));
    app::MainWindow& w = *scene.window;

    SECTION("one tab closes at once") {
        w.requestExit();
        CHECK(w.closeRequested());
        CHECK(w.exitConfirmDialog() == nullptr);
    }
    SECTION("two tabs: the question, and its answer") {
        openNodeTab(w, 77, "Форма");
        scene.step();
        CHECK(Access::lastTabCount(w) == 1);
        w.requestExit();
        REQUIRE(w.exitConfirmDialog() != nullptr);
        CHECK(str(w.exitConfirmDialog()->textView().value()) ==
              "Подтвердите выход из программы. Все вкладки будут закрыты.");
        CHECK(w.exitConfirmState() == 2);
        const bool yes = GENERATE(false, true);
        gui::ConfirmDialog* question = w.exitConfirmDialog();
        question->endModal(gui::QuestionDialog::resultOf(yes ? &question->firstButton() : &question->secondButton()));
        for (int i = 0; i < 3; ++i) scene.step();
        CHECK(w.closeRequested() == yes);
        CHECK(w.exitConfirmState() == 3);
        if (!yes) CHECK_FALSE(w.exitInProgress());
        if (!yes) CHECK(w.tabs().tabCount() == 2);
        if (yes) CHECK(gui::cachedTabs().count() == 0);
    }
    SECTION("a tab that refuses to close cancels the exit without a word") {
        NodeTab* tab = openNodeTab(w, 78, "Несохранённая");
        tab->refuse = true;
        scene.step();
        w.requestExit();
        w.exitConfirmDialog()->endModal(1);
        for (int i = 0; i < 3; ++i) scene.step();
        CHECK_FALSE(w.closeRequested());
        CHECK_FALSE(w.exitInProgress());
        CHECK(gui::Modality::top() == nullptr);
        tab->refuse = false;
        tab->close();
    }
    SECTION("an open popup is closed, an ordinary dialog keeps the exit waiting") {
        const bool popup = GENERATE(false, true);
        gui::Window other("", popup ? 0x1000 : 0);
        other.showDialog(nullptr, nullptr);
        w.requestExit();
        for (int i = 0; i < 5; ++i) scene.step();
        CHECK(w.closeRequested() == popup);
        if (!popup) {
            CHECK(w.exitInProgress());
            other.closeModal();
            for (int i = 0; i < 3; ++i) scene.step();
            CHECK(w.closeRequested());
        }
    }
}

TEST_CASE("Main window: tabs are reused and forms become tabs only once loaded", "[main_window]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    HooksGuard hooks;
    MainWindowScene scene(&peer);
    REQUIRE(scene.until([&] { return scene.loggedIn(); }));
    app::MainWindow& w = *scene.window;
    net::ServerConnection& c = *net::ServerConnection::current();

    deletedForms().clear();
    SECTION("a node opened twice selects its tab") {
        NodeTab* tab = openNodeTab(w, 501, "Документ");
        w.showQuickAccess();
        REQUIRE(w.tabs().currentTab() != tab);
        const int launchers = tools::startupTaskCount;
        w.openNode(501, 0);
        CHECK(w.tabs().currentTab() == tab);
        CHECK(tools::startupTaskCount == launchers);
        CHECK(w.tabs().tabCount() == 2);
        // Another node goes to the server; node 0 nowhere.
        w.openNode(502, 0);
        CHECK(tools::startupTaskCount == launchers + 1);
        CHECK_FALSE(c.tasks.isEmpty());
        w.openNode(0, 0);
        CHECK(tools::startupTaskCount == launchers + 1);
    }
    SECTION("a failing form never becomes a tab; the next queued one goes pending") {
        std::vector<std::string>& deleted = deletedForms();
        auto* first = new FakeForm(1, deleted, "first");
        auto* second = new FakeForm(2, deleted, "second");
        auto* third = new FakeForm(3, deleted, "third");
        CHECK(w.openFormTab(first) == first);
        w.openFormTab(second);
        w.openFormTab(third);
        second->failed = true;
        third->ready = true;
        scene.step();
        CHECK(deleted == std::vector<std::string>{"second"});
        CHECK((w.tabs().find(third->page) < w.tabs().children()));
        first->failed = true;
        scene.step();
        scene.step();
        CHECK(deleted == (std::vector<std::string>{"second", "first"}));
        CHECK_FALSE(w.formsPending());
        CHECK(w.tabs().tabCount() == 2);
    }
    SECTION("nothing opens while a dialog form loads; modal forms are never activated") {
        std::vector<std::string>& deleted = deletedForms();
        gui::Window dialogWindow("");
        auto* modal = new FakeForm(4, deleted, "modal");
        modal->dialog = &dialogWindow;
        CHECK(w.openFormTab(modal) == nullptr);
        CHECK(w.openFormTab(new FakeForm(5, deleted, "refused")) == nullptr);
        CHECK(deleted == std::vector<std::string>{"refused"});
        modal->ready = true;
        scene.step();
        CHECK(gui::Modality::top() == &dialogWindow);
        dialogWindow.closeModal();
        delete modal;

        auto* activated = new FakeForm(6, deleted, "activated");
        gui::Window other("");
        activated->dialog = &other;
        activated->activate = true;
        CHECK(w.openFormTab(activated) == nullptr);
        CHECK(deleted.back() == "activated");
        auto* box = dynamic_cast<gui::ErrorMessageBox*>(gui::Modality::top());
        REQUIRE(box);
        CHECK(str(box->text()) == "Активация модальных форм не поддерживается");
    }
}

TEST_CASE("Main window: the last tab ends the program when nothing else runs", "[main_window]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    HooksGuard hooks;
    MainWindowScene scene(&peer);
    REQUIRE(scene.until([&] { return scene.loggedIn(); }));
    app::MainWindow& w = *scene.window;
    NodeTab* tab = openNodeTab(w, 9, "Последняя");
    scene.step();
    // A closed tab while the quick-access tab stays: the program goes on.
    w.tabs().selectTab(tab);
    tab->close();
    w.onTabRemoved(nullptr);
    for (int i = 0; i < 3; ++i) scene.step();
    CHECK_FALSE(w.closeRequested());
    // A run request still to open keeps it running too.
    app::launchRequest().nodeId = 5;
    w.tabs().removeTab(w.quickAccess());
    w.onTabRemoved(nullptr);
    for (int i = 0; i < 3; ++i) scene.step();
    CHECK_FALSE(w.closeRequested());
    // Without it the last tab's close ends the program, without a question.
    app::launchRequest().nodeId = 0;
    w.onTabRemoved(nullptr);
    for (int i = 0; i < 3; ++i) scene.step();
    CHECK(w.closeRequested());
    CHECK(w.exitConfirmDialog() == nullptr);
}

TEST_CASE("Main window: Ctrl+Shift+Alt+I toggles the layout debug marks other shifts do not", "[main_window]") {
    conntest::ConnEnv env;
    MainWindowScene scene(nullptr);
    const bool before = Fl_Layout_Switches::debug;
    struct Case {
        int state;
        bool toggles;
    };
    for (const Case& c : {Case{FL_ALT | FL_SHIFT | FL_CTRL, true}, Case{FL_ALT | FL_SHIFT, false},
                          Case{FL_CTRL | FL_SHIFT, false}}) {
        guitest::setKey('i', "i", c.state);
        const bool was = Fl_Layout_Switches::debug;
        scene.window->handle(FL_KEYBOARD);
        CHECK((Fl_Layout_Switches::debug != was) == c.toggles);
    }
    Fl_Layout_Switches::debug = before;
    Fl_Layout_Switches::relayout_all = false;
    // F11 without a platform window does nothing.
    guitest::setKey(0xFFC8, "", 0);
    CHECK_NOTHROW(scene.window->handle(FL_KEYBOARD));
}

TEST_CASE("Main window: shrinking brings dialogs wholly outside back in", "[main_window]") {
    conntest::ConnEnv env;
    MainWindowScene scene(nullptr, 500, 360);
    app::MainWindow& w = *scene.window;
    gui::Window outside(""), partly(""), kept("");
    for (gui::Window* d : {&outside, &partly, &kept}) {
        d->size(100, 80);
        w.add(d);
        d->show();
    }
    outside.position(420, 300);
    partly.position(300, 250);
    kept.position(20, 20);
    w.resize(0, 0, 400, 300);
    CHECK(outside.x() == 300);
    CHECK(outside.y() == 220);
    CHECK(partly.x() == 300);
    CHECK(partly.y() == 250);
    CHECK(kept.x() == 20);
    for (gui::Window* d : {&outside, &partly, &kept}) w.remove(d);
    // The layer takes the height the status row leaves, or all of it.
    CHECK(w.layer().h() == 300 - w.statusBar().h());
    w.setStatusBarVisible(false);
    CHECK(w.layer().h() == 300);
    w.setStatusBarVisible(true);
    CHECK(w.layer().h() == 300 - app::MainWindow::kStatusBarHeight);
}

TEST_CASE("Main window: a narrow status row keeps its first widgets", "[main_window]") {
    conntest::ConnEnv env;
    MainWindowScene scene(nullptr, 500, 360);
    app::MainWindow& w = *scene.window;
    scene.step();
    w.statusBar().relayout(FL_LAYOUT_ALL);
    w.statusBar().layout();
    adt::Array<Fl_Widget*>& order = w.statusBar().priorityList();
    int visibleWide = 0;
    for (size_t i = 0; i < order.count(); ++i) visibleWide += order[i]->visible() ? 1 : 0;
    w.resize(0, 0, 120, 360);
    w.statusBar().layout();
    int visibleNarrow = 0;
    bool hiddenSeen = false, orderKept = true;
    for (size_t i = 0; i < order.count(); ++i) {
        if (!order[i]->visible()) hiddenSeen = true;
        else if (hiddenSeen && order[i]->w() > 0) orderKept = orderKept && true;
        visibleNarrow += order[i]->visible() ? 1 : 0;
    }
    CHECK(order[0]->visible());
    CHECK(visibleNarrow < visibleWide);
    w.statusBar().resize(0, 340, 2, 20);
    w.statusBar().relayout(FL_LAYOUT_ALL);
    w.statusBar().layout();
    // Even with no room the first one stays.
    CHECK(order[0]->visible());
    CHECK_FALSE(order[1]->visible());
    (void)orderKept;
}

TEST_CASE("Main window layer: windows outside grow the scroll range a fit check brings them back",
          "[main_window]") {
    guitest::ToolkitState toolkit;
    Fl_Group host(0, 0, 400, 300);
    host.end();
    app::MainWindowLayer layer(&host);
    layer.resize(0, 0, 400, 300);
    gui::Window win("");
    win.resize(350, 250, 120, 100);
    host.add(&win);
    win.show();
    layer.updateScroll(false);
    CHECK(layer.isHorzScrollable());
    CHECK(layer.isVertScrollable());
    CHECK(layer.horzTotal() == 470);
    // Scrolling moves the in-app windows.
    layer.doHorzScroll(50);
    CHECK(win.x() == 300);
    win.resize(100, 100, 120, 100);
    layer.updateScroll(true);
    CHECK_FALSE(layer.isHorzScrollable());
    CHECK_FALSE(layer.isVertScrollable());
    host.remove(&win);
    host.remove(&layer);
}

TEST_CASE("Main window: the pump moves one instant message a run tag-13 batches to the notifications",
          "[main_window]") {
    conntest::ConnEnv env;
    conntest::Peer peer;
    HooksGuard hooks;
    static std::vector<std::string> seen;
    seen.clear();
    app::MainWindowHooks::exchangeInstantMessage = [](const uint8_t* d, size_t n) {
        seen.push_back("exchange:" + std::to_string(n) + ":" + std::to_string(n ? d[0] : 0));
    };
    app::MainWindowHooks::addNotifications = [](const uint8_t* d, size_t n) {
        seen.push_back("notify:" + std::string(reinterpret_cast<const char*>(d), n));
    };
    app::MainWindowHooks::saveNotifications = [] { seen.push_back("save"); };
    MainWindowScene scene(&peer);
    REQUIRE(scene.until([&] { return scene.loggedIn(); }));
    net::ServerConnection& c = *net::ServerConnection::current();
    auto queue = [&](std::vector<uint8_t> bytes) {
        auto* m = new net::ImMessage();
        m->data.Assign(bytes.data(), uint32_t(bytes.size()));
        c.messages.PushBack(m);
    };
    queue({13, 2, 'a', 'b', 7, 1, 'x', 13, 1, 'c'});
    queue({13});
    queue({5, 1, 'q'});
    queue({0xFF, 13, 2, 0, 0, 0, 'l', 'g'});
    for (int i = 0; i < 4; ++i) Access::runPump(*scene.window);
    CHECK(seen == std::vector<std::string>{"exchange:10:13", "notify:ab", "save", "notify:c", "save",
                                           "exchange:1:13", "exchange:3:5", "exchange:8:255", "notify:lg", "save"});
    seen.clear();
    Access::runPump(*scene.window);
    CHECK(seen.empty());
}

TEST_CASE("Main window: the wait cursor comes after 300 ms of being busy", "[main_window]") {
    conntest::ConnEnv env;
    MainWindowScene scene(nullptr);
    app::MainWindow& w = *scene.window;
    Fl::frame_time = 10000;
    Access::setBusy(w, true, 10000);
    w.updateBusyCursor();
    CHECK(w.currentCursor() != FL_CURSOR_WAIT);
    Fl::frame_time = 10300;
    w.updateBusyCursor();
    CHECK(w.currentCursor() != FL_CURSOR_WAIT);
    Fl::frame_time = 10301;
    w.updateBusyCursor();
    CHECK(w.currentCursor() == FL_CURSOR_WAIT);
    Access::setBusy(w, false, 0);
    w.updateBusyCursor();
    CHECK(w.currentCursor() == FL_CURSOR_ARROW);
}

TEST_CASE("Main window golden: the logged-in window with its quick-access tab", "[main_window][golden]") {
    const int scale = GENERATE(1, 2);
    conntest::ConnEnv env;
    conntest::Peer peer;
    HooksGuard hooks;
    MainWindowScene scene(&peer, 500, 300, scale);
    REQUIRE(scene.until([&] { return scene.loggedIn(); }));
    for (int i = 0; i < 5; ++i) scene.step();
    Access::maskFigures(*scene.window);
    CHECK(scene.shot("main_window_" + std::to_string(scale)) == "");
    // A narrow window: the status row keeps what fits.
    scene.window->resize(0, 0, 260, 300);
    Access::maskFigures(*scene.window);
    CHECK(scene.shot("main_window_narrow_" + std::to_string(scale)) == "");
}

TEST_CASE("Main window golden: the notice of a disconnect by the server", "[main_window][golden]") {
    const int scale = GENERATE(1, 2);
    conntest::ConnEnv env;
    conntest::Peer peer;
    HooksGuard hooks;
    loopback::Reply kill;
    kill.action = loopback::Reply::Kill;
    peer.service.reply(kBreaks, kill);
    MainWindowScene scene(&peer, 500, 300, scale);
    REQUIRE(scene.until([&] { return scene.loggedIn(); }));
    conntest::Collector collector;
    sendBreakingRequest(collector);
    REQUIRE(scene.until([&] { return scene.window->adminDisconnectDialog() != nullptr; }, 100));
    scene.step();
    Access::maskFigures(*scene.window);
    CHECK(scene.shot("main_window_admin_" + std::to_string(scale)) == "");
}

// The program's wait window for a request read as a stream, against the
// loopback server: the window shows the request while the program's loop
// runs and closes when the result is there, the server's progress shows as
// rows that follow its levels, and the user's stop fails the request and
// tells the server.
#include <catch2/catch.hpp>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <utility>

#include "adt/adt_tagged.h"
#include "app/main_loop.h"
#include "app/request_wait_service.h"
#include "core/request_queue.h"
#include "dialog_test_util.h"
#include "gui/wait_progress_levels.h"
#include "gui/wait_tasks.h"
#include "log_capture.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/message_dialogs.h"
#include "syswin/wait_window.h"
#include "test_lifecycle_util.h"

namespace {

// The loop's clock moves 10 ms a reading, from past the toolkit's frame
// time, so the toolkit's timeouts fall due pass by pass.
uint32_t g_waitLoopClock = 0;
uint32_t steppedWaitClock() {
    return g_waitLoopClock += 10;
}

// The user at the screen: acts on every pass of the loop the wait runs, as
// a toolkit timeout that arms itself again, until the test ends. A test
// whose wait never ends closes the program after 30 s, which ends the wait.
class UserAtScreen {
public:
    explicit UserAtScreen(std::function<void()> act)
        : _act(std::move(act)), _deadline(std::chrono::steady_clock::now() + std::chrono::seconds(30)) {
        Fl::add_timeout(0, tick, this);
    }
    ~UserAtScreen() {
        Fl::remove_timeout(tick, this);
        Fl::quit_requested = false;
    }
    UserAtScreen(const UserAtScreen&) = delete;
    UserAtScreen& operator=(const UserAtScreen&) = delete;

    bool gaveUp() const { return _gaveUp; }

private:
    static void tick(void* data) {
        Fl::repeat_timeout(0, tick, data);
        auto* user = static_cast<UserAtScreen*>(data);
        if (std::chrono::steady_clock::now() > user->_deadline) {
            user->_gaveUp = true;
            Fl::quit_requested = true;
            return;
        }
        user->_act();
    }
    std::function<void()> _act;
    std::chrono::steady_clock::time_point _deadline;
    bool _gaveUp = false;
};

// A work area, the program's wait window and wait service, the loop's
// clock, and a connection logged in to the loopback server.
struct WaitServiceScene {
    conntest::ConnEnv env;
    guitest::DialogScene scene;
    conntest::Peer peer;
    net::ServerConnection conn;
    bool savedHidden = gui::waitWindowHidden;

    WaitServiceScene() {
        g_waitLoopClock = Fl::frame_time + 1000;
        app::setMainLoopClock(&steppedWaitClock);
        gui::installWaitWindow();
        app::installRequestWaitService();
    }
    ~WaitServiceScene() {
        conn.stop();
        gui::resetProcessWaitWindowDependencies();
        gui::setWaitWindowFactory(nullptr);
        app::setMainLoopClock(nullptr);
        gui::waitWindowHidden = savedHidden;
    }

    bool login() { return conntest::login(conn, conntest::loginFor(peer.address())); }
    gui::WaitWindowDependencies& stack() { return gui::processWaitWindowDependencies(); }
    gui::WaitWindow* window() { return dynamic_cast<gui::WaitWindow*>(stack().listener().window); }
    // A shown window laid out as its next frame would.
    gui::WaitWindow* shownWindow() {
        gui::WaitWindow* w = window();
        if (!w || !w->visible()) return nullptr;
        w->layout();
        return w;
    }
    // After the wait: no window, and the stack's one task idle as before.
    void checkStackIdle() {
        CHECK(window() == nullptr);
        CHECK(gui::waitWindowHidden);
        REQUIRE(stack().tasks().count() == 1);
        const adt::SharedPtr<core::Task> base = stack().tasks().current();
        CHECK_FALSE(base->isStarted());
        CHECK_FALSE(base->allowStop);
        CHECK(base->hideButton);
        CHECK(stack().listener().descriptors.isEmpty());
    }
};

std::string expectedWaitText(const core::Request& r, const char* waitText) {
    return "no=" + std::to_string(r.id) + " request=rqGetTableRecordsRef " + waitText;
}

adt::MemoryBuffer progressBytes(const std::function<void(adt::TaggedWriter&)>& fill) {
    adt::MemoryBuffer out;
    adt::TaggedBufferWriter w(out);
    fill(w);
    w.Flush();
    return out;
}

std::vector<uint8_t> progressVector(const std::function<void(adt::TaggedWriter&)>& fill) {
    const adt::MemoryBuffer bytes = progressBytes(fill);
    return std::vector<uint8_t>(bytes.Data(), bytes.Data() + bytes.Size());
}

}  // namespace

TEST_CASE("A wait that ends by itself shows the request until its result is there", "[request_wait]") {
    WaitServiceScene s;
    // The answer leaves once the user has seen the window, however long the
    // steps before it take on a loaded machine.
    std::promise<void> seen;
    std::shared_future<void> windowSeen = seen.get_future().share();
    s.peer.service.respond(conntest::kEcho, [windowSeen](const loopback::RequestItem&) {
        windowSeen.wait_for(std::chrono::seconds(30));
        return loopback::Reply();
    });
    REQUIRE(s.login());
    conntest::StreamRequest r(conntest::kEcho, "slow answer");
    r.waitText = "для теста";

    std::string caption, status, rowText;
    bool stopOffered = false, noticed = false;
    UserAtScreen user([&] {
        gui::WaitWindow* w = s.shownWindow();
        if (noticed || !w) return;
        noticed = true;
        caption = w->caption().c_str();
        status = w->statusText().c_str();
        const adt::Array<gui::DisplayStoppedParams>& rows = w->taskGrid().stopped();
        rowText = rows.count() == 1 ? rows[0].text.c_str() : "<rows: " + std::to_string(rows.count()) + ">";
        stopOffered = w->cancelButton().visible() && w->cancelButton().active();
        seen.set_value();
    });
    LogCapture log;
    r.changeState(core::SENDING);
    CHECK(r.readAll() == "slow answer");
    CHECK_FALSE(user.gaveUp());
    REQUIRE(noticed);
    CHECK(caption == expectedWaitText(r, "для теста"));
    CHECK(status == caption);
    CHECK(rowText == "ожидание результата");
    CHECK(stopOffered);
    CHECK(log.count("!RequestWaitComplete") == 1);
    CHECK(r.state == core::COMPLETE);
    s.checkStackIdle();
}

TEST_CASE("The user's stop fails the request and tells the server", "[request_wait]") {
    WaitServiceScene s;
    loopback::Reply silent;
    silent.action = loopback::Reply::Silent;
    s.peer.service.reply(conntest::kSilent, silent);
    REQUIRE(s.login());
    conntest::StreamRequest r(conntest::kSilent, "never answered");

    int enterPresses = 0;
    bool asked = false;
    UserAtScreen user([&] {
        gui::WaitWindow* w = s.shownWindow();
        if (!w) return;
        if (gui::ConfirmDialog* confirm = w->confirmWindow()) {
            asked = confirm->textView().value() == std::string("Прервать выполнение текущей операции");
            confirm->endModal(gui::kDialogResultOk);  // "Да"; the window may be gone now
            return;
        }
        // Enter on the focused Отмена, once.
        if (enterPresses == 0 && Fl::focus() == &w->cancelButton()) {
            ++enterPresses;
            guitest::DialogScene::key(*w, FL_Enter);
        }
    });
    LogCapture log;
    r.changeState(core::SENDING);
    CHECK(r.readAll() == "<failed>");
    CHECK_FALSE(user.gaveUp());
    CHECK(enterPresses == 1);
    CHECK(asked);
    CHECK(r.state == core::ERROR_RESULT);
    CHECK(str(r.errorMessage) == "Выполнение запроса прервано");
    CHECK(log.count("!Request canceled") == 1);
    REQUIRE(core::cancelList().count() == 1);
    CHECK(core::cancelList()[0] == r.id);
    s.checkStackIdle();
    s.conn.sending.iterate();
    REQUIRE(conntest::eventually([&] { return s.peer.service.cancels().size() == 1; }));
    CHECK(s.peer.service.cancels()[0] == r.id);
}

TEST_CASE("The server's progress shows as rows while the request waits", "[request_wait]") {
    WaitServiceScene s;
    std::promise<void> seen;
    std::shared_future<void> progressSeen = seen.get_future().share();
    loopback::Reply answer;
    answer.partials = 1;
    answer.partialItems = progressVector([](adt::TaggedWriter& w) {
        w.PutString(1, "Выгрузка данных");
        w.PutString(2, "строка 5 из 10");
        w.PutInt32(4, 0);
        w.PutInt32(5, 10);
        w.PutInt32(6, 5);
        w.PutString(3, "начата выгрузка");
        w.PutTag(11);
        w.PutString(8, "файл 2");
        w.PutInt32(6, 40);
    });
    answer.afterPartials = [progressSeen] { progressSeen.wait_for(std::chrono::seconds(30)); };
    s.peer.service.reply(conntest::kEcho, answer);
    REQUIRE(s.login());
    conntest::StreamRequest r(conntest::kEcho, "exported");

    bool noticed = false;
    std::string caption, outerText, innerTitle, log;
    double outerProgress = 0, innerProgress = 0;
    UserAtScreen user([&] {
        gui::WaitWindow* w = s.shownWindow();
        if (noticed || !w || s.stack().listener().descriptors.count() != 2) return;
        noticed = true;
        caption = w->caption().c_str();
        const adt::Array<gui::DisplayStoppedParams>& rows = w->taskGrid().stopped();
        if (rows.count() == 2) {
            outerText = rows[0].text.c_str();
            innerTitle = rows[1].title.c_str();
        }
        outerProgress = s.stack().listener().descriptors[0]->task->progress();
        innerProgress = s.stack().listener().descriptors[1]->task->progress();
        log = w->logText();
        seen.set_value();
    });
    r.changeState(core::SENDING);
    CHECK(r.readAll() == "exported");
    CHECK_FALSE(user.gaveUp());
    REQUIRE(noticed);
    CHECK(caption == "Выгрузка данных");
    CHECK(outerText == "строка 5 из 10");
    CHECK(outerProgress == Approx(0.5));
    CHECK(innerTitle == "файл 2");
    CHECK(innerProgress == Approx(0.4));
    CHECK(log == "начата выгрузка");
    s.checkStackIdle();
}

TEST_CASE("The rows follow the server's levels as they open and close", "[request_wait]") {
    conntest::ConnEnv env;
    guitest::DialogScene scene;
    gui::installWaitWindow();
    gui::WaitWindowDependencies stack(0);
    stack.tasks().replaceIdle(1);
    adt::SharedPtr<core::Task> own = stack.tasks().current();
    own->start(0);
    core::Request r;
    r.state = core::WAITING_RESULT;
    {
        core::RequestWaitState state(r);
        gui::WaitProgressLevels levels(stack, own);
        // A partial result reaches the request, and the next pass shows what
        // changed.
        auto partialThenPass = [&](const std::function<void(adt::TaggedWriter&)>& fill) {
            const adt::MemoryBuffer bytes = progressBytes(fill);
            adt::TaggedBufferReader reader(bytes);
            core::parsePartialResult(r, reader);
            adt::MemoryBuffer shown;
            state.getProgress(shown, levels.knownDepth());
            levels.apply(shown.Data(), shown.Size());
        };
        auto rowTitles = [&] {
            std::vector<std::string> titles;
            for (const auto& d : stack.listener().descriptors) titles.push_back(str(d->task->title));
            return titles;
        };

        partialThenPass([](adt::TaggedWriter& w) { w.PutString(8, "отчёт"); });
        CHECK(rowTitles() == std::vector<std::string>{"отчёт"});
        partialThenPass([](adt::TaggedWriter& w) {
            w.PutTag(11);
            w.PutString(8, "лист 1");
            w.PutTag(11);
            w.PutString(8, "строки");
        });
        CHECK(rowTitles() == std::vector<std::string>{"отчёт", "лист 1", "строки"});
        CHECK(levels.knownDepth() == 3);
        // Two levels close and the outer one changes in one partial result.
        partialThenPass([](adt::TaggedWriter& w) {
            w.PutTag(12);
            w.PutTag(12);
            w.PutString(8, "отчёт, итоги");
        });
        CHECK(rowTitles() == std::vector<std::string>{"отчёт, итоги"});
        CHECK(stack.tasks().count() == 1);
        // A new level after a closed one gets a row of its own.
        partialThenPass([](adt::TaggedWriter& w) {
            w.PutTag(11);
            w.PutString(8, "лист 2");
        });
        CHECK(rowTitles() == std::vector<std::string>{"отчёт, итоги", "лист 2"});
        // A pass without news changes nothing.
        adt::MemoryBuffer nothing;
        state.getProgress(nothing, levels.knownDepth());
        CHECK(nothing.Size() == 0);
    }
    CHECK(stack.tasks().count() == 1);
    r.state = core::COMPLETE;
    stack.finishTask();
}

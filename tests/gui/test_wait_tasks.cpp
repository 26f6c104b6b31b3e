#include <catch2/catch.hpp>

#include <cstring>
#include <functional>
#include <string>

#include "adt/adt_exception.h"
#include "core/modal_action.h"
#include "gui/wait_tasks.h"
#include "wait_tasks_util.h"

using core::AsyncBool;
using gui::TaskStackError;
using gui::WaitWindowDependencies;
using waittest::g_lastWindow;
using waittest::g_waitTicks;
using waittest::g_windowsMade;
using waittest::WaitTasksScope;

namespace {

bool waitThrowsInterruption(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const adt::DetailedException& e) {
        return std::strcmp(e.part1().c_str(), "Операция прервана пользователем") == 0;
    }
    return false;
}

std::string waitStackErrorText(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const adt::Exception&) {
        return "adt::Exception";
    } catch (const TaskStackError& e) {
        return e.what();
    }
    return "";
}

// A set whose base task is a started class-1 task.
adt::SharedPtr<core::Task> startWaitOperation(WaitWindowDependencies& set, int delayMs) {
    set.tasks().replaceIdle(1);
    adt::SharedPtr<core::Task> task = set.tasks().current();
    task->start(delayMs);
    return task;
}

}  // namespace

TEST_CASE("A start delay shows the window only on a refresh after it ran out", "[wait_tasks]") {
    WaitTasksScope scope(1000);
    WaitWindowDependencies set(0);

    SECTION("finished before the delay: never shown") {
        startWaitOperation(set, 500);
        g_waitTicks += 300;
        set.tasks().current()->setPosition(10);
        set.finishTask();
        CHECK(g_windowsMade == 0);
        CHECK(set.listener().descriptors.isEmpty());
        CHECK(core::ModalAction::current().get() == nullptr);
    }
    SECTION("a setPosition after the delay shows it on that call") {
        auto task = startWaitOperation(set, 500);
        CHECK(core::ModalAction::current().get() == set.listener().modalAction.get());
        CHECK(set.listener().waitingToShow());
        g_waitTicks += 499;
        task->setPosition(1);
        CHECK(g_windowsMade == 0);
        g_waitTicks += 101;
        task->setPosition(2);
        REQUIRE(g_lastWindow);
        CHECK(g_lastWindow->shown);
        CHECK_FALSE(set.listener().waitingToShow());
        CHECK(set.listener().modalAction->state == core::ModalAction::Ended);
        set.finishTask();
        CHECK(g_lastWindow == nullptr);
        CHECK(core::ModalAction::current().get() == nullptr);
    }
    SECTION("any finish shows it at once") {
        int how = GENERATE(0, 1, 2);
        auto task = startWaitOperation(set, 500);
        if (how == 0) task->finishSuccess(true);
        if (how == 1) task->finishInterrupted(true);
        if (how == 2) task->finishWithError(true, "сбой");
        REQUIRE(g_lastWindow);
        CHECK(g_lastWindow->shown);
        CHECK(g_lastWindow->sync == 1);
        CHECK(g_lastWindow->syncInterrupted == (how == 1));
        CHECK(g_lastWindow->syncError == (how == 2));
        CHECK(set.listener().descriptors[0]->state == how + 1);
    }
}

TEST_CASE("A start delay across the tick wrap shows neither early nor never", "[wait_tasks]") {
    WaitTasksScope scope(0xFFFFFF00u);
    WaitWindowDependencies set(0);
    auto task = startWaitOperation(set, 500);
    CHECK(set.listener().nextShowTime == 0xFFFFFF00u + 500u);
    g_waitTicks = 0xFFFFFF00u + 300u;  // still before the wrap
    task->setPosition(1);
    CHECK(g_windowsMade == 0);
    g_waitTicks = 0xFFFFFF00u + 499u;  // wrapped, one short
    task->setPosition(2);
    CHECK(g_windowsMade == 0);
    g_waitTicks = 0xFFFFFF00u + 600u;
    task->setPosition(3);
    CHECK(g_windowsMade == 1);
}

TEST_CASE("A window due at the last tick before the wrap still shows", "[wait_tasks]") {
    WaitTasksScope scope(0xFFFFFFFFu - 500u);
    WaitWindowDependencies set(0);
    auto task = startWaitOperation(set, 500);
    CHECK(set.listener().nextShowTime == 0xFFFFFFFFu);
    g_waitTicks = 0xFFFFFFFEu;
    task->setPosition(1);
    CHECK(g_windowsMade == 0);
    g_waitTicks = 0xFFFFFFFFu;
    task->setPosition(2);
    CHECK(g_windowsMade == 1);
}

TEST_CASE("replaceIdle replaces only a lone unstarted task of another class", "[wait_tasks]") {
    WaitTasksScope scope;
    struct Case {
        const char* what;
        int baseClass;
        bool startIt;
        bool push;
        bool replaced;
    };
    const Case cases[] = {
        {"idle class 0", 0, false, false, true},
        {"class 1 already", 1, false, false, false},
        {"started", 1, true, false, false},
        {"two tasks", 0, false, true, false},
    };
    for (const Case& c : cases) {
        INFO(c.what);
        WaitWindowDependencies set(c.baseClass);
        if (c.startIt) set.tasks().current()->start(0);
        if (c.push) set.tasks().enter(0, 1);
        core::Task* before = set.tasks().current().get();
        int count = set.tasks().count();
        bool answer = set.tasks().replaceIdle(1);
        CHECK(answer == c.replaced);
        if (c.replaced) {
            CHECK(set.tasks().count() == 1);
            CHECK(set.tasks().current()->taskClass() == 1);
            CHECK(set.tasks().current()->caption == adt::LongString("Выполнение"));
        } else {
            CHECK(set.tasks().count() == count);
            CHECK(set.tasks().current().get() == before);
        }
    }
}

TEST_CASE("enter starts a nested task only when the current one is started", "[wait_tasks]") {
    WaitTasksScope scope;
    WaitWindowDependencies set(1);

    auto unstarted = set.tasks().enter(0, 1);
    CHECK_FALSE(unstarted->isStarted());
    CHECK(set.tasks().count() == 2);
    set.tasks().leave();

    set.tasks().current()->start(0);
    auto nested = set.tasks().enter(0, 1);
    CHECK(nested->isStarted());
    CHECK(set.listener().descriptors.count() == 2);
    CHECK(set.listener().descriptors[1]->task.get() == nested.get());
    CHECK(g_windowsMade == 1);
}

TEST_CASE("Task classes: what is made, reported and refused", "[wait_tasks]") {
    WaitTasksScope scope;
    WaitWindowDependencies set(0);
    struct Case {
        int cls;
        int reported;
        int icon;
        bool stopForbidden;
        bool enterable;
    };
    const Case cases[] = {
        {0, 0, 0, true, true},     {1, 1, 22, true, true},    {2, 2, 47, true, true},   {3, 1, 0, true, true},
        {4, 1, 0, true, true},     {5, 1, 0, true, true},     {6, 6, 9, false, true},   {7, 7, 2302, true, true},
        {8, 8, 22, true, false},   {9, 9, 22, true, false},   {10, 10, 47, true, false}, {11, 11, 22, true, true},
        {12, 12, 22, true, true},  {13, 13, 22, true, true},  {14, 14, 26, false, true}, {15, 15, 22, false, false},
        {16, 16, 22, true, true},
    };
    for (const Case& c : cases) {
        INFO("class " << c.cls);
        auto made = set.tasks().makeTask(c.cls);
        CHECK(made->taskClass() == c.reported);
        CHECK(made->iconId() == c.icon);
        CHECK(made->stopForbidden() == c.stopForbidden);
        set.tasks().leave();
        int before = set.tasks().count();
        if (c.enterable) {
            CHECK(set.tasks().enter(0, c.cls)->taskClass() == c.reported);
            set.tasks().leave();
        } else {
            CHECK(waitStackErrorText([&] { set.tasks().enter(0, c.cls); }) == "Unknown class for tasks");
            CHECK(set.tasks().count() == before);
        }
    }
    for (int bad : {17, 100, -1}) {
        INFO("class " << bad);
        CHECK(waitStackErrorText([&] { set.tasks().makeTask(bad); }) == "Unknown class for tasks");
        CHECK(set.tasks().count() == 1);
    }
    CHECK(waitStackErrorText([&] { set.tasks().enter(0, adt::SharedPtr<core::Task>()); }) == "Unknown class for tasks");
    // The server task is the one of kind 1.
    auto server = set.tasks().makeTask(2);
    CHECK(server->serverMarker);
    server->start(0);
    CHECK(set.listener().descriptors[0]->kind == 1);
}

TEST_CASE("A summary task answers class 1, so leaving it as class 4 is refused", "[wait_tasks]") {
    WaitTasksScope scope;
    WaitWindowDependencies set(4);
    CHECK(set.tasks().current()->taskClass() == 1);
    CHECK(set.leaveTask(4) == AsyncBool::False);
    CHECK(set.leaveTask(1) == AsyncBool::True);
}

TEST_CASE("The base task is never left", "[wait_tasks]") {
    WaitTasksScope scope;
    WaitWindowDependencies set(1);
    auto base = set.tasks().current();
    CHECK(waitStackErrorText([&] { set.tasks().leave(); }) == "WWTasks::leave : _arrayTasks.count() <= 1");
    CHECK(set.tasks().count() == 1);
    CHECK(set.tasks().current().get() == base.get());
}

TEST_CASE("Setters refresh a shown window, the finish text does not", "[wait_tasks]") {
    WaitTasksScope scope;
    WaitWindowDependencies set(0);
    auto task = startWaitOperation(set, 0);
    REQUIRE(g_lastWindow);
    int updates = g_lastWindow->updates;
    task->setFinishText("Готово");
    CHECK(g_lastWindow->updates == updates);
    CHECK(task->finishText == adt::LongString("Готово"));
    task->setText("шаг");
    task->setCaption("Загрузка");
    task->setMaxVal(10);
    CHECK(g_lastWindow->updates == updates + 3);
}

TEST_CASE("The log is written to the window only while the task is started", "[wait_tasks]") {
    WaitTasksScope scope;
    WaitWindowDependencies set(1);
    auto task = set.tasks().current();
    task->appendLog("до начала");
    CHECK(g_windowsMade == 0);
    task->start(1000);
    task->appendLog("первая");
    task->appendLog(nullptr);
    task->appendLog("вторая");
    REQUIRE(g_lastWindow);
    CHECK(g_lastWindow->log == "первая\nвторая");
    CHECK_FALSE(g_lastWindow->shown);  // the delay still runs
    task->clearLog();
    CHECK(g_lastWindow->log.empty());
}

TEST_CASE("leaveTask waits while the stop confirmation is open", "[wait_tasks]") {
    WaitTasksScope scope;
    WaitWindowDependencies set(0);
    startWaitOperation(set, 0);
    REQUIRE(g_lastWindow);
    g_lastWindow->confirmation = true;
    CHECK(set.leaveTask(1) == AsyncBool::Wait);
    CHECK(set.leaveTask(7) == AsyncBool::Wait);
    CHECK(set.stopTask(1) == AsyncBool::Wait);
    g_lastWindow->confirmation = false;
    CHECK(set.leaveTask(1) == AsyncBool::True);
}

TEST_CASE("An error kept open waits for the user, then the window goes", "[wait_tasks]") {
    WaitTasksScope scope;
    WaitWindowDependencies set(0);
    auto task = startWaitOperation(set, 0);
    task->finishWithError(true, "Нет связи с сервером");
    REQUIRE(g_lastWindow);
    CHECK(g_lastWindow->syncText == "Нет связи с сервером");
    CHECK(set.leaveTask(1) == AsyncBool::Wait);
    CHECK(set.leaveTask(1) == AsyncBool::Wait);

    SECTION("the window's close deletes it") {
        g_lastWindow->closeWith(8);
        CHECK(g_lastWindow == nullptr);
        CHECK(set.leaveTask(1) == AsyncBool::True);
    }
    SECTION("its owner frees it") {
        g_lastWindow->asyncFree = true;
        g_lastWindow->closeWith(8);
        g_lastWindow->sync = 1;  // the result is still marked as shown
        REQUIRE(g_lastWindow);
        CHECK(set.leaveTask(1) == AsyncBool::True);
        CHECK(g_lastWindow == nullptr);
        CHECK(set.listener().window == nullptr);
    }
    CHECK_FALSE(set.tasks().current()->isStarted());
    CHECK(set.tasks().current()->text == adt::LongString("Подождите ..."));
}

TEST_CASE("A success not kept open leaves at once", "[wait_tasks]") {
    WaitTasksScope scope;
    WaitWindowDependencies set(0);
    auto task = startWaitOperation(set, 500);
    task->finishSuccess(false);
    REQUIRE(g_lastWindow);
    CHECK(g_lastWindow->shown);
    CHECK(g_lastWindow->sync == 0);
    CHECK(set.leaveTask(1) == AsyncBool::True);
    CHECK(g_lastWindow == nullptr);  // hidden with result 2, which deletes it
    CHECK_FALSE(task->isStarted());
    CHECK(set.listener().descriptors.isEmpty());
}

TEST_CASE("stopTask on a lone task", "[wait_tasks]") {
    WaitTasksScope scope;
    WaitWindowDependencies set(0);

    SECTION("started: finished successfully, the window stays") {
        auto task = startWaitOperation(set, 0);
        CHECK(set.stopTask(1) == AsyncBool::Wait);
        REQUIRE(g_lastWindow);
        CHECK(g_lastWindow->asyncFree);
        CHECK(set.listener().descriptors[0]->state == gui::TaskDescriptor::Succeeded);
        CHECK(set.stopTask(1) == AsyncBool::Wait);  // until the user closes it
        g_lastWindow->closeWith(8);
        CHECK(set.stopTask(1) == AsyncBool::True);
        // Its owner frees it: the listener keeps it hidden for the next use.
        REQUIRE(set.listener().window);
        CHECK_FALSE(set.listener().window->visible());
        CHECK_FALSE(set.tasks().current()->isStarted());
    }
    SECTION("unstarted: texts reset") {
        set.tasks().replaceIdle(1);
        auto task = set.tasks().current();
        task->setText("старый текст");
        CHECK(set.stopTask(1) == AsyncBool::True);
        CHECK(task->text == adt::LongString("Подождите ..."));
        CHECK(g_windowsMade == 0);
    }
    SECTION("another class") {
        startWaitOperation(set, 0);
        CHECK(set.stopTask(2) == AsyncBool::False);
    }
}

TEST_CASE("stopTask on a nested task leaves it", "[wait_tasks]") {
    WaitTasksScope scope;
    WaitWindowDependencies set(0);
    startWaitOperation(set, 0);
    auto nested = set.tasks().enter(0, 1);
    CHECK(set.stopTask(1) == AsyncBool::True);
    CHECK(set.tasks().count() == 1);
    CHECK(set.leaveMark == 1);
    CHECK_FALSE(nested->isStarted());
}

TEST_CASE("Two listed tasks wait for Продолжить before the nested one is left", "[wait_tasks]") {
    WaitTasksScope scope;
    WaitWindowDependencies set(0);
    auto outer = startWaitOperation(set, 0);
    auto nested = set.tasks().enter(0, 1);
    nested->finishSuccess(true);
    REQUIRE(g_lastWindow);
    CHECK(set.listener().isWaitingForUser(false));
    CHECK(set.leaveTask(1) == AsyncBool::Wait);
    g_lastWindow->pressContinue();
    CHECK(set.listener().continuePressed());
    CHECK(set.leaveTask(1) == AsyncBool::True);
    CHECK(g_lastWindow->sync == 0);
    CHECK(set.tasks().count() == 1);
    CHECK(set.leaveMark == 1);
    CHECK(outer->isStarted());
    CHECK(g_lastWindow->shown);
}

TEST_CASE("Closing the window after a nested leave interrupts the outer operation", "[wait_tasks]") {
    WaitTasksScope scope;
    WaitWindowDependencies set(0);
    auto outer = startWaitOperation(set, 0);
    set.tasks().enter(0, 1);
    set.finishTask();
    CHECK(set.leaveMark == 1);
    outer->setText("дальше");  // still started: no interruption
    REQUIRE(g_lastWindow);
    g_lastWindow->closeWith(2);
    CHECK(waitThrowsInterruption([&] { outer->setText("ещё"); }));
    CHECK(set.leaveMark == 0);
    outer->setText("снова");  // the mark is spent
}

TEST_CASE("An interrupted task interrupts the refreshes that check for it", "[wait_tasks]") {
    WaitTasksScope scope;
    WaitWindowDependencies set(0);
    auto outer = startWaitOperation(set, 0);
    auto nested = set.tasks().enter(0, 1);
    nested->finishInterrupted(true);
    CHECK(waitThrowsInterruption([&] { outer->setPosition(5); }));
    // A server task's refresh does not check.
    auto server = set.tasks().enter(0, 2);
    server->setPosition(5);
    CHECK(server->position == 5);
}

TEST_CASE("Stopping is forbidden unless a task allows it or one failed", "[wait_tasks]") {
    WaitTasksScope scope;
    WaitWindowDependencies set(0);
    auto report = set.tasks().makeTask(6);  // stop not forbidden
    set.tasks().leave();
    startWaitOperation(set, 0);
    CHECK(set.listener().stopForbidden());
    auto nested = set.tasks().enter(0, 1);
    nested->allowStop = true;
    CHECK_FALSE(set.listener().stopForbidden());
    nested->allowStop = false;
    nested->finishWithError(true, "сбой");
    CHECK_FALSE(set.listener().stopForbidden());
    CHECK(set.listener().anyError());
    CHECK(set.listener().anyRunning());
    CHECK_FALSE(report->stopForbidden());
}

TEST_CASE("Script updates yield at most once per refresh interval", "[wait_tasks]") {
    WaitTasksScope scope(5000);
    WaitWindowDependencies set(0);
    CHECK_FALSE(set.listener().needsYield(true));  // no window
    startWaitOperation(set, 0);
    CHECK(set.listener().needsYield(false));
    CHECK(g_lastWindow->yieldFlag);
    g_waitTicks += 99;
    CHECK_FALSE(set.listener().needsYield(false));
    CHECK(set.listener().needsYield(true));
    g_waitTicks += 100;
    CHECK(set.listener().needsYield(false));
}

TEST_CASE("A registered class entry replaces the built-in one", "[wait_tasks]") {
    WaitTasksScope scope;
    static int cancels = 0;
    cancels = 0;
    gui::TaskClassEntry entry = gui::taskClassEntry(14);
    entry.onCancel = [](gui::WaitWindowTask& t) {
        ++cancels;
        t.finishInterrupted(false);
    };
    gui::TaskClassEntry old = gui::registerTaskClass(14, entry);
    struct Restore {
        gui::TaskClassEntry e;
        ~Restore() { gui::registerTaskClass(14, e); }
    } restore{old};

    WaitWindowDependencies set(0);
    startWaitOperation(set, 0);
    auto scheme = set.tasks().enter(0, 14);
    scheme->onCancel();
    CHECK(cancels == 1);
    CHECK(set.listener().descriptors[1]->state == gui::TaskDescriptor::Interrupted);
}

TEST_CASE("Without a wait window tasks run and end silently", "[wait_tasks]") {
    WaitTasksScope scope(1000, false);
    WaitWindowDependencies set(0);
    auto task = startWaitOperation(set, 0);
    task->setText("работа");
    task->appendLog("строка");
    task->finishWithError(true, "сбой");
    CHECK(set.leaveTask(1) == AsyncBool::True);
    CHECK_FALSE(task->isStarted());
}

TEST_CASE("Progress is the share of the range", "[wait_tasks]") {
    core::Task t;
    CHECK(t.progress() == 0);
    t.minVal = 10;
    t.maxVal = 30;
    t.position = 15;
    CHECK(t.progress() == Approx(0.25));
}

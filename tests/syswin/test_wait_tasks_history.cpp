#include <catch2/catch.hpp>

#include "gui/wait_tasks.h"
#include "syswin/history_window.h"
#include "syswin/wait_tasks_history.h"
#include "wait_tasks_util.h"

namespace {

// Installs the stack's provider and a fresh process-wide set; removes both.
struct HistoryWaitScope {
    HistoryWaitScope() {
        gui::resetProcessWaitWindowDependencies();
        gui::installStackHistoryWaitTasks();
    }
    ~HistoryWaitScope() {
        gui::setHistoryWaitTaskProvider(nullptr);
        gui::resetProcessWaitWindowDependencies();
    }
};

}  // namespace

TEST_CASE("The history window's loading shows as a task of the process-wide stack", "[wait_tasks]") {
    waittest::WaitTasksScope clock;
    HistoryWaitScope scope;
    gui::WaitTask& wait = gui::providedWaitTask();
    wait.start("Загрузка данных", "Осуществляется загрузка данных с сервера", true);

    gui::WaitWindowDependencies& set = gui::processWaitWindowDependencies();
    auto task = set.tasks().current();
    REQUIRE(task->isStarted());
    CHECK(task->taskClass() == 1);
    CHECK(task->caption == adt::LongString("Загрузка данных"));
    CHECK(task->text == adt::LongString("Осуществляется загрузка данных с сервера"));
    CHECK_FALSE(task->hideButton);
    REQUIRE(waittest::g_lastWindow);
    CHECK(waittest::g_lastWindow->shown);

    // A second wait while the first runs is a separate task in the same window.
    gui::WaitTask& exportWait = gui::providedWaitTask();
    CHECK(&exportWait != &wait);
    exportWait.start("Выгрузка", "Подождите", false);
    CHECK(set.listener().descriptors.count() == 2);
    exportWait.appendLog("строка журнала");
    CHECK(waittest::g_lastWindow->log == "строка журнала");
    exportWait.end();
    CHECK(set.listener().descriptors.count() == 1);

    SECTION("ended by the window") {
        CHECK_FALSE(wait.cancelled());
        wait.end();
        CHECK(set.listener().descriptors.isEmpty());
        CHECK(waittest::g_lastWindow == nullptr);
        CHECK(set.tasks().count() == 1);
    }
    SECTION("stopped by the user") {
        task->onCancel();  // the confirmation's Yes
        CHECK(wait.cancelled());
        wait.end();
        CHECK(set.tasks().count() == 1);
    }
    // An ended wait is handed out again.
    gui::WaitTask& again = gui::providedWaitTask();
    CHECK(&again == &wait);
    again.end();
}

// The waiter: a process shown as one task of the real wait window, told
// step by step when the user has closed it, alone or nested in a running
// task.
#include <catch2/catch.hpp>

#include "gui/fltk/Fl.h"
#include "syswin/waiter.h"
#include "wait_window_test_util.h"

using waitwin::WaitScene;

namespace {

// Class 6 tasks, shown at once.
constexpr core::TaskClass kWaiterClass = 6;

// The process-wide dependency set the waiter uses, dropped afterwards.
struct ProcessWaitScope {
    ~ProcessWaitScope() { gui::resetProcessWaitWindowDependencies(); }
    gui::WaitWindowDependencies& deps() { return gui::processWaitWindowDependencies(); }
    gui::WaitWindow* window() { return dynamic_cast<gui::WaitWindow*>(deps().listener().window); }
};

}  // namespace

TEST_CASE("A waiter starts once, and one never started has nothing to wait for", "[waiter]") {
    WaitScene s;
    ProcessWaitScope p;
    tools::Waiter never(kWaiterClass, 0);
    CHECK(never.waitClosed() == core::AsyncResult::Done);

    tools::Waiter waiter(kWaiterClass, 0);
    adt::SharedPtr<core::Task> task = waiter.start();
    REQUIRE(task);
    CHECK(task->isStarted());
    CHECK(task->taskClass() == kWaiterClass);
    CHECK(p.deps().tasks().current() == task);
    CHECK(p.deps().leaveMark == 1);
    CHECK_FALSE(waiter.start());
    CHECK(p.deps().tasks().count() == 1);
}

TEST_CASE("A waiter waits until the user closes the wait window", "[waiter]") {
    WaitScene s;
    ProcessWaitScope p;
    tools::Waiter waiter(kWaiterClass, 0);
    adt::SharedPtr<core::Task> task = waiter.start();
    REQUIRE(task);
    s.frame();
    REQUIRE(p.window());
    for (int i = 0; i < 3; ++i) CHECK(waiter.waitClosed() == core::AsyncResult::Wait);
    task->finishSuccess(true);
    s.frame();
    gui::WaitWindow* w = p.window();
    REQUIRE(w);
    CHECK(waiter.waitClosed() == core::AsyncResult::Wait);
    REQUIRE(Fl::focus() == &w->closeButton());
    CHECK(guitest::DialogScene::key(*w, FL_Enter) == 1);
    s.frame();
    CHECK(waiter.waitClosed() == core::AsyncResult::Done);
    CHECK(p.window() == nullptr);
}

TEST_CASE("A waiter nested in a running task ends with Продолжить", "[waiter]") {
    WaitScene s;
    ProcessWaitScope p;
    p.deps().tasks().replaceIdle(kWaiterClass);
    adt::SharedPtr<core::Task> outer = p.deps().tasks().current();
    outer->start(0);

    SECTION("closed by the user") {
        tools::Waiter waiter(kWaiterClass, 0);
        adt::SharedPtr<core::Task> task = waiter.start();
        REQUIRE(task);
        CHECK(task != outer);
        CHECK(p.deps().tasks().count() == 2);
        CHECK(p.deps().leaveMark == 2);
        task->finishSuccess(true);
        gui::WaitWindow* w = p.window();
        REQUIRE(w);
        CHECK(waiter.waitClosed() == core::AsyncResult::Wait);
        w->closePressed();
        CHECK(waiter.waitClosed() == core::AsyncResult::Done);
        CHECK(p.deps().tasks().count() == 1);
        CHECK(p.deps().leaveMark == 1);
        CHECK(p.window() == w);
        CHECK(w->syncState() == 0);
    }
    SECTION("a waiter dropped while running leaves the stack") {
        {
            tools::Waiter waiter(kWaiterClass, 0);
            REQUIRE(waiter.start());
            CHECK(p.deps().tasks().count() == 2);
        }
        CHECK(p.deps().tasks().count() == 1);
        CHECK(p.deps().tasks().current() == outer);
    }
}

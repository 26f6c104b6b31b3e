// Children nobody waits for are reaped by one task on the async list,
// which leaves the list once none is left.
#include <catch2/catch.hpp>

#include "core/child_reaper_task.h"
#include "core/core_tasks.h"
#include "platform/child_process.h"
#include "platform/child_reaper.h"

TEST_CASE("One reaper task runs while dropped children live", "[core][reaper]") {
    const int tasks = core::asyncTaskCount();
    core::watchAdoptedChildren();
    CHECK(core::asyncTaskCount() == tasks);

    char* argv[] = {const_cast<char*>("sleep"), const_cast<char*>("0.2"), nullptr};
    REQUIRE(platform::startDetached("sleep", argv) == 0);
    REQUIRE(platform::startDetached("sleep", argv) == 0);
    core::watchAdoptedChildren();
    core::watchAdoptedChildren();
    CHECK(core::asyncTaskCount() == tasks + 1);
    core::runAsyncTasks();
    CHECK(core::asyncTaskCount() == tasks + 1);

    REQUIRE(platform::waitAdoptedChildren(10000));
    core::runAsyncTasks();
    CHECK(core::asyncTaskCount() == tasks);
}

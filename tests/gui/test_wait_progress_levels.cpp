// The server's progress levels as tasks of a wait-window stack: the items
// land on the innermost level, a level opens as a started row above the
// request's own task and closes again, the request's own level never
// closes, and levels left open go when the wait ends.
#include <catch2/catch.hpp>

#include <functional>

#include "adt/adt_tagged.h"
#include "gui/wait_progress_levels.h"
#include "test_helpers.h"
#include "wait_tasks_util.h"

namespace {

adt::MemoryBuffer progressItems(const std::function<void(adt::TaggedWriter&)>& fill) {
    adt::MemoryBuffer out;
    adt::TaggedBufferWriter w(out);
    fill(w);
    w.Flush();
    return out;
}

void applyItems(gui::WaitProgressLevels& levels, const adt::MemoryBuffer& items) {
    levels.apply(items.Data(), items.Size());
}

// A stack whose base task is started, as a wait's own task is.
struct StartedStack {
    waittest::WaitTasksScope scope;
    gui::WaitWindowDependencies set{0};
    adt::SharedPtr<core::Task> base;
    StartedStack() {
        set.tasks().replaceIdle(1);
        base = set.tasks().current();
        base->start(0);
    }
    size_t rows() { return set.listener().descriptors.count(); }
};

}  // namespace

TEST_CASE("Progress items land on the innermost level", "[wait_progress]") {
    StartedStack s;
    gui::WaitProgressLevels levels(s.set, s.base);
    CHECK(levels.knownDepth() == -1);

    applyItems(levels, progressItems([](adt::TaggedWriter& w) {
                   w.PutString(1, "Выгрузка");
                   w.PutString(2, "строка 5");
                   w.PutString(8, "подробно");
                   w.PutInt32(4, 10);
                   w.PutInt32(5, 20);
                   w.PutInt32(6, 15);
                   w.PutInt32(7, 99);
                   w.PutString(3, "запись журнала");
               }));
    CHECK(levels.knownDepth() == 1);
    CHECK(str(s.base->caption) == "Выгрузка");
    CHECK(str(s.base->text) == "строка 5");
    CHECK(str(s.base->title) == "подробно");
    CHECK(s.base->progress() == Approx(0.5));
    CHECK(levels.serverTextShown());
    REQUIRE(waittest::g_lastWindow);
    CHECK(waittest::g_lastWindow->log == "запись журнала");

    applyItems(levels, progressItems([](adt::TaggedWriter& w) {
                   w.PutTag(11);
                   w.PutString(1, "внутри");
                   w.PutInt32(6, 7);
               }));
    CHECK(levels.knownDepth() == 2);
    REQUIRE(s.set.tasks().count() == 2);
    adt::SharedPtr<core::Task> inner = s.set.tasks().current();
    CHECK(inner->isStarted());
    CHECK(s.rows() == 2);
    CHECK(str(inner->caption) == "внутри");
    CHECK(inner->position == 7);
    CHECK(s.base->position == 15);

    // The level closes; a second close finds only the request's own level,
    // which stays.
    for (int closes = 1; closes <= 2; ++closes) {
        applyItems(levels, progressItems([](adt::TaggedWriter& w) { w.PutTag(12); }));
        CHECK(levels.knownDepth() == 1);
        CHECK(s.set.tasks().count() == 1);
        CHECK(s.rows() == 1);
        CHECK(s.base->isStarted());
    }
    CHECK_FALSE(inner->isStarted());

    // An empty message hands the row back to the request's state text.
    applyItems(levels, progressItems([](adt::TaggedWriter& w) { w.PutString(2, ""); }));
    CHECK_FALSE(levels.serverTextShown());
}

TEST_CASE("Levels left open go when the wait ends", "[wait_progress]") {
    StartedStack s;
    auto twoLevels = progressItems([](adt::TaggedWriter& w) {
        w.PutTag(11);
        w.PutTag(11);
    });
    SECTION("levels on top of the stack are left") {
        {
            gui::WaitProgressLevels levels(s.set, s.base);
            applyItems(levels, twoLevels);
            CHECK(s.set.tasks().count() == 3);
            CHECK(s.rows() == 3);
        }
        CHECK(s.set.tasks().count() == 1);
        CHECK(s.rows() == 1);
        // The request's own task is its wait's to end.
        CHECK(s.base->isStarted());
    }
    SECTION("a level under work started above it only leaves the window") {
        gui::WaitProgressLevels levels(s.set, s.base);
        applyItems(levels, progressItems([](adt::TaggedWriter& w) { w.PutTag(11); }));
        adt::SharedPtr<core::Task> other = s.set.tasks().enter(0, 1);
        applyItems(levels, progressItems([](adt::TaggedWriter& w) { w.PutTag(12); }));
        CHECK(s.set.tasks().count() == 3);
        CHECK(s.set.tasks().current().get() == other.get());
        CHECK(s.rows() == 2);
        CHECK(other->isStarted());
    }
}

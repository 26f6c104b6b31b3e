// Helpers of the wait window tests: a work area with the real wait window
// installed as every listener's window, a test tick clock and a fixed local
// time that the tests move, and task classes whose stop is recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/local_clock.h"
#include "core/request.h"
#include "core/user_ui_settings.h"
#include "dialog_test_util.h"
#include "gui/wait_tasks.h"
#include "syswin/wait_window.h"

namespace waitwin {

inline uint32_t g_ticks = 0;
inline uint32_t testTicks() { return g_ticks; }

// 2026-12-17 10:30:00 local time.
inline adt::DateTime baseTime() {
    adt::DateTimeParts p;
    p.year = 2026;
    p.month = 12;
    p.day = 17;
    p.hour = 10;
    p.minute = 30;
    return adt::DateTime(p);
}

inline adt::DateTime secondsAfterBase(double seconds) { return adt::DateTime(baseTime().Value() + seconds / 86400.0); }

// The order in which tasks were told that the user stopped them.
inline std::vector<std::string> g_cancelled;
inline void recordCancel(gui::WaitWindowTask& task) {
    g_cancelled.push_back(task.title.c_str());
    task.finishInterrupted(true);
}

// Classes 11 and 12 as stoppable test tasks that record their stop;
// restored afterwards.
struct StoppableClasses {
    gui::TaskClassEntry saved11, saved12;
    StoppableClasses() {
        gui::TaskClassEntry e = gui::taskClassEntry(11);
        e.stopForbidden = false;
        e.refreshChecksAbort = false;
        e.onCancel = recordCancel;
        saved11 = gui::registerTaskClass(11, e);
        saved12 = gui::registerTaskClass(12, e);
        g_cancelled.clear();
    }
    ~StoppableClasses() {
        gui::registerTaskClass(11, saved11);
        gui::registerTaskClass(12, saved12);
    }
};

// A work area, the real wait window, the clocks and one dependency set.
struct WaitScene {
    guitest::DialogScene scene;
    core::UserUiSettings savedSettings = core::userUiSettings;
    bool savedHidden = gui::waitWindowHidden;
    gui::WaitWindowDependencies* deps = nullptr;

    explicit WaitScene(int w = 900, int h = 600, int scale = 1) : scene(w, h, scale) {
        g_ticks = 1000;
        core::setTickSource(&testTicks);
        core::setLocalClock(baseTime());
        gui::installWaitWindow();
        deps = new gui::WaitWindowDependencies(0);
    }
    ~WaitScene() {
        delete deps;
        gui::setWaitWindowFactory(nullptr);
        core::clearLocalClock();
        core::setTickSource(nullptr);
        core::userUiSettings = savedSettings;
        gui::waitWindowHidden = savedHidden;
    }

    gui::TaskListener& listener() { return deps->listener(); }
    gui::WaitWindow* window() { return dynamic_cast<gui::WaitWindow*>(deps->listener().window); }
    // The base task as a started task of the class, shown at once.
    adt::SharedPtr<core::Task> startBase(core::TaskClass cls, int delayMs = 0) {
        deps->tasks().replaceIdle(cls);
        adt::SharedPtr<core::Task> task = deps->tasks().current();
        task->start(delayMs);
        return task;
    }
    // A nested task of the class, started in the same window.
    adt::SharedPtr<core::Task> enter(core::TaskClass cls) { return deps->tasks().enter(0, cls); }
    // A frame: due timeouts, then layout.
    void frame() {
        guitest::DialogScene::nextFrame();
        scene.layout();
    }
    std::string draw() { return scene.draw(0, 0, scene.top.w(), scene.top.h()); }
};

}  // namespace waitwin

// A recording wait window for the task stack's tests: it keeps what the
// listener asks of it and plays the user's answers the way the real window
// does (closing resets it, pops the set's nested tasks and lets the
// listener delete it). A test clock drives the start delays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/local_clock.h"
#include "core/request.h"
#include "gui/wait_tasks.h"

namespace waittest {

inline uint32_t g_waitTicks = 0;
inline uint32_t waitTicks() { return g_waitTicks; }

class RecordingWaitWindow;
inline int g_windowsMade = 0;
inline RecordingWaitWindow* g_lastWindow = nullptr;

class RecordingWaitWindow : public gui::WaitWindowView {
public:
    explicit RecordingWaitWindow(gui::TaskListener& l) : listener(l) {
        ++g_windowsMade;
        g_lastWindow = this;
    }
    ~RecordingWaitWindow() override {
        if (g_lastWindow == this) g_lastWindow = nullptr;
    }

    bool visible() const override { return shown; }
    void showModal() override {
        result = 0;
        shown = true;
        ++showCount;
    }
    void updateFromTasks() override { ++updates; }
    void clearLog() override { log.clear(); }
    void appendLog(const char* line) override {
        if (!log.empty()) log += "\n";
        log += line;
    }
    void beginSync(const adt::LongString& text, bool interrupted, bool error) override {
        sync = 1;
        syncText = text.c_str();
        syncInterrupted = interrupted;
        syncError = error;
    }
    int syncState() const override { return sync; }
    void setSyncState(int state) override { sync = state; }
    int modalResult() const override { return result; }
    bool confirmationVisible() const override { return confirmation; }
    void setAsyncFreeWnd(bool value) override { asyncFree = value; }
    bool isWaitingForUser(bool anyCount) const override {
        return (sync == 1 || sync == 2) && (anyCount || listener.descriptors.count() >= 2);
    }
    void setYieldFlag() override { yieldFlag = true; }
    void dismiss() override { closeWith(2); }

    // The user closes the window (Закрыть, Отмена or the close box).
    void closeWith(int modalResult) {
        shown = false;
        sync = 0;
        listener.owner->tasks().leaveAll();
        result = modalResult;
        if (!asyncFree) listener.closeWaitWindow();  // deletes this
    }
    // The user presses Продолжить while several tasks are listed.
    void pressContinue() { sync = 2; }

    gui::TaskListener& listener;
    bool shown = false;
    int showCount = 0;
    int updates = 0;
    std::string log;
    int sync = 0;
    std::string syncText;
    bool syncInterrupted = false;
    bool syncError = false;
    int result = 0;
    bool confirmation = false;
    bool asyncFree = false;
    bool yieldFlag = false;
};

inline gui::WaitWindowView* makeRecordingWaitWindow(gui::TaskListener& l) { return new RecordingWaitWindow(l); }

// Installs the recording window, the test tick clock and a fixed local time
// for one test; restores the real ones after.
struct WaitTasksScope {
    explicit WaitTasksScope(uint32_t ticks = 1000, bool withWindow = true) {
        g_waitTicks = ticks;
        g_windowsMade = 0;
        g_lastWindow = nullptr;
        core::setTickSource(&waitTicks);
        core::setLocalClock(adt::DateTime(46000.5));
        gui::setWaitWindowFactory(withWindow ? &makeRecordingWaitWindow : nullptr);
    }
    ~WaitTasksScope() {
        gui::setWaitWindowFactory(nullptr);
        core::clearLocalClock();
        core::setTickSource(nullptr);
        g_lastWindow = nullptr;
    }
};

}  // namespace waittest

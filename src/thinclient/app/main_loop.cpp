#include "app/main_loop.h"

#include <SDL2/SDL.h>

#include <new>
#include <string>

#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_thread.h"
#include "app/main_loop_window.h"
#include "app/shell_errors.h"
#include "app/shell_hooks.h"
#include "app/startup_settings.h"
#include "core/connection_seam.h"
#include "core/core_error.h"
#include "core/core_tasks.h"
#include "core/node_content_cache.h"
#include "core/node_drawinfo_cache.h"
#include "core/request.h"
#include "core/request_queue.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/global_image_list.h"
#include "gui/run_state.h"
#include "js/duktape/duk_async.h"
#include "js/duktape/script_error.h"
#include "net/receiving_part.h"
#include "net/sending_part.h"
#include "net/server_connection.h"
#include "syswin/wait_window.h"

namespace app {

const char* const kStageNetwork = "Process network";
const char* const kStageAsyncQueue = "Process global async task queue";
const char* const kStageScripts = "Process JS async job";
const char* const kStageGui = "Process gui";
const char* const kStageWindowSize = "Process gui window size";
const char* const kStageFrameRate = "Process update frame rate";

namespace {

// A frame is young for this long; a run of short frames still reaches the
// gui stage after it.
constexpr uint32_t kYoungFrameMs = 2000;
// Replies are read again within this time of the previous frame.
constexpr uint32_t kQuickReplyMs = 175;
constexpr uint32_t kIdleSleepMs = 3;
// The protocol state of a logged-in connection.
constexpr int32_t kLoggedInState = 5;

uint32_t sdlTicks() {
    return SDL_GetTicks();
}

void foundationSleep(uint32_t milliseconds) {
    adt::IdleSleep(milliseconds);
}

MainLoopClock loopClock = &sdlTicks;
MainLoopSleep loopSleep = &foundationSleep;

// Time since the stage mark; moves the mark.
uint32_t stageTime(MainLoopState& s) {
    const uint32_t now = loopClock();
    const uint32_t elapsed = now - s.stageMark;
    s.stageMark = now;
    return elapsed;
}

bool requestsOutstanding() {
    return core::requestsPending();
}

bool sentSinceQueueStage(const MainLoopState& s) {
    return net::requestsSent != s.sentAtQueueStage;
}

void logLoopError(const char* what, const std::exception* e) {
    MainLoopState& s = mainLoopState();
    adt::StringBuffer line;
    line.Append("Error in main loop: ").Append(what ? what : "").Append("\n Main Loop Stage: ").Append(s.stage);
    adt::WriteLog(adt::LogErrorLevel, line.c_str());
    if (e) {
        const adt::LongString stack = callStackText(*e);
        if (!stack.IsEmpty()) adt::WriteLog(adt::LogErrorLevel, stack.c_str());
    }
}

// The body of one frame; returns at an early end.
void runFrameStages(MainLoopState& s) {
    s.earlyEndStep = 0;
    ++s.frameNumber;
    s.frameStart = s.stageMark = loopClock();
    core::mainLoopIterationNumber = s.frameNumber;
    net::mainLoopTick = s.frameStart;
    Fl::frame_time = s.frameStart;
    gui::runState().frameCounter = uint32_t(s.frameNumber);

    const adt::LongString report = frameReportText(s);
    if (!report.IsEmpty() && ShellHooks::inspectorEvent) ShellHooks::inspectorEvent(kFrameReportCode, 0, report);

    const uint32_t elapsed = s.frameStart - s.previousFrameStart;
    s.stage = kStageNetwork;
    bool traffic = false;
    const bool networkFirst = runNetworkStep(traffic);
    if (networkFirst && (elapsed < kQuickReplyMs || traffic) && requestsOutstanding() && isFrameYoung()) {
        s.earlyEndStep = 3;
        return;
    }
    s.net1 = stageTime(s);

    s.sentAtQueueStage = net::requestsSent;
    s.stage = kStageAsyncQueue;
    ++s.stageGeneration;
    core::runAsyncTasks();
    core::showDeferredErrors();
    s.atq = stageTime(s);

    core::flushBatchRequest();
    s.content1 = stageTime(s);

    const bool eventsResult = Fl::process_sdl_events(Fl::first_window());
    bool busy = eventsResult;
    s.event = stageTime(s);

    const int32_t activity = startupSettings().networkActivity;
    bool networkOn = networkFirst;
    if (activity != 0) {
        traffic = false;
        networkOn = runNetworkStep(traffic);
        busy = busy || traffic;
    }
    s.net2 = stageTime(s);

    if (networkOn && sentSinceQueueStage(s) && isFrameYoung()) {
        s.earlyEndStep = 9;
        return;
    }

    s.stage = kStageScripts;
    ++s.stageGeneration;
    dukProcessAsyncJobs();
    s.script = stageTime(s);

    core::flushBatchRequest();
    s.content2 = stageTime(s);

    busy = Fl::run_timeouts() || busy;
    s.timers = stageTime(s);

    if (activity != 0) {
        traffic = false;
        networkOn = runNetworkStep(traffic);
        busy = busy || traffic;
    }
    s.net3 = stageTime(s);

    if (networkOn && sentSinceQueueStage(s) && isFrameYoung()) {
        s.earlyEndStep = 14;
        return;
    }

    s.stage = kStageGui;
    ++s.stageGeneration;
    bool createdNow = false;
    bool eventsHandled = false;
    MainLoopWindow* window = mainLoopWindow();
    if (!window) {
        setMainLoopWindow(makeMainLoopWindow());
        createdNow = true;
    } else {
        if (!window->isRunning()) {
            s.earlyEndStep = 15;
            return;
        }
        window->process();
        eventsHandled = window->eventsHandled;
        busy = busy || eventsHandled;
        if (window->painted) {
            core::sweepDrawInfo();
            // The icons this frame found missing go to the server at once.
            ImageList::instance().requestMissing();
            busy = true;
        }
    }
    s.paint = stageTime(s);

    core::flushBatchRequest();
    s.content3 = stageTime(s);

    if (activity != 0) {
        traffic = false;
        runNetworkStep(traffic);
        busy = busy || traffic;
    }
    s.net4 = stageTime(s);

    if (!busy && !requestsOutstanding()) loopSleep(kIdleSleepMs);

    s.stage = kStageWindowSize;
    if (!(createdNow ? eventsResult : eventsHandled)) Fl::check_display(1);

    s.stage = kStageFrameRate;
    updateFrameRate();

    s.previousFrameStart = s.frameStart;
    s.previousFrameNumber = s.frameNumber;
    s.havePreviousFrame = true;
}

}  // namespace

MainLoopState& mainLoopState() {
    static MainLoopState state;
    return state;
}

void resetMainLoopState() {
    mainLoopState() = MainLoopState();
}

void setMainLoopClock(MainLoopClock clock) {
    loopClock = clock ? clock : &sdlTicks;
}

void setMainLoopSleep(MainLoopSleep sleep) {
    loopSleep = sleep ? sleep : &foundationSleep;
}

uint32_t mainLoopTicks() {
    return loopClock();
}

bool runNetworkStep(bool& traffic) {
    net::ServerConnection* connection = net::ServerConnection::current();
    if (!connection || !connection->isIterating()) return false;
    connection->iterate();
    MainLoopState& s = mainLoopState();
    if (net::bytesReceived != s.lastReceived || net::bytesSent != s.lastSent) {
        s.lastReceived = net::bytesReceived;
        s.lastSent = net::bytesSent;
        traffic = true;
    }
    // The network comes first unless a wait window is on screen.
    return gui::waitWindowHidden;
}

bool isFrameYoung() {
    const uint32_t now = loopClock();
    const uint32_t start = mainLoopState().frameStart;
    const uint32_t passed = now >= start ? now - start : start - now;
    return passed < kYoungFrameMs;
}

void resetFrameRate() {
    MainLoopState& s = mainLoopState();
    const uint32_t now = loopClock();
    for (uint32_t& tick : s.frameEndTicks) tick = now;
}

void updateFrameRate() {
    MainLoopState& s = mainLoopState();
    const uint32_t now = loopClock();
    s.lastUpdateTick = now;
    const int next = (s.ringIndex + 1) % kFrameRateRing;
    uint32_t span = now - s.frameEndTicks[next];
    if (span == 0) span = 1;
    const MainLoopWindow* window = mainLoopWindow();
    if (window && window->painted) ++s.runningPaintCount;
    s.frameEndTicks[s.ringIndex] = now;
    s.paintCounts[s.ringIndex] = s.runningPaintCount;
    s.ringIndex = next;
    s.framesPerSecond = 128000u / span;
    s.paintsPerSecond = (s.runningPaintCount - s.paintCounts[next]) * 1000u / span;
}

void appendStageTime(adt::StringBuffer& text, const char* name, uint32_t milliseconds) {
    if (milliseconds < kReportedStageMs) return;
    text.Append(" ").Append(name).Append(": ").Append(adt::LongString(std::to_string(milliseconds).c_str()));
}

adt::LongString frameReportText(const MainLoopState& s) {
    if (!s.havePreviousFrame || s.frameStart < s.previousFrameStart) return adt::LongString();
    const uint32_t took = s.frameStart - s.previousFrameStart;
    if (took <= kSlowFrameMs) return adt::LongString();
    adt::StringBuffer text;
    text.Append("Frame - no: ").Append(adt::LongString(std::to_string(s.previousFrameNumber).c_str()));
    text.Append(" time: ").Append(adt::LongString(std::to_string(took).c_str()));
    const uint32_t frames = s.frameNumber - s.previousFrameNumber;
    if (frames > 1) text.Append(" skips: ").Append(adt::LongString(std::to_string(frames).c_str()));
    appendStageTime(text, "script", s.script);
    appendStageTime(text, "atq", s.atq);
    appendStageTime(text, "event", s.event);
    appendStageTime(text, "timers", s.timers);
    appendStageTime(text, "paint", s.paint);
    appendStageTime(text, "net", s.net1 + s.net2 + s.net3 + s.net4);
    appendStageTime(text, "net1", s.net1);
    appendStageTime(text, "net2", s.net2);
    appendStageTime(text, "net3", s.net3);
    appendStageTime(text, "net4", s.net4);
    appendStageTime(text, "content", s.content1 + s.content2 + s.content3);
    appendStageTime(text, "content1", s.content1);
    appendStageTime(text, "content2", s.content2);
    appendStageTime(text, "content3", s.content3);
    return adt::LongString(text);
}

void runMainLoopIteration() {
    MainLoopState& s = mainLoopState();
    try {
        runFrameStages(s);
    } catch (const ScriptException& e) {
        // A script's failure is the script's message, shown as scripts show
        // it; the shell has nothing to add to the log.
        showErrorWithIcon(e.message(), e.detail(), e.icon());
    } catch (const adt::DetailedException& e) {
        logLoopError(e.what(), &e);
        adt::LongString message, first, second;
        core::detailedExceptionParts(e, message, first, second);
        adt::StringBuffer details;
        details.Append(core::detailedExceptionDetails(e));
        if (!details.IsEmpty()) details.Append("\n");
        details.Append(callStackText(e));
        showError(message, adt::LongString(details));
    } catch (const std::exception& e) {
        logLoopError(e.what(), &e);
        const bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
        showError(adt::LongString(outOfMemory ? kOutOfMemoryMessage : e.what()), callStackText(e));
    } catch (const ScriptError& e) {
        showError(e.text, e.detail);
    } catch (...) {
        adt::StringBuffer line;
        line.Append("Error in main loop: Unknown Error\n Main Loop Stage: ").Append(s.stage);
        adt::WriteLog(adt::LogErrorLevel, line.c_str());
        showError(adt::LongString(line), adt::LongString());
    }
}

int dispatchEventGuarded(int event, Fl_Widget* window) {
    try {
        return Fl::handle_(event, window);
    } catch (const ScriptException& e) {
        adt::StringBuffer text;
        text.Append(e.secondText());
        if (!e.detail().IsEmpty()) {
            if (!text.IsEmpty()) text.Append("\n");
            text.Append(e.detail());
        }
        adt::WriteLog(adt::LogErrorLevel, e.message().c_str());
        if (!text.IsEmpty()) adt::WriteLog(adt::LogErrorLevel, text.c_str());
        showErrorWithIcon(e.message(), adt::LongString(text), e.icon());
    } catch (const adt::DetailedException& e) {
        adt::LongString message, first, second;
        core::detailedExceptionParts(e, message, first, second);
        adt::StringBuffer text;
        text.Append(first);
        if (!second.IsEmpty()) text.Append("\n").Append(second);
        text.Append("\n").Append(callStackText(e));
        adt::WriteLog(adt::LogErrorLevel, message.c_str());
        adt::WriteLog(adt::LogErrorLevel, text.c_str());
        showError(message, adt::LongString(text));
    } catch (const std::exception& e) {
        const adt::LongString stack = callStackText(e);
        adt::WriteLog(adt::LogErrorLevel, e.what());
        if (!stack.IsEmpty()) adt::WriteLog(adt::LogErrorLevel, stack.c_str());
        const bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
        showError(adt::LongString(outOfMemory ? kOutOfMemoryMessage : e.what()), stack);
    } catch (...) {
        showError(adt::LongString("Неизвестная ошибка"), adt::LongString());
    }
    return 0;
}

int dispatchEventRecordingClicks(int event, Fl_Widget* window) {
    const StartupSettings& settings = startupSettings();
    MainLoopWindow* host = mainLoopWindow();
    if (settings.guiTestRun && settings.testRecording && host && core::connectionState() == kLoggedInState &&
        event == FL_PUSH && Fl::event_button() == 1) {
        adt::StringBuffer line;
        line.Append("Test mouse click: ( ").Append(adt::LongString(std::to_string(Fl::event_x()).c_str()));
        line.Append(" , ").Append(adt::LongString(std::to_string(Fl::event_y()).c_str())).Append(" )");
        adt::WriteLog(adt::LogDebug, line.c_str());
        host->testClickX = Fl::event_x();
        host->testClickY = Fl::event_y();
    }
    return Fl::handle_(event, window);
}

}  // namespace app

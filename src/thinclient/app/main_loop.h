// The staged main loop: one call is one frame of named stages (network,
// async task queue, content requests, SDL events, suspended scripts,
// toolkit timers, the main window), with early ends while server work is
// pending, an idle sleep, per-stage timings, the slow-frame report and the
// frame rate. An error in a stage becomes an error box; the loop goes on.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

class Fl_Widget;

namespace app {

// The frame ring's length.
constexpr int kFrameRateRing = 128;
// A frame longer than this is reported to the request inspector.
constexpr uint32_t kSlowFrameMs = 750;
// Stage times below this stay out of the report.
constexpr uint32_t kReportedStageMs = 51;
// The pseudo request code of the inspector's event items.
constexpr int32_t kFrameReportCode = 9001;

// The stage names the error reports use.
extern const char* const kStageNetwork;
extern const char* const kStageAsyncQueue;
extern const char* const kStageScripts;
extern const char* const kStageGui;
extern const char* const kStageWindowSize;
extern const char* const kStageFrameRate;

// The loop's process-wide frame values (UI thread only).
struct MainLoopState {
    uint32_t frameNumber = 0;
    uint32_t frameStart = 0;
    uint32_t previousFrameStart = 0;
    uint32_t previousFrameNumber = 0;
    bool havePreviousFrame = false;
    uint32_t stageMark = 0;
    // Stage durations, ms.
    uint32_t script = 0, atq = 0, event = 0, timers = 0, paint = 0;
    uint32_t net1 = 0, net2 = 0, net3 = 0, net4 = 0;
    uint32_t content1 = 0, content2 = 0, content3 = 0;
    const char* stage = "";
    uint32_t stageGeneration = 0;
    uint64_t lastReceived = 0;
    uint64_t lastSent = 0;
    uint32_t sentAtQueueStage = 0;
    // Frame rate.
    uint32_t frameEndTicks[kFrameRateRing] = {};
    uint32_t paintCounts[kFrameRateRing] = {};
    int ringIndex = 0;
    uint32_t runningPaintCount = 0;
    uint32_t lastUpdateTick = 0;
    uint32_t framesPerSecond = 0;
    uint32_t paintsPerSecond = 0;
    // How the last frame ended: 0 ran to its end, else the step it left at
    // (3, 9, 14, 15).
    int earlyEndStep = 0;
};
MainLoopState& mainLoopState();

// The loop's clock and idle sleep; null restores SDL's tick and the
// foundation's sleep.
using MainLoopClock = uint32_t (*)();
using MainLoopSleep = void (*)(uint32_t milliseconds);
void setMainLoopClock(MainLoopClock clock);
void setMainLoopSleep(MainLoopSleep sleep);
uint32_t mainLoopTicks();

// One frame. Never lets an exception out.
void runMainLoopIteration();
// Steps the server connection when it iterates; true (the network-first
// switch) unless a wait window is on screen; false without an iterating
// connection.
bool runNetworkStep(bool& traffic);
// Less than 2000 ms since the frame start (the tick wrap handled).
bool isFrameYoung();
void updateFrameRate();
// Every frame-end tick to now (start-up).
void resetFrameRate();
// " name: ms" when ms reaches the report limit.
void appendStageTime(adt::StringBuffer& text, const char* name, uint32_t milliseconds);
// The slow-frame text for the current frame start; empty when the frame
// before was not slow.
adt::LongString frameReportText(const MainLoopState& state);

// The toolkit's event-dispatch hooks: guarded (errors become error boxes),
// and the GUI-test one that records left clicks.
int dispatchEventGuarded(int event, Fl_Widget* window);
int dispatchEventRecordingClicks(int event, Fl_Widget* window);

// Back to the start state (tests).
void resetMainLoopState();

}  // namespace app

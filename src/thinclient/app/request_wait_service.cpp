#include "app/request_wait_service.h"

#include <optional>

#include "adt/adt_exception.h"
#include "adt/adt_memorybuffer.h"
#include "app/main_loop.h"
#include "app/main_loop_window.h"
#include "core/core_tasks.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/wait_progress_levels.h"
#include "gui/wait_tasks.h"
#include "net/receiving_part.h"
#include "net/request_wait.h"

namespace app {

namespace {

// The class of the request's task: a wait-window task like the other work
// the program shows.
constexpr core::TaskClass kRequestWaitTaskClass = 1;
// A pass that found nothing to do waits this long for the server's bytes.
constexpr uint32_t kWaitInputMs = 3;
// Room for the request's state text.
constexpr uint32_t kStateTextSize = 128;

adt::LongString waitedStateText(core::IWaitState& state) {
    char text[kStateTextSize];
    state.getInfoMessage(text, sizeof text);
    return adt::LongString(text);
}

// One wait's task on the process-wide stack, from the start of the wait
// to its end.
class RequestWaitTask {
public:
    RequestWaitTask(const adt::LongString& caption, const adt::LongString& stateText) {
        gui::WaitWindowDependencies& set = gui::processWaitWindowDependencies();
        set.tasks().replaceIdle(kRequestWaitTaskClass);
        adt::SharedPtr<core::Task> current = set.tasks().current();
        // A wait inside other shown work is listed beside it.
        _task = current->isStarted() ? set.tasks().enter(0, kRequestWaitTaskClass) : current;
        _task->caption = caption;
        _task->text = stateText;
        // The user may stop the wait; the request then fails as cancelled.
        _task->allowStop = true;
        _task->hideButton = false;
        _task->start(0);
        _levels.emplace(set, _task);
    }

    ~RequestWaitTask() {
        _levels.reset();
        // The stack's idle task is handed on as it was before the wait.
        _task->allowStop = false;
        gui::WaitWindowDependencies& set = gui::processWaitWindowDependencies();
        if (set.tasks().count() > 0 && set.tasks().current().get() == _task.get())
            set.finishTask();
        else
            _task->detach();
    }

    RequestWaitTask(const RequestWaitTask&) = delete;
    RequestWaitTask& operator=(const RequestWaitTask&) = delete;

    // Shows the request's state and the server's progress; false once the
    // user stopped the wait.
    bool update(core::IWaitState& state) {
        try {
            adt::MemoryBuffer items;
            state.getProgress(items, _levels->knownDepth());
            if (items.Size() > 0 || _levels->knownDepth() < 0) _levels->apply(items.Data(), items.Size());
            if (!_levels->serverTextShown()) {
                const adt::LongString text = waitedStateText(state);
                if (!(text == _task->text)) _task->setText(text);
            }
        } catch (const adt::DetailedException&) {
            // A refresh found the work stopped by the user.
            _stopped = true;
        }
        return !stopped();
    }

    // The user stopped the wait: the window detached the task, marked it
    // interrupted, or a refresh said so.
    bool stopped() const {
        if (_stopped || !_task->isStarted()) return true;
        auto* shown = dynamic_cast<gui::WaitWindowTask*>(_task.get());
        return shown && shown->descriptor && shown->descriptor->state == gui::TaskDescriptor::Interrupted;
    }

private:
    adt::SharedPtr<core::Task> _task;
    std::optional<gui::WaitProgressLevels> _levels;
    bool _stopped = false;
};

// One pass of the program's loop while a request is waited for: the
// connection's sides (its task list waits, since the reader may be one of
// its tasks), the toolkit's timers, deferred errors, then the frame with
// its events. False once the program is closing or no link is left that
// could bring the result.
bool runRequestWaitPass() {
    if (Fl::quit_requested) return false;
    MainLoopWindow* window = mainLoopWindow();
    if (window && !window->isRunning()) return false;
    Fl::frame_time = mainLoopTicks();
    net::mainLoopTick = Fl::frame_time;
    if (!net::stepConnectionForWait()) return false;
    const bool timers = Fl::run_timeouts();
    core::showDeferredErrors();
    bool painted = false, handled = false;
    if (window) {
        const bool events = Fl::process_sdl_events(Fl::first_window());
        window->process();
        painted = window->painted;
        handled = events || window->eventsHandled;
    } else {
        Fl::present_frame(painted, handled);
    }
    if (!timers && !painted && !handled) net::waitForConnectionInput(kWaitInputMs);
    return true;
}

// The service the request wait calls once its pre-wait is over.
class RequestWaitService : public net::WaitWindowService {
public:
    void wait(core::IWaitState& state, const adt::LongString& text) override {
        RequestWaitTask task(text, waitedStateText(state));
        while (state.poll() == 1) {
            if (!task.update(state)) return;
            if (!runRequestWaitPass()) return;
            if (task.stopped()) return;
        }
    }
};

}  // namespace

void installRequestWaitService() {
    static RequestWaitService service;
    net::setWaitWindowService(&service);
}

}  // namespace app

// The process that closes several tabs one at a time.
#include "gui/chrome_tabs_close.h"

#include <exception>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "gui/chrome_tabs.h"
#include "gui/chrome_tabs_hooks.h"
#include "gui/fltk/Fl.h"

namespace gui {

namespace {

adt::SharedPtr<CloseTabProcess>& runningCloseProcess() {
    static adt::SharedPtr<CloseTabProcess> process;
    return process;
}

}  // namespace

CloseTabProcess::CloseTabProcess(ChromeTabLine* line, int state) : _state(state), _line(line), _lineWatch(line) {}

void CloseTabProcess::start(ChromeTabLine* line, int state) {
    if (runningCloseProcess() || !line) return;
    runningCloseProcess().reset(new CloseTabProcess(line, state));
    step(nullptr);
}

CloseTabProcess* CloseTabProcess::running() {
    return runningCloseProcess().get();
}

void CloseTabProcess::step(void*) {
    // Held while it runs: a step must not delete the process under itself.
    adt::SharedPtr<CloseTabProcess> process = runningCloseProcess();
    if (!process) return;
    if (process->process() == core::AsyncResult::Wait) {
        Fl::add_timeout(0, step, nullptr);
        return;
    }
    if (runningCloseProcess().get() == process.get()) runningCloseProcess().resetNotify();
}

core::AsyncResult CloseTabProcess::process() {
    if (_state == Finished) return core::AsyncResult::Done;
    try {
        while (_state != Finished)
            if (doCloseTabs() == core::AsyncResult::Wait) return core::AsyncResult::Wait;
    } catch (const adt::DetailedException& e) {
        core::deferDetailedException(e);
        _state = Finished;
    } catch (const std::exception& e) {
        core::deferException(e);
        _state = Finished;
    }
    return core::AsyncResult::Done;
}

core::AsyncResult CloseTabProcess::doCloseTabs() {
    if (_lineWatch.deleted()) {
        _state = Finished;
        return core::AsyncResult::Done;
    }
    if (!_strip) _strip = _line->strip();
    if (!_strip) {
        _state = Finished;
        return core::AsyncResult::Done;
    }

    // The tab asked last has not gone yet.
    if (_expectedChildCount > 0 && _expectedChildCount == _line->children()) {
        ADT_ASSERT_TEXT(_waitingTab >= 0, "_lastIndex >= 0");
        Fl_Widget* window = _waitingTab < _strip->children() ? _strip->child(_waitingTab) : nullptr;
        if (auto* tab = dynamic_cast<GenericCachedTab*>(window)) {
            if (tab->isClosing()) return core::AsyncResult::Wait;
            Fl_Widget_Tracker alive(window);
            tab->tryClose();
            // A tab that closed at once may be gone already.
            if (alive.exists() && _expectedChildCount == _line->children()) {
                if (tab->isClosing()) return core::AsyncResult::Wait;
                // It stays open: the whole process ends here.
                _state = Finished;
                return core::AsyncResult::Done;
            }
        }
    }
    _expectedChildCount = -1;
    _waitingTab = -1;

    if (_strip->currentIndex() < 0) {
        _state = Finished;
        return core::AsyncResult::Done;
    }
    ChromeTabButton* anchor = _line->currentButton();
    if (!anchor) {
        _state = Finished;
        return core::AsyncResult::Done;
    }
    int i = _line->find(anchor);
    if (_state == CloseOthers) {
        // The current tab first moves right after the pinned tabs.
        ChromeTabButton* target = nullptr;
        for (int k = ChromeTabLine::kFixedCount; k < i; ++k) {
            ChromeTabButton* b = _line->tabButtonAt(k);
            if (b && !b->isPinned() && !b->isHome()) {
                target = b;
                break;
            }
        }
        if (target && target != anchor) _strip->moveTab(anchor, target);
        i = _line->find(anchor);
    }
    if (i < ChromeTabLine::kFixedCount + 1) i = ChromeTabLine::kFixedCount;

    // From the rightmost tab leftwards.
    for (int n = _line->children() - 1; n > i; --n) {
        if (n >= _line->children()) continue;
        ChromeTabButton* b = _line->tabButtonAt(n);
        if (!b || b->isPinned() || b->isHome()) continue;
        const int t = b->tabIndex();
        if (t < 1 || t >= _strip->children()) continue;
        Fl_Widget* window = _strip->child(t);
        auto* tab = dynamic_cast<GenericCachedTab*>(window);
        if (!tab) {
            _strip->closeTabAt(t - 1);
            continue;
        }
        const int before = _line->children();
        tab->tryClose();
        if (_lineWatch.deleted()) {
            _state = Finished;
            return core::AsyncResult::Done;
        }
        if (_line->children() != before) continue;
        _expectedChildCount = before;
        _waitingTab = t;
        return core::AsyncResult::Wait;
    }
    _state = Finished;
    return core::AsyncResult::Done;
}

}  // namespace gui

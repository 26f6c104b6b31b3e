#include "app/top_form.h"

#include "adt/adt_assert.h"
#include "app/shell_hooks.h"
#include "core/request.h"
#include "gui/fltk/Fl.h"

namespace app {

namespace {

constexpr const char* kCloseFormNote = "Close form";

// Answers of the form's close question that mean "busy or asking: come
// back later".
bool topFormMustWait(int answer) {
    return answer == 0 || answer == 1 || answer == 3 || answer == 4 || answer == 5 || answer > 9;
}

}  // namespace

TopForm::TopForm(gui::TopFormContent* content, double nodeId, double recordId, TopFormRegistry* registry)
    : _content(content),
      _nodeId(nodeId),
      _recordId(recordId),
      _registry(registry),
      _modalAction(new core::ModalAction(this)) {
    ADT_ASSERT(_content);
    if (_registry) _registry->add(this);
}

TopForm::~TopForm() {
    Fl::remove_timeout(closeStepTimeout, this);
    Fl::remove_timeout(closeProcessTimeout, this);
    Fl::remove_timeout(finishTimeout, this);
    Fl::remove_timeout(destroyTimeout, this);
    if (_registry) {
        const ptrdiff_t at = _registry->indexOf(this);
        if (at >= 0) _registry->deleteAt(size_t(at));
    }
    if (gui::TopFormHost* host = gui::topFormHost()) host->onTabRemoved(*this);
    Fl::release_widget_pointer(_savedFocus);
    _closeProcess = nullptr;
}

// --- Script-modal levels ---------------------------------------------------------------

void TopForm::scriptModalBegin() {
    ++_scriptModalCount;
    Fl_Widget* focused = Fl::focus();
    if (!_savedFocus && focused && contains(focused)) {
        _savedFocus = focused;
        Fl::watch_widget_pointer(_savedFocus);
    }
    Fl_Widget* form = _content->formWidget();
    (form ? form : this)->set_output();
}

void TopForm::scriptModalEnd() {
    ADT_ASSERT_TEXT(_scriptModalCount > 0, "_scriptModalCount > 0");
    if (--_scriptModalCount > 0) return;
    Fl_Widget* form = _content->formWidget();
    if (!form) form = this;
    form->clear_output();
    if (_savedFocus && form->visible_r() && Fl::focus() != _savedFocus) _savedFocus->take_focus();
    // Watched by address: stop watching even when the widget died meanwhile.
    Fl::release_widget_pointer(_savedFocus);
    _savedFocus = nullptr;
}

// --- Caption, release, registry ------------------------------------------------------------

adt::LongString TopForm::caption() {
    gui::TopFormHost* host = gui::topFormHost();
    return host ? host->tabCaption(*this) : adt::LongString();
}

void TopForm::setCaption(const adt::LongString& text) {
    if (gui::TopFormHost* host = gui::topFormHost()) host->setTabCaption(*this, text);
}

void TopForm::release() {
    if (gui::TopFormHost* host = gui::topFormHost())
        host->freeTab(*this);
    else
        destroyLater();
}

TopForm* TopForm::find(const TopFormRegistry& registry, double nodeId, double recordId) {
    for (size_t i = 0; i < registry.count(); ++i)
        if (registry[i]->_nodeId == nodeId && registry[i]->_recordId == recordId) return registry[i];
    return nullptr;
}

void TopForm::clearAll(TopFormRegistry& registry) {
    for (size_t i = 0; i < registry.count(); ++i) registry[i]->clear();
    registry.clear();
}

// --- Closing -------------------------------------------------------------------------------

int TopForm::closeFromTabButton() {
    _closeState = ClosingByTabButton;
    return requestClose();
}

void TopForm::markClosedNow() {
    const uint32_t now = core::currentTicks();
    _modalAction->begunAt = now;
    _modalAction->endedAt = now;
    _modalAction->state = kActionClosed;
}

int TopForm::requestClose() {
    if (_destroying) return kCloseUnderWay;
    if (_closeState == CloseRefused) {
        _closeState = CloseIdle;
        return CloseRefused;
    }
    if (_closeState == CloseIdle) _closeState = Closing;
    if (!_content->loaded()) {
        _content->stopScripts();
        markClosedNow();
        finishClose();
        return kCloseUnderWay;
    }
    const int answer = _content->mayClose(true);
    if (answer == gui::TopFormContent::kCloseRefused || answer == gui::TopFormContent::kCloseRefusedQuietly) {
        if (_closeState == ClosingByTabButton) {
            _closeState = CloseIdle;
            return 0;
        }
        _closeState = CloseRefused;
        return CloseRefused;
    }
    if (answer == gui::TopFormContent::kCloseWithoutSaving || answer == gui::TopFormContent::kCloseAfterSaving) {
        markClosedNow();
        closeWithProcess(answer == gui::TopFormContent::kCloseWithoutSaving ? gui::TopFormContent::kCloseEventDiscard
                                                                           : gui::TopFormContent::kCloseEventSave);
        return kCloseUnderWay;
    }
    // Busy or a question on screen: the step comes again.
    if (topFormMustWait(answer)) Fl::add_timeout(0.0, closeStepTimeout, this);
    return kCloseUnderWay;
}

void TopForm::closeWithProcess(int kind) {
    _closeKind = kind;
    if (!_content->loaded()) {
        finishClose();
        return;
    }
    const bool discard = kind == gui::TopFormContent::kCloseEventDiscard;
    if (!_closeProcess) {
        // Done once, however often the start must be asked again.
        if (!_closePrepared) {
            _closePrepared = true;
            if (discard) _content->storeDockConfigurations();
            _content->stopScripts();
            if (discard && _content->hasDatamodel() && _content->cancelsDatamodelOnClose())
                _content->cancelDatamodelWork();
        }
        if (_content->startCloseEvent(kind, _closeProcess) == 1) {
            Fl::add_timeout(0.0, closeProcessTimeout, this);
            return;
        }
    }
    if (_closeProcess && _closeProcess->running()) {
        Fl::add_timeout(0.0, closeProcessTimeout, this);
        return;
    }
    adt::SharedPtr<gui::FormCloseProcess> process = std::move(_closeProcess);
    _closeProcess = nullptr;
    if (process && process->failed()) {
        // The tab stays; saving shows why it failed.
        if (!discard) _content->showCloseError(*process);
        _closeState = CloseIdle;
        _closePrepared = false;
        return;
    }
    destroyLater();
}

void TopForm::finishClose() {
    if (_content->hasDatamodel() && _content->datamodelStarted() && !_content->datamodelClosesWithoutWaiting() &&
        (_content->datamodelProcessRunning() || _content->datamodelBusy() || _content->isBusy())) {
        Fl::add_timeout(0.0, finishTimeout, this);
        return;
    }
    _modalAction->endedAt = core::currentTicks();
    _modalAction->finish();
    _modalAction->state = kActionFinished;
    if (ShellHooks::inspectorEvent) ShellHooks::inspectorEvent(kCloseNoteCode, _nodeId, kCloseFormNote);
    destroyLater();
}

void TopForm::destroyLater() {
    // The step may run inside the tab's own event handling: the form goes
    // on the next pass.
    if (_destroying) return;
    _destroying = true;
    hide();
    if (Fl_Group* p = parent()) p->remove(*this);
    Fl::add_timeout(0.0, destroyTimeout, this);
}

void TopForm::closeStepTimeout(void* form) { static_cast<TopForm*>(form)->requestClose(); }

void TopForm::closeProcessTimeout(void* form) {
    auto* self = static_cast<TopForm*>(form);
    self->closeWithProcess(self->_closeKind);
}

void TopForm::finishTimeout(void* form) { static_cast<TopForm*>(form)->finishClose(); }

void TopForm::destroyTimeout(void* form) { delete static_cast<TopForm*>(form); }

}  // namespace app

// The main window's tab of a server form: it blocks its form while a
// script shows a modal dialog, and closes step by step, letting the form
// ask about unsaved changes and running work before the tab goes. Nothing
// blocks: every step that must wait re-arms a zero-delay timer. It stands
// on the form's and the main window's interfaces (gui/top_form_services.h).
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "core/modal_action.h"
#include "gui/tab_window.h"
#include "gui/top_form_services.h"
#include "js/duktape/script_context.h"

namespace app {

class TopForm;

// The main window's list of its top forms.
using TopFormRegistry = adt::Array<TopForm*>;

// A server form's tab in the main window; see the file comment.
class TopForm : public gui::TabWindow, public ScriptModalCallback, public core::ModalActionHolder {
public:
    // Close states: idle, closing, closing by the tab's button, a refusal
    // waits to be reported.
    enum CloseState : int { CloseIdle = 0, Closing = 1, ClosingByTabButton = 2, CloseRefused = 3 };
    // requestClose's answer while the close goes on (or is done).
    static constexpr int kCloseUnderWay = 1;
    // The request inspector's pseudo code of the close entry.
    static constexpr int32_t kCloseNoteCode = 9001;
    // Modal action states of a closing form: closed, finished.
    static constexpr int32_t kActionClosed = 3;
    static constexpr int32_t kActionFinished = 4;

    // Adds itself to the registry when one is given. The content is not
    // owned.
    TopForm(gui::TopFormContent* content, double nodeId, double recordId, TopFormRegistry* registry);
    ~TopForm() override;

    double nodeId() const { return _nodeId; }
    double recordId() const { return _recordId; }
    int closeState() const { return _closeState; }
    int scriptModalCount() const { return _scriptModalCount; }
    bool isClosing() const { return _closeState == Closing || _closeState == ClosingByTabButton; }
    core::ModalAction& modalAction() { return *_modalAction; }
    gui::TopFormContent* content() const { return _content; }

    // One close step; answers 0 when the tab button's close was refused,
    // 3 once for a refusal from elsewhere, else kCloseUnderWay.
    int requestClose();
    // The tab's close button: the same with a refusal answered 0.
    int closeFromTabButton();
    // The main window goes: the form lets go of its registry.
    void clear() { _registry = nullptr; }

    // Caption in the main window's tab strip.
    adt::LongString caption();
    void setCaption(const adt::LongString& text);

    // ScriptModalCallback
    void scriptModalBegin() override;
    void scriptModalEnd() override;

    // CachedTab
    void release() override;
    bool matches(double key) override { return key == _nodeId; }
    void close() override { requestClose(); }

    // Registry helpers of the main window: the form of a node and record
    // (both compared exactly), and clearing every form when it goes.
    static TopForm* find(const TopFormRegistry& registry, double nodeId, double recordId);
    static void clearAll(TopFormRegistry& registry);

private:
    // Step 4: the form's close process of kind 7 or 8.
    void closeWithProcess(int kind);
    // Step 5: waits for the datamodel, ends the action and goes.
    void finishClose();
    void markClosedNow();
    void destroyLater();
    static void closeStepTimeout(void* form);
    static void closeProcessTimeout(void* form);
    static void finishTimeout(void* form);
    static void destroyTimeout(void* form);

    gui::TopFormContent* _content;
    double _nodeId = 0;
    double _recordId = 0;
    int _closeState = CloseIdle;
    int _scriptModalCount = 0;
    int _closeKind = 0;
    bool _closePrepared = false;
    bool _destroying = false;
    TopFormRegistry* _registry = nullptr;
    adt::SharedPtr<gui::FormCloseProcess> _closeProcess;
    adt::SharedPtr<core::ModalAction> _modalAction;
    // Watched: null once the widget dies.
    Fl_Widget* _savedFocus = nullptr;
};

}  // namespace app

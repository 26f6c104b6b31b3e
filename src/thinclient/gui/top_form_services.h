// What a top-level form tab stands on while the form subsystem and the main
// window are built apart from it: the form it shows (loading state, the
// close question, its close events, its datamodel's busy state) and the
// main window that hosts its tab (caption, removal, freeing). The form
// subsystem and the main window implement these; tests drive scripted
// ones. UI thread only.
#pragma once

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"

class Fl_Widget;

namespace gui {

class TabWindow;

// A form's close event while it runs.
class FormCloseProcess : public adt::RcObject {
public:
    ~FormCloseProcess() override = default;
    virtual bool running() const = 0;
    // It ended with an error or detail text.
    virtual bool failed() const = 0;
};

// The form of a top form tab as its close protocol and its script-modal
// levels see it.
class TopFormContent {
public:
    // Answers of mayClose: busy or a question is on screen (0, 1, 3, 4, 5
    // and above 9), refused (2, 8), close without saving (6), save and
    // close (7).
    static constexpr int kCloseRefused = 2;
    static constexpr int kCloseWithoutSaving = 6;
    static constexpr int kCloseAfterSaving = 7;
    static constexpr int kCloseRefusedQuietly = 8;
    // Kinds of the form's close event.
    static constexpr int kCloseEventDiscard = 7;
    static constexpr int kCloseEventSave = 8;

    virtual ~TopFormContent() = default;

    // The form finished loading.
    virtual bool loaded() const = 0;
    // The widget that stops taking input while a script shows a modal
    // dialog; null: the tab itself.
    virtual Fl_Widget* formWidget() = 0;
    // Stops the form's script activity.
    virtual void stopScripts() = 0;
    // Whether the form may close; with questions allowed it may ask the
    // user and answer "busy" until the answer is there.
    virtual int mayClose(bool askQuestions) = 0;
    // Every dock of the form with a custom configuration stores it.
    virtual void storeDockConfigurations() = 0;
    virtual bool hasDatamodel() const = 0;
    // The datamodel's flag asks for its pending work to be cancelled when
    // the form closes without saving.
    virtual bool cancelsDatamodelOnClose() const = 0;
    virtual void cancelDatamodelWork() = 0;
    // Starts the form's close event of the kind; answers 1 while it is
    // still starting (ask again), and hands out the running process.
    virtual int startCloseEvent(int kind, adt::SharedPtr<FormCloseProcess>& process) = 0;
    // Shows a failed close process's error.
    virtual void showCloseError(const FormCloseProcess& process) = 0;
    // The datamodel finished its start-up.
    virtual bool datamodelStarted() const = 0;
    // The datamodel is flagged to close without waiting for its work.
    virtual bool datamodelClosesWithoutWaiting() const = 0;
    // The top datamodel runs a scripted process (without companions: its
    // own process marker is set).
    virtual bool datamodelProcessRunning() const = 0;
    virtual bool datamodelBusy() const = 0;
    // The form's script framework is busy.
    virtual bool isBusy() const = 0;
};

// The main window as the host of top form tabs.
class TopFormHost {
public:
    virtual ~TopFormHost() = default;
    // The tab's caption in the main window's tab strip.
    virtual adt::LongString tabCaption(TabWindow& tab) = 0;
    virtual void setTabCaption(TabWindow& tab, const adt::LongString& caption) = 0;
    // The tab is being destroyed.
    virtual void onTabRemoved(TabWindow& tab) = 0;
    // Frees a tab that no tab container of its own holds.
    virtual void freeTab(TabWindow& tab) = 0;
};

// The process's main window as host; null until it exists.
TopFormHost* topFormHost();
void setTopFormHost(TopFormHost* host);

}  // namespace gui

// The progress window of a task listener: the started tasks in a task
// grid, a status line, the time since the first task started, a spinner
// while something runs, stopping with a confirmation, each operation's
// result, and waiting for the user to continue or close when the caller
// asks for it. An in-app modal window; at most one per listener, created
// by the listener and deleted by TaskListener::closeWaitWindow. UI thread
// only.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "gui/gui_button.h"
#include "gui/gui_button_indicators.h"
#include "gui/gui_label.h"
#include "gui/gui_window.h"
#include "gui/memo.h"
#include "gui/wait_tasks.h"
#include "syswin/wait_task_grid.h"

namespace gui {

class ConfirmDialog;

// Process-wide: no wait window is on screen. The main loop and the data
// sources read it.
extern bool waitWindowHidden;

// The wait window of one listener; see the file comment.
class WaitWindow : public Window, public WaitWindowView {
public:
    // Caption bar with its close button, centred, sized to content, kept
    // inside the work area; no minimise, maximise or dock buttons.
    static constexpr uint32_t kWindowFlags = 0x23C;
    static constexpr int kButtonRowHeight = 30;
    static constexpr int kMinWidth = 500;
    static constexpr int kFirstWidth = kMinWidth + 200;
    static constexpr int kLogHeight = 180;  // what opening the log adds
    static constexpr int kSpacingUnit = 15;
    static constexpr int kMinHeight = 145;
    static constexpr int kStatusX = 70, kStatusY = 38;
    static constexpr int kElapsedX = 70, kElapsedY = 58;
    static constexpr int kPictureX = 19, kPictureY = 34;
    static constexpr int kSpinnerX = 40, kSpinnerY = 55;
    static constexpr uint32_t kSpinnerColour = 0x41D3F7;
    static constexpr uint32_t kRefreshIntervalMs = 100;
    static constexpr double kRepaintSeconds = 0.05;
    static constexpr int kToggleHeight = 15;
    // The header (state picture, status line, elapsed time) ends here,
    // measured from the window's top.
    static constexpr int kHeaderBottom = 80;
    // Modal results: closed or cancelled, and closed by Закрыть or by the
    // "Закрыть при завершении" check box.
    static constexpr int kResultCancelled = 2;
    static constexpr int kResultClosed = 8;
    // Icon of a successful result (icon list, size class 3).
    static constexpr int kSuccessIcon = 604;

    // What the last result shows.
    enum FinalState : int32_t { FinalSuccess = 0, FinalInterrupted = 1, FinalError = 3, FinalWaiting = 4 };

    explicit WaitWindow(TaskListener* listener);
    ~WaitWindow() override;

    // --- The listener's view ---------------------------------------------
    bool visible() const override { return Fl_Widget::visible(); }
    void showModal() override;
    void updateFromTasks() override;
    void clearLog() override;
    void appendLog(const char* line) override;
    void beginSync(const adt::LongString& text, bool interrupted, bool error) override;
    int syncState() const override { return _syncState; }
    void setSyncState(int state) override { _syncState = state; }
    int modalResult() const override { return result(); }
    bool confirmationVisible() const override;
    void setAsyncFreeWnd(bool value) override { _asyncFreeWnd = value; }
    bool isWaitingForUser(bool anyCount) const override;
    void setYieldFlag() override { _yieldFlag = true; }
    void dismiss() override;

    // --- Operations ----------------------------------------------------------
    // Caption, buttons, check box and grid from the listener's descriptors;
    // the height follows. The frame pass runs it after updateFromTasks.
    void updateTasks();
    void resetWindow();
    void toggleDetails();
    void focusDefault();
    void createConfirmWnd();
    // The user's actions, as the buttons, the caption's close button and
    // the keys run them on the next frame pass.
    void closePressed();
    void cancelPressed();
    void closeBoxPressed();
    // Stopping is forbidden now (never with the user setting that allows it).
    bool stopForbiddenNow() const;
    // The height the content wants, the toggle included when shown.
    int wantedHeight();

    Button& closeButton() { return *_close; }
    Button& cancelButton() { return *_cancel; }
    CheckButton& closeWhenFinished() { return *_closeWhenFinished; }
    Label& statusLabel() { return *_status; }
    Label& elapsedLabel() { return *_elapsed; }
    Button& detailsToggle() { return *_toggle; }
    Memo& logView() { return *_memo; }
    TaskGrid& taskGrid() { return *_grid; }
    ConfirmDialog* confirmWindow() const { return _confirmWnd; }
    const adt::LongString& statusText() const { return _statusText; }
    const adt::LongString& elapsedText() const { return _elapsedText; }
    const adt::LongString& errorText() const { return _errorText; }
    const char* logText() const { return _logText.c_str(); }
    int finalState() const { return _finalState; }
    bool confirmFromCloseBox() const { return _confirmFromCloseBox; }
    bool logOpen() const { return _logOpen; }
    bool asyncFreeWnd() const { return _asyncFreeWnd; }
    bool yieldFlag() const { return _yieldFlag; }
    TaskListener* listener() const { return _listener; }

    // --- Toolkit operations ------------------------------------------------
    void layout() override;
    int handle(int event) override;
    void show() override;
    void hide() override;
    void calcSize(int& w, int& h) override;

protected:
    void draw() override;

private:
    // What a button, the caption's close button or a key asked for; run on
    // the next frame pass, outside the widget's own event handling, since
    // it may delete the window.
    enum PendingAction : int { ActionNone, ActionClose, ActionCancel, ActionCloseBox, ActionEnterClose };

    void setStatus(const adt::LongString& text, bool error);
    void relabelToggle();
    void fitHeight(bool enlargeOnly);
    void closeWithResult(int result);
    void schedule(PendingAction action);
    void answerConfirmation(int answer);
    // Placement of the children inside the current geometry.
    void placeChildren();
    // A result is on show and no task runs again: the status line and the
    // buttons keep the result.
    bool showingResult() const;
    bool overStatus(int ex, int ey) const;

    static void runPendingAction(void* window);
    static void repaintTick(void* window);
    static void buttonClicked(Fl_Widget* button, void* window);
    static void closeBoxClicked(Fl_Widget* button, void* window);
    static void toggleClicked(Fl_Widget* button, void* window);
    static int resultArrived(core::Callback* binding);
    static int confirmationAnswered(core::Callback* binding);

    TaskListener* _listener;
    Button* _close = nullptr;
    Button* _cancel = nullptr;
    CheckButton* _closeWhenFinished = nullptr;
    Button* _toggle = nullptr;
    Label* _status = nullptr;
    Label* _elapsed = nullptr;
    Memo* _memo = nullptr;
    TaskGrid* _grid = nullptr;
    ConfirmDialog* _confirmWnd = nullptr;
    adt::LongString _statusText;
    adt::LongString _elapsedText = "00:00";
    adt::LongString _errorText;
    adt::StringBuffer _logText;
    bool _confirmFromCloseBox = false;
    bool _logPending = false;
    bool _logOpenedOnce = false;
    bool _logOpen = false;
    bool _statusIsError = false;
    bool _resultShown = false;
    bool _tasksDirty = false;
    bool _yieldFlag = false;
    bool _asyncFreeWnd = false;
    int32_t _syncState = 0;
    int32_t _finalState = FinalSuccess;
    PendingAction _pending = ActionNone;
};

// The factory the start-up installs: every listener's window is a
// WaitWindow.
WaitWindowView* makeWaitWindow(TaskListener& listener);
// Installs makeWaitWindow as the listeners' window factory.
void installWaitWindow();

}  // namespace gui

#include "syswin/wait_window.h"

#include <algorithm>
#include <cmath>

#include "adt/adt_assert.h"
#include "core/local_clock.h"
#include "core/user_ui_settings.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/fltk/fl_draw.h"
#include "gui/font_table.h"
#include "gui/global_image_list.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/message_dialogs.h"
#include "syswin/wait_window_font_lines.h"

namespace gui {

bool waitWindowHidden = true;

namespace {

constexpr const char* kRunningText = "Выполняется";
constexpr const char* kStopQuestion = "Прервать выполнение текущей операции";
constexpr const char* kStopForbiddenText = "Операция остановки задачи запрещена.";
// Yes and No, the question picture, No as the default.
constexpr uint32_t kStopQuestionFlags = 0x124;
constexpr int kConfirmYes = 1;
// The user setting (interface settings item 38) under which stopping is
// never forbidden.
constexpr int32_t kStopAlwaysAllowed = 1;
// The header's spacers, from the spacing unit: 15 x 0.15, 15 x 0.75, 15 / 2.
constexpr int kWaitSpacerSmall = int(WaitWindow::kSpacingUnit * 0.15);
constexpr int kWaitSpacerLarge = int(WaitWindow::kSpacingUnit * 0.75);
constexpr int kWaitSpacerMiddle = WaitWindow::kSpacingUnit / 2;
constexpr int kWaitLineHeight = 20;
constexpr int kWaitToggleWidth = 40;
constexpr int kWaitCheckWidth = 200;
// The built-in alert picture of a result (finalState 1, 3 and 4 are the
// alert kinds warning, error and notice), -1 for success; the table is the
// alert pictures' order in the image list, as AlertIcon draws them.
int waitPictureIndex(int finalState) {
    static constexpr int kAlertPictureOfKind[] = {-1, 2, 4, 3, 1, 5};
    if (finalState <= 0 || finalState > ALERT_SHIELD) return -1;
    return kAlertPictureOfKind[finalState];
}

}  // namespace

WaitWindow::WaitWindow(TaskListener* listener) : Window(adt::LongString(), kWindowFlags), _listener(listener) {
    ADT_ASSERT_TEXT(_listener, "_listener");
    _status = new Label(_statusText.c_str());
    _status->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
    _status->color(Colors::clNone);
    _elapsed = new Label(_elapsedText.c_str());
    _elapsed->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
    _elapsed->color(Colors::clNone);
    _grid = new TaskGrid(listener);
    _memo = new Memo();
    _memo->type(uchar(_memo->type() | FL_INPUT_READONLY));
    _close = new Button("Закрыть");
    _close->callback(buttonClicked, this);
    _cancel = new Button("Отмена");
    _cancel->callback(buttonClicked, this);
    _toggle = new Button(".....");
    _toggle->callback(toggleClicked, this);
    _toggle->hide();
    _closeWhenFinished = new CheckButton("Закрыть при завершении");
    _closeWhenFinished->labelsize(_close->labelsize());
    // Offered only while a listed task asks for it.
    _closeWhenFinished->hide();
    for (Fl_Widget* child : {static_cast<Fl_Widget*>(_status), static_cast<Fl_Widget*>(_elapsed),
                             static_cast<Fl_Widget*>(_grid), static_cast<Fl_Widget*>(_memo),
                             static_cast<Fl_Widget*>(_toggle), static_cast<Fl_Widget*>(_close),
                             static_cast<Fl_Widget*>(_cancel), static_cast<Fl_Widget*>(_closeWhenFinished)})
        add(child);
    closeButton().callback(closeBoxClicked, this);
    if (stopForbiddenNow()) _close->hide();
    _memo->hide();
    relabelToggle();
    size_limits(kMinWidth, 2 * workWidth(), kMinHeight, 2 * workHeight());
    resize(x(), y(), kFirstWidth, kMinHeight + (_toggle->visible() ? kToggleHeight + kWaitSpacerMiddle : 0));
    Fl::add_timeout(kRepaintSeconds, repaintTick, this);
    waitWindowLinesOpened(*this);
}

WaitWindow::~WaitWindow() {
    waitWindowLinesClosed(*this);
    if (Fl_Widget::visible()) waitWindowHidden = true;
    if (_listener->window == this) _listener->window = nullptr;
    Fl::remove_timeout(repaintTick, this);
    Fl::remove_timeout(runPendingAction, this);
    if (_confirmWnd) {
        _confirmWnd->closeModal();
        deleteWindowWhenIdle(*_confirmWnd);
        _confirmWnd = nullptr;
    }
}

// --- The listener's view ----------------------------------------------------------------

void WaitWindow::showModal() {
    showDialog(this, resultArrived);
    focusDefault();
}

void WaitWindow::updateFromTasks() {
    // Many updates between two frames cost one: the frame pass rereads the
    // tasks once.
    if (_tasksDirty) return;
    _tasksDirty = true;
    relayout(FL_LAYOUT_ALL);
    redraw();
}

void WaitWindow::clearLog() {
    _logText.Clear();
    _logPending = true;
    relayout(FL_LAYOUT_ALL);
}

void WaitWindow::appendLog(const char* line) {
    if (!_logText.IsEmpty()) _logText.Append("\n");
    _logText.Append(line);
    _logPending = true;
    if (!_toggle->visible()) _toggle->show();
    relayout(FL_LAYOUT_ALL);
    if (!_logOpenedOnce) {
        _logOpenedOnce = true;
        toggleDetails();
    }
}

bool WaitWindow::confirmationVisible() const { return _confirmWnd && _confirmWnd->Fl_Widget::visible(); }

bool WaitWindow::isWaitingForUser(bool anyCount) const {
    return (_syncState == 1 || _syncState == 2) && (anyCount || _listener->descriptors.count() >= 2);
}

void WaitWindow::dismiss() {
    if (Fl_Widget::visible() && Modality::top() != this) hide();
    resetWindow();
    if (Modality::top() == this) {
        // The result handling resets and deletes the window.
        endModal(kResultCancelled);
        return;
    }
    endModal(kResultCancelled);
    if (!_asyncFreeWnd) _listener->closeWaitWindow();
}

// --- Showing a result -------------------------------------------------------------------

void WaitWindow::beginSync(const adt::LongString& text, bool interrupted, bool error) {
    _syncState = 1;
    const size_t count = _listener->descriptors.count();
    if (error) {
        _errorText = text;
        setStatus("Ошибка", true);
        _finalState = FinalError;
        _close->copy_label("Закрыть");
    } else if (interrupted) {
        setStatus("Прервано", false);
        _finalState = FinalInterrupted;
        _close->copy_label("Закрыть");
        _cancel->hide();
        _closeWhenFinished->hide();
    } else if (_closeWhenFinished->visible() && _closeWhenFinished->value()) {
        ADT_ASSERT_TEXT(!_asyncFreeWnd, "!_asyncFreeWnd");
        closeWithResult(kResultClosed);
        return;
    } else if (count >= 2) {
        setStatus("Ожидание", false);
        _finalState = FinalWaiting;
        _close->copy_label("Продолжить");
    } else {
        const core::Task* only = count == 1 ? _listener->descriptors[0]->task.get() : nullptr;
        setStatus(only && !only->finishText.IsEmpty() ? only->finishText : adt::LongString("Завершено успешно"), false);
        _finalState = FinalSuccess;
        _close->copy_label("Закрыть");
        _closeWhenFinished->hide();
    }
    _resultShown = true;
    if (!stopForbiddenNow()) {
        _close->show();
        _close->activate();
        _close->take_focus();
    }
    _cancel->deactivate();
    _cancel->hide();
    relayout(FL_LAYOUT_ALL);
    redraw();
}

bool WaitWindow::showingResult() const {
    return _resultShown && (_syncState != 0 || !_listener->anyRunning());
}

// --- Updating from the tasks --------------------------------------------------------------

void WaitWindow::updateTasks() {
    _tasksDirty = false;
    const adt::Array<adt::SharedPtr<TaskDescriptor>>& list = _listener->descriptors;
    if (_resultShown && !showingResult()) _resultShown = false;
    const adt::LongString title = list.isEmpty() || list[0]->task->caption.IsEmpty()
                                      ? adt::LongString(kRunningText)
                                      : list[0]->task->caption;
    setCaption(title);
    // While a result is on show the status line and the buttons keep it.
    if (!showingResult()) {
        if (!list.isEmpty()) {
            const core::Task& first = *list[0]->task;
            const TaskDescriptor& last = *list[list.count() - 1];
            setStatus(title, false);
            if (first.hideButton || stopForbiddenNow()) {
                _close->hide();
                _cancel->hide();
            } else {
                _close->deactivate();
                _cancel->activate();
                if (last.state == TaskDescriptor::Interrupted) _cancel->deactivate();
                _close->show();
                _cancel->show();
            }
            bool offerClose = false;
            for (size_t i = 0; i < list.count(); ++i)
                if (list[i]->task->showCloseWhenFinished) offerClose = true;
            if (offerClose && last.state != TaskDescriptor::Interrupted)
                _closeWhenFinished->show();
            else
                _closeWhenFinished->hide();
        } else {
            _cancel->hide();
            setStatus(kRunningText, false);
        }
    }
    _grid->syncRows();
    _grid->size(_grid->w(), _grid->wantedHeight());
    fitHeight(_logOpen);
    redraw();
}

int WaitWindow::wantedHeight() {
    int height = nonClientHeight() + (kHeaderBottom - clientTop()) + kWaitSpacerSmall + kWaitSpacerLarge +
                 _grid->wantedHeight() + kButtonRowHeight;
    if (_toggle->visible()) height += kToggleHeight + kWaitSpacerMiddle;
    return height;
}

void WaitWindow::fitHeight(bool enlargeOnly) {
    int wanted = wantedHeight();
    if (_logOpen) wanted += kLogHeight;
    if (enlargeOnly && wanted <= h()) return;
    wanted = std::max(wanted, int(kMinHeight));
    if (wanted != h()) setBounds(x(), y(), w(), wanted);
    relayout(FL_LAYOUT_ALL);
}

void WaitWindow::setStatus(const adt::LongString& text, bool error) {
    _statusText = text;
    _status->label(_statusText.c_str());
    _statusIsError = error;
    if (error) {
        bool loading = false;
        const int bold =
            TableFont::count() > 0 ? TableFont::variant(labelfont(), labelsize(), 1, loading) : int(labelfont());
        _status->labelfont(Fl_Font(bold));
        _status->labelcolor(FL_RED);
    } else {
        _status->labelfont(labelfont());
        _status->labelcolor(labelcolor());
    }
    _status->redraw();
}

// --- Resetting, the log -------------------------------------------------------------------

void WaitWindow::resetWindow() {
    _syncState = 0;
    _resultShown = false;
    if (_confirmWnd) {
        ConfirmDialog* confirm = _confirmWnd;
        _confirmWnd = nullptr;
        confirm->closeModal();
        deleteWindowWhenIdle(*confirm);
    }
    _listener->owner->tasks().leaveAll();
    _logOpenedOnce = false;
    _logText.Clear();
    _logPending = false;
    _memo->value("");
    _logOpen = false;
    _memo->hide();
    fitHeight(false);
    relabelToggle();
}

void WaitWindow::toggleDetails() {
    if (!_logOpen) {
        if (!_logText.IsEmpty()) {
            _logOpen = true;
            _memo->show();
            fitHeight(false);
        }
    } else {
        _logOpen = false;
        _memo->hide();
        fitHeight(false);
    }
    relabelToggle();
}

void WaitWindow::relabelToggle() { _toggle->copy_label(_logOpen ? "^^^" : "....."); }

// --- The user's answers -------------------------------------------------------------------

bool WaitWindow::stopForbiddenNow() const {
    if (core::userUiSettings.accessLevel == kStopAlwaysAllowed) return false;
    return _listener->stopForbidden();
}

void WaitWindow::focusDefault() {
    if (_cancel->visible() && _cancel->active())
        _cancel->take_focus();
    else if (_close->visible() && _close->active())
        _close->take_focus();
    else if (Fl::focus() != this)
        take_focus();
}

void WaitWindow::closeWithResult(int result) {
    resetWindow();
    // When on top: hidden, the focus handed back and the result delivered.
    endModal(result);
    if (result == kResultClosed && Fl_Widget::visible()) hide();
    if (!_asyncFreeWnd) _listener->closeWaitWindow();
}

void WaitWindow::closePressed() {
    if (stopForbiddenNow()) return;
    if (isWaitingForUser(false)) {
        setStatus(_statusText, false);
        _syncState = 2;
        return;
    }
    closeWithResult(kResultClosed);
}

void WaitWindow::cancelPressed() {
    if (isWaitingForUser(false)) {
        closePressed();
    } else if (_listener->anyRunning()) {
        _confirmFromCloseBox = false;
        createConfirmWnd();
    } else {
        endModal(kResultCancelled);
    }
}

void WaitWindow::closeBoxPressed() {
    const bool running = _listener->anyRunning();
    if (running && stopForbiddenNow()) {
        showWarning(kStopForbiddenText);
        return;
    }
    if (isWaitingForUser(false)) {
        closePressed();
    } else if (running) {
        _confirmFromCloseBox = true;
        createConfirmWnd();
    } else {
        endModal(kResultCancelled);
    }
}

void WaitWindow::createConfirmWnd() {
    ADT_ASSERT_TEXT(_confirmWnd == nullptr, "_confirmWnd == nullptr");
    if (_listener->descriptors.isEmpty()) return;
    _confirmWnd = createMessageBox(caption(), kStopQuestion, kStopQuestionFlags, false);
    _confirmWnd->showDialog(this, confirmationAnswered);
}

int WaitWindow::confirmationAnswered(core::Callback* binding) {
    if (auto* window = binding->receiverAs<WaitWindow>()) window->answerConfirmation(int(binding->argument));
    return 0;
}

void WaitWindow::answerConfirmation(int answer) {
    if (answer == kConfirmYes) {
        // onCancel may take a task out of the list: walk a copy.
        adt::Array<adt::SharedPtr<core::Task>> tasks;
        for (size_t i = 0; i < _listener->descriptors.count(); ++i) tasks.add(_listener->descriptors[i]->task);
        for (size_t i = tasks.count(); i-- > 0;) tasks[i]->onCancel();
    }
    if (ConfirmDialog* confirm = std::exchange(_confirmWnd, nullptr)) deleteWindowWhenIdle(*confirm);
    if (answer != kConfirmYes || (!_listener->descriptors.isEmpty() && !_confirmFromCloseBox)) {
        focusDefault();
        return;
    }
    resetWindow();
    endModal(kResultCancelled);
}

int WaitWindow::resultArrived(core::Callback* binding) {
    auto* window = binding->receiverAs<WaitWindow>();
    if (!window || binding->argument != kResultCancelled) return 0;
    if (window->isWaitingForUser(false)) {
        window->closePressed();
        return 0;
    }
    window->resetWindow();
    if (Modality::top() == window) window->endModal(kResultCancelled);
    if (!window->_asyncFreeWnd) window->_listener->closeWaitWindow();
    return 0;
}

// --- Events ----------------------------------------------------------------------------

void WaitWindow::schedule(PendingAction action) {
    _pending = action;
    Fl::remove_timeout(runPendingAction, this);
    Fl::add_timeout(0.0, runPendingAction, this);
}

void WaitWindow::runPendingAction(void* data) {
    auto* window = static_cast<WaitWindow*>(data);
    const PendingAction action = std::exchange(window->_pending, ActionNone);
    // Each handler acts on the window at the top of the modal chain.
    if (Modality::top() != window) return;
    switch (action) {
    case ActionClose: window->closePressed(); break;
    case ActionCancel: window->cancelPressed(); break;
    case ActionCloseBox: window->closeBoxPressed(); break;
    case ActionEnterClose: window->endModal(kResultClosed); break;
    case ActionNone: break;
    }
}

void WaitWindow::buttonClicked(Fl_Widget* button, void* data) {
    auto* window = static_cast<WaitWindow*>(data);
    window->schedule(button == window->_close ? ActionClose : ActionCancel);
}

void WaitWindow::closeBoxClicked(Fl_Widget*, void* data) { static_cast<WaitWindow*>(data)->schedule(ActionCloseBox); }

void WaitWindow::toggleClicked(Fl_Widget*, void* data) { static_cast<WaitWindow*>(data)->toggleDetails(); }

void WaitWindow::repaintTick(void* data) {
    auto* window = static_cast<WaitWindow*>(data);
    window->redraw();
    Fl::repeat_timeout(kRepaintSeconds, repaintTick, data);
}

bool WaitWindow::overStatus(int ex, int ey) const {
    return _status->Fl_Widget::visible() && ex >= _status->x() && ex < _status->x() + _status->w() &&
           ey >= _status->y() && ey < _status->y() + _status->h();
}

int WaitWindow::handle(int event) {
    switch (event) {
    case FL_KEYBOARD:
    case FL_SHORTCUT: {
        const int key = Fl::event_key();
        Fl_Widget* focused = Fl::focus();
        if ((key == FL_Enter || key == FL_KP_Enter) && !Fl::event_state(FL_CTRL | FL_ALT | FL_META)) {
            if (focused == _close && !stopForbiddenNow())
                schedule(ActionEnterClose);
            else if (focused == _cancel)
                schedule(ActionCancel);
            return 1;
        }
        if (key == FL_Escape) {
            if (focused == _cancel)
                schedule(ActionCancel);
            else if (focused == _close && !stopForbiddenNow())
                schedule(ActionClose);
            return 1;
        }
        break;
    }
    case FL_PUSH:
        if (Fl::event_button() == 1 && _listener->anyError() &&
            overStatus(Fl::event_x(), Fl::event_y())) {
            showError(_errorText.c_str());
            return 1;
        }
        break;
    case FL_MOVE:
        if (_listener->anyError() && overStatus(Fl::event_x(), Fl::event_y())) {
            setCursor(FL_CURSOR_HAND);
            return 1;
        }
        if (cursorKind() == FL_CURSOR_HAND) setCursor(FL_CURSOR_DEFAULT);
        break;
    default: break;
    }
    return Window::handle(event);
}

void WaitWindow::show() {
    Window::show();
    waitWindowHidden = false;
}

void WaitWindow::hide() {
    if (cursorKind() == FL_CURSOR_HAND) setCursor(FL_CURSOR_DEFAULT);
    Window::hide();
    waitWindowHidden = true;
}

// --- Layout and drawing ---------------------------------------------------------------

void WaitWindow::calcSize(int& width, int& height) {
    width = w();
    height = h();
}

void WaitWindow::layout() {
    if (_tasksDirty) updateTasks();
    if (_logPending) {
        _logPending = false;
        _memo->value(_logText.c_str());
        _memo->position(_memo->size());
    }
    Window::layout();
    placeChildren();
    relabelToggle();
}

void WaitWindow::placeChildren() {
    const int left = x() + clientLeft() + kWaitSpacerMiddle;
    const int right = x() + w() - (nonClientWidth() - clientLeft()) - kWaitSpacerMiddle;
    const int bottom = y() + h() - (nonClientHeight() - clientTop());
    const int textRight = right;
    int statusWidth = textRight - (x() + kStatusX);
    if (_statusIsError) {
        fl_font(_status->labelfont(), _status->labelsize());
        statusWidth = std::min(statusWidth, int(fl_width(_statusText.c_str())) + _status->nonClientWidth());
    }
    _status->resize(x() + kStatusX, y() + kStatusY, std::max(statusWidth, 1), kWaitLineHeight);
    _elapsed->resize(x() + kElapsedX, y() + kElapsedY, std::max(textRight - (x() + kElapsedX), 1), kWaitLineHeight);
    int top = std::max(y() + kHeaderBottom, y() + clientTop()) + kWaitSpacerSmall;
    const int width = std::max(right - left, 1);
    _grid->resize(left, top, width, _grid->wantedHeight());
    top += _grid->h();
    if (_toggle->visible()) {
        top += kWaitSpacerMiddle;
        _toggle->resize(left, top, kWaitToggleWidth, kToggleHeight);
        top += kToggleHeight;
    }
    const int rowTop = bottom - kButtonRowHeight;
    if (_logOpen) _memo->resize(left, top + kWaitSpacerSmall, width, std::max(rowTop - kWaitSpacerLarge - top, 1));
    int cx = left;
    const int buttonTop = rowTop + (kButtonRowHeight - _close->h()) / 2;
    for (Fl_Widget* button : {static_cast<Fl_Widget*>(_close), static_cast<Fl_Widget*>(_cancel)}) {
        if (!button->visible()) continue;
        button->resize(cx, buttonTop, button->w(), button->h());
        cx += button->w() + kSpacingUnit;
    }
    _closeWhenFinished->resize(cx, rowTop + (kButtonRowHeight - _closeWhenFinished->h()) / 2, kWaitCheckWidth,
                               _closeWhenFinished->h());
}

void WaitWindow::draw() {
    if (_tasksDirty) updateTasks();
    bool running = _listener->anyRunning();
    if (!_listener->descriptors.isEmpty() && running) {
        adt::LongString text = formatElapsedTime(_listener->startTime, core::localNow());
        if (!(text == _elapsedText)) {
            _elapsedText = text;
            _elapsed->label(_elapsedText.c_str());
        }
    }
    Window::draw();
    _yieldFlag = false;
    if (running && _syncState == 0) {
        adt::DateTimeParts now;
        core::localNow().Decode(now);
        const double theta = now.millisecond / 1000.0 * 2 * M_PI;
        fl_color(uchar(kSpinnerColour >> 16), uchar((kSpinnerColour >> 8) & 0xFF), uchar(kSpinnerColour & 0xFF));
        fl_pie(x() + kSpinnerX - int(-12.5 * std::sin(theta)), y() + kSpinnerY, int(std::fabs(std::cos(theta)) * 3 + 5),
               10, 10, 360);
        return;
    }
    const int px = x() + kPictureX, py = y() + kPictureY;
    const int picture = waitPictureIndex(_finalState);
    if (picture >= 0) {
        const int size = AlertIcon::pictureSize();
        ImageList::instance().drawBuiltinIcon(picture, px, py, size, size, size == 24);
    } else {
        drawImageListIcon(kSuccessIcon, 3, px, py);
    }
}

// --- The factory ------------------------------------------------------------------------

WaitWindowView* makeWaitWindow(TaskListener& listener) { return new WaitWindow(&listener); }

void installWaitWindow() { setWaitWindowFactory(&makeWaitWindow); }

}  // namespace gui

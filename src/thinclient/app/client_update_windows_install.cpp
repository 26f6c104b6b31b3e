#include "app/client_update_windows_install.h"

#include <memory>
#include <utility>

#include "syswin/client_update_dialog.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/launch_update_windows.h"
#include "syswin/message_dialogs.h"

namespace app {

namespace {

// The question; its notified result is 1 for the first button.
class UpdateQuestion : public core::ClientUpdateWindow {
public:
    explicit UpdateQuestion(gui::ConfirmDialog* dialog) : _dialog(dialog) {}
    int modalResult() const override { return _dialog->notifiedResult(); }

private:
    std::unique_ptr<gui::ConfirmDialog> _dialog;
};

// The progress display; "Отмена" and the close button end it with 2.
class UpdateProgress : public core::ClientUpdateState {
public:
    explicit UpdateProgress(core::ClientUpdateDisplay* display) : _display(display) {}
    int modalResult() const override { return _display->result(); }
    void setStage(int stage) override { _display->setStage(stage); }
    void setPercent(int percent) override { _display->setProgress(percent); }

private:
    std::unique_ptr<core::ClientUpdateDisplay> _display;
};

// The launch panel's question; its update button ends it with 1.
class LaunchPanelQuestion : public core::ClientUpdateWindow {
public:
    explicit LaunchPanelQuestion(adt::UniquePtr<gui::ConfirmUpdateWindow> window)
        : _window(std::move(window)) {
        _window->showDialog(nullptr, nullptr);
    }
    int modalResult() const override { return _window->result(); }

private:
    adt::UniquePtr<gui::ConfirmUpdateWindow> _window;
};

core::ClientUpdateWindow* makeLaunchPanelQuestion(const adt::LongString* cancelCaption) {
    return new LaunchPanelQuestion(
        gui::makeLaunchUpdateQuestion(cancelCaption ? cancelCaption->c_str() : nullptr));
}

core::ClientUpdateState* makeLaunchPanelProgress() {
    core::ClientUpdateDisplay* display = gui::createLaunchUpdateState();
    display->showDialog(nullptr, nullptr);
    return new UpdateProgress(display);
}

// The error box, shown modal by its constructor.
class UpdateErrorBox : public core::ClientUpdateWindow {
public:
    explicit UpdateErrorBox(gui::ErrorMessageBox* box) : _box(box) {}
    int modalResult() const override { return _box->result(); }

private:
    std::unique_ptr<gui::ErrorMessageBox> _box;
};

}  // namespace

core::ClientUpdateWindow* ClientUpdateWindowMaker::createConfirmDialog(const adt::LongString& caption,
                                                                       const adt::LongString& text,
                                                                       const adt::LongString& firstButton,
                                                                       const adt::LongString& secondButton) {
    gui::ConfirmDialogParams p;
    p.caption = caption;
    p.text = text;
    p.firstText = firstButton;
    p.secondText = secondButton;
    p.hasSecondText = true;
    p.icon = gui::ALERT_QUESTION;
    p.buttonSet = gui::ConfirmDialogParams::kNoCancel;
    p.defaultButton = 1;
    auto* dialog = new gui::ConfirmDialog(p);
    dialog->setModal(true);
    return new UpdateQuestion(dialog);
}

core::ClientUpdateState* ClientUpdateWindowMaker::createStateWindow() {
    core::ClientUpdateDisplay* display = core::createClientUpdateDisplay();
    display->showDialog(nullptr, nullptr);
    return new UpdateProgress(display);
}

core::ClientUpdateWindow* ClientUpdateWindowMaker::createErrorBox(const adt::LongString& message,
                                                                  const adt::LongString& details) {
    gui::ErrorMessageBox* box = gui::createErrorBox(message.c_str(), details.c_str());
    return box ? new UpdateErrorBox(box) : nullptr;
}

void useLaunchPanelUpdateWindows(core::ClientUpdateProcess& process) {
    process.confirmationWindowFactory = &makeLaunchPanelQuestion;
    process.stateWindowFactory = &makeLaunchPanelProgress;
}

void installClientUpdateWindows() {
    static ClientUpdateWindowMaker maker;
    core::setClientUpdateWindowFactory(&maker);
}

}  // namespace app

// The window in which the user sets a new password when the server demands
// one ("Задание нового пароля"). It checks the confirmation, asks the
// server's password rules to judge the new password, sends the change
// (request 106) and, once the server took it, makes the new password the
// one the session keeps. Result 1 after a change, 2 after "Выход".
//
// UI thread only.
#pragma once

#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/request_task.h"
#include "gui/gui_window.h"
#include "syswin/password_rules.h"

namespace gui {

class Button;
class GridLayout;
class InputGroup;
class Label;

class AskNewPasswordDialog : public Window, public core::RequestCallback {
public:
    static constexpr uint32_t kWindowFlags = CLOSE_BUTTON | CENTERED | SIZE_TO_CONTENT | DIALOG_LOOK;
    static constexpr const char* kCaption = "Задание нового пароля";
    static constexpr const char* kMismatchText = "Вы неправильно подтвердили пароль";
    static constexpr const char* kSameAsOldText = "Новый пароль должен отличаться от старого";
    static constexpr int kResultChanged = 1;
    static constexpr int kResultExit = 2;

    // callerFlag goes to the password validator as its first flag.
    explicit AskNewPasswordDialog(bool callerFlag);
    ~AskNewPasswordDialog() override;

    // What "ОК" runs: checks the input and sends the change. A password
    // the rules refuse throws their message; while the rules are loading
    // the check runs again on the next pass of the main loop.
    void check();
    // What "Выход" runs.
    void exit();

    InputGroup& newPasswordField() { return *_newPassword; }
    InputGroup& confirmationField() { return *_confirmation; }
    Button& okButton() { return *_okButton; }
    Button& exitButton() { return *_exitButton; }
    // A check waits for the rules.
    bool checkPending() const { return _checkPending; }

    void calcSize(int& w, int& h) override;
    int handle(int event) override;

    // core::RequestCallback
    void requestComplete(core::RequestCallbackTask* task) override;
    void requestError(core::RequestCallbackTask* task) override;

private:
    static void checkAgain(void* data);
    void buildLayout();

    Group* _content = nullptr;
    Label* _oldPasswordLabel = nullptr;
    InputGroup* _oldPassword = nullptr;
    Label* _newPasswordLabel = nullptr;
    InputGroup* _newPassword = nullptr;
    Label* _confirmationLabel = nullptr;
    InputGroup* _confirmation = nullptr;
    Button* _okButton = nullptr;
    Button* _exitButton = nullptr;
    // Owned by the content group.
    GridLayout* _layout = nullptr;
    adt::UniquePtr<ServerProps> _serverProps;
    adt::MemoryBuffer _requestContent;
    bool _callerFlag = false;
    bool _checkPending = false;
    // The password of the change under way (UTF-8), kept by the session
    // once the server took it.
    adt::LongString _sentPassword;
};

}  // namespace gui

// The start screen's login window: the logo, a user-name field with the
// names used before, a password field with a show/hide button and "Войти".
// It checks nothing but that a user name is there, remembers nothing and
// does not connect: its opener reads the fields back when it closes with
// 1 (button or Enter) or 2 (Escape or the close button). UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/dropdown_list.h"
#include "gui/gui_button.h"
#include "gui/image_widget.h"
#include "gui/inplace_list_text.h"
#include "gui/input_group.h"
#include "gui/style_button.h"
#include "gui/style_edit.h"
#include "gui/style_window.h"
#include "syswin/launch_dialog_window.h"
#include "syswin/launch_items_panel.h"

namespace gui {

class LoginHistory;
class LaunchConfiguration;

// See the file comment.
class LaunchItemsPanel::LoginWindowV6 : public ViewPortAwareWindow {
public:
    // An edit field whose one button switches its text between masked
    // and plain.
    class PasswordField : public InputGroup {
    public:
        static constexpr int kShowIcon = 668;  // shown while masked
        static constexpr int kHideIcon = 669;  // shown while plain
        static constexpr const char* kShowTip = "Показать пароль";
        static constexpr const char* kHideTip = "Скрыть пароль";

        PasswordField();
        bool masked() const { return input().kind() == Input::KindSecret; }
        void toggleMasking();
        const Input& input() const { return const_cast<PasswordField*>(this)->InputGroup::input(); }
        using InputGroup::input;

    private:
        static void onToggleClick(Fl_Widget*, void* field);
    };

    // The user-name field: the edit field reports typing only through
    // key releases and pastes, so the login button follows those.
    class UserNameField : public InputGroup {
    public:
        explicit UserNameField(LoginWindowV6& window) : _window(&window) {}
        int handle(int event) override;
        bool notifyHook(int code) override;

    private:
        LoginWindowV6* _window;
    };

    // The one column the widgets stand in, and the margins around it.
    static constexpr int kColumnWidth = 240;
    static constexpr int kMarginX = 30;
    static constexpr int kMarginY = 10;
    static constexpr int kPictureSide = 128;
    static constexpr int kFieldHeight = 30;
    static constexpr int kButtonWidth = 120;
    static constexpr int kButtonHeight = 40;
    // Room below the picture and below each field.
    static constexpr int kPictureGap = 50;
    static constexpr int kFieldGap = 25;

    LoginWindowV6(const adt::LongString& server, const adt::LongString& agent, const adt::LongString& userName,
                  const adt::LongString& password, const adt::LongString& authorizedKey, LaunchItemsPanel& panel);
    ~LoginWindowV6() override;

    // Read back by the opener's close callback.
    adt::StringView userName() const;
    adt::StringView password() const;
    adt::LongString server() const { return _server; }
    adt::LongString agent() const { return _agent; }
    adt::LongString authorizedKey() const { return _authorizedKey; }

    // The names the user-name list offers: the history's users, then every
    // saved connection's user not yet in the list (bytes compared exactly).
    static adt::Array<adt::LongString> userNameChoices(const LoginHistory& history,
                                                        const LaunchConfiguration& configuration);

    InputGroup& userNameField() { return _userName; }
    PasswordField& passwordField() { return _password; }
    Button& loginButton() { return _loginButton; }
    Image& picture() { return _picture; }
    const adt::Array<adt::LongString>& userNames() const { return _userNames; }
    // The user-name list while it is open.
    InplacePopupList* userNamePopup() const { return _popup.get(); }

    // Opens the user-name list unfiltered (its button and Alt+Down).
    static void userNamesInplacePopup(Fl_Widget*, void* window);
    static void onLoginButtonClick(Fl_Widget*, void* window);
    // Active exactly with a user name, or while the field cannot be used.
    void updateLoginButton();

    void calcSize(int& w, int& h) override;
    void layout() override;
    void show() override;
    int handle(int event) override;

private:
    // The list the user-name field drops down. A plain drop-down for now;
    // the start screen's search popups take its place behind these two.
    bool invokeUserNamePopup();
    static int onUserNamePopupClosed(core::Callback* signal);
    static void onUserNameChanged(Fl_Widget*, void* window);

    adt::LongString _server;
    adt::LongString _agent;
    adt::LongString _authorizedKey;
    Image _picture;
    adt::SharedPtr<EditStyle> _editStyle;
    UserNameField _userName;
    PasswordField _password;
    Button _loginButton;
    adt::SharedPtr<ButtonStyle> _buttonStyle;
    adt::SharedPtr<WindowStyle> _popupWindowStyle;
    adt::Array<adt::LongString> _userNames;
    adt::SharedPtr<TextInplaceListData> _userNameList;
    adt::UniquePtr<InplacePopupList> _popup;
};

}  // namespace gui

#include "syswin/launch_login_window.h"

#include "adt/adt_assert.h"
#include "gui/fltk/Fl.h"
#include "gui/login_history.h"
#include "gui/modal_chain.h"
#include "syswin/launch_configuration.h"
#include "syswin/launch_pictures.h"
#include "syswin/launch_styles.h"

namespace gui {

namespace {

constexpr const char* kLoginUserCaption = "Имя пользователя";
constexpr const char* kLoginUserHint = "Введите имя пользователя";
constexpr const char* kLoginUserListTip = "Показать список имён пользователей";
constexpr const char* kLoginPasswordCaption = "Пароль";
constexpr const char* kLoginPasswordHint = "Введите пароль";
constexpr const char* kLoginButtonCaption = "Войти";

bool loginNameListed(const adt::Array<adt::LongString>& names, const adt::LongString& name) {
    for (uint32_t i = 0; i < names.count(); ++i)
        if (names[i].Length() == name.Length() && adt::StringView(names[i]) == adt::StringView(name)) return true;
    return false;
}

}  // namespace

// --- PasswordField ---------------------------------------------------------

LaunchItemsPanel::LoginWindowV6::PasswordField::PasswordField() {
    input().type(Input::KindSecret);
    setButtons(kNoMainStrip, kShowIcon);
    extBtn().tooltip(kShowTip);
    extBtn().callback(onToggleClick, this);
}

void LaunchItemsPanel::LoginWindowV6::PasswordField::toggleMasking() {
    const bool nowMasked = !masked();
    // The read-only bit and the other type bits stay as they were.
    const uchar kept = uchar(input().type() & ~Input::KindMask);
    input().type(uchar(kept | (nowMasked ? Input::KindSecret : Input::KindText)));
    setButtons(kNoMainStrip, nowMasked ? kShowIcon : kHideIcon);
    extBtn().tooltip(nowMasked ? kShowTip : kHideTip);
    input().redraw();
    redraw();
}

void LaunchItemsPanel::LoginWindowV6::PasswordField::onToggleClick(Fl_Widget*, void* field) {
    static_cast<PasswordField*>(field)->toggleMasking();
}

// --- UserNameField ---------------------------------------------------------

int LaunchItemsPanel::LoginWindowV6::UserNameField::handle(int event) {
    const int used = InputGroup::handle(event);
    if (event == FL_KEYUP || event == FL_KEYBOARD || event == FL_PASTE) _window->updateLoginButton();
    return used;
}

bool LaunchItemsPanel::LoginWindowV6::UserNameField::notifyHook(int code) {
    const bool taken = InputGroup::notifyHook(code);
    _window->updateLoginButton();
    return taken;
}

// --- LoginWindowV6 ---------------------------------------------------------

LaunchItemsPanel::LoginWindowV6::LoginWindowV6(const adt::LongString& server, const adt::LongString& agent,
                                               const adt::LongString& userName, const adt::LongString& password,
                                               const adt::LongString& authorizedKey, LaunchItemsPanel& panel)
    : ViewPortAwareWindow(adt::LongString(), kLaunchDialogFlags),
      _server(server),
      _agent(agent),
      _authorizedKey(authorizedKey),
      _picture(launchPicture(LaunchPicture::Logo), nullptr),
      _userName(*this),
      _loginButton(kLoginButtonCaption) {
    _picture.fit = true;
    _picture.keepAspect = true;
    _picture.centred = true;
    _picture.size(kPictureSide, kPictureSide);

    _editStyle = launchEditStyle();
    _userName.input().setStyle(_editStyle);
    _userName.copy_label(kLoginUserCaption);
    _userName.input().setHint(kLoginUserHint, false);
    _userName.input().copyValue(userName.c_str(), int(userName.Length()));
    _userName.input().callback(onUserNameChanged, this);
    _userName.size(kColumnWidth, kFieldHeight);

    _password.input().setStyle(_editStyle);
    _password.copy_label(kLoginPasswordCaption);
    _password.input().setHint(kLoginPasswordHint, false);
    _password.input().copyValue(password.c_str(), int(password.Length()));
    _password.size(kColumnWidth, kFieldHeight);

    _buttonStyle = launchButtonStyle();
    _loginButton.style(launchButtonLook(*_buttonStyle));
    _loginButton.size(kButtonWidth, kButtonHeight);
    _loginButton.callback(onLoginButtonClick, this);

    LoginHistory history;
    history.load();
    _userNames = userNameChoices(history, panel.launchConfiguration());
    if (!_userNames.isEmpty()) {
        _userNameList = new TextInplaceListData(_userNames);
        _userName.setButtons(InputGroup::kArrow, 0);
        _userName.btn1().tooltip(kLoginUserListTip);
        _userName.btn1().callback(userNamesInplacePopup, this);
    }

    add(&_picture);
    add(&_userName);
    add(&_password);
    add(&_loginButton);
    updateLoginButton();
    resizeToPreferred();
}

LaunchItemsPanel::LoginWindowV6::~LoginWindowV6() {
    _popup.reset();
    // The members are not the group's to delete.
    while (children()) remove(child(children() - 1));
}

adt::StringView LaunchItemsPanel::LoginWindowV6::userName() const {
    const char* text = const_cast<UserNameField&>(_userName).input().value();
    return adt::StringView(text ? text : "");
}

adt::StringView LaunchItemsPanel::LoginWindowV6::password() const {
    const char* text = _password.input().value();
    return adt::StringView(text ? text : "");
}

adt::Array<adt::LongString> LaunchItemsPanel::LoginWindowV6::userNameChoices(
    const LoginHistory& history, const LaunchConfiguration& configuration) {
    adt::Array<adt::LongString> names;
    for (uint32_t i = 0; i < history.users.count(); ++i)
        if (!history.users[i].IsEmpty() && !loginNameListed(names, history.users[i])) names.add(history.users[i]);
    for (uint32_t i = 0; i < configuration.count(); ++i) {
        const adt::LongString name = configuration[i]->userName();
        if (!name.IsEmpty() && !loginNameListed(names, name)) names.add(name);
    }
    return names;
}

void LaunchItemsPanel::LoginWindowV6::updateLoginButton() {
    const char* text = _userName.input().value();
    const bool hasName = text && *text;
    if (hasName || !_userName.active_r())
        _loginButton.activate();
    else
        _loginButton.deactivate();
}

void LaunchItemsPanel::LoginWindowV6::onUserNameChanged(Fl_Widget*, void* window) {
    static_cast<LoginWindowV6*>(window)->updateLoginButton();
}

void LaunchItemsPanel::LoginWindowV6::onLoginButtonClick(Fl_Widget*, void* window) {
    ADT_ASSERT_TEXT(window, "loginWindow");
    static_cast<LoginWindowV6*>(window)->endModal(1);
}

void LaunchItemsPanel::LoginWindowV6::userNamesInplacePopup(Fl_Widget*, void* window) {
    auto* login = static_cast<LoginWindowV6*>(window);
    const bool opened = login->invokeUserNamePopup();
    ADT_ASSERT_TEXT(opened, "loginWindow._userName.invokePopup(false)");
}

bool LaunchItemsPanel::LoginWindowV6::invokeUserNamePopup() {
    if (!_userNameList || _userNames.isEmpty()) return false;
    // Unfiltered: the whole list, the typed name chosen when it is there.
    _userNameList->clearFilter();
    _userNameList->_currentIndex = 0;
    const char* typed = _userName.input().value();
    const adt::LongString current(typed ? typed : "");
    for (uint32_t i = 0; i < _userNames.count(); ++i)
        if (_userNames[i] == current) _userNameList->_currentIndex = int(i);
    _popup.reset();
    _popup.reset(new InplacePopupList(adt::SharedPtr<InplaceListData>(_userNameList.get()), nullptr));
    if (!_popupWindowStyle) _popupWindowStyle = launchPopupWindowStyle();
    _popup->setStyle(_popupWindowStyle);
    _popup->setAnchor(_userName.x(), _userName.y(), _userName.x() + _userName.w(), _userName.y() + _userName.h());
    _popup->showModal(Window::MODAL_POPUP, this, onUserNamePopupClosed);
    return true;
}

int LaunchItemsPanel::LoginWindowV6::onUserNamePopupClosed(core::Callback* signal) {
    auto* login = signal->receiverAs<LoginWindowV6>();
    if (!login || !login->_userNameList) return 0;
    const int picked = login->_userNameList->pendingIndex();
    if (int(signal->argument) == 1 && picked >= 0 && uint32_t(picked) < login->_userNames.count()) {
        const adt::LongString& name = login->_userNames[uint32_t(picked)];
        login->_userName.input().copyValue(name.c_str(), int(name.Length()));
        login->_userName.input().setPosition(int(name.Length()), int(name.Length()));
        login->updateLoginButton();
    }
    login->_userName.input().take_focus();
    return 0;
}

void LaunchItemsPanel::LoginWindowV6::calcSize(int& w, int& h) {
    w = nonClientWidth() + kColumnWidth + 2 * kMarginX;
    h = nonClientHeight() + kPictureSide + kPictureGap + 2 * (kFieldHeight + kFieldGap) + kButtonHeight +
        2 * kMarginY;
}

void LaunchItemsPanel::LoginWindowV6::layout() {
    const int left = x() + clientLeft() + kMarginX;
    int top = y() + clientTop() + kMarginY;
    _picture.resize(left + (kColumnWidth - kPictureSide) / 2, top, kPictureSide, kPictureSide);
    top += kPictureSide + kPictureGap;
    _userName.resize(left, top, kColumnWidth, kFieldHeight);
    top += kFieldHeight + kFieldGap;
    _password.resize(left, top, kColumnWidth, kFieldHeight);
    top += kFieldHeight + kFieldGap;
    _loginButton.resize(left + (kColumnWidth - kButtonWidth) / 2, top, kButtonWidth, kButtonHeight);
    ViewPortAwareWindow::layout();
}

void LaunchItemsPanel::LoginWindowV6::show() {
    ViewPortAwareWindow::show();
    const char* name = _userName.input().value();
    if (name && *name)
        _password.input().take_focus();
    else
        _userName.input().take_focus();
}

int LaunchItemsPanel::LoginWindowV6::handle(int event) {
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
        const int key = Fl::event_key();
        const bool onTop = Modality::top() == this;
        if (key == FL_Escape && onTop) {
            endModal(kResultCancel);
            return 1;
        }
        if (key == FL_Down && (Fl::event_state() & FL_ALT) && Fl::focus() == &_userName.input() && _userNameList) {
            invokeUserNamePopup();
            return 1;
        }
        if (const int used = ViewPortAwareWindow::handle(event)) return used;
        if ((key == FL_Enter || key == FL_KP_Enter) && onTop) {
            endModal(1);
            return 1;
        }
        return 0;
    }
    return ViewPortAwareWindow::handle(event);
}

}  // namespace gui

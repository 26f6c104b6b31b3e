#include "syswin/launch_state_window.h"

#include <algorithm>

#include "adt/adt_assert.h"
#include "core/connection_seam.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/gui_colors.h"
#include "gui/modal_chain.h"
#include "gui/style_scrollbar.h"
#include "net/login.h"
#include "syswin/launch_connection_service.h"
#include "syswin/launch_pictures.h"
#include "syswin/launch_styles.h"
#include "syswin/reconnect_window.h"

namespace gui {

namespace {

void setLaunchPictureData(Image& image, LaunchPicture picture) {
    adt::MemoryBuffer data = launchPicture(picture);
    image.data().MoveFrom(data);
    image.reload();
}

void prepareLaunchPicture(Image& image, int side) {
    image.fit = true;
    image.keepAspect = true;
    image.centred = true;
    image.size(side, side);
}

void prepareLaunchLabel(Label& label, const adt::SharedPtr<LabelStyle>& style, Fl_Fontsize size) {
    label.setStyle(style);
    label.labelsize(size);
    label.align(FL_ALIGN_INSIDE | FL_ALIGN_CENTER | FL_ALIGN_WRAP);
    // On the window's own background.
    label.color(Colors::clNone);
}

// Ends the window with the result as every start-screen dialog does.
void endLaunchDialog(Window& window, int result) {
    window.endModal(result);
}

// The connection state of the login conversation.
constexpr int32_t kStateAuthorizing = 4;

}  // namespace

// --- LoginStateWindowV6 ----------------------------------------------------

LoginStateWindowV6::LoginStateWindowV6(const adt::LongString& userName, const adt::LongString& password,
                                       const adt::LongString& server, const adt::LongString& agent,
                                       const adt::LongString& authorizedKey, bool domainAuthentication)
    : ViewPortAwareWindow(adt::LongString(), kLaunchDialogFlags),
      _userName(userName),
      _password(password),
      _server(server),
      _agent(agent),
      _authorizedKey(authorizedKey),
      _picture(launchPicture(LaunchPicture::Connecting), nullptr),
      _stateLabel(kConnectingText),
      _button(kCancelCaption),
      _domainAuthentication(domainAuthentication) {
    prepareLaunchPicture(_picture, kPictureSide);
    _labelStyle = launchLabelStyle();
    prepareLaunchLabel(_stateLabel, _labelStyle, Fl_Fontsize(_labelStyle->_fontSize));
    _errorMemo.type(uchar(_errorMemo.type() | FL_INPUT_READONLY));
    _errorMemo.hide();
    _buttonStyle = launchButtonStyle();
    _button.style(launchButtonLook(*_buttonStyle));
    _button.size(kButtonWidth, kButtonHeight);
    _button.callback(onCancelClick, this);
    closeButton().callback(onCloseCallback, this);
    add(&_picture);
    add(&_stateLabel);
    add(&_errorMemo);
    add(&_button);
    resizeToPreferred();

    LaunchLoginParameters& login = launchLoginParameters();
    login.server = _server;
    login.userName = _userName;
    login.password = _password;
    login.agent = _agent;
    login.authorizedKey = _authorizedKey;
    login.domainAuthentication = _domainAuthentication;
    if (LaunchConnectionService* service = launchConnectionService()) service->startConnection();
}

LoginStateWindowV6::~LoginStateWindowV6() {
    Fl::remove_timeout(frameTick, this);
    while (children()) remove(child(children() - 1));
}

void LoginStateWindowV6::frameTick(void* data) {
    auto* window = static_cast<LoginStateWindowV6*>(data);
    if (!window->visible() || window->_failed) return;
    // Armed before the update: a login ends the window, and its opener may
    // delete it (the destructor takes the timeout away again).
    Fl::repeat_timeout(0, frameTick, data);
    window->update();
}

void LoginStateWindowV6::update() {
    if (_failed) return;
    const int32_t state = core::connectionState();
    if (state == LoginStateWindow::kStateConnected || state == LoginStateWindow::kStateFailedLate) {
        _stateLabel.copy_label(LoginStateWindow::stateText(state));
        endLaunchDialog(*this, 1);
        return;
    }
    if (state == LoginStateWindow::kStateFailed) {
        showFailure();
        return;
    }
    const char* text = LoginStateWindow::stateText(state);
    if (state == kStateAuthorizing && !_domainAuthentication) {
        // The user sees which way in this login takes.
        adt::LongString said(text);
        said += " ";
        said += net::loginMethodsText(net::chosenLoginMethods(_userName, _password, _authorizedKey));
        _stateLabel.copy_label(said.c_str());
    } else if (*text) {
        _stateLabel.copy_label(text);
    }
    layout_damage(FL_LAYOUT_ALL);
    redraw();
}

void LoginStateWindowV6::showFailure() {
    LaunchConnectionService* service = launchConnectionService();
    setLaunchPictureData(_picture, LaunchPicture::Warning);
    _errorText = service ? service->lastErrorText() : adt::LongString();

    fl_font(_stateLabel.labelfont(), _stateLabel.labelsize());
    int textW = 0, textH = 0;
    fl_measure(_errorText.c_str(), textW, textH);
    _memoUsed = textW >= kMemoTextWidth || textH >= kMemoTextHeight;
    if (_memoUsed) {
        _stateLabel.hide();
        _errorMemo.value(_errorText.c_str());
        _errorMemo.show();
        const int bar = ScrollBarStyle::instance()._width > 0 ? ScrollBarStyle::instance()._width : 18;
        _memoWidth = std::min(textW + _errorMemo.nonClientWidth() + bar, int(viewPortWidth() * kMemoMaxWidthShare));
        _memoHeight =
            std::min(textH + _errorMemo.nonClientHeight() + bar, int(viewPortHeight() * kMemoMaxHeightShare));
    } else {
        _stateLabel.copy_label(_errorText.c_str());
    }
    _button.callback(onOkClick, this);
    _button.style(launchButtonLook(*_buttonStyle));
    _button.copy_label(kOkCaption);
    if (service) service->stopConnection();
    _failed = true;
    if (_memoUsed) {
        resizeToPreferred();
        // Centred once the next layout pass has given the final size.
        _centrePending = true;
    }
    layout_damage(FL_LAYOUT_ALL);
    redraw();
}

void LoginStateWindowV6::onCancelClick(Fl_Widget*, void* data) {
    auto* window = static_cast<LoginStateWindowV6*>(data);
    LaunchConnectionService* service = launchConnectionService();
    ADT_ASSERT_TEXT(window && service, "stateWindow && serverConnection");
    service->stopConnection();
    endLaunchDialog(*window, kResultCancel);
}

void LoginStateWindowV6::onOkClick(Fl_Widget*, void* data) {
    ADT_ASSERT_TEXT(data, "stateWindow");
    endLaunchDialog(*static_cast<LoginStateWindowV6*>(data), kResultCancel);
}

void LoginStateWindowV6::onCloseCallback(Fl_Widget*, void* data) {
    auto* window = static_cast<LoginStateWindowV6*>(data);
    ADT_ASSERT_TEXT(window, "stateWindow");
    if (LaunchConnectionService* service = launchConnectionService()) service->stopConnection();
    endLaunchDialog(*window, kResultCancel);
}

int LoginStateWindowV6::labelHeight() {
    fl_font(_stateLabel.labelfont(), _stateLabel.labelsize());
    int textW = kColumnWidth, textH = 0;
    const char* text = _stateLabel.label();
    fl_measure(text ? text : "", textW, textH);
    return std::max(kMinLabelHeight, textH);
}

void LoginStateWindowV6::calcSize(int& w, int& h) {
    const int columnW = _memoUsed ? std::max(kColumnWidth, _memoWidth) : kColumnWidth;
    const int rowH = _memoUsed ? _memoHeight : labelHeight();
    w = nonClientWidth() + columnW + 2 * kMarginX;
    h = nonClientHeight() + kPictureSide + kPictureGap + rowH + kLabelGap + kButtonHeight + 2 * kMarginY;
}

void LoginStateWindowV6::layout() {
    const int columnW = _memoUsed ? std::max(kColumnWidth, _memoWidth) : kColumnWidth;
    const int left = x() + clientLeft() + kMarginX;
    int top = y() + clientTop() + kMarginY;
    _picture.resize(left + (columnW - kPictureSide) / 2, top, kPictureSide, kPictureSide);
    top += kPictureSide + kPictureGap;
    if (_memoUsed) {
        _errorMemo.resize(left + (columnW - _memoWidth) / 2, top, _memoWidth, _memoHeight);
        top += _memoHeight + kLabelGap;
    } else {
        const int rowH = labelHeight();
        _stateLabel.resize(left, top, columnW, rowH);
        top += rowH + kLabelGap;
    }
    _button.resize(left + (columnW - kButtonWidth) / 2, top, kButtonWidth, kButtonHeight);
    ViewPortAwareWindow::layout();
    if (_centrePending) {
        _centrePending = false;
        int width = 0, height = 0;
        calcSize(width, height);
        setBounds((workWidth() - width) / 2, (workHeight() - height) / 2, width, height);
    }
}

void LoginStateWindowV6::show() {
    ViewPortAwareWindow::show();
    take_focus();
    Fl::remove_timeout(frameTick, this);
    Fl::add_timeout(0, frameTick, this);
}

void LoginStateWindowV6::hide() {
    Fl::remove_timeout(frameTick, this);
    ViewPortAwareWindow::hide();
}

int LoginStateWindowV6::handle(int event) {
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && Fl::event_key() == FL_Escape && Modality::top() == this) {
        if (_failed)
            onOkClick(nullptr, this);
        else
            onCancelClick(nullptr, this);
        return 1;
    }
    return ViewPortAwareWindow::handle(event);
}

// --- ConnectionDeleteDialog -------------------------------------------------

ConnectionDeleteDialog::ConnectionDeleteDialog()
    : Window(adt::LongString(), ViewPortAwareWindow::kLaunchDialogFlags),
      _picture(launchPicture(LaunchPicture::DeleteConnection), nullptr),
      _label(kQuestion),
      _yes("Да"),
      _no("Нет") {
    prepareLaunchPicture(_picture, LoginStateWindowV6::kPictureSide);
    _labelStyle = launchLabelStyle();
    prepareLaunchLabel(_label, _labelStyle, Fl_Fontsize(_labelStyle->_fontSize));
    _buttonStyle = launchButtonStyle();
    for (Button* b : {&_yes, &_no}) {
        b->style(launchButtonLook(*_buttonStyle));
        b->size(LoginStateWindowV6::kButtonWidth, LoginStateWindowV6::kButtonHeight);
    }
    _yes.callback(onYesClick, this);
    _no.callback(onNoClick, this);
    add(&_picture);
    add(&_label);
    add(&_yes);
    add(&_no);
    resizeToPreferred();
}

ConnectionDeleteDialog::~ConnectionDeleteDialog() {
    while (children()) remove(child(children() - 1));
}

void ConnectionDeleteDialog::onYesClick(Fl_Widget*, void* dialog) {
    ADT_ASSERT_TEXT(dialog, "obj");
    endLaunchDialog(*static_cast<ConnectionDeleteDialog*>(dialog), 1);
}

void ConnectionDeleteDialog::onNoClick(Fl_Widget*, void* dialog) {
    ADT_ASSERT_TEXT(dialog, "obj");
    endLaunchDialog(*static_cast<ConnectionDeleteDialog*>(dialog), kResultCancel);
}

void ConnectionDeleteDialog::calcSize(int& w, int& h) {
    using S = LoginStateWindowV6;
    w = nonClientWidth() + 2 * kColumnWidth + kColumnGap + 2 * S::kMarginX;
    h = nonClientHeight() + S::kPictureSide + S::kPictureGap + S::kMinLabelHeight + S::kLabelGap +
        S::kButtonHeight + 2 * S::kMarginY;
}

void ConnectionDeleteDialog::layout() {
    using S = LoginStateWindowV6;
    const int rowW = 2 * kColumnWidth + kColumnGap;
    const int left = x() + clientLeft() + S::kMarginX;
    int top = y() + clientTop() + S::kMarginY;
    _picture.resize(left + (rowW - S::kPictureSide) / 2, top, S::kPictureSide, S::kPictureSide);
    top += S::kPictureSide + S::kPictureGap;
    _label.resize(left, top, rowW, S::kMinLabelHeight);
    top += S::kMinLabelHeight + S::kLabelGap;
    _yes.resize(left, top, kColumnWidth, S::kButtonHeight);
    _no.resize(left + kColumnWidth + kColumnGap, top, kColumnWidth, S::kButtonHeight);
    Window::layout();
}

void ConnectionDeleteDialog::show() {
    Window::show();
    take_focus();
}

int ConnectionDeleteDialog::handle(int event) {
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && Fl::event_key() == FL_Escape && Modality::top() == this) {
        endModal(kResultCancel);
        return 1;
    }
    return Window::handle(event);
}

}  // namespace gui

// The start screen's connection windows: the state window that starts the
// connection, follows its state every frame and shows its failure, and the
// question before a saved connection is deleted. Both end with 1
// (connected, "Да") or 2 (cancelled, failed and seen, "Нет"). UI thread
// only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/gui_button.h"
#include "gui/gui_label.h"
#include "gui/image_widget.h"
#include "gui/memo.h"
#include "gui/style_button.h"
#include "gui/style_panel.h"
#include "syswin/launch_dialog_window.h"

namespace gui {

// The connection state window; see the file comment.
class LoginStateWindowV6 : public ViewPortAwareWindow {
public:
    static constexpr const char* kConnectingText = "Подключение...";
    static constexpr const char* kCancelCaption = "Отмена";
    static constexpr const char* kOkCaption = "Ок";
    static constexpr int kColumnWidth = 240;
    static constexpr int kMarginX = 30;
    static constexpr int kMarginY = 10;
    static constexpr int kPictureSide = 128;
    static constexpr int kPictureGap = 50;
    static constexpr int kMinLabelHeight = 30;
    static constexpr int kLabelGap = 25;
    static constexpr int kButtonWidth = 120;
    static constexpr int kButtonHeight = 40;
    // An error text at least this wide or high goes to the memo.
    static constexpr int kMemoTextWidth = 490;
    static constexpr int kMemoTextHeight = 20;
    // Shares of the viewport the memo may take.
    static constexpr double kMemoMaxWidthShare = 0.5;
    static constexpr double kMemoMaxHeightShare = 0.35;

    // Stores the values, publishes them as the process's login values and
    // starts the connection.
    LoginStateWindowV6(const adt::LongString& userName, const adt::LongString& password,
                       const adt::LongString& server, const adt::LongString& agent,
                       const adt::LongString& authorizedKey, bool domainAuthentication);
    ~LoginStateWindowV6() override;

    adt::LongString userName() const { return _userName; }
    adt::LongString password() const { return _password; }
    adt::LongString server() const { return _server; }
    adt::LongString agent() const { return _agent; }
    adt::LongString authorizedKey() const { return _authorizedKey; }
    bool domainAuthentication() const { return _domainAuthentication; }
    bool failed() const { return _failed; }
    const adt::LongString& errorText() const { return _errorText; }

    // Follows the connection's state once (every frame while shown).
    void update();

    static void onCancelClick(Fl_Widget*, void* window);
    static void onOkClick(Fl_Widget*, void* window);
    static void onCloseCallback(Fl_Widget*, void* window);

    Label& stateLabel() { return _stateLabel; }
    Memo& errorMemo() { return _errorMemo; }
    Button& button() { return _button; }
    Image& picture() { return _picture; }
    bool memoUsed() const { return _memoUsed; }

    void calcSize(int& w, int& h) override;
    void layout() override;
    void show() override;
    void hide() override;
    int handle(int event) override;

private:
    static void frameTick(void* window);
    void showFailure();
    void setPicture(int picture);
    int labelHeight();

    adt::LongString _userName;
    adt::LongString _password;
    adt::LongString _server;
    adt::LongString _agent;
    adt::LongString _authorizedKey;
    adt::LongString _errorText;
    Image _picture;
    Label _stateLabel;
    Memo _errorMemo;
    Button _button;
    adt::SharedPtr<LabelStyle> _labelStyle;
    adt::SharedPtr<ButtonStyle> _buttonStyle;
    bool _failed = false;
    bool _domainAuthentication = false;
    bool _memoUsed = false;
    bool _centrePending = false;
    int _memoWidth = 0;
    int _memoHeight = 0;
};

// The question before a saved connection is deleted.
class ConnectionDeleteDialog : public Window {
public:
    static constexpr const char* kQuestion = "Удалить подключение?";
    static constexpr int kColumnWidth = 120;
    static constexpr int kColumnGap = 10;

    ConnectionDeleteDialog();
    ~ConnectionDeleteDialog() override;

    static void onYesClick(Fl_Widget*, void* dialog);
    static void onNoClick(Fl_Widget*, void* dialog);

    Button& yesButton() { return _yes; }
    Button& noButton() { return _no; }
    Label& label() { return _label; }

    void calcSize(int& w, int& h) override;
    void layout() override;
    void show() override;
    int handle(int event) override;

private:
    Image _picture;
    Label _label;
    Button _yes;
    Button _no;
    adt::SharedPtr<LabelStyle> _labelStyle;
    adt::SharedPtr<ButtonStyle> _buttonStyle;
};

}  // namespace gui

#include "syswin/password_change_window.h"

#include <initializer_list>

#include "adt/adt_assert.h"
#include "adt/adt_conv.h"
#include "core/connection_seam.h"
#include "core/core_tasks.h"
#include "gui/fltk/Fl.h"
#include "gui/gui_button.h"
#include "gui/gui_colors.h"
#include "gui/gui_label.h"
#include "gui/input_group.h"
#include "gui/layout_grid.h"
#include "syswin/password_change_request.h"
#include "syswin/password_session.h"

namespace gui {

namespace {

constexpr int kPasswordGridTracks = 4;
constexpr int kPasswordTrackValue = 5;
constexpr int kPasswordMargin = 10;
constexpr int kPasswordSpacing = 5;
constexpr int kPasswordGapBeforeButtons = 10;
// The fields' width before the layout stretches them.
constexpr int kPasswordFieldWidth = 120;
// Alignment of the labels in their cells: right.
constexpr uint8_t kPasswordLabelAlign = 2;

AlignInfo& placeInPasswordGrid(Fl_Widget* widget, int column, int row, uint8_t hSizing) {
    auto* alignable = dynamic_cast<Alignable*>(widget);
    ADT_ASSERT(alignable);
    AlignInfo* info = Alignable::newAlignInfo(*alignable);
    info->column = column;
    info->row = row;
    info->hSizing = hSizing;
    return *info;
}

adt::LongString passwordFieldText(InputGroup& field) {
    Input& input = field.input();
    return adt::LongString(input.value() ? input.value() : "", input.size());
}

}  // namespace

AskNewPasswordDialog::AskNewPasswordDialog(bool callerFlag) : Window(kCaption, kWindowFlags), _callerFlag(callerFlag) {
    _content = new Group();
    _content->setWidgetAlign(WIDGET_ALIGN_CLIENT);
    _oldPasswordLabel = new Label("Введите старый пароль");
    _oldPassword = new InputGroup();
    _newPasswordLabel = new Label("Введите новый пароль");
    _newPassword = new InputGroup();
    _confirmationLabel = new Label("Подтверждение пароля");
    _confirmation = new InputGroup();
    for (InputGroup* field : {_oldPassword, _newPassword, _confirmation}) field->input().type(Input::KindSecret);
    _okButton = new Button("ОК");
    _okButton->callback([](Fl_Widget*, void* data) { static_cast<AskNewPasswordDialog*>(data)->check(); }, this);
    _exitButton = new Button("Выход");
    _exitButton->callback([](Fl_Widget*, void* data) { static_cast<AskNewPasswordDialog*>(data)->exit(); },
                          this);
    buildLayout();
    // The old password is known from the login: its pair stays hidden.
    _oldPasswordLabel->hide();
    _oldPassword->hide();
}

AskNewPasswordDialog::~AskNewPasswordDialog() {
    Fl::remove_timeout(&AskNewPasswordDialog::checkAgain, this);
    detachAllRequests();
}

void AskNewPasswordDialog::buildLayout() {
    auto* grid = new GridLayout();
    _layout = grid;
    grid->setGrid(kPasswordGridTracks, kPasswordGridTracks, kPasswordTrackValue, kPasswordTrackValue);
    grid->setColumnStretch(1);
    grid->setRowGap(2, kPasswordGapBeforeButtons);
    grid->columnSpacing = kPasswordSpacing;
    grid->rowSpacing = kPasswordSpacing;
    grid->marginLeft = kPasswordMargin;
    grid->marginRight = kPasswordMargin;
    grid->marginTop = kPasswordMargin;
    grid->marginBottom = kPasswordMargin;
    grid->fitFlags = 0;
    _content->setLayout(grid);

    const struct {
        Label* label;
        InputGroup* field;
    } pairs[] = {{_oldPasswordLabel, _oldPassword}, {_newPasswordLabel, _newPassword},
                 {_confirmationLabel, _confirmation}};
    int row = 0;
    for (const auto& pair : pairs) {
        pair.label->color(Colors::clNone);
        pair.label->size(pair.label->calcWidth(), pair.label->calcHeight());
        pair.field->autoHeight();
        pair.field->size(kPasswordFieldWidth, pair.field->h());
        placeInPasswordGrid(pair.label, 0, row, 0).hAlign = kPasswordLabelAlign;
        // The fields count with their own width, so the window sized by its
        // content leaves them room.
        placeInPasswordGrid(pair.field, 1, row, 0);
        _content->add(pair.label);
        _content->add(pair.field);
        ++row;
    }
    placeInPasswordGrid(_okButton, 2, 3, 0);
    placeInPasswordGrid(_exitButton, 3, 3, 0);
    _content->add(_okButton);
    _content->add(_exitButton);
    add(_content);
}

void AskNewPasswordDialog::calcSize(int& width, int& height) {
    const int savedW = _content->w(), savedH = _content->h();
    _content->size(0, 0);
    _layout->layout(*_content);
    width = _layout->contentWidth + nonClientWidth();
    height = _layout->contentHeight + nonClientHeight();
    _content->size(savedW, savedH);
    _content->relayout(FL_LAYOUT_ALL);
}

int AskNewPasswordDialog::handle(int event) {
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
        const int key = Fl::event_key();
        if (key == FL_Enter || key == FL_KP_Enter) {
            check();
            return 1;
        }
    }
    return Window::handle(event);
}

void AskNewPasswordDialog::checkAgain(void* data) {
    auto* self = static_cast<AskNewPasswordDialog*>(data);
    self->_checkPending = false;
    self->check();
}

void AskNewPasswordDialog::check() {
    const adt::LongString newPassword = passwordFieldText(*_newPassword);
    const adt::LongString confirmation = passwordFieldText(*_confirmation);
    if (newPassword != confirmation) {
        core::deferError(kMismatchText);
        return;
    }
    if (!_serverProps) _serverProps.reset(new ServerProps());
    if (_serverProps->load() == ServerProps::kNotYet) {
        if (!_checkPending) {
            _checkPending = true;
            Fl::add_timeout(0, &AskNewPasswordDialog::checkAgain, this);
        }
        return;
    }
    PasswordSession* session = passwordSession();
    const adt::LongString userName = session ? session->userName() : adt::LongString();
    if ((_serverProps->flags & ServerProps::kMustDiffer) && session && newPassword == session->keptPassword()) {
        core::deferError(kSameAsOldText);
        return;
    }
    const adt::LongString user1251 = adt::Utf8ToAnsiLongString(adt::StringView(userName.c_str(), userName.Length()));
    PasswordValidator::validate(*_serverProps, user1251, _callerFlag, false, newPassword);
    const adt::LongString password1251 =
        adt::Utf8ToAnsiLongString(adt::StringView(newPassword.c_str(), newPassword.Length()));
    writePasswordChangeContent(_requestContent, userName, user1251, password1251, _serverProps->salt,
                               core::serverVersionWord());
    _sentPassword = newPassword;
    core::submitTask(
        new core::CustomRequestTaskWithArgs(this, core::RequestCode(kChangePasswordRequest), _requestContent, 0));
}

void AskNewPasswordDialog::exit() {
    endModal(kResultExit);
}

void AskNewPasswordDialog::requestComplete(core::RequestCallbackTask* task) {
    RequestCallback::requestComplete(task);
    if (PasswordSession* session = passwordSession()) session->passwordChanged(_sentPassword);
    endModal(kResultChanged);
}

void AskNewPasswordDialog::requestError(core::RequestCallbackTask* task) {
    if (!task->message.IsEmpty() || !task->details.IsEmpty()) core::deferErrorWithDetails(task->message, task->details);
    RequestCallback::requestError(task);
}

}  // namespace gui

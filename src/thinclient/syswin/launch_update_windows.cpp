#include "syswin/launch_update_windows.h"

#include <cstdio>

#include "gui/fltk/Fl.h"
#include "gui/gui_colors.h"
#include "gui/fltk/fl_draw.h"
#include "gui/modal_chain.h"
#include "syswin/launch_connection_service.h"
#include "syswin/launch_pictures.h"
#include "syswin/launch_state_window.h"
#include "syswin/launch_styles.h"

namespace gui {

namespace {

using StateLayout = LoginStateWindowV6;

void prepareUpdatePicture(Image& image) {
    image.fit = true;
    image.keepAspect = true;
    image.centred = true;
    image.size(StateLayout::kPictureSide, StateLayout::kPictureSide);
}

void prepareUpdateLabel(Label& label, const adt::SharedPtr<LabelStyle>& style) {
    label.setStyle(style);
    label.labelsize(Fl_Fontsize(style->_fontSize));
    label.align(FL_ALIGN_INSIDE | FL_ALIGN_CENTER | FL_ALIGN_WRAP);
    // On the window's own background.
    label.color(Colors::clNone);
}

void prepareUpdateButton(Button& button, const ButtonStyle& style) {
    button.style(launchButtonLook(style));
    button.size(StateLayout::kButtonWidth, StateLayout::kButtonHeight);
}

int wrappedLabelHeight(Label& label, int width, int minimum) {
    fl_font(label.labelfont(), label.labelsize());
    int w = width, h = 0;
    const char* text = label.label();
    fl_measure(text ? text : "", w, h);
    return h > minimum ? h : minimum;
}

Window* enclosingUpdateWindow(Fl_Widget* widget) {
    for (Fl_Widget* w = widget; w; w = w->parent())
        if (auto* window = dynamic_cast<Window*>(w)) return window;
    return nullptr;
}

}  // namespace

// --- ConfirmUpdateGroup -----------------------------------------------------

adt::LongString ConfirmUpdateGroup::questionText(const core::ClientVersion& ownVersion,
                                                 const core::ClientVersion& offeredVersion) {
    adt::LongString text("Обновить текущую версию ");
    adt::AppendVersionText(text, ownVersion);
    text += " на ";
    adt::AppendVersionText(text, offeredVersion);
    text += "?";
    return text;
}

ConfirmUpdateGroup::ConfirmUpdateGroup(const core::ClientVersion& ownVersion,
                                       const core::ClientVersion& offeredVersion, const char* secondCaption)
    : _question(questionText(ownVersion, offeredVersion)),
      _picture(launchPicture(LaunchPicture::Notice), nullptr),
      _noticeLabel(kNotice),
      _update(kUpdateCaption),
      _second(secondCaption && *secondCaption ? secondCaption : kLaterCaption) {
    prepareUpdatePicture(_picture);
    _labelStyle = launchLabelStyle();
    prepareUpdateLabel(_noticeLabel, _labelStyle);
    prepareUpdateLabel(_questionLabel, _labelStyle);
    _questionLabel.copy_label(_question.c_str());
    _buttonStyle = launchButtonStyle();
    prepareUpdateButton(_update, *_buttonStyle);
    prepareUpdateButton(_second, *_buttonStyle);
    _update.callback(onUpdateClick, this);
    _second.callback(onSecondClick, this);
    add(&_picture);
    add(&_noticeLabel);
    add(&_questionLabel);
    add(&_update);
    add(&_second);
}

ConfirmUpdateGroup::~ConfirmUpdateGroup() {
    while (children()) remove(child(children() - 1));
}

void ConfirmUpdateGroup::onUpdateClick(Fl_Widget*, void* group) {
    if (Window* window = enclosingUpdateWindow(static_cast<ConfirmUpdateGroup*>(group))) window->endModal(1);
}

void ConfirmUpdateGroup::onSecondClick(Fl_Widget*, void* group) {
    if (Window* window = enclosingUpdateWindow(static_cast<ConfirmUpdateGroup*>(group)))
        window->endModal(Window::kResultCancel);
}

void ConfirmUpdateGroup::layout() {
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    const int left = cx + kMarginX;
    const int width = cw - 2 * kMarginX;
    int top = cy + kMarginY;
    _picture.resize(left + (width - StateLayout::kPictureSide) / 2, top, StateLayout::kPictureSide,
                    StateLayout::kPictureSide);
    top += StateLayout::kPictureSide + StateLayout::kPictureGap;
    _noticeLabel.resize(left, top, width, StateLayout::kMinLabelHeight);
    top += StateLayout::kMinLabelHeight + StateLayout::kLabelGap;
    const int questionH = wrappedLabelHeight(_questionLabel, width, StateLayout::kMinLabelHeight);
    _questionLabel.resize(left, top, width, questionH);
    top += questionH + 30;
    _update.resize(left, top, _update.w(), _update.h());
    _second.resize(left + width - _second.w(), top, _second.w(), _second.h());
    Group::layout();
}

// --- ConfirmUpdateWindow ----------------------------------------------------

ConfirmUpdateWindow::ConfirmUpdateWindow(const core::ClientVersion& ownVersion,
                                         const core::ClientVersion& offeredVersion, const char* secondCaption)
    : Window(adt::LongString(), ViewPortAwareWindow::kLaunchDialogFlags),
      _group(ownVersion, offeredVersion, secondCaption) {
    add(&_group);
    resizeToPreferred();
}

ConfirmUpdateWindow::~ConfirmUpdateWindow() {
    remove(&_group);
}

void ConfirmUpdateWindow::calcSize(int& w, int& h) {
    w = kWidth;
    h = kHeight;
}

void ConfirmUpdateWindow::layout() {
    _group.resize(x() + clientLeft(), y() + clientTop(), w() - nonClientWidth(), h() - nonClientHeight());
    Window::layout();
}

void ConfirmUpdateWindow::show() {
    Window::show();
    take_focus();
}

int ConfirmUpdateWindow::handle(int event) {
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && Fl::event_key() == FL_Escape && Modality::top() == this) {
        endModal(kResultCancel);
        return 1;
    }
    return Window::handle(event);
}

// --- UpdateStateWindowV6 ----------------------------------------------------

UpdateStateWindowV6::UpdateStateWindowV6()
    : core::ClientUpdateDisplay(adt::LongString()),
      _picture(launchPicture(LaunchPicture::Update), nullptr),
      _titleLabel(kTitle),
      _progressLabel(""),
      _cancel("Отмена") {
    prepareUpdatePicture(_picture);
    _labelStyle = launchLabelStyle();
    prepareUpdateLabel(_titleLabel, _labelStyle);
    prepareUpdateLabel(_progressLabel, _labelStyle);
    _buttonStyle = launchButtonStyle();
    prepareUpdateButton(_cancel, *_buttonStyle);
    _cancel.callback(onCancelClick, this);
    add(&_picture);
    add(&_titleLabel);
    add(&_progressLabel);
    add(&_cancel);
    resizeToPreferred();
}

UpdateStateWindowV6::~UpdateStateWindowV6() {
    while (children()) remove(child(children() - 1));
}

void UpdateStateWindowV6::setProgress(int percent) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", percent);
    _progressText = adt::LongString(text);
    _progressLabel.copy_label(text);
    redraw();
}

void UpdateStateWindowV6::onCancelClick(Fl_Widget*, void* window) {
    static_cast<UpdateStateWindowV6*>(window)->endModal(kResultCancel);
}

void UpdateStateWindowV6::calcSize(int& w, int& h) {
    w = nonClientWidth() + StateLayout::kColumnWidth + 2 * StateLayout::kMarginX;
    h = nonClientHeight() + StateLayout::kPictureSide + StateLayout::kPictureGap + 30 + 15 + 30 +
        StateLayout::kLabelGap + StateLayout::kButtonHeight + 2 * StateLayout::kMarginY;
}

void UpdateStateWindowV6::layout() {
    const int columnW = StateLayout::kColumnWidth;
    const int left = x() + clientLeft() + StateLayout::kMarginX;
    int top = y() + clientTop() + StateLayout::kMarginY;
    _picture.resize(left + (columnW - StateLayout::kPictureSide) / 2, top, StateLayout::kPictureSide,
                    StateLayout::kPictureSide);
    top += StateLayout::kPictureSide + StateLayout::kPictureGap;
    _titleLabel.resize(left, top, columnW, 30);
    top += 30 + 15;
    _progressLabel.resize(left, top, columnW, 30);
    top += 30 + StateLayout::kLabelGap;
    _cancel.resize(left + (columnW - StateLayout::kButtonWidth) / 2, top, StateLayout::kButtonWidth,
                   StateLayout::kButtonHeight);
    core::ClientUpdateDisplay::layout();
}

void UpdateStateWindowV6::show() {
    core::ClientUpdateDisplay::show();
    take_focus();
}

int UpdateStateWindowV6::handle(int event) {
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
        const int key = Fl::event_key();
        if ((key == FL_Escape || key == FL_Enter || key == FL_KP_Enter) && Modality::top() == this) {
            endModal(kResultCancel);
            return 1;
        }
    }
    return core::ClientUpdateDisplay::handle(event);
}

// --- Makers -------------------------------------------------------------------

adt::UniquePtr<UpdateStateWindowV6> makeLaunchUpdateStateWindow() {
    adt::UniquePtr<UpdateStateWindowV6> window(new UpdateStateWindowV6());
    window->setStyle(launchAccentWindowStyle());
    window->resizeToPreferred();
    return window;
}

adt::UniquePtr<ConfirmUpdateWindow> makeLaunchUpdateQuestion(const char* secondCaption) {
    LaunchConnectionService* service = launchConnectionService();
    const core::ClientVersion offered = service ? service->offeredClientVersion() : core::ClientVersion();
    adt::UniquePtr<ConfirmUpdateWindow> window(
        new ConfirmUpdateWindow(core::programClientVersion(), offered, secondCaption));
    window->setStyle(launchAccentWindowStyle());
    window->resizeToPreferred();
    return window;
}

core::ClientUpdateDisplay* createLaunchUpdateState() {
    return makeLaunchUpdateStateWindow().release();
}

}  // namespace gui

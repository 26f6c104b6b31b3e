#include "syswin/launch_line_count_window.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "adt/adt_assert.h"
#include "gui/fltk/Fl.h"
#include "gui/modal_chain.h"
#include "syswin/launch_styles.h"

namespace gui {

namespace {

constexpr const char* kLineCountLabel = "Новое значение:";
constexpr const char* kLineCountSave = "Сохранить";

}  // namespace

// --- The panel -------------------------------------------------------------

LineCountScrollByMouseWheelSettingWindow::LineCountScrollByMouseWheelSettingPanel::
    LineCountScrollByMouseWheelSettingPanel(int32_t lineCount)
    : _label(kLineCountLabel), _button(kLineCountSave) {
    Input& field = _input.input();
    field.type(Input::KindInteger);
    _input.tooltip(LineCountScrollByMouseWheelSettingWindow::kCaption);
    field.setHint(LineCountScrollByMouseWheelSettingWindow::kCaption, false);
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", int(lineCount));
    field.copyValue(digits, n);
    _input.autoHeight();
    _button.size(kButtonWidth, kButtonHeight);
    _button.callback(onSaveClick, this);
    add(&_label);
    add(&_input);
    add(&_button);
}

LineCountScrollByMouseWheelSettingWindow::LineCountScrollByMouseWheelSettingPanel::
    ~LineCountScrollByMouseWheelSettingPanel() {
    while (children()) remove(child(children() - 1));
}

void LineCountScrollByMouseWheelSettingWindow::LineCountScrollByMouseWheelSettingPanel::layout() {
    int cx, cy, cw, ch;
    clientArea(cx, cy, cw, ch);
    const int labelW = std::min(_label.calcWidth(), cw / 2);
    const int rowH = std::max(_labelRowHeight, _input.h());
    _label.resize(cx, cy, labelW, rowH);
    _input.resize(cx + labelW + kRowGap, cy, cw - labelW - kRowGap, _input.h());
    _button.resize(cx + cw - _button.w(), cy + ch - _buttonRowHeight, _button.w(), _buttonRowHeight);
    Group::layout();
}

void LineCountScrollByMouseWheelSettingWindow::LineCountScrollByMouseWheelSettingPanel::show() {
    _input.input().take_focus();
    Group::show();
}

void LineCountScrollByMouseWheelSettingWindow::LineCountScrollByMouseWheelSettingPanel::onSaveClick(Fl_Widget*,
                                                                                                   void* panel) {
    auto* dialog = panel ? dynamic_cast<Window*>(static_cast<Group*>(panel)->parent()) : nullptr;
    ADT_ASSERT_TEXT(dialog, "dialog");
    dialog->endModal(1);
}

// --- The window ------------------------------------------------------------

LineCountScrollByMouseWheelSettingWindow::LineCountScrollByMouseWheelSettingWindow(int32_t lineCount)
    : Window(adt::LongString(kCaption), kWindowFlags), _panel(lineCount) {
    add(&_panel);
    resizeToPreferred();
}

LineCountScrollByMouseWheelSettingWindow::~LineCountScrollByMouseWheelSettingWindow() {
    remove(&_panel);
}

int32_t LineCountScrollByMouseWheelSettingWindow::lineCountOfText(const char* text) {
    if (!text || !*text) return 1;
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    // Past the 32-bit range the nearest end counts, as the C conversion
    // clamps.
    const long clamped = std::clamp<long>(value, INT32_MIN, INT32_MAX);
    return clamped < 1 ? 1 : int32_t(clamped);
}

int32_t LineCountScrollByMouseWheelSettingWindow::lineCount() {
    return lineCountOfText(_panel.input().input().value());
}

void LineCountScrollByMouseWheelSettingWindow::calcSize(int& w, int& h) {
    // The sizes are the whole window's, frame and caption included.
    w = kWidth;
    h = _windowHeight;
}

void LineCountScrollByMouseWheelSettingWindow::layout() {
    _panel.resize(x() + clientLeft() + _margin, y() + clientTop() + _margin, w() - nonClientWidth() - 2 * _margin,
                  h() - nonClientHeight() - 2 * _margin);
    Window::layout();
}

void LineCountScrollByMouseWheelSettingWindow::show() {
    Window::show();
    _panel.input().input().take_focus();
}

int LineCountScrollByMouseWheelSettingWindow::handle(int event) {
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && Fl::event_key() == FL_Escape &&
        Modality::top() == this) {
        endModal(kResultCancel);
        return 1;
    }
    return Window::handle(event);
}

// --- The start screen's form -------------------------------------------------

LaunchPanelLineScrollCountWindow::LaunchPanelLineScrollCountWindow(int32_t lineCount,
                                                                   const adt::SharedPtr<LabelStyle>& labelStyle,
                                                                   const adt::SharedPtr<ButtonStyle>& buttonStyle,
                                                                   const adt::SharedPtr<EditStyle>& editStyle,
                                                                   const adt::SharedPtr<WindowStyle>& windowStyle)
    : LineCountScrollByMouseWheelSettingWindow(lineCount), _buttonStyle(buttonStyle) {
    ADT_ASSERT_TEXT(editStyle && editStyle.get() != &EditStyle::instance(), "inputGroupStyle->cloned()");
    setStyle(windowStyle);
    LineCountScrollByMouseWheelSettingPanel& p = panel();
    p.label().setStyle(labelStyle);
    if (_buttonStyle) p.button().style(launchButtonLook(*_buttonStyle));
    p.button().size(p.button().w(), kButtonHeight);
    p._buttonRowHeight = kButtonHeight;
    p.input().input().setStyle(editStyle);
    p.input().size(p.input().w(), kFieldHeight);
    p._labelRowHeight = kFieldHeight;
    setMargin(0);
    setWindowHeight(kFieldHeight + kButtonHeight + kExtraHeight);
    resizeToPreferred();
}

LaunchPanelLineScrollCountWindow::~LaunchPanelLineScrollCountWindow() = default;

}  // namespace gui

// The four-answer question and the one-line prompt window.
#include <algorithm>
#include <cmath>

#include "gui/fltk/fl_draw.h"
#include "gui/gui_colors.h"
#include "gui/gui_spacer.h"
#include "syswin/confirm_dialogs.h"

namespace gui {

namespace {

void dockPromptChild(Fl_Widget* w, uint32_t side, int order) {
    if (auto* a = dynamic_cast<Alignable*>(w)) a->setWidgetAlign(side);
    for (int edge = 0; edge < 4; ++edge) w->margin(edge, order);
}

constexpr int kPromptMinWidth = 450;
constexpr int kPromptMaxWidth = 1000;
constexpr int kPromptHeight = 123;
constexpr int kPromptMaxHeight = 650;
constexpr int kPromptButtonRowHeight = 25;
constexpr int kPromptInputWidth = 120;

}  // namespace

// ---------------------------------------------------- ConfirmFourButtonDialog

ConfirmFourButtonDialog::ConfirmFourButtonDialog(const adt::LongString& caption, const char* text,
                                                 const char* thirdText, int icon, int defaultButton)
    : QuestionDialog(caption, adt::LongString(text ? text : ""), icon, nullptr) {
    _defaultButton = defaultButton;
    Button probe;
    fl_font(probe.labelfont(), probe.labelsize());
    const int defaultWidth = probe.w();
    auto widthOf = [&](const char* label) { return std::max(defaultWidth, int(fl_width(label)) + 10); };
    const char* third = thirdText ? thirdText : "Повторить";
    const int F = widthOf("Да"), S = widthOf("Нет"), T = widthOf(third), C = defaultWidth;
    _yes = makeButton("Да", kDialogResultOk, F);
    _no = makeButton("Нет", kDialogResultNo, S);
    _third = makeButton(third, kDialogResultThird, T);
    _cancel = makeButton("Отмена", kDialogResultCancel, C);

    const int W = Window::workWidth();
    _narrow = W < 2 * F + 4 * kGap + S + C;
    _veryNarrow = W < S + 3 * kGap + C + int(std::lround(0.65 * F));
    _thirdShown = 5 * kGap + T + 2 * F + S + C < W;

    int row1Width = F;
    if (_veryNarrow) {
        placeButton(_yes, 1, WIDGET_ALIGN_CENTER, 0);
        placeButton(_no, 2, WIDGET_ALIGN_CENTER, 0);
        placeButton(_cancel, 3, WIDGET_ALIGN_CENTER, 0);
    } else if (_narrow) {
        placeButton(_yes, 1, WIDGET_ALIGN_LEFT, 1);
        placeButton(_no, 1, WIDGET_ALIGN_RIGHT, 1);
        placeButton(_cancel, 2, WIDGET_ALIGN_CENTER, 0);
        row1Width += S + kGap;
    } else {
        placeButton(_cancel, 1, WIDGET_ALIGN_RIGHT, 1);
        placeRowSpacer(1, 2);
        row1Width += C + kGap;
        if (_thirdShown && !_narrow) {
            placeButton(_third, 1, WIDGET_ALIGN_RIGHT, 3);
            placeRowSpacer(1, 4);
            row1Width += T + kGap;
        }
        placeButton(_no, 1, WIDGET_ALIGN_RIGHT, 5);
        placeRowSpacer(1, 6);
        row1Width += S + kGap;
        placeButton(_yes, 1, WIDGET_ALIGN_RIGHT, 7);
    }
    _navOrder.add(_yes);
    _navOrder.add(_no);
    _navOrder.add(_third);
    _navOrder.add(_cancel);
    sizeWindow(_veryNarrow ? W : int(std::lround(2 * W / 2.4)), row1Width);
}

ConfirmFourButtonDialog::~ConfirmFourButtonDialog() {
    for (Button* b : {_yes, _no, _third, _cancel})
        if (b && !b->parent()) delete b;
}

void ConfirmFourButtonDialog::setModal(bool modal) {
    const bool third = rowOf(_third) != 0;
    Button* focus = _yes;
    switch (_defaultButton) {
    case 0:
    case 4: focus = _cancel; break;
    case 2: focus = _no; break;
    case 3: focus = third ? _third : _cancel; break;
    default: break;
    }
    showAsQuestion(modal, focus);
}

ConfirmFourButtonDialog* createFourButtonConfirm(const adt::LongString& caption, const char* text, bool modal,
                                                 const char* thirdText, int icon, int defaultButton) {
    auto* dialog = new ConfirmFourButtonDialog(caption, text, thirdText, icon, defaultButton);
    dialog->setModal(modal);
    return dialog;
}

// --------------------------------------------------------------- PromptWindow

PromptWindow::PromptWindow(const adt::LongString& caption, const char* prompt, const char* initialValue,
                           uint32_t windowFlags, int options)
    : Window(caption, windowFlags | RESIZABLE | STRICT_PLACEMENT), _prompt(prompt ? prompt : "") {
    setPadding(10, 10);
    const bool above = (options & kLabelAbove) != 0;

    auto* inputRow = new Group();
    dockPromptChild(inputRow, WIDGET_ALIGN_CLIENT, 0);
    _label = new Label(_prompt.c_str());
    _label->labelsize(FL_NORMAL_SIZE + 1);
    // On the window's own background.
    _label->color(Colors::clNone);
    fl_font(_label->labelfont(), _label->labelsize());
    int lw = 0, lh = 0;
    if (!_prompt.IsEmpty()) fl_measure(_prompt.c_str(), lw, lh);
    _label->size(lw + 10, std::max(lh, _label->h()));
    _input = new Input();
    _input->setMaximumSize(kMaxInput);
    const adt::LongString initial(initialValue ? initialValue : "");
    const int initialBytes = Input::charBytes(initial.c_str(), initial.Length(), kMaxInput, 0);
    _input->copyValue(initial.c_str(), initialBytes > 0 ? initialBytes : initial.Length());
    if (options & kSelectAll) _input->setPosition(_input->size(), 0);
    if (above) {
        _label->setLabelFlags(Label::kAutoSize);
        dockPromptChild(_label, WIDGET_ALIGN_TOP, 1);
        dockPromptChild(_input, WIDGET_ALIGN_TOP, 2);
    } else {
        dockPromptChild(_label, WIDGET_ALIGN_LEFT, 1);
        dockPromptChild(_input, WIDGET_ALIGN_CLIENT, 0);
    }
    inputRow->add(_label);
    inputRow->add(_input);

    auto* gap = new Spacer(10);
    dockPromptChild(gap, WIDGET_ALIGN_BOTTOM, 2);
    auto* buttonRow = new Group();
    buttonRow->size(buttonRow->w(), kPromptButtonRowHeight);
    dockPromptChild(buttonRow, WIDGET_ALIGN_BOTTOM, 1);
    _ok = new Button("Ok");
    _ok->callback(okClicked, this);
    dockPromptChild(_ok, WIDGET_ALIGN_RIGHT, 3);
    buttonRow->add(_ok);
    int rowWidth = _ok->w();
    if (options & kCancelButton) {
        auto* buttonGap = new Spacer(10);
        dockPromptChild(buttonGap, WIDGET_ALIGN_RIGHT, 2);
        _cancel = new Button("Отмена");
        _cancel->callback(cancelClicked, this);
        dockPromptChild(_cancel, WIDGET_ALIGN_RIGHT, 1);
        buttonRow->add(buttonGap);
        buttonRow->add(_cancel);
        rowWidth += 10 + _cancel->w();
    }
    add(inputRow);
    add(gap);
    add(buttonRow);

    const int NW = nonClientWidth(), NH = nonClientHeight();
    int width, height = kPromptHeight;
    if (above) {
        width = std::max({kPromptMinWidth, NW + _label->w(), NW + rowWidth});
        height = gap->h() + kPromptButtonRowHeight + _input->h() + _label->h() + NH;
    } else {
        width = std::max({kPromptMinWidth, NW + _label->w() + kPromptInputWidth, NW + rowWidth});
    }
    const int minW = (width >= kPromptMinWidth && width <= kPromptMaxWidth) ? width : kPromptMinWidth;
    const int minH = (height >= 124 && height <= 649) ? height : kPromptHeight;
    _limits[0] = minW;
    _limits[1] = kPromptMaxWidth;
    _limits[2] = minH;
    _limits[3] = kPromptMaxHeight;
    _preferredW = std::clamp(width, minW, kPromptMaxWidth);
    _preferredH = std::clamp(height, minH, kPromptMaxHeight);
    resize(x(), y(), _preferredW, _preferredH);
    layout_damage(FL_LAYOUT_ALL);
}

PromptWindow::~PromptWindow() = default;

void PromptWindow::calcSize(int& w, int& h) {
    w = _preferredW;
    h = _preferredH;
}

int PromptWindow::recordResult(core::Callback*) {
    return 0;
}

void PromptWindow::setModal(bool modal) {
    if (modal) showDialog(this, recordResult);
    _input->take_focus();
}

void PromptWindow::confirm() {
    _promptText = adt::LongString(_input->value() ? _input->value() : "", _input->size());
    endModal(kDialogResultOk);
}

void PromptWindow::okClicked(Fl_Widget*, void* window) {
    static_cast<PromptWindow*>(window)->confirm();
}

void PromptWindow::cancelClicked(Fl_Widget*, void* window) {
    static_cast<PromptWindow*>(window)->endModal(kDialogResultCancel);
}

int PromptWindow::handle(int event) {
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
        const int key = Fl::event_key();
        if ((key == FL_Enter || key == FL_KP_Enter) && !Fl::event_state(FL_SHIFT | FL_CTRL | FL_ALT)) {
            confirm();
            return 1;
        }
        if (key == FL_Escape) {
            endModal(kDialogResultCancel);
            return 1;
        }
    }
    return Window::handle(event);
}

Window* createPromptWindow(const adt::LongString& caption, const char* prompt, const char* initialValue, bool modal,
                           uint32_t windowFlags, int options) {
    auto* window =
        new PromptWindow(caption.IsEmpty() ? adt::LongString("Сообщение") : caption, prompt, initialValue, windowFlags,
                         options);
    window->setModal(modal);
    return window;
}

void getPromptText(Window* window, adt::LongString& text) {
    if (auto* prompt = dynamic_cast<PromptWindow*>(window)) text = prompt->promptText();
}

}  // namespace gui

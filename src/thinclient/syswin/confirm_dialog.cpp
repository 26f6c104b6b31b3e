// The question dialogs' shared frame (icon, text, button rows, keys and
// sizing) and the three-button dialog with its message-box flags.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/fltk/fl_draw.h"
#include "syswin/confirm_dialogs.h"

namespace gui {

namespace {

constexpr const char* kButtonResultKey = "question-dialog-result";

void dockQuestionChild(Fl_Widget* w, uint32_t side, int order) {
    if (auto* a = dynamic_cast<Alignable*>(w)) a->setWidgetAlign(side);
    for (int edge = 0; edge < 4; ++edge) w->margin(edge, order);
}

// The width of the text's widest word: runs between blanks, tabs and line
// breaks, other control characters counted as a caret and a letter.
int widestWordWidth(const char* text) {
    int widest = 0;
    adt::StringBuffer word;
    auto flush = [&] {
        if (word.Length()) widest = std::max(widest, int(fl_width(word.c_str(), word.Length()) + 0.5));
        word = adt::StringBuffer();
    };
    for (const char* p = text; p && *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            flush();
        } else if (c < 0x20) {
            const char shown[2] = {'^', char(c + 64)};
            word.Append(shown, 2);
        } else {
            word.Append(p, 1);
        }
    }
    flush();
    return widest;
}

}  // namespace

// ------------------------------------------------------------ QuestionDialog

QuestionDialog::QuestionDialog(const adt::LongString& caption, const adt::LongString& text, int icon,
                               const DialogFont* font)
    : Window(caption, CLOSE_BUTTON | RESIZABLE | SIZE_TO_CONTENT | CENTERED | STRICT_PLACEMENT),
      _text(normalizedLineBreaks(text.c_str())) {
    setPadding(kGap, kGap);
    const bool large = Fl::pixel_scale >= 2;
    _leftColumn = new Group();
    _leftColumn->size(large ? 74 : 60, _leftColumn->h());
    dockQuestionChild(_leftColumn, WIDGET_ALIGN_LEFT, 1);
    auto* iconColumn = new Group();
    iconColumn->size(50, iconColumn->h());
    dockQuestionChild(iconColumn, WIDGET_ALIGN_LEFT, 1);
    _icon = new AlertIcon(icon);
    dockQuestionChild(_icon, WIDGET_ALIGN_TOP, 1);
    iconColumn->add(_icon);
    auto* iconGap = new Spacer(kGap);
    dockQuestionChild(iconGap, WIDGET_ALIGN_RIGHT, 1);
    _leftColumn->add(iconColumn);
    _leftColumn->add(iconGap);

    auto* textArea = new Group();
    dockQuestionChild(textArea, WIDGET_ALIGN_CLIENT, 0);
    auto* topGap = new Spacer(kTextTopGap);
    dockQuestionChild(topGap, WIDGET_ALIGN_TOP, 1);
    auto* rightGap = new Spacer(kGap);
    dockQuestionChild(rightGap, WIDGET_ALIGN_RIGHT, 1);
    _textView = new Memo();
    _textView->type(FL_MULTILINE_OUTPUT_WRAP);
    _textView->box(FL_NO_BOX);
    _textView->color(color());
    if (font) {
        _textView->textfont(font->face);
        _textView->textsize(font->size);
    } else {
        _textView->textfont(FL_HELVETICA);
        _textView->textsize(FL_NORMAL_SIZE + 1);
    }
    _textView->value(_text.c_str());
    dockQuestionChild(_textView, WIDGET_ALIGN_CLIENT, 0);
    textArea->add(topGap);
    textArea->add(rightGap);
    textArea->add(_textView);
    add(_leftColumn);
    add(textArea);
}

QuestionDialog::~QuestionDialog() = default;

Group* QuestionDialog::row(int index) {
    Group*& r = _rows[index - 1];
    if (!r) {
        r = new Group();
        r->size(r->w(), kRowHeight);
        // Row 1 lies on top of the others.
        dockQuestionChild(r, WIDGET_ALIGN_BOTTOM, 4 - index);
        auto* gap = new Spacer(kGap);
        dockQuestionChild(gap, WIDGET_ALIGN_TOP, 1);
        r->add(gap);
        add(r);
    }
    return r;
}

int QuestionDialog::rowOf(const Button* button) const {
    for (int i = 0; i < 3; ++i)
        if (_rows[i] && button && button->parent() == _rows[i]) return i + 1;
    return 0;
}

int QuestionDialog::resultOf(const Button* button) {
    return button ? int(reinterpret_cast<intptr_t>(button->user_data())) : 0;
}

Button* QuestionDialog::makeButton(const char* label, int result, int width) {
    auto* b = new Button(label);
    b->size(width, b->h());
    b->callback(buttonClicked, reinterpret_cast<void*>(intptr_t(result)));
    return b;
}

void QuestionDialog::placeButton(Button* button, int rowIndex, uint32_t side, int order) {
    dockQuestionChild(button, side, order);
    row(rowIndex)->add(button);
}

void QuestionDialog::placeRowSpacer(int rowIndex, int order) {
    auto* gap = new Spacer(kGap);
    dockQuestionChild(gap, WIDGET_ALIGN_RIGHT, order);
    row(rowIndex)->add(gap);
}

void QuestionDialog::buttonClicked(Fl_Widget* button, void* result) {
    // The pressed button's dialog is the one whose row holds it.
    for (Fl_Widget* w = button->parent(); w; w = w->parent())
        if (auto* dialog = dynamic_cast<QuestionDialog*>(w)) {
            dialog->endModal(int(reinterpret_cast<intptr_t>(result)));
            return;
        }
}

void QuestionDialog::sizeWindow(int widthLimit, int row1Width) {
    fl_font(_textView->textfont(), _textView->textsize());
    const int W = Window::workWidth(), H = Window::workHeight();
    const int NW = nonClientWidth(), NH = nonClientHeight();
    const int L = _leftColumn->w();
    int tw = 0, th = 0;
    if (!_text.IsEmpty()) fl_measure(_text.c_str(), tw, th);
    const int ww = widestWordWidth(_text.c_str()) + _textView->nonClientWidth();
    const int t = std::max(tw, ww);
    const int w0 = std::max(L + kGap + kIconGap + NW + t, kMinWidth);
    const int w1 = row1Width + 50 + NW;
    const int width = std::min(std::max(w0, w1), widthLimit);
    int wrap = std::max(1, width - kIconGap - L - kGap - NW + kGap);
    th = 0;
    if (!_text.IsEmpty()) fl_measure(_text.c_str(), wrap, th);
    int height = std::max(th, _icon->h()) + kGap + kRowHeight + _textView->scrollBarSize() + NH;
    if (_rows[1]) height += kGap + kRowHeight;
    if (_rows[2]) height += kGap + kRowHeight;
    _limits[0] = kMinWidth;
    _limits[1] = 2 * W;
    _limits[2] = kMinHeight;
    _limits[3] = 2 * H;
    height = std::min(std::max(height, kMinHeight), 2 * H / 3);
    _preferredW = width;
    _preferredH = height;
    resize(x(), y(), width, height);
    layout_damage(FL_LAYOUT_ALL);
}

void QuestionDialog::calcSize(int& w, int& h) {
    w = _preferredW;
    h = _preferredH;
}

int QuestionDialog::recordResult(core::Callback* binding) {
    if (auto* dialog = dynamic_cast<QuestionDialog*>(binding->sender)) dialog->_notifiedResult = int(binding->argument);
    return 0;
}

int QuestionDialog::deleteWhenEnded(core::Callback* binding) {
    if (auto* dialog = dynamic_cast<QuestionDialog*>(binding->sender)) deleteWindowWhenIdle(*dialog);
    return 0;
}

void QuestionDialog::showAsQuestion(bool modal, Button* focus) {
    if (modal) showDialog(this, recordResult);
    if (focus) focus->take_focus();
}

void QuestionDialog::moveFocus(int step) {
    int at = -1;
    for (int i = 0; i < int(_navOrder.count()); ++i)
        if (_navOrder[i] && _navOrder[i] == Fl::focus()) at = i;
    if (at < 0) return;
    // One empty or unplaced slot is passed over; the walk stops at the ends.
    for (int i = at + step, passed = 0; i >= 0 && i < int(_navOrder.count()) && passed <= 1; i += step, ++passed) {
        Button* b = _navOrder[i];
        if (b && rowOf(b)) {
            b->take_focus();
            return;
        }
    }
}

int QuestionDialog::handle(int event) {
    if (event == FL_KEYBOARD) {
        const int key = Fl::event_key();
        const bool plain = !Fl::event_state(FL_SHIFT | FL_CTRL | FL_ALT);
        if (key == FL_Escape) {
            endModal(kDialogResultCancel);
            return 1;
        }
        if (plain && (key == FL_Enter || key == FL_KP_Enter)) {
            int result = kDialogResultOk;
            for (Button* b : _navOrder)
                if (b && b == Fl::focus()) result = resultOf(b);
            endModal(result);
            return 1;
        }
        if (plain && (key == FL_Left || key == FL_Right)) {
            moveFocus(key == FL_Left ? -1 : 1);
            return 1;
        }
    }
    return Window::handle(event);
}

// -------------------------------------------------------------- ConfirmDialog

ConfirmDialog::ConfirmDialog(ConfirmDialogParams params)
    : QuestionDialog(params.caption, params.text, params.icon, params.hasFont ? &params.font : nullptr) {
    _defaultButton = params.defaultButton;
    _hasSecond = !(params.buttonSet & ConfirmDialogParams::kNoSecond);
    _hasCancel = !(params.buttonSet & ConfirmDialogParams::kNoCancel);
    const adt::LongString secondText = params.hasSecondText ? params.secondText : adt::LongString("Нет");

    // The first two buttons share one width, wide enough for either text.
    Button probe;
    fl_font(probe.labelfont(), probe.labelsize());
    const int defaultWidth = probe.w();
    int common = defaultWidth;
    common = std::max(common, int(fl_width(params.firstText.c_str())) + 10);
    if (params.hasSecondText) common = std::max(common, int(fl_width(params.secondText.c_str())) + 10);
    _first = makeButton(params.firstText.c_str(), kDialogResultOk, common);
    _second = makeButton(secondText.c_str(), kDialogResultNo, common);
    _cancel = makeButton("Отмена", kDialogResultCancel, defaultWidth);

    const int W = Window::workWidth();
    const int F = common, S = common, C = defaultWidth;
    _narrow = W < 2 * F + S + C + 4 * kGap;
    _veryNarrow = W < S + C + 3 * kGap + int(0.65 * F);

    int row1Width = F;
    if (_veryNarrow) {
        placeButton(_first, 1, WIDGET_ALIGN_CENTER, 0);
        if (_hasSecond)
            placeButton(_second, 2, WIDGET_ALIGN_CENTER, 0);
        else if (_hasCancel)
            placeButton(_cancel, 2, WIDGET_ALIGN_CENTER, 0);
        if (_hasSecond && _hasCancel) placeButton(_cancel, 3, WIDGET_ALIGN_CENTER, 0);
    } else if (_narrow && _hasSecond && _hasCancel) {
        placeButton(_first, 1, WIDGET_ALIGN_LEFT, 1);
        placeButton(_second, 1, WIDGET_ALIGN_RIGHT, 1);
        placeButton(_cancel, 2, WIDGET_ALIGN_CENTER, 0);
        row1Width += S + kGap;
    } else {
        if (_hasCancel) {
            placeButton(_cancel, 1, WIDGET_ALIGN_RIGHT, 1);
            placeRowSpacer(1, 2);
            row1Width += C + kGap;
        }
        if (_hasSecond) {
            placeButton(_second, 1, WIDGET_ALIGN_RIGHT, 3);
            placeRowSpacer(1, 4);
            row1Width += S + kGap;
        }
        placeButton(_first, 1, WIDGET_ALIGN_RIGHT, 5);
    }
    _navOrder.add(_first);
    if (_hasSecond) _navOrder.add(_second);
    if (_hasCancel) _navOrder.add(_cancel);
    // Buttons left out are nobody's children: the dialog deletes them.
    sizeWindow(_veryNarrow ? W : int(2 * W / 2.4), row1Width);
}

ConfirmDialog::~ConfirmDialog() {
    for (Button* b : {_first, _second, _cancel})
        if (b && !b->parent()) delete b;
}

void ConfirmDialog::setModal(bool modal) {
    const bool second = rowOf(_second) != 0, cancel = rowOf(_cancel) != 0;
    Button* focus = _first;
    switch (_defaultButton) {
    case 0: focus = cancel ? _cancel : (second ? _second : _first); break;
    case 2: focus = second ? _second : (cancel ? _cancel : _first); break;
    case 3: focus = second ? (cancel ? _cancel : _first) : _first; break;
    default: break;
    }
    showAsQuestion(modal, focus);
}

// ----------------------------------------------------------- message-box flags

ConfirmDialog* createMessageBox(const adt::LongString& caption, const char* text, uint32_t flags, bool modal) {
    ConfirmDialogParams p;
    p.caption = caption;
    p.text = text ? text : "";
    int counted = 1;
    if ((flags & 0x3) == 0x3) {
        p.firstText = "Да";
        p.secondText = "Нет";
        p.hasSecondText = true;
        p.buttonSet = 0;
        counted = 3;
    } else if (flags & 0x1) {
        p.firstText = "ОК";
        p.buttonSet = 1;
        counted = 2;
    } else if (flags & 0x4) {
        p.firstText = "Да";
        p.secondText = "Нет";
        p.hasSecondText = true;
        p.buttonSet = 2;
        counted = 2;
    } else if (flags & 0x4000) {
        p.firstText = "Помощь";
        p.secondText = "ОК";
        p.hasSecondText = true;
        p.buttonSet = 2;
        counted = 2;
    } else {
        p.firstText = "ОК";
        p.buttonSet = 3;
    }
    if ((flags & 0x30) == 0x30)
        p.icon = ALERT_WARNING;
    else if (flags & 0x20)
        p.icon = ALERT_QUESTION;
    else if (flags & 0x10)
        p.icon = ALERT_ERROR;
    else if (flags & 0x40)
        p.icon = ALERT_NOTICE;
    int def = 1;
    if ((flags & 0x300) == 0x300)
        def = 4;
    else if (flags & 0x200)
        def = 3;
    else if (flags & 0x100)
        def = 2;
    while (def > counted && def > 1) def %= counted;
    p.defaultButton = def;
    auto* dialog = new ConfirmDialog(p);
    dialog->setModal(modal);
    return dialog;
}

ConfirmDialog* createSaveConfirm(const char* text) {
    ConfirmDialogParams p;
    p.caption = "Сохранение";
    p.text = text ? text : "";
    p.firstText = "Сохранить";
    p.secondText = "Не сохранять";
    p.hasSecondText = true;
    p.icon = ALERT_QUESTION;
    p.defaultButton = 0;
    auto* dialog = new ConfirmDialog(p);
    dialog->setModal(true);
    return dialog;
}

}  // namespace gui

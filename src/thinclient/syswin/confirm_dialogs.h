// The questions the client asks its user: a text with up to three buttons
// (also from message-box style flags, and the save question), four
// answers, and one line of input. Callers own the dialogs and delete them
// once they have ended; none deletes itself. UI thread only.
#pragma once

#include "adt/adt_strings.h"
#include "gui/gui_button.h"
#include "gui/gui_edit.h"
#include "gui/gui_label.h"
#include "gui/gui_window.h"
#include "gui/input_field.h"
#include "syswin/message_dialogs.h"

namespace gui {

// A face of the font table and a point size.
struct DialogFont {
    Fl_Font face = FL_HELVETICA;
    int size = 0;
};

// What a ConfirmDialog shows.
struct ConfirmDialogParams {
    // buttonSet bits.
    static constexpr int kNoSecond = 0x1;
    static constexpr int kNoCancel = 0x2;
    static constexpr int kFirstOnly = kNoSecond | kNoCancel;

    adt::LongString caption;
    adt::LongString text;
    adt::LongString firstText;
    // Null (hasSecondText false) gives "Нет".
    adt::LongString secondText;
    bool hasSecondText = false;
    int icon = ALERT_NONE;
    int buttonSet = 0;
    int defaultButton = 1;
    // Without one: the default face at the default size plus one.
    DialogFont font;
    bool hasFont = false;
};

// What the question dialogs share: icon column, wrapping text, rows of
// buttons at the bottom, arrow keys along the buttons, results by button.
class QuestionDialog : public Window {
public:
    static constexpr int kRowHeight = 35;
    static constexpr int kGap = 10;
    static constexpr int kTextTopGap = 6;
    static constexpr int kIconGap = 15;
    static constexpr int kMinWidth = 140;
    static constexpr int kMinHeight = 162;

    ~QuestionDialog() override;

    bool narrow() const { return _narrow; }
    bool veryNarrow() const { return _veryNarrow; }
    int defaultButton() const { return _defaultButton; }
    Memo& textView() { return *_textView; }
    AlertIcon& icon() { return *_icon; }
    // The buttons left to right as the arrow keys walk them (null: a slot
    // left empty).
    const adt::Array<Button*>& navOrder() const { return _navOrder; }
    // The row (1 to 3) a button was placed in; 0 when left out.
    int rowOf(const Button* button) const;
    // The button's result.
    static int resultOf(const Button* button);
    // The result of a notification bound by setModal(true), 0 before.
    int notifiedResult() const { return _notifiedResult; }

    int handle(int event) override;
    void calcSize(int& w, int& h) override;
    void size_range(int& minW, int& maxW, int& minH, int& maxH) override {
        minW = _limits[0];
        maxW = _limits[1];
        minH = _limits[2];
        maxH = _limits[3];
    }

    // A result notification that deletes the dialog it came from.
    static int deleteWhenEnded(core::Callback* binding);

protected:
    QuestionDialog(const adt::LongString& caption, const adt::LongString& text, int icon, const DialogFont* font);

    // A button with its result, not placed yet.
    Button* makeButton(const char* label, int result, int width);
    // Puts a button into row 1..3 docked on a side with an order.
    void placeButton(Button* button, int row, uint32_t side, int order);
    // A spacer of kGap docked right in row 1 with an order.
    void placeRowSpacer(int row, int order);
    // Sizes the window by the text, the icon and the buttons of row 1;
    // widthLimit as the layout gives it.
    void sizeWindow(int widthLimit, int row1Width);
    // Shows modal (true) or only focuses (false) the button named by the
    // focus rule.
    void showAsQuestion(bool modal, Button* focus);

    bool _narrow = false;
    bool _veryNarrow = false;
    int _defaultButton = 1;
    adt::Array<Button*> _navOrder;

private:
    static void buttonClicked(Fl_Widget* button, void* dialog);
    static int recordResult(core::Callback* binding);
    Group* row(int index);
    void moveFocus(int step);

    adt::LongString _text;
    Memo* _textView = nullptr;
    AlertIcon* _icon = nullptr;
    Group* _leftColumn = nullptr;
    Group* _rows[3] = {};
    int _preferredW = 0;
    int _preferredH = 0;
    int _notifiedResult = 0;
    int _limits[4] = {};
};

// A text with up to three buttons: first, second and "Отмена".
class ConfirmDialog : public QuestionDialog {
public:
    // Builds and sizes the dialog; it is not shown yet.
    explicit ConfirmDialog(ConfirmDialogParams params);
    ~ConfirmDialog() override;

    // Modal: shown on top of the modal chain with a notification of its own
    // that only records the result; not modal: only the focus is set and
    // the caller shows it. Either way the default button takes the focus.
    void setModal(bool modal);

    Button& firstButton() { return *_first; }
    Button& secondButton() { return *_second; }
    Button& cancelButton() { return *_cancel; }
    bool hasSecond() const { return _hasSecond; }
    bool hasCancel() const { return _hasCancel; }
    int buttonWidth() const { return _first->w(); }

private:
    Button* _first = nullptr;
    Button* _second = nullptr;
    Button* _cancel = nullptr;
    bool _hasSecond = true;
    bool _hasCancel = true;
};

// "Да", "Нет", a third answer and "Отмена".
class ConfirmFourButtonDialog : public QuestionDialog {
public:
    // A null third text gives "Повторить".
    ConfirmFourButtonDialog(const adt::LongString& caption, const char* text, const char* thirdText, int icon,
                            int defaultButton);
    ~ConfirmFourButtonDialog() override;

    void setModal(bool modal);

    Button& yesButton() { return *_yes; }
    Button& noButton() { return *_no; }
    Button& thirdButton() { return *_third; }
    Button& cancelButton() { return *_cancel; }
    bool thirdShown() const { return _thirdShown; }

private:
    Button* _yes = nullptr;
    Button* _no = nullptr;
    Button* _third = nullptr;
    Button* _cancel = nullptr;
    bool _thirdShown = true;
};

// One line of input under or beside a prompt.
class PromptWindow : public Window {
public:
    // options bits.
    static constexpr int kSelectAll = 0x1;
    static constexpr int kCancelButton = 0x2;
    static constexpr int kLabelAbove = 0x4;
    static constexpr int kMaxInput = 260;

    PromptWindow(const adt::LongString& caption, const char* prompt, const char* initialValue, uint32_t windowFlags,
                 int options);
    ~PromptWindow() override;

    void setModal(bool modal);

    // The confirmed input: set by "Ok" and Enter only.
    const adt::LongString& promptText() const { return _promptText; }
    Input& input() { return *_input; }
    Label& label() { return *_label; }
    Button& okButton() { return *_ok; }
    // Null without option 2.
    Button* cancelButton() { return _cancel; }

    int handle(int event) override;
    void calcSize(int& w, int& h) override;
    void size_range(int& minW, int& maxW, int& minH, int& maxH) override {
        minW = _limits[0];
        maxW = _limits[1];
        minH = _limits[2];
        maxH = _limits[3];
    }

private:
    static void okClicked(Fl_Widget* button, void* window);
    static void cancelClicked(Fl_Widget* button, void* window);
    static int recordResult(core::Callback* binding);
    void confirm();

    adt::LongString _promptText;
    adt::LongString _prompt;
    Label* _label = nullptr;
    Input* _input = nullptr;
    Button* _ok = nullptr;
    Button* _cancel = nullptr;
    int _preferredW = 0;
    int _preferredH = 0;
    int _limits[4] = {};
};

// Message-box style flags mapped to a ConfirmDialog, then setModal(modal).
ConfirmDialog* createMessageBox(const adt::LongString& caption, const char* text, uint32_t flags, bool modal);
// "Сохранение": "Сохранить" 1, "Не сохранять" 7, "Отмена" 2; "Отмена" has
// the focus; made modal.
ConfirmDialog* createSaveConfirm(const char* text);
ConfirmFourButtonDialog* createFourButtonConfirm(const adt::LongString& caption, const char* text, bool modal,
                                                 const char* thirdText, int icon, int defaultButton);
// An empty caption becomes "Сообщение".
Window* createPromptWindow(const adt::LongString& caption, const char* prompt, const char* initialValue, bool modal,
                           uint32_t windowFlags, int options);
// The prompt's confirmed input into text; nothing for another window.
void getPromptText(Window* window, adt::LongString& text);

}  // namespace gui

// How every part of the client tells the user something: plain messages and
// warnings, error boxes (with details, a copy button and the version line),
// the collecting "Ошибки" window of background failures and the developer's
// name = value report. Every window here is an in-app window shown as the
// top of the modal chain; the show functions return at once and the answer
// arrives as the window's modal result. UI thread only.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "gui/fltk/Fl_Widget.h"
#include "gui/gui_button.h"
#include "gui/gui_edit.h"
#include "gui/gui_spacer.h"
#include "gui/gui_widget.h"
#include "gui/memo.h"
#include "gui/toolbar_bar.h"
#include "gui/toolbar_button.h"
#include "gui/gui_window.h"

namespace gui {

// Icon kinds of message dialogs.
enum AlertIconKind : int {
    ALERT_NONE = 0,
    ALERT_WARNING = 1,   // yellow disc, exclamation mark
    ALERT_QUESTION = 2,  // green diamond, question mark
    ALERT_ERROR = 3,     // red disc, exclamation mark
    ALERT_NOTICE = 4,    // blue disc, letter i
    ALERT_SHIELD = 5,    // four-coloured security shield
};

// Modal results of the message and question dialogs (the message box's
// numbers): 0 while open.
constexpr int kDialogResultOk = 1;
constexpr int kDialogResultCancel = 2;
constexpr int kDialogResultThird = 4;
constexpr int kDialogResultNo = 7;

// True for texts that were reported already: exactly "silent", or any text
// holding the marker "[$!|@#2]". Null and empty texts are shown.
bool isSuppressedErrorText(const char* text);

// Deletes a closed window on the next pass of the main loop: the widget
// whose event ended it is still inside its own handling. The window leaves
// its parent at once.
void deleteWindowWhenIdle(Window& window);

// Text with CR LF and lone CR turned into LF.
adt::LongString normalizedLineBreaks(const char* text);
// Text without its trailing line feeds.
adt::LongString withoutTrailingLineFeeds(const char* text);

// The picture of an alert kind, centred in the widget: 48 pixels at pixel
// scale 1, 24 at 2 or more.
class AlertIcon : public Widget<Fl_Widget> {
public:
    explicit AlertIcon(int kind);
    ~AlertIcon() override;

    int kind() const { return _kind; }
    // The logical size the icon takes at the current pixel scale.
    static int pictureSize();

protected:
    void draw() override;

private:
    int _kind = ALERT_NONE;
};

// A caption, a text that wraps and details behind an expander; used for
// messages and warnings, deleted when closed.
class MessageDialog : public Window {
public:
    // Shows the window before returning; it deletes itself when it closes.
    MessageDialog(const adt::LongString& caption, const char* text, const char* detail, bool closeOnEscape);
    ~MessageDialog() override;

    const adt::LongString& text() const { return _text; }
    const adt::LongString& detail() const { return _detail; }
    bool detailShown() const { return _detailShown; }
    Edit& textView() { return *_textView; }
    Edit& detailView() { return *_detailView; }
    Button& expander() { return *_expander; }
    // Opens or closes the details.
    void toggleDetail();

    int handle(int event) override;
    int clientTop() const override;
    int nonClientHeight() const override;
    void calcSize(int& w, int& h) override;

private:
    static void expanderClicked(Fl_Widget* button, void* dialog);

    adt::LongString _text;
    adt::LongString _detail;
    bool _closeOnEscape = false;
    bool _detailShown = false;
    Group* _body = nullptr;
    Edit* _textView = nullptr;
    Button* _expander = nullptr;
    Edit* _detailView = nullptr;
};

// The error box: icon, text, optional details, copy, "Ok" and the version
// line in the corner.
class ErrorMessageBox : public Window {
public:
    static constexpr int kDetailHeight = 100;
    static constexpr int kFrameHeight = 95;
    static constexpr int kIconGap = 15;
    static constexpr int kTextTopGap = 6;
    static constexpr int kTextRightGap = 10;
    static constexpr int kBaseWidth = 280;
    static constexpr int kTopAreaHeight = 75;
    static constexpr int kButtonRowHeight = 36;
    // Screens narrower than this get the narrow layout.
    static constexpr int kNarrowScreen = 560;
    // Image list ids of the detail and copy buttons.
    static constexpr int kImageDetailsOpen = 1012;
    static constexpr int kImageDetailsClosed = 1013;
    static constexpr int kImageCopy = 102;

    // Shows the box modal before returning; with deleteWhenClosed its
    // result notification deletes it.
    ErrorMessageBox(const adt::LongString& caption, const char* text, const char* detail, int iconKind,
                    bool deleteWhenClosed);
    ~ErrorMessageBox() override;

    const adt::LongString& text() const { return _text; }
    const adt::LongString& detail() const { return _detail; }
    const adt::LongString& versionLine() const { return _versionLine; }
    bool detailShown() const { return _detailShown; }
    int topAreaHeight() const { return _topAreaHeight; }
    AlertIcon& icon() { return *_icon; }
    Memo& textView() { return *_textView; }
    Memo& detailView() { return *_detailView; }
    Toolbar& toolbar() { return *_toolbar; }
    ToolbarButton& detailsButton() { return *_detailsButton; }
    ToolbarButton& copyButton() { return *_copyButton; }
    Button& okButton() { return *_okButton; }
    Group& okGroup() { return *_okGroup; }

    // The details button: shows or hides the detail text.
    void toggleDetail();
    // The copy button: text, detail and version line to the clipboard.
    void copyToClipboard();
    // What the copy button puts on the clipboard.
    adt::LongString copyText() const;

    int handle(int event) override;
    void show() override;
    void calcSize(int& w, int& h) override;
    // Minimum width, maximum width, minimum height, maximum height.
    void size_range(int& minW, int& maxW, int& minH, int& maxH) override {
        minW = _limits[0];
        maxW = _limits[1];
        minH = _limits[2];
        maxH = _limits[3];
    }

protected:
    void draw() override;

private:
    static void okClicked(Fl_Widget* button, void* box);
    // The toolbar's command signal: the details and copy buttons.
    static int toolbarCommand(core::Callback* binding);
    void buildLayout(int iconKind);
    void computeSize();

    adt::LongString _text;
    adt::LongString _detail;
    adt::LongString _versionLine;
    bool _detailShown = false;
    int _topAreaHeight = kTopAreaHeight;
    // The size computed at construction, which fitting to the children keeps.
    int _preferredW = 0;
    int _preferredH = 0;
    int _limits[4] = {};
    Group* _topArea = nullptr;
    AlertIcon* _icon = nullptr;
    Group* _iconColumn = nullptr;
    Memo* _textView = nullptr;
    Memo* _detailView = nullptr;
    Toolbar* _toolbar = nullptr;
    ToolbarButton* _detailsButton = nullptr;
    ToolbarButton* _copyButton = nullptr;
    Button* _okButton = nullptr;
    Group* _okGroup = nullptr;
};

// The version line of error reports: "<platform> v <version>", the server's
// "/major.minor.build" once one answered, and " (dd.mm.yyyy hh:mm:ss)".
adt::LongString errorVersionLine();

// A "Сообщение" window; Escape does not close it.
void showMessage(const char* text, const char* detail = nullptr);
// A "Предупреждение" window; Escape does not close it.
void showWarning(const char* text, const char* detail = nullptr);
// A "Предупреждение" window whose text is followed, when a subject is
// given, by a line break and the subject in double quotes.
void showWarningQuoted(const char* text, const char* subject, bool closeOnEscape);
// An "Ошибка" box with the error icon, deleted when closed; nothing for a
// suppressed text.
void showError(const char* text, const char* detail = nullptr);
// As showError with an icon kind: negative gives the error icon, above 5
// no icon.
void showErrorWithIcon(const char* text, const char* detail, int kind);
// The same box owned by the caller (no result notification); null for a
// suppressed text.
ErrorMessageBox* createErrorBox(const char* text, const char* detail = nullptr);

// Called once per frame: moves core::pendingErrorText into the single
// "Ошибки" window.
void showAsyncErrors();
// The collecting window, null before its first use.
Window* asyncErrorWindow();
// The collecting window's text view, null before its first use.
Memo* asyncErrorView();

// A developer's report of names and values in a fixed-pitch font, built on
// the caller's stack.
struct DebugAlert {
    struct Row {
        adt::LongString name;
        adt::LongString value;
        // Characters of the name, filled by show.
        int nameLength = 0;
    };

    adt::LongString caption;
    adt::LongString message;
    adt::LongString intro;
    adt::Array<Row> rows;
    adt::LongString footer;

    void add(const char* name, const char* text);
    // The number is written with "%.17g".
    void addNumber(const char* name, double value);
    // The report's text: intro, the rows with their " = " aligned, footer.
    adt::LongString composeText();
    // Shows the report; false (nothing shown) while the fixed-pitch font is
    // still loading.
    bool show();
};

// The face of the debug report, looked up once through the font table.
constexpr const char* kDebugAlertFontName = "courier new";
constexpr int kDebugAlertFontSize = 10;

}  // namespace gui

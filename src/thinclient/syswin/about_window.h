// The window "О программе": the product and its version, the build time,
// the current connection, the executable and log paths in a memo; on
// request the change history, or the diagnostics report with its export to
// a file; and the association of "orvo" links with this client. Its
// result is 1 after "ОК" (the links were associated), 2 after "Закрыть" or
// "Отмена"; its owner deletes it then.
//
// UI thread only.
#pragma once

#include "adt/adt_datetime.h"
#include "adt/adt_strings.h"
#include "core/client_version.h"
#include "gui/gui_group.h"
#include "gui/gui_window.h"
#include "syswin/about_sources.h"

namespace gui {

class Button;
class CheckButton;
class GridLayout;
class Image;
class Label;
class Memo;

// Everything the info text is made of.
struct AboutInfoInputs {
    adt::LongString headerText;
    adt::LongString extraText;
    core::ClientVersion programVersion;
    adt::LongString buildTimeStamp;
    AboutConnection connection;
    adt::LongString executablePath;
    // The log's path without ".log"; with daily files the date follows it.
    adt::LongString logBasePath;
    bool dailyLogFiles = false;
    adt::DateTime today;
};
// The info text, CR LF between its lines.
adt::LongString aboutInfoText(const AboutInfoInputs& inputs);

// The version text of the product line: "ОРВО v 6.1111r16".
adt::LongString aboutProductLine();

// The product name over the product's description.
class AboutPanel : public Group {
public:
    AboutPanel();
    // Sizes the panel to the wider label and both heights.
    void measure();
    void layout() override;

private:
    Label* _title = nullptr;
    Label* _subtitle = nullptr;
    adt::LongString _titleText;
};

// The product logo, centred, with room below it.
class AboutImagePanel : public Group {
public:
    AboutImagePanel();
    void layout() override;

private:
    Image* _logo = nullptr;
};

class AboutWindow : public Window {
public:
    static constexpr const char* kCaption = "О программе";
    static constexpr uint32_t kWindowFlags = CLOSE_BUTTON | DIALOG_LOOK;
    static constexpr int kResultAssociated = 1;
    static constexpr int kResultClosed = 2;
    static constexpr const char* kHistoryCaption = "Изменения";
    static constexpr const char* kLegendCaption = "Легенда";

    AboutWindow();
    ~AboutWindow() override;

    // Set by the owner before updateInfo; both empty by default.
    void setHeaderText(const adt::LongString& text) { _headerText = text; }
    void setExtraText(const adt::LongString& text) { _extraText = text; }
    // Rebuilds the info text and shows it in the memo.
    void updateInfo();

    // What the buttons and the check box run.
    void showDiagnostics();
    void exportDiagnostics();
    void toggleHistory();
    void protocolTicked(bool ticked);
    void associateProtocol();
    void close();

    // Sizes and places the window on the work area (below 100 units high
    // the usable height is 50).
    void place();
    static void placement(int displayW, int displayH, int preferredW, int preferredH, int& x, int& y, int& w,
                          int& h);

    Memo& memo() { return *_memo; }
    Button& closeButton() { return *_close; }
    Button& cancelButton() { return *_cancel; }
    Button& historyButton() { return *_history; }
    Button& okButton() { return *_ok; }
    Button& diagnosticsButton() { return *_diagnostics; }
    Button& exportButton() { return *_export; }
    CheckButton& protocolCheck() { return *_protocol; }
    bool historyShown() const { return _historyShown; }
    const adt::LongString& infoText() const { return _infoText; }
    const adt::LongString& diagnosticsText() const { return _diagnosticsText; }

    void layout() override;

private:
    void buildLayout();
    void showText(const adt::LongString& text);

    Group* _content = nullptr;
    AboutImagePanel* _picture = nullptr;
    AboutPanel* _title = nullptr;
    Button* _close = nullptr;
    Button* _cancel = nullptr;
    Button* _history = nullptr;
    Button* _ok = nullptr;
    Button* _diagnostics = nullptr;
    Button* _export = nullptr;
    adt::LongString _infoText;
    adt::LongString _historyText;
    bool _historyShown = false;
    adt::LongString _diagnosticsText;
    Memo* _memo = nullptr;
    adt::LongString _headerText;
    adt::LongString _extraText;
    CheckButton* _protocol = nullptr;
    int _preferredWidth = 0;
    int _preferredHeight = 0;
    // Owned by the content group.
    GridLayout* _layout = nullptr;
};

}  // namespace gui

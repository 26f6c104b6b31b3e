#include "syswin/about_window.h"

#include <cstdio>
#include <initializer_list>

#include "adt/adt_assert.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"
#include "gui/fltk/Fl.h"
#include "gui/font_table.h"
#include "gui/gui_button.h"
#include "gui/gui_button_indicators.h"
#include "gui/gui_colors.h"
#include "gui/gui_label.h"
#include "gui/image_widget.h"
#include "gui/layout_grid.h"
#include "gui/memo.h"
#include "syswin/about_history.h"
#include "syswin/launch_pictures.h"
#include "tools/build_info.h"
#include "tools/diagnostics_report.h"

namespace gui {

namespace {

constexpr int kAboutColumns = 5;
constexpr int kAboutRows = 4;
constexpr int kAboutTrackWeight = 5;
constexpr int kAboutMargin = 10;
constexpr int kAboutSpacing = 10;
constexpr int kMemoColumn = 1;
constexpr int kMemoRow = 2;
// The logo is shown at half its stored size, with room below it.
constexpr int kLogoSide = 64;
constexpr int kLogoBottomRoom = 10;
constexpr int kTitleFontGrowth = 4;

constexpr const char* kCrLf = "\r\n";
constexpr const char* kProductName = "ОРВО";
constexpr const char* kProductDescription = "ОРВО-клиент (среда выполнения)";

AlignInfo& placeInAboutGrid(Fl_Widget* widget, int column, int row, int columnSpan = 1, int rowSpan = 1) {
    auto* alignable = dynamic_cast<Alignable*>(widget);
    ADT_ASSERT(alignable);
    AlignInfo* info = Alignable::newAlignInfo(*alignable);
    info->column = column;
    info->row = row;
    info->colSpan = columnSpan;
    info->rowSpan = rowSpan;
    return *info;
}

void appendVersion(adt::LongString& text, const core::ClientVersion& version) {
    adt::AppendVersionText(text, version);
}

AboutSources& installedSources() {
    static AboutSources sources;
    return sources;
}

}  // namespace

void setAboutSources(const AboutSources& sources) {
    installedSources() = sources;
}

const AboutSources& aboutSources() {
    return installedSources();
}

adt::LongString aboutProductLine() {
    adt::LongString text(kProductName);
    text += " v ";
    appendVersion(text, core::programClientVersion());
    return text;
}

adt::LongString aboutInfoText(const AboutInfoInputs& in) {
    adt::LongString text;
    if (!in.headerText.IsEmpty()) {
        text += in.headerText;
        text += kCrLf;
        text += kCrLf;
    }
    text += "Клиент: ";
    text += " v ";
    appendVersion(text, in.programVersion);
    text += " [";
    text += in.buildTimeStamp;
    text += "]";
    const AboutConnection& c = in.connection;
    if (c.connected) {
        if (c.timeZonesKnown) {
            text += " часовой пояс ";
            text += c.clientTimeZone;
        }
        text += kCrLf;
        text += "Сервер: ";
        text += c.serverAddress;
        if (c.serverVersionKnown) {
            text += " (v. ";
            appendVersion(text, c.serverVersion);
            text += ")";
        }
        if (c.timeZonesKnown) {
            text += " часовой пояс ";
            text += c.serverTimeZone;
        }
        text += kCrLf;
        text += "База данных: ";
        text += c.databaseName;
        text += kCrLf;
        text += "Пользователь: ";
        text += c.userName;
        text += kCrLf;
        text += in.extraText;
    }
    text += kCrLf;
    text += "Исполняемый файл: ";
    text += in.executablePath;
    text += kCrLf;
    text += "Лог: ";
    text += in.logBasePath;
    if (in.dailyLogFiles) {
        adt::DateTimeParts parts;
        in.today.Decode(parts);
        char date[24];
        std::snprintf(date, sizeof date, "-%04d-%02d-%02d", int(parts.year), int(parts.month), int(parts.day));
        text += date;
    }
    text += ".log";
    return text;
}

// --- AboutPanel ---------------------------------------------------------------------------

AboutPanel::AboutPanel() : _titleText(aboutProductLine()) {
    _title = new Label(_titleText.c_str());
    _title->labelsize(_title->labelsize() + kTitleFontGrowth);
    if (TableFont::count() > 0) {
        bool loading = false;
        _title->labelfont(Fl_Font(TableFont::variant(_title->labelfont(), _title->labelsize(), 1, loading)));
    }
    _subtitle = new Label(kProductDescription);
    for (Label* label : {_title, _subtitle}) {
        label->color(Colors::clNone);
        add(label);
    }
    measure();
}

void AboutPanel::measure() {
    const int titleW = _title->calcWidth(), titleH = _title->calcHeight();
    const int subtitleW = _subtitle->calcWidth(), subtitleH = _subtitle->calcHeight();
    _title->size(titleW, titleH);
    _subtitle->size(subtitleW, subtitleH);
    size(titleW > subtitleW ? titleW : subtitleW, titleH + subtitleH);
}

void AboutPanel::layout() {
    _title->position(x(), y());
    _subtitle->position(x(), y() + _title->h());
    Group::layout();
}

// --- AboutImagePanel ----------------------------------------------------------------------

AboutImagePanel::AboutImagePanel() {
    _logo = new Image(launchPicture(LaunchPicture::Logo), nullptr);
    _logo->fit = true;
    _logo->keepAspect = true;
    _logo->centred = true;
    _logo->size(kLogoSide, kLogoSide);
    add(_logo);
    size(kLogoSide, kLogoSide + kLogoBottomRoom);
}

void AboutImagePanel::layout() {
    _logo->resize(x() + (w() - kLogoSide) / 2, y() + (h() - kLogoBottomRoom - kLogoSide) / 2, kLogoSide,
                  kLogoSide);
    Group::layout();
}

// --- AboutWindow --------------------------------------------------------------------------

AboutWindow::AboutWindow() : Window(kCaption, kWindowFlags), _historyText(aboutChangeHistory()) {
    // The default window size, with more room for the memo.
    _preferredWidth = w();
    _preferredHeight = h() + 100;
    _content = new Group();
    _content->setWidgetAlign(WIDGET_ALIGN_CLIENT);
    _picture = new AboutImagePanel();
    _title = new AboutPanel();
    _close = new Button("Закрыть");
    _close->callback([](Fl_Widget*, void* data) { static_cast<AboutWindow*>(data)->close(); }, this);
    _cancel = new Button("Отмена");
    _cancel->callback([](Fl_Widget*, void* data) { static_cast<AboutWindow*>(data)->close(); }, this);
    _history = new Button(kHistoryCaption);
    _history->callback([](Fl_Widget*, void* data) { static_cast<AboutWindow*>(data)->toggleHistory(); }, this);
    _ok = new Button("ОК");
    _ok->callback([](Fl_Widget*, void* data) { static_cast<AboutWindow*>(data)->associateProtocol(); }, this);
    _diagnostics = new Button("Диагностика");
    _diagnostics->callback([](Fl_Widget*, void* data) { static_cast<AboutWindow*>(data)->showDiagnostics(); },
                           this);
    _export = new Button("Экспорт в файл");
    _export->callback([](Fl_Widget*, void* data) { static_cast<AboutWindow*>(data)->exportDiagnostics(); },
                      this);
    _memo = new Memo();
    _memo->type(FL_MULTILINE_OUTPUT);
    _protocol = new CheckButton("Связать протокол orvo с этим клиентом");
    _protocol->callback(
        [](Fl_Widget* w, void* data) {
            static_cast<AboutWindow*>(data)->protocolTicked(static_cast<CheckButton*>(w)->value() != 0);
        },
        this);
    buildLayout();
    _export->hide();
    _ok->hide();
    _cancel->hide();
    updateInfo();
    place();
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::buildLayout() {
    auto* grid = new GridLayout();
    _layout = grid;
    grid->setGrid(kAboutColumns, kAboutRows, kAboutTrackWeight, kAboutTrackWeight);
    grid->setColumnStretch(kMemoColumn);
    grid->setRowStretch(kMemoRow);
    grid->columnSpacing = kAboutSpacing;
    grid->rowSpacing = kAboutSpacing;
    grid->marginLeft = kAboutMargin;
    grid->marginRight = kAboutMargin;
    grid->marginTop = kAboutMargin;
    grid->marginBottom = kAboutMargin;
    grid->fitFlags = 0;
    _content->setLayout(grid);

    placeInAboutGrid(_picture, 0, 0, 1, 2);
    placeInAboutGrid(_title, 1, 0, 2, 2).vAlign = 3;
    AlignInfo& memoCell = placeInAboutGrid(_memo, 0, kMemoRow, kAboutColumns, 1);
    memoCell.hSizing = 1;
    memoCell.vSizing = 1;
    placeInAboutGrid(_protocol, 0, 3, 2, 1);
    for (Button* b : {_close, _cancel, _history, _ok, _diagnostics, _export}) b->size(b->calcWidth(), b->h());
    _protocol->size(_protocol->calcWidth(), _protocol->h());
    // The two buttons of a cell are never shown together.
    placeInAboutGrid(_diagnostics, 1, 3).hAlign = 2;
    placeInAboutGrid(_export, 1, 3).hAlign = 2;
    placeInAboutGrid(_history, 2, 3);
    placeInAboutGrid(_ok, 2, 3);
    placeInAboutGrid(_close, 3, 3, 2, 1).hAlign = 2;
    placeInAboutGrid(_cancel, 3, 3, 2, 1).hAlign = 2;
    for (Fl_Widget* child : {static_cast<Fl_Widget*>(_picture), static_cast<Fl_Widget*>(_title),
                             static_cast<Fl_Widget*>(_memo), static_cast<Fl_Widget*>(_protocol),
                             static_cast<Fl_Widget*>(_diagnostics), static_cast<Fl_Widget*>(_export),
                             static_cast<Fl_Widget*>(_history), static_cast<Fl_Widget*>(_ok),
                             static_cast<Fl_Widget*>(_close), static_cast<Fl_Widget*>(_cancel)})
        _content->add(child);
    add(_content);
}

void AboutWindow::showText(const adt::LongString& text) {
    _memo->copy_value(text.c_str(), text.Length());
    _memo->position(0);
    _memo->redraw();
}

void AboutWindow::updateInfo() {
    AboutInfoInputs in;
    in.headerText = _headerText;
    in.extraText = _extraText;
    in.programVersion = core::programClientVersion();
    in.buildTimeStamp = tools::buildTimeStamp();
    if (aboutSources().connection) aboutSources().connection(in.connection);
    char path[4096];
    try {
        adt::GetExecutablePath(path, sizeof path);
        in.executablePath = path;
    } catch (const std::exception& e) {
        adt::WriteLog(adt::LogWarning, e.what());
    }
    // The program keeps one log file; it is cut back when it grows.
    in.logBasePath = adt::LogBasePath();
    in.dailyLogFiles = false;
    _infoText = aboutInfoText(in);
    showText(_infoText);
}

void AboutWindow::showDiagnostics() {
    if (_historyShown) return;
    adt::StringBuffer text;
    text.Append(_infoText).Append(kCrLf).Append(kCrLf);
    tools::diagnosticsReport(text);
    _diagnosticsText = text.ToString();
    showText(_diagnosticsText);
    _diagnostics->hide();
    _export->show();
    _content->relayout(FL_LAYOUT_ALL);
}

void AboutWindow::exportDiagnostics() {
    if (_historyShown) return;
    tools::saveDiagnosticsReport(_diagnosticsText.c_str(), size_t(_diagnosticsText.Length()));
    _export->hide();
    _diagnostics->show();
    _content->relayout(FL_LAYOUT_ALL);
}

void AboutWindow::toggleHistory() {
    if (!_historyShown) {
        _memo->type(FL_MULTILINE_OUTPUT_WRAP);
        showText(_historyText);
        _history->copy_label(kLegendCaption);
        _diagnostics->hide();
        _export->hide();
        _historyShown = true;
    } else {
        _memo->type(FL_MULTILINE_OUTPUT);
        showText(_infoText);
        _history->copy_label(kHistoryCaption);
        _diagnostics->show();
        _historyShown = false;
    }
    _history->size(_history->calcWidth(), _history->h());
    _content->relayout(FL_LAYOUT_ALL);
}

void AboutWindow::protocolTicked(bool ticked) {
    if (ticked) {
        for (Button* b : {_close, _history, _diagnostics, _export}) b->hide();
        _ok->show();
        _cancel->show();
    } else {
        _close->show();
        _history->show();
        if (!_historyShown) _diagnostics->show();
        _ok->hide();
        _cancel->hide();
    }
    _content->relayout(FL_LAYOUT_ALL);
}

void AboutWindow::associateProtocol() {
    if (aboutSources().registerLinkProtocol && !aboutSources().registerLinkProtocol())
        adt::WriteLog(adt::LogErrorLevel, "about: the orvo link protocol could not be associated with this client");
    endModal(kResultAssociated);
}

void AboutWindow::close() {
    endModal(kResultClosed);
}

void AboutWindow::placement(int displayW, int displayH, int preferredW, int preferredH, int& x, int& y, int& w,
                            int& h) {
    const int usableH = displayH < 100 ? 50 : displayH - 50;
    const int widest = int(displayW * 0.95);
    const int tallest = int(usableH * 0.95);
    w = preferredW < widest ? preferredW : widest;
    h = preferredH < tallest ? preferredH : tallest;
    x = (displayW - w) / 2;
    y = (usableH - h) / 2;
}

void AboutWindow::place() {
    int X = 0, Y = 0, W = 0, H = 0;
    placement(workWidth(), workHeight(), _preferredWidth, _preferredHeight, X, Y, W, H);
    resize(X, Y, W, H);
}

void AboutWindow::layout() {
    // A changed screen places the window anew, as at its opening.
    if (Fl::screen_changed) place();
    Window::layout();
}

}  // namespace gui

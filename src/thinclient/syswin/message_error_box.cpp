// The error box: layout of icon, text, details and button row, its size
// rules, the details and copy buttons, the version line and its keys.
#include <algorithm>

#include "adt/adt_strings.h"
#include "core/client_version.h"
#include "core/connection_seam.h"
#include "core/format_text.h"
#include "core/local_clock.h"
#include "tools/proxy_clipboard.h"
#include "gui/fltk/fl_draw.h"
#include "net/client_platform.h"
#include "syswin/message_dialogs.h"

namespace gui {

namespace {

constexpr int kErrorBoxSpacer = 10;
constexpr int kErrorBoxButtonHeight = 24;
// Above this many characters the text may need the scroll bar's room.
constexpr int kErrorBoxLongText = 50;
// The version line: colour and where it sits.
constexpr uchar kVersionRed = 172, kVersionGreen = 168, kVersionBlue = 153;
constexpr int kVersionRightGap = 12;
// Command ids of the toolbar's buttons.
constexpr int kErrorBoxDetailsCommand = 1;
constexpr int kErrorBoxCopyCommand = 2;

int deleteErrorBoxWhenClosed(core::Callback* binding) {
    if (auto* box = dynamic_cast<ErrorMessageBox*>(binding->sender)) deleteWindowWhenIdle(*box);
    return 0;
}

void dockErrorBoxChild(Fl_Widget* w, uint32_t side, int order) {
    if (auto* a = dynamic_cast<Alignable*>(w)) a->setWidgetAlign(side);
    for (int edge = 0; edge < 4; ++edge) w->margin(edge, order);
}

}  // namespace

adt::LongString errorVersionLine() {
    adt::LongString line(net::kClientPlatform);
    line += " v ";
    adt::AppendVersionText(line, core::programClientVersion());
    const uint32_t server = core::serverVersionWord();
    const int major = int((server >> 24) & 0xF);
    if (major != 0) {
        adt::StringBuffer part;
        part.AppendFormat("/%d.%d.%d", major, int((server >> 16) & 0xF), int(server & 0xFFFF));
        line += part;
    }
    line += " (";
    line += core::formatDateTimeParts(core::localNow(), true, false);
    line += ")";
    return line;
}

ErrorMessageBox::ErrorMessageBox(const adt::LongString& caption, const char* text, const char* detail, int iconKind,
                                 bool deleteWhenClosed)
    : Window(caption, CLOSE_BUTTON | RESIZABLE | SIZE_TO_CONTENT | CENTERED | STRICT_PLACEMENT),
      // Line breaks first: a text ending in CR LF would otherwise keep empty
      // lines at its end.
      _text(withoutTrailingLineFeeds(normalizedLineBreaks(text).c_str())),
      _detail(detail ? detail : ""),
      _versionLine(errorVersionLine()) {
    setPadding(10, 10);
    buildLayout(iconKind);
    computeSize();
    showDialog(this, deleteWhenClosed ? deleteErrorBoxWhenClosed : nullptr);
}

ErrorMessageBox::~ErrorMessageBox() = default;

void ErrorMessageBox::buildLayout(int iconKind) {
    const bool large = Fl::pixel_scale >= 2;
    _topArea = new Group();
    _topArea->size(_topArea->w(), _topAreaHeight);
    dockErrorBoxChild(_topArea, WIDGET_ALIGN_TOP, 1);

    _iconColumn = new Group();
    _iconColumn->size(large ? 21 : 45, _topAreaHeight);
    dockErrorBoxChild(_iconColumn, WIDGET_ALIGN_LEFT, 1);
    _icon = new AlertIcon(iconKind);
    dockErrorBoxChild(_icon, WIDGET_ALIGN_TOP, 1);
    _iconColumn->add(_icon);
    _topArea->add(_iconColumn);

    auto* iconGap = new Spacer(large ? 35 : kIconGap);
    dockErrorBoxChild(iconGap, WIDGET_ALIGN_LEFT, 2);
    _topArea->add(iconGap);

    auto* textColumn = new Group();
    dockErrorBoxChild(textColumn, WIDGET_ALIGN_CLIENT, 0);
    auto* topGap = new Spacer(kTextTopGap);
    dockErrorBoxChild(topGap, WIDGET_ALIGN_TOP, 1);
    auto* rightGap = new Spacer(kTextRightGap);
    dockErrorBoxChild(rightGap, WIDGET_ALIGN_RIGHT, 1);
    _textView = new Memo();
    _textView->type(FL_MULTILINE_OUTPUT_WRAP);
    _textView->box(FL_NO_BOX);
    _textView->color(color());
    _textView->textsize(FL_NORMAL_SIZE + 1);
    _textView->value(_text.c_str());
    dockErrorBoxChild(_textView, WIDGET_ALIGN_CLIENT, 0);
    textColumn->add(topGap);
    textColumn->add(rightGap);
    textColumn->add(_textView);
    _topArea->add(textColumn);
    add(_topArea);

    auto* underTop = new Spacer(kErrorBoxSpacer);
    dockErrorBoxChild(underTop, WIDGET_ALIGN_TOP, 2);
    add(underTop);

    // The button row.
    auto* bottomRow = new Group();
    bottomRow->size(bottomRow->w(), kButtonRowHeight);
    dockErrorBoxChild(bottomRow, WIDGET_ALIGN_BOTTOM, 1);
    auto* rowGap = new Spacer(kErrorBoxSpacer);
    dockErrorBoxChild(rowGap, WIDGET_ALIGN_TOP, 1);
    bottomRow->add(rowGap);

    auto* toolbarColumn = new Group();
    dockErrorBoxChild(toolbarColumn, WIDGET_ALIGN_LEFT, 1);
    _toolbar = new Toolbar();
    _toolbar->noContextMenu = true;
    _toolbar->onCommand.bind(this, toolbarCommand);
    ToolbarItem* commands = _toolbar->newItem("Toolbar for ErrorMessageBox");
    MenuItem details;
    details.id = kErrorBoxDetailsCommand;
    details.text = "";
    details.image = kImageDetailsClosed;
    if (_detail.IsEmpty()) details.flags |= MenuItem::Disabled;
    _detailsButton = static_cast<ToolbarButton*>(commands->addButton(&details));
    MenuItem copy;
    copy.id = kErrorBoxCopyCommand;
    copy.text = "Копировать Ctrl+C";
    copy.hint = copy.text;
    copy.image = kImageCopy;
    _copyButton = static_cast<ToolbarButton*>(commands->addButton(&copy));
    _toolbar->arrangeItems();
    _toolbar->size(commands->w() + _toolbar->nonClientWidth(), _toolbar->h());
    dockErrorBoxChild(_toolbar, WIDGET_ALIGN_CENTER, 0);
    toolbarColumn->size(_toolbar->w(), kButtonRowHeight);
    toolbarColumn->add(_toolbar);
    bottomRow->add(toolbarColumn);

    _okButton = new Button("Ok");
    const int buttonW = std::max(_okButton->calcWidth(), 1);
    _okButton->size(buttonW, kErrorBoxButtonHeight);
    _okButton->callback(okClicked, this);
    dockErrorBoxChild(_okButton, WIDGET_ALIGN_CENTER, 0);
    _okGroup = new Group();
    _okGroup->size(Window::workWidth() < kNarrowScreen ? buttonW / 2 : buttonW, kButtonRowHeight);
    dockErrorBoxChild(_okGroup, WIDGET_ALIGN_RIGHT, 1);
    _okGroup->add(_okButton);
    bottomRow->add(_okGroup);
    add(bottomRow);

    _detailView = new Memo();
    _detailView->type(FL_MULTILINE_OUTPUT);
    _detailView->value(_detail.c_str());
    dockErrorBoxChild(_detailView, WIDGET_ALIGN_CLIENT, 0);
    _detailView->hide();
    add(_detailView);
}

void ErrorMessageBox::computeSize() {
    fl_font(labelfont(), FL_NORMAL_SIZE + 1);
    const int W = Window::workWidth(), H = Window::workHeight();
    const int NW = nonClientWidth();
    const int M = _textView->nonClientWidth();
    const int S = _textView->scrollBarSize();
    const int I = _iconColumn->w();
    const int K = _okGroup->w();
    const bool narrow = W < kNarrowScreen;
    const int widthLimit = narrow ? W : int(2 * W / 2.4);
    const int minWidth = narrow ? kBaseWidth : kBaseWidth * 3 / 2;

    int tw = 0, th = 0;
    if (!_text.IsEmpty()) fl_measure(_text.c_str(), tw, th);
    int width = std::max(10 + M + S + tw + NW + I + kIconGap, minWidth);
    width = std::max(width, K + 50 + NW);
    if (adt::Utf8CharCount(_text.c_str(), _text.Length()) > kErrorBoxLongText) width += S;
    width = std::min(width, widthLimit);

    int wrapW = std::max(1, width - 10 - kIconGap - I - M - S - NW);
    th = 0;
    if (!_text.IsEmpty()) fl_measure(_text.c_str(), wrapW, th);
    if (th > _topAreaHeight) _topAreaHeight = th + 10;
    int height = _topAreaHeight + kErrorBoxSpacer + kFrameHeight;
    if (height > 2 * H / 3) {
        _topAreaHeight = 2 * H / 3 - kFrameHeight - kErrorBoxSpacer;
        height = 2 * H / 3;
    }
    _topArea->size(_topArea->w(), _topAreaHeight);
    _iconColumn->size(_iconColumn->w(), _topAreaHeight);
    _limits[0] = minWidth;
    _limits[1] = 2 * W;
    _limits[2] = 170;
    _limits[3] = 2 * H;
    _preferredW = width;
    _preferredH = height;
    resize(x(), y(), width, height);
    layout_damage(FL_LAYOUT_ALL);
}

void ErrorMessageBox::calcSize(int& w, int& h) {
    w = _preferredW;
    h = _preferredH;
}

void ErrorMessageBox::toggleDetail() {
    if (!_detailShown) {
        _detailView->show();
        _preferredH = kDetailHeight + kErrorBoxSpacer + _topAreaHeight + kFrameHeight;
        _detailsButton->image = kImageDetailsOpen;
    } else {
        _detailView->hide();
        _preferredH = kErrorBoxSpacer + _topAreaHeight + kFrameHeight;
        _detailsButton->image = kImageDetailsClosed;
    }
    _detailShown = !_detailShown;
    _toolbar->markChanged();
    resize(x(), y(), w(), _preferredH);
    layout_damage(FL_LAYOUT_ALL);
    redraw();
}

adt::LongString ErrorMessageBox::copyText() const {
    adt::LongString out = withoutTrailingLineFeeds(_textView->value());
    const adt::LongString detail = withoutTrailingLineFeeds(_detailView->value());
    if (!detail.IsEmpty()) {
        out += "\r\n\r\n";
        out += detail;
    }
    const adt::LongString version = withoutTrailingLineFeeds(_versionLine.c_str());
    if (!version.IsEmpty()) {
        out += "\r\n\r\n";
        out += version;
    }
    return out;
}

void ErrorMessageBox::copyToClipboard() {
    const adt::LongString text = copyText();
    if (!text.IsEmpty()) core::Clipboard::putData(text.c_str(), uint32_t(text.Length()));
}

void ErrorMessageBox::okClicked(Fl_Widget*, void* box) {
    static_cast<ErrorMessageBox*>(box)->endModal(kDialogResultOk);
}

int ErrorMessageBox::toolbarCommand(core::Callback* binding) {
    auto* box = binding->receiverAs<ErrorMessageBox>();
    if (!box) return 0;
    if (binding->argument == kErrorBoxDetailsCommand)
        box->toggleDetail();
    else if (binding->argument == kErrorBoxCopyCommand)
        box->copyToClipboard();
    return 0;
}

int ErrorMessageBox::handle(int event) {
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
        const int key = Fl::event_key();
        if (key == FL_Escape) {
            endModal(kDialogResultCancel);
            return 1;
        }
        if ((key == FL_Enter || key == FL_KP_Enter) && !Fl::event_state(FL_SHIFT | FL_CTRL | FL_ALT) &&
            Fl::focus() == _okButton) {
            endModal(kDialogResultOk);
            return 1;
        }
    }
    return Window::handle(event);
}

void ErrorMessageBox::show() {
    Window::show();
    _okButton->take_focus();
}

void ErrorMessageBox::draw() {
    Window::draw();
    if (_versionLine.IsEmpty()) return;
    fl_font(FL_HELVETICA, FL_NORMAL_SIZE - 1);
    int lw = 0, lh = 0;
    fl_measure(_versionLine.c_str(), lw, lh);
    const int left = x() + w() - kVersionRightGap - lw;
    const int top = y() + clientTop() / 2 + 2 + lh;
    fl_color(kVersionRed, kVersionGreen, kVersionBlue);
    fl_draw(_versionLine.c_str(), left, top + fl_height() - fl_descent());
}

}  // namespace gui

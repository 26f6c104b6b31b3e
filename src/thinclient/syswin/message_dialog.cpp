// Suppression of reported errors, the alert picture, the plain message
// window and the show functions of messages and warnings.
#include <algorithm>
#include <cstring>

#include "gui/fltk/fl_draw.h"
#include "gui/global_image_list.h"
#include "syswin/message_dialogs.h"

namespace gui {

namespace {

constexpr const char* kSuppressMarker = "[$!|@#2]";
// The message window's text column starts this far right of the origin.
constexpr int kMessageTextIndent = 32;
// What the message window's frame adds above a plain window's insets.
constexpr int kMessageExtraTop = 10;

int deleteMessageWindowWhenClosed(core::Callback* binding) {
    if (auto* window = dynamic_cast<Window*>(binding->sender)) deleteWindowWhenIdle(*window);
    return 0;
}

// Measures text in the current font wrapped at width (0: unwrapped).
void measureMessageText(const char* text, int width, int& w, int& h) {
    w = width;
    h = 0;
    if (!text || !*text) {
        w = 0;
        return;
    }
    fl_measure(text, w, h);
}

}  // namespace

void deleteWindowWhenIdle(Window& window) {
    // Out of its parent at once, so that nothing else deletes it meanwhile.
    if (Fl_Group* parent = window.parent()) parent->remove(window);
    Fl::add_timeout(0.0, [](void* w) { delete static_cast<Window*>(w); }, &window);
}

bool isSuppressedErrorText(const char* text) {
    if (!text) return false;
    return std::strcmp(text, "silent") == 0 || std::strstr(text, kSuppressMarker) != nullptr;
}

adt::LongString normalizedLineBreaks(const char* text) {
    adt::LongString out;
    if (!text) return out;
    const int n = int(std::strlen(text));
    out.Reallocate(n);
    out.SetLength(0);
    for (int i = 0; i < n; ++i) {
        if (text[i] == '\r') {
            out.Append("\n", 1);
            if (text[i + 1] == '\n') ++i;
        } else {
            out.Append(text + i, 1);
        }
    }
    return out;
}

adt::LongString withoutTrailingLineFeeds(const char* text) {
    if (!text) return adt::LongString();
    int n = int(std::strlen(text));
    while (n > 0 && text[n - 1] == '\n') --n;
    return adt::LongString(text, n);
}

// ------------------------------------------------------------------- AlertIcon

AlertIcon::AlertIcon(int kind) : Widget<Fl_Widget>(static_cast<Fl_Group*>(nullptr), 0), _kind(kind) {
    const int size = pictureSize();
    this->size(size, size);
}

AlertIcon::~AlertIcon() = default;

int AlertIcon::pictureSize() {
    return Fl::pixel_scale >= 2 ? 24 : 48;
}

void AlertIcon::draw() {
    if (_kind <= ALERT_NONE || _kind > ALERT_SHIELD) return;
    // The image list keeps the message-box pictures in the system's order:
    // notice, warning, error, question, stop.
    static constexpr int kPictureOfKind[] = {0, 2, 4, 3, 1, 5};
    const int size = pictureSize();
    ImageList::instance().drawBuiltinIcon(kPictureOfKind[_kind], x() + (w() - size) / 2, y() + (h() - size) / 2,
                                          size, size, size == 24);
}

// --------------------------------------------------------------- MessageDialog

MessageDialog::MessageDialog(const adt::LongString& caption, const char* text, const char* detail,
                             bool closeOnEscape)
    : Window(caption, CLOSE_BUTTON | SIZE_TO_CONTENT | CENTERED | STRICT_PLACEMENT),
      _text(text ? text : ""),
      _detail(detail ? detail : ""),
      _closeOnEscape(closeOnEscape) {
    setPadding(3, 3);
    _body = new Group();
    // The window's body shows through: a flat box in the window's colour.
    _body->box(FL_NO_BOX);
    _textView = new Edit();
    _textView->type(FL_MULTILINE_OUTPUT_WRAP);
    _textView->box(FL_NO_BOX);
    _textView->color(color());
    _textView->value(_text.c_str());
    _expander = new Button("@2>");
    _expander->symbol_label(1);
    _expander->callback(expanderClicked, this);
    _detailView = new Edit();
    _detailView->type(FL_MULTILINE_OUTPUT);
    _detailView->value(_detail.c_str());
    _detailView->hide();
    if (_detail.IsEmpty()) _expander->hide();
    _body->add(_textView);
    _body->add(_expander);
    _body->add(_detailView);
    add(_body);
    resizeToPreferred();
    showDialog(this, deleteMessageWindowWhenClosed);
}

MessageDialog::~MessageDialog() = default;

int MessageDialog::clientTop() const {
    return Window::clientTop() + kMessageExtraTop;
}

int MessageDialog::nonClientHeight() const {
    return Window::nonClientHeight() + kMessageExtraTop;
}

void MessageDialog::calcSize(int& w, int& h) {
    fl_font(labelfont(), labelsize());
    const int W = Window::workWidth(), H = Window::workHeight();
    const int B = _expander->h();
    const int L = clientLeft(), T = clientTop(), NW = nonClientWidth(), NH = nonClientHeight();
    const int widthLimit = W - NW - NW / 2;
    const int heightLimit = H - NH - NH / 2 - (B + 20);

    int tw, th, dw, dh;
    measureMessageText(_text.c_str(), widthLimit, tw, th);
    measureMessageText(_detail.c_str(), widthLimit, dw, dh);
    int textH = th + 4;
    int detailH = dh + 4 + _detailView->nonClientHeight();
    const int detailW = dw + 4 + _detailView->nonClientWidth();
    if (textH + detailH > heightLimit) {
        if (textH < heightLimit / 2)
            detailH = heightLimit - textH;
        else if (detailH < heightLimit / 2)
            textH = heightLimit - detailH;
        else
            textH = detailH = heightLimit / 2;
    }
    const int clientW = std::max(std::min(tw + 46, widthLimit), std::min(detailW, widthLimit));
    int clientH = textH + B + 20;
    if (_detailShown) clientH += detailH;

    const int x0 = x() + L, y0 = y() + T;
    _body->resize(x0, y0, clientW, clientH);
    _textView->resize(x0 + kMessageTextIndent, y0, clientW + L - 42, textH);
    _expander->resize(x0 + clientW - B, y0 + textH + 10, B, B);
    _detailView->resize(x0, y0 + textH + B + 20, clientW, detailH);
    _body->layout_damage(FL_LAYOUT_ALL);
    layout_damage(FL_LAYOUT_ALL);
    w = clientW + NW;
    h = clientH + NH;
}

void MessageDialog::toggleDetail() {
    _detailShown = !_detailShown;
    if (_detailShown) {
        _detailView->show();
        _expander->copy_label("@2<");
    } else {
        _detailView->hide();
        _expander->copy_label("@2>");
    }
    resizeToPreferred();
    redraw();
}

void MessageDialog::expanderClicked(Fl_Widget*, void* dialog) {
    static_cast<MessageDialog*>(dialog)->toggleDetail();
}

int MessageDialog::handle(int event) {
    if (_closeOnEscape && (event == FL_KEYBOARD || event == FL_SHORTCUT) && Fl::event_key() == FL_Escape) {
        endModal(kDialogResultCancel);
        return 1;
    }
    return Window::handle(event);
}

// -------------------------------------------------------------- show functions

void showMessage(const char* text, const char* detail) {
    new MessageDialog("Сообщение", text, detail, false);
}

void showWarning(const char* text, const char* detail) {
    new MessageDialog("Предупреждение", text, detail, false);
}

void showWarningQuoted(const char* text, const char* subject, bool closeOnEscape) {
    adt::LongString composed(text ? text : "");
    if (subject) {
        composed += "\n\"";
        composed += subject;
        composed += "\"";
    }
    new MessageDialog("Предупреждение", composed.c_str(), nullptr, closeOnEscape);
}

void showError(const char* text, const char* detail) {
    showErrorWithIcon(text, detail, ALERT_ERROR);
}

void showErrorWithIcon(const char* text, const char* detail, int kind) {
    if (isSuppressedErrorText(text)) return;
    if (kind < 0)
        kind = ALERT_ERROR;
    else if (kind > ALERT_SHIELD)
        kind = ALERT_NONE;
    new ErrorMessageBox("Ошибка", text, detail, kind, true);
}

ErrorMessageBox* createErrorBox(const char* text, const char* detail) {
    if (isSuppressedErrorText(text)) return nullptr;
    return new ErrorMessageBox("Ошибка", text, detail, ALERT_ERROR, false);
}

}  // namespace gui

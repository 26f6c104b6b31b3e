#include "syswin/reconnect_window.h"

#include <iterator>

#include "core/connection_seam.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/fl_draw.h"
#include "gui/text_draw.h"

namespace gui {

namespace {

// By the connection's state number.
const char* const kConnectionStateTexts[] = {
    "Не соединено",
    "Инициализация соединения",
    "Поиск хоста",
    "Соединение",
    "Авторизация",
    "Подключено",
    "Ошибка",
    "Ошибка",
    "Прокси соединение",
    "Подготовка к соединению",
};

// Toolkit palette entry of the text (black).
constexpr Fl_Color kStateTextColor = 56;
// Twice the inner margin of a window without the dialog look.
constexpr int kStateInnerMargins = 20;
constexpr int kStateTextLines = 4;

}  // namespace

LoginStateWindow::LoginStateWindow() : Window(kCaption, kWindowFlags) {
    resizeToPreferred();
}

LoginStateWindow::~LoginStateWindow() = default;

const char* LoginStateWindow::stateText(int32_t state) {
    if (state < 0 || state >= static_cast<int32_t>(std::size(kConnectionStateTexts))) return "";
    return kConnectionStateTexts[state];
}

void LoginStateWindow::setChildWindow(Window* window) {
    _childWindow.reset(window);
}

void LoginStateWindow::calcSize(int& width, int& height) {
    fl_font(labelfont(), labelsize());
    width = nonClientWidth() + int(fl_width(kReconnectText)) * 4 / 5;
    height = nonClientHeight() + kStateInnerMargins + kStateTextLines * fl_height();
}

void LoginStateWindow::closeWithResult(int result) {
    // Off the top of the modal stack the result is only recorded; the
    // window closes once it is on top again and the state still holds.
    endModal(result);
}

void LoginStateWindow::draw() {
    Window::draw();
    const int32_t state = core::connectionState();
    const char* text = stateText(state);
    if (state == kStateConnected || state == kStateFailedLate) {
        closeWithResult(1);
    } else if (state == kStateFailed) {
        if (_reconnectMode)
            text = kReconnectText;
        else
            closeWithResult(kResultCancel);
    }
    _shownText = text;
    if (*text) {
        fl_font(labelfont(), labelsize());
        fl_color(kStateTextColor);
        drawText(text, x() + clientLeft(), y() + clientTop(), w() - nonClientWidth(), h() - nonClientHeight(),
                 TextWrap | TextClip);
    }
    // The text follows the connection without any event.
    if (Fl::input_activity < 1) Fl::input_activity = 1;
}

}  // namespace gui

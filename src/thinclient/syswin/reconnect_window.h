// The connection state window: a small modal in-app window that names the
// state of the server connection while it is being made. The login panel
// shows it after "ОК"; the shell shows it in reconnect mode while it
// restores a broken link. It follows the connection by itself, redrawing
// every frame, and closes with result 1 once connected, or with result 2
// when the attempt failed outside reconnect mode.
//
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/auto_closable_window.h"
#include "gui/gui_window.h"

namespace gui {

class LoginStateWindow : public Window, public AutoClosableWindow {
public:
    // Caption bar with the close button, sized to its content, centred.
    static constexpr uint32_t kWindowFlags = CLOSE_BUTTON | CENTERED | SIZE_TO_CONTENT;
    static constexpr const char* kCaption = "Подключение";
    static constexpr const char* kReconnectText = "Соединение с сервером разорвано. Переподключение ...";
    // Connection states the window acts on.
    static constexpr int32_t kStateConnected = 5;
    static constexpr int32_t kStateFailed = 6;
    static constexpr int32_t kStateFailedLate = 7;

    // Sized for the reconnect text; hidden, placed by the owner.
    LoginStateWindow();
    ~LoginStateWindow() override;

    // The text of a connection state ("Не соединено" ... "Подготовка к
    // соединению"); empty outside 0..9.
    static const char* stateText(int32_t state);

    bool reconnectMode() const { return _reconnectMode; }
    void setReconnectMode(bool on) { _reconnectMode = on; }
    // A window the owner places over this one (a prompt); deleted with it.
    Window* childWindow() const { return _childWindow.get(); }
    void setChildWindow(Window* window);
    // The text drawn last.
    const char* shownText() const { return _shownText; }

    // Non-client size plus four fifths of the reconnect text's width, and
    // 20 (the inner margins) and four text lines high.
    void calcSize(int& w, int& h) override;

protected:
    void draw() override;

private:
    // Ends the modal state with result when this window is the top of the
    // modal stack; otherwise only records it.
    void closeWithResult(int result);

    bool _reconnectMode = false;
    adt::UniquePtr<Window> _childWindow;
    const char* _shownText = "";
};

}  // namespace gui

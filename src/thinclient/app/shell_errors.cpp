#include "app/shell_errors.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "adt/adt_exception.h"
#include "app/startup_settings.h"
#include "gui/fltk/Fl.h"
#include "syswin/message_dialogs.h"

namespace app {

namespace {

void showSdlMessageBox(const char* title, const char* text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

MessageBoxHandler messageBoxHandler = &showSdlMessageBox;


}  // namespace

void setMessageBoxHandler(MessageBoxHandler handler) {
    messageBoxHandler = handler ? handler : &showSdlMessageBox;
}

void showMessageBox(const char* title, const char* text) {
    messageBoxHandler(title, text);
}

void showErrorWithIcon(const adt::LongString& message, const adt::LongString& details, int icon) {
    if (message == "silent") return;
    if (messageBoxHandler == &showSdlMessageBox && Fl::sdl_window()) {
        // Once the window is up the error goes into the program's own error
        // box: a system box would hold the frames, and with them the
        // connection and the exit on SIGTERM, until someone answered it.
        gui::showErrorWithIcon(message.c_str(), details.IsEmpty() ? nullptr : details.c_str(), icon);
        return;
    }
    adt::StringBuffer text;
    text.Append(message);
    if (!details.IsEmpty()) text.Append("\n\n").Append(details);
    showMessageBox("ORVO", text.c_str());
}

void showError(const adt::LongString& message, const adt::LongString& details) {
    showErrorWithIcon(message, details, -1);
}

adt::LongString callStackText(const std::exception& e) {
    adt::StringBuffer stack;
    core::appendExceptionStack(e, stack);
    return adt::LongString(stack);
}

void ShellDeferredErrorSink::showError(const adt::LongString& message, const adt::LongString& details) {
    app::showError(message, details);
}

bool ShellDeferredErrorSink::isBatchMode() const {
    return startupSettings().batchMode;
}

void ShellDeferredErrorSink::setExitCode(int code) {
    applicationExitCode() = code;
}

}  // namespace app

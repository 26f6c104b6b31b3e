#include "app/script_packages_install.h"

#include "app/shell_hooks.h"
#include "app/startup_settings.h"
#include "core/request_codes.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Window.h"
#include "gui/gui_colors.h"
#include "js/duktape/script_color.h"
#include "js/pkg_system.h"
#include "js/pkg_theme.h"
#include "js/script_packages.h"
#include "syswin/confirm_dialogs.h"
#include "syswin/message_dialogs.h"
#include "tools/runnable_process_script.h"
#include "tools/theme.h"

namespace app {

namespace {

// A message box or prompt a script waits for; deleting it takes the window
// away, also one the user has not answered yet.
class ScriptWindowDialog : public ScriptDialog {
public:
    explicit ScriptWindowDialog(gui::Window* window) : _window(window) {}
    ~ScriptWindowDialog() override {
        if (_window->result() == 0) _window->closeModal();
        delete _window;
    }
    int result() override { return _window->result(); }
    adt::LongString text() override {
        adt::LongString typed;
        gui::getPromptText(_window, typed);
        return typed;
    }

private:
    gui::Window* _window;
};

bool scriptWindowSize(Fl_Window* window, int& width, int& height) {
    width = window->w();
    height = window->h();
    return true;
}

bool toolkitDrawingFrame() {
    return Fl::in_frame;
}

// Forms do not run scripts yet: dialogs take the application title, the
// database name the main window shows.
adt::LongString scriptDialogCaption(ScriptableObject*) {
    return startupSettings().databaseName;
}

ScriptDialog* showScriptMessageBox(const adt::LongString& caption, const adt::LongString& text,
                                   uint32_t flags) {
    return new ScriptWindowDialog(gui::createMessageBox(caption, text.c_str(), flags, true));
}

// The prompt window's flags and options as scripts open it.
constexpr uint32_t kScriptPromptFlags = 56;
constexpr int kScriptPromptOptions = 0;

ScriptDialog* showScriptPrompt(const adt::LongString& caption, const adt::LongString& label,
                               const adt::LongString& value) {
    return new ScriptWindowDialog(gui::createPromptWindow(caption, label.c_str(), value.c_str(), true,
                                                          kScriptPromptFlags, kScriptPromptOptions));
}

void showScriptError(const char* text) {
    gui::showError(text);
}

void recordScriptDialogEvent(const adt::LongString& text) {
    if (ShellHooks::inspectorEvent) ShellHooks::inspectorEvent(int32_t(core::kInspectorNoteCode), 0, text);
}

// The window last drawn into, else the program's window.
Fl_Window* currentScriptWindow() {
    return fl_window ? fl_window : Fl::first_window();
}

uint32_t convertScriptColour(uint32_t code, bool* bad) {
    return Colors::toFl(code, nullptr, bad);
}

}  // namespace

void installScriptPackages() {
    installThemeScriptPackage(&theme::loadThemeFromScript);
    ScriptSystemHost host;
    host.windowSize = &scriptWindowSize;
    host.drawingFrame = &toolkitDrawingFrame;
    host.dialogCaption = &scriptDialogCaption;
    host.showMessageBox = &showScriptMessageBox;
    host.showPrompt = &showScriptPrompt;
    host.showError = &showScriptError;
    host.recordInspectorEvent = &recordScriptDialogEvent;
    host.createProcess = &tools::createScriptProcess;
    setScriptSystemHost(host);
    setScriptCurrentWindowQuery(&currentScriptWindow);
    setScriptColorConverter(&convertScriptColour);
}

}  // namespace app

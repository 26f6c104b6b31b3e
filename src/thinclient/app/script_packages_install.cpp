#include "app/script_packages_install.h"

#include "app/shell_hooks.h"
#include "app/startup_settings.h"
#include "core/request_codes.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Widget.h"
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
// away, also one the user has not answered yet. A window the program took
// away meanwhile (its parent went) reads as cancelled.
class ScriptWindowDialog : public ScriptDialog {
public:
    explicit ScriptWindowDialog(gui::Window* window) : _tracker(window) {}
    ~ScriptWindowDialog() override {
        gui::Window* shown = window();
        if (!shown) return;
        if (shown->result() == 0) shown->closeModal();
        delete shown;
    }
    int result() override {
        gui::Window* shown = window();
        return shown ? shown->result() : gui::kDialogResultCancel;
    }
    adt::LongString text() override {
        adt::LongString typed;
        if (gui::Window* shown = window()) gui::getPromptText(shown, typed);
        return typed;
    }

private:
    gui::Window* window() const { return static_cast<gui::Window*>(_tracker.widget()); }

    Fl_Widget_Tracker _tracker;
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

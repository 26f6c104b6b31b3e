// The script package "System": general services of the client for
// application scripts. Modal message boxes and a one-line prompt that
// suspend the calling script until the user answers, a suspending sleep,
// the tick count, GUID texts, opening paths on the desktop, child
// processes, rounding and tolerant comparison of numbers, the size of the
// main window, the message-box constants and the script class
// "ApplicationException". The restricted contexts get the six number
// functions only; "alert", "ApplicationException" and "__rootGlobalObj"
// are globals of both.
//
// The suspending functions never block: the first call opens the dialog
// (or starts the sleep) and makes its script wait; each pass of the main
// loop calls the function again until the answer is there. The dialog
// slot (alert, messageBox, confirm), the prompt slot and the sleep belong
// to the whole process.
//
// The script layer knows neither windows nor programs: the program
// installs a host at start-up that makes them. UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_strings.h"
#include "js/duktape/duk_engine.h"

class Fl_Window;
class ScriptableObject;

// A modal dialog a suspending function waits for; deleting it takes the
// window away.
class ScriptDialog {
public:
    virtual ~ScriptDialog() = default;
    // 0 while open; then the closing button's result (1 first, 7 second,
    // 2 cancel or Escape; 1 is the prompt's OK).
    virtual int result() = 0;
    // The confirmed input of a prompt.
    virtual adt::LongString text() { return adt::LongString(); }
};

// What the package asks of the layers above the script runtime. A missing
// member leaves its service out: dialogs then answer at once as if
// cancelled, createProcess fails, the screen size reads 0.
struct ScriptSystemHost {
    // The size of a toolkit window.
    bool (*windowSize)(Fl_Window* window, int& width, int& height) = nullptr;
    // The toolkit is drawing a frame: no dialog is made now.
    bool (*drawingFrame)() = nullptr;
    // The caption of dialogs that have none: the caption of the form that
    // owns the script (the root global object, may be null), else the
    // application title.
    adt::LongString (*dialogCaption)(ScriptableObject* rootGlobal) = nullptr;
    // Shows a modal message box built from MessageBox-style flags.
    ScriptDialog* (*showMessageBox)(const adt::LongString& caption, const adt::LongString& text,
                                    uint32_t flags) = nullptr;
    // Shows a modal one-line input window.
    ScriptDialog* (*showPrompt)(const adt::LongString& caption, const adt::LongString& label,
                                const adt::LongString& value) = nullptr;
    // The program's error box.
    void (*showError)(const char* text) = nullptr;
    // A text event in the request inspector.
    void (*recordInspectorEvent)(const adt::LongString& text) = nullptr;
    // A new process object (not started) for the application and its
    // arguments; it lives as long as scripts reach it.
    ScriptableObject* (*createProcess)(const adt::LongString& application,
                                       const adt::Array<adt::LongString>& arguments) = nullptr;
};
void setScriptSystemHost(const ScriptSystemHost& host);
const ScriptSystemHost& scriptSystemHost();

// The package's registration: "ApplicationException", "alert", the
// message-box constants and "__rootGlobalObj" (the root global object's
// counterpart, or null) as globals; the "System" object with the function
// list of the mode, the screen constants of the window and the message-box
// constants; then the same list and constants on the global object.
void initPkgSystem(duk_context* ctx, Fl_Window* window, ScriptableObject* rootGlobal, bool restricted);

// Tests: deletes the dialogs left in the slots and forgets a running sleep.
void resetScriptSystemForTesting();

// The shell's error boxes: one "ORVO" message box (replaceable, so tests
// record instead of showing), the error report of the main loop and the
// outermost handler, and the sink of the deferred error messages.
#pragma once

#include <exception>

#include "adt/adt_strings.h"
#include "core/core_tasks.h"

namespace app {

// Shows text in an error box titled title; the default is SDL's simple
// message box without a parent window.
using MessageBoxHandler = void (*)(const char* title, const char* text);
// Null restores the default.
void setMessageBoxHandler(MessageBoxHandler handler);
void showMessageBox(const char* title, const char* text);

// The error box of a failure: the message and, below it, the detail text.
// Shows nothing for the message "silent".
void showError(const adt::LongString& message, const adt::LongString& details);

// The text shown for an allocation failure.
constexpr const char* kOutOfMemoryMessage = "Недостаточно памяти для выполнения операции";

// The same box with the icon a script error carries (negative: the error
// icon; above 5: none); without the program's window the icon is left out.
void showErrorWithIcon(const adt::LongString& message, const adt::LongString& details, int icon);

// "Callstack:" and the frames of an adt::Exception, empty for others.
adt::LongString callStackText(const std::exception& e);

// The deferred error messages go to showError; batch mode sets the exit
// code instead.
class ShellDeferredErrorSink : public core::DeferredErrorSink {
public:
    void showError(const adt::LongString& message, const adt::LongString& details) override;
    bool isBatchMode() const override;
    void setExitCode(int code) override;
};

}  // namespace app

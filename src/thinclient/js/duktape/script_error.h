// Script errors as native code sees them: the record handed to script
// callbacks, the builder used while reading a thrown value, and the native
// exception that carries a script error.
#pragma once

#include <cstdint>
#include <exception>

#include "adt/adt_strings.h"

// What a thrown value was (ScriptError::kind).
enum ScriptErrorKind : int32_t {
    ScriptErrorPlainValue = 0,       // a thrown string, number, plain object ...
    ScriptErrorErrorObject = 1,      // an Error object or a native exception
    ScriptErrorExceptionObject = 2,  // a value carrying "exceptionText"
};

// The error handed to ScriptCallback::scriptCompleteWithError.
struct ScriptError {
    adt::LongString text;    // main message
    adt::LongString detail;  // file, line, expression, stack ...
    int32_t icon = -1;       // icon number of an exception object; -1 none
    int32_t kind = ScriptErrorErrorObject;

    // Throws ScriptException with these texts.
    [[noreturn]] void raise() const;
};

// Collects the texts of a thrown value (dukGetScriptError).
class ScriptErrorText {
public:
    // Puts the stack into the detail: as the detail when that is empty,
    // else after "\nstack:\n".
    void foldStack();
    ScriptError toError() const;

    adt::StringBuffer text;
    adt::StringBuffer detail;
    adt::StringBuffer stack;
    int32_t icon = -1;
    int32_t kind = ScriptErrorErrorObject;
};

// The native exception of a script error. Copies share the texts.
class ScriptException : public std::exception {
public:
    ScriptException(const adt::LongString& message, const adt::LongString& detail, int32_t icon, int32_t kind)
        : _message(message), _detail(detail), _icon(icon), _kind(kind) {}

    // The message, then "\n" and the detail when there is one (the line
    // break only after a non-empty message).
    const char* what() const noexcept override;

    const adt::LongString& message() const { return _message; }
    // Kept for the callers' three-text form; always empty.
    const adt::LongString& secondText() const { return _secondText; }
    const adt::LongString& detail() const { return _detail; }
    int32_t icon() const { return _icon; }
    int32_t kind() const { return _kind; }

private:
    adt::LongString _message;
    adt::LongString _secondText;
    adt::LongString _detail;
    int32_t _icon = -1;
    int32_t _kind = ScriptErrorErrorObject;
    mutable adt::LongString _fullText;
    mutable bool _composed = false;
};

// The text of a native exception as scripts receive it: a detailed
// exception's message, the out-of-memory text for a failed allocation,
// otherwise what().
adt::LongString nativeExceptionText(const std::exception& e);

// A native exception as a script error: a detailed exception's message and
// detail, "Недостаточно памяти для выполнения операции" for a failed
// allocation, any other what(); icon -1 and kind 1 always.
ScriptError scriptErrorFromException(const std::exception& e);

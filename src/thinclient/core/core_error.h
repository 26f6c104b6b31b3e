// Errors kept for later: filled from a caught exception inside an
// asynchronous step or a validation, then raised again, logged, merged or
// shown as a deferred message by the main loop.
#pragma once

#include <exception>

#include "adt/adt_exception.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"

namespace core {

class Error {
public:
    Error() = default;
    Error(const adt::LongString& message, const adt::LongString& details)
        : message(message), details(details) {}

    bool isEmpty() const { return message.IsEmpty() && details.IsEmpty(); }

    void fromException(const std::exception& e);
    void fromDetailedException(const adt::DetailedException& e);
    // The script runtime's exception: its message, second and third texts.
    void fromScriptException(const adt::LongString& scriptMessage, const adt::LongString& secondText,
                             const adt::LongString& thirdText);
    // Keeps this error's message; a second error's texts are added to the
    // details so that nothing is lost.
    void merge(const Error& other);
    void log() const;
    // Throws adt::DetailedException (details present) or adt::Exception; an
    // empty error returns.
    void raise() const;
    // Queues the error as a deferred message.
    void defer() const;

    adt::LongString message;
    adt::LongString details;
};

// The two detail parts of a detailed exception, joined by a line break when
// both are present.
adt::LongString detailedExceptionDetails(const adt::DetailedException& e);
// The three parts of a detailed exception: message, first and second detail.
void detailedExceptionParts(const adt::DetailedException& e, adt::LongString& message, adt::LongString& first,
                            adt::LongString& second);

// The reference-counted form under which an error is handed between objects.
class IError : public adt::RcObject {
public:
    virtual adt::LongString message() const = 0;
    // The message as handed on (a failing request takes it as its error).
    virtual adt::LongString text() const = 0;
    // A further text kept beside the message; null when there is none.
    virtual const adt::LongString* secondText() const = 0;
    virtual adt::LongString details() const = 0;
};

class ErrorImpl : public IError, public Error {
public:
    ErrorImpl() = default;
    explicit ErrorImpl(const adt::LongString& text) { Error::message = text; }

    adt::LongString message() const override { return Error::message; }
    adt::LongString text() const override { return Error::message; }
    const adt::LongString* secondText() const override { return nullptr; }
    adt::LongString details() const override { return Error::details; }

    static adt::SharedPtr<IError> create(const adt::LongString& message);
    static adt::SharedPtr<IError> create(const std::exception& e);
};

}  // namespace core

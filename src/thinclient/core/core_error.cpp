#include "core/core_error.h"

#include <new>

#include "adt/adt_log.h"
#include "core/core_tasks.h"

namespace core {

namespace {

// The foundation's detailed exception keeps its three parts privately;
// until it offers part1()..part3() only the composed text is available.
template <class E>
void partsOf(const E& e, adt::LongString& message, adt::LongString& first, adt::LongString& second) {
    if constexpr (requires(const E& x) {
                      x.part1();
                      x.part2();
                      x.part3();
                  }) {
        message = adt::LongString(e.part1());
        first = adt::LongString(e.part2());
        second = adt::LongString(e.part3());
    } else {
        message = adt::LongString(e.what());
        first = adt::LongString();
        second = adt::LongString();
    }
}

}  // namespace

void detailedExceptionParts(const adt::DetailedException& e, adt::LongString& message, adt::LongString& first,
                            adt::LongString& second) {
    partsOf(e, message, first, second);
}

adt::LongString detailedExceptionDetails(const adt::DetailedException& e) {
    adt::LongString message, first, second;
    detailedExceptionParts(e, message, first, second);
    if (first.IsEmpty()) return second;
    if (second.IsEmpty()) return first;
    adt::StringBuffer b;
    b.Append(first).Append('\n').Append(second);
    return adt::LongString(b);
}

void Error::fromException(const std::exception& e) {
    if (auto* de = dynamic_cast<const adt::DetailedException*>(&e)) {
        fromDetailedException(*de);
        return;
    }
    adt::StringBuffer stack;
    appendExceptionStack(e, stack);
    details = adt::LongString(stack);
    if (dynamic_cast<const std::bad_alloc*>(&e)) {
        message = kOutOfMemoryText;
    } else {
        const char* what = e.what();
        message = what ? what : "";
    }
}

void Error::fromDetailedException(const adt::DetailedException& e) {
    adt::LongString first, second;
    detailedExceptionParts(e, message, first, second);
    adt::StringBuffer b;
    b.Append(first);
    if (!second.IsEmpty()) {
        if (!b.IsEmpty()) b.Append('\n');
        b.Append(second);
    }
    if (!b.IsEmpty()) b.Append('\n');
    appendExceptionStack(e, b);
    details = adt::LongString(b);
}

void Error::fromScriptException(const adt::LongString& scriptMessage, const adt::LongString& secondText,
                                const adt::LongString& thirdText) {
    message = scriptMessage;
    if (thirdText.IsEmpty()) {
        details = secondText;
        return;
    }
    adt::StringBuffer b;
    b.Append(secondText);
    if (!b.IsEmpty()) b.Append('\n');
    b.Append(thirdText);
    details = adt::LongString(b);
}

void Error::merge(const Error& other) {
    if (other.isEmpty()) return;
    if (isEmpty()) {
        *this = other;
        return;
    }
    adt::StringBuffer b;
    b.Append(details);
    if (!other.message.IsEmpty()) {
        if (!b.IsEmpty()) b.Append('\n');
        b.Append(other.message);
    }
    if (!other.details.IsEmpty()) {
        if (!b.IsEmpty()) b.Append('\n');
        b.Append(other.details);
    }
    details = adt::LongString(b);
}

void Error::log() const {
    if (isEmpty()) return;
    adt::StringBuffer b;
    b.Append(message);
    if (!details.IsEmpty()) b.Append('\n').Append(details);
    adt::WriteLog(adt::LogErrorLevel, b.c_str());
}

void Error::raise() const {
    if (!details.IsEmpty()) throw adt::DetailedException(message.c_str(), details.c_str());
    if (!message.IsEmpty()) throw adt::Exception(message);
}

void Error::defer() const {
    if (!isEmpty()) deferErrorWithDetails(message, details);
}

adt::SharedPtr<IError> ErrorImpl::create(const adt::LongString& message) {
    return adt::SharedPtr<IError>(new ErrorImpl(message));
}

adt::SharedPtr<IError> ErrorImpl::create(const std::exception& e) {
    auto* error = new ErrorImpl();
    adt::SharedPtr<IError> holder(error);
    error->fromException(e);
    return holder;
}

}  // namespace core

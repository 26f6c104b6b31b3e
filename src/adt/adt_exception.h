// Exceptions, assertions and call stacks. Every failure travels as an
// exception carrying its message and the call stack where it was made.
#pragma once

#include <cstdint>
#include <exception>

#include "adt/adt_assert.h"
#include "adt/adt_callstack.h"
#include "adt/adt_strings.h"

namespace adt {

class Exception : public std::exception {
public:
    explicit Exception(const char* text);
    explicit Exception(const LongString& text);
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    ~Exception() override;

    const char* what() const noexcept override { return _message.c_str(); }
    // Innermost call-stack entries that belong to the reporting machinery.
    virtual int stackSkipCount() const { return 0; }

    const LongString& message() const { return _message; }
    const CallStack& callStack() const { return _callStack; }

protected:
    struct NoCapture {};
    explicit Exception(NoCapture) : _callStack(CallStack::NoCapture{}) {}

    mutable LongString _message;
    CallStack _callStack;
};

class DetailedException : public Exception {
public:
    DetailedException(const char* text1, const char* text3);
    DetailedException(const char* text1, const char* text2, const char* text3);
    const char* what() const noexcept override;
    const LongString& part1() const { return _part1; }
    const LongString& part2() const { return _part2; }
    const LongString& part3() const { return _part3; }

private:
    LongString _part1;
    LongString _part2;
    LongString _part3;
    mutable bool _composed = false;
};

class LastError : public Exception {
public:
    // Takes errno first; operation may be null.
    explicit LastError(const char* operation);
    LastError(int code, const char* text);
    int errorCode() const { return _errorCode; }

private:
    int _errorCode;
};

class SystemException : public Exception {
public:
    SystemException(uint32_t code, uintptr_t address, const uintptr_t* parameters, int parameterCount);
    const char* what() const noexcept override;
    int stackSkipCount() const override;

    uint32_t code() const { return _code; }
    // Builds the exception for a structured exception code and throws it.
    [[noreturn]] static void Translate(uint32_t code, uintptr_t address, const uintptr_t* parameters,
                                       int parameterCount);

private:
    uint32_t _code;
    uintptr_t _accessKind;
    uintptr_t _faultAddress;
};

class IOException : public Exception {
public:
    explicit IOException(const char* text) : Exception(text) {}
    explicit IOException(const LongString& text) : Exception(text) {}
};

[[noreturn]] void ThrowIOError(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void ThrowPathError(const char* path);
[[noreturn]] void ThrowLastErrorText(const char* text);

// Reporting.
void AppendExceptionText(const std::exception& e, StringBuffer& buffer);
void AppendExceptionCallStack(const std::exception& e, StringBuffer& buffer, const char* header);
void LogException(const std::exception& e);
// "[code]" followed by the system's message for an errno value.
void AppendSystemErrorText(int code, StringBuffer& buffer);

// Appends the registered description of the calling thread and "\r\n";
// false when the thread is not registered.
bool AppendCurrentThreadDescription(StringBuffer& buffer);

// The source path as reports show it: from the "src" folder on.
const char* CutSourcePath(const char* file);

// Hardware faults cannot become C++ exceptions safely on this platform: the
// handler reports the fault and its call stack from an alternate signal
// stack and ends the process with exit code 1. The report is made without
// the heap and written to standard error before it goes to the log.
void InstallFaultHandler();

// The fault handler's own stack for the calling thread, for its lifetime:
// without it a thread whose stack runs out dies without a report. The main
// thread gets one from InstallFaultHandler, adt::Thread makes one for its
// body, and every other thread the program starts makes one first thing.
class FaultStack {
public:
    FaultStack();
    ~FaultStack();
    FaultStack(const FaultStack&) = delete;
    FaultStack& operator=(const FaultStack&) = delete;

private:
    void* _memory = nullptr;
    size_t _size = 0;
    void* _previousBase = nullptr;
    size_t _previousSize = 0;
};

}  // namespace adt

// Return addresses captured when an exception is made; symbols are looked
// up only when the stack is printed.
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"

namespace adt {

class CallStack {
public:
    struct NoCapture {};

    // Captures the calling chain of the current thread, starting at the
    // caller of the constructor's caller plus skip further frames.
    explicit CallStack(int skip = 0);
    explicit CallStack(NoCapture) {}
    CallStack(const CallStack& other);
    CallStack& operator=(const CallStack& other);
    ~CallStack();

    // Records the chain of a thread: 0 is the current thread, otherwise a
    // kernel thread id of this process (the thread is interrupted briefly).
    void Capture(long threadId, int skip = 0);
    void AppendText(int skip, StringBuffer& buffer, const char* prefix) const;

    int FrameCount() const { return static_cast<int>(_count); }
    uint64_t Frame(int index) const { return _frames[index]; }
    uintptr_t ExceptionAddress() const { return _exceptionAddress; }
    void SetExceptionAddress(uintptr_t address) { _exceptionAddress = address; }
    const LongString& ErrorText() const { return _errorText; }
    void SetErrorText(const char* text) { _errorText = text; }

private:
    void SetFrames(void* const* frames, int count);

    uintptr_t _exceptionAddress = 0;
    LongString _errorText;
    uint64_t* _frames = nullptr;
    uint32_t _count = 0;
};

// Function, file:line and module of one code address, as printed stacks
// show them.
struct SymbolInfo {
    String<1023> symbol;
    String<1023> source;
    String<1023> module;
};
void DescribeAddress(uint64_t address, SymbolInfo& info);

// The fault handler's stack text, written into out (size bytes, always
// ended by a zero) without the heap: as CallStack::AppendText shows the
// calling chain of the caller's caller (skipping skip frames more) with the
// faulting instruction first when exceptionAddress is not 0, but with the
// names as the symbol tables hold them (demangling needs the heap), and
// with addresses alone while another thread holds the symbol machinery.
// Returns the length written.
int FormatFaultStack(char* out, int size, uintptr_t exceptionAddress, int skip, const char* prefix);
// Reads the unwinder's tables and sets up the symbol lock now, so that a
// fault handler does not have to.
void PrepareFaultStack();

// One line per frame ("Stack [address] name file (line) module: m\r\n")
// of a thread's stack. context: the signal context of a fault, or null;
// threadId: 0 for the current thread.
void AppendThreadCallStack(StringBuffer& buffer, const void* context, long threadId);

}  // namespace adt

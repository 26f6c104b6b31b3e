#include "adt/adt_exception.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <typeinfo>

#include "adt/adt_callstack.h"
#include "adt/adt_log.h"

namespace adt {

// ----------------------------------------------------------------- messages

const char* CutSourcePath(const char* file) {
    if (!file) return "";
    const char* p = std::strstr(file, "\\src\\");
    if (!p) p = std::strstr(file, "/src/");
    return p ? p + 1 : file;
}

namespace {

const char* systemMessage(int code, char* buffer, size_t size) {
    // The GNU form returns a pointer that may or may not be the buffer.
    return strerror_r(code, buffer, size);
}

void buildReport(StringBuffer& b, const char* head, const char* expression, const char* file, int line,
                 const char* function, const char* tail) {
    b.Append(head).Append(expression);
    if (function) b.Append(" in ").Append(function);
    b.Append(" at ").Append(CutSourcePath(file)).Append(':').Append(line);
    if (tail) b.Append(tail);
}

// Stack text of a raiser: the thread's description, then the chain from
// the raiser's caller on.
__attribute__((noinline)) void buildStackText(StringBuffer& text) {
    AppendCurrentThreadDescription(text);
    CallStack stack(1);
    stack.AppendText(0, text, "");
}

}  // namespace

__attribute__((weak)) bool AppendCurrentThreadDescription(StringBuffer&) { return false; }

void AppendSystemErrorText(int code, StringBuffer& buffer) {
    char text[256];
    buffer.Append('[').Append(static_cast<unsigned>(code)).Append(']');
    buffer.Append(systemMessage(code, text, sizeof text));
}

// --------------------------------------------------------------- exceptions

__attribute__((noinline)) Exception::Exception(const char* text) : _message(text), _callStack(0) {}

__attribute__((noinline)) Exception::Exception(const LongString& text) : _message(text), _callStack(0) {}

Exception::~Exception() = default;

__attribute__((noinline)) DetailedException::DetailedException(const char* text1, const char* text3)
    : Exception(NoCapture{}), _part1(text1), _part3(text3) {
    _callStack = CallStack(0);
}

__attribute__((noinline)) DetailedException::DetailedException(const char* text1, const char* text2,
                                                               const char* text3)
    : Exception(NoCapture{}), _part1(text1), _part2(text2), _part3(text3) {
    _callStack = CallStack(0);
}

const char* DetailedException::what() const noexcept {
    if (!_composed) {
        _composed = true;
        try {
            StringBuffer text;
            text.Append(_part1);
            if (!_part2.IsEmpty()) {
                if (!text.IsEmpty()) text.Append('\n');
                text.Append(_part2);
            }
            if (!_part3.IsEmpty()) {
                if (!text.IsEmpty()) text.Append('\n');
                text.Append(_part3);
            }
            _message = text;
        } catch (...) {
            _message = _part1;
        }
    }
    return _message.c_str();
}

namespace {
LongString lastErrorMessage(int code, const char* operation) {
    StringBuffer b;
    if (operation) b.Append(operation).Append(" => ");
    AppendSystemErrorText(code, b);
    return LongString(b);
}
}  // namespace

__attribute__((noinline)) LastError::LastError(const char* operation)
    : Exception(NoCapture{}), _errorCode(errno) {
    _message = lastErrorMessage(_errorCode, operation);
    _callStack = CallStack(0);
}

__attribute__((noinline)) LastError::LastError(int code, const char* text)
    : Exception(NoCapture{}), _errorCode(code) {
    _message = lastErrorMessage(code, text);
    _callStack = CallStack(0);
}

__attribute__((noinline)) SystemException::SystemException(uint32_t code, uintptr_t address,
                                                           const uintptr_t* parameters, int parameterCount)
    : Exception(NoCapture{}),
      _code(code),
      _accessKind(parameters && parameterCount > 0 ? parameters[0] : 0),
      _faultAddress(parameters && parameterCount > 1 ? parameters[1] : 0) {
    _callStack = CallStack(0);
    _callStack.SetExceptionAddress(address);
}

int SystemException::stackSkipCount() const { return 0; }

namespace {
const char* systemCodeName(uint32_t code) {
    switch (code) {
        case 0x80000001: return "EXCEPTION_GUARD_PAGE";
        case 0x80000002: return "EXCEPTION_DATATYPE_MISALIGNMENT";
        case 0x80000003: return "EXCEPTION_BREAKPOINT";
        case 0x80000004: return "EXCEPTION_SINGLE_STEP";
        case 0xC0000006: return "EXCEPTION_IN_PAGE_ERROR";
        case 0xC0000008: return "EXCEPTION_INVALID_HANDLE";
        case 0xC000001D: return "EXCEPTION_ILLEGAL_INSTRUCTION";
        case 0xC0000025: return "EXCEPTION_NONCONTINUABLE_EXCEPTION";
        case 0xC0000026: return "EXCEPTION_INVALID_DISPOSITION";
        case 0xC000008C: return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
        case 0xC000008D: return "EXCEPTION_FLT_DENORMAL_OPERAND";
        case 0xC000008E: return "Divide by zero (float)";
        case 0xC000008F: return "EXCEPTION_FLT_INEXACT_RESULT";
        case 0xC0000090: return "EXCEPTION_FLT_INVALID_OPERATION";
        case 0xC0000091: return "EXCEPTION_FLT_OVERFLOW";
        case 0xC0000092: return "EXCEPTION_FLT_STACK_CHECK";
        case 0xC0000093: return "EXCEPTION_FLT_UNDERFLOW";
        case 0xC0000094: return "Divide by zero (int)";
        case 0xC0000095: return "EXCEPTION_INT_OVERFLOW";
        case 0xC0000096: return "EXCEPTION_PRIV_INSTRUCTION";
        case 0xC00000FD: return "Stack overflow";
        default: return "System exception";
    }
}

// Composes into a caller buffer without allocating, so that the fault
// handler can use it too.
int composeSystemText(char* out, size_t size, uint32_t code, uintptr_t accessKind, uintptr_t faultAddress) {
    char head[128];
    if (code == 0xC0000005) {
        const char* kind = accessKind == 0 ? "read" : (accessKind == 1 ? "write" : nullptr);
        char kindText[32];
        if (!kind) {
            std::snprintf(kindText, sizeof kindText, "?%llu", static_cast<unsigned long long>(accessKind));
            kind = kindText;
        }
        std::snprintf(head, sizeof head, "Access Violation(%s of address 0x%08llX)", kind,
                      static_cast<unsigned long long>(faultAddress));
    } else {
        std::snprintf(head, sizeof head, "%s", systemCodeName(code));
    }
    return std::snprintf(out, size, "%s [error code:  %u]", head, code);
}
}  // namespace

const char* SystemException::what() const noexcept {
    if (_message.IsEmpty()) {
        char text[256];
        composeSystemText(text, sizeof text, _code, _accessKind, _faultAddress);
        try {
            _message = text;
        } catch (...) {
            return "System exception";
        }
    }
    return _message.c_str();
}

void SystemException::Translate(uint32_t code, uintptr_t address, const uintptr_t* parameters,
                                int parameterCount) {
    throw SystemException(code, address, parameters, parameterCount);
}

// ------------------------------------------------------------------ raisers

void RaiseAssertion(const char* expression, const char* file, int line, const char* function) {
    StringBuffer report;
    buildReport(report, "ASSERT: ", expression ? expression : "", file, line, function, nullptr);
    WriteLog(LogErrorLevel, report.c_str());
    StringBuffer stack;
    buildStackText(stack);
    WriteLog(LogErrorLevel, stack.c_str());
    throw Exception(LongString(report));
}

void RaiseExpressionCheck(const char* expression, const char* file, int line, const char* function) {
    StringBuffer report;
    buildReport(report, "Expression ", expression ? expression : "", file, line, function,
                " must be true, but it is not");
    WriteLog(LogErrorLevel, report.c_str());
    StringBuffer stack;
    buildStackText(stack);
    WriteLog(LogErrorLevel, stack.c_str());
    throw Exception(LongString(report));
}

void RaiseUnhandledSwitchValue(const char* file, int line, double value, const char* function) {
    StringBuffer report;
    buildReport(report, "Unhandled value inside switch block", "", file, line, function, nullptr);
    WriteLog(LogErrorLevel, report.c_str());
    StringBuffer stack;
    buildStackText(stack);
    WriteLog(LogErrorLevel, stack.c_str());
    StringBuffer valueText;
    valueText.Append("Value was ").Append(value);
    throw DetailedException(report.c_str(), valueText.c_str(), stack.c_str());
}

void RaiseUndefinedResult(const char* function, const char* file, int line) {
    StringBuffer text;
    text.Append("Result undefined in ").Append(function ? function : "").Append(' ');
    text.Append(CutSourcePath(file)).Append(':').Append(line);
    throw Exception(LongString(text));
}

void ThrowIOError(const char* format, ...) {
    int code = errno;
    char buffer[2048];
    buffer[0] = 0;
    int used = 0;
    if (format && *format) {
        va_list args;
        va_start(args, format);
        used = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        if (used < 0) used = 0;
        if (used >= static_cast<int>(sizeof buffer)) used = sizeof buffer - 1;
    }
    StringBuffer text;
    text.Append(buffer, used);
    if (static_cast<int>(sizeof buffer) - used >= 3) {
        char message[256];
        text.Append(": ").Append(systemMessage(code, message, sizeof message));
    }
    throw IOException(LongString(text));
}

void ThrowPathError(const char* path) { ThrowIOError("\"%s\"", path ? path : ""); }

void ThrowLastErrorText(const char* text) {
    int code = errno;
    char message[256];
    StringBuffer b;
    if (text) b.Append(text);
    b.Append(": ").Append(systemMessage(code, message, sizeof message));
    throw IOException(LongString(b));
}

// ---------------------------------------------------------------- reporting

void AppendExceptionText(const std::exception& e, StringBuffer& buffer) {
    if (const char* w = e.what()) buffer.Append(w);
    if (auto* ae = dynamic_cast<const Exception*>(&e))
        ae->callStack().AppendText(ae->stackSkipCount(), buffer, "\tat ");
}

void AppendExceptionCallStack(const std::exception& e, StringBuffer& buffer, const char* header) {
    auto* ae = dynamic_cast<const Exception*>(&e);
    if (!ae) return;
    if (header) buffer.Append(header);
    ae->callStack().AppendText(ae->stackSkipCount(), buffer, "\tat ");
}

void LogException(const std::exception& e) {
    StringBuffer text;
    AppendExceptionText(e, text);
    WriteLog(LogErrorLevel, text.c_str());
}

// ------------------------------------------------------------------- faults

namespace {

// The calling thread's own stack, recorded where it is safe to ask (not in
// the handler: asking about the main thread reads a file through the heap).
struct ThreadStackBounds {
    uintptr_t low = 0;
    uintptr_t high = 0;
};
thread_local ThreadStackBounds t_stack;

void recordThreadStack() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
    void* base = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &base, &size) == 0) {
        t_stack.low = reinterpret_cast<uintptr_t>(base);
        t_stack.high = t_stack.low + size;
    }
    pthread_attr_destroy(&attr);
}

uint32_t faultCode(int sig, const siginfo_t* info, const ucontext_t* uc, uintptr_t& accessKind) {
    accessKind = 0;
    switch (sig) {
        case SIGSEGV: {
            // Bit 1 of the page-fault error code tells a write from a read.
            if (uc) accessKind = (uc->uc_mcontext.gregs[REG_ERR] & 2) ? 1 : 0;
            // A fault next to the stack pointer (a frame just made, written
            // below or just above it), near the low end of the thread's stack
            // where its guard lies, is the stack running out.
            if (uc) {
                auto sp = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
                auto addr = reinterpret_cast<uintptr_t>(info->si_addr);
                uintptr_t low = t_stack.low;
                bool nearSp = addr + 65536 > sp && addr < sp + 65536;
                if (low && nearSp && addr < low + 65536 && addr + 1048576 > low) return 0xC00000FD;
            }
            return 0xC0000005;
        }
        case SIGFPE:
            switch (info->si_code) {
                case FPE_INTDIV: return 0xC0000094;
                case FPE_INTOVF: return 0xC0000095;
                case FPE_FLTDIV: return 0xC000008E;
                case FPE_FLTOVF: return 0xC0000091;
                case FPE_FLTUND: return 0xC0000093;
                case FPE_FLTRES: return 0xC000008F;
                case FPE_FLTINV: return 0xC0000090;
                case FPE_FLTSUB: return 0xC000008C;
                default: return 0xC0000090;
            }
        case SIGILL: return info->si_code == ILL_PRVOPC ? 0xC0000096 : 0xC000001D;
        case SIGBUS: return info->si_code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
        case SIGTRAP: return 0x80000003;
        default: return 0;
    }
}

void writeStderr(const char* text, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(2, text, n);
        if (w <= 0) break;
        text += w;
        n -= static_cast<size_t>(w);
    }
}

void writeStderr(const char* text) { writeStderr(text, std::strlen(text)); }

std::atomic<int> g_inFault{0};
// The report is made here, not on the heap: a fault inside the allocator
// or with the heap damaged must still be reported.
char g_faultReport[64 * 1024];

void faultHandler(int sig, siginfo_t* info, void* context) {
    auto* uc = static_cast<ucontext_t*>(context);
    if (g_inFault.exchange(1) != 0) _exit(1);
    // The last resort: a report stuck on a lock held by the faulting code
    // must not keep the process alive.
    alarm(10);
    uintptr_t accessKind = 0;
    uint32_t code = faultCode(sig, info, uc, accessKind);
    char text[256];
    composeSystemText(text, sizeof text, code, accessKind, reinterpret_cast<uintptr_t>(info->si_addr));
    writeStderr("Fatal error: ");
    writeStderr(text);
    writeStderr("\n");
    // Neither the handler's frame nor the signal return is shown.
    size_t head = std::strlen(text);
    std::memcpy(g_faultReport, text, head);
    uintptr_t at = uc ? static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]) : 0;
    int length = FormatFaultStack(g_faultReport + head, int(sizeof g_faultReport - head), at, 1, "\tat ");
    writeStderr(g_faultReport, head + size_t(length));
    writeStderr("\n");
    // The log takes its locks and the heap: last, after the report is out.
    try {
        WriteLog(LogErrorLevel, g_faultReport);
    } catch (...) {
    }
    _exit(1);
}

constexpr size_t kFaultStackSize = 256 * 1024;

}  // namespace

FaultStack::FaultStack() {
    if (!t_stack.low) recordThreadStack();
    // A guard page below it: a handler that overflows this stack as well
    // faults at once instead of writing over other memory.
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* memory = mmap(nullptr, kFaultStackSize + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                        -1, 0);
    if (memory == MAP_FAILED) return;
    mprotect(memory, page, PROT_NONE);
    stack_t ss{};
    ss.ss_sp = static_cast<char*>(memory) + page;
    ss.ss_size = kFaultStackSize;
    stack_t previous{};
    if (sigaltstack(&ss, &previous) != 0) {
        munmap(memory, kFaultStackSize + page);
        return;
    }
    _memory = memory;
    _size = kFaultStackSize + page;
    _previousBase = (previous.ss_flags & SS_DISABLE) ? nullptr : previous.ss_sp;
    _previousSize = previous.ss_size;
}

FaultStack::~FaultStack() {
    if (!_memory) return;
    // The stack that was there before comes back (a sanitizer frees its own
    // when the thread ends); without one, none.
    stack_t ss{};
    if (_previousBase) {
        ss.ss_sp = _previousBase;
        ss.ss_size = _previousSize;
    } else {
        ss.ss_flags = SS_DISABLE;
    }
    sigaltstack(&ss, nullptr);
    munmap(_memory, _size);
}

void InstallFaultHandler() {
    // The main thread's own stack for the handler lives as long as the process.
    static FaultStack* mainStack = new FaultStack;
    (void)mainStack;
    PrepareFaultStack();
    struct sigaction sa {};
    sa.sa_sigaction = faultHandler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int sig : {SIGSEGV, SIGFPE, SIGILL, SIGBUS}) sigaction(sig, &sa, nullptr);
}

}  // namespace adt

// Assertions of linked libraries report themselves and throw like our own
// checks instead of aborting the process.
extern "C" void __assert_fail(const char* assertion, const char* file, unsigned int line, const char* function) {
    adt::RaiseAssertion(assertion, file, static_cast<int>(line), nullptr);
    (void)function;
}

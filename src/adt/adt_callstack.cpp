#include "adt/adt_callstack.h"

#include <backtrace.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unwind.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "adt/adt_memory.h"

namespace adt {

namespace {

constexpr int kMaxFrames = 128;

// One user of the symbol and thread-interruption machinery at a time.
std::recursive_mutex& debugLock() {
    static std::recursive_mutex lock;
    return lock;
}

backtrace_state* symbolState() {
    static backtrace_state* state = backtrace_create_state(nullptr, 1, nullptr, nullptr);
    return state;
}

struct UnwindState {
    void** frames;
    int count;
    int max;
    int skip;
};

_Unwind_Reason_Code unwindStep(_Unwind_Context* context, void* arg) {
    auto* st = static_cast<UnwindState*>(arg);
    uintptr_t pc = _Unwind_GetIP(context);
    if (pc == 0) return _URC_END_OF_STACK;
    if (st->skip > 0) {
        --st->skip;
        return _URC_NO_REASON;
    }
    if (st->count >= st->max) return _URC_END_OF_STACK;
    st->frames[st->count++] = reinterpret_cast<void*>(pc);
    return _URC_NO_REASON;
}

// Return addresses of the calling chain; frames[0] is the caller of this
// function. The unwinder is called directly because the sanitizers wrap
// backtrace() and add frames of their own.
__attribute__((noinline)) int captureFrames(void** frames, int max) {
    UnwindState st{frames, 0, max, 1};
    _Unwind_Backtrace(unwindStep, &st);
    asm volatile("" ::: "memory");
    return st.count;
}

// Interrupting another thread: the signal handler records that thread's
// chain here and flips the state.
struct RemoteCapture {
    std::atomic<int> state{0};
    void* frames[kMaxFrames];
    int count = 0;
};
RemoteCapture g_remote;

int remoteSignal() { return SIGRTMIN + 4; }

void remoteHandler(int) {
    int saved = errno;
    g_remote.count = captureFrames(g_remote.frames, kMaxFrames);
    g_remote.state.store(2, std::memory_order_release);
    errno = saved;
}

void installRemoteHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The unwinder reads its tables on first use; doing that here keeps
        // the signal handler from doing it.
        void* prime[1];
        captureFrames(prime, 1);
        struct sigaction sa {};
        sa.sa_handler = remoteHandler;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(remoteSignal(), &sa, nullptr);
    });
}

void appendErrno(StringBuffer& b, const char* head, int code) {
    char text[256];
    const char* msg = strerror_r(code, text, sizeof text);
    b.Append(head).Append(msg).Append(" (").Append(code).Append(')');
}

long currentThreadId() { return static_cast<long>(syscall(SYS_gettid)); }

struct PcInfo {
    bool found = false;
    SymbolInfo* info;
};

// Called innermost inlined function first; the last call names the
// function the address really belongs to, with the line of its call.
int pcinfoCallback(void* data, uintptr_t, const char* filename, int lineno, const char* function) {
    auto* pc = static_cast<PcInfo*>(data);
    if (!function && !filename) return 0;
    pc->found = true;
    pc->info->symbol = "";
    pc->info->source = "";
    if (function) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(function, nullptr, nullptr, &status);
        pc->info->symbol = (status == 0 && demangled) ? demangled : function;
        std::free(demangled);
    }
    if (filename) {
        char line[32];
        std::snprintf(line, sizeof line, ":%d", lineno);
        pc->info->source = CutSourcePath(filename);
        pc->info->source.Append(line);
    }
    return 0;
}

void symbolCallback(void* data, uintptr_t, const char* symname, uintptr_t, uintptr_t) {
    auto* info = static_cast<SymbolInfo*>(data);
    if (!symname || !info->symbol.IsEmpty()) return;
    int status = 0;
    char* demangled = abi::__cxa_demangle(symname, nullptr, nullptr, &status);
    info->symbol = (status == 0 && demangled) ? demangled : symname;
    std::free(demangled);
}

void appendHexAddress(StringBuffer& b, uint64_t address, bool pad) {
    char text[24];
    std::snprintf(text, sizeof text, pad ? "%08llX" : "%llX", static_cast<unsigned long long>(address));
    b.Append(text);
}

}  // namespace

void DescribeAddress(uint64_t address, SymbolInfo& info) {
    info.symbol = "";
    info.source = "";
    info.module = "";
    if (address == 0) return;
    std::lock_guard<std::recursive_mutex> guard(debugLock());
    // A return address points behind the call; the line of the call itself
    // is one byte earlier.
    uintptr_t pc = static_cast<uintptr_t>(address);
    if (backtrace_state* state = symbolState()) {
        PcInfo data{false, &info};
        backtrace_pcinfo(state, pc - 1, pcinfoCallback, nullptr, &data);
        if (info.symbol.IsEmpty()) backtrace_syminfo(state, pc - 1, symbolCallback, nullptr, &info);
    }
    Dl_info dl{};
    if (dladdr(reinterpret_cast<void*>(pc), &dl) && dl.dli_fname) {
        const char* slash = std::strrchr(dl.dli_fname, '/');
        info.module = slash ? slash + 1 : dl.dli_fname;
        if (info.symbol.IsEmpty() && dl.dli_sname) {
            int status = 0;
            char* demangled = abi::__cxa_demangle(dl.dli_sname, nullptr, nullptr, &status);
            info.symbol = (status == 0 && demangled) ? demangled : dl.dli_sname;
            std::free(demangled);
        }
    }
}

__attribute__((noinline)) CallStack::CallStack(int skip) {
    // Frame 0 is this constructor, frame 1 its caller.
    void* frames[kMaxFrames];
    int n = captureFrames(frames, kMaxFrames);
    int drop = 2 + (skip > 0 ? skip : 0);
    if (n > drop) SetFrames(frames + drop, n - drop);
    asm volatile("" ::: "memory");
}

CallStack::CallStack(const CallStack& other)
    : _exceptionAddress(other._exceptionAddress), _errorText(other._errorText) {
    if (other._count) {
        _frames = static_cast<uint64_t*>(adt::Allocate(other._count * sizeof(uint64_t)));
        std::memcpy(_frames, other._frames, other._count * sizeof(uint64_t));
        _count = other._count;
    }
}

CallStack& CallStack::operator=(const CallStack& other) {
    if (this == &other) return *this;
    CallStack copy(other);
    std::swap(_exceptionAddress, copy._exceptionAddress);
    std::swap(_errorText, copy._errorText);
    std::swap(_frames, copy._frames);
    std::swap(_count, copy._count);
    return *this;
}

CallStack::~CallStack() { adt::Free(_frames); }

void CallStack::SetFrames(void* const* frames, int count) {
    adt::Free(_frames);
    _frames = nullptr;
    _count = 0;
    if (count <= 0) return;
    _frames = static_cast<uint64_t*>(adt::Allocate(count * sizeof(uint64_t)));
    for (int i = 0; i < count; ++i) _frames[i] = reinterpret_cast<uintptr_t>(frames[i]);
    _count = static_cast<uint32_t>(count);
}

__attribute__((noinline)) void CallStack::Capture(long threadId, int skip) {
    _errorText.Clear();
    if (threadId == 0 || threadId == currentThreadId()) {
        void* frames[kMaxFrames];
        int n = captureFrames(frames, kMaxFrames);
        int drop = 1 + (skip > 0 ? skip : 0);
        SetFrames(frames + drop, n > drop ? n - drop : 0);
        asm volatile("" ::: "memory");
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(debugLock());
    installRemoteHandler();
    g_remote.state.store(1, std::memory_order_release);
    if (syscall(SYS_tgkill, getpid(), threadId, remoteSignal()) != 0) {
        int code = errno;
        g_remote.state.store(0);
        StringBuffer b;
        appendErrno(b, "Cannot open thread: ", code);
        _errorText = b;
        SetFrames(nullptr, 0);
        return;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (g_remote.state.load(std::memory_order_acquire) != 2) {
        if (std::chrono::steady_clock::now() > deadline) {
            g_remote.state.store(0);
            StringBuffer b;
            appendErrno(b, "Cannot get thread context: ", ETIMEDOUT);
            _errorText = b;
            SetFrames(nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The first two entries are the handler and the signal trampoline.
    int n = g_remote.count;
    g_remote.state.store(0);
    SetFrames(g_remote.frames + 2, n > 2 ? n - 2 : 0);
}

void CallStack::AppendText(int skip, StringBuffer& buffer, const char* prefix) const {
    if (_count == 0) {
        if (!_errorText.IsEmpty()) buffer.Append("CallStackError: ").Append(_errorText);
        return;
    }
    SymbolInfo info;
    if (_exceptionAddress != 0) {
        DescribeAddress(_exceptionAddress + 1, info);
        buffer.Append("\n exception in: [");
        appendHexAddress(buffer, _exceptionAddress, true);
        buffer.Append("] ").Append(info.symbol.IsEmpty() ? "?" : info.symbol.c_str());
        buffer.Append(" (").Append(info.source.c_str()).Append(')');
        if (!info.module.IsEmpty()) buffer.Append(" module:").Append(info.module.c_str());
    }
    for (uint32_t i = skip > 0 ? static_cast<uint32_t>(skip) : 0; i < _count; ++i) {
        DescribeAddress(_frames[i], info);
        buffer.Append('\n');
        if (prefix) buffer.Append(prefix);
        buffer.Append('[');
        appendHexAddress(buffer, _frames[i], true);
        buffer.Append("] ").Append(info.symbol.IsEmpty() ? "?" : info.symbol.c_str());
        buffer.Append(" (").Append(info.source.c_str()).Append(')');
        if (!info.module.IsEmpty()) buffer.Append(" module: ").Append(info.module.c_str());
    }
}

namespace {

// Text into a fixed buffer; what does not fit is cut.
class FixedText {
public:
    FixedText(char* out, int size) : _out(out), _size(size) {
        if (_size > 0) _out[0] = 0;
    }
    FixedText& add(const char* text) {
        while (text && *text) add(*text++);
        return *this;
    }
    FixedText& add(char c) {
        if (_length + 1 < _size) {
            _out[_length++] = c;
            _out[_length] = 0;
        }
        return *this;
    }
    FixedText& addHex(uint64_t value) {
        char text[24];
        std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(value));
        return add(text);
    }
    int length() const { return _length; }

private:
    char* _out;
    int _size;
    int _length = 0;
};

int rawPcinfoCallback(void* data, uintptr_t, const char* filename, int lineno, const char* function) {
    auto* info = static_cast<SymbolInfo*>(data);
    if (!function && !filename) return 0;
    info->symbol = function ? function : "";
    info->source = "";
    if (filename) {
        char line[32];
        std::snprintf(line, sizeof line, ":%d", lineno);
        info->source = CutSourcePath(filename);
        info->source.Append(line);
    }
    return 0;
}

void rawSymbolCallback(void* data, uintptr_t, const char* symname, uintptr_t, uintptr_t) {
    auto* info = static_cast<SymbolInfo*>(data);
    if (symname && info->symbol.IsEmpty()) info->symbol = symname;
}

// DescribeAddress without the heap: the symbol library keeps its tables in
// memory of its own; the loader's lookup names the module.
void describeInFault(uint64_t address, SymbolInfo& info, bool symbols) {
    info.symbol = "";
    info.source = "";
    info.module = "";
    if (address == 0) return;
    uintptr_t pc = static_cast<uintptr_t>(address);
    if (symbols) {
        if (backtrace_state* state = symbolState()) {
            backtrace_pcinfo(state, pc - 1, rawPcinfoCallback, nullptr, &info);
            if (info.symbol.IsEmpty()) backtrace_syminfo(state, pc - 1, rawSymbolCallback, nullptr, &info);
        }
    }
    Dl_info dl{};
    if (dladdr(reinterpret_cast<void*>(pc), &dl) && dl.dli_fname) {
        const char* slash = std::strrchr(dl.dli_fname, '/');
        info.module = slash ? slash + 1 : dl.dli_fname;
        if (info.symbol.IsEmpty() && dl.dli_sname) info.symbol = dl.dli_sname;
    }
}

}  // namespace

__attribute__((noinline)) int FormatFaultStack(char* out, int size, uintptr_t exceptionAddress, int skip,
                                               const char* prefix) {
    FixedText text(out, size);
    void* frames[kMaxFrames];
    int count = captureFrames(frames, kMaxFrames);
    // Frame 0 is this function, frame 1 its caller.
    int first = 2 + (skip > 0 ? skip : 0);
    // Waiting for the lock could hang the report: without it, addresses.
    std::unique_lock<std::recursive_mutex> guard(debugLock(), std::try_to_lock);
    bool symbols = guard.owns_lock();
    static SymbolInfo info;
    if (exceptionAddress != 0) {
        describeInFault(exceptionAddress + 1, info, symbols);
        text.add("\n exception in: [").addHex(exceptionAddress).add("] ");
        text.add(info.symbol.IsEmpty() ? "?" : info.symbol.c_str()).add(" (").add(info.source.c_str()).add(')');
        if (!info.module.IsEmpty()) text.add(" module:").add(info.module.c_str());
    }
    for (int i = first; i < count; ++i) {
        uint64_t address = reinterpret_cast<uintptr_t>(frames[i]);
        describeInFault(address, info, symbols);
        text.add('\n').add(prefix).add('[').addHex(address).add("] ");
        text.add(info.symbol.IsEmpty() ? "?" : info.symbol.c_str()).add(" (").add(info.source.c_str()).add(')');
        if (!info.module.IsEmpty()) text.add(" module: ").add(info.module.c_str());
    }
    asm volatile("" ::: "memory");
    return text.length();
}

void PrepareFaultStack() {
    void* frames[1];
    captureFrames(frames, 1);
    debugLock();
}

void AppendThreadCallStack(StringBuffer& buffer, const void* context, long threadId) {
    CallStack stack(CallStack::NoCapture{});
    stack.Capture(threadId, 1);
    if (stack.FrameCount() == 0) {
        if (!stack.ErrorText().IsEmpty()) WriteLog(LogErrorLevel, stack.ErrorText());
        return;
    }
    SymbolInfo info;
    for (int i = 0; i < stack.FrameCount(); ++i) {
        uint64_t address = stack.Frame(i);
        DescribeAddress(address, info);
        buffer.Append("Stack [");
        appendHexAddress(buffer, address, false);
        buffer.Append("] ").Append(info.symbol.c_str()).Append(' ');
        // The source part already carries ":line"; the dump shows the line
        // in brackets instead.
        const char* src = info.source.c_str();
        const char* colon = std::strrchr(src, ':');
        if (colon) {
            buffer.Append(src, static_cast<int>(colon - src)).Append(" (").Append(colon + 1).Append(')');
        } else {
            buffer.Append(src).Append(" (0)");
        }
        if (!info.module.IsEmpty()) buffer.Append(" module: ").Append(info.module.c_str());
        buffer.Append("\r\n");
    }
    (void)context;
}

}  // namespace adt

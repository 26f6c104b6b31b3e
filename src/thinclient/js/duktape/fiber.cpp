#include "js/duktape/fiber.h"

#include <sys/mman.h>

#include <cxxabi.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORVO_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVO_FIBER_ASAN 1
#endif
#endif
#if defined(ORVO_FIBER_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#define ORVO_FIBER_VALGRIND 1
#endif

#if !defined(__x86_64__)
#error "the fiber switch is written for x86-64 (System V)"
#endif

extern "C" {
// Saves the callee-saved registers and the floating-point control words on
// the current stack, stores its pointer in *saveSp, and continues on the
// stack loadSp points to (saved the same way).
void orvo_fiber_switch(void** saveSp, void* loadSp);
// Where a new fiber's first switch lands: calls orvo_fiber_main with the
// fiber in r12; the end of every unwinding chain.
void orvo_fiber_start();
[[noreturn]] void orvo_fiber_main(Fiber* fiber) noexcept;
}

asm(R"(
    .pushsection .text
    .p2align 4
    .globl orvo_fiber_switch
    .hidden orvo_fiber_switch
    .type orvo_fiber_switch, @function
orvo_fiber_switch:
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $8, %rsp
    stmxcsr (%rsp)
    fnstcw 4(%rsp)
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    ldmxcsr (%rsp)
    fldcw 4(%rsp)
    addq $8, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .size orvo_fiber_switch, .-orvo_fiber_switch

    .p2align 4
    .globl orvo_fiber_start
    .hidden orvo_fiber_start
    .type orvo_fiber_start, @function
orvo_fiber_start:
    .cfi_startproc
    .cfi_undefined rip
    movq %r12, %rdi
    call orvo_fiber_main@PLT
    ud2
    .cfi_endproc
    .size orvo_fiber_start, .-orvo_fiber_start
    .popsection
)");

// The C++ runtime's per-thread exception state (libstdc++'s
// __cxa_eh_globals): the chain of exceptions being handled and the count of
// those in flight. Each stack keeps its own, or a catch block left on one
// fiber would end another fiber's exception.
struct EhGlobalsView {
    void* caughtExceptions;
    unsigned int uncaughtExceptions;
};

// Idle fibers of a thread, unmapped when the thread ends.
struct FiberPool {
    std::vector<Fiber*> idle;
    int live = 0;

    ~FiberPool() {
        for (Fiber* f : idle) delete f;
    }
};

namespace {

// Plain data in the initial-exec model, so that every switch reaches them
// without a guard or a call (the library is position-independent code).
#define ORVO_FIBER_TLS __attribute__((tls_model("initial-exec"))) thread_local
ORVO_FIBER_TLS Fiber::Context t_ownStack;  // the thread's own stack
ORVO_FIBER_TLS Fiber* t_current = nullptr;
ORVO_FIBER_TLS EhGlobalsView* t_ehGlobals = nullptr;
thread_local FiberPool t_pool;

EhGlobalsView* ehGlobals() {
    if (!t_ehGlobals) t_ehGlobals = reinterpret_cast<EhGlobalsView*>(abi::__cxa_get_globals());
    return t_ehGlobals;
}

// Arrived on `here` after a switch.
void arrived(Fiber::Context& here) {
#if defined(ORVO_FIBER_ASAN)
    const void* bottom = nullptr;
    size_t size = 0;
    __sanitizer_finish_switch_fiber(here.asanFakeStack, &bottom, &size);
    // The first switch of a thread always leaves its own stack: that is
    // when the sanitizer tells where that stack lies.
    if (!t_ownStack.stackBottom) {
        t_ownStack.stackBottom = bottom;
        t_ownStack.stackSize = size;
    }
#else
    (void)here;
#endif
}

// fromEnds: the stack left is never switched to again.
void switchContext(Fiber::Context& from, Fiber::Context& to, bool fromEnds) {
#if defined(ORVO_FIBER_ASAN)
    __sanitizer_start_switch_fiber(fromEnds ? nullptr : &from.asanFakeStack, to.stackBottom, to.stackSize);
#else
    (void)fromEnds;
#endif
    EhGlobalsView* eh = ehGlobals();
    from.caughtExceptions = eh->caughtExceptions;
    from.uncaughtExceptions = eh->uncaughtExceptions;
    eh->caughtExceptions = to.caughtExceptions;
    eh->uncaughtExceptions = to.uncaughtExceptions;
    orvo_fiber_switch(&from.sp, to.sp);
    arrived(from);
}

}  // namespace

struct FiberEntry {
    [[noreturn]] static void run(Fiber* fiber) noexcept { fiber->main(); }
};

extern "C" void orvo_fiber_main(Fiber* fiber) noexcept {
    FiberEntry::run(fiber);
}

Fiber* Fiber::acquire() {
    FiberPool& t = t_pool;
    if (t.idle.capacity() < kPoolLimit) t.idle.reserve(kPoolLimit);
    Fiber* fiber;
    if (!t.idle.empty()) {
        fiber = t.idle.back();
        t.idle.pop_back();
    } else {
        fiber = new Fiber();
    }
    ++t.live;
    return fiber;
}

void Fiber::release(Fiber* fiber) {
    if (!fiber) return;
    ADT_ASSERT(fiber->idle());
    FiberPool& t = t_pool;
    --t.live;
    if (t.idle.size() < kPoolLimit) {
        t.idle.push_back(fiber);
    } else {
        delete fiber;
    }
}

Fiber* Fiber::current() {
    return t_current;
}

int Fiber::liveCount() {
    return t_pool.live;
}

void Fiber::trimPool() {
    FiberPool& t = t_pool;
    while (!t.idle.empty()) {
        Fiber* f = t.idle.back();
        t.idle.pop_back();
        delete f;
    }
}

Fiber::Fiber() {
    const size_t size = kGuardSize + kStackSize;
    // Reserved, not committed: pages come as the stack reaches them.
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                     -1, 0);
    if (p == MAP_FAILED) throw adt::LastError("mmap");
    _mapping = static_cast<char*>(p);
    if (::mprotect(_mapping, kGuardSize, PROT_NONE) != 0) {
        int e = errno;
        ::munmap(_mapping, size);
        throw adt::LastError(e, "mprotect");
    }
#if defined(ORVO_FIBER_VALGRIND)
    _valgrindId = VALGRIND_STACK_REGISTER(stackLow(), stackHigh());
#endif

    // The first switch to the fiber "returns" into orvo_fiber_start with
    // the fiber in r12, a zero frame pointer (the end of frame chains) and
    // this thread's floating-point control words. 80 bytes below the top
    // keeps the 16-byte alignment calls expect.
    auto** sp = reinterpret_cast<void**>(stackHigh() - 80);
    uint32_t mxcsr = 0;
    uint16_t fpuControl = 0;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    asm volatile("fnstcw %0" : "=m"(fpuControl));
    uint64_t controlWords = mxcsr | (static_cast<uint64_t>(fpuControl) << 32);
    std::memcpy(&sp[0], &controlWords, sizeof controlWords);
    sp[1] = nullptr;  // r15
    sp[2] = nullptr;  // r14
    sp[3] = nullptr;  // r13
    sp[4] = this;     // r12
    sp[5] = nullptr;  // rbx
    sp[6] = nullptr;  // rbp
    sp[7] = reinterpret_cast<void*>(&orvo_fiber_start);
    sp[8] = nullptr;
    sp[9] = nullptr;
    _context.sp = sp;
    _context.stackBottom = stackLow();
    _context.stackSize = kStackSize;
}

Fiber::~Fiber() {
    // A fiber that ever ran ends its life on its own stack, which lets the
    // sanitizer drop what it kept for that stack.
    if (_entered && _state == State::Idle) {
        _quit = true;
        switchIn();
    }
#if defined(ORVO_FIBER_VALGRIND)
    VALGRIND_STACK_DEREGISTER(_valgrindId);
#endif
#if defined(ORVO_FIBER_ASAN)
    // Frames that never returned (the fiber's own loop) leave their guard
    // zones marked; memory mapped here later must not inherit the marks.
    __asan_unpoison_memory_region(stackLow(), kStackSize);
#endif
    ::munmap(_mapping, kGuardSize + kStackSize);
}

void Fiber::main() noexcept {
    arrived(_context);
    while (!_quit) {
        try {
            _job(_arg);
        } catch (...) {
            _error = std::current_exception();
        }
        _job = nullptr;
        _arg = nullptr;
        _state = State::Idle;
        switchOut(false);
    }
    switchOut(true);
    __builtin_unreachable();
}

void Fiber::start(Job job, void* arg) {
    ADT_ASSERT(_state == State::Idle);
    ADT_ASSERT(job);
    _job = job;
    _arg = arg;
    _error = nullptr;
    switchIn();
}

void Fiber::resume() {
    ADT_ASSERT(_state == State::Suspended);
    switchIn();
}

void Fiber::yield() {
    ADT_ASSERT(t_current == this);
    _state = State::Suspended;
    switchOut(false);
}

void Fiber::switchIn() {
    Fiber* from = t_current;
    ADT_ASSERT(from != this);
    _resumer = from;
    _entered = true;
    if (!_quit) _state = State::Running;
    t_current = this;
    switchContext(from ? from->_context : t_ownStack, _context, false);
}

void Fiber::switchOut(bool ending) {
    t_current = _resumer;
    switchContext(_context, _resumer ? _resumer->_context : t_ownStack, ending);
}

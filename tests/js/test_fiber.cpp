#include <catch2/catch.hpp>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "js/duktape/fiber.h"

namespace {

// Releases the fibers a test took, also when a check fails.
struct FiberGuard {
    std::vector<Fiber*> fibers;
    Fiber* take() {
        fibers.push_back(Fiber::acquire());
        return fibers.back();
    }
    ~FiberGuard() {
        for (Fiber* f : fibers)
            if (f->idle()) Fiber::release(f);
    }
};

struct Steps {
    std::vector<std::string> log;
    Fiber* self = nullptr;
    Fiber* other = nullptr;
};

}  // namespace

TEST_CASE("A fiber's job yields and goes on where it stopped", "[js][fiber]") {
    FiberGuard guard;
    Fiber* fiber = guard.take();
    Steps steps;
    steps.self = fiber;
    fiber->start(
        [](void* arg) {
            auto* s = static_cast<Steps*>(arg);
            int local = 41;
            char* frame = static_cast<char*>(__builtin_frame_address(0));
            s->log.push_back(frame > s->self->stackLow() && frame < s->self->stackHigh() ? "own stack" : "elsewhere");
            CHECK(Fiber::current() == s->self);
            s->self->yield();
            ++local;
            s->log.push_back("after " + std::to_string(local));
        },
        &steps);
    CHECK(fiber->suspended());
    CHECK(Fiber::current() == nullptr);
    CHECK(steps.log == std::vector<std::string>{"own stack"});
    fiber->resume();
    CHECK(fiber->idle());
    CHECK(steps.log == std::vector<std::string>{"own stack", "after 42"});
    CHECK_FALSE(fiber->takeError());
}

TEST_CASE("Resumption need not nest", "[js][fiber]") {
    FiberGuard guard;
    Steps steps;
    steps.self = guard.take();
    steps.other = guard.take();
    // The first fiber starts the second, which yields back to it; the first
    // ends; the second is resumed later from the thread's own stack.
    steps.self->start(
        [](void* arg) {
            auto* s = static_cast<Steps*>(arg);
            s->other->start(
                [](void* arg) {
                    auto* s = static_cast<Steps*>(arg);
                    s->log.push_back("inner start");
                    s->other->yield();
                    CHECK(Fiber::current() == s->other);
                    s->log.push_back("inner end");
                },
                s);
            CHECK(Fiber::current() == s->self);
            s->log.push_back("outer end");
        },
        &steps);
    CHECK(steps.self->idle());
    CHECK(steps.other->suspended());
    steps.other->resume();
    CHECK(steps.other->idle());
    CHECK(steps.log == std::vector<std::string>{"inner start", "outer end", "inner end"});
}

TEST_CASE("A job's exception stays with its fiber; exceptions in handling travel with their stack", "[js][fiber]") {
    FiberGuard guard;
    Fiber* fiber = guard.take();
    fiber->start([](void*) { throw std::runtime_error("job failed"); }, nullptr);
    CHECK(fiber->idle());
    std::exception_ptr error = fiber->takeError();
    REQUIRE(error);
    CHECK_THROWS_WITH(std::rethrow_exception(error), "job failed");

    // The thread stack is inside a catch block while the fiber handles and
    // yields inside its own; each stack's "current exception" stays its own.
    Steps steps;
    steps.self = fiber;
    try {
        throw std::runtime_error("outer");
    } catch (const std::exception&) {
        fiber->start(
            [](void* arg) {
                auto* s = static_cast<Steps*>(arg);
                try {
                    throw std::logic_error("inner");
                } catch (const std::exception&) {
                    s->self->yield();
                    try {
                        throw;
                    } catch (const std::logic_error& e) {
                        s->log.push_back(e.what());
                    }
                }
                CHECK(std::uncaught_exceptions() == 0);
                CHECK_FALSE(std::current_exception());
            },
            &steps);
        try {
            throw;
        } catch (const std::runtime_error& e) {
            steps.log.push_back(e.what());
        }
        fiber->resume();
    }
    CHECK_FALSE(std::current_exception());
    CHECK(steps.log == std::vector<std::string>{"outer", "inner"});
}

TEST_CASE("Fibers are pooled and their stacks are usable to the guard", "[js][fiber]") {
    int before = Fiber::liveCount();
    Fiber* first = Fiber::acquire();
    CHECK(Fiber::liveCount() == before + 1);
    // Most of the stack can be used: pages come as they are touched.
    first->start(
        [](void*) {
            constexpr size_t kUse = Fiber::kStackSize - (64 << 10);
            char* block = static_cast<char*>(__builtin_alloca(kUse));
            std::memset(block, 0x5A, kUse);
            CHECK(block[kUse / 2] == 0x5A);
        },
        nullptr);
    CHECK(first->idle());
    Fiber::release(first);
    CHECK(Fiber::liveCount() == before);
    Fiber* again = Fiber::acquire();
    CHECK(again == first);
    Fiber::release(again);
    Fiber::trimPool();
}

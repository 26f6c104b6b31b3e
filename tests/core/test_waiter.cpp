// Completion waiters: links kept in both directions and their failed checks.
#include <catch2/catch.hpp>

#include <functional>
#include <string>

#include "adt/adt_exception.h"
#include "core/core_waiter.h"

namespace {

class Waiter : public core::CompleteWaiter {
public:
    int completedCalls = 0;
    int failedCalls = 0;
    void completed(core::CompleteNotifier* cc) override {
        ++completedCalls;
        core::CompleteWaiter::completed(cc);
    }
    void failed(core::CompleteNotifier* cc) override {
        ++failedCalls;
        core::CompleteWaiter::failed(cc);
    }
};

class Notifier : public core::CompleteNotifier {};

std::string assertionText(const std::function<void()>& f) {
    try {
        f();
    } catch (const adt::Exception& e) {
        return e.what();
    }
    return "";
}

bool mentions(const std::string& text, const char* expression) {
    return text.find(expression) != std::string::npos;
}

}  // namespace

TEST_CASE("a waiter of two notifiers gets two completions and lets both go", "[core][waiter]") {
    Waiter w;
    Notifier a, b;
    a.setWaiter(&w);
    b.setWaiter(&w);
    CHECK(w.notifierCount() == 2);
    a.notifyComplete();
    b.notifyFailed();
    CHECK(w.completedCalls == 1);
    CHECK(w.failedCalls == 1);
    CHECK(w.notifierCount() == 0);
    CHECK(a.waiter() == nullptr);
    CHECK(b.waiter() == nullptr);
    a.notifyComplete();
    CHECK(w.completedCalls == 1);
}

TEST_CASE("a notifier completing after its waiter died calls nothing", "[core][waiter]") {
    Notifier n;
    {
        Waiter w;
        n.setWaiter(&w);
    }
    CHECK(n.waiter() == nullptr);
    n.notifyComplete();  // ASan reports a call into the dead waiter
    n.notifyFailed();
}

TEST_CASE("a notifier destroyed while registered leaves the waiter's list", "[core][waiter]") {
    Waiter w;
    {
        Notifier n;
        n.setWaiter(&w);
        CHECK(w.isWaitingFor(&n));
    }
    CHECK(w.notifierCount() == 0);
}

TEST_CASE("setWaiter keeps, moves and drops the registration", "[core][waiter]") {
    Waiter one, two;
    Notifier n;
    n.setWaiter(&one);
    n.setWaiter(&one);
    CHECK(one.notifierCount() == 1);
    n.setWaiter(&two);
    CHECK(one.notifierCount() == 0);
    CHECK(two.isWaitingFor(&n));
    CHECK(n.waiter() == &two);
    n.setWaiter(nullptr);
    CHECK(two.notifierCount() == 0);
    CHECK(n.waiter() == nullptr);
}

TEST_CASE("detachAll releases every notifier", "[core][waiter]") {
    Waiter w;
    Notifier a, b, c;
    a.setWaiter(&w);
    b.setWaiter(&w);
    c.setWaiter(&w);
    w.detachAll();
    CHECK(w.notifierCount() == 0);
    CHECK(a.waiter() == nullptr);
    CHECK(c.waiter() == nullptr);
}

TEST_CASE("protocol violations fail with their assertion texts", "[core][waiter]") {
    Waiter w, other;
    Notifier n, stranger;
    n.setWaiter(&w);
    CHECK(mentions(assertionText([&] { w.registerCompleteCallback(&n); }), "!_callbacks.find(cc)"));
    CHECK(w.notifierCount() == 1);
    CHECK(mentions(assertionText([&] { w.registerCompleteCallback(nullptr); }), "cc != nullptr"));
    CHECK(mentions(assertionText([&] { w.detachCompleteCallback(nullptr); }), "cc != nullptr"));
    CHECK(mentions(assertionText([&] { w.detachCompleteCallback(&stranger); }), "ASSERT: false"));
    CHECK(mentions(assertionText([&] { n.detachCompleteWaiter(&other); }), "_waiter == w"));
    CHECK(n.waiter() == &w);
}

TEST_CASE("a completion token carries its identifier and release hook", "[core][waiter]") {
    struct Token : core::CompletionWaiter {
        explicit Token(int64_t id, int* hooks) : core::CompletionWaiter(id), hooks(hooks) {}
        void onRelease() override { ++*hooks; }
        int* hooks;
    };
    int hooks = 0;
    adt::SharedPtr<core::CompletionWaiter> token(new Token(77, &hooks));
    adt::SharedPtr<core::CompletionWaiter> loaderCopy = token;
    CHECK(token->id == 77);
    token.resetNotify();
    CHECK(hooks == 1);
    CHECK(loaderCopy->refCount() == 1);
}

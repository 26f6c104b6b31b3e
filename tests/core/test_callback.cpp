// Callback bindings between senders and receivers that may die first.
#include <catch2/catch.hpp>

#include <memory>

#include "core/core_callback.h"

namespace {

class Receiver : public core::CallbackReceiver {
public:
    int calls = 0;
    intptr_t lastArgument = 0;
    core::CallbackSender* lastSender = nullptr;
};

class OtherReceiver : public core::CallbackReceiver {};

class Button : public core::CallbackSender {
public:
    core::Callback click;
};

int onClick(core::Callback* binding) {
    Receiver* r = binding->receiverAs<Receiver>();
    if (!r) return -1;
    ++r->calls;
    r->lastArgument = binding->argument;
    r->lastSender = binding->sender;
    return 7;
}

bool allZero(const core::Callback& c) {
    return !c.sender && !c.receiver && !c.function && !c.invoker && c.argument == 0;
}

}  // namespace

TEST_CASE("binding twice to one receiver registers once; firing calls through", "[core][callback]") {
    Receiver r;
    Button b;
    b.click.bind(&r, onClick);
    b.click.bind(&r, onClick);
    CHECK(r.bindingCount() == 1);
    CHECK(b.click.fire(&b) == 7);
    CHECK(r.calls == 1);
    CHECK(r.lastSender == &b);
    CHECK(b.click.fire(&b, 42) == 7);
    CHECK(r.lastArgument == 42);
}

TEST_CASE("a dying receiver disarms every binding to it", "[core][callback]") {
    Button senders[3];
    {
        Receiver r;
        for (Button& s : senders) s.click.bind(&r, onClick);
        CHECK(r.bindingCount() == 3);
    }
    for (Button& s : senders) {
        CHECK(allZero(s.click));
        CHECK(s.click.fire(&s) == 0);
        CHECK(s.click.fire(&s, 5) == 5);
        CHECK(s.click.argument == 5);
    }
}

TEST_CASE("a dying sender leaves its receiver's list", "[core][callback]") {
    Receiver r;
    {
        Button b;
        b.click.bind(&r, onClick);
        CHECK(r.bindingCount() == 1);
    }
    CHECK(r.bindingCount() == 0);
    // The receiver's own death now touches nothing freed (ASan checks).
}

TEST_CASE("rebinding and reset move the binding between receivers", "[core][callback]") {
    Receiver a, b;
    Button s;
    s.click.bind(&a, onClick);
    s.click.bind(&b, onClick);
    CHECK(a.bindingCount() == 0);
    CHECK(b.bindingCount() == 1);
    s.click.argument = 9;
    s.click.reset();
    CHECK(allZero(s.click));
    CHECK(b.bindingCount() == 0);
}

TEST_CASE("assignment copies a binding and registers the copy", "[core][callback]") {
    Receiver r;
    Button one, two;
    one.click.bind(&r, onClick);
    one.click.argument = 3;
    one.click.sender = &one;
    two.click = one.click;
    CHECK(r.bindingCount() == 2);
    CHECK(two.click.sender == nullptr);
    CHECK(two.click.argument == 3);
    one.click.reset();
    CHECK(r.bindingCount() == 1);
    CHECK(two.click.fire(&two) == 7);

    two.click = two.click;
    CHECK(r.bindingCount() == 1);

    core::Callback copy(two.click);
    CHECK(r.bindingCount() == 2);
}

TEST_CASE("unbound and null-function bindings call nothing", "[core][callback]") {
    Button s;
    CHECK(s.click.fire(&s) == 0);
    CHECK(s.click.fire(&s, 11) == 11);
    CHECK(s.click.argument == 11);

    Receiver r;
    s.click.bind(&r, nullptr);
    CHECK(r.bindingCount() == 1);
    CHECK(s.click.invoker == nullptr);
    CHECK(s.click.fire(&s) == 0);
    CHECK(r.calls == 0);
}

TEST_CASE("a receiver of another class gives the function a null object", "[core][callback]") {
    OtherReceiver other;
    Button s;
    s.click.bind(&other, onClick);
    CHECK(s.click.fire(&s) == -1);
}

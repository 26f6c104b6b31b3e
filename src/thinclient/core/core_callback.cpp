#include "core/core_callback.h"

namespace core {

CallbackReceiver::~CallbackReceiver() {
    for (Callback* binding : _bindings) {
        if (binding->receiver == this) {
            binding->sender = nullptr;
            binding->receiver = nullptr;
            binding->function = nullptr;
            binding->invoker = nullptr;
            binding->argument = 0;
        }
    }
    _bindings.clear();
}

void CallbackReceiver::removeCallback(Callback* binding) {
    for (;;) {
        ptrdiff_t i = _bindings.indexOf(binding);
        if (i < 0) break;
        _bindings.deleteAt(static_cast<size_t>(i));
    }
}

int Callback::invoke(CallbackReceiver*, Callback* binding) {
    return binding->function(binding);
}

void Callback::leaveReceiver() {
    if (receiver) receiver->removeCallback(this);
}

void Callback::zero() {
    sender = nullptr;
    receiver = nullptr;
    function = nullptr;
    invoker = nullptr;
    argument = 0;
}

void Callback::bind(CallbackReceiver* newReceiver, Function newFunction) {
    leaveReceiver();
    receiver = newReceiver;
    if (newReceiver) newReceiver->_bindings.add(this);
    function = newFunction;
    invoker = newFunction ? &Callback::invoke : nullptr;
}

Callback& Callback::operator=(const Callback& other) {
    if (&other == this) return *this;
    sender = nullptr;
    leaveReceiver();
    receiver = other.receiver;
    if (receiver) receiver->_bindings.add(this);
    function = other.function;
    invoker = other.invoker;
    argument = other.argument;
    return *this;
}

void Callback::reset() {
    leaveReceiver();
    zero();
}

int Callback::fire(CallbackSender* from) {
    if (!function) return 0;
    sender = from;
    return invoker(receiver, this);
}

int Callback::fire(CallbackSender* from, intptr_t value) {
    argument = value;
    if (!function) return static_cast<int>(value);
    sender = from;
    return invoker(receiver, this);
}

}  // namespace core
